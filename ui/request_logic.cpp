/*
 * Turns hotkey ids and change messages into requests for desktops 1 to 4. HotkeyActionOf sorts an
 * id into a switch, a move, a jump to a desktop or the window list, using HotkeyDirection and
 * fixed id ranges. BurstTarget replays a run of switch and jump requests from the current desktop
 * to find where it ends. HotkeySettingOf maps an id to its member of Settings, and HotkeyModifiers
 * turns a stored hotkey code into modifier bits.
 */
#include "ui/request_logic.h"

#include "desktop/task_moves.h"

namespace moritelda {

std::int32_t TargetDesktop(std::int32_t currentDesktop, Direction direction) {
    switch (direction) {
    // Wraps around: Next from 4 gives 1, Previous from 1 gives 4.
    case Direction::Next: return currentDesktop >= 4 ? 1 : currentDesktop + 1;
    case Direction::Previous: return currentDesktop <= 1 ? 4 : currentDesktop - 1;
    case Direction::Current: break;
    }
    return currentDesktop;
}

Direction ChangeMessageDirection(std::intptr_t lParam) {
    // Any lParam other than -1 or -2 means the current desktop.
    if (lParam == -1) return Direction::Next;
    if (lParam == -2) return Direction::Previous;
    return Direction::Current;
}

std::optional<Direction> HotkeyDirection(int hotkeyId) {
    switch (hotkeyId) {
    // The change hotkey and the next hotkey both step forward.
    case HOTKEY_ID_CHANGE:
    case HOTKEY_ID_NEXT: return Direction::Next;
    case HOTKEY_ID_PREV: return Direction::Previous;
    default: return std::nullopt;
    }
}

HotkeyAction HotkeyActionOf(int hotkeyId) {
    // An id that matches no case returns the action as it was constructed.
    HotkeyAction action;
    if (const auto direction = HotkeyDirection(hotkeyId)) {
        action.kind = HotkeyKind::Switch;
        action.direction = *direction;
    } else if (hotkeyId == HOTKEY_ID_SEND_NEXT || hotkeyId == HOTKEY_ID_TAKE_NEXT) {
        action.kind = HotkeyKind::Move;
        // MOVE_NEXT stands in desktop's place; follow is true only for the take hotkey.
        action.desktop = MOVE_NEXT;
        action.follow = hotkeyId == HOTKEY_ID_TAKE_NEXT;
    } else if (hotkeyId == HOTKEY_ID_SEND_PREV || hotkeyId == HOTKEY_ID_TAKE_PREV) {
        action.kind = HotkeyKind::Move;
        action.desktop = MOVE_PREVIOUS;
        action.follow = hotkeyId == HOTKEY_ID_TAKE_PREV;
    } else if (hotkeyId >= HOTKEY_ID_SEND_1 && hotkeyId < HOTKEY_ID_SEND_1 + 4) {
        action.kind = HotkeyKind::Move;
        action.desktop = hotkeyId - HOTKEY_ID_SEND_1 + 1;
    } else if (hotkeyId >= HOTKEY_ID_GO_1 && hotkeyId < HOTKEY_ID_GO_1 + 4) {
        action.kind = HotkeyKind::Go;
        action.desktop = hotkeyId - HOTKEY_ID_GO_1 + 1;
    } else if (hotkeyId == HOTKEY_ID_LIST) {
        action.kind = HotkeyKind::WindowList;
    }
    return action;
}

// Only switches and jumps fold into one target; moves and the window list are carried out each on
// its own.
bool FoldsIntoBurst(const HotkeyAction& request) {
    return request.kind == HotkeyKind::Switch || request.kind == HotkeyKind::Go;
}

// From desktop 4 the burst Next, Go 2, Previous gives 1, then 2, then 1.
std::int32_t BurstTarget(std::int32_t currentDesktop, const std::vector<HotkeyAction>& burst) {
    std::int32_t target = currentDesktop;
    for (const HotkeyAction& request : burst) {
        if (request.kind == HotkeyKind::Switch) target = TargetDesktop(target, request.direction);
        if (request.kind == HotkeyKind::Go) target = request.desktop;
    }
    return target;
}

HotkeySetting Settings::*HotkeySettingOf(int hotkeyId) {
    switch (hotkeyId) {
    case HOTKEY_ID_CHANGE: return &Settings::hkChange;
    case HOTKEY_ID_NEXT: return &Settings::hkNext;
    case HOTKEY_ID_PREV: return &Settings::hkPrev;
    default: break;
    }
    // The further hotkeys are numbered in the order of their file lines.
    const int line = hotkeyId - HOTKEY_ID_SEND_NEXT;
    // Ids before HOTKEY_ID_SEND_NEXT or past the table's lines give a null member pointer.
    if (line < 0 || line >= EXTRA_HOTKEY_LINES) return nullptr;
    return EXTRA_HOTKEYS[line].setting;
}

std::uint16_t HotkeyModifiers(std::uint16_t hotkeyCode, std::uint16_t winKey) {
    // The flags sit in the code's high byte; the low byte is not read here.
    const std::uint16_t flags = static_cast<std::uint16_t>(hotkeyCode >> 8);
    std::uint16_t modifiers = 0;
    if (flags & HOTKEY_FLAG_ALT) modifiers |= MOD_ALT_BIT;
    if (flags & HOTKEY_FLAG_CONTROL) modifiers |= MOD_CONTROL_BIT;
    if (flags & HOTKEY_FLAG_SHIFT) modifiers |= MOD_SHIFT_BIT;
    // Any nonzero winKey adds the Windows key modifier.
    if (winKey != 0) modifiers |= MOD_WIN_BIT;
    return modifiers;
}

}  // namespace moritelda
