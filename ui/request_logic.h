// What a request to change the desktop asks for, whichever door it comes
// through: the direction of the change message and of the switcher's cells,
// the desktop it goes to, and the program's hotkeys with the modifier bits
// of their registration. No platform types, so that they are tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "storage/settings.h"

namespace moritelda {

enum class Direction { Next, Previous, Current };

// The desktop a request goes to from the current one: next wraps 4 to 1,
// previous wraps 1 to 4.
std::int32_t TargetDesktop(std::int32_t currentDesktop, Direction direction);

// The direction carried by the change message's lParam: -1 next, -2 previous,
// anything else the current desktop.
Direction ChangeMessageDirection(std::intptr_t lParam);

// The direction of a hotkey identifier: 4641 and 4642 next, 4643 previous.
// Any other identifier is none of the program's hotkeys and asks for nothing.
constexpr int HOTKEY_ID_CHANGE = 4641;
constexpr int HOTKEY_ID_NEXT = 4642;
constexpr int HOTKEY_ID_PREV = 4643;
std::optional<Direction> HotkeyDirection(int hotkeyId);

// The hotkeys after the first three, numbered on from them in the order of
// their lines in the settings file: send the active window to the next or
// previous desktop or to desktop 1 to 4 (the user stays), take it to the
// next or previous desktop (the user goes along), go straight to desktop 1
// to 4, and open the window list at the mouse pointer.
constexpr int HOTKEY_ID_SEND_NEXT = 4644;
constexpr int HOTKEY_ID_SEND_PREV = 4645;
constexpr int HOTKEY_ID_SEND_1 = 4646;  // to 4649 for desktop 4
constexpr int HOTKEY_ID_TAKE_NEXT = 4650;
constexpr int HOTKEY_ID_TAKE_PREV = 4651;
constexpr int HOTKEY_ID_GO_1 = 4652;  // to 4655 for desktop 4
constexpr int HOTKEY_ID_LIST = 4656;
constexpr int HOTKEY_COUNT = HOTKEY_ID_LIST - HOTKEY_ID_CHANGE + 1;

enum class HotkeyKind { None, Switch, Go, Move, WindowList };

// What a hotkey asks for.
struct HotkeyAction {
    HotkeyKind kind = HotkeyKind::None;
    Direction direction = Direction::Current;  // Switch
    // Go: the desktop 1 to 4. Move: the request, a desktop 1 to 4 or
    // MOVE_NEXT / MOVE_PREVIOUS, for MoveTarget.
    std::int32_t desktop = 0;
    bool follow = false;  // Move: the user goes along
};
HotkeyAction HotkeyActionOf(int hotkeyId);

// Switch requests queued one behind the other (a key held down, quick
// presses, a script that posts them) are served as one switch, a burst: each
// request is taken from where the one before it led, so that three steps to
// the next desktop from desktop 1 lead to desktop 4 and of several go-tos the
// last one wins. No request is lost: each counts. A switch or a go-to folds
// into a burst; any other request ends it.
bool FoldsIntoBurst(const HotkeyAction& request);
std::int32_t BurstTarget(std::int32_t currentDesktop, const std::vector<HotkeyAction>& burst);

// The setting that holds the hotkey of an identifier; null for an
// identifier that is none of the program's.
HotkeySetting Settings::*HotkeySettingOf(int hotkeyId);

// Hotkey-control flags in the high byte of a hotkey code.
constexpr std::uint16_t HOTKEY_FLAG_SHIFT = 0x01;
constexpr std::uint16_t HOTKEY_FLAG_CONTROL = 0x02;
constexpr std::uint16_t HOTKEY_FLAG_ALT = 0x04;
constexpr std::uint16_t HOTKEY_FLAG_EXT = 0x08;
// Modifier bits of the system's hotkey registration.
constexpr std::uint16_t MOD_ALT_BIT = 1;
constexpr std::uint16_t MOD_CONTROL_BIT = 2;
constexpr std::uint16_t MOD_SHIFT_BIT = 4;
constexpr std::uint16_t MOD_WIN_BIT = 8;

// The modifier bits for the system from a hotkey control's value and the
// Windows-key check box. The extended-key flag is no modifier.
std::uint16_t HotkeyModifiers(std::uint16_t hotkeyCode, std::uint16_t winKey);

}  // namespace moritelda
