// The settings window: a frame with five pages (tasks, assignment, display
// and startup, hotkeys, About). One object owns the window's and the pages'
// records; the frame, every page container and the task list find it in
// their window.
#pragma once

#include <windows.h>

#include "settingsui/settings_state.h"
#include "ui/ui_context.h"

namespace moritelda {

class SettingsWindow : public WindowObject {
public:
    using WindowObject::WindowObject;

    // Creates the window or, when it exists, refreshes and shows it. Its
    // lists show the tasks as they are now, so the task table is refreshed
    // first. A window that cannot be made is reported, and switching stays
    // open.
    void Open();
    // Refreshes the task table, fills the lists again and shows the window
    // on the page shown last.
    void Refresh();
    // True when the message was a key that moves between the controls of the
    // page shown (Tab, Shift+Tab), and was handled so.
    bool TakesDialogKey(MSG& message);
    // The end of the run: the resources the pages hold beyond their windows
    // go.
    void Release();

    SettingsWindowState state;
};

}  // namespace moritelda
