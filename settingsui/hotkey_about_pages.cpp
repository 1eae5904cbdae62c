// The hotkey page, which edits and applies the three hotkeys of the settings,
// and the About page with the button that ends the program.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/notices.h"
#include "resources/control_ids.h"
#include "resources/resource_ids.h"
#include "settingsui/hotkey_logic.h"
#include "settingsui/page_controls.h"
#include "settingsui/settings_pages.h"
#include "settingsui/settings_window.h"

namespace moritelda {

namespace {

// The hotkey page's controls are clipped by their siblings, so that the
// order of creation alone decides which of the overlapping ones is seen.
constexpr DWORD GRID_STYLE = WS_VISIBLE | WS_CLIPSIBLINGS;

// A label of the grid: a text of the string table, or a text made from one.
void MakeGridText(SettingsWindow& ui, HWND container, const std::string& text, int x, int y, int width,
                  int height) {
    MakeControl(ui, container, ControlRow{"STATIC", 0, text.c_str(), GRID_STYLE, x, y, width, height, 0});
}

void ShowRow(HWND hotkeyPage, const HotkeyRow& row, const HotkeySetting& setting) {
    const HotkeyControlValues values = ControlValuesOf(setting);
    SendMessageA(GetDlgItem(hotkeyPage, row.hotkeyControl), HKM_SETHOTKEY, values.hotkey, 0);
    SendMessageA(GetDlgItem(hotkeyPage, row.winKeyBox), BM_SETCHECK, values.winKeyCheck, 0);
}

// The page's grid, in pixels of the page: a column of row names, then a
// column per kind of move, each cell a hotkey control with its Windows-key
// box; below it one line with the desktop-switching and window-list hotkeys.
constexpr int NAME_X = 10;
constexpr int NAME_WIDTH = 176;
constexpr int GRID_X = 188;
constexpr int COLUMN_PITCH = 142;
constexpr int HOTKEY_WIDTH = 88;
constexpr int BOX_WIDTH = 48;
constexpr int HEADING_Y = 46;
constexpr int GRID_Y = 66;
constexpr int ROW_PITCH = 26;
constexpr int CELL_HEIGHT = 22;

int ColumnX(int column) { return GRID_X + COLUMN_PITCH * column; }
int RowY(int gridRow) { return GRID_Y + ROW_PITCH * gridRow; }

// A name to the left of a cell, on the cell's text line.
void MakeName(SettingsWindow& ui, HWND container, const std::string& text, int x, int gridRow, int width) {
    MakeGridText(ui, container, text, x, RowY(gridRow) + 3, width, CELL_HEIGHT - 3);
}

void MakeCell(SettingsWindow& ui, HWND container, const HotkeyRow& row, const HotkeySetting& setting) {
    const int x = ColumnX(row.gridColumn);
    const int y = RowY(row.gridRow);
    MakeControl(ui, container,
                ControlRow{"msctls_hotkey32", 0, "", GRID_STYLE | WS_TABSTOP, x, y, HOTKEY_WIDTH, CELL_HEIGHT,
                            row.hotkeyControl});
    MakeControl(ui, container,
                ControlRow{"BUTTON", TEXT_WIN_KEY_SHORT, nullptr, GRID_STYLE | BS_AUTOCHECKBOX | WS_TABSTOP,
                            x + HOTKEY_WIDTH + 4, y, BOX_WIDTH, CELL_HEIGHT, row.winKeyBox});
    ShowRow(container, row, setting);
}

HotkeySaveTexts LoadSaveTexts(SettingsWindow& ui) {
    HotkeySaveTexts texts;
    texts.notRegistered = ui.context.Text(TEXT_HOTKEYS_NOT_REGISTERED);
    for (int row = 0; row < HOTKEY_ROW_COUNT; ++row) {
        texts.rowLabels[row] = HotkeyName(ui.context.Text(HOTKEY_ROWS[row].labelText), HOTKEY_ROWS[row].labelDesktop);
    }
    texts.savedAnyway = ui.context.Text(TEXT_HOTKEYS_SAVED_ANYWAY);
    texts.notSaved = ui.context.Text(TEXT_HOTKEYS_NOT_SAVED);
    return texts;
}

// Applies what the rows show: the settings are written and the hotkeys
// registered again at once. A hotkey that another program holds stays
// without effect, so the user is told which; the settings are saved all the
// same, and a write that failed is told too.
void SaveHotkeys(SettingsWindow& ui) {
    Settings& settings = ui.context.settings.settings;
    const HWND hotkeyPage = ui.state.hotkeyPage;
    for (const HotkeyRow& row : HOTKEY_ROWS) {
        const LRESULT hotkey = SendMessageA(GetDlgItem(hotkeyPage, row.hotkeyControl), HKM_GETHOTKEY, 0, 0);
        const LRESULT winKey = SendMessageA(GetDlgItem(hotkeyPage, row.winKeyBox), BM_GETCHECK, 0, 0);
        settings.*row.setting = SettingFromControls(settings.*row.setting, static_cast<std::uintptr_t>(hotkey),
                                                    static_cast<std::uintptr_t>(winKey));
    }
    const bool saved = SaveSettings(settings);
    const unsigned failed = ui.context.actions.RegisterHotkeys();

    const HotkeySaveReport report = ReportHotkeySave(HotkeyRowsToReport(settings, failed), saved,
                                                     ui.context.programDir + "\\moritelda.ini", LoadSaveTexts(ui));
    if (!report.show) return;
    ShowNoticeText(nullptr, report.text, report.error ? NOTICE_TASK_MODAL_ERROR : NOTICE_TASK_MODAL_WARNING);
}

}  // namespace

void BuildHotkeyPage(SettingsWindow& ui, HWND container) {
    ui.state.hotkeyPage = container;
    // Two lines of the system font, down to the headings.
    MakeGridText(ui, container, ui.context.Text(TEXT_HOTKEY_HINT), NAME_X, 8, 596, 36);
    const unsigned headings[HOTKEY_GRID_COLUMNS] = {TEXT_HOTKEY_COLUMN_GO, TEXT_HOTKEY_COLUMN_SEND,
                                                    TEXT_HOTKEY_COLUMN_TAKE};
    for (int column = 0; column < HOTKEY_GRID_COLUMNS; ++column) {
        MakeGridText(ui, container, ui.context.Text(headings[column]), ColumnX(column), HEADING_Y,
                     COLUMN_PITCH - 4, 18);
    }
    // The grid's rows are named by where their hotkeys go: next, previous,
    // desktop 1 to 4.
    const Settings& settings = ui.context.settings.settings;
    for (int gridRow = 0; gridRow <= HOTKEY_LAST_LINE; ++gridRow) {
        if (gridRow == 0) MakeName(ui, container, ui.context.Text(TEXT_HOTKEY_NEXT), NAME_X, gridRow, NAME_WIDTH);
        if (gridRow == 1) MakeName(ui, container, ui.context.Text(TEXT_HOTKEY_PREV), NAME_X, gridRow, NAME_WIDTH);
        if (gridRow >= 2 && gridRow < HOTKEY_GRID_ROWS) {
            MakeName(ui, container, HotkeyName(ui.context.Text(TEXT_HOTKEY_GO_TO), gridRow - 1), NAME_X, gridRow,
                     NAME_WIDTH);
        }
        if (gridRow == HOTKEY_LAST_LINE) {
            // Its two hotkeys each have their own name, the second one over
            // the grid's middle column.
            MakeName(ui, container, ui.context.Text(TEXT_HOTKEY_CHANGE), NAME_X, gridRow, NAME_WIDTH);
            MakeName(ui, container, ui.context.Text(TEXT_HOTKEY_LIST_SHORT), ColumnX(1), gridRow, COLUMN_PITCH - 4);
        }
        // Cells in reading order, which is also the order of Tab.
        for (int column = 0; column < HOTKEY_GRID_COLUMNS; ++column) {
            for (const HotkeyRow& row : HOTKEY_ROWS) {
                if (row.gridRow == gridRow && row.gridColumn == column) {
                    MakeCell(ui, container, row, settings.*row.setting);
                }
            }
        }
    }
    // The explanation takes four lines beside the button, which keeps to
    // the page's lower right corner.
    MakeGridText(ui, container, ui.context.Text(TEXT_HOTKEY_EXPLANATION), NAME_X, RowY(HOTKEY_LAST_LINE) + 32,
                 424, 74);
    MakeControl(ui, container,
                ControlRow{"BUTTON", TEXT_APPLY, nullptr, GRID_STYLE | BS_PUSHBUTTON | WS_TABSTOP, 444, 290, 164, 30,
                            ID_HOTKEY_SAVE});
}

void BuildAboutPage(SettingsWindow& ui, HWND container) {
    static const ControlRow ABOUT_PAGE_CONTROLS[] = {
        {"STATIC", TEXT_ABOUT, nullptr, GRID_STYLE, 90, 70, 450, 200, 0},
        {"BUTTON", TEXT_QUIT, nullptr, GRID_STYLE | BS_PUSHBUTTON | WS_TABSTOP, 400, 280, 200, 30, ID_QUIT},
    };
    MakeControls(ui, container, ABOUT_PAGE_CONTROLS);
}

void HotkeyPageCommand(SettingsWindow& ui, int id) {
    if (id == ID_HOTKEY_SAVE) SaveHotkeys(ui);
}

// The quit runs the program's normal end: every window is shown again.
void AboutPageCommand(int id) {
    if (id == ID_QUIT) PostQuitMessage(0);
}

}  // namespace moritelda
