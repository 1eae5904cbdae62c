// keywatch.exe under Wine: the keys pressed on the virtual screen become
// switch requests for a running moritelda; without moritelda it says so and
// ends; a second copy ends at once.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

// moritelda with no hotkeys of its own, so that every switch seen comes
// from keywatch.
const char NO_HOTKEYS[] = "SetSkin 3,0\r\nHKCHG=0,0,0,0\r\nHKNEXT=0,0,0,0\r\nHKPREV=0,0,0,0\r\n";

// keywatch samples the keys every 16 ms, so the arrow is held long enough to
// be seen, as a person's press is.
bool Press(const std::string& arrow, const std::string& windowsKey = "super", const char* hold = "0.3") {
    return RunHostCommand("xdotool keydown " + windowsKey + " sleep 0.1 keydown " + arrow + " sleep " + hold +
                          " keyup " + arrow + " keyup " + windowsKey);
}

void Activate(HWND window) {
    // Keys reach Wine only while the X focus is on one of its windows.
    SwitchToThisWindow(window, TRUE);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
}

TEST(Keywatch, TurnsWindowsRightAndLeftIntoSwitchRequests) {
    CaseDir dir("keywatch");
    dir.AddProgram("moritelda.exe");
    dir.AddProgram("keywatch.exe");
    dir.Write("moritelda.ini", NO_HOTKEYS);
    Program app(dir.File("moritelda.exe"));
    ASSERT_TRUE(WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false));
    Program watcher(dir.File("keywatch.exe"));
    ASSERT_TRUE(watcher.Started());
    TaskWindows task({"Watched task"});
    ASSERT_TRUE(task.AllFound());
    Activate(task[0]);

    ASSERT_TRUE(Press("Right"));
    EXPECT_TRUE(WaitUntil([&] { return !StateOf(task[0]).visible; }, 3000)) << "Windows+Right";
    ASSERT_TRUE(Press("Left"));
    EXPECT_TRUE(WaitUntil([&] { return StateOf(task[0]).visible; }, 3000)) << "Windows+Left";

    // A second copy ends at once and says nothing; the first goes on.
    Program second(dir.File("keywatch.exe"));
    EXPECT_EQ(0u, second.WaitForExit());
    EXPECT_TRUE(watcher.Running());

    // Once moritelda is gone, the next combination ends keywatch with its
    // message.
    ASSERT_TRUE(app.PostQuit());
    ASSERT_EQ(0u, app.WaitForExit());
    EXPECT_TRUE(watcher.Running());
    Activate(task[0]);
    ASSERT_TRUE(Press("Right"));
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(watcher.ProcessId(), box));
    EXPECT_EQ(Cp932("本体のウインドウが見つからないので終了します。"), box.text);
    AnswerMessageBox(box);
    EXPECT_EQ(0u, watcher.WaitForExit());
}

// One task window for each desktop, placed there by the rules, so that the
// windows shown tell which desktop is current. Desktop 1 may show the others
// too: a window shown when moritelda first sees it stays on the desktop of
// that moment as well.
const char ONE_PER_DESKTOP[] =
    "AddTitle Desk 1,1,1\r\nAddTitle Desk 2,2,1\r\nAddTitle Desk 3,4,1\r\nAddTitle Desk 4,8,1\r\n";

class KeywatchDesktops : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.AddProgram("moritelda.exe");
        dir_.AddProgram("keywatch.exe");
        dir_.Write("moritelda.ini", NO_HOTKEYS);
        dir_.Write("wndrule.ini", ONE_PER_DESKTOP);
    }
    // Starts moritelda and lets its first switch place the four windows.
    void StartMoritelda() {
        app_ = std::make_unique<Program>(dir_.File("moritelda.exe"));
        ASSERT_TRUE(WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false));
        tasks_ = std::make_unique<TaskWindows>(std::vector<std::string>{"Desk 1", "Desk 2", "Desk 3", "Desk 4"});
        ASSERT_TRUE(tasks_->AllFound());
        ASSERT_TRUE(SendChange(app_->ProcessId(), 0));
        ASSERT_TRUE(WaitForDesktop(1)) << Shown();
    }
    // Which of the four windows are shown, for failure messages.
    std::string Shown() const {
        std::string shown = "shown:";
        for (int desktop = 1; desktop <= 4; ++desktop)
            if (StateOf(Task(desktop)).visible) shown += " " + std::to_string(desktop);
        return shown;
    }
    // The current desktop as its windows show it, or 0 while that is unclear.
    int Current() const {
        if (StateOf(Task(1)).visible) return 1;
        int shown = 0;
        for (int desktop = 2; desktop <= 4; ++desktop) {
            if (!StateOf(Task(desktop)).visible) continue;
            if (shown != 0) return 0;
            shown = desktop;
        }
        return shown;
    }
    HWND Task(int desktop) const { return (*tasks_)[desktop - 1]; }
    bool WaitForDesktop(int desktop) const {
        return WaitUntil([&] { return Current() == desktop; }, 3000);
    }
    void FocusWine() {
        // Keys reach Wine only while the X focus is on one of its windows: the
        // current desktop's window.
        ASSERT_TRUE(WaitUntil([&] { return Current() != 0; }, 3000)) << Shown();
        Activate(Task(Current()));
    }
    DWORD Id() const { return app_->ProcessId(); }

    CaseDir dir_{"keywatch desktops"};
    std::unique_ptr<Program> app_;
    std::unique_ptr<TaskWindows> tasks_;
};

TEST_F(KeywatchDesktops, EveryCombinationWithEitherWindowsKeyGoesItsWay) {
    StartMoritelda();
    Program watcher(dir_.File("keywatch.exe"));
    ASSERT_TRUE(watcher.Started());
    struct Case {
        const char* keys;
        const char* windowsKey;
        const char* key;
        int expected;  // the desktop after it, from the one before
    };
    const Case cases[] = {
        {"Windows+Tab", "super", "Tab", 2},
        {"right Windows+Right", "Super_R", "Right", 3},
        {"right Windows+Tab", "Super_R", "Tab", 4},
        {"Windows+Right wraps", "super", "Right", 1},
        {"right Windows+Left wraps", "Super_R", "Left", 4},
        {"Windows+Left", "super", "Left", 3},
    };
    for (const Case& c : cases) {
        FocusWine();
        ASSERT_TRUE(Press(c.key, c.windowsKey)) << c.keys;
        EXPECT_TRUE(WaitForDesktop(c.expected)) << c.keys << ": " << Shown();
    }
    // The arrow alone is no request.
    FocusWine();
    ASSERT_TRUE(RunHostCommand("xdotool keydown Right sleep 0.3 keyup Right"));
    EXPECT_FALSE(WaitUntil([&] { return Current() != 3; }, 700)) << "Right alone";
}

TEST_F(KeywatchDesktops, HoldingTheKeysRepeatsTheRequestUntilTheyAreLetGo) {
    StartMoritelda();
    Program watcher(dir_.File("keywatch.exe"));
    ASSERT_TRUE(watcher.Started());
    FocusWine();

    // The desktops seen while the keys are held, in order.
    std::vector<int> seen{1};
    std::atomic<bool> holding{true};
    std::thread watch([&] {
        while (holding) {
            const int now = Current();
            if (now != 0 && now != seen.back()) seen.push_back(now);
            Sleep(10);
        }
    });
    const bool pressed = Press("Right", "super", "1.2");
    holding = false;
    watch.join();
    ASSERT_TRUE(pressed);
    // The first request at once, then one after each pause of about 316 ms
    // and the switch itself: two more at least in 1.2 s, each to the next
    // desktop.
    ASSERT_GE(seen.size(), 3u) << "only " << seen.size() - 1 << " requests";
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i - 1] % 4 + 1, seen[i]) << "step " << i;
    // Let go, the requests stop. Those made while the keys were held and a
    // switch ran were held by moritelda and are served after it, as one
    // switch, perhaps just after the let-go: once that is done, nothing more
    // comes.
    Sleep(1500);
    const int last = Current();
    EXPECT_GE(last, 1);
    EXPECT_FALSE(WaitUntil([&] { return Current() != last; }, 800)) << "after " << last;
}

TEST_F(KeywatchDesktops, KeywatchStartedBeforeMoriteldaServesItOnceItRuns) {
    Program watcher(dir_.File("keywatch.exe"));
    ASSERT_TRUE(watcher.Started());
    // Without a key pressed it waits for moritelda, silently.
    EXPECT_TRUE(NoMessageBoxFor(watcher.ProcessId(), 500));
    EXPECT_TRUE(watcher.Running());

    StartMoritelda();
    FocusWine();
    ASSERT_TRUE(Press("Right"));
    EXPECT_TRUE(WaitForDesktop(2)) << Shown();
    EXPECT_TRUE(watcher.Running());
}

}  // namespace
