#include "frontends/skin_switcher.h"
#include "frontends/switcher_decisions.h"
#include "frontends/tray_window.h"
#include "settingsui/settings_window.h"
#include "shell/app.h"

namespace moritelda {

// Which switcher serves each display type. Each creator reports its own
// failures; the program runs on without a switcher when it made none.
HWND CreateSwitcherWindow(App& app, DisplayType displayType, std::int32_t creationValue) {
    switch (displayType) {
    case 1: return CreateUnderStartSwitcher(app);
    case 2: return CreateLayeredSwitcher(app);
    case 3: return CreateTrayWindow(app);
    case 4: return CreateStartPlaceSwitcher(app, creationValue);
    case 5: return CreateStartPlaceSwitcher(app, SKIN5_MARKER);
    default:
        // No display type chosen yet: the settings window, filled with the
        // tasks as they are, is where the user picks one.
        app.switches.RefreshTasks();
        OpenSettingsWindow(app);
        return nullptr;
    }
}

}  // namespace moritelda
