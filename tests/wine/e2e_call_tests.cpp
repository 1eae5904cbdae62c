// Windows that call from a desktop not shown, under Wine: a task window of
// desktop 2, in a program of its own, shows itself, makes itself the
// foreground window, or flashes its button while desktop 1 is shown. Its
// desktop's cell of the switcher says so in its tip and wears the mark's
// frame, the tray icon's tip names it; and the choice of the settings does
// what it says: the window is left where it is, brought to the desktop
// shown, or its desktop is shown with it active. A switch there and back
// shows desktop 2's window on the way and marks nothing.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "resources/control_ids.h"

using namespace harness;

namespace {

constexpr const char* CHANGE_CLASS = "moritelda_keycom";
constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";
constexpr int TAB_SETTINGS = 2;
// The frame of a calling desktop's cell.
constexpr COLORREF CALL_MARK_COLOUR = RGB(255, 120, 0);
const char FLOATING[] = "SetSkin 2,0\r\nStart=3\r\nHKCHG=0,0,0,0\r\nHKNEXT=0,0,0,0\r\nHKPREV=0,0,0,0\r\n";
const char TRAY[] = "SetSkin 3,0\r\nStart=3\r\nHKCHG=0,0,0,0\r\nHKNEXT=0,0,0,0\r\nHKPREV=0,0,0,0\r\n";

// What a task window's own thread does when it calls (task_windows.exe).
enum class Call : WPARAM { ShowItself = 1, Flash = 2, Toast = 3 };

void MakeCall(HWND window, Call call, LPARAM times = 0) {
    PostMessageA(window, RegisterWindowMessageA("MoriteldaTaskCall"), static_cast<WPARAM>(call), times);
}

// moritelda.exe in a fresh directory with these settings, under the
// session's Japanese locale or, with a locale given, under that one.
class CalledMoritelda {
public:
    explicit CalledMoritelda(const std::string& settings, const char* locale = nullptr) : dir_("calls") {
        dir_.AddProgram("moritelda.exe");
        dir_.Write("moritelda.ini", settings);
        if (locale == nullptr) {
            program_ = std::make_unique<Program>(dir_.File("moritelda.exe"));
            id_ = program_->ProcessId();
        } else {
            AwaitTheLastRunsEnd();
            id_ = StartUnderLocale(dir_, locale);
        }
        if (id_ != 0) process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, id_);
        requests_ = WaitForWindow(id_, CHANGE_CLASS, nullptr, 4 * WAIT_MS, false);
    }
    ~CalledMoritelda() {
        if (process_ == nullptr) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
    CalledMoritelda(const CalledMoritelda&) = delete;
    CalledMoritelda& operator=(const CalledMoritelda&) = delete;

    bool Ready() const { return requests_ != nullptr; }
    DWORD Id() const { return id_; }
    HWND Requests() const { return requests_; }
    std::string File() const {
        std::string bytes;
        return dir_.Read("moritelda.ini", bytes) ? bytes : "(no file)";
    }
    LRESULT Ask(const char* name, WPARAM wParam, LPARAM lParam) const {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(requests_, RegisterWindowMessageA(name), wParam, lParam, SMTO_NORMAL, WAIT_MS, &answer);
        return static_cast<LRESULT>(answer);
    }
    LRESULT Goto(int desktop) const { return Ask("WM_MORITELDA_GOTO", 0, desktop); }
    LRESULT Current() const { return Ask("WM_MORITELDA_QUERY", 0, 0); }
    // The desktops of the window's task as bits, 1 for desktop 1.
    LRESULT DesktopsOf(HWND window) const { return Ask("WM_MORITELDA_QUERY", reinterpret_cast<WPARAM>(window), 0); }
    // Sends the window to the desktop; the user stays.
    bool Send(HWND window, int desktop) const {
        return Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(window), desktop) == 1;
    }
    DWORD Quit() {
        PostThreadMessageA(GetWindowThreadProcessId(requests_, nullptr), WM_QUIT, 0, 0);
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(process_, WAIT_MS) == WAIT_OBJECT_0) GetExitCodeProcess(process_, &code);
        return code;
    }

private:
    CaseDir dir_;
    std::unique_ptr<Program> program_;
    DWORD id_ = 0;
    HANDLE process_ = nullptr;
    HWND requests_ = nullptr;
};

// The tip of desktop 2's cell of the switcher, and the cell's rectangle in
// the switcher's client area.
TipTool CellTip(DWORD processId, HWND switcher, int desktop) {
    for (const TipTool& tool : TipToolsOfProcess(processId)) {
        if (tool.window == switcher && tool.id == static_cast<UINT_PTR>(desktop)) return tool;
    }
    TipTool none;
    none.text = "(no tool)";
    return none;
}

// The colour the screen shows at a point of the window's client area.
COLORREF ScreenColour(HWND window, int x, int y) {
    POINT at = {x, y};
    ClientToScreen(window, &at);
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// Whether the switcher shows the mark's frame on the cell: its top left
// corner in the mark's colour.
bool CellFramed(DWORD processId, HWND switcher, int desktop) {
    const TipTool cell = CellTip(processId, switcher, desktop);
    return ScreenColour(switcher, cell.rect.left, cell.rect.top) == CALL_MARK_COLOUR;
}

// Chat and Notes come up on desktop 1; Chat is sent to desktop 2, where it
// waits hidden, and Notes is the active window here.
// Longer than the moment after the engine hides a window in which its show
// is taken for its program answering the hide: marked, never acted on.
constexpr DWORD AFTER_THE_HIDE_MS = 3500;

struct TwoTasks {
    explicit TwoTasks(const CalledMoritelda& app) : windows({"Chat", "Notes"}) {
        if (!windows.AllFound()) return;
        ready = app.Send(windows[0], 2) && WaitUntil([&] { return !IsWindowVisible(windows[0]); });
        SwitchToThisWindow(windows[1], TRUE);
        ready = ready && WaitUntil([&] { return GetForegroundWindow() == windows[1]; });
    }
    HWND Chat() const { return windows[0]; }
    HWND Notes() const { return windows[1]; }

    TaskWindows windows;
    bool ready = false;
};

TEST(WindowCalls, LeftWhereItIsTheWindowMarksItsDesktopUntilItIsShown) {
    CalledMoritelda app(FLOATING);
    ASSERT_TRUE(app.Ready());
    const HWND switcher = WaitForWindow(app.Id(), "moritelda");
    ASSERT_NE(nullptr, switcher);
    TwoTasks tasks(app);
    ASSERT_TRUE(tasks.ready);
    // Tips are read as UTF-8.
    const std::string calling = "デスクトップ 2（呼び出し中）";

    // The switch to desktop 2 shows Chat and activates it, the switch back
    // hides it: the engine's own doing, no call.
    ASSERT_EQ(2, app.Goto(2));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(tasks.Chat()) != FALSE; }));
    ASSERT_EQ(1, app.Goto(1));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(tasks.Chat()); }));
    EXPECT_FALSE(WaitUntil([&] { return CellTip(app.Id(), switcher, 2).text != ""; }, 1500))
        << CellTip(app.Id(), switcher, 2).text;
    EXPECT_FALSE(CellFramed(app.Id(), switcher, 2));

    // Chat shows itself and takes the foreground, as today: it stays a task
    // of desktop 2, and desktop 2's cell says so.
    MakeCall(tasks.Chat(), Call::ShowItself);
    EXPECT_TRUE(WaitUntil([&] { return CellTip(app.Id(), switcher, 2).text == calling; }, 5000))
        << CellTip(app.Id(), switcher, 2).text;
    EXPECT_TRUE(WaitUntil([&] { return CellFramed(app.Id(), switcher, 2); }, 3000))
        << std::hex
        << ScreenColour(switcher, CellTip(app.Id(), switcher, 2).rect.left, CellTip(app.Id(), switcher, 2).rect.top);
    EXPECT_EQ("", CellTip(app.Id(), switcher, 3).text);
    EXPECT_FALSE(CellFramed(app.Id(), switcher, 3));
    EXPECT_EQ(1, app.Current());
    EXPECT_EQ(0b0010, app.DesktopsOf(tasks.Chat()));
    EXPECT_TRUE(IsWindowVisible(tasks.Chat()));
    // The pointer resting on the cell shows its tip, for the picture.
    const RECT cell = CellTip(app.Id(), switcher, 2).rect;
    POINT middle = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(switcher, &middle);
    const std::string x = std::to_string(middle.x), y = std::to_string(middle.y);
    ASSERT_TRUE(RunHostCommand("xdotool mousemove 640 400 sleep 0.2 mousemove " + std::to_string(middle.x - 3) + " " +
                               y + " sleep 0.1 mousemove " + x + " " + y));
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (HWND tips : WindowsOfProcess(app.Id(), TOOLTIPS_CLASSA)) {
                if (IsWindowVisible(tips)) return true;
            }
            return false;
        },
        5000));
    Screenshot("calling-cell");

    // Another desktop shown: desktop 2 still calls. Desktop 2 shown: the
    // call is answered.
    ASSERT_EQ(3, app.Goto(3));
    EXPECT_FALSE(WaitUntil([&] { return CellTip(app.Id(), switcher, 2).text != calling; }, 1000));
    ASSERT_EQ(2, app.Goto(2));
    EXPECT_TRUE(WaitUntil([&] { return CellTip(app.Id(), switcher, 2).text == ""; }, 5000))
        << CellTip(app.Id(), switcher, 2).text;
    EXPECT_TRUE(WaitUntil([&] { return !CellFramed(app.Id(), switcher, 2); }, 3000));
    EXPECT_EQ(0u, app.Quit());
}

// A window that only flashes its button, hidden on desktop 2: its cell is
// marked, and it stays hidden where it is.
TEST(WindowCalls, AFlashMarksWithoutMovingOrShowingTheWindow) {
    CalledMoritelda app(FLOATING);
    ASSERT_TRUE(app.Ready());
    const HWND switcher = WaitForWindow(app.Id(), "moritelda");
    ASSERT_NE(nullptr, switcher);
    TwoTasks tasks(app);
    ASSERT_TRUE(tasks.ready);

    MakeCall(tasks.Chat(), Call::Flash);
    // Wine's shell tells no flash through its hook: it is told here as a
    // shell that does tells it, to the window that registered for it.
    if (!WaitUntil([&] { return CellTip(app.Id(), switcher, 2).text != ""; }, 1500)) {
        PostMessageA(app.Requests(), RegisterWindowMessageA("SHELLHOOK"), HSHELL_FLASH,
                     reinterpret_cast<LPARAM>(tasks.Chat()));
    }
    EXPECT_TRUE(WaitUntil([&] { return CellTip(app.Id(), switcher, 2).text == "デスクトップ 2（呼び出し中）"; }, 5000))
        << CellTip(app.Id(), switcher, 2).text;
    EXPECT_FALSE(IsWindowVisible(tasks.Chat()));
    EXPECT_EQ(1, app.Current());
    EXPECT_EQ(0b0010, app.DesktopsOf(tasks.Chat()));
    EXPECT_EQ(tasks.Notes(), GetForegroundWindow());
    EXPECT_EQ(0u, app.Quit());
}

// In English, with the tray icon: brought to the desktop shown, the window
// joins it in its state and is active; its call is answered at once.
TEST(WindowCalls, BroughtToTheDesktopShownTheWindowJoinsItActive) {
    CalledMoritelda app(std::string(TRAY) + "WindowCalls=1\r\n", "en_US.UTF-8");
    ASSERT_TRUE(app.Ready());
    ASSERT_NE(nullptr, WaitForWindow(app.Id(), "DumyWnd", "Dummy!!", WAIT_MS, false));
    TwoTasks tasks(app);
    ASSERT_TRUE(tasks.ready);
    EXPECT_TRUE(WaitUntil([] { return TrayTip() == "moritelda"; }, 5000)) << TrayTip();
    // Right after the move hid it, a show would be its program answering
    // the hide, which is only marked: the call comes a while later.
    Sleep(AFTER_THE_HIDE_MS);

    MakeCall(tasks.Chat(), Call::ShowItself);
    EXPECT_TRUE(WaitUntil([&] { return app.DesktopsOf(tasks.Chat()) == 0b0001; }, 5000))
        << app.DesktopsOf(tasks.Chat());
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == tasks.Chat(); }, 5000));
    EXPECT_EQ(1, app.Current());
    EXPECT_TRUE(IsWindowVisible(tasks.Notes()));
    EXPECT_TRUE(IsWindowVisible(tasks.Chat()));
    EXPECT_EQ("moritelda", TrayTip());
    // It is a window of this desktop now: it stays when the user comes back.
    ASSERT_EQ(2, app.Goto(2));
    ASSERT_EQ(1, app.Goto(1));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(tasks.Chat()) != FALSE; }));
    EXPECT_EQ(0u, app.Quit());
}

// In English, with the tray icon and the window left where it is: the
// icon's tip names the calling desktop, its menu marks the desktop's item
// and the window list the window's line, until that desktop is shown.
TEST(WindowCalls, TheTrayIconAndTheWindowListTellTheCall) {
    CalledMoritelda app(std::string(TRAY) + "DesktopName1=Home\r\n", "en_US.UTF-8");
    ASSERT_TRUE(app.Ready());
    ASSERT_NE(nullptr, WaitForWindow(app.Id(), "DumyWnd", "Dummy!!", WAIT_MS, false));
    TwoTasks tasks(app);
    ASSERT_TRUE(tasks.ready);
    EXPECT_TRUE(WaitUntil([] { return TrayTip() == "moritelda - Home"; }, 5000)) << TrayTip();

    // A toast: shown and hidden again and again, then left shown. It is
    // left where it is, a task of desktop 2 that calls.
    MakeCall(tasks.Chat(), Call::Toast, 10);
    EXPECT_TRUE(WaitUntil([] { return TrayTip() == "moritelda - Home (desktop 2 calls)"; }, 5000)) << TrayTip();
    EXPECT_EQ(0b0010, app.DesktopsOf(tasks.Chat()));
    EXPECT_EQ(1, app.Current());

    // The icon's menu marks desktop 2's item, the window list Chat's line.
    const COLORREF text = GetSysColor(COLOR_MENUTEXT), background = GetSysColor(COLOR_MENU);
    const HWND menu = OpenTrayMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(ShowsText(menu, "2 (calling)", text, background));
    EXPECT_TRUE(ShowsText(menu, "1: Home", text, background));
    EXPECT_FALSE(ShowsText(menu, "3 (calling)", text, background));
    ASSERT_TRUE(CloseMenus());
    const HWND list = OpenListFromTray();
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(ShowsText(list, "Chat (calling)", text, background));
    EXPECT_TRUE(ShowsText(list, "Notes", text, background));
    EXPECT_FALSE(ShowsText(list, "Notes (calling)", text, background));
    ASSERT_TRUE(CloseMenus());

    ASSERT_EQ(2, app.Goto(2));
    EXPECT_TRUE(WaitUntil([] { return TrayTip() == "moritelda"; }, 5000)) << TrayTip();
    EXPECT_EQ(0u, app.Quit());
}

// Its desktop shown with it active: the user goes where the call is.
TEST(WindowCalls, ItsDesktopIsShownWithTheWindowActive) {
    CalledMoritelda app(std::string(FLOATING) + "WindowCalls=2\r\n");
    ASSERT_TRUE(app.Ready());
    const HWND switcher = WaitForWindow(app.Id(), "moritelda");
    ASSERT_NE(nullptr, switcher);
    TwoTasks tasks(app);
    ASSERT_TRUE(tasks.ready);
    Sleep(AFTER_THE_HIDE_MS);

    MakeCall(tasks.Chat(), Call::ShowItself);
    EXPECT_TRUE(WaitUntil([&] { return app.Current() == 2; }, 5000)) << app.Current();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(tasks.Notes()); }));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == tasks.Chat(); }, 5000));
    EXPECT_EQ(0b0010, app.DesktopsOf(tasks.Chat()));
    EXPECT_EQ("", CellTip(app.Id(), switcher, 2).text);
    EXPECT_EQ(0u, app.Quit());
}

// The choice is made on the page "設定" and kept as one line of the file;
// leaving the window where it is, the default, takes none.
TEST(WindowCalls, TheChoiceIsMadeInTheSettingsWindowAndKeptInTheFile) {
    CalledMoritelda app(FLOATING);
    ASSERT_TRUE(app.Ready());
    const HWND switcher = WaitForWindow(app.Id(), "moritelda");
    ASSERT_NE(nullptr, switcher);
    ASSERT_TRUE(ClickInWindow(switcher, 15, 8, 3));
    const HWND settings = WaitForWindow(app.Id(), SETTINGS_CLASS);
    ASSERT_NE(nullptr, settings);
    ASSERT_TRUE(ClickTab(settings, TAB_SETTINGS));
    const HWND list = FindControl(settings, moritelda::ID_WINDOW_CALLS, "ComboBox");
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(list) != FALSE; }, 5000));
    EXPECT_EQ(0, SendMessageA(list, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(3, SendMessageA(list, CB_GETCOUNT, 0, 0));
    Screenshot("settings-display-calls");

    // Chosen as the user chooses: the list opened by a click, two lines down.
    ASSERT_TRUE(ClickCentre(list));
    ASSERT_TRUE(RunHostCommand("xdotool sleep 0.3 key Down Down Return"));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, CB_GETCURSEL, 0, 0) == 2; }, 3000))
        << SendMessageA(list, CB_GETCURSEL, 0, 0);
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_DISPLAY_APPLY)));
    EXPECT_EQ(Cp932("変更が反映されました。"), ExpectBox(app.Id(), "Message"));
    EXPECT_EQ(FLOATING + std::string("WindowCalls=2\r\n"), app.File());

    // And back to the default: the file is the five lines again.
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_DISPLAY_APPLY)));
    EXPECT_EQ(Cp932("変更が反映されました。"), ExpectBox(app.Id(), "Message"));
    EXPECT_EQ(std::string(FLOATING), app.File());
    EXPECT_EQ(0u, app.Quit());
}

}  // namespace
