// Changes on the settings window's display page that take effect while the
// program runs: the switcher moves between its places, the position and
// the Start button are kept or given back, and a startup mode that could
// not be set leaves the one in force selected.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "harness.h"
#include "resources/control_ids.h"
#include "stand_in_shell.h"

using namespace harness;
using namespace frontend;

namespace {

constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";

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

}  // namespace
