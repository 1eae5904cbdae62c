// The settings window under Wine, used as its user uses it: the real mouse
// on the close box, the lists, the check cells and the buttons; message boxes
// read by their texts; the settings file and the Run value read back.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";
constexpr const char* RUN_KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr int ID_TASK_LIST = 201;
constexpr int ID_TASK_APPLY = 202;
constexpr int ID_TYPE_LIST = 209;
constexpr int ID_DISPLAY_APPLY = 210;
constexpr int TAB_SETTINGS = 2;

// The first-run hotkeys (Windows+Right next, Windows+Left previous) follow
// the two values the page saves.
const std::string LAYERED_THIS_USER_FILE =
    "SetSkin 2,0\r\nStart=2\r\nHKCHG=0,0,0,0\r\nHKNEXT=2087,1,8,0\r\nHKPREV=2085,1,8,0\r\n";


// A control is on the page shown when it and every window up to the
// settings window are visible.
bool OnShownPage(HWND control) { return control != nullptr && IsWindowVisible(control) != FALSE; }

std::string ExpectBox(DWORD processId, const char* caption) {
    MessageBoxView box;
    if (!WaitForMessageBox(processId, box)) return "(no message box)";
    EXPECT_EQ(caption, box.caption);
    AnswerMessageBox(box);
    WaitUntil([&] { return !IsWindow(box.window); }, 5000);
    return box.text;
}

bool ReadRunValue(HKEY root, std::string& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, RUN_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    char buffer[1024] = {};
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    const LONG read = RegQueryValueExA(key, "moritelda", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ) return false;
    value = buffer;
    return true;
}

void DeleteRunValue(HKEY root) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, RUN_KEY, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, "moritelda");
    RegCloseKey(key);
}

// moritelda.exe from a fresh directory, with the settings file given (none
// for a first run).
class Moritelda {
public:
    Moritelda() : dir_("settings") { dir_.AddProgram("moritelda.exe"); }
    void Start() { program_ = std::make_unique<Program>(dir_.File("moritelda.exe")); }
    bool Ready() { return WaitForWindow(Id(), "moritelda_keycom", nullptr, WAIT_MS, false) != nullptr; }
    DWORD Quit() {
        EXPECT_TRUE(program_->PostQuit());
        return program_->WaitForExit();
    }
    DWORD Id() const { return program_->ProcessId(); }
    CaseDir& Dir() { return dir_; }
    // The settings window, once it is shown.
    HWND Settings(DWORD timeoutMs = WAIT_MS) { return WaitForWindow(Id(), SETTINGS_CLASS, nullptr, timeoutMs); }
    HWND Switcher() { return WaitForWindow(Id(), "moritelda"); }

private:
    CaseDir dir_;
    std::unique_ptr<Program> program_;
};

// The display and startup page's controls.
struct DisplayPage {
    explicit DisplayPage(HWND settings)
        : typeList(FindControl(settings, ID_TYPE_LIST, "ListBox")),
          apply(FindControl(settings, ID_DISPLAY_APPLY)),
          startList(FindControl(GetParent(typeList), 0, "ListBox")) {
        // The description box is the static control right of the type list.
        for (HWND child = GetWindow(GetParent(typeList), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            RECT rect = {};
            GetWindowRect(child, &rect);
            POINT at = {rect.left, rect.top};
            ScreenToClient(GetParent(typeList), &at);
            if (lstrcmpiA(ClassNameA(child).c_str(), "Static") == 0 && at.x == 420) description = child;
        }
    }
    HWND typeList;
    HWND apply;
    HWND startList;
    HWND description = nullptr;
};

bool SettingsPageShown(HWND settings) {
    const HWND tabs = FindControl(settings, 0, WC_TABCONTROLA);
    return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == TAB_SETTINGS &&
           OnShownPage(FindControl(settings, ID_TYPE_LIST)) && !OnShownPage(FindControl(settings, ID_TASK_LIST));
}

TEST(SettingsWindow, AFirstRunEndsOnTheSettingsPageWithTheLayeredSwitcherAndTheUsersAutostart) {
    DeleteRunValue(HKEY_CURRENT_USER);
    Moritelda app;
    app.Start();
    EXPECT_EQ(Cp932("[設定]をしてください"), ExpectBox(app.Id(), "Message"));
    const HWND settings = app.Settings();
    ASSERT_NE(nullptr, settings);
    EXPECT_TRUE(SettingsPageShown(settings));

    // Closing is refused until a display type is applied.
    ASSERT_TRUE(ClickCloseBox(settings));
    EXPECT_EQ(Cp932("[設定]をしてください"), ExpectBox(app.Id(), "Information"));
    EXPECT_TRUE(IsWindowVisible(settings));
    EXPECT_TRUE(SettingsPageShown(settings));

    const DisplayPage page(settings);
    ASSERT_NE(nullptr, page.typeList);
    ASSERT_NE(nullptr, page.startList);
    ASSERT_NE(nullptr, page.description);
    EXPECT_EQ(LB_ERR, SendMessageA(page.typeList, LB_GETCURSEL, 0, 0));
    EXPECT_EQ("", WindowTextA(page.description));
    ASSERT_TRUE(ClickListLine(page.typeList, 1));
    EXPECT_TRUE(WaitUntil([&] { return WindowTextA(page.description) == Cp932("新たに小さなウインドウをつくり、そこで切り替えます。"); }));
    ASSERT_TRUE(ClickListLine(page.startList, 1));
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(page.startList, LB_GETCURSEL, 0, 0) == 1; }));
    Screenshot("settings-display");
    ASSERT_TRUE(ClickCentre(page.apply));
    EXPECT_EQ(Cp932("変更が反映されました。"), ExpectBox(app.Id(), "Message"));

    // The floating switcher is there at once.
    const HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    EXPECT_EQ(nullptr, GetParent(switcher));
    std::string file;
    ASSERT_TRUE(app.Dir().Read("moritelda.ini", file));
    EXPECT_EQ(LAYERED_THIS_USER_FILE, file);
    std::string run;
    ASSERT_TRUE(ReadRunValue(HKEY_CURRENT_USER, run));
    EXPECT_EQ("\"" + app.Dir().File("moritelda.exe") + "\"", run);

    // Now the close box hides the window.
    ASSERT_TRUE(ClickCloseBox(settings));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(settings); }));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 300));

    EXPECT_EQ(0u, app.Quit());
    DeleteRunValue(HKEY_CURRENT_USER);
}

TEST(SettingsWindow, SwitchingWaitsForTheCloseAndAnUncheckedTaskLeavesAtOnce) {
    TaskWindows witnesses({"settings witness A", "settings witness B"});
    ASSERT_TRUE(witnesses.AllFound());
    Moritelda app;
    app.Dir().Write("moritelda.ini", "SetSkin 2,0\r\n");
    app.Start();
    ASSERT_TRUE(app.Ready());
    const HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);

    // A right press on the switcher opens the settings window.
    ASSERT_TRUE(ClickInWindow(switcher, 15, 8, 3));
    const HWND settings = app.Settings();
    ASSERT_NE(nullptr, settings);

    ASSERT_TRUE(PostChange(app.Id(), -1));
    EXPECT_EQ(Cp932("設定画面表示時はデスクトップを変更できません。"), ExpectBox(app.Id(), "information"));
    EXPECT_TRUE(IsWindowVisible(witnesses[0]));
    EXPECT_TRUE(IsWindowVisible(witnesses[1]));

    ASSERT_TRUE(ClickCloseBox(settings));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(settings); }));
    ASSERT_TRUE(SendChange(app.Id(), -1));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 300));
    EXPECT_FALSE(IsWindowVisible(witnesses[0]));
    EXPECT_FALSE(IsWindowVisible(witnesses[1]));
    ASSERT_TRUE(SendChange(app.Id(), -2));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(witnesses[0]) && IsWindowVisible(witnesses[1]); }));

    // Open again: the task page, one row per witness, all marked for
    // desktop 1. The first row's cell of desktop 1 is cleared and applied.
    ASSERT_TRUE(ClickInWindow(switcher, 15, 8, 3));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(settings) != FALSE; }));
    const HWND list = FindControl(settings, ID_TASK_LIST);
    ASSERT_TRUE(OnShownPage(list));
    ASSERT_EQ(2, SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    const int taskColumn = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
    const int desktop1Column = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));
    RECT header = {};
    GetWindowRect(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)), &header);
    ASSERT_TRUE(ClickInWindow(list, taskColumn + desktop1Column / 2, header.bottom - header.top + 6));
    Screenshot("settings-tasks");
    ASSERT_TRUE(ClickCentre(FindControl(settings, ID_TASK_APPLY)));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(witnesses[0]) != IsWindowVisible(witnesses[1]); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(settings) != FALSE; }));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 300));
    EXPECT_NE(IsWindowVisible(witnesses[0]), IsWindowVisible(witnesses[1]));

    EXPECT_EQ(0u, app.Quit());
    EXPECT_TRUE(IsWindowVisible(witnesses[0]));
    EXPECT_TRUE(IsWindowVisible(witnesses[1]));
}

TEST(SettingsWindow, ASettingsFileThatCannotBeWrittenIsReportedAndNeverCalledAppliedYetTheChoiceHolds) {
    Moritelda app;
    // A file without a display type: a first run, on the settings page. The
    // file is read-only; Wine replaces a read-only file all the same, so the
    // place where the new copy is written first is taken as well.
    app.Dir().Write("moritelda.ini", "Start=3\r\n");
    ASSERT_TRUE(SetFileAttributesA(app.Dir().File("moritelda.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CreateDirectoryA(app.Dir().File("moritelda.ini.new").c_str(), nullptr));
    app.Start();
    EXPECT_EQ(Cp932("[設定]をしてください"), ExpectBox(app.Id(), "Message"));
    const HWND settings = app.Settings();
    ASSERT_NE(nullptr, settings);
    const DisplayPage page(settings);
    EXPECT_EQ(2, SendMessageA(page.startList, LB_GETCURSEL, 0, 0));
    ASSERT_TRUE(ClickListLine(page.typeList, 1));
    ASSERT_TRUE(ClickCentre(page.apply));
    const std::string report = ExpectBox(app.Id(), "Message");
    EXPECT_NE(std::string::npos, report.find(Cp932("変更の一部が反映されませんでした：")));
    EXPECT_NE(std::string::npos, report.find(Cp932("設定を「moritelda.ini」に保存できませんでした。")));
    EXPECT_EQ(std::string::npos, report.find(Cp932("変更が反映されました。")));
    std::string file;
    ASSERT_TRUE(app.Dir().Read("moritelda.ini", file));
    EXPECT_EQ("Start=3\r\n", file);
    // The switcher is there, so the first run is over for this run: the
    // window closes, and switching works again.
    EXPECT_NE(nullptr, app.Switcher());
    ASSERT_TRUE(ClickCloseBox(settings));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(settings) == FALSE; }, 5000));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 300));
    EXPECT_TRUE(SendChange(app.Id(), -1));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 300));

    EXPECT_EQ(0u, app.Quit());
    SetFileAttributesA(app.Dir().File("moritelda.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(app.Dir().File("moritelda.ini.new").c_str());
}

}  // namespace
