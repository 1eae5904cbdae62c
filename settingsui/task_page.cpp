// The task page: every task with its title, icon and one check cell per
// desktop, the buttons that reorder the rows, and the apply that writes rows
// and marks into the task table.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "desktop/task_rows.h"
#include "platform/dpi_awareness.h"
#include "platform/notices.h"
#include "platform/owners.h"
#include "resources/control_ids.h"
#include "resources/resource_ids.h"
#include "settingsui/page_controls.h"
#include "settingsui/settings_pages.h"
#include "settingsui/settings_window.h"
#include "settingsui/task_list_logic.h"
#include "ui/window_attach.h"

namespace moritelda {

namespace {

// The check pictures' size, the rows' icons' and the columns' widths, at 96
// DPI.
constexpr int CHECK_SIZE = 13;
constexpr int TASK_ICON_SIZE = 16;
constexpr int TITLE_COLUMN_WIDTH = 380;
constexpr int DESKTOP_COLUMN_WIDTH = 20;

int ColumnWidthAt(int column, UINT dpi) {
    return ScaledForDpi(column == 0 ? TITLE_COLUMN_WIDTH : DESKTOP_COLUMN_WIDTH, dpi);
}
// How long a task window may take to name its icon before it is given the
// system's; a window that does not answer never holds up the list.
constexpr UINT ICON_ANSWER_MS = 200;
constexpr const char* MARK = "C";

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

// The size of a task's icon in the list: the small icon's, grown with the
// DPI the window is laid out for.
int TaskIconSize(UINT dpi) { return ScaledForDpi(TASK_ICON_SIZE, dpi); }

// The window's icon for a picture of size pixels: its class's, else the one
// it names itself, else the system's window logo. Above the small size the
// large icon comes first: shrinking a picture keeps it sharper than
// stretching a smaller one.
HICON TaskIcon(HWND window, int size) {
    const bool large = size > TASK_ICON_SIZE;
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, large ? GCLP_HICON : GCLP_HICONSM));
    if (icon == nullptr) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(window, WM_GETICON, large ? ICON_BIG : ICON_SMALL, 0, SMTO_ABORTIFHUNG, ICON_ANSWER_MS,
                                &answer)) {
            icon = reinterpret_cast<HICON>(answer);
        }
    }
    if (icon == nullptr && large) return TaskIcon(window, TASK_ICON_SIZE);
    return icon != nullptr ? icon : LoadIcon(nullptr, IDI_WINLOGO);
}

// Appends the icon to the row icons; its image index, or I_IMAGENONE when it
// could not be added. The image list is given a private copy in its own size,
// never the icon itself: handed an icon loaded from a module (the system's
// window logo, most class icons), the image list copies it afresh from its
// resource, and under Wine every such copy keeps about 90 bytes for good, at
// each fill of the list, once per task.
int AppendTaskIcon(HIMAGELIST images, int size, HICON icon) {
    const OwnedIcon copy(static_cast<HICON>(CopyImage(icon, IMAGE_ICON, size, size, 0)));
    const int index = ImageList_ReplaceIcon(images, -1, copy.Get() != nullptr ? copy.Get() : icon);
    return index >= 0 ? index : I_IMAGENONE;
}

// A new image list for the rows' icons at the window's DPI, given to the list.
HIMAGELIST NewTaskImages(SettingsWindow& ui, int count) {
    const int size = TaskIconSize(ui.state.dpi);
    ui.state.taskImages.Reset(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, count, 0));
    SendMessageA(ui.state.taskList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(ui.state.taskImages.Get()));
    return ui.state.taskImages.Get();
}

// The list view's procedure: a press that the list handled (it has selected
// the row under the cursor by now) toggles the check cell it fell on. The
// second press of a double-click arrives as WM_LBUTTONDBLCLK and toggles
// again, as a second click does. The list's own activations (Enter, a
// double-click) carry no point and toggle nothing.
LRESULT CALLBACK TaskListClickProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    SettingsWindowState& ui = reinterpret_cast<SettingsWindow*>(GetWindowLongPtrA(list, GWLP_USERDATA))->state;
    const LRESULT result = CallWindowProcA(ui.listViewProc, list, message, wParam, lParam);
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && result == 0) {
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

// The page's controls after the list, in the order of Tab.
const ControlRow TASK_PAGE_CONTROLS[] = {
    {"STATIC", TEXT_TASK_PAGE_HINT, nullptr, WS_VISIBLE, 5, 5, 550, 20, 0},
    {"BUTTON", TEXT_APPLY, nullptr, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 250, 120, 30, ID_TASK_APPLY},
    {"BUTTON", TEXT_REFETCH, nullptr, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 140, 250, 120, 30, ID_TASK_REFETCH},
    {"BUTTON", TEXT_MOVE_TOP, nullptr, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 500, 70, 90, 30, ID_ROW_TOP},
    {"BUTTON", TEXT_MOVE_UP, nullptr, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 500, 110, 90, 30, ID_ROW_UP},
    {"BUTTON", TEXT_MOVE_DOWN, nullptr, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 500, 150, 90, 30, ID_ROW_DOWN},
    {"BUTTON", TEXT_MOVE_BOTTOM, nullptr, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 500, 190, 90, 30, ID_ROW_BOTTOM},
};
// Made hidden, and shown once its columns are there.
const ControlRow TASK_LIST_CONTROL = {
    WC_LISTVIEWA, 0,   "",          WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED, 5, 35,
    485,          200, ID_TASK_LIST};

// The cells of a row as its marks are: "C" on each desktop it is marked for.
void ShowRowMarks(HWND list, int row, const TaskRow& taskRow) {
    for (int d = 1; d <= 4; ++d) SetCellText(list, row, d, taskRow.marks[d - 1] ? MARK : "");
}

// Exchanges two rows of the list and what they stand for.
void SwapTaskRows(SettingsWindow& ui, int a, int b) {
    SettingsWindowState& state = ui.state;
    if (a == b || !ExchangeRows(state.rows, a, b)) return;
    const HWND list = state.taskList;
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
    ShowRowMarks(list, a, state.rows[a]);
    ShowRowMarks(list, b, state.rows[b]);
}

void MoveSelectedRow(SettingsWindow& ui, int command) {
    const HWND list = ui.state.taskList;
    const int selected = SelectedRow(list);
    if (selected < 0) {
        ShowNotice(nullptr, TEXT_SELECT_ROW, NOTICE_UNTITLED_INFORMATION);
        return;
    }
    const int rowCount = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    const std::optional<RowMove> move = PlanRowMove(command, selected, rowCount);
    if (!move) return;
    SwapTaskRows(ui, move->a, move->b);
    SelectRow(list, move->select);
}

}  // namespace

void BuildTaskPage(SettingsWindow& ui, HWND container) {
    ui.state.taskList = MakeControl(ui, container, TASK_LIST_CONTROL);
    const LRESULT extended = SendMessageA(ui.state.taskList, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    SendMessageA(ui.state.taskList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 extended | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const char* const headings[5] = {nullptr, "1", "2", "3", "4"};
    for (int column = 0; column < 5; ++column) {
        LVCOLUMNA item = {};
        item.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        item.fmt = LVCFMT_LEFT;
        item.cx = ColumnWidthAt(column, ui.state.dpi);
        std::string heading = column == 0 ? ui.context.Text(TEXT_COLUMN_TASK) : headings[column];
        item.pszText = &heading[0];
        item.iSubItem = column;
        SendMessageA(ui.state.taskList, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&item));
    }
    ui.state.checkedPicture.Reset(LoadBitmapA(ui.context.instance, "BMP_CHECKED"));
    ui.state.uncheckedPicture.Reset(LoadBitmapA(ui.context.instance, "BMP_UNCHECK"));
    FileOwner(ui.state.taskList, &ui);
    ui.state.listViewProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(ui.state.taskList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TaskListClickProc)));

    MakeControls(ui, container, TASK_PAGE_CONTROLS);
    ShowWindow(ui.state.taskList, SW_SHOW);
}

void LayOutTaskList(SettingsWindow& ui) {
    const HWND list = ui.state.taskList;
    if (list == nullptr) return;
    for (int column = 0; column < 5; ++column) {
        SendMessageA(list, LVM_SETCOLUMNWIDTH, column, ColumnWidthAt(column, ui.state.dpi));
    }
    // The rows' icons in the size of the DPI; the rows themselves, with what
    // the user changed in them and not applied yet, stay as they are.
    const HIMAGELIST images = ui.state.taskImages.Get();
    const int size = TaskIconSize(ui.state.dpi);
    int width = 0;
    int height = 0;
    if (images == nullptr || (ImageList_GetIconSize(images, &width, &height) && width == size)) return;
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    const HIMAGELIST resized = NewTaskImages(ui, rows);
    for (int row = 0; row < rows && row < static_cast<int>(ui.state.rows.size()); ++row) {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        const HWND window = reinterpret_cast<HWND>(ui.state.rows[row].hwnd);
        item.iImage = AppendTaskIcon(resized, size, TaskIcon(window, size));
        SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

void FillTaskList(SettingsWindow& ui) {
    const HWND list = ui.state.taskList;
    if (list == nullptr) return;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    const std::int32_t count = ui.context.desktop.taskCount;
    const HIMAGELIST images = NewTaskImages(ui, count);
    const int iconSize = TaskIconSize(ui.state.dpi);
    ui.state.rows.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        const TaskRecord& record = *ui.context.desktop.tasks[i];
        const HWND window = reinterpret_cast<HWND>(record.hwnd);
        TaskRow taskRow;
        taskRow.hwnd = record.hwnd;
        for (int d = 1; d <= 4; ++d) taskRow.marks[d - 1] = record.show[d] != SHOW_HIDE;
        ui.state.rows.push_back(taskRow);
        char title[100] = {};
        GetWindowTextA(window, title, sizeof title);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = title;
        item.iImage = AppendTaskIcon(images, iconSize, TaskIcon(window, iconSize));
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        ShowRowMarks(list, i, taskRow);
    }
}

void TaskPageCommand(SettingsWindow& ui, int id) {
    switch (id) {
    case ID_TASK_APPLY: {
        // The apply hides and shows windows: never inside another engine
        // operation's message box, nor at the end of the run.
        if (!ui.context.switches.Accepting()) return;
        const HWND window = reinterpret_cast<HWND>(ui.context.desktop.settingsWindow);
        ShowWindow(window, SW_HIDE);
        ui.context.switches.ApplyTaskRows(ui.state.rows);
        ShowWindow(window, SW_SHOW);
        return;
    }
    case ID_TASK_REFETCH: ui.Refresh(); return;
    case ID_ROW_UP:
    case ID_ROW_DOWN:
    case ID_ROW_TOP:
    case ID_ROW_BOTTOM: MoveSelectedRow(ui, id); return;
    default: return;
    }
}

void ToggleTaskCheck(SettingsWindow& ui, HWND listView) {
    if (!ui.state.pressPending) return;
    ui.state.pressPending = false;
    const POINT press = ui.state.pressPoint;
    int widths[5] = {};
    for (int column = 0; column < 5; ++column) {
        widths[column] = static_cast<int>(SendMessageA(listView, LVM_GETCOLUMNWIDTH, column, 0));
    }
    const int column = CheckColumnAt(press.x, widths);
    if (column == 0) return;
    const int row = SelectedRow(listView);
    if (row < 0 || row >= static_cast<int>(ui.state.rows.size())) return;
    TaskRow& taskRow = ui.state.rows[row];
    taskRow.marks[column - 1] = !taskRow.marks[column - 1];
    ShowRowMarks(listView, row, taskRow);
    SendMessageA(listView, LVM_REDRAWITEMS, row, row);
}

void DrawTaskRow(SettingsWindow& ui, const DRAWITEMSTRUCT& item) {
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
    const GdiOwner<HBRUSH> brush(CreateSolidBrush(background));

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

    const OwnedIcon icon(ImageList_GetIcon(ui.state.taskImages.Get(), rowItem.iImage, ILD_NORMAL));
    if (icon.Get() != nullptr) DrawIconEx(dc, item.rcItem.left, label.top, icon.Get(), 0, 0, 0, nullptr, DI_NORMAL);

    // The pictures grow with the DPI, each of their pixels a block of the
    // screen's.
    const int check = ScaledForDpi(CHECK_SIZE, ui.state.dpi);
    SetStretchBltMode(dc, COLORONCOLOR);
    const MemoryDC uncheckedDC(dc, ui.state.uncheckedPicture.Get());
    const MemoryDC checkedDC(dc, ui.state.checkedPicture.Get());
    const TaskRow* const taskRow =
        row >= 0 && row < static_cast<int>(ui.state.rows.size()) ? &ui.state.rows[row] : nullptr;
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
        const bool marked = taskRow != nullptr && d <= 4 && taskRow->marks[d - 1];
        StretchBlt(dc, cell.left + ((cell.right - cell.left - check) >> 1),
                   cell.top + ((cell.bottom - cell.top - check) >> 1), check, check,
                   (marked ? checkedDC : uncheckedDC).Get(), 0, 0, CHECK_SIZE, CHECK_SIZE, SRCCOPY);
    }
}

}  // namespace moritelda
