// The settings record, its file moritelda.ini, the defaults of a first run,
// and the position file defskin2.set of the floating switcher.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text_cut.h"
#include "platform/window_system.h"  // PointRecord, RectRecord

namespace moritelda {

// The switcher's display type, 1 to 5; 0 or less means none chosen yet.
using DisplayType = std::int32_t;

struct HotkeySetting {
    std::uint16_t hotkeyCode = 0;  // hotkey control value: key low byte, HOTKEYF_* high byte
    std::uint16_t winKey = 0;      // non-zero when the Windows key belongs to it
    std::uint16_t modifiers = 0;   // MOD_* bits for RegisterHotKey
    std::uint16_t spare = 0;       // kept in the file, used by nothing
};

// A desktop's name keeps at most this many bytes of the ANSI code page: a
// longer one is cut on a whole character.
constexpr std::size_t MAX_DESKTOP_NAME_BYTES = 40;
constexpr int NAMED_DESKTOPS = 4;

// The choices for a window that calls from a desktop not shown.
constexpr std::int32_t WINDOW_CALLS_LEAVE = 0;         // it is left where it is
constexpr std::int32_t WINDOW_CALLS_BRING = 1;         // it joins the desktop shown
constexpr std::int32_t WINDOW_CALLS_SHOW_DESKTOP = 2;  // its desktop is shown

struct Settings {
    DisplayType displayType = 0;
    std::int32_t skinParam = 0;
    std::int32_t startMode = 0;  // 1 all users, 2 current user, 3 no autostart
    HotkeySetting hkChange;
    HotkeySetting hkNext;
    HotkeySetting hkPrev;
    // The hotkeys that send the active window to another desktop (staying
    // here), take it along there, go straight to a desktop, or open the
    // window list at the mouse pointer. None has a default: each is a line
    // of its own in the file only once it has a key.
    HotkeySetting hkSendNext;
    HotkeySetting hkSendPrev;
    HotkeySetting hkSend1;
    HotkeySetting hkSend2;
    HotkeySetting hkSend3;
    HotkeySetting hkSend4;
    HotkeySetting hkTakeNext;
    HotkeySetting hkTakePrev;
    HotkeySetting hkGo1;
    HotkeySetting hkGo2;
    HotkeySetting hkGo3;
    HotkeySetting hkGo4;
    HotkeySetting hkList;
    // Windows leaving the screen are minimized before they are hidden, so
    // that they come back through a restore. Written to the file only when
    // it is off, so that a file with the defaults keeps its five lines.
    bool minimizeOnHide = true;
    // After each switch a small window tells the desktop shown, for about a
    // second. Off by default, so written to the file only when it is on.
    bool switchIndicator = false;
    // What else happens when a window of a desktop not shown calls (shows
    // itself, activates itself, flashes its taskbar button), besides the
    // mark of its desktop: WINDOW_CALLS_LEAVE (the default), _BRING or
    // _SHOW_DESKTOP. Written to the file only when it is not the default.
    std::int32_t windowCalls = 0;
    // The name of desktop 1 to 4, empty for a desktop without one. Each is
    // a line of the file only when it is set, as the text stands to the end
    // of the line, so commas, equals signs and blanks are part of it.
    std::string desktopNames[NAMED_DESKTOPS];
};

// The hotkeys kept in lines of their own after the first five, in the order
// they are written.
struct ExtraHotkeyLine {
    const char* key;
    HotkeySetting Settings::*setting;
};
constexpr int EXTRA_HOTKEY_LINES = 13;
extern const ExtraHotkeyLine EXTRA_HOTKEYS[EXTRA_HOTKEY_LINES];

// The process-wide settings and the first-run flag, as at process start.
struct SettingsState {
    Settings settings;
    std::int32_t firstRun = 0;
};

// Resets the record (startMode excepted) and reads the settings file over it.
// 1 when the file was read, 0 when it cannot be opened. isLead is the
// lead-byte test of the code page the names are in (none: a single-byte one),
// by which a name too long is cut.
int LoadSettings(Settings& settings, const char* path = "./moritelda.ini", LeadByteTest isLead = nullptr);
// Reads the records of content, the bytes of a settings file, over the record
// as LoadSettings does after its reset: a key the content lacks leaves its
// fields as they are.
void ParseSettings(const std::string& content, Settings& settings, LeadByteTest isLead = nullptr);

// The name a desktop keeps for a text the user gave: without its line
// breaks (a name is one line of the file), and cut on a whole character to
// MAX_DESKTOP_NAME_BYTES. Everything else, blanks at either end included,
// stays as it was given.
std::string DesktopNameOf(const std::string& text, LeadByteTest isLead);

// When no display type was chosen: sets firstRun and the default hotkeys
// (Windows+Right next, Windows+Left previous, none for a change). True when it
// did, so that the shell shows the first-run notice.
bool ApplyFirstRunDefaults(SettingsState& state);

// The exact bytes of the settings file for the record: the five lines, then
// a line for each further hotkey that has a key, "MinimizeOnHide=0" only
// when windows are hidden without being minimized first, "SwitchIndicator=1"
// only when the switch indicator is on, "WindowCalls=N" only when a window
// that calls is brought or its desktop shown, and a
// "DesktopNameN=" line for each desktop that has a name.
std::string FormatSettings(const Settings& settings);
// False when the file could not be written; the old file then stays.
bool SaveSettings(const Settings& settings, const char* path = "./moritelda.ini");

// The value of CW_USEDEFAULT: the system chooses the position.
constexpr std::int32_t DEFAULT_POSITION = INT32_MIN;

// Left and top of the stored switcher rectangle; both DEFAULT_POSITION when the
// file is missing or too short to hold them.
PointRecord LoadSwitcherPosition(const char* path = "./defskin2.set");
// Left and top of the bytes of a position file, as LoadSwitcherPosition gives
// them.
PointRecord DecodeSwitcherPosition(const std::string& bytes);
// The 16 bytes of the position file for a window rectangle.
std::string EncodeSwitcherPosition(const RectRecord& rect);
// Stores the window rectangle as 16 bytes. False when it could not be written.
bool SaveSwitcherPosition(const RectRecord& rect, const char* path = "./defskin2.set");

}  // namespace moritelda
