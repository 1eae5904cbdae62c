// The settings window's own records: the frame's windows, the task page's
// list with the windows its rows stand for, and the display page's lists.
// settingsWindow and settingsShown live in the desktop state, which the
// engine reads.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "platform/owners.h"
#include "platform/window_system.h"

namespace moritelda {

constexpr int SETTINGS_PAGES = 5;

struct SettingsWindowState {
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
    // The window each row stands for, parallel to the rows: every fill sets
    // it from the task table and every row exchange exchanges two entries.
    std::vector<WindowHandle> rowWindows;

    // Display and startup page.
    HWND typeList = nullptr;
    HWND description = nullptr;
    HWND startList = nullptr;
    HWND minimizeOnHide = nullptr;  // check box: minimize before hiding
};

}  // namespace moritelda
