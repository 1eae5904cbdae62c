// The settings window under Wine, used as its user uses it: the real mouse
// on the close box, the lists, the check cells and the buttons; message boxes
// read by their texts; the settings file and the Run value read back.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "resources/control_ids.h"

using namespace harness;

namespace {

constexpr const char* RUN_KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr int TAB_SETTINGS = 2;

// The first-run hotkeys (Windows+Right next, Windows+Left previous) follow
// the two values the page saves.
const std::string LAYERED_THIS_USER_FILE =
    "SetSkin 2,0\r\nStart=2\r\nHKCHG=0,0,0,0\r\nHKNEXT=2087,1,8,0\r\nHKPREV=2085,1,8,0\r\n";

// A control is on the page shown when it and every window up to the
// settings window are visible.
bool OnShownPage(HWND control) { return control != nullptr && IsWindowVisible(control) != FALSE; }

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

// The display and startup page's controls.
struct DisplayPage {
    explicit DisplayPage(HWND settings)
        : typeList(FindControl(settings, moritelda::ID_TYPE_LIST, "ListBox")),
          apply(FindControl(settings, moritelda::ID_DISPLAY_APPLY)),
          startList(FindControl(GetParent(typeList), moritelda::ID_START_LIST, "ListBox")) {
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
           OnShownPage(FindControl(settings, moritelda::ID_TYPE_LIST)) &&
           !OnShownPage(FindControl(settings, moritelda::ID_TASK_LIST));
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
    EXPECT_TRUE(WaitUntil([&] {
        return WindowTextA(page.description) == Cp932("新たに小さなウインドウをつくり、そこで切り替えます。");
    }));
    ASSERT_TRUE(ClickListLine(page.startList, 1));
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(page.startList, LB_GETCURSEL, 0, 0) == 1; }));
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
    ASSERT_TRUE(app.StartReady());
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
    const HWND list = FindControl(settings, moritelda::ID_TASK_LIST);
    ASSERT_TRUE(OnShownPage(list));
    ASSERT_EQ(2, SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    const int taskColumn = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
    const int desktop1Column = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));
    RECT header = {};
    GetWindowRect(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)), &header);
    ASSERT_TRUE(ClickInWindow(list, taskColumn + desktop1Column / 2, header.bottom - header.top + 6));
    Screenshot("settings-tasks");
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_TASK_APPLY)));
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

// --- the task page ------------------------------------------------------------

std::string TaskCell(HWND list, int row, int column) {
    constexpr SIZE_T TEXT_SIZE = 256;
    RemoteMemory buffer(list, sizeof(LVITEMA) + TEXT_SIZE);
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = buffer.At(sizeof item);
    item.cchTextMax = TEXT_SIZE;
    char text[TEXT_SIZE] = {};
    if (!buffer.Write(0, &item, sizeof item)) return "(not read)";
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(buffer.At(0)));
    if (!buffer.Read(sizeof item, text, sizeof text - 1)) return "(not read)";
    return text;
}

RECT RowRect(HWND list, int row) {
    RemoteMemory buffer(list, sizeof(RECT));
    RECT rect = {};
    rect.left = LVIR_BOUNDS;
    if (buffer.Write(0, &rect, sizeof rect)) {
        SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(buffer.At(0)));
        buffer.Read(0, &rect, sizeof rect);
    }
    return rect;
}

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
int SelectedRow(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Each row as its title and its four cells, e.g. "order A|C|||".
std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    for (int row = 0; row < RowCount(list); ++row) {
        std::string text = TaskCell(list, row, 0);
        for (int column = 1; column <= 4; ++column) text += "|" + TaskCell(list, row, column);
        rows.push_back(text);
    }
    return rows;
}

int RowOf(HWND list, const std::string& title) {
    for (int row = 0; row < RowCount(list); ++row) {
        if (TaskCell(list, row, 0) == title) return row;
    }
    return -1;
}

// A point of the task list: within the row, in the title column (column 0)
// or in the middle of the check column of desktop 1 to 4.
POINT CellPoint(HWND list, int row, int column) {
    const RECT rect = RowRect(list, row);
    int x = 100;
    if (column > 0) {
        x = 0;
        for (int c = 0; c < column; ++c) x += static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0));
        x += static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0)) / 2;
    }
    return POINT{x, (rect.top + rect.bottom) / 2};
}

bool PressCell(HWND list, int row, int column) {
    const POINT at = CellPoint(list, row, column);
    return ClickInWindow(list, at.x, at.y);
}

// Opens the settings window from the floating switcher's right button and
// waits until its task list holds every given task.
HWND OpenTaskPage(Moritelda& app, const std::vector<std::string>& titles) {
    const HWND switcher = app.Switcher();
    if (switcher == nullptr || !ClickInWindow(switcher, 15, 8, 3)) return nullptr;
    const HWND settings = app.Settings();
    if (settings == nullptr) return nullptr;
    const HWND list = FindControl(settings, moritelda::ID_TASK_LIST);
    const bool filled = WaitUntil([&] {
        for (const std::string& title : titles) {
            if (RowOf(list, title) < 0) return false;
        }
        return true;
    });
    return filled && OnShownPage(list) ? list : nullptr;
}

TEST(TaskPage, OnlyAPressOnACheckCellTogglesItNeitherEnterNorAPressOnTheTitle) {
    TaskWindows witness({"toggle witness"});
    ASSERT_TRUE(witness.AllFound());
    Moritelda app;
    app.Dir().Write("moritelda.ini", "SetSkin 2,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND list = OpenTaskPage(app, {"toggle witness"});
    ASSERT_NE(nullptr, list);
    const int row = RowOf(list, "toggle witness");
    EXPECT_EQ("toggle witness|C|||", Rows(list)[row]);

    // A press on the title selects the row and toggles nothing.
    ASSERT_TRUE(PressCell(list, row, 0));
    ASSERT_TRUE(WaitUntil([&] { return SelectedRow(list) == row; }));
    EXPECT_EQ("toggle witness|C|||", Rows(list)[row]);

    // Enter with the pointer resting on the cell of desktop 2 toggles
    // nothing; the press on desktop 3 after it (keys and presses arrive in
    // order) toggles that cell alone.
    const POINT desktop2 = CellPoint(list, row, 2);
    POINT screen = desktop2;
    ClientToScreen(list, &screen);
    ASSERT_TRUE(RunHostCommand("xdotool mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) +
                               "; sleep 0.2; xdotool key Return"));
    ASSERT_TRUE(PressCell(list, row, 3));
    ASSERT_TRUE(WaitUntil([&] { return TaskCell(list, row, 3) == "C"; }, 5000));
    EXPECT_EQ("toggle witness|C||C|", Rows(list)[row]);

    // Presses toggle, on and off.
    ASSERT_TRUE(PressCell(list, row, 2));
    EXPECT_TRUE(WaitUntil([&] { return TaskCell(list, row, 2) == "C"; }, 5000));
    ASSERT_TRUE(PressCell(list, row, 1));
    EXPECT_TRUE(WaitUntil([&] { return TaskCell(list, row, 1).empty(); }, 5000));
    EXPECT_EQ("toggle witness||C|C|", Rows(list)[row]);
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 300));

    EXPECT_EQ(0u, app.Quit());
}

TEST(TaskPage, WithoutASelectedRowEveryMoveButtonAsksForOne) {
    Moritelda app;
    app.Dir().Write("moritelda.ini", "SetSkin 2,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND list = OpenTaskPage(app, {});
    ASSERT_NE(nullptr, list);
    const HWND settings = app.Settings();
    ASSERT_EQ(-1, SelectedRow(list));
    const std::vector<std::string> rows = Rows(list);
    for (int id : {moritelda::ID_ROW_UP, moritelda::ID_ROW_DOWN, moritelda::ID_ROW_TOP, moritelda::ID_ROW_BOTTOM}) {
        ASSERT_TRUE(ClickCentre(FindControl(settings, id)));
        EXPECT_EQ(Cp932("リストを選択してください！"), ExpectBox(app.Id(), "")) << id;
    }
    EXPECT_EQ(rows, Rows(list));
    EXPECT_EQ(-1, SelectedRow(list));
    EXPECT_EQ(0u, app.Quit());
}

// The rows after exchanging rows a and b.
std::vector<std::string> Exchanged(std::vector<std::string> rows, int a, int b) {
    std::swap(rows[a], rows[b]);
    return rows;
}

TEST(TaskPage, TheMoveButtonsExchangeRowsTheApplyKeepsTheirOrderAndTheRefetchDropsWhatWasNotApplied) {
    const std::vector<std::string> titles = {"order A", "order B", "order C", "order D"};
    const ThreadWindows witnesses(titles);
    ASSERT_TRUE(witnesses.AllMade());
    Moritelda app;
    app.Dir().Write("moritelda.ini", "SetSkin 2,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND list = OpenTaskPage(app, titles);
    ASSERT_NE(nullptr, list);
    const HWND settings = app.Settings();
    const auto press = [&](int id) { return ClickCentre(FindControl(settings, id)); };
    const std::vector<std::string> table = Rows(list);
    const int n = static_cast<int>(table.size());
    ASSERT_GE(n, 4);
    ASSERT_EQ(-1, SelectedRow(list));

    // Each button exchanges two rows (the others keep their places) and
    // selects the moved one.
    ASSERT_TRUE(PressCell(list, 2, 0));
    ASSERT_TRUE(WaitUntil([&] { return SelectedRow(list) == 2; }));
    struct Step {
        int id;
        int a, b;
        int selected;
    };
    std::vector<std::string> expected = table;
    for (const Step& step :
         {Step{moritelda::ID_ROW_TOP, 0, 2, 0}, Step{moritelda::ID_ROW_DOWN, 0, 1, 1},
          Step{moritelda::ID_ROW_BOTTOM, 1, n - 1, n - 1}, Step{moritelda::ID_ROW_UP, n - 2, n - 1, n - 2}}) {
        expected = Exchanged(expected, step.a, step.b);
        ASSERT_TRUE(press(step.id));
        EXPECT_TRUE(WaitUntil([&] { return SelectedRow(list) == step.selected; }, 5000)) << step.id;
        EXPECT_EQ(expected, Rows(list)) << step.id;
    }
    // At the ends, up and down change nothing.
    ASSERT_TRUE(press(moritelda::ID_ROW_TOP));
    ASSERT_TRUE(WaitUntil([&] { return SelectedRow(list) == 0; }, 5000));
    expected = Exchanged(expected, 0, n - 2);
    ASSERT_TRUE(press(moritelda::ID_ROW_UP));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 300));
    EXPECT_EQ(expected, Rows(list));
    EXPECT_EQ(0, SelectedRow(list));

    // A toggle that is not applied is dropped by the refetch, and so is the
    // order: the rows come back in the task table's order.
    ASSERT_TRUE(PressCell(list, 0, 1));
    ASSERT_TRUE(WaitUntil([&] { return TaskCell(list, 0, 1).empty(); }, 5000));
    ASSERT_TRUE(press(moritelda::ID_TASK_REFETCH));
    EXPECT_TRUE(WaitUntil([&] { return Rows(list) == table; }, 5000));
    EXPECT_EQ(-1, SelectedRow(list));

    // Applied, the order is the task table's: the refetch keeps it.
    ASSERT_TRUE(PressCell(list, n - 1, 0));
    ASSERT_TRUE(WaitUntil([&] { return SelectedRow(list) == n - 1; }));
    ASSERT_TRUE(press(moritelda::ID_ROW_TOP));
    const std::vector<std::string> applied = Exchanged(table, 0, n - 1);
    ASSERT_TRUE(WaitUntil([&] { return Rows(list) == applied; }, 5000));
    ASSERT_TRUE(press(moritelda::ID_TASK_APPLY));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(settings) != FALSE; }, 5000));
    ASSERT_TRUE(press(moritelda::ID_TASK_REFETCH));
    EXPECT_TRUE(WaitUntil([&] { return SelectedRow(list) == -1; }, 5000));
    EXPECT_EQ(applied, Rows(list));
    for (HWND window : witnesses.All()) EXPECT_TRUE(IsWindowVisible(window));

    EXPECT_EQ(0u, app.Quit());
}

// The private memory of a process in bytes. Wine 8 leaves PrivateUsage at 0
// and keeps the resident private memory in PagefileUsage, which on Windows is
// the same commit charge.
SIZE_T PrivateBytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
        return 0;
    return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

TEST(TaskPage, OpeningTheWindowAgainAndAgainKeepsNothingPerTask) {
    constexpr int TASKS = 60;
    constexpr int OPENS = 40;
    std::vector<std::string> titles;
    for (int i = 0; i < TASKS; ++i) titles.push_back("memory witness " + std::to_string(i));
    TaskWindows witnesses(titles);
    ASSERT_TRUE(witnesses.AllFound());
    Moritelda app;
    app.Dir().Write("moritelda.ini", "SetSkin 2,0\r\n");
    ASSERT_TRUE(app.StartReady());
    const HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, app.Id());
    ASSERT_NE(nullptr, process);

    // Each open fills the task list again, with an icon per row.
    HWND settings = nullptr;
    const auto openAndClose = [&] {
        PostMessageA(switcher, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
        if (settings == nullptr) settings = app.Settings();
        if (settings == nullptr || !WaitUntil([&] { return IsWindowVisible(settings) != FALSE; })) return false;
        RedrawWindow(settings, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PostMessageA(settings, WM_CLOSE, 0, 0);
        return WaitUntil([&] { return !IsWindowVisible(settings); });
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(openAndClose());
    ASSERT_GE(RowCount(FindControl(settings, moritelda::ID_TASK_LIST)), TASKS);
    const SIZE_T before = PrivateBytes(process);
    for (int i = 0; i < OPENS; ++i) ASSERT_TRUE(openAndClose()) << "open " << i;
    const SIZE_T after = PrivateBytes(process);
    CloseHandle(process);
    ASSERT_NE(0u, before);

    // Keeping 90 bytes per task at each open would be 216 KB here; the
    // allocator's pages may move by a few.
    EXPECT_LT(static_cast<double>(after) - static_cast<double>(before), 64.0 * 1024)
        << before / 1024 << " KB -> " << after / 1024 << " KB";

    EXPECT_EQ(0u, app.Quit());
}

// --- the machine's autostart ---------------------------------------------------

// Clicks a line of a list box until it is selected: right after a message
// box has gone, a click can still fall on the box's place.
bool ChooseLine(HWND list, int line) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!ClickListLine(list, line)) return false;
        if (WaitUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == line; }, 3000)) return true;
    }
    return false;
}

TEST(DisplayPage, AutostartForAllUsersWritesTheMachinesRunValueAndNoneDeletesIt) {
    DeleteRunValue(HKEY_LOCAL_MACHINE);
    DeleteRunValue(HKEY_CURRENT_USER);
    Moritelda app;
    // No display type yet: the window opens on the display page.
    app.Dir().Write("moritelda.ini", "Start=3\r\n");
    app.Start();
    EXPECT_EQ(Cp932("[設定]をしてください"), ExpectBox(app.Id(), "Message"));
    const HWND settings = app.Settings();
    ASSERT_NE(nullptr, settings);
    const DisplayPage page(settings);
    ASSERT_NE(nullptr, page.typeList);
    ASSERT_NE(nullptr, page.startList);

    // The tray icon: no floating switcher comes to lie over the lists.
    ASSERT_TRUE(ClickListLine(page.typeList, 2));
    ASSERT_TRUE(ChooseLine(page.startList, 0));  // all users
    ASSERT_TRUE(ClickCentre(page.apply));
    EXPECT_EQ(Cp932("変更が反映されました。"), ExpectBox(app.Id(), "Message"));
    std::string run;
    ASSERT_TRUE(ReadRunValue(HKEY_LOCAL_MACHINE, run));
    EXPECT_EQ("\"" + app.Dir().File("moritelda.exe") + "\"", run);
    EXPECT_FALSE(ReadRunValue(HKEY_CURRENT_USER, run));

    // The tray's hidden window takes the presses meant for the page under
    // Wine once it is made; the selection is given as the list keeps it.
    SendMessageA(page.startList, LB_SETCURSEL, 2, 0);  // none
    ASSERT_TRUE(ClickCentre(page.apply));
    EXPECT_EQ(Cp932("変更が反映されました。"), ExpectBox(app.Id(), "Message"));
    EXPECT_FALSE(ReadRunValue(HKEY_LOCAL_MACHINE, run));
    EXPECT_FALSE(ReadRunValue(HKEY_CURRENT_USER, run));
    std::string file;
    ASSERT_TRUE(app.Dir().Read("moritelda.ini", file));
    EXPECT_EQ(0u, file.find("SetSkin 3,0\r\nStart=3\r\n")) << file;

    EXPECT_EQ(0u, app.Quit());
    DeleteRunValue(HKEY_LOCAL_MACHINE);
}

}  // namespace
