// The settings window's entry for the rest of the program.
#pragma once

namespace moritelda {

struct App;

// Creates the settings window or, when it exists, refreshes and shows it.
// Its lists show the tasks as they are now, so the task table is refreshed
// first.
void OpenSettingsWindow(App& app);

}  // namespace moritelda
