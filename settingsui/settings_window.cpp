#include "settingsui/settings_window.h"

#include "shell/app.h"

namespace moritelda {

// The window itself is not built yet: opening it only refreshes the task
// table, as the window does before it fills its lists.
void OpenSettingsWindow(App& app) {
    // Inside a switch's message box a refresh would run the engine inside
    // itself; at the end of the program there is nothing to show.
    if (!app.switches.Accepting()) return;
    app.engine.MergeTaskbarTasks();
    app.engine.PruneTasks();
}

}  // namespace moritelda
