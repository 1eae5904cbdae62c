/*
 * Turns a move request into a target desktop and rewrites a task's show commands for desktops 1 to
 * 4, never entry 0; DesktopMask packs the same entries into bits.
 */
#include "desktop/task_moves.h"

#include "platform/window_system.h"

namespace moritelda {

std::int32_t MoveTarget(std::int32_t current, std::int32_t request) {
    if (request >= 1 && request <= 4) return request;
    if (current < 1 || current > 4) return 0;
    if (request == MOVE_NEXT) return current % 4 + 1;
    // Both directions wrap by modular arithmetic: previous from 1 is (1 + 2) % 4 + 1 = 4, from 3
    // it is 2; next from 4 is 4 % 4 + 1 = 1.
    if (request == MOVE_PREVIOUS) return (current + 2) % 4 + 1;
    return 0;
}

bool MoveShowCommands(std::int32_t show[5], std::int32_t current, std::int32_t target) {
    if (target < 1 || target > 4) return false;
    const bool shownHere = current >= 1 && current <= 4 && show[current] != SHOW_HIDE;
    std::int32_t state = shownHere ? show[current] : std::int32_t{SHOW_HIDE};
    bool elsewhere = false;
    // Only a task hidden here scans the other desktops, target excluded: with desktops 1 to 4
    // hide, maximized, hide, hide, current 1 and target 3, it ends maximized on 3 alone.
    for (int desktop = 1; desktop <= 4 && !shownHere; ++desktop) {
        if (show[desktop] == SHOW_HIDE || desktop == target) continue;
        elsewhere = true;
        if (state == SHOW_HIDE) state = show[desktop];
    }
    // Shown here and moved here, or on the target alone: nothing moves.
    if (shownHere ? target == current : show[target] != SHOW_HIDE && !elsewhere) return false;
    if (show[target] == SHOW_HIDE) show[target] = state != SHOW_HIDE ? state : std::int32_t{SHOW_NOACTIVATE};
    for (int desktop = 1; desktop <= 4; ++desktop) {
        if (desktop != target && (shownHere ? desktop == current : true)) show[desktop] = SHOW_HIDE;
    }
    return true;
}

std::int32_t DesktopMask(const std::int32_t show[5]) {
    std::int32_t mask = 0;
    for (int desktop = 1; desktop <= 4; ++desktop) {
        if (show[desktop] != SHOW_HIDE) mask |= 1 << (desktop - 1);
    }
    return mask;
}

}  // namespace moritelda
