#include "frontends/skin_switcher.h"
#include "frontends/switcher_decisions.h"
#include "frontends/tray_window.h"
#include "settingsui/settings_window.h"
#include "shell/app.h"

namespace moritelda {

namespace {

// Which switcher serves each display type. Each creator reports its own
// failures.
HWND CreateOfType(App& app, DisplayType displayType, std::int32_t creationValue) {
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

bool LivesInTaskbar(DisplayType displayType) { return displayType == 1 || displayType == 4 || displayType == 5; }

}  // namespace

HWND CreateSwitcherWindow(App& app, DisplayType displayType, std::int32_t creationValue) {
    const HWND made = CreateOfType(app, displayType, creationValue);
    if (made != nullptr || !LivesInTaskbar(displayType) || displayType != app.settings.settings.displayType) {
        return made;
    }
    // The type in the settings cannot live in this taskbar (no Start button,
    // or too low), and its creator has said so: the floating switcher stands
    // in for the rest of the run, so that the user is never left without
    // one. A change of type on the settings page keeps its previous type
    // instead.
    app.settings.settings.displayType = 2;
    return CreateLayeredSwitcher(app);
}

}  // namespace moritelda
