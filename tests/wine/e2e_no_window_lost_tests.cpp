// No window is ever lost, and no window can freeze moritelda: the windows a
// killed or crashed run had hidden come back, the end of the session shows
// them as a quit does, and a program or a shell that hangs neither freezes a
// switch nor keeps the other windows from switching.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

constexpr LPARAM NEXT = -1;
constexpr LPARAM PREVIOUS = -2;
// The tray icon: a switcher that takes no room and needs no taskbar.
const char QUIET_SETTINGS[] = "SetSkin 3,0\r\n";
const char JOURNAL[] = "hiddenwnd.dat";

// Makes the thread of a task window (or of the stand-in shell) sleep.
void Hang(HWND window, DWORD ms) {
    PostMessageA(window, RegisterWindowMessageA("MoriteldaTaskHang"), ms, 0);
    // Wait until it really sleeps: a probe of our own no longer answers.
    DWORD_PTR ignored = 0;
    WaitUntil([&] { return !SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 50, &ignored); }, 2000);
}

bool Answers(HWND window) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &ignored) != 0;
}

class NoWindowLost : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.AddProgram("moritelda.exe");
        dir_.Write("moritelda.ini", QUIET_SETTINGS);
    }
    Program& Start() {
        app_ = std::make_unique<Program>(dir_.File("moritelda.exe"));
        EXPECT_TRUE(WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false) != nullptr);
        return *app_;
    }
    HWND RequestWindow() const {
        return WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false);
    }

    // The stand-in taskbar of the old shells; its button control, or null.
    HWND StartStandInShell() {
        shell_ = std::make_unique<Program>(BuildDir() + "\\fake_shell.exe");
        HWND control = nullptr;
        WaitUntil([&] {
            const HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
            DWORD owner = 0;
            GetWindowThreadProcessId(tray, &owner);
            if (owner != shell_->ProcessId()) return false;
            const HWND rebar = FindWindowExA(tray, nullptr, "ReBarWindow32", nullptr);
            const HWND tasks = FindWindowExA(rebar, nullptr, "MSTaskSwWClass", nullptr);
            control = FindWindowExA(tasks, nullptr, nullptr, nullptr);
            return control != nullptr;
        });
        return control;
    }

    CaseDir dir_{"no window lost"};
    std::unique_ptr<Program> shell_;
    std::unique_ptr<Program> app_;
};

TEST_F(NoWindowLost, WindowsOfAKilledRunComeBackAtTheNextStart) {
    Start();
    TaskWindows tasks({"Kill 1", "Kill 2", "Kill 3", "Kill 4", "Kill 5", "Kill 6"});
    ASSERT_TRUE(tasks.AllFound());
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    ASSERT_TRUE(NoneVisible(tasks.All())) << Titles(tasks.All());
    EXPECT_TRUE(dir_.Exists(JOURNAL));

    app_->Kill();
    EXPECT_TRUE(NoneVisible(tasks.All()));

    Start();
    EXPECT_TRUE(WaitUntil([&] { return AllVisible(tasks.All()); })) << Titles(tasks.All());
    EXPECT_FALSE(dir_.Exists(JOURNAL));
    // The new run starts afresh: the windows are its desktop 1's tasks.
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    EXPECT_TRUE(NoneVisible(tasks.All()));
    ASSERT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
    EXPECT_TRUE(AllVisible(tasks.All()));
    EXPECT_FALSE(dir_.Exists(JOURNAL));
}

// The system swallows a fault in a window procedure run for a message sent
// from another program; moritelda must not run on with its windows hidden.
TEST_F(NoWindowLost, ACrashInAPostedOrASentMessageShowsEveryWindowAndEndsTheProcess) {
    const UINT crash = RegisterWindowMessageA("MORITELDA_TEST_CRASH");
    std::unique_ptr<TaskWindows> tasks;
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "sent" : "posted");
        Start();
        if (!tasks) tasks = std::make_unique<TaskWindows>(std::vector<std::string>{"Crash 1", "Crash 2"});
        ASSERT_TRUE(tasks->AllFound());
        ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
        ASSERT_TRUE(NoneVisible(tasks->All()));

        if (sent) {
            DWORD_PTR ignored = 0;
            SendMessageTimeoutA(RequestWindow(), crash, 0, 0, SMTO_NORMAL, 5000, &ignored);
        } else {
            PostMessageA(RequestWindow(), crash, 0, 0);
        }
        EXPECT_NE(STILL_ACTIVE, app_->WaitForExit(5000));
        EXPECT_TRUE(WaitUntil([&] { return AllVisible(tasks->All()); }, 5000)) << Titles(tasks->All());
        EXPECT_FALSE(dir_.Exists(JOURNAL));
    }
}

// A program that answers every probe but hangs as its window is shown again
// holds neither the crash path nor the other windows.
TEST_F(NoWindowLost, TheCrashPathEndsAtOnceWhenAWindowHangsAsItIsShown) {
    Start();
    TaskWindows live({"Live 1", "Live 2"});
    TaskWindows stuck({"Stuck when shown"});
    ASSERT_TRUE(live.AllFound());
    ASSERT_TRUE(stuck.AllFound());
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    ASSERT_TRUE(NoneVisible(live.All()) && NoneVisible(stuck.All()));
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutA(stuck[0], RegisterWindowMessageA("MoriteldaTaskHangWhenShown"), 6000, 0,
                                    SMTO_NORMAL, 2000, &ignored));

    const DWORD start = GetTickCount();
    PostMessageA(RequestWindow(), RegisterWindowMessageA("MORITELDA_TEST_CRASH"), 0, 0);
    EXPECT_NE(STILL_ACTIVE, app_->WaitForExit(10000));
    EXPECT_LT(GetTickCount() - start, 4000u) << "the crash path waited on the hung window";
    EXPECT_TRUE(WaitUntil([&] { return AllVisible(live.All()); }, 3000)) << Titles(live.All());
    // The hung one comes back as soon as its program answers again.
    EXPECT_TRUE(WaitUntil([&] { return AllVisible(stuck.All()); }, 10000));
}

TEST_F(NoWindowLost, TheEndOfTheSessionShowsEveryWindowAndKeepsTheRules) {
    const std::string rules = "AddTitle Session 2,2,1\r\n";
    dir_.Write("wndrule.ini", rules);
    Start();
    TaskWindows tasks({"Session 1", "Session 2"});
    ASSERT_TRUE(tasks.AllFound());
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    ASSERT_TRUE(StateOf(tasks[1]).visible) << "the rule puts it on desktop 2";
    ASSERT_FALSE(StateOf(tasks[0]).visible);

    const HWND requests = RequestWindow();
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(requests, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, WAIT_MS,
                                    &answer));
    EXPECT_EQ(TRUE, static_cast<BOOL>(answer));
    ASSERT_TRUE(SendMessageTimeoutA(requests, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, WAIT_MS, &answer));
    // Everything the quit does is done when the message returns: the system
    // may end the process right after it.
    EXPECT_TRUE(AllVisible(tasks.All())) << Titles(tasks.All());
    EXPECT_FALSE(dir_.Exists(JOURNAL));
    std::string kept;
    ASSERT_TRUE(dir_.Read("wndrule.ini", kept));
    EXPECT_EQ(rules, kept);
    EXPECT_EQ(0u, app_->WaitForExit());
}

// A log-off that comes while a switch waits on the taskbar: the end of the
// session runs inside the switch, and the switch must not hide windows again
// before the process ends.
TEST_F(NoWindowLost, TheEndOfTheSessionInTheMiddleOfASwitchLeavesNoWindowHidden) {
    const HWND control = StartStandInShell();
    ASSERT_TRUE(control != nullptr);
    // The floating switcher: the tray icon's own calls go to the stand-in.
    dir_.Write("moritelda.ini", "SetSkin 2,0\r\n");
    Start();
    TaskWindows tasks({"Log-off 1", "Log-off 2", "Log-off 3"});
    ASSERT_TRUE(tasks.AllFound());
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    ASSERT_TRUE(NoneVisible(tasks.All()));
    ASSERT_TRUE(SendChange(app_->ProcessId(), PREVIOUS));
    ASSERT_TRUE(AllVisible(tasks.All()));

    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutA(control, RegisterWindowMessageA("MoriteldaEndSessionInWalk"), 0, 0, SMTO_NORMAL,
                                    2000, &ignored));
    // The session ends while this switch reads the taskbar; it does not
    // return.
    SendChange(app_->ProcessId(), NEXT, 5000);
    EXPECT_EQ(0u, app_->WaitForExit());
    EXPECT_TRUE(AllVisible(tasks.All())) << Titles(tasks.All());
    EXPECT_FALSE(dir_.Exists(JOURNAL));
}

// A journal that the program's directory cannot hold (here a directory of
// its name) goes to the user's application data, and the next start after a
// kill finds it there.
TEST_F(NoWindowLost, TheJournalGoesToTheUsersFolderWhenTheProgramsCannotHoldIt) {
    ASSERT_TRUE(CreateDirectoryA(dir_.File(JOURNAL).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(dir_.File("appdata").c_str(), nullptr));
    const UserDataFolder appdata(dir_.File("appdata"));
    const std::string kept = "appdata\\moritelda\\hiddenwnd.dat";
    Start();
    TaskWindows tasks({"Elsewhere 1", "Elsewhere 2", "Elsewhere 3"});
    ASSERT_TRUE(tasks.AllFound());
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    ASSERT_TRUE(NoneVisible(tasks.All()));
    EXPECT_TRUE(dir_.Exists(kept));
    EXPECT_TRUE(NoMessageBoxFor(app_->ProcessId(), 300));

    app_->Kill();
    Start();
    EXPECT_TRUE(WaitUntil([&] { return AllVisible(tasks.All()); })) << Titles(tasks.All());
    EXPECT_FALSE(dir_.Exists(kept));
    ASSERT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
}

// Four windows on desktop 1 and none on desktop 2, switched there, back and
// there again, while the user's folder has no folder of moritelda's yet: the
// journal of the last switch is on disk as that of the first was, and the
// next start after a kill shows all four.
TEST_F(NoWindowLost, TheJournalIsWrittenAgainAfterARoundTripThroughAnEmptyDesktop) {
    ASSERT_TRUE(CreateDirectoryA(dir_.File("appdata").c_str(), nullptr));
    const UserDataFolder appdata(dir_.File("appdata"));
    Start();
    TaskWindows tasks({"Round 1", "Round 2", "Round 3", "Round 4"});
    ASSERT_TRUE(tasks.AllFound());
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    ASSERT_TRUE(SendChange(app_->ProcessId(), PREVIOUS));
    ASSERT_TRUE(AllVisible(tasks.All())) << Titles(tasks.All());
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    ASSERT_TRUE(NoneVisible(tasks.All())) << Titles(tasks.All());

    app_->Kill();
    EXPECT_TRUE(dir_.Exists(JOURNAL) || dir_.Exists("appdata\\moritelda\\hiddenwnd.dat"));
    Start();
    EXPECT_TRUE(WaitUntil([&] { return AllVisible(tasks.All()); })) << Titles(tasks.All());
    ASSERT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
}

// A journal far longer than any run writes (damaged, or made by someone
// else): the hidden windows it names first come back, and the start is not
// held up by the 600,000 entries after them. The time from the start to the
// first answer is printed, with a journal of those windows alone and with the
// long one.
TEST_F(NoWindowLost, AJournalFarTooLongNeitherHoldsUpTheStartNorLosesItsFirstWindows) {
    ASSERT_TRUE(CreateDirectoryA(dir_.File("appdata").c_str(), nullptr));
    const UserDataFolder appdata(dir_.File("appdata"));
    TaskWindows tasks({"Long 1", "Long 2", "Long 3"});
    ASSERT_TRUE(tasks.AllFound());
    std::string named;
    for (HWND window : tasks.All()) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        named += "Hidden=" + std::to_string(reinterpret_cast<std::uintptr_t>(window)) + "," +
                 std::to_string(processId) + ",MoriteldaTaskWindow\r\n";
    }
    // Windows that are not there: no process has that id.
    std::string junk;
    constexpr int JUNK_ENTRIES = 600000;
    for (int i = 0; i < JUNK_ENTRIES; ++i) {
        junk += "Hidden=" + std::to_string(0x40000000 + i) + ",99999,JunkClass\r\n";
    }

    DWORD answeredMs[2] = {};
    for (const bool longFile : {false, true}) {
        SCOPED_TRACE(longFile ? "the long journal" : "the windows alone");
        for (HWND window : tasks.All()) ShowWindow(window, SW_HIDE);
        ASSERT_TRUE(NoneVisible(tasks.All()));
        dir_.Write(JOURNAL, longFile ? named + junk : named);
        AwaitTheLastRunsEnd();
        const DWORD start = GetTickCount();
        app_ = std::make_unique<Program>(dir_.File("moritelda.exe"));
        const HWND requests = RequestWindow();
        ASSERT_TRUE(requests != nullptr) << "no answer within " << WAIT_MS << " ms";
        DWORD_PTR desktop = 0;
        ASSERT_TRUE(SendMessageTimeoutA(requests, RegisterWindowMessageA("WM_MORITELDA_QUERY"), 0, 0, SMTO_NORMAL,
                                        WAIT_MS, &desktop));
        answeredMs[longFile] = GetTickCount() - start;
        EXPECT_EQ(1u, desktop);
        EXPECT_TRUE(WaitUntil([&] { return AllVisible(tasks.All()); })) << Titles(tasks.All());
        EXPECT_FALSE(dir_.Exists(JOURNAL));
        ASSERT_TRUE(app_->PostQuit());
        EXPECT_EQ(0u, app_->WaitForExit());
    }
    std::printf("JOURNAL_START windows_alone_ms=%lu long_journal_ms=%lu long_journal_bytes=%zu entries=%d\n",
                static_cast<unsigned long>(answeredMs[0]), static_cast<unsigned long>(answeredMs[1]),
                named.size() + junk.size(), JUNK_ENTRIES + 3);
}

TEST_F(NoWindowLost, AJournalThatCanBeWrittenNowhereIsToldOnceWithItsPath) {
    ASSERT_TRUE(CreateDirectoryA(dir_.File(JOURNAL).c_str(), nullptr));
    // The user's folder is a file: nothing can be made under it.
    dir_.Write("appdata", "not a folder");
    const UserDataFolder appdata(dir_.File("appdata"));
    Start();
    TaskWindows tasks({"Nowhere 1", "Nowhere 2"});
    ASSERT_TRUE(tasks.AllFound());

    ASSERT_TRUE(PostChange(app_->ProcessId(), NEXT));
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(app_->ProcessId(), box));
    EXPECT_EQ("ERROR", box.caption);
    EXPECT_EQ(Cp932("隠したウインドウの記録を「") + dir_.File(JOURNAL) +
                  Cp932("」に書き込めません。moritelda が強制終了されると、隠れたウインドウは元に戻りません。"),
              box.text);
    AnswerMessageBox(box);
    // The switch goes on all the same, and is not told again.
    EXPECT_TRUE(WaitUntil([&] { return NoneVisible(tasks.All()); })) << Titles(tasks.All());
    ASSERT_TRUE(SendChange(app_->ProcessId(), PREVIOUS));
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    EXPECT_TRUE(NoMessageBoxFor(app_->ProcessId(), 300));
    ASSERT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
    EXPECT_TRUE(AllVisible(tasks.All()));
}

TEST_F(NoWindowLost, AHungWindowNeitherFreezesASwitchNorKeepsTheOthersFromIt) {
    Start();
    TaskWindows live({"Live 1", "Live 2"});
    TaskWindows stuck({"Stuck"});
    ASSERT_TRUE(live.AllFound());
    ASSERT_TRUE(stuck.AllFound());
    // A first switch there and back, so that both desktops are known.
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    const Timed normal = TimedChange(app_->ProcessId(), PREVIOUS);
    ASSERT_TRUE(normal.answered);
    ASSERT_TRUE(AllVisible(live.All()) && AllVisible(stuck.All()));

    Hang(stuck[0], 4000);
    const Timed hung = TimedChange(app_->ProcessId(), NEXT);
    ASSERT_TRUE(hung.answered);
    // It waits for the hung window no longer than its bound (1 s) on top of a
    // usual switch, with room for a loaded machine: far less than the hang.
    EXPECT_LT(hung.ms, normal.ms + 1500) << "normal switch " << normal.ms << " ms";
    EXPECT_TRUE(NoneVisible(live.All())) << Titles(live.All());
    EXPECT_TRUE(StateOf(stuck[0]).visible) << "left as it was while it hangs";

    // Once it answers again, the next switches treat it as any other.
    ASSERT_TRUE(WaitUntil([&] { return Answers(stuck[0]); }, 10000));
    ASSERT_TRUE(SendChange(app_->ProcessId(), PREVIOUS));
    EXPECT_TRUE(AllVisible(live.All()));
    EXPECT_TRUE(StateOf(stuck[0]).visible);
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    EXPECT_TRUE(NoneVisible(live.All()));
    EXPECT_FALSE(StateOf(stuck[0]).visible) << "put right by the first switch after it recovered";

    // Quitting while it hangs: the program still ends at once and shows every
    // window that answers.
    ASSERT_TRUE(SendChange(app_->ProcessId(), PREVIOUS));
    ASSERT_TRUE(SendChange(app_->ProcessId(), NEXT));
    Hang(stuck[0], 3000);
    ASSERT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit(2500));
    EXPECT_TRUE(AllVisible(live.All())) << Titles(live.All());
}

TEST_F(NoWindowLost, AHungShellDoesNotFreezeASwitch) {
    Program shell(BuildDir() + "\\fake_shell.exe");
    ASSERT_TRUE(shell.Started());
    HWND control = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        const HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
        DWORD owner = 0;
        GetWindowThreadProcessId(tray, &owner);
        if (owner != shell.ProcessId()) return false;
        const HWND rebar = FindWindowExA(tray, nullptr, "ReBarWindow32", nullptr);
        const HWND tasks = FindWindowExA(rebar, nullptr, "MSTaskSwWClass", nullptr);
        control = FindWindowExA(tasks, nullptr, nullptr, nullptr);
        return control != nullptr;
    }));
    // The floating switcher: the tray icon's own calls wait on the shell,
    // as every program's icon does.
    dir_.Write("moritelda.ini", "SetSkin 2,0\r\n");
    Start();
    TaskWindows tasks({"Shell 1", "Shell 2"});
    ASSERT_TRUE(tasks.AllFound());
    const Timed normal = TimedChange(app_->ProcessId(), NEXT);
    ASSERT_TRUE(normal.answered);
    ASSERT_TRUE(NoneVisible(tasks.All()));
    ASSERT_TRUE(SendChange(app_->ProcessId(), PREVIOUS));
    ASSERT_TRUE(AllVisible(tasks.All()));

    Hang(control, 4000);
    const Timed hung = TimedChange(app_->ProcessId(), NEXT);
    ASSERT_TRUE(hung.answered);
    EXPECT_LT(hung.ms, normal.ms + 1500) << "normal switch " << normal.ms << " ms";
    // The windows it knew switch all the same; none is lost.
    EXPECT_TRUE(NoneVisible(tasks.All())) << Titles(tasks.All());
    ASSERT_TRUE(WaitUntil([&] { return Answers(control); }, 10000));
    ASSERT_TRUE(SendChange(app_->ProcessId(), PREVIOUS));
    EXPECT_TRUE(AllVisible(tasks.All()));
    ASSERT_TRUE(app_->PostQuit());
    EXPECT_EQ(0u, app_->WaitForExit());
}

}  // namespace
