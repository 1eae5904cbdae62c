// moritelda.exe under Wine with the screen at 150 % (144 DPI): the windows of
// a program aware of the DPI and of one that declares nothing come back from
// another desktop at exactly the pixels they had.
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

std::string Text(const RECT& rect) {
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(rect.left), static_cast<long>(rect.top),
                  static_cast<long>(rect.right), static_cast<long>(rect.bottom));
    return text;
}

std::string Where(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const WindowState state = StateOf(window);
    return Text(rect) + (state.zoomed ? " maximized" : "") + (state.iconic ? " minimized" : "") +
           (state.visible ? "" : " hidden");
}

// The DPI that the task program of the window was given.
LRESULT DpiOfProgram(HWND window) {
    static const UINT dpiMessage = RegisterWindowMessageA("MoriteldaTaskDpi");
    DWORD_PTR dpi = 0;
    if (!SendMessageTimeoutA(window, dpiMessage, 0, 0, SMTO_ABORTIFHUNG, WAIT_MS, &dpi)) return 0;
    return static_cast<LRESULT>(dpi);
}

// The programs started in the case run at 144 DPI; those of every other case
// at the DPI the session had, which comes back whatever happens here.
class At144Dpi : public ::testing::Test {
protected:
    void SetUp() override {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, DESKTOP_KEY, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        DWORD type = 0, size = sizeof old_;
        hadOld_ = RegQueryValueExA(key, DPI_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(&old_), &size) ==
                      ERROR_SUCCESS &&
                  type == REG_DWORD;
        const DWORD dpi = 144;
        const LONG set = RegSetValueExA(key, DPI_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
        RegCloseKey(key);
        ASSERT_EQ(set, ERROR_SUCCESS);
        changed_ = true;
    }

    void TearDown() override {
        if (!changed_) return;
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, DESKTOP_KEY, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        const LONG put = hadOld_ ? RegSetValueExA(key, DPI_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_),
                                                  sizeof old_)
                                 : RegDeleteValueA(key, DPI_VALUE);
        RegCloseKey(key);
        EXPECT_EQ(put, ERROR_SUCCESS);
    }

private:
    bool changed_ = false;
    bool hadOld_ = false;
    DWORD old_ = 0;
};

TEST_F(At144Dpi, WindowsOfAwareAndUnawareProgramsComeBackToThePixel) {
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

}  // namespace
