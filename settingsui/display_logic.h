// What the display and startup page's apply button does, without the window
// system: the switcher is made anew when the display type changed (the
// previous type comes back when the new one cannot be made), the autostart
// value moves between the Run keys, and the settings are saved. The effects
// are handed to the caller's DisplayApplyEffects, and every failure is kept
// for the report.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/settings.h"

namespace moritelda {

// The Run key of the machine (all users) or of the current user.
enum class RunKey { Machine, User };

// Start-up modes, the start-up list's positions + 1.
constexpr std::int32_t START_ALL_USERS = 1;
constexpr std::int32_t START_THIS_USER = 2;
constexpr std::int32_t START_NONE = 3;

class DisplayApplyEffects {
public:
    virtual ~DisplayApplyEffects() = default;
    // The switcher window goes; its destruction still sees the old type.
    virtual void DestroySwitcher() = 0;
    // A switcher of that type with creation value 0; false when none was made
    // (the creator has told the user why).
    virtual bool CreateSwitcher(DisplayType type) = 0;
    // Writes or deletes the autostart value; false when the key could not be
    // opened or the value not written or deleted. Deleting a value that is not
    // there succeeds.
    virtual bool WriteRunValue(RunKey key) = 0;
    virtual bool DeleteRunValue(RunKey key) = 0;
    virtual bool SaveSettings(const Settings& settings) = 0;
};

// Failures of one apply, for the report.
enum ApplyFailure : unsigned {
    FAILED_SAVE = 1u << 0,
    FAILED_MACHINE_WRITE = 1u << 1,
    FAILED_USER_WRITE = 1u << 2,
    FAILED_MACHINE_DELETE = 1u << 3,
    FAILED_USER_DELETE = 1u << 4,
};

struct DisplayApplyResult {
    // No display type was chosen in the list: nothing was done.
    bool noDisplayType = false;
    // The new switcher could not be made: the previous type was made again
    // and nothing else was done; the creator's own message is the report.
    bool switcherFellBack = false;
    unsigned failures = 0;
};

// The names of desktops 1 to 4 as the page shows them, each already as a
// desktop keeps it (DesktopNameOf); empty for none.
using DesktopNames = std::array<std::string, NAMED_DESKTOPS>;

// The page's check boxes, as the settings name them.
struct DisplayChecks {
    bool minimizeOnHide = true;
    bool switchIndicator = false;
    // What happens when a window of another desktop calls (WINDOW_CALLS_*).
    std::int32_t windowCalls = WINDOW_CALLS_LEAVE;
};

// The apply with the lists' selected positions (-1 for none), the check
// boxes (minimizing windows before they are hidden, the switch indicator),
// and the desktops' names. Changes the settings and the first-run flag in
// state: the display type, skinParam 0, the check boxes' settings and the
// names always; startMode to the mode that is
// really in force afterwards (the old one when the new value could not be
// written, or the old value not deleted); firstRun is cleared once the
// chosen switcher is in place, also when the file could not be written (the
// failure is reported, and the choice holds for this run).
DisplayApplyResult ApplyDisplaySettings(SettingsState& state, int typePosition, int startPosition,
                                        const DisplayChecks& checks, const DesktopNames& names,
                                        DisplayApplyEffects& effects);

// The texts (string table identifiers) that report an apply, in order: the
// "changes applied" text when everything succeeded, else a heading and one
// text per failure; none after a fallback; the plea to make the settings when
// no display type was chosen.
std::vector<unsigned> ApplyReportTexts(const DisplayApplyResult& result);

// The autostart value for the program at modulePath: the whole path in
// quotation marks, so that a path with blanks names the program and nothing
// else.
std::string RunValueText(const std::string& modulePath);

}  // namespace moritelda
