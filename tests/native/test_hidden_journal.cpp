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
#include "storage_test_support.h"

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

TEST(JournalFile, WritesOnlyChangesAndRemovesItselfWhenNothingIsHidden) {
    storagetest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("hiddenwnd.dat");
    JournalFile journal(path);
    journal.Record({});
    EXPECT_FALSE(std::ifstream(path).good());

    journal.Record({{1, 2, "A"}});
    EXPECT_EQ(dir.Read("hiddenwnd.dat"), "Hidden=1,2,A\r\n");
    // The same list again leaves the file alone, even if someone touched it.
    dir.Write("hiddenwnd.dat", "touched");
    journal.Record({{1, 2, "A"}});
    EXPECT_EQ(dir.Read("hiddenwnd.dat"), "touched");
    journal.Record({{1, 2, "A"}, {3, 4, "B"}});
    EXPECT_EQ(JournalFile(path).ReadLeftover(), (std::vector<HiddenWindowEntry>{{1, 2, "A"}, {3, 4, "B"}}));

    journal.Record({});
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_TRUE(JournalFile(path).ReadLeftover().empty());
}

// A journal that its first place cannot hold (here a directory of its name,
// as a full disk or missing rights would) goes to the next place, and the
// next start finds it there.
TEST(JournalFile, GoesToTheNextPlaceWhenTheFirstCannotBeWrittenAndIsFoundThere) {
    storagetest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string first = dir.File("hiddenwnd.dat");
    // The second place's folder does not exist yet: the journal makes it.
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

TEST(JournalFile, LeftoversOfEveryPlaceAreReadEachWindowOnce) {
    storagetest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    dir.Write("one.dat", "Hidden=1,2,A\r\nHidden=3,4,B\r\n");
    dir.Write("two.dat", "\xEF\xBB\xBFHidden=3,4,B\r\nHidden=5,6,C\r\n");
    JournalFile journal({dir.File("one.dat"), dir.File("two.dat")});
    EXPECT_EQ(journal.ReadLeftover(), (std::vector<HiddenWindowEntry>{{1, 2, "A"}, {3, 4, "B"}, {5, 6, "C"}}));
    journal.Remove();
    EXPECT_FALSE(std::filesystem::exists(dir.File("one.dat")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("two.dat")));
}

TEST(JournalFile, TellsOnceWithTheFirstPlaceWhenNoPlaceCanBeWritten) {
    storagetest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string first = dir.File("hiddenwnd.dat");
    const std::string second = dir.File("no such folder") + "/deeper/hiddenwnd.dat";
    ASSERT_TRUE(std::filesystem::create_directory(first));
    std::vector<std::string> told;
    JournalFile journal({first, second}, [&told](const std::string& place) { told.push_back(place); });
    journal.Record({{1, 2, "A"}});
    journal.Record({{1, 2, "A"}, {3, 4, "B"}});
    journal.Record({{1, 2, "A"}});
    EXPECT_EQ(told, std::vector<std::string>{first});
    // Each change is tried again: a place that becomes writable takes it.
    std::filesystem::remove(first);
    journal.Record({{1, 2, "A"}});
    EXPECT_EQ(dir.Read("hiddenwnd.dat"), "Hidden=1,2,A\r\n");
    EXPECT_EQ(told.size(), 1u);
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
    const WindowHandle empty = add("0 x 0", 10, "Frame", false);
    fake.Window(empty).normalPosition = {5, 5, 5, 5};
    const WindowHandle dot = add("1 x 1", 10, "Frame", false);
    fake.Window(dot).normalPosition = {0, 0, 1, 1};
    const WindowHandle owned = add("owned", 10, "Frame", false);
    fake.Window(owned).owner = same;

    std::vector<HiddenWindowEntry> leftovers{
        {same, 10, "Frame"},     {otherProcess, 10, "Frame"}, {otherClass, 10, "Frame"}, {shownSince, 10, "Frame"},
        {gone, 10, "Frame"},     {0, 10, "Frame"},            {untitled, 10, "Frame"},   {tool, 10, "Frame"},
        {empty, 10, "Frame"},    {dot, 10, "Frame"},          {owned, 10, "Frame"},
    };
    engine.AdoptLeftovers(leftovers);
    EXPECT_EQ(fake.calls, std::vector<std::string>{ShowWindowCall(same, SHOW_SHOW)});
    EXPECT_TRUE(fake.IsWindowVisible(same));
    for (WindowHandle window : {otherProcess, otherClass, untitled, tool, empty, dot, owned}) {
        EXPECT_FALSE(fake.IsWindowVisible(window)) << window;
    }
    EXPECT_TRUE(engine.Leftovers().empty());
    EXPECT_TRUE(journal.last.empty());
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

}  // namespace
}  // namespace moritelda
