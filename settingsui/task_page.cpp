// The task page: every task with its title, icon and one check cell per
// desktop, the buttons that reorder the rows, and the apply that writes rows
// and marks into the task table.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "desktop/task_rows.h"
#include "frontends/gdi_owners.h"
#include "resources/resource_ids.h"
#include "settingsui/settings_pages.h"
#include "settingsui/settings_window.h"
#include "settingsui/task_list_logic.h"
#include "shell/app.h"

namespace moritelda {

namespace {

constexpr int ID_TASK_LIST = 201;
constexpr int ID_APPLY = 202;
constexpr int ID_REFETCH = 203;
constexpr UINT TASK_LIST_ACTIVATE = static_cast<UINT>(-114);
constexpr int CHECK_SIZE = 13;
// How long a task window may take to name its icon before it is given the
// system's; a window that does not answer never holds up the list.
constexpr UINT ICON_ANSWER_MS = 200;
constexpr const char* MARK = "C";

// A brush, deleted when it goes.
class OwnedBrush {
public:
    explicit OwnedBrush(COLORREF colour) : brush_(CreateSolidBrush(colour)) {}
    ~OwnedBrush() {
        if (brush_ != nullptr) DeleteObject(brush_);
    }
    OwnedBrush(const OwnedBrush&) = delete;
    OwnedBrush& operator=(const OwnedBrush&) = delete;
    HBRUSH Get() const { return brush_; }

private:
    HBRUSH brush_;
};

// The state of a device context, given back when it goes.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDC() { RestoreDC(dc_, saved_); }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC dc_;
    int saved_;
};

std::string CellText(HWND list, int row, int column, int size) {
    std::vector<char> buffer(size + 1, '\0');
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = size + 1;
    SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return std::string(buffer.data());
}

void SetCellText(HWND list, int row, int column, const std::string& text) {
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

int SelectedRow(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectRow(HWND list, int row) {
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    SetFocus(list);
}

// The window's small icon: its class's, else the one it names itself, else
// the system's window logo.
HICON TaskIcon(HWND window) {
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICONSM));
    if (icon == nullptr) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(window, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, ICON_ANSWER_MS, &answer)) {
            icon = reinterpret_cast<HICON>(answer);
        }
    }
    return icon != nullptr ? icon : LoadIcon(nullptr, IDI_WINLOGO);
}

// Appends the icon to the row icons; its image index, or I_IMAGENONE when it
// could not be added. The image list is given a private 16 x 16 copy, never
// the icon itself: handed an icon loaded from a module (the system's window
// logo, most class icons), the image list copies it afresh from its resource,
// and under Wine every such copy keeps about 90 bytes for good, at each fill
// of the list, once per task.
int AppendTaskIcon(HIMAGELIST images, HICON icon) {
    const OwnedIcon copy(static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 16, 16, 0)));
    const int index = ImageList_ReplaceIcon(images, -1, copy.Get() != nullptr ? copy.Get() : icon);
    return index >= 0 ? index : I_IMAGENONE;
}

// The list view's procedure: a press that the list handled (it has selected
// the row under the cursor by now) toggles the check cell it fell on. The
// second press of a double-click arrives as WM_LBUTTONDBLCLK and toggles
// again, as a second click does. The list's own activations (Enter, a
// double-click) carry no point and toggle nothing.
LRESULT CALLBACK TaskListClickProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    App* const app = reinterpret_cast<App*>(GetWindowLongPtrA(list, GWLP_USERDATA));
    const LRESULT result = CallWindowProcA(app->settingsUi.listViewProc, list, message, wParam, lParam);
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && result == 0) {
        SettingsWindowState& ui = app->settingsUi;
        ui.pressPending = true;
        ui.pressPoint.x = static_cast<short>(LOWORD(lParam));
        ui.pressPoint.y = static_cast<short>(HIWORD(lParam));
        NMHDR header = {};
        header.hwndFrom = list;
        header.code = TASK_LIST_ACTIVATE;
        SendMessageA(GetParent(list), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        ui.pressPending = false;
    }
    return result;
}

HWND CreateControl(App& app, HWND parent, const char* className, const char* text, DWORD style, int x, int y,
                   int width, int height, int id) {
    return CreateWindowExA(0, className, text, WS_CHILD | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), app.instance, nullptr);
}

// Exchanges two rows of the list and the windows they stand for.
void SwapTaskRows(App& app, int a, int b) {
    SettingsWindowState& ui = app.settingsUi;
    if (a == b || !ExchangeRows(ui.rowWindows, a, b)) return;
    const HWND list = ui.taskList;
    char titles[2][100] = {};
    LVITEMA items[2] = {};
    const int rows[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        items[i].mask = LVIF_TEXT | LVIF_IMAGE;
        items[i].iItem = rows[i];
        items[i].pszText = titles[i];
        items[i].cchTextMax = sizeof titles[i];
        SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&items[i]));
    }
    for (int i = 0; i < 2; ++i) {
        LVITEMA item = items[1 - i];
        item.iItem = rows[i];
        SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    for (int d = 1; d <= 4; ++d) {
        const std::string cellA = CellText(list, a, d, 9);
        const std::string cellB = CellText(list, b, d, 9);
        SetCellText(list, a, d, cellB);
        SetCellText(list, b, d, cellA);
    }
}

// Writes the rows and their marks into the task table and applies the
// current desktop again.
void ReflectTaskList(App& app, std::int32_t selecteddtp) {
    SettingsWindowState& ui = app.settingsUi;
    std::vector<TaskRow> rows;
    for (std::size_t row = 0; row < ui.rowWindows.size(); ++row) {
        TaskRow taskRow;
        taskRow.hwnd = ui.rowWindows[row];
        for (int d = 1; d <= 4; ++d) {
            taskRow.marks[d - 1] = CellText(ui.taskList, static_cast<int>(row), d, 2).compare(0, 1, MARK) == 0;
        }
        rows.push_back(taskRow);
    }
    ReflectTaskRows(app.desktop, rows);
    // The desktop's arrangement is taken afresh from what the apply shows.
    app.desktop.snapshots[selecteddtp].count = 0;
    app.engine.HideAllAndApply();
}

void MoveSelectedRow(App& app, int command) {
    const HWND list = app.settingsUi.taskList;
    const int selected = SelectedRow(list);
    if (selected < 0) {
        MessageBoxA(nullptr, app.LoadText(TEXT_SELECT_ROW), "", MB_ICONINFORMATION);
        return;
    }
    const int rowCount = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    const std::optional<RowMove> move = PlanRowMove(command, selected, rowCount);
    if (!move) return;
    SwapTaskRows(app, move->a, move->b);
    SelectRow(list, move->select);
}

}  // namespace

void BuildTaskPage(App& app, HWND container) {
    SettingsWindowState& ui = app.settingsUi;
    ui.taskList = CreateControl(app, container, WC_LISTVIEWA, "",
                                WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED, 5, 35, 485,
                                200, ID_TASK_LIST);
    const LRESULT extended = SendMessageA(ui.taskList, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    SendMessageA(ui.taskList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 extended | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const char* const headings[5] = {nullptr, "1", "2", "3", "4"};
    for (int column = 0; column < 5; ++column) {
        LVCOLUMNA item = {};
        item.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        item.fmt = LVCFMT_LEFT;
        item.cx = column == 0 ? 380 : 20;
        item.pszText = const_cast<char*>(column == 0 ? app.LoadText(TEXT_COLUMN_TASK) : headings[column]);
        item.iSubItem = column;
        SendMessageA(ui.taskList, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&item));
    }
    SetWindowLongPtrA(ui.taskList, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&app));
    ui.listViewProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(ui.taskList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TaskListClickProc)));

    CreateControl(app, container, "STATIC", app.LoadText(TEXT_TASK_PAGE_HINT), WS_VISIBLE, 5, 5, 550, 20, 0);
    const struct {
        int id;
        UINT text;
        int x, y, width;
    } buttons[] = {
        {ID_APPLY, TEXT_APPLY, 10, 250, 120},          {ID_REFETCH, TEXT_REFETCH, 140, 250, 120},
        {CMD_ROW_TOP, TEXT_MOVE_TOP, 500, 70, 90},     {CMD_ROW_UP, TEXT_MOVE_UP, 500, 110, 90},
        {CMD_ROW_DOWN, TEXT_MOVE_DOWN, 500, 150, 90},  {CMD_ROW_BOTTOM, TEXT_MOVE_BOTTOM, 500, 190, 90},
    };
    for (const auto& button : buttons) {
        CreateControl(app, container, "BUTTON", app.LoadText(button.text), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                      button.x, button.y, button.width, 30, button.id);
    }
    ShowWindow(ui.taskList, SW_SHOW);
}

void FillTaskList(App& app) {
    SettingsWindowState& ui = app.settingsUi;
    const HWND list = ui.taskList;
    if (list == nullptr) return;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    const std::int32_t count = app.desktop.taskCount;
    ui.taskImages.Reset(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, count, 0));
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(ui.taskImages.Get()));
    ui.rowWindows.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        const TaskRecord& record = *app.desktop.tasks[i];
        const HWND window = reinterpret_cast<HWND>(record.hwnd);
        ui.rowWindows.push_back(record.hwnd);
        char title[100] = {};
        GetWindowTextA(window, title, sizeof title);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = title;
        item.iImage = AppendTaskIcon(ui.taskImages.Get(), TaskIcon(window));
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (int d = 1; d <= 4; ++d) SetCellText(list, i, d, record.show[d] != SHOW_HIDE ? MARK : "");
    }
}

void TaskPageCommand(App& app, int id) {
    switch (id) {
    case ID_APPLY: {
        // The apply hides and shows windows: never inside another engine
        // operation's message box, nor at the end of the run.
        if (!app.switches.Accepting()) return;
        const HWND window = reinterpret_cast<HWND>(app.desktop.settingsWindow);
        ShowWindow(window, SW_HIDE);
        ReflectTaskList(app, app.desktop.currentDesktop);
        ShowWindow(window, SW_SHOW);
        return;
    }
    case ID_REFETCH: RefreshSettingsWindow(app); return;
    case CMD_ROW_UP:
    case CMD_ROW_DOWN:
    case CMD_ROW_TOP:
    case CMD_ROW_BOTTOM: MoveSelectedRow(app, id); return;
    default: return;
    }
}

void ToggleTaskCheck(App& app, HWND listView) {
    SettingsWindowState& ui = app.settingsUi;
    if (!ui.pressPending) return;
    ui.pressPending = false;
    const POINT press = ui.pressPoint;
    int widths[5] = {};
    for (int column = 0; column < 5; ++column) {
        widths[column] = static_cast<int>(SendMessageA(listView, LVM_GETCOLUMNWIDTH, column, 0));
    }
    const int column = CheckColumnAt(press.x, widths);
    if (column == 0) return;
    const int row = SelectedRow(listView);
    if (row < 0) return;
    SetCellText(listView, row, column, CellText(listView, row, column, 15) == MARK ? "" : MARK);
    SendMessageA(listView, LVM_REDRAWITEMS, row, row);
}

void DrawTaskRow(App& app, const DRAWITEMSTRUCT& item) {
    const HWND list = item.hwndItem;
    const HDC dc = item.hDC;
    const int row = static_cast<int>(item.itemID);
    SavedDC saved(dc);
    SetBkMode(dc, OPAQUE);
    COLORREF background;
    if ((item.itemState & ODS_SELECTED) != 0) {
        background = GetSysColor(COLOR_HIGHLIGHT);
        SetBkColor(dc, background);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        background = static_cast<COLORREF>(SendMessageA(list, LVM_GETTEXTBKCOLOR, 0, 0));
        if ((background & 0xFF000000) != 0) background = GetSysColor(COLOR_WINDOW);
    }
    const OwnedBrush brush(background);

    LVCOLUMNA column = {};
    column.mask = LVCF_FMT;
    SendMessageA(list, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    const int format = column.fmt & LVCFMT_JUSTIFYMASK;
    const UINT align = format == LVCFMT_LEFT ? DT_LEFT : format == LVCFMT_RIGHT ? DT_RIGHT : DT_CENTER;

    char text[256] = {};
    LVITEMA rowItem = {};
    rowItem.mask = LVIF_TEXT | LVIF_IMAGE;
    rowItem.iItem = row;
    rowItem.pszText = text;
    rowItem.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&rowItem));

    RECT label = {};
    label.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&label));
    FillRect(dc, &label, brush.Get());
    DRAWTEXTPARAMS margins = {};
    margins.cbSize = sizeof margins;
    margins.iLeftMargin = 2;
    DrawTextExA(dc, text, -1, &label, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, &margins);

    const OwnedIcon icon(ImageList_GetIcon(app.settingsUi.taskImages.Get(), rowItem.iImage, ILD_NORMAL));
    if (icon.Get() != nullptr) DrawIconEx(dc, item.rcItem.left, label.top, icon.Get(), 0, 0, 0, nullptr, DI_NORMAL);

    const OwnedBitmap unchecked(LoadBitmapA(app.instance, "BMP_UNCHECK"));
    const OwnedBitmap checked(LoadBitmapA(app.instance, "BMP_CHECKED"));
    const MemoryDC uncheckedDC(dc, unchecked.Get());
    const MemoryDC checkedDC(dc, checked.Get());
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int d = 1; d < columns; ++d) {
        RECT bounds = {};
        bounds.top = d;
        bounds.left = LVIR_BOUNDS;
        SendMessageA(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
        FillRect(dc, &bounds, brush.Get());
        RECT cell = {};
        cell.top = d;
        cell.left = LVIR_LABEL;
        SendMessageA(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
        const bool marked = CellText(list, row, d, 255).compare(0, 1, MARK) == 0;
        BitBlt(dc, cell.left + ((cell.right - cell.left - CHECK_SIZE) >> 1),
               cell.top + ((cell.bottom - cell.top - CHECK_SIZE) >> 1), CHECK_SIZE, CHECK_SIZE,
               (marked ? checkedDC : uncheckedDC).Get(), 0, 0, SRCCOPY);
    }
}

}  // namespace moritelda
