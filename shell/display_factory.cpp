#include "frontends/skin_switcher.h"
#include "frontends/switcher_logic.h"
#include "frontends/tray_window.h"
#include "shell/app.h"

namespace moritelda {

namespace {

// Which switcher serves each display type. Each creator reports its own
// failures.
HWND CreateOfType(App& app, DisplayType displayType, std::int32_t creationValue) {
    switch (displayType) {
    case 1: return app.skinSwitcher.CreateUnderStart();
    case 2: return app.skinSwitcher.CreateLayered();
    case 3: return app.trayWindow.Create();
    case 4: return app.skinSwitcher.CreateStartPlace(creationValue);
    case 5: return app.skinSwitcher.CreateStartPlace(SKIN5_MARKER);
    default:
        // No display type chosen yet: the settings window, filled with the
        // tasks as they are, is where the user picks one.
        app.switches.RefreshTasks();
        app.settingsWindow.Open();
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
    return app.skinSwitcher.CreateLayered();
}

HWND App::MakeSwitcher(DisplayType displayType, std::int32_t creationValue) {
    const HWND switcher = CreateSwitcherWindow(*this, displayType, creationValue);
    links.switcherWindow = reinterpret_cast<WindowHandle>(switcher);
    // The tray window stays hidden: only its icon is seen.
    if (switcher != nullptr && ShowsSwitcherWindow(displayType)) {
        ShowWindow(switcher, SW_SHOW);
        UpdateWindow(switcher);
    }
    return switcher;
}

void RecreateSwitcherInNewTaskbar(App& app) {
    const DisplayType displayType = app.settings.settings.displayType;
    if (!LivesInTaskbar(displayType)) return;
    const HWND taskbar = FindTaskbar();
    if (taskbar == nullptr) return;
    const HWND old = reinterpret_cast<HWND>(app.links.switcherWindow);
    if (old != nullptr && IsWindow(old)) {
        if (GetParent(old) == taskbar) return;  // it lives in this taskbar already
        DestroyWindow(old);
    }
    app.MakeSwitcher(displayType, app.settings.settings.skinParam);
}

}  // namespace moritelda
