#include "settingsui/display_logic.h"

#include "resources/resource_ids.h"

namespace moritelda {

namespace {

bool IsDisplayType(DisplayType type) { return type >= 1 && type <= 5; }

// Moves the autostart value to the new mode's key and gives the mode in force
// afterwards. The new value is written before the old one is deleted, so a
// write that fails leaves the old mode wholly in force.
std::int32_t MoveAutostart(std::int32_t oldMode, std::int32_t newMode, DisplayApplyEffects& effects,
                           unsigned& failures) {
    const auto deleteOld = [&](std::int32_t mode) {
        if (oldMode != mode) return true;
        const bool machine = mode == START_ALL_USERS;
        if (effects.DeleteRunValue(machine ? RunKey::Machine : RunKey::User)) return true;
        failures |= machine ? FAILED_MACHINE_DELETE : FAILED_USER_DELETE;
        return false;
    };
    switch (newMode) {
    case START_ALL_USERS:
        if (!effects.WriteRunValue(RunKey::Machine)) {
            failures |= FAILED_MACHINE_WRITE;
            return oldMode;
        }
        deleteOld(START_THIS_USER);
        return newMode;
    case START_THIS_USER:
        if (!effects.WriteRunValue(RunKey::User)) {
            failures |= FAILED_USER_WRITE;
            return oldMode;
        }
        deleteOld(START_ALL_USERS);
        return newMode;
    case START_NONE: {
        // A value that could not be deleted still starts the program.
        const bool machineGone = deleteOld(START_ALL_USERS);
        const bool userGone = deleteOld(START_THIS_USER);
        return machineGone && userGone ? newMode : oldMode;
    }
    default: return oldMode;  // no start-up entry chosen
    }
}

}  // namespace

DisplayApplyResult ApplyDisplaySettings(SettingsState& state, int typePosition, int startPosition,
                                        const DisplayChecks& checks, const DesktopNames& names,
                                        DisplayApplyEffects& effects) {
    DisplayApplyResult result;
    Settings& settings = state.settings;
    const DisplayType newType = typePosition + 1;
    const std::int32_t newStart = startPosition < 0 ? 0 : startPosition + 1;
    if (!IsDisplayType(newType)) {
        result.noDisplayType = true;
        return result;
    }
    if (newType != settings.displayType) {
        effects.DestroySwitcher();
        if (!effects.CreateSwitcher(newType)) {
            // The switcher the user had comes back; nothing else changes.
            if (IsDisplayType(settings.displayType)) effects.CreateSwitcher(settings.displayType);
            result.switcherFellBack = true;
            return result;
        }
    }
    if (newStart != settings.startMode) {
        settings.startMode = MoveAutostart(settings.startMode, newStart, effects, result.failures);
    }
    settings.displayType = newType;
    settings.skinParam = 0;
    settings.minimizeOnHide = checks.minimizeOnHide;
    settings.switchIndicator = checks.switchIndicator;
    settings.windowCalls = checks.windowCalls;
    for (int desktop = 0; desktop < NAMED_DESKTOPS; ++desktop) settings.desktopNames[desktop] = names[desktop];
    // The chosen switcher is in place, so the first run is over: a folder
    // that cannot be written must not keep the settings window open, and
    // every switch refused, for the rest of the run.
    state.firstRun = 0;
    if (!effects.SaveSettings(settings)) result.failures |= FAILED_SAVE;
    return result;
}

std::vector<unsigned> ApplyReportTexts(const DisplayApplyResult& result) {
    if (result.noDisplayType) return {TEXT_FIRST_RUN};
    if (result.switcherFellBack) return {};
    if (result.failures == 0) return {TEXT_CHANGES_APPLIED};
    std::vector<unsigned> texts = {TEXT_APPLY_INCOMPLETE};
    const struct {
        unsigned failure;
        unsigned text;
    } lines[] = {
        {FAILED_SAVE, TEXT_SETTINGS_NOT_SAVED},
        {FAILED_MACHINE_WRITE, TEXT_RUN_MACHINE_NOT_WRITTEN},
        {FAILED_USER_WRITE, TEXT_RUN_USER_NOT_WRITTEN},
        {FAILED_MACHINE_DELETE, TEXT_RUN_MACHINE_NOT_DELETED},
        {FAILED_USER_DELETE, TEXT_RUN_USER_NOT_DELETED},
    };
    for (const auto& line : lines) {
        if ((result.failures & line.failure) != 0) texts.push_back(line.text);
    }
    return texts;
}

std::string RunValueText(const std::string& modulePath) { return "\"" + modulePath + "\""; }

}  // namespace moritelda
