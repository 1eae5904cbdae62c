// moritelda.exe under Wine, seen as its user sees it: the skin switcher in
// the taskbar, under the Start button and floating, clicked with the real
// mouse; the notification icon with its menu; and the switcher coming back
// when the shell makes a new taskbar.
//
// Wine's own taskbar is 20 pixels tall and shows its Start button again each
// time it lays out its task buttons, so the switchers that live in a taskbar
// are tried in the stand-in taskbar (fake_shell.exe, 60 pixels tall), which
// leaves its Start button as the program sets it. Wine does not draw a
// child window into the taskbar of another process, so the pictures are read
// from the screen only on the floating switcher, which is the program's own.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "resources/control_ids.h"

using namespace harness;

namespace {

constexpr int SKIN_WIDTH = 60;
constexpr int SKIN_HEIGHT = 30;
constexpr COLORREF DARK_GREY = RGB(128, 128, 128);
constexpr COLORREF LIGHT_GREY = RGB(192, 192, 192);
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);

// The cells of a skin in picture coordinates, corners included.
struct CellBox {
    int x0, y0, x1, y1;
};
struct SkinLayout {
    int frameLeft, middleX;
    CellBox cells[4];
};
const SkinLayout SKIN1 = {2, 30, {{3, 3, 29, 13}, {31, 3, 56, 13}, {3, 15, 29, 25}, {31, 15, 56, 25}}};
const SkinLayout SKIN5 = {21, 39, {{22, 3, 38, 13}, {40, 3, 56, 13}, {22, 15, 38, 25}, {40, 15, 56, 25}}};

// Reads the switcher's picture on the screen: the frame and dividing lines,
// the marked cell dark with a white digit, the others light with black
// digits, and for skin 5 the star button. The marked cell, or 0 when the
// picture is not right.
int MarkedCell(HWND switcher, const SkinLayout& skin, bool star) {
    POINT origin = {0, 0};
    ClientToScreen(switcher, &origin);
    const ScreenPixels picture(origin.x, origin.y, SKIN_WIDTH, SKIN_HEIGHT);
    const bool lines = picture.At(skin.frameLeft, 2) == DARK_GREY && picture.At(57, 26) == DARK_GREY &&
                       picture.At(skin.middleX, 8) == DARK_GREY && picture.At(skin.frameLeft + 5, 14) == DARK_GREY &&
                       picture.At(0, 0) == LIGHT_GREY;
    if (!lines) return 0;
    if (star && picture.Count(4, 9, 16, 19, BLACK) < 10) return 0;
    int marked = 0;
    for (int n = 1; n <= 4; ++n) {
        const CellBox& c = skin.cells[n - 1];
        const int area = (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1);
        const int dark = picture.Count(c.x0, c.y0, c.x1, c.y1, DARK_GREY);
        const int white = picture.Count(c.x0, c.y0, c.x1, c.y1, WHITE);
        const int light = picture.Count(c.x0, c.y0, c.x1, c.y1, LIGHT_GREY);
        const int black = picture.Count(c.x0, c.y0, c.x1, c.y1, BLACK);
        if (white > 0 && dark + white == area && marked == 0) marked = n;
        else if (!(black > 0 && light + black == area)) return 0;
    }
    return marked;
}

// The point of a cell to click, in the switcher's client coordinates.
POINT CellCentre(const SkinLayout& skin, int n) {
    const CellBox& c = skin.cells[n - 1];
    return POINT{(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
}

HWND FindTray() { return FindWindowA("Shell_TrayWnd", ""); }

HWND SwitcherIn(HWND tray, DWORD timeoutMs = WAIT_MS) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowExA(tray, nullptr, "moritelda", nullptr)) != nullptr; }, timeoutMs);
    return found;
}

POINT PositionInParent(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    POINT point = {rect.left, rect.top};
    ScreenToClient(GetParent(window), &point);
    return point;
}

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// The stand-in taskbar of fake_shell.exe, found first by class, with its
// Start button in the form given (see fake_shell.cpp): "" a "Button" child
// as in Windows 2000 to 7, "start-class" Windows 10's, "no-start" Windows
// 11's, "start-apart" a top-level button as Vista's.
class StandInShell {
public:
    explicit StandInShell(const std::string& form = "")
        : form_(form), program_(BuildDir() + "\\fake_shell.exe", form) {}
    // True once its taskbar is the one a search by class finds, with its
    // Start button and its button control: the taskbar window is made first.
    bool Ready() {
        return WaitUntil([&] {
            const HWND tray = FindTray();
            if (ProcessOf(tray) != program_.ProcessId()) return false;
            if (form_.find("no-start") == std::string::npos && StartButton() == nullptr) return false;
            const HWND rebar = FindWindowExA(tray, nullptr, "ReBarWindow32", nullptr);
            const HWND tasks = FindWindowExA(rebar, nullptr, "MSTaskSwWClass", nullptr);
            return FindWindowExA(tasks, nullptr, nullptr, nullptr) != nullptr;
        });
    }
    HWND Tray() const { return FindTray(); }
    HWND StartButton() const {
        if (form_.find("start-class") != std::string::npos) return FindWindowExA(FindTray(), nullptr, "Start", nullptr);
        if (form_.find("start-apart") != std::string::npos) {
            for (HWND button : WindowsOfProcess(program_.ProcessId(), "Button")) {
                if (GetParent(button) == nullptr) return button;
            }
            return nullptr;
        }
        if (form_.find("no-start") != std::string::npos) return nullptr;
        return FindWindowExA(FindTray(), nullptr, "Button", nullptr);
    }
    Program& Process() { return program_; }

private:
    std::string form_;
    Program program_;
};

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

// --- the notification icon ---------------------------------------------------

TEST(TrayIcon, ShowsTheDesktopAndSwitchesFromItsMenu) {
    Witness witness;
    Moritelda app("SetSkin 3,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    EXPECT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 1; }, 3000));

    // From the bottom of the menu: "1", then "2".
    ASSERT_TRUE(ChooseFromMenu("Up Up Return"));
    EXPECT_TRUE(witness.BecomesShown(false));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 2; }, 3000));

    // Change requests from elsewhere move the icon too.
    ASSERT_TRUE(SendChange(app.Id(), -1));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 3; }, 3000));
    ASSERT_TRUE(SendChange(app.Id(), -2));
    ASSERT_TRUE(SendChange(app.Id(), -2));
    EXPECT_TRUE(witness.BecomesShown(true));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 1; }, 3000));
    ASSERT_TRUE(SendChange(app.Id(), -2));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 4; }, 3000));
    EXPECT_TRUE(witness.BecomesShown(false));

    // The first item ends the program, with every window shown again.
    ASSERT_TRUE(ChooseFromMenu("Down"));
    RECT menu = {};
    GetWindowRect(ShownMenu(), &menu);
    ASSERT_TRUE(ClickAt(menu.left + 20, menu.top + 10));
    EXPECT_EQ(0u, app.Process().WaitForExit());
    EXPECT_TRUE(witness.Shown());
    EXPECT_FALSE(IconPresent(trayWindow));
}

// --- display types on every form of taskbar ------------------------------------

const char* const NO_START_BUTTON_TEXT =
    "このタスクバーにはスタートボタンがないため、この表示タイプは使えません。ほかの表示タイプを選んでください。";

// A top-level window of class "Button" of another program, on top of every
// other, with a thread of its own that answers whoever shows or hides it.
class ForeignButton {
public:
    ForeignButton() {
        thread_ = std::thread([this] {
            threadId_ = GetCurrentThreadId();
            window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Button", "not the Start button",
                                      WS_POPUP | WS_VISIBLE, 300, 300, 120, 30, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
            made_ = true;
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
            DestroyWindow(window_);
        });
        WaitUntil([&] { return made_.load(); }, 5000);
    }
    ~ForeignButton() {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    bool Shown() const { return IsWindowVisible(window_) != FALSE; }

private:
    std::thread thread_;
    std::atomic<bool> made_{false};
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

bool LivesInTaskbar(int type) { return type == 1 || type == 4 || type == 5; }

// The tray menu's gather asks first: "No" changes nothing, "Yes" brings the
// windows of the other desktops here, in their states.
TEST(TrayIcon, GathersEveryWindowHereOnceTheUserSaysYes) {
    Moritelda app("SetSkin 3,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    EXPECT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }));
    TaskWindows tasks({"Tray Here", "Tray Away"});
    ASSERT_TRUE(tasks.AllFound());
    ShowWindow(tasks[1], SW_SHOWMAXIMIZED);
    const HWND requests = FindWindowA("moritelda_keycom", nullptr);
    DWORD_PTR moved = 0;
    ASSERT_TRUE(SendMessageTimeoutA(requests, RegisterWindowMessageA("WM_MORITELDA_MOVE"),
                                    reinterpret_cast<WPARAM>(tasks[1]), 3, SMTO_NORMAL, WAIT_MS, &moved));
    ASSERT_EQ(moved, 1u);
    ASSERT_FALSE(IsWindowVisible(tasks[1]));
    const std::string question = Cp932("ほかのデスクトップのウィンドウをすべて、このデスクトップに集めますか？");

    // The fourth item, below the window list.
    ASSERT_TRUE(ChooseFromMenu("Down Down Down Down Return"));
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(app.Id(), box));
    EXPECT_EQ(question, box.text);
    AnswerMessageBox(box, IDNO);
    Sleep(500);
    EXPECT_FALSE(IsWindowVisible(tasks[1]));

    ASSERT_TRUE(ChooseFromMenu("Down Down Down Down Return"));
    ASSERT_TRUE(WaitForMessageBox(app.Id(), box));
    EXPECT_EQ(question, box.text);
    AnswerMessageBox(box, IDYES);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(tasks[1]); }));
    EXPECT_TRUE(IsZoomed(tasks[1]));
    EXPECT_TRUE(IsWindowVisible(tasks[0]));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 100));
    EXPECT_EQ(0u, app.Quit());
}

TEST(DisplayTypes, EachTypeOnEachTaskbarWorksOrIsRefusedAndTouchesNoWindowOutsideIt) {
    const struct {
        const char* form;
        bool hasStartButton;
    } forms[] = {{"", true}, {"start-class", false}, {"no-start", false}};
    for (const auto& form : forms) {
        StandInShell shell(form.form);
        ASSERT_TRUE(shell.Ready()) << form.form;
        const HWND startButton = shell.StartButton();
        ForeignButton foreign;
        ASSERT_TRUE(foreign.Shown());
        for (int type = 1; type <= 5; ++type) {
            SCOPED_TRACE(::testing::Message() << "form \"" << form.form << "\", type " << type);
            Moritelda app("SetSkin " + std::to_string(type) + ",0\r\n");
            app.Start();
            const bool refused = LivesInTaskbar(type) && !form.hasStartButton;
            if (refused) {
                MessageBoxView box;
                ASSERT_TRUE(WaitForMessageBox(app.Id(), box));
                EXPECT_EQ("ERROR", box.caption);
                EXPECT_EQ(Cp932(NO_START_BUTTON_TEXT), box.text);
                AnswerMessageBox(box);
            }
            ASSERT_TRUE(app.Ready());
            if (refused || type == 2) {
                // The floating switcher stands in for a type that cannot be.
                EXPECT_NE(nullptr, app.Switcher());
                EXPECT_EQ(nullptr, FindWindowExA(shell.Tray(), nullptr, "moritelda", nullptr));
            } else if (type == 3) {
                EXPECT_NE(nullptr, app.TrayWindow());
            } else {
                EXPECT_NE(nullptr, SwitcherIn(shell.Tray()));
            }
            EXPECT_TRUE(NoMessageBoxFor(app.Id(), 300));
            if (startButton != nullptr) {
                // Hidden only where a switcher took its place.
                EXPECT_EQ(refused || (type != 4 && type != 5), IsWindowVisible(startButton) != FALSE);
            }
            EXPECT_TRUE(foreign.Shown());
            EXPECT_EQ(0u, app.Quit());
            if (startButton != nullptr) {
                EXPECT_TRUE(IsWindowVisible(startButton));
            }
            EXPECT_TRUE(foreign.Shown());
        }
    }
}

TEST(DisplayTypes, AStartButtonHiddenForASwitcherThatCouldNotBeMadeIsShownAgain) {
    // Vista's Start button is a window of its own; this taskbar goes the
    // moment the button is hidden, so the switcher has nowhere to live.
    StandInShell shell("start-apart vanishes");
    ASSERT_TRUE(shell.Ready());
    const HWND startButton = shell.StartButton();
    const HWND tray = shell.Tray();
    Moritelda app("SetSkin 4,0\r\n");
    ASSERT_TRUE(app.StartReady());
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(tray); }));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(startButton) != FALSE; }, 3000));
    EXPECT_NE(nullptr, app.Switcher());
    EXPECT_EQ(0u, app.Quit());
}

// --- the tray icon's double-click, its settings command, a lost icon ---------

bool DoubleClickIcon() {
    const POINT p = IconPoint();
    return RunHostCommand("xdotool mousemove 640 400 sleep 0.2 mousemove " + std::to_string(p.x) + " " +
                          std::to_string(p.y) + " sleep 0.2 click --repeat 2 --delay 80 1");
}

constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";

TEST(TrayIcon, OpensTheSettingsByDoubleClickAndMenuAndComesBackWhenTheAreaForgotIt) {
    Moritelda app("SetSkin 3,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    ASSERT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }));

    ASSERT_TRUE(DoubleClickIcon());
    EXPECT_TRUE(app.SettingsShown());
    ASSERT_TRUE(app.HideSettings());

    // "設定画面" is the second item from the top. On a loaded machine Wine's
    // menu sometimes loses the keys typed into it; a user would choose again.
    ASSERT_TRUE(ChooseFromMenu("Down Down Return"));
    if (!app.SettingsShown(3000)) {
        ASSERT_TRUE(ChooseFromMenu("Down Down Return"));
    }
    EXPECT_TRUE(app.SettingsShown());
    ASSERT_TRUE(app.HideSettings());

    // The notification area lost the icon, and the shell says it made a new
    // taskbar: the icon is added again.
    NOTIFYICONDATAA data = {};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = trayWindow;
    data.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
    ASSERT_FALSE(IconPresent(trayWindow));
    PostMessageA(trayWindow, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }, 5000));
    EXPECT_EQ(0u, app.Quit());
}

TEST(TrayIcon, IsOfferedAgainUntilTheNotificationAreaTakesIt) {
    // The stand-in taskbar takes no icons, as a shell still starting at
    // log-on; when it goes, Wine's notification area is there, and no
    // "TaskbarCreated" comes.
    auto shell = std::make_unique<StandInShell>();
    ASSERT_TRUE(shell->Ready());
    Moritelda app("SetSkin 3,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    EXPECT_FALSE(IconPresent(trayWindow));
    PostMessageA(shell->Tray(), WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, shell->Process().WaitForExit());
    shell.reset();
    EXPECT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }, 5000));
    EXPECT_EQ(0u, app.Quit());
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

// --- live changes on the display page ---------------------------------------

constexpr int TAB_SETTINGS = 2;
const char* const APPLIED_TEXT = "変更が反映されました。";

// The display page of the settings window, shown by a click on its tab.
struct DisplayPage {
    explicit DisplayPage(HWND settings)
        : typeList(FindControl(settings, moritelda::ID_TYPE_LIST, "ListBox")),
          startList(FindControl(GetParent(typeList), moritelda::ID_START_LIST, "ListBox")),
          minimizeOnHide(FindControl(settings, moritelda::ID_MINIMIZE_ON_HIDE, "Button")),
          apply(FindControl(settings, moritelda::ID_DISPLAY_APPLY)) {
        const HWND tabs = FindControl(settings, 0, WC_TABCONTROLA);
        RECT item = {};
        shown = tabs != nullptr && TabItemRect(tabs, TAB_SETTINGS, item) &&
                ClickInWindow(tabs, (item.left + item.right) / 2, (item.top + item.bottom) / 2) &&
                WaitUntil([&] { return IsWindowVisible(typeList) != FALSE; }, 5000);
    }
    int TypeInList() const { return static_cast<int>(SendMessageA(typeList, LB_GETCURSEL, 0, 0)) + 1; }
    int StartInList() const { return static_cast<int>(SendMessageA(startList, LB_GETCURSEL, 0, 0)) + 1; }
    // Chooses the display type and presses the apply button.
    bool Apply(int type) { return ClickListLine(typeList, type - 1) && ClickCentre(apply); }

    HWND typeList;
    HWND startList;
    HWND minimizeOnHide;
    HWND apply;
    bool shown = false;
};

HWND OpenSettingsFrom(DWORD processId, HWND switcher) {
    if (!ClickInWindow(switcher, 5, 5, 3)) return nullptr;
    return WaitForWindow(processId, SETTINGS_CLASS);
}

TEST(LiveDisplayChange, FromThePlaceOfTheStartButtonToBelowItGivesTheButtonBack) {
    StandInShell shell;
    ASSERT_TRUE(shell.Ready());
    Moritelda app("SetSkin 4,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND first = SwitcherIn(shell.Tray());
    ASSERT_NE(nullptr, first);
    EXPECT_FALSE(IsWindowVisible(shell.StartButton()));
    const HWND settings = OpenSettingsFrom(app.Id(), first);
    ASSERT_NE(nullptr, settings);
    DisplayPage page(settings);
    ASSERT_TRUE(page.shown);
    ASSERT_TRUE(page.Apply(1));
    EXPECT_EQ(Cp932(APPLIED_TEXT), ExpectBox(app.Id(), "Message"));
    EXPECT_FALSE(IsWindow(first));
    const HWND below = SwitcherIn(shell.Tray());
    ASSERT_NE(nullptr, below);
    const POINT at = PositionInParent(below);
    EXPECT_EQ(3, at.x);
    EXPECT_EQ(26, at.y);
    EXPECT_TRUE(IsWindowVisible(shell.StartButton()));
    EXPECT_EQ(0u, app.Quit());
}

TEST(LiveDisplayChange, FloatingToTrayAndBackKeepsThePositionAndTheSettingsWindowsActivation) {
    Moritelda app("SetSkin 2,0\r\n");
    ASSERT_TRUE(app.StartFloatingAt(1000, 500));
    const HWND floating = app.Switcher();
    ASSERT_NE(nullptr, floating);
    const HWND settings = OpenSettingsFrom(app.Id(), floating);
    ASSERT_NE(nullptr, settings);
    DisplayPage page(settings);
    ASSERT_TRUE(page.shown);

    // Floating to the tray icon: the position is kept, and the tray window
    // stays hidden and leaves the activation to the settings window.
    ASSERT_TRUE(page.Apply(3));
    EXPECT_EQ(Cp932(APPLIED_TEXT), ExpectBox(app.Id(), "Message"));
    std::string saved;
    ASSERT_TRUE(app.Dir().Read("defskin2.set", saved));
    EXPECT_EQ(PositionBytes(1000, 500), saved);
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    EXPECT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }));
    EXPECT_FALSE(IsWindowVisible(trayWindow));
    EXPECT_NE(trayWindow, GetForegroundWindow());

    // Back to floating: the icon goes, the window comes where it was.
    ASSERT_TRUE(page.Apply(2));
    EXPECT_EQ(Cp932(APPLIED_TEXT), ExpectBox(app.Id(), "Message"));
    EXPECT_FALSE(IsWindow(trayWindow));
    EXPECT_FALSE(IconPresent(trayWindow));
    const HWND again = app.Switcher();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(1000, WindowRect(again).left);
    EXPECT_EQ(500, WindowRect(again).top);

    // Windows hidden without minimizing: one more line in the file.
    ASSERT_TRUE(SendMessageA(page.minimizeOnHide, BM_GETCHECK, 0, 0) == BST_CHECKED);
    ASSERT_TRUE(ClickCentre(page.minimizeOnHide));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(page.minimizeOnHide, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 3000));
    ASSERT_TRUE(ClickCentre(page.apply));
    EXPECT_EQ(Cp932(APPLIED_TEXT), ExpectBox(app.Id(), "Message"));
    std::string file;
    ASSERT_TRUE(app.Dir().Read("moritelda.ini", file));
    EXPECT_EQ("SetSkin 2,0\r\nStart=0\r\nHKCHG=0,0,0,0\r\nHKNEXT=0,0,0,0\r\nHKPREV=0,0,0,0\r\nMinimizeOnHide=0\r\n",
              file);

    // A type that cannot be made in Wine's low taskbar: the floating one
    // comes back, nothing is called applied, and the list shows it.
    ASSERT_TRUE(page.Apply(1));
    EXPECT_EQ(Cp932("タスクバーの高さが足りないので表示できません。スキンを変えてください。"),
              ExpectBox(app.Id(), "ERROR"));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 500));
    EXPECT_NE(nullptr, app.Switcher());
    EXPECT_EQ(2, page.TypeInList());
    EXPECT_EQ(0u, app.Quit());
}

// Nobody may set values in the current user's Run key while it lives.
class UserRunKeyLocked {
public:
    UserRunKeyLocked() { Set(true); }
    ~UserRunKeyLocked() { Set(false); }
    UserRunKeyLocked(const UserRunKeyLocked&) = delete;
    UserRunKeyLocked& operator=(const UserRunKeyLocked&) = delete;

private:
    static void Set(bool locked) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0, nullptr, 0,
                            WRITE_DAC | READ_CONTROL, nullptr, &key, nullptr) != ERROR_SUCCESS) {
            return;
        }
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
        alignas(8) unsigned char aclBytes[256];
        ACL* const acl = reinterpret_cast<ACL*>(aclBytes);
        InitializeAcl(acl, sizeof aclBytes, ACL_REVISION);
        if (locked) AddAccessDeniedAce(acl, ACL_REVISION, KEY_SET_VALUE, everyone);
        AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS, everyone);
        SECURITY_DESCRIPTOR descriptor;
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
        RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
        FreeSid(everyone);
        RegCloseKey(key);
    }
};

TEST(LiveDisplayChange, AStartupModeThatCouldNotBeSetLeavesTheModeInForceSelected) {
    UserRunKeyLocked locked;
    Moritelda app("SetSkin 2,0\r\nStart=3\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND floating = app.Switcher();
    ASSERT_NE(nullptr, floating);
    const HWND settings = OpenSettingsFrom(app.Id(), floating);
    ASSERT_NE(nullptr, settings);
    DisplayPage page(settings);
    ASSERT_TRUE(page.shown);
    EXPECT_EQ(3, page.StartInList());
    ASSERT_TRUE(ClickListLine(page.startList, 1));  // this user only
    ASSERT_TRUE(WaitUntil([&] { return page.StartInList() == 2; }, 3000));
    ASSERT_TRUE(ClickCentre(page.apply));
    const std::string report = ExpectBox(app.Id(), "Message");
    EXPECT_NE(std::string::npos, report.find(Cp932("このユーザーのスタートアップに登録できませんでした。")));
    EXPECT_EQ(3, page.StartInList());
    EXPECT_EQ(0u, app.Quit());
}

// --- every door is followed by the same step --------------------------------------

// The switch indicator of the process, shown now, telling that desktop: its
// first text is the desktop's number.
bool IndicatorTells(DWORD processId, int desktop) {
    return WaitUntil(
        [&] {
            const HWND indicator = WaitForWindow(processId, "moritelda_indicator", nullptr, 0);
            if (indicator == nullptr) return false;
            const HWND number = GetWindow(indicator, GW_CHILD);
            return number != nullptr && WindowTextA(number) == std::to_string(desktop);
        },
        5000);
}

// The wheel over the floating switcher and a press on one of its cells switch
// as a hotkey does: the indicator tells the desktop, and the switcher's
// picture on the screen marks the desktop shown, with the window that the
// switch gave back shown too. (That the switcher is drawn above a window given
// back over it is checked for every return by StackingOfManyPrograms.)
TEST(EveryDoor, TheWheelAndACellShowTheIndicatorAndLeaveTheSwitcherOnTop) {
    Moritelda app("SetSkin 2,0\r\nSwitchIndicator=1\r\n");
    ASSERT_TRUE(app.StartFloatingAt(1000, 500));
    const HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    // The task lies away from the switcher: under Wine a window drawn over it
    // would take the pointer's input.
    TaskWindows tasks({"painted:Door cover"});
    ASSERT_TRUE(tasks.AllFound());
    ASSERT_TRUE(SetWindowPos(tasks[0], nullptr, 100, 100, 370, 300, SWP_NOZORDER | SWP_NOACTIVATE));
    SwitchToThisWindow(tasks[0], TRUE);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == tasks[0]; }));
    const auto switcherShows = [&](int desktop) {
        return WaitUntil([&] { return MarkedCell(switcher, SKIN1, false) == desktop; }, 3000);
    };

    ASSERT_TRUE(TurnWheelOver(switcher, 5, 1));
    EXPECT_TRUE(IndicatorTells(app.Id(), 2)) << "after the wheel";
    EXPECT_TRUE(switcherShows(2)) << MarkedCell(switcher, SKIN1, false);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(tasks[0]); }));
    ASSERT_TRUE(TurnWheelOver(switcher, 4, 1));
    EXPECT_TRUE(IndicatorTells(app.Id(), 1)) << "after the wheel back";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(tasks[0]) != FALSE; }));
    EXPECT_TRUE(switcherShows(1)) << MarkedCell(switcher, SKIN1, false);
    Screenshot("indicator-after-the-wheel");

    for (int n : {2, 1}) {
        const POINT cell = CellCentre(SKIN1, n);
        ASSERT_TRUE(ClickInWindow(switcher, cell.x, cell.y));
        EXPECT_TRUE(IndicatorTells(app.Id(), n)) << "after a press on cell " << n;
        EXPECT_TRUE(switcherShows(n)) << "after a press on cell " << n;
    }
    EXPECT_TRUE(IsWindowVisible(tasks[0]));
    EXPECT_EQ(0u, app.Quit());
}

// The tray menu's items switch as a hotkey does: the icon and the indicator
// follow.
TEST(EveryDoor, TheTrayMenuShowsTheIndicator) {
    Moritelda app("SetSkin 3,0\r\nSwitchIndicator=1\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND trayWindow = app.TrayWindow();
    ASSERT_NE(nullptr, trayWindow);
    ASSERT_TRUE(WaitUntil([&] { return IconPresent(trayWindow); }));
    // From the bottom of the menu: "1", then "2".
    ASSERT_TRUE(ChooseFromMenu("Up Up Return"));
    EXPECT_TRUE(IndicatorTells(app.Id(), 2));
    EXPECT_TRUE(WaitUntil([] { return IconDesktop() == 2; }, 3000));
    EXPECT_EQ(0u, app.Quit());
}

}  // namespace
