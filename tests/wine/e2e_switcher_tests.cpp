// The skin switcher as its user sees it: in the taskbar, in place of or
// under the Start button, and floating, clicked and turned with the real
// mouse; it comes back when the shell makes a new taskbar, and the floating
// one where it was left.
//
// Wine's own taskbar is 20 pixels tall and shows its Start button again each
// time it lays out its task buttons, so the switchers that live in a taskbar
// are tried in the stand-in taskbar (fake_shell.exe, 60 pixels tall), which
// leaves its Start button as the program sets it. Wine does not draw a
// child window into the taskbar of another process, so the pictures are read
// from the screen only on the floating switcher, which is the program's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "harness.h"
#include "stand_in_shell.h"
#include "switcher_picture.h"

using namespace harness;
using namespace frontend;

namespace {

struct StartPlaceCase {
    const char* settings;
    const SkinLayout* skin;
    bool star;
};

TEST(SkinSwitcher, InPlaceOfTheStartButtonSwitchesByClicksOnEachCell) {
    const StartPlaceCase cases[] = {
        {"SetSkin 4,0\r\n", &SKIN1, false},
        {"SetSkin 4,555\r\n", &SKIN5, true},
        {"SetSkin 5,0\r\n", &SKIN5, true},
    };
    for (const StartPlaceCase& c : cases) {
        SCOPED_TRACE(c.settings);
        StandInShell shell;
        ASSERT_TRUE(shell.Ready());
        const HWND startButton = shell.StartButton();
        ASSERT_TRUE(IsWindowVisible(startButton));
        Witness witness;

        Moritelda app(c.settings);
        ASSERT_TRUE(app.StartReady());
        const HWND switcher = SwitcherIn(shell.Tray());
        ASSERT_NE(nullptr, switcher);
        EXPECT_EQ("moritelda", WindowTextA(switcher));
        const POINT at = PositionInParent(switcher);
        EXPECT_EQ(5, at.x);
        EXPECT_EQ(5, at.y);
        EXPECT_FALSE(IsWindowVisible(startButton));

        // Each cell in turn; the witness lives on desktop 1 only.
        for (int n : {2, 3, 4, 1}) {
            const POINT cell = CellCentre(*c.skin, n);
            ASSERT_TRUE(ClickInWindow(switcher, cell.x, cell.y));
            EXPECT_TRUE(witness.BecomesShown(n == 1)) << "desktop " << n;
        }

        EXPECT_EQ(0u, app.Quit());
        EXPECT_TRUE(IsWindowVisible(startButton));
    }
}

TEST(SkinSwitcher, UnderTheStartButtonOfATallTaskbar) {
    StandInShell shell;
    ASSERT_TRUE(shell.Ready());
    Witness witness;
    Moritelda app("SetSkin 1,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND switcher = SwitcherIn(shell.Tray());
    ASSERT_NE(nullptr, switcher);
    // A 60-pixel taskbar with a 22-pixel button whose right edge is at 60.
    const POINT at = PositionInParent(switcher);
    EXPECT_EQ(3, at.x);
    EXPECT_EQ(26, at.y);
    EXPECT_TRUE(IsWindowVisible(shell.StartButton()));
    const POINT cell = CellCentre(SKIN1, 3);
    ASSERT_TRUE(ClickInWindow(switcher, cell.x, cell.y));
    EXPECT_TRUE(witness.BecomesShown(false));
    // On a dividing line nothing happens.
    ASSERT_TRUE(ClickInWindow(switcher, 30, 8));
    EXPECT_FALSE(witness.BecomesShown(true));
    EXPECT_EQ(0u, app.Quit());
}

TEST(SkinSwitcher, UnderTheStartButtonRefusesWinesLowTaskbar) {
    Moritelda app("SetSkin 1,0\r\n");
    app.Start();
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(app.Id(), box));
    EXPECT_EQ("ERROR", box.caption);
    EXPECT_EQ(Cp932("タスクバーの高さが足りないので表示できません。スキンを変えてください。"), box.text);
    AnswerMessageBox(box);
    ASSERT_TRUE(app.Ready());
    EXPECT_EQ(nullptr, FindWindowExA(FindTray(), nullptr, "moritelda", nullptr));
    EXPECT_EQ(0u, app.Quit());
}

TEST(SkinSwitcher, FloatingComesBackWhereItWasDraggedAndOntoTheScreen) {
    Moritelda app("SetSkin 2,0\r\n");
    ASSERT_TRUE(app.StartReady());
    HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    const LONG exStyle = GetWindowLongA(switcher, GWL_EXSTYLE);
    EXPECT_EQ(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
              exStyle & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    const RECT first = WindowRect(switcher);
    EXPECT_EQ(70, first.right - first.left);
    EXPECT_EQ(60, first.bottom - first.top);
    BYTE alpha = 0;
    DWORD flags = 0;
    typedef BOOL(WINAPI * GetLayered)(HWND, COLORREF*, BYTE*, DWORD*);
    const GetLayered getLayered = reinterpret_cast<GetLayered>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetLayeredWindowAttributes")));
    ASSERT_NE(nullptr, getLayered);
    ASSERT_TRUE(getLayered(switcher, nullptr, &alpha, &flags));
    EXPECT_EQ(200, alpha);
    EXPECT_EQ(static_cast<DWORD>(LWA_ALPHA), flags & LWA_ALPHA);
    EXPECT_TRUE(WaitUntil([&] { return MarkedCell(switcher, SKIN1, false) == 1; }, 3000));
    // A keyed switch repaints it with the new desktop marked.
    ASSERT_TRUE(SendChange(app.Id(), -1));
    EXPECT_TRUE(WaitUntil([&] { return MarkedCell(switcher, SKIN1, false) == 2; }, 3000));

    // Dragged by its caption, 7 pixels below the window's top.
    char drag[200];
    const int grabX = first.left + 35, grabY = first.top + 7;
    std::snprintf(drag, sizeof drag,
                  "xdotool mousemove %d %d mousedown 1 sleep 0.2 mousemove %d %d sleep 0.2 mousemove %d %d "
                  "sleep 0.2 mouseup 1",
                  grabX, grabY, grabX + 100, grabY + 80, grabX + 200, grabY + 150);
    ASSERT_TRUE(RunHostCommand(drag));
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(switcher).left == first.left + 200; }, 3000));
    const RECT moved = WindowRect(switcher);
    EXPECT_EQ(first.top + 150, moved.top);
    EXPECT_EQ(0u, app.Quit());

    std::string saved;
    ASSERT_TRUE(app.Dir().Read("defskin2.set", saved));
    EXPECT_EQ(16u, saved.size());

    ASSERT_TRUE(app.StartReady());
    switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    const RECT again = WindowRect(switcher);
    EXPECT_EQ(moved.left, again.left);
    EXPECT_EQ(moved.top, again.top);
    EXPECT_EQ(0u, app.Quit());

    // Saved on a monitor that is not there any more: back in the work area.
    const LONG farAway[4] = {4000, 3000, 4070, 3060};
    app.Dir().Write("defskin2.set", std::string(reinterpret_cast<const char*>(farAway), sizeof farAway));
    ASSERT_TRUE(app.StartReady());
    switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const RECT back = WindowRect(switcher);
    EXPECT_EQ(work.right - 70, back.left);
    EXPECT_EQ(work.bottom - 60, back.top);
    EXPECT_EQ(0u, app.Quit());
}

TEST(SkinSwitcher, ComesBackInTheTaskbarOfARestartedShell) {
    auto shell = std::make_unique<StandInShell>();
    ASSERT_TRUE(shell->Ready());
    Moritelda app("SetSkin 5,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND first = SwitcherIn(shell->Tray());
    ASSERT_NE(nullptr, first);

    // The shell goes, taking its taskbar and the switcher in it.
    PostMessageA(shell->Tray(), WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, shell->Process().WaitForExit());
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(first); }));
    shell.reset();

    StandInShell again;
    ASSERT_TRUE(again.Ready());
    const HWND second = SwitcherIn(again.Tray());
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(again.StartButton()); }));
    EXPECT_TRUE(app.Process().Running());
    EXPECT_EQ(0u, app.Quit());
    EXPECT_TRUE(IsWindowVisible(again.StartButton()));
}

// --- clicks on the switcher ----------------------------------------------------

const char* const SWITCH_REFUSED_TEXT = "設定画面表示時はデスクトップを変更できません。";

TEST(SkinSwitcher, ADoubleClickSwitchesAndOpensTheSettingsWhereOnlyTheCurrentCellIsQuiet) {
    Witness witness;
    Moritelda app("SetSkin 2,0\r\n");
    // Away from where the settings window opens.
    ASSERT_TRUE(app.StartFloatingAt(1000, 500));
    const HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    POINT cell = CellCentre(SKIN1, 2);
    ClientToScreen(switcher, &cell);
    ASSERT_TRUE(RunHostCommand("xdotool mousemove " + std::to_string(cell.x) + " " + std::to_string(cell.y) +
                               " sleep 0.2 click --repeat 2 --delay 80 1"));
    EXPECT_TRUE(witness.BecomesShown(false));
    EXPECT_TRUE(app.SettingsShown());

    // While the settings are shown a switch is refused; a click on the
    // current cell asks for none. (Past the double-click time first.)
    Sleep(700);
    const POINT current = CellCentre(SKIN1, 2);
    ASSERT_TRUE(ClickInWindow(switcher, current.x, current.y));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 500));
    const POINT other = CellCentre(SKIN1, 1);
    ASSERT_TRUE(ClickInWindow(switcher, other.x, other.y));
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(app.Id(), box));
    EXPECT_EQ(Cp932(SWITCH_REFUSED_TEXT), box.text);
    AnswerMessageBox(box);
    EXPECT_FALSE(witness.Shown());
    EXPECT_EQ(0u, app.Quit());
}

// Real wheel turns (X buttons 4 and 5) over the floating switcher, whose
// window never has the keyboard focus: down goes to the next desktop, up to
// the previous one, wrapping as the hotkeys do; the user's window keeps the
// activation. Over another window the wheel switches nothing.
TEST(SkinSwitcher, TheWheelOverTheFloatingSwitcherSwitchesAndWraps) {
    Moritelda app("SetSkin 2,0\r\n");
    ASSERT_TRUE(app.StartFloatingAt(1000, 500));
    const HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    TaskWindows tasks({"Wheel Focus"});
    ASSERT_TRUE(tasks.AllFound());
    SwitchToThisWindow(tasks[0], TRUE);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == tasks[0]; }));
    const auto current = [&] {
        DWORD_PTR desktop = 0;
        SendMessageTimeoutA(FindWindowA("moritelda_keycom", nullptr), RegisterWindowMessageA("WM_MORITELDA_QUERY"), 0,
                            0, SMTO_NORMAL, WAIT_MS, &desktop);
        return static_cast<int>(desktop);
    };

    ASSERT_TRUE(TurnWheelOver(switcher, 5, 1));
    EXPECT_TRUE(WaitUntil([&] { return current() == 2; })) << "on desktop " << current();
    ASSERT_TRUE(TurnWheelOver(switcher, 5, 3));
    EXPECT_TRUE(WaitUntil([&] { return current() == 1; })) << "on desktop " << current();
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == tasks[0]; }, 2000));
    ASSERT_TRUE(TurnWheelOver(switcher, 4, 1));
    EXPECT_TRUE(WaitUntil([&] { return current() == 4; })) << "on desktop " << current();
    ASSERT_TRUE(TurnWheelOver(switcher, 4, 1));
    EXPECT_TRUE(WaitUntil([&] { return current() == 3; })) << "on desktop " << current();
    // Over the desktop's own window, away from the switcher: nothing.
    ASSERT_TRUE(RunHostCommand("xdotool mousemove 640 700 sleep 0.3 click 5"));
    Sleep(500);
    EXPECT_EQ(current(), 3);
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 100));
    EXPECT_EQ(0u, app.Quit());
}

// A window of this process, always on top, that notes the first mouse move
// it is given once armed, and whether moritelda's thread answered at that
// moment. Served by a thread of its own, so that it takes the move while the
// case waits for the user's input to end.
class MoveWitness {
public:
    explicit MoveWitness(const RECT& place) {
        thread_ = std::thread([this, place] {
            WNDCLASSA windowClass = {};
            windowClass.lpfnWndProc = Procedure;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "MoriteldaMoveWitness";
            windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            RegisterClassA(&windowClass);
            witness_ = this;
            window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "MoriteldaMoveWitness", "move witness",
                                      WS_POPUP | WS_VISIBLE, place.left, place.top, place.right - place.left,
                                      place.bottom - place.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
            threadId_ = GetCurrentThreadId();
            ready_ = true;
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
            DestroyWindow(window_);
        });
        WaitUntil([&] { return ready_.load(); }, 5000);
    }
    ~MoveWitness() {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    bool Made() const { return window_ != nullptr; }
    // From now on the next move is noted, and moritelda's thread is asked
    // through its change-request window whether it answers.
    void Arm(HWND moriteldaWindow) {
        moritelda_ = moriteldaWindow;
        armed_ = true;
    }
    std::atomic<bool> seen{false};
    std::atomic<bool> moriteldaAnswered{false};
    std::atomic<DWORD> seenAt{0};

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        MoveWitness* const self = witness_;
        if (message == WM_MOUSEMOVE && self != nullptr && self->armed_ && !self->seen) {
            self->seenAt = GetTickCount();
            DWORD_PTR ignored = 0;
            // A thread in the middle of a switch takes no message: it is
            // busy, not hung, so the wait runs out.
            self->moriteldaAnswered =
                SendMessageTimeoutA(self->moritelda_, WM_NULL, 0, 0, SMTO_NORMAL, 50, &ignored) != 0;
            self->seen = true;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static MoveWitness* witness_;
    std::thread thread_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> armed_{false};
    HWND window_ = nullptr;
    HWND moritelda_ = nullptr;
    DWORD threadId_ = 0;
};
MoveWitness* MoveWitness::witness_ = nullptr;

// A wheel turn over the floating switcher starts a switch that waits for a
// program which stops answering as it is hidden. Meanwhile the pointer moves
// on to another program's window: the wheel's hook does not run on the
// thread busy with the switch, so the whole session's mouse does not wait
// for it, and the move reaches that window while the switch is still under
// way. The switch ends on the next desktop, and the wheel still switches
// afterwards.
TEST(SkinSwitcher, TheMouseGoesOnWhileAWheelSwitchWaitsForAProgramThatHangs) {
    Moritelda app("SetSkin 2,0\r\n");
    ASSERT_TRUE(app.StartFloatingAt(1000, 500));
    const HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    const HWND changeWindow = FindWindowA("moritelda_keycom", nullptr);
    const auto current = [&] {
        DWORD_PTR desktop = 0;
        SendMessageTimeoutA(changeWindow, RegisterWindowMessageA("WM_MORITELDA_QUERY"), 0, 0, SMTO_NORMAL, WAIT_MS,
                            &desktop);
        return static_cast<int>(desktop);
    };
    TaskWindows late({"Late"});
    ASSERT_TRUE(late.AllFound());
    MoveWitness witness(RECT{800, 300, 900, 400});
    ASSERT_TRUE(witness.Made());
    RECT rect = {};
    GetWindowRect(switcher, &rect);
    const std::string over =
        std::to_string((rect.left + rect.right) / 2) + " " + std::to_string((rect.top + rect.bottom) / 2);
    ASSERT_TRUE(RunHostCommand("xdotool mousemove " + over + " sleep 0.3"));

    // Its thread sleeps inside WM_SHOWWINDOW when the switch hides it.
    constexpr DWORD HANG_MS = 3000;
    PostMessageA(late[0], RegisterWindowMessageA("MoriteldaTaskHangIn"), WM_SHOWWINDOW, HANG_MS);
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutA(late[0], WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored));
    witness.Arm(changeWindow);
    const DWORD start = GetTickCount();
    ASSERT_TRUE(RunHostCommand("xdotool click 5 sleep 0.2 mousemove 850 350"));
    EXPECT_TRUE(WaitUntil([&] { return witness.seen.load(); }, 5000)) << "the move never reached the window";
    EXPECT_EQ(2, current());
    const DWORD switchEnded = GetTickCount();
    std::printf(
        "from the start of the input: the move reached the window after %lu ms, the switch was over after %lu ms\n",
        static_cast<unsigned long>(witness.seenAt - start), static_cast<unsigned long>(switchEnded - start));
    EXPECT_FALSE(witness.moriteldaAnswered) << "the move reached the window only once the switch was over";

    ASSERT_TRUE(WaitUntil([&] { return SendMessageTimeoutA(late[0], WM_NULL, 0, 0, SMTO_NORMAL, 100, &ignored); },
                          HANG_MS + 2000));
    ASSERT_TRUE(RunHostCommand("xdotool mousemove " + over + " sleep 0.3 click 4"));
    EXPECT_TRUE(WaitUntil([&] { return current() == 1; })) << "on desktop " << current();
    EXPECT_EQ(0u, app.Quit());
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(late[0]) != FALSE; }, 2000));
}

// Records the presses and releases of the left Windows key that reach the
// system, whoever makes them.
class WindowsKeyWatch {
public:
    WindowsKeyWatch() {
        thread_ = std::thread([this] {
            threadId_ = GetCurrentThreadId();
            watch_ = this;
            const HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, OnKey, GetModuleHandleA(nullptr), 0);
            ready_ = true;
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
            UnhookWindowsHookEx(hook);
        });
        WaitUntil([&] { return ready_.load(); }, 5000);
    }
    ~WindowsKeyWatch() {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    std::atomic<int> presses{0};
    std::atomic<int> releases{0};

private:
    static LRESULT CALLBACK OnKey(int code, WPARAM message, LPARAM lParam) {
        const KBDLLHOOKSTRUCT& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        if (code == HC_ACTION && key.vkCode == VK_LWIN) {
            if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) ++watch_->presses;
            if (message == WM_KEYUP || message == WM_SYSKEYUP) ++watch_->releases;
        }
        return CallNextHookEx(nullptr, code, message, lParam);
    }
    static WindowsKeyWatch* watch_;
    std::thread thread_;
    std::atomic<bool> ready_{false};
    DWORD threadId_ = 0;
};
WindowsKeyWatch* WindowsKeyWatch::watch_ = nullptr;

TEST(SkinSwitcher, TheStarButtonPressesAndReleasesTheWindowsKey) {
    StandInShell shell;
    ASSERT_TRUE(shell.Ready());
    Moritelda app("SetSkin 5,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND switcher = SwitcherIn(shell.Tray());
    ASSERT_NE(nullptr, switcher);
    WindowsKeyWatch keys;
    // Beside the star nothing happens.
    ASSERT_TRUE(ClickInWindow(switcher, 17, 15));
    Sleep(300);
    EXPECT_EQ(0, keys.presses.load());
    ASSERT_TRUE(ClickInWindow(switcher, 10, 15));
    EXPECT_TRUE(WaitUntil([&] { return keys.presses.load() == 1 && keys.releases.load() == 1; }, 3000));
    EXPECT_EQ(0u, app.Quit());
}

// --- the floating switcher's position file -------------------------------------

TEST(SkinSwitcher, APositionThatCannotBeSavedIsReported) {
    Moritelda app("SetSkin 2,0\r\n");
    // The new copy of the file is written first, where a directory stands.
    ASSERT_TRUE(CreateDirectoryA(app.Dir().File("defskin2.set.new").c_str(), nullptr));
    ASSERT_TRUE(app.StartReady());
    ASSERT_NE(nullptr, app.Switcher());
    ASSERT_TRUE(app.Process().PostQuit());
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(app.Id(), box));
    EXPECT_EQ("ERROR", box.caption);
    EXPECT_NE(std::string::npos, box.text.find("defskin2.set"));
    EXPECT_NE(std::string::npos, box.text.find(Cp932("切り替えウインドウの位置を")));
    AnswerMessageBox(box);
    EXPECT_EQ(0u, app.Process().WaitForExit());
    EXPECT_FALSE(app.Dir().Exists("defskin2.set"));
    RemoveDirectoryA(app.Dir().File("defskin2.set.new").c_str());
}

}  // namespace
