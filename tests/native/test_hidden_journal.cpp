// The journal of hidden windows: its file format, which windows it names and
// when, and which leftover windows a new run shows again.
#include "storage/hidden_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/files.h"
#include "storage/line_records.h"
#include "storage_test_support.h"
#include "support/fake_file_store.h"

namespace moritelda {
namespace {

TEST(JournalFormat, ReadsBackWhatItWritesAndSkipsWhatItCannotRead) {
    const std::vector<HiddenWindowEntry> entries{
        {0x1000, 42, "Notepad"},
        {0xFFFFFFFFFFFFull, 4294967295u, "Class, with commas,"},
        {7, 1, ""},
        // Any byte but zero may stand in a class name; a line end must not
        // end the entry, nor add one of its own.
        {8, 2, "x\nHidden=4096,42,Notepad\r%0A%"},
    };
    const std::string text = FormatJournal(entries);
    EXPECT_EQ(text.substr(0, 22), "Hidden=4096,42,Notepad");
    EXPECT_EQ(ParseJournal(text), entries);

    struct Case {
        const char* name;
        std::string text;
        std::vector<HiddenWindowEntry> expected;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"no class value", "Hidden=5,6\r\n", {}},
        {"handle 0", "Hidden=0,6,C\r\n", {}},
        {"not a number", "Hidden=5x,6,C\r\nHidden=5,-6,C\r\n", {}},
        {"process id beyond 32 bits", "Hidden=5,4294967296,C\r\n", {}},
        {"handle beyond 64 bits", "Hidden=18446744073709551616,1,C\r\n", {}},
        {"another key", "Shown=5,6,C\r\nhidden=5,6,C\r\n", {}},
        {"last line without its end", "Hidden=5,6,C", {{5, 6, "C"}}},
        {"a good line among damaged ones", "junk\r\nHidden=,,\r\nHidden=9,8,K\r\n\x01\x02", {{9, 8, "K"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseJournal(c.text), c.expected) << c.name;
}

// The journal's places: the program's directory, and a folder of its own in
// the user's application data, which no run may have made yet.
const std::string FIRST_FOLDER = "C:/Programs/moritelda";
const std::string FIRST = FIRST_FOLDER + "/hiddenwnd.dat";
const std::string USER_FOLDER = "C:/Users/me/AppData";
const std::string SECOND_FOLDER = USER_FOLDER + "/moritelda";
const std::string SECOND = SECOND_FOLDER + "\\hiddenwnd.dat";
const std::string PLACES[] = {FIRST, SECOND};
const std::string FOLDERS[] = {FIRST_FOLDER, SECOND_FOLDER};

const std::vector<HiddenWindowEntry> A{{1, 2, "A"}, {3, 4, "B"}};
const std::vector<HiddenWindowEntry> B{{5, 6, "C"}};
// What a killed run left behind.
const std::vector<HiddenWindowEntry> OLD{{7, 8, "Old"}};

// A disk as a user's is before a run: the program's folder, the user's
// application data without moritelda's folder in it.
FakeFileStore UsersDisk() {
    FakeFileStore disk;
    disk.MakeFolder(FIRST_FOLDER);
    disk.MakeFolder(USER_FOLDER);
    return disk;
}

// Asked of a copy, so that the disk itself is left as it is.
bool CouldWrite(const FakeFileStore& disk, std::size_t place) {
    FakeFileStore probe = disk;
    if (place > 0) probe.MakeParentDirectory(PLACES[place]);
    return probe.Replace(PLACES[place], "probe", false);
}
bool CouldRemove(const FakeFileStore& disk, std::size_t place) {
    FakeFileStore probe = disk;
    return probe.Remove(PLACES[place]);
}

// What must be on disk after a record: a file that names exactly the hidden
// windows, in some place; only when no place can be written, the notice
// instead. After an empty record, no file that could have been removed.
void ExpectOnDisk(const FakeFileStore& disk, const std::vector<HiddenWindowEntry>& entries, int told) {
    if (entries.empty()) {
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_FALSE(disk.FileAt(PLACES[i]) && CouldRemove(disk, i)) << "a journal stays in " << PLACES[i];
        }
        return;
    }
    const std::string text = FormatJournal(entries);
    const bool held = disk.FileAt(FIRST) == text || disk.FileAt(SECOND) == text;
    if (CouldWrite(disk, 0) || CouldWrite(disk, 1)) {
        EXPECT_TRUE(held) << "no place holds " << text;
    } else {
        EXPECT_TRUE(held || told == 1) << "neither written nor told";
    }
}

enum class Fault { FolderMissing, ReadOnly, FolderInItsPlace, HeldByAnotherProgram };
const char* const FAULT_NAMES[] = {"its folder missing", "read-only", "a folder in its place",
                                   "held by another program"};

void Bring(FakeFileStore& disk, Fault fault, std::size_t place, bool on) {
    const std::string& path = PLACES[place];
    switch (fault) {
    case Fault::FolderMissing:
        if (on) disk.DeleteFolder(FOLDERS[place]);
        else disk.MakeFolder(FOLDERS[place]);
        break;
    case Fault::ReadOnly:
        disk.SetReadOnly(path, on);  // only where a file is
        break;
    case Fault::FolderInItsPlace:
        if (on) disk.MakeFolder(path);
        else disk.DeleteFolder(path);
        break;
    case Fault::HeldByAnotherProgram:
        disk.SetHeld(path, on);  // only where a file is
        break;
    }
}

// Each fault in each place, there from the start (a read-only or held file is
// then one that a killed run left) or brought about right after the first
// write; a fault of the second place also while the first cannot be written,
// so that it hits the place that holds the journal. Every record is followed
// by the check of what is on disk, up to the end where the faults are gone
// and an empty record must leave no journal anywhere.
TEST(JournalFile, WhateverFaultAPlaceHasAFileNamesEveryHiddenWindow) {
    for (int f = 0; f < 4; ++f) {
        for (std::size_t place = 0; place < 2; ++place) {
            for (const bool fromTheStart : {true, false}) {
                for (const bool firstBlocked : {false, true}) {
                    if (firstBlocked && place == 0) continue;
                    const Fault fault = static_cast<Fault>(f);
                    SCOPED_TRACE(std::string("place ") + std::to_string(place + 1) + " " + FAULT_NAMES[f] +
                                 (fromTheStart ? " from the start" : " after the first write") +
                                 (firstBlocked ? ", the first place a folder" : ""));
                    FakeFileStore disk = UsersDisk();
                    if (firstBlocked) Bring(disk, Fault::FolderInItsPlace, 0, true);
                    if (fromTheStart) {
                        if (fault == Fault::ReadOnly || fault == Fault::HeldByAnotherProgram) {
                            disk.PutFile(PLACES[place], FormatJournal(OLD));
                        }
                        Bring(disk, fault, place, true);
                    }
                    int told = 0;
                    const auto tell = [&told](const std::string&) { ++told; };
                    JournalFile journal({FIRST, SECOND}, tell, disk);
                    journal.ReadLeftover();

                    const auto record = [&](const std::vector<HiddenWindowEntry>& entries) {
                        journal.Record(entries);
                        ExpectOnDisk(disk, entries, told);
                    };
                    record(A);
                    if (!fromTheStart) Bring(disk, fault, place, true);
                    record(A);
                    record({});
                    record(A);
                    record(B);
                    record(B);
                    EXPECT_LE(told, 1);

                    Bring(disk, fault, place, false);
                    if (firstBlocked) Bring(disk, Fault::FolderInItsPlace, 0, false);
                    // A file held at the start could not be read then: what it
                    // names is given now, for the engine to show.
                    const bool unread = fromTheStart && fault == Fault::HeldByAnotherProgram;
                    EXPECT_EQ(journal.TakeLateLeftovers(), unread ? OLD : std::vector<HiddenWindowEntry>{});
                    record(A);
                    record({});
                    EXPECT_EQ(disk.FileAt(FIRST), std::nullopt);
                    EXPECT_EQ(disk.FileAt(SECOND), std::nullopt);
                }
            }
        }
    }
}

// Four windows on desktop 1, desktop 2 empty, switched 1, 2, 1, 2: the
// journal of the second switch must be on disk as the first one was.
TEST(JournalFile, ARoundTripThroughAnEmptyDesktopWritesTheJournalAgain) {
    FakeFileStore disk = UsersDisk();
    JournalFile journal({FIRST, SECOND}, nullptr, disk);
    EXPECT_TRUE(journal.ReadLeftover().empty());
    disk.calls.clear();
    journal.Record(A);
    journal.Record({});
    journal.Record(A);
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(A));
    EXPECT_FALSE(disk.HasFolder(SECOND_FOLDER));
    // The user's folder held no file at the start, and none was written
    // there since: it is never asked to remove one.
    for (const std::string& call : disk.calls) EXPECT_EQ(call.find(SECOND), std::string::npos) << call;
}

// A place whose removal fails keeps its stale file; the place that held the
// list lost its own, so the same list is written again.
TEST(JournalFile, TheSameListIsWrittenAgainOnceItsFileIsGone) {
    FakeFileStore disk = UsersDisk();
    disk.PutFile(SECOND, FormatJournal(OLD));
    disk.SetHeld(SECOND, true);
    JournalFile journal({FIRST, SECOND}, nullptr, disk);
    EXPECT_TRUE(journal.ReadLeftover().empty());
    journal.Record(A);
    journal.Record({});
    journal.Record(A);
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(A));
}

TEST(JournalFile, WritesOnlyWhatChangedOrWhatTheDiskNoLongerHolds) {
    FakeFileStore disk = UsersDisk();
    JournalFile journal({FIRST, SECOND}, nullptr, disk);
    journal.ReadLeftover();
    const auto writes = [&disk] {
        return std::count_if(disk.calls.begin(), disk.calls.end(),
                             [](const std::string& call) { return call.rfind("replace ", 0) == 0; });
    };
    journal.Record({});
    EXPECT_EQ(writes(), 0);
    journal.Record(A);
    journal.Record(A);
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(A));

    // Someone else changed or deleted the file: the same list is written
    // again.
    disk.PutFile(FIRST, "touched");
    journal.Record(A);
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(A));
    disk.DeleteFolder(FIRST_FOLDER);
    journal.Record(A);
    EXPECT_EQ(disk.FileAt(SECOND), FormatJournal(A));
    EXPECT_EQ(writes(), 4);

    journal.Record({});
    EXPECT_EQ(disk.FileAt(SECOND), std::nullopt);
}

// After the shows of a switch the list only loses windows: the file that names
// them all stays as it is, so that a switch writes once. Any other change is
// written, and an empty list still takes the file away.
TEST(JournalFile, ANarrowedListKeepsTheFileThatNamesItAll) {
    FakeFileStore disk = UsersDisk();
    JournalFile journal({FIRST, SECOND}, nullptr, disk);
    journal.ReadLeftover();
    const std::vector<HiddenWindowEntry> all{{10, 1, "Frame"}, {20, 1, "Frame"}, {30, 2, "Dialog"}};
    const std::vector<HiddenWindowEntry> some{all[2], all[0]};
    const std::vector<HiddenWindowEntry> other{all[0], {40, 3, "Frame"}};
    journal.Narrow(some);  // nothing written yet: written whole
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(some));
    journal.Record(all);
    disk.calls.clear();
    journal.Narrow(some);
    EXPECT_TRUE(disk.calls.empty()) << ::testing::PrintToString(disk.calls);
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(all));
    journal.Narrow(other);
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(other));
    journal.Narrow({});
    EXPECT_EQ(disk.FileAt(FIRST), std::nullopt);
}

// Each place gives at most a run's worth of entries, its first ones: the
// windows a damaged or foreign file names among thousands of others still
// come back, and the start is not held up by the rest.
TEST(JournalFile, LeftoversAreTheFirstOfEachPlaceEachWindowOnce) {
    FakeFileStore disk = UsersDisk();
    const auto entriesFrom = [](std::uint64_t first, std::uint64_t last) {
        std::vector<HiddenWindowEntry> entries;
        for (std::uint64_t handle = first; handle <= last; ++handle) entries.push_back({handle, 9, "W"});
        return entries;
    };
    disk.PutFile(FIRST, FormatJournal(entriesFrom(1, 3000)));
    // The second place repeats some of the first place's windows.
    disk.PutFile(SECOND, UTF8_MARK + std::string("junk\r\n") + FormatJournal(entriesFrom(200, 3000)));
    JournalFile journal({FIRST, SECOND}, nullptr, disk);
    EXPECT_EQ(journal.ReadLeftover(), entriesFrom(1, 200 + MOST_JOURNAL_ENTRIES - 1));
    EXPECT_EQ(ParseJournal(FormatJournal(entriesFrom(1, 3000)), 5), entriesFrom(1, 5));

    journal.Remove();
    EXPECT_EQ(disk.FileAt(FIRST), std::nullopt);
    EXPECT_EQ(disk.FileAt(SECOND), std::nullopt);
}

TEST(JournalFile, TellsOnceWithTheFirstPlaceWhenNoPlaceCanBeWritten) {
    FakeFileStore disk = UsersDisk();
    disk.MakeFolder(FIRST);
    // The user's folder is a file: nothing can be made under it.
    disk.DeleteFolder(USER_FOLDER);
    disk.PutFile(USER_FOLDER, "not a folder");
    std::vector<std::string> told;
    const auto tell = [&told](const std::string& place) { told.push_back(place); };
    JournalFile journal({FIRST, SECOND}, tell, disk);
    journal.ReadLeftover();
    journal.Record(A);
    journal.Record(B);
    journal.Record(A);
    EXPECT_EQ(told, std::vector<std::string>{FIRST});
    // Each change is tried again: a place that becomes writable takes it.
    disk.DeleteFolder(FIRST);
    journal.Record(A);
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(A));
    EXPECT_EQ(told.size(), 1u);
}

// The same on the real disk, through the free functions: a journal that its
// first place cannot hold goes to the next place, whose folder it makes, and
// the next start finds it there.
TEST(JournalFile, GoesToTheNextPlaceOnTheDiskAndIsFoundThere) {
    storagetest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string first = dir.File("hiddenwnd.dat");
    const std::string second = dir.File("appdata") + "/hiddenwnd.dat";
    ASSERT_TRUE(std::filesystem::create_directory(first));
    std::vector<std::string> told;
    const auto notice = [&told](const std::string& place) { told.push_back(place); };

    JournalFile journal({first, "", second}, notice);
    journal.Record({{1, 2, "A"}});
    EXPECT_EQ(dir.Read("appdata/hiddenwnd.dat"), "Hidden=1,2,A\r\n");
    EXPECT_EQ(JournalFile({first, second}).ReadLeftover(), (std::vector<HiddenWindowEntry>{{1, 2, "A"}}));
    EXPECT_TRUE(told.empty());

    // Once the first place can be written again, it takes the journal and
    // the second keeps no stale entries.
    std::filesystem::remove(first);
    journal.Record({{3, 4, "B"}});
    EXPECT_EQ(dir.Read("hiddenwnd.dat"), "Hidden=3,4,B\r\n");
    EXPECT_FALSE(std::filesystem::exists(second));

    journal.Record({});
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(JournalFile({first, second}).ReadLeftover().empty());
}

// A file that another program holds open at the start (a backup or a virus
// scanner reading it) names windows the earlier run left hidden: until it can
// be read, nothing replaces or removes it, not even a crash; once it can, what
// it names goes with every list until the engine takes it.
TEST(JournalFile, AFileHeldAtTheStartKeepsItsWindowsUntilItIsRead) {
    FakeFileStore disk = UsersDisk();
    disk.PutFile(FIRST, FormatJournal(OLD));
    disk.SetHeld(FIRST, true);
    JournalFile journal({FIRST, SECOND}, nullptr, disk);
    EXPECT_TRUE(journal.ReadLeftover().empty());
    EXPECT_TRUE(journal.TakeLateLeftovers().empty());
    journal.Record(A);
    EXPECT_EQ(disk.FileAt(SECOND), FormatJournal(A));
    journal.Record({});
    journal.RemoveAtCrash();
    disk.SetHeld(FIRST, false);
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(OLD));

    // Readable now: the next list carries the old entries, and the other
    // place keeps nothing stale.
    std::vector<HiddenWindowEntry> both = B;
    both.insert(both.end(), OLD.begin(), OLD.end());
    journal.Record(B);
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(both));
    EXPECT_EQ(disk.FileAt(SECOND), std::nullopt);
    journal.RemoveAtCrash();
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(both));
    journal.Record({});
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(OLD));

    // Taken by the engine, which names them from then on.
    EXPECT_EQ(journal.TakeLateLeftovers(), OLD);
    EXPECT_TRUE(journal.TakeLateLeftovers().empty());
    journal.Record({});
    EXPECT_EQ(disk.FileAt(FIRST), std::nullopt);
}

// A file whose folder is not there, or where a file stands in the folder's
// place, is gone: nothing to remove.
TEST(DiskFiles, AFileWithoutItsFolderIsGone) {
    storagetest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    dir.Write("plain", "a file");
    for (const std::string& path : {dir.File("no such folder/hiddenwnd.dat"), dir.File("plain/hiddenwnd.dat")}) {
        EXPECT_TRUE(RemoveWholeFile(path)) << path;
        std::string content;
        EXPECT_EQ(ReadFileBytes(path, content), FileReadOutcome::Missing) << path;
    }
}

// Remembers every list recorded, with the number of window calls made before.
class RecordingJournal : public HiddenJournal {
public:
    explicit RecordingJournal(FakeWindowSystem& windows) : windows_(windows) {}
    void Record(const std::vector<HiddenWindowEntry>& entries) override {
        std::set<WindowHandle> handles;
        for (const HiddenWindowEntry& entry : entries) handles.insert(static_cast<WindowHandle>(entry.handle));
        records.push_back({windows_.calls.size(), handles});
        last = entries;
    }
    struct Entry {
        std::size_t callsBefore;
        std::set<WindowHandle> handles;
    };
    std::vector<Entry> records;
    std::vector<HiddenWindowEntry> last;

private:
    FakeWindowSystem& windows_;
};

TEST_F(EngineTest, EveryWindowIsJournaledBeforeItIsHiddenAndTheJournalEmptiesAtTheEnd) {
    RecordingJournal journal(fake);
    engine.SetJournal(&journal);
    FakeWindowOptions editorOptions;
    editorOptions.title = "Editor";
    editorOptions.className = "EditorFrame";
    editorOptions.processId = 77;
    const WindowHandle editor = fake.AddWindow(editorOptions);
    const WindowHandle mail = fake.AddWindow("Mail");
    engine.MergeTaskbarTasks();
    engine.PruneTasks();

    const auto hidingCalls = [&] {
        std::vector<std::pair<std::size_t, WindowHandle>> hides;
        for (std::size_t i = 0; i < fake.calls.size(); ++i) {
            for (WindowHandle window : {editor, mail}) {
                if (fake.calls[i] == ShowWindowCall(window, SHOW_HIDE)) hides.push_back({i, window});
            }
        }
        return hides;
    };
    const auto journaledBefore = [&](std::size_t call, WindowHandle window) {
        for (const RecordingJournal::Entry& entry : journal.records) {
            if (entry.callsBefore <= call && entry.handles.count(window)) return true;
        }
        return false;
    };

    engine.SwitchDesktop(2);  // both leave
    state.tasks[1]->show[3] = SHOW_NOACTIVATE;
    engine.SwitchDesktop(3);  // mail comes back, the editor stays hidden
    engine.SwitchDesktop(1);
    for (const auto& [call, window] : hidingCalls()) EXPECT_TRUE(journaledBefore(call, window)) << fake.calls[call];

    // Who a window is: its handle, its process and its class.
    engine.SwitchDesktop(4);
    EXPECT_EQ(journal.last, (std::vector<HiddenWindowEntry>{{editor, 77, "EditorFrame"}, {mail, 1, "FakeWindow"}}));

    // The shutdown hides every window once before it shows it again: those
    // hides are journaled first too.
    engine.ShowAllTasks();
    for (const auto& [call, window] : hidingCalls()) EXPECT_TRUE(journaledBefore(call, window)) << fake.calls[call];
    EXPECT_TRUE(journal.last.empty());
}

TEST_F(EngineTest, OnlyTheSameHiddenWindowWithTheShapeOfATaskIsShownAgain) {
    RecordingJournal journal(fake);
    engine.SetJournal(&journal);
    const auto add = [&](const char* title, std::uint32_t process, const char* className, bool visible) {
        FakeWindowOptions options;
        options.title = title;
        options.processId = process;
        options.className = className;
        options.visible = visible;
        return fake.AddWindow(options);
    };
    const WindowHandle same = add("same", 10, "Frame", false);
    const WindowHandle otherProcess = add("handle given to another program", 11, "Frame", false);
    const WindowHandle otherClass = add("handle given to another window", 10, "Dialog", false);
    const WindowHandle shownSince = add("shown since", 10, "Frame", true);
    const WindowHandle gone = add("gone", 10, "Frame", false);
    fake.DestroyWindow(gone);
    // The hidden helper windows of a program or of the shell, named by an
    // edited journal.
    const WindowHandle untitled = add("", 10, "Frame", false);
    const WindowHandle tool = add("tool", 10, "Frame", false);
    fake.Window(tool).exStyle = EXSTYLE_TOOLWINDOW;
    const WindowHandle owned = add("owned", 10, "Frame", false);
    fake.Window(owned).owner = same;
    // Older programs keep their taskbar button on an application window of
    // 0 x 0; the taskbar walk hides it as any task, so it is shown again.
    const WindowHandle empty = add("0 x 0", 10, "Frame", false);
    fake.Window(empty).normalPosition = {5, 5, 5, 5};

    std::vector<HiddenWindowEntry> leftovers{
        {same, 10, "Frame"},       {otherProcess, 10, "Frame"}, {otherClass, 10, "Frame"},
        {shownSince, 10, "Frame"}, {gone, 10, "Frame"},         {0, 10, "Frame"},
        {untitled, 10, "Frame"},   {tool, 10, "Frame"},         {owned, 10, "Frame"},
        {empty, 10, "Frame"},
    };
    engine.AdoptLeftovers(leftovers);
    // A window seen shown is asked too, without activation: a hide that the
    // killed run queued for it may still be on its way.
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{ShowWindowCall(same, SHOW_SHOW), ShowWindowCall(shownSince, SHOW_SHOWNA),
                                        ShowWindowCall(empty, SHOW_SHOW)}));
    for (WindowHandle window : {same, shownSince, empty}) EXPECT_TRUE(fake.IsWindowVisible(window)) << window;
    for (WindowHandle window : {otherProcess, otherClass, untitled, tool, owned}) {
        EXPECT_FALSE(fake.IsWindowVisible(window)) << window;
    }
    EXPECT_TRUE(engine.Leftovers().empty());
    EXPECT_TRUE(journal.last.empty());
}

// The run before was killed in the middle of a switch: the hides it asked are
// still queued in the windows' threads when this run starts, so a window
// still visible now is about to be hidden.
TEST_F(EngineTest, AHideQueuedByAKilledRunLandsBeforeTheShowOfTheNextStart) {
    RecordingJournal journal(fake);
    engine.SetJournal(&journal);
    FakeWindowOptions options;
    options.title = "about to be hidden";
    options.threadId = 5;
    const WindowHandle window = fake.AddWindow(options);
    options.title = "hidden";
    options.visible = false;
    const WindowHandle hidden = fake.AddWindow(options);
    // The killed run's requests still wait in the thread, which is busy.
    fake.Window(window).hung = true;
    fake.ShowWindowAsync(window, SHOW_FORCEMINIMIZE);
    fake.ShowWindowAsync(window, SHOW_HIDE);

    const std::vector<HiddenWindowEntry> leftovers{{window, 1, "FakeWindow"}, {hidden, 1, "FakeWindow"}};
    // The window seen shown is asked all the same, behind the hide, and the
    // journal keeps both until their thread has taken the shows.
    engine.AdoptLeftovers(leftovers);
    EXPECT_EQ(journal.last, leftovers);
    fake.Window(window).hung = false;
    fake.RunQueuedRequests();
    EXPECT_TRUE(fake.IsWindowVisible(window));
    EXPECT_TRUE(fake.IsWindowVisible(hidden));
    engine.SwitchDesktop(1);
    EXPECT_TRUE(engine.Leftovers().empty());
    EXPECT_TRUE(journal.last.empty());
    EXPECT_TRUE(fake.IsWindowVisible(window));
}

TEST_F(EngineTest, ALeftoverWhoseProgramHangsStaysJournaledUntilItIsShown) {
    RecordingJournal journal(fake);
    engine.SetJournal(&journal);
    FakeWindowOptions options;
    options.title = "hung at the start";
    options.visible = false;
    const WindowHandle hung = fake.AddWindow(options);
    fake.Window(hung).hung = true;
    const WindowHandle task = fake.AddWindow("task");
    const std::vector<HiddenWindowEntry> leftovers{{hung, 1, "FakeWindow"}};

    // The start-up asks for it and waits no longer than its bound.
    const std::uint64_t start = fake.Microseconds();
    engine.AdoptLeftovers(leftovers);
    EXPECT_LE(fake.Microseconds() - start, SETTLE_BOUND_US + 2000);
    EXPECT_TRUE(fake.callsOnHungWindows.empty());
    EXPECT_FALSE(fake.IsWindowVisible(hung));
    EXPECT_EQ(engine.Leftovers(), leftovers);
    EXPECT_EQ(journal.last, leftovers);

    // Still hung: every operation keeps it in the journal.
    engine.SwitchDesktop(2);
    EXPECT_NE(std::find(journal.last.begin(), journal.last.end(), leftovers[0]), journal.last.end());
    engine.SwitchDesktop(1);
    EXPECT_NE(std::find(journal.last.begin(), journal.last.end(), leftovers[0]), journal.last.end());
    EXPECT_TRUE(fake.callsOnHungWindows.empty());

    // It answers again: the request queued at the start shows it, and the
    // next operation lets it go.
    fake.Window(hung).hung = false;
    fake.RunQueuedRequests();
    EXPECT_TRUE(fake.IsWindowVisible(hung));
    engine.SwitchDesktop(1);
    EXPECT_TRUE(engine.Leftovers().empty());
    EXPECT_TRUE(journal.last.empty());
    EXPECT_TRUE(fake.IsWindowVisible(task));
}

TEST_F(EngineTest, ALeftoverStillHungAtTheQuitStaysInTheJournalForTheNextStart) {
    RecordingJournal journal(fake);
    engine.SetJournal(&journal);
    FakeWindowOptions options;
    options.title = "hung";
    options.visible = false;
    const WindowHandle hung = fake.AddWindow(options);
    fake.Window(hung).hung = true;
    engine.AdoptLeftovers({{hung, 1, "FakeWindow"}});
    engine.ShowAllTasks();
    EXPECT_EQ(journal.last, (std::vector<HiddenWindowEntry>{{hung, 1, "FakeWindow"}}));
    // Its program shows it when it answers, even after moritelda has ended.
    fake.Window(hung).hung = false;
    fake.RunQueuedRequests();
    EXPECT_TRUE(fake.IsWindowVisible(hung));
}

// The run before was killed with a window hidden, and at this start another
// program held the journal: the window is shown as soon as the file can be
// read, and stays named on disk until then.
TEST_F(EngineTest, ALeftoverInAFileHeldAtTheStartIsShownOnceTheFileCanBeRead) {
    FakeFileStore disk = UsersDisk();
    FakeWindowOptions options;
    options.title = "left hidden";
    options.visible = false;
    const WindowHandle left = fake.AddWindow(options);
    const std::vector<HiddenWindowEntry> leftovers{{left, 1, "FakeWindow"}};
    disk.PutFile(FIRST, FormatJournal(leftovers));
    disk.SetHeld(FIRST, true);
    JournalFile journal({FIRST, SECOND}, nullptr, disk);
    engine.SetJournal(&journal);
    engine.AdoptLeftovers(journal.ReadLeftover());
    fake.AddWindow("task");
    engine.SwitchDesktop(2);
    engine.SwitchDesktop(1);
    EXPECT_FALSE(fake.IsWindowVisible(left));
    EXPECT_EQ(disk.FileAt(FIRST), FormatJournal(leftovers));

    disk.SetHeld(FIRST, false);
    engine.SwitchDesktop(1);
    EXPECT_TRUE(fake.IsWindowVisible(left));
    engine.SwitchDesktop(2);
    engine.SwitchDesktop(1);
    // Shown, it is a task of the desktop shown: back there, nothing is
    // hidden and no place keeps a journal.
    EXPECT_TRUE(fake.IsWindowVisible(left));
    EXPECT_EQ(disk.FileAt(FIRST), std::nullopt);
    EXPECT_EQ(disk.FileAt(SECOND), std::nullopt);
}

}  // namespace
}  // namespace moritelda
