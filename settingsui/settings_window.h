// The settings window's entry for the rest of the program.
#pragma once

#include <windows.h>

namespace moritelda {

struct App;

// Creates the settings window or, when it exists, refreshes and shows it.
// Its lists show the tasks as they are now, so the task table is refreshed
// first. A window that cannot be made is reported, and switching stays open.
void OpenSettingsWindow(App& app);

// Refreshes the task table, fills the lists again and shows the window on the
// page shown last.
void RefreshSettingsWindow(App& app);

// True when the message was a key that moves between the controls of the
// settings page shown (Tab, Shift+Tab), and was handled so.
bool IsSettingsDialogMessage(App& app, MSG& message);

// The end of the run: the resources the pages hold beyond their windows go.
void ReleaseSettingsWindow(App& app);

}  // namespace moritelda
