#include "desktop/task_moves.h"

#include "platform/window_system.h"

namespace moritelda {

std::int32_t MoveTarget(std::int32_t current, std::int32_t request) {
    if (request >= 1 && request <= 4) return request;
    if (current < 1 || current > 4) return 0;
    if (request == MOVE_NEXT) return current % 4 + 1;
    if (request == MOVE_PREVIOUS) return (current + 2) % 4 + 1;
    return 0;
}

void MoveShowCommands(std::int32_t show[5], std::int32_t current, std::int32_t target) {
    if (target < 1 || target > 4 || target == current) return;
    if (show[target] == SHOW_HIDE) {
        const bool shownHere = current >= 1 && current <= 4 && show[current] != SHOW_HIDE;
        show[target] = shownHere ? show[current] : std::int32_t{SHOW_NOACTIVATE};
    }
    if (current >= 1 && current <= 4) show[current] = SHOW_HIDE;
}

std::int32_t DesktopMask(const std::int32_t show[5]) {
    std::int32_t mask = 0;
    for (int desktop = 1; desktop <= 4; ++desktop) {
        if (show[desktop] != SHOW_HIDE) mask |= 1 << (desktop - 1);
    }
    return mask;
}

}  // namespace moritelda
