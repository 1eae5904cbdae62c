/*
 * Maps hotkey rows to their controls and settings, and carries the steps between a setting, its
 * controls and the report after a save. HOTKEY_ROWS ties each row's name text, hotkey control,
 * Windows-key box and setting. The functions below read and write through that table and hold no
 * state.
 */
#include "settingsui/hotkey_values.h"

#include "resources/resource_ids.h"
#include "shell/shell_decisions.h"

namespace moritelda {

// A row's index is its bit in the failure mask given to HotkeyRowsToReport, so the mask's bits
// must follow this order.
const HotkeyRow HOTKEY_ROWS[HOTKEY_ROW_COUNT] = {
    {TEXT_HOTKEY_CHANGE, ID_HOTKEY_CHANGE, ID_WINKEY_CHANGE, &Settings::hkChange},
    {TEXT_HOTKEY_NEXT, ID_HOTKEY_NEXT, ID_WINKEY_NEXT, &Settings::hkNext},
    {TEXT_HOTKEY_PREV, ID_HOTKEY_PREV, ID_WINKEY_PREV, &Settings::hkPrev},
};

HotkeyControlValues ControlValuesOf(const HotkeySetting& setting) {
    HotkeyControlValues values;
    values.hotkey = setting.hotkeyCode;
    values.winKeyCheck = setting.winKey;
    return values;
}

HotkeySetting SettingFromControls(const HotkeySetting& old, std::uintptr_t hotkeyAnswer,
                                  std::uintptr_t winKeyCheckAnswer) {
    HotkeySetting setting = old;
    // Only the low 16 bits of each answer are kept. The modifiers are worked out again from them,
    // and the other fields stay as they were in old.
    setting.hotkeyCode = static_cast<std::uint16_t>(hotkeyAnswer & 0xFFFF);
    setting.winKey = static_cast<std::uint16_t>(winKeyCheckAnswer & 0xFFFF);
    setting.modifiers = HotkeyModifiers(setting.hotkeyCode, setting.winKey);
    return setting;
}

unsigned HotkeyRowsToReport(const Settings& settings, unsigned failedRegistrations) {
    unsigned rows = 0;
    for (int row = 0; row < HOTKEY_ROW_COUNT; ++row) {
        const HotkeySetting& setting = settings.*HOTKEY_ROWS[row].setting;
        // A row whose low byte is zero has no key, so its failure is left out of the report.
        const bool hasKey = (setting.hotkeyCode & 0xFF) != 0;
        if (hasKey && (failedRegistrations & (1u << row))) rows |= 1u << row;
    }
    return rows;
}

HotkeySaveReport ReportHotkeySave(unsigned rowsNotRegistered, bool saved, const std::string& settingsPath,
                                  const HotkeySaveTexts& texts) {
    HotkeySaveReport report;
    std::string notSaved = texts.notSaved;
    const std::string::size_type place = notSaved.find("%s");
    // The path goes in for the first "%s" only; a text without one is used as it is.
    if (place != std::string::npos) notSaved.replace(place, 2, settingsPath);

    std::string rows;
    for (int row = 0; row < HOTKEY_ROW_COUNT; ++row) {
        if (rowsNotRegistered & (1u << row)) rows += "\r\n" + texts.rowLabels[row];
    }
    // Nothing is shown only when no row failed and the file was written. Otherwise report.error
    // depends on the failed write alone, not on the failed rows.
    if (rows.empty() && saved) return report;

    report.show = true;
    report.error = !saved;
    if (rows.empty()) {
        report.text = notSaved;
    } else {
        report.text = texts.notRegistered + "\r\n" + rows + "\r\n\r\n" + (saved ? texts.savedAnyway : notSaved);
    }
    return report;
}

}  // namespace moritelda
