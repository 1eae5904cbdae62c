/*
 * Holds the hotkey page's table and the steps between settings, controls and the save report, none
 * of which keep state between calls. HOTKEY_ROWS ties each registration bit to its controls, its
 * setting and its cell on the grid. SettingFromControls turns what a row's controls answer into a
 * setting. HotkeyRowsToReport picks the failed rows that have a key, and ReportHotkeySave turns
 * those rows and the outcome of the write into the notice text.
 */
#include "settingsui/hotkey_logic.h"

#include "resources/resource_ids.h"
#include "ui/request_logic.h"

namespace moritelda {

namespace {
// These are the grid's columns and rows as the page lays them out. The desktop rows follow
// DESKTOP_1, so desktop n sits on grid row n + 1.
constexpr int GO = 0, SEND = 1, TAKE = 2;
constexpr int NEXT = 0, PREV = 1, DESKTOP_1 = 2;
// The later rows take consecutive control ids from these two bases, one offset per row in table
// order.
constexpr int F = ID_HOTKEY_FURTHER, W = ID_WINKEY_FURTHER;
}  // namespace

// Order matters here: index i is failure bit i, so a row cannot move without its registration
// identifier. The change and list hotkeys share the last line, in columns 0 and 2.
const HotkeyRow HOTKEY_ROWS[HOTKEY_ROW_COUNT] = {
    {TEXT_HOTKEY_CHANGE, 0, ID_HOTKEY_CHANGE, ID_WINKEY_CHANGE, &Settings::hkChange, HOTKEY_LAST_LINE, 0},
    {TEXT_HOTKEY_NEXT, 0, ID_HOTKEY_NEXT, ID_WINKEY_NEXT, &Settings::hkNext, NEXT, GO},
    {TEXT_HOTKEY_PREV, 0, ID_HOTKEY_PREV, ID_WINKEY_PREV, &Settings::hkPrev, PREV, GO},
    {TEXT_HOTKEY_SEND_NEXT, 0, F + 0, W + 0, &Settings::hkSendNext, NEXT, SEND},
    {TEXT_HOTKEY_SEND_PREV, 0, F + 1, W + 1, &Settings::hkSendPrev, PREV, SEND},
    {TEXT_HOTKEY_SEND_TO, 1, F + 2, W + 2, &Settings::hkSend1, DESKTOP_1, SEND},
    {TEXT_HOTKEY_SEND_TO, 2, F + 3, W + 3, &Settings::hkSend2, DESKTOP_1 + 1, SEND},
    {TEXT_HOTKEY_SEND_TO, 3, F + 4, W + 4, &Settings::hkSend3, DESKTOP_1 + 2, SEND},
    {TEXT_HOTKEY_SEND_TO, 4, F + 5, W + 5, &Settings::hkSend4, DESKTOP_1 + 3, SEND},
    {TEXT_HOTKEY_TAKE_NEXT, 0, F + 6, W + 6, &Settings::hkTakeNext, NEXT, TAKE},
    {TEXT_HOTKEY_TAKE_PREV, 0, F + 7, W + 7, &Settings::hkTakePrev, PREV, TAKE},
    {TEXT_HOTKEY_GO_TO, 1, F + 8, W + 8, &Settings::hkGo1, DESKTOP_1, GO},
    {TEXT_HOTKEY_GO_TO, 2, F + 9, W + 9, &Settings::hkGo2, DESKTOP_1 + 1, GO},
    {TEXT_HOTKEY_GO_TO, 3, F + 10, W + 10, &Settings::hkGo3, DESKTOP_1 + 2, GO},
    {TEXT_HOTKEY_GO_TO, 4, F + 11, W + 11, &Settings::hkGo4, DESKTOP_1 + 3, GO},
    {TEXT_HOTKEY_LIST, 0, F + 12, W + 12, &Settings::hkList, HOTKEY_LAST_LINE, 2},
};

std::string HotkeyName(const std::string& labelText, int labelDesktop) {
    std::string name = labelText;
    // Only the first "%d" is replaced, and a text without one comes back unchanged, so
    // labelDesktop 0 does no harm. For example, "Desktop %d" with 3 gives "Desktop 3".
    const std::string::size_type place = name.find("%d");
    if (place != std::string::npos) name.replace(place, 2, std::to_string(labelDesktop));
    return name;
}

HotkeyControlValues ControlValuesOf(const HotkeySetting& setting) {
    HotkeyControlValues values;
    values.hotkey = setting.hotkeyCode;
    values.winKeyCheck = setting.winKey;
    return values;
}

HotkeySetting SettingFromControls(const HotkeySetting& old, std::uintptr_t hotkeyAnswer,
                                  std::uintptr_t winKeyCheckAnswer) {
    HotkeySetting setting = old;
    // Both answers are cut to the 16 bits the setting keeps, and the other fields of old are
    // carried over.
    setting.hotkeyCode = static_cast<std::uint16_t>(hotkeyAnswer & 0xFFFF);
    setting.winKey = static_cast<std::uint16_t>(winKeyCheckAnswer & 0xFFFF);
    setting.modifiers = HotkeyModifiers(setting.hotkeyCode, setting.winKey);
    return setting;
}

unsigned HotkeyRowsToReport(const Settings& settings, unsigned failedRegistrations) {
    unsigned rows = 0;
    for (int row = 0; row < HOTKEY_ROW_COUNT; ++row) {
        const HotkeySetting& setting = settings.*HOTKEY_ROWS[row].setting;
        // The low byte of the hotkey control's value is the key. When it is zero the row has no
        // hotkey, and a failed registration is not reported.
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
    if (place != std::string::npos) notSaved.replace(place, 2, settingsPath);

    std::string rows;
    for (int row = 0; row < HOTKEY_ROW_COUNT; ++row) {
        if (rowsNotRegistered & (1u << row)) rows += "\r\n" + texts.rowLabels[row];
    }
    // There are four outcomes. No rows and saved shows nothing. No rows and not saved shows the
    // path notice as an error. Rows and saved give a warning ending with savedAnyway. Rows and not
    // saved give an error ending with the path notice.
    if (rows.empty() && saved) return report;

    report.show = true;
    report.error = !saved;
    if (rows.empty()) {
        report.text = notSaved;
    } else {
        // Each label already begins with a line break. So if rows 0 and 15 fail, the text is the
        // heading, a blank line, the two labels on their own lines, a blank line and the closing
        // text.
        report.text = texts.notRegistered + "\r\n" + rows + "\r\n\r\n" + (saved ? texts.savedAnyway : notSaved);
    }
    return report;
}

}  // namespace moritelda
