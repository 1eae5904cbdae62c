// moritelda.exe under Wine with the screen scaled: at 150 % (144 DPI) the
// windows of a program aware of the DPI and of one that declares nothing come
// back from another desktop at exactly the pixels they had, and the floating
// switcher is drawn and pressed at that scale; at 100, 150 and 200 % every
// text of the settings window fits its control.
//
// Measured under Wine 8: the DPI is the "LogPixels" value of the user's
// "Control Panel\Desktop" key, read by each program when it starts (the
// programs started before keep theirs). Wine runs every program aware of
// each monitor's DPI, whatever its manifest or its calls ask, and neither
// scales the coordinates it reports nor stretches a window; so here the
// unaware program's windows are in the same pixels as the aware one's, and
// the case checks the whole path of a switch at that DPI (hiding, showing,
// restacking, placements) rather than the system's scaling of coordinates.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

constexpr LPARAM NEXT = -1;
constexpr LPARAM PREVIOUS = -2;
// A display type without a first-run notice; its switcher adds no window.
const char QUIET_SETTINGS[] = "SetSkin 3,0\r\n";
const char DESKTOP_KEY[] = "Control Panel\\Desktop";
const char DPI_VALUE[] = "LogPixels";

std::string Where(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const WindowState state = StateOf(window);
    return RectText(rect) + (state.zoomed ? " maximized" : "") + (state.iconic ? " minimized" : "") +
           (state.visible ? "" : " hidden");
}

// The DPI that the task program of the window was given.
LRESULT DpiOfProgram(HWND window) {
    static const UINT dpiMessage = RegisterWindowMessageA("MoriteldaTaskDpi");
    DWORD_PTR dpi = 0;
    if (!SendMessageTimeoutA(window, dpiMessage, 0, 0, SMTO_ABORTIFHUNG, WAIT_MS, &dpi)) return 0;
    return static_cast<LRESULT>(dpi);
}

// The programs started while it lives run at the given DPI; those of every
// other case at the DPI the session had, which comes back whatever happens.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, DESKTOP_KEY, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            return;
        }
        DWORD type = 0, size = sizeof old_;
        hadOld_ = RegQueryValueExA(key, DPI_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(&old_), &size) ==
                      ERROR_SUCCESS &&
                  type == REG_DWORD;
        set_ = RegSetValueExA(key, DPI_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
               ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~ScreenDpi() {
        HKEY key = nullptr;
        if (!set_ || RegOpenKeyExA(HKEY_CURRENT_USER, DESKTOP_KEY, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
        if (hadOld_) {
            RegSetValueExA(key, DPI_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
        } else {
            RegDeleteValueA(key, DPI_VALUE);
        }
        RegCloseKey(key);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;
    bool Set() const { return set_; }

private:
    bool set_ = false;
    bool hadOld_ = false;
    DWORD old_ = 0;
};

TEST(At144Dpi, WindowsOfAwareAndUnawareProgramsComeBackToThePixel) {
    const ScreenDpi screen(144);
    ASSERT_TRUE(screen.Set());
    CaseDir dir("dpi");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", QUIET_SETTINGS);
    Program app(dir.File("moritelda.exe"));
    ASSERT_NE(WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false), nullptr);
    TaskWindows aware({"dpiaware:Aware normal", "dpiaware:Aware maximized", "dpiaware:Aware minimized"});
    TaskWindows unaware({"Unaware normal", "Unaware maximized", "Unaware minimized"});
    ASSERT_TRUE(aware.AllFound());
    ASSERT_TRUE(unaware.AllFound());
    ASSERT_EQ(DpiOfProgram(aware[0]), 144);
    ASSERT_EQ(DpiOfProgram(unaware[0]), 144);

    // Sizes and places that no scale by 2/3 or 3/2 keeps whole.
    const UINT PLACE = SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(aware[0], nullptr, 101, 77, 601, 451, PLACE);
    SetWindowPos(unaware[0], nullptr, 523, 211, 437, 313, PLACE);
    for (TaskWindows* program : {&aware, &unaware}) {
        ShowWindow((*program)[1], SW_SHOWMAXIMIZED);
        ShowWindow((*program)[2], SW_SHOWMINNOACTIVE);
    }
    std::vector<HWND> windows(aware.All());
    windows.insert(windows.end(), unaware.All().begin(), unaware.All().end());
    for (HWND window : windows) ASSERT_TRUE(ThreadCaughtUp(window));
    std::vector<std::string> before;
    for (HWND window : windows) before.push_back(Where(window));
    ASSERT_EQ(before[0], "(101,77)-(702,528)");
    ASSERT_EQ(before[3], "(523,211)-(960,524)");

    ASSERT_TRUE(SendChange(app.ProcessId(), NEXT));
    ASSERT_TRUE(NoneVisible(windows));
    ASSERT_TRUE(SendChange(app.ProcessId(), PREVIOUS));
    for (HWND window : windows) ASSERT_TRUE(ThreadCaughtUp(window));

    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(Where(windows[i]), before[i]) << WindowTextA(windows[i]);
    }
    EXPECT_TRUE(NoMessageBoxFor(app.ProcessId(), 100));
    EXPECT_TRUE(app.PostQuit());
    EXPECT_EQ(0u, app.WaitForExit());
}

// The desktop that moritelda shows, as its query message tells; 0 when it
// does not answer.
LRESULT ShownDesktop(HWND keycom) {
    DWORD_PTR desktop = 0;
    if (!SendMessageTimeoutA(keycom, RegisterWindowMessageA("WM_MORITELDA_QUERY"), 0, 0, SMTO_ABORTIFHUNG, WAIT_MS,
                             &desktop)) {
        return 0;
    }
    return static_cast<LRESULT>(desktop);
}

// The floating switcher's picture of 60 x 30 pixels at 100 % is drawn at
// 90 x 45 at 150 %, and a press on each cell there switches to its desktop.
TEST(At144Dpi, TheFloatingSwitcherIsDrawnAndPressedAtTheScreensScale) {
    const ScreenDpi screen(144);
    ASSERT_TRUE(screen.Set());
    CaseDir dir("dpi switcher");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", "SetSkin 2,0\r\n");
    Program app(dir.File("moritelda.exe"));
    const HWND keycom = WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false);
    ASSERT_NE(keycom, nullptr);
    const HWND switcher = WaitForWindow(app.ProcessId(), "moritelda");
    ASSERT_NE(switcher, nullptr);
    RECT client{};
    GetClientRect(switcher, &client);
    EXPECT_GE(client.right, 90);
    EXPECT_GE(client.bottom, 45);
    // The centres of the cells at 100 % are (16, 8), (43, 8), (16, 20) and
    // (43, 20); at 150 % a press there would hit other cells or none.
    const POINT centres[] = {{24, 12}, {64, 12}, {24, 30}, {64, 30}};
    for (const int desktop : {2, 4, 3, 1}) {
        const POINT at = centres[desktop - 1];
        ASSERT_TRUE(ClickInWindow(switcher, at.x, at.y));
        EXPECT_TRUE(WaitUntil([&] { return ShownDesktop(keycom) == desktop; }, 5000))
            << "desktop " << desktop << " shows " << ShownDesktop(keycom);
    }
    EXPECT_TRUE(NoMessageBoxFor(app.ProcessId(), 100));
    EXPECT_TRUE(app.PostQuit());
    EXPECT_EQ(0u, app.WaitForExit());
}

// The size of the control's text as a task program (started at the same DPI
// as the control's) draws it in the system's font: wrapped at that width, or
// on one line for 0.
SIZE TextSize(HWND ruler, HWND control, int wrapWidth) {
    static const UINT measureMessage = RegisterWindowMessageA("MoriteldaTaskMeasure");
    DWORD_PTR size = 0;
    SendMessageTimeoutA(ruler, measureMessage, reinterpret_cast<WPARAM>(control), wrapWidth, SMTO_ABORTIFHUNG,
                        WAIT_MS, &size);
    return {LOWORD(size), HIWORD(size)};
}

bool OfClass(HWND window, const char* className) { return lstrcmpiA(ClassNameA(window).c_str(), className) == 0; }

// Every static text, push button and check box shown on the page, whose text
// does not fit the control: each with what it needs and what it has.
std::string TextsThatDoNotFit(HWND settings, HWND ruler, UINT dpi) {
    std::vector<HWND> controls;
    EnumChildWindows(
        settings,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    std::string misfits;
    for (HWND control : controls) {
        const std::string text = WindowTextA(control);
        if (!IsWindowVisible(control) || text.empty()) continue;
        const bool isStatic = OfClass(control, "Static");
        if (!isStatic && !OfClass(control, "Button")) continue;
        // A control with a font of its own would be measured with another.
        if (SendMessageA(control, WM_GETFONT, 0, 0) != 0) {
            misfits += "'" + text + "' has a font of its own; ";
            continue;
        }
        RECT client{};
        GetClientRect(control, &client);
        const LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
        const bool checkBox = !isStatic && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX);
        // A static text wraps at its width; a button's text stands on one
        // line inside its 2-px edges; a check box's beside its box, 13 px
        // and a gap of 3 at 100 %.
        const SIZE need = TextSize(ruler, control, isStatic ? client.right : 0);
        const LONG room = isStatic ? client.right : checkBox ? client.right - MulDiv(16, dpi, 96) : client.right - 4;
        const LONG height = isStatic || checkBox ? client.bottom : client.bottom - 4;
        if (need.cx == 0 || need.cx > room || need.cy > height) {
            char line[128];
            std::snprintf(line, sizeof line, " (id %d) needs %ldx%ld in %ldx%ld; ", GetDlgCtrlID(control),
                          static_cast<long>(need.cx), static_cast<long>(need.cy), static_cast<long>(room),
                          static_cast<long>(height));
            misfits += "'" + text + "'" + line;
        }
    }
    return misfits;
}

class SettingsAtDpi : public ::testing::TestWithParam<UINT> {};

TEST_P(SettingsAtDpi, EveryTextFitsItsControlOnEveryPage) {
    const UINT dpi = GetParam();
    const ScreenDpi screen(dpi);
    ASSERT_TRUE(screen.Set());
    TaskWindows ruler({"dpi ruler"});
    ASSERT_TRUE(ruler.AllFound());
    ASSERT_EQ(DpiOfProgram(ruler[0]), static_cast<LRESULT>(dpi));
    // A first run: the notice, then the settings window.
    CaseDir dir("dpi texts");
    dir.AddProgram("moritelda.exe");
    Program app(dir.File("moritelda.exe"));
    EXPECT_EQ(Cp932("[設定]をしてください"), ExpectBox(app.ProcessId(), "Message"));
    const HWND settings = WaitForWindow(app.ProcessId(), "MORITELDA_SETUP");
    ASSERT_NE(settings, nullptr);
    constexpr int PAGES = 5;
    constexpr int HOTKEY_PAGE = 3;
    for (int page = 0; page < PAGES; ++page) {
        ASSERT_TRUE(ClickTab(settings, page)) << "page " << page;
        EXPECT_EQ(TextsThatDoNotFit(settings, ruler[0], dpi), "") << "page " << page;
        if (dpi == 144 && page == HOTKEY_PAGE) Screenshot("settings-hotkeys-144");
    }
    EXPECT_TRUE(app.PostQuit());
    app.WaitForExit();
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsAtDpi, ::testing::Values(96u, 144u, 192u),
                         [](const ::testing::TestParamInfo<UINT>& info) { return "At" + std::to_string(info.param); });

}  // namespace
