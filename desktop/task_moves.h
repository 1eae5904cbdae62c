// Sending a task to another desktop: which desktop a request names, and the
// show commands the task has afterwards.
#pragma once

#include <cstdint>

namespace moritelda {

// Requests of a move: a desktop 1 to 4, or one of these directions.
constexpr std::int32_t MOVE_NEXT = -1;
constexpr std::int32_t MOVE_PREVIOUS = -2;
// Added to a request: the user goes along to the target desktop.
constexpr std::int32_t MOVE_FOLLOW = 0x100;

// The desktop a move from `current` goes to: 1 to 4 as named, next wraps 4 to
// 1, previous wraps 1 to 4; 0 for a request that names no desktop.
std::int32_t MoveTarget(std::int32_t current, std::int32_t request);

// The task's show commands after it moved from `current` to `target`, as the
// task page's check marks would set them. A task shown here leaves only this
// desktop: the mark of the current desktop is cleared, the target's is set. A
// task of other desktops only (moved from the window list or by a script)
// leaves every desktop it is on, and takes the state it had on the first of
// them. A target where the task is already shown keeps its command;
// otherwise the task takes the state it has now (its command on the desktop
// it leaves, or shown without activation), so that it comes back as it left.
// False when nothing changed: the target is no desktop, or the only desktop
// the task is on. A task on no desktop gains the target.
bool MoveShowCommands(std::int32_t show[5], std::int32_t current, std::int32_t target);

// The desktops a task is on: bit 0 for desktop 1 up to bit 3 for desktop 4.
std::int32_t DesktopMask(const std::int32_t show[5]);

}  // namespace moritelda
