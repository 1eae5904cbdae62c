// The hotkey page's decisions: which controls show which hotkey of the
// settings, the values that go into the controls and back, and what the user
// is told after a save. No platform types, so that they are tested natively.
#pragma once

#include <cstdint>
#include <string>

#include "resources/control_ids.h"
#include "storage/settings.h"

namespace moritelda {

// Every hotkey of the program has its row, in the order of the identifiers
// it is registered with.
constexpr int HOTKEY_ROW_COUNT = 16;

// Where a hotkey sits on the page: a grid whose rows are the desktops a
// hotkey goes to (next, previous, 1 to 4) and whose columns say what goes
// there (the user, the active window alone, or both), and below it a line
// with the desktop-switching hotkey in the first column and the window-list
// hotkey in the last, each after its own name.
constexpr int HOTKEY_GRID_ROWS = 6;
constexpr int HOTKEY_GRID_COLUMNS = 3;
constexpr int HOTKEY_LAST_LINE = HOTKEY_GRID_ROWS;  // the grid row of that line

// One row of the page. Row i holds the hotkey registered with identifier
// HOTKEY_ID_CHANGE + i, so bit i of RegisterHotkeys' failures belongs to it.
struct HotkeyRow {
    unsigned labelText;  // string-table id of the hotkey's name, with "%d" for labelDesktop
    int labelDesktop;    // 1 to 4, or 0 when the name has no number
    int hotkeyControl;
    int winKeyBox;
    HotkeySetting Settings::*setting;
    int gridRow;
    int gridColumn;
};
extern const HotkeyRow HOTKEY_ROWS[HOTKEY_ROW_COUNT];

// The name of a hotkey as the user reads it: its text with the desktop
// number put in for "%d".
std::string HotkeyName(const std::string& labelText, int labelDesktop);

// What a row's controls are given: the hotkey control's value and the check
// box's state, each zero-extended from its 16 bits.
struct HotkeyControlValues {
    std::uintptr_t hotkey = 0;
    std::uintptr_t winKeyCheck = 0;
};
HotkeyControlValues ControlValuesOf(const HotkeySetting& setting);

// The row's setting from the answers of its hotkey control and its check box
// (their low 16 bits), with the modifier bits the system's registration
// wants; spare stays as it was.
HotkeySetting SettingFromControls(const HotkeySetting& old, std::uintptr_t hotkeyAnswer,
                                  std::uintptr_t winKeyCheckAnswer);

// The rows to name as not registered: those whose registration failed and
// that have a key at all (a row without a key holds no combination that
// anyone could take).
unsigned HotkeyRowsToReport(const Settings& settings, unsigned failedRegistrations);

// The string-table texts of the report.
struct HotkeySaveTexts {
    std::string notRegistered;           // heading before the rows not registered
    std::string rowLabels[HOTKEY_ROW_COUNT];
    std::string savedAnyway;             // the settings were written all the same
    std::string notSaved;                // the settings file could not be written; "%s" its path
};

struct HotkeySaveReport {
    bool show = false;   // false: all went well, nothing to say
    bool error = false;  // the settings were not saved
    std::string text;
};

// What the save button tells the user: the rows whose hotkeys could not be
// registered, and whether the settings reached their file. A failed write is
// never passed over, nor followed by a word of success.
HotkeySaveReport ReportHotkeySave(unsigned rowsNotRegistered, bool saved, const std::string& settingsPath,
                                  const HotkeySaveTexts& texts);

}  // namespace moritelda
