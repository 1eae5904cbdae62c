// The settings window's own records: the frame's windows, the task page's
// list with the windows its rows stand for, the assignment page's controls,
// and the display page's lists. settingsWindow and settingsShown live in the
// desktop state, which the engine reads.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "desktop/task_rows.h"
#include "platform/owners.h"
#include "platform/window_system.h"
#include "settingsui/rule_list_logic.h"
#include "storage/settings.h"

namespace moritelda {

constexpr int SETTINGS_PAGES = 5;

// The assignment page's controls, and the slot that each line of the rule
// list shows.
struct AssignmentPageState {
    HWND taskTitles = nullptr;
    HWND kind = nullptr;
    HWND pattern = nullptr;
    HWND mode = nullptr;
    HWND ignore = nullptr;
    HWND desktops[4] = {};
    HWND ruleList = nullptr;
    RuleLineSlots ruleLineSlots;
    // The window each item of the title list names, as at the last fill: the
    // task table may have changed since, and a copy must take the title the
    // user chose, not that of the task now at the same position.
    std::vector<HWND> titleWindows;
};

// A control of a page with its place and size in its container at 96 DPI:
// every layout, at the window's creation and again when the window is moved
// to a monitor of another scale, places it from these.
struct PlacedControl {
    HWND control;
    int x, y, width, height;
};

struct SettingsWindowState {
    // The DPI the window is laid out for: the system's when it is made, its
    // monitor's once the system has told it of another.
    UINT dpi = 0;
    // The font of every control of the window at a DPI other than the
    // system's. At the system's DPI it is null and the controls keep the
    // system's font, which is made for that DPI.
    GdiOwner<HFONT> font;
    // Every control the pages made, in the order they were made.
    std::vector<PlacedControl> placed;

    HWND framePanel = nullptr;
    HWND tabControl = nullptr;
    // In tab order: tasks, assignment, settings, hotkeys, About.
    HWND pages[SETTINGS_PAGES] = {};
    // The STATIC class's own procedure, to which every page passes its
    // messages on.
    WNDPROC staticProc = nullptr;
    int firstLayoutPending = 1;

    // Task page.
    HWND taskList = nullptr;
    WNDPROC listViewProc = nullptr;
    // Where the press that is being told to the page fell, in the list's
    // client coordinates: only a press toggles a check cell, not the list's
    // own activation by the keyboard.
    bool pressPending = false;
    POINT pressPoint = {};
    OwnedImageList taskImages;
    // What each row stands for, in the order of the rows: its window and its
    // check marks. Every fill sets it from the task table; a row exchange
    // exchanges two entries and a press on a check cell flips one mark. The
    // rows are painted from it, and the apply hands it to the task table.
    // The cells' own texts ("C" for a mark) follow it for whoever reads the
    // list.
    std::vector<TaskRow> rows;
    // The check cells' two pictures, loaded with the page.
    OwnedBitmap checkedPicture;
    OwnedBitmap uncheckedPicture;

    // Display and startup page.
    HWND typeList = nullptr;
    HWND description = nullptr;
    HWND startList = nullptr;
    HWND minimizeOnHide = nullptr;  // check box: minimize before hiding
    HWND switchIndicator = nullptr;  // check box: the switch indicator
    HWND windowCalls = nullptr;      // drop-down list: what happens when a window of another desktop calls
    HWND desktopNames[NAMED_DESKTOPS] = {};  // the name box of desktop 1 to 4

    // Hotkey page: its container, in which its controls are found by
    // identifier.
    HWND hotkeyPage = nullptr;

    AssignmentPageState assignment;
};

}  // namespace moritelda
