/*
 * Builds the window list's lines, turns a chosen command back into its task, shortens long titles
 * and keeps each task's last look for programs that stop answering. WindowListLines gives each
 * desktop from 1 to 4 a heading line followed by its tasks, and WindowListChoice reads a command
 * as an index into those same lines. TaskLookCache frees a kept icon when it replaces or forgets
 * it, and all kept icons when it ends.
 */
#include "frontends/window_list_logic.h"

#include <set>

namespace moritelda {

std::vector<ListLine> WindowListLines(const std::vector<ListedTask>& tasks, std::int32_t currentDesktop) {
    std::vector<std::int32_t> order;
    // A current desktop outside 1 to 4 gets no leading group; for current 3 the order is 3, 1, 2,
    // 4.
    if (currentDesktop >= 1 && currentDesktop <= 4) order.push_back(currentDesktop);
    for (std::int32_t desktop = 1; desktop <= 4; ++desktop) {
        if (desktop != currentDesktop) order.push_back(desktop);
    }
    std::vector<ListLine> lines;
    for (std::int32_t desktop : order) {
        lines.push_back({desktop, NO_WINDOW});
        for (const ListedTask& task : tasks) {
            // Bit desktop-1 of the mask: desktop 2 tests 0b10. A task on several desktops is
            // listed in each of their groups.
            if (task.window != NO_WINDOW && (task.desktopMask & (1 << (desktop - 1))) != 0) {
                lines.push_back({desktop, task.window});
            }
        }
    }
    return lines;
}

ListChoice WindowListChoice(const std::vector<ListLine>& lines, int command, bool shiftHeld) {
    // Computed in long long so a command below FIRST_LIST_COMMAND gives a negative index, not an
    // overflow; that index, like a heading's line, yields the empty choice.
    const long long index = static_cast<long long>(command) - FIRST_LIST_COMMAND;
    if (index < 0 || index >= static_cast<long long>(lines.size())) return {};
    const ListLine& line = lines[static_cast<std::size_t>(index)];
    if (line.window == NO_WINDOW) return {};
    return {line.window, line.desktop, shiftHeld};
}

std::string ListTitle(const std::string& title, LeadByteTest isLead) {
    if (title.size() <= LIST_TITLE_BYTES) return title;
    const std::string ellipsis = "...";
    return title.substr(0, FittingBytes(title, LIST_TITLE_BYTES - ellipsis.size(), isLead)) + ellipsis;
}

TaskLookCache::~TaskLookCache() {
    for (const auto& [window, look] : kept_) Free(look.icon);
}

TaskLook TaskLookCache::Answered(WindowHandle window, const TaskLook& now, std::uintptr_t fallbackIcon) {
    TaskLook& kept = kept_[window];
    kept.title = now.title;
    // A null answer keeps the earlier icon; only a non-null icon frees and replaces it.
    const std::uintptr_t icon = now.icon != 0 && copy_ ? copy_(now.icon) : now.icon;
    if (icon != 0) {
        Free(kept.icon);
        kept.icon = icon;
    }
    TaskLook shown = kept;
    if (shown.icon == 0) shown.icon = fallbackIcon;
    return shown;
}

TaskLook TaskLookCache::Silent(WindowHandle window, const std::string& titleNow, std::uintptr_t fallbackIcon) const {
    TaskLook shown;
    const auto found = kept_.find(window);
    if (found != kept_.end()) shown = found->second;
    // A window with no kept title takes the one read now.
    if (shown.title.empty()) shown.title = titleNow;
    if (shown.icon == 0) shown.icon = fallbackIcon;
    return shown;
}

void TaskLookCache::KeepOnly(const std::vector<WindowHandle>& windows) {
    const std::set<WindowHandle> live(windows.begin(), windows.end());
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (live.count(it->first) != 0) {
            ++it;
            continue;
        }
        Free(it->second.icon);
        // erase hands back the next entry, so the loop goes on without skipping.
        it = kept_.erase(it);
    }
}

}  // namespace moritelda
