// Keeping the task table in step with the windows that exist.
#include <utility>
#include <vector>

#include "desktop/engine.h"

namespace moritelda {

std::int32_t DesktopEngine::WindowShowState(WindowHandle window) {
    if (windows_.IsIconic(window)) return SHOW_MINNOACTIVE;
    if (windows_.IsZoomed(window)) return SHOW_MAXIMIZED;
    const WindowLook* const look = FreshLook(window);
    const bool visible = look != nullptr ? look->visible : windows_.IsWindowVisible(window);
    return visible ? SHOW_NOACTIVATE : SHOW_HIDE;
}

const DesktopEngine::WindowLook* DesktopEngine::FreshLook(WindowHandle window) const {
    if (!walkLooksFresh_) return nullptr;
    const auto found = walkIndex_.find(window);
    return found == walkIndex_.end() ? nullptr : &walkLooks_[found->second];
}

void DesktopEngine::InitTaskRecord(TaskRecord& record, WindowHandle window, WindowTexts& texts) {
    record.hwnd = window;
    for (std::int32_t& show : record.show) show = SHOW_HIDE;
    // A new window always belongs to the desktop on which it is first seen,
    // whatever its rule says; the rule only adds desktops.
    const std::int32_t state = WindowShowState(window);
    record.show[state_.currentDesktop] = state;
    record.show[0] = state;
    if (!HasRules(rules_)) return;
    if (!texts.read) ReadWindowTexts(window, texts);
    const std::int32_t mask = FindRuleMask(rules_, texts.title, texts.className);
    if (mask == NO_RULE) return;
    for (int desktop = 1; desktop < DESKTOP_SLOTS; ++desktop) {
        if (mask & (1 << (desktop - 1))) record.show[desktop] = WindowShowState(window);
    }
}

void DesktopEngine::MergeTaskbarTasks() {
    OperationScope operation(*this);
    state_.foundCount = 0;
    WalkTaskbar(
        [this](WindowHandle window, std::intptr_t userValue) { return CollectTaskbarWindow(window, userValue); }, 0);
    AddFoundTasks();
}

void DesktopEngine::AddFoundTasks() {
    OperationScope operation(*this);
    // Each found window is compared only with the records that existed before
    // this merge, so a window the walk delivered twice gets two records.
    const std::int32_t old = state_.taskCount;
    std::int32_t n = old;
    for (std::int32_t f = 0; f < state_.foundCount; ++f) {
        const WindowHandle window = state_.foundWindows[f];
        bool known = false;
        for (std::int32_t k = 0; k < old && !known; ++k) {
            known = state_.tasks[k] && state_.tasks[k]->hwnd == window;
        }
        if (known) continue;
        // The table keeps one entry free; filling it ends the program. The
        // bound is tested before anything is stored.
        if (n >= MAX_TASKS) {
            state_.taskCount = MAX_TASKS;
            EndAtWindowLimit();
        }
        state_.tasks[n] = std::make_unique<TaskRecord>();
        InitTaskRecord(*state_.tasks[n], window, state_.foundTexts[f]);
        ++n;
        if (n == MAX_TASKS) {
            state_.taskCount = n;
            EndAtWindowLimit();
        }
    }
    state_.taskCount = n;
}

void DesktopEngine::PruneTasks() {
    OperationScope operation(*this);
    const std::int32_t current = state_.currentDesktop;
    std::int32_t firstDead = -1;
    std::vector<bool> dead(static_cast<std::size_t>(state_.taskCount));
    for (std::int32_t i = state_.taskCount - 1; i >= 0; --i) {
        TaskRecord& record = *state_.tasks[i];
        // A window that the walk just now found among the top-level windows
        // exists; only one it did not find is asked (gone, mostly, but a
        // program may have made its window the child of another).
        const bool alive = FreshLook(record.hwnd) != nullptr || windows_.IsWindow(record.hwnd);
        if (!alive) {
            dead[static_cast<std::size_t>(i)] = true;
            firstDead = i;
        } else if (record.show[current] != SHOW_HIDE) {
            // A window hidden on this desktop does not join it by showing
            // itself; a window of this desktop that hid itself leaves it (its
            // program put it away, to its tray icon or for later), and is
            // not shown again at the next return.
            record.show[current] = WindowShowState(record.hwnd);
            if (record.show[current] == SHOW_HIDE && !late_.IsLate(record.hwnd)) {
                hidItself_.insert(record.hwnd);
            }
        } else if (hidItself_.count(record.hwnd) != 0) {
            // Brought back by its program (from its tray icon): it joins the
            // desktop the user is on.
            const std::int32_t state = WindowShowState(record.hwnd);
            if (state != SHOW_HIDE) {
                record.show[current] = state;
                hidItself_.erase(record.hwnd);
            }
        }
    }

    if (firstDead >= 0) {
        // Survivors move down in their relative order.
        std::int32_t to = firstDead;
        for (std::int32_t from = firstDead; from < state_.taskCount; ++from) {
            if (dead[static_cast<std::size_t>(from)]) {
                state_.tasks[from].reset();
                continue;
            }
            if (from != to) state_.tasks[to] = std::move(state_.tasks[from]);
            ++to;
        }
        state_.taskCount = to;
    }

    // A desktop whose last restore a late window kept from finishing keeps
    // the arrangement it was to get: what is on screen now is the restore
    // half done, not the user's doing. The restore runs again and puts the
    // late window right once it answers. Once every late window of it is
    // gone, what is on screen is the user's again.
    if (unfinishedRestore_ == current && !RestoreStillLate(current)) unfinishedRestore_ = 0;
    if (unfinishedRestore_ == current) {
        state_.discoveredActive = NO_WINDOW;
        return;
    }
    state_.activeWindow[current] = state_.discoveredActive;
    state_.discoveredActive = NO_WINDOW;
    CaptureSnapshot();
}

bool DesktopEngine::RestoreStillLate(std::int32_t desktop) {
    const DesktopSnapshot& snapshot = state_.snapshots[desktop];
    bool late = false;
    for (std::int32_t i = 0; i < snapshot.count && !late; ++i) {
        const WindowHandle window = snapshot.windows[i];
        if (!windows_.IsWindow(window) || HiddenOnCurrentDesktop(window)) continue;
        // A placement or activation that outlived its wait may have landed
        // here from another desktop, or may still: until a restore has put
        // it right, what it shows is not the user's doing.
        if (lateCalls_.count(window) != 0) {
            late = true;
            continue;
        }
        // Late when this operation began: its queued requests may have
        // landed in another order than the restore asked, and an operation
        // that stays on the desktop runs the restore again to put it right.
        // But when the user leaves the desktop, one that answers now, its
        // thread back from everything queued for it, has taken whatever the
        // restore asked: what the desktop shows since is the user's, who has
        // worked with it, and is captured. One slow answer must not throw
        // away the whole visit.
        if (late_.Doubtful(window)) {
            late = !leaving_ || windows_.CallInFlight(window) || !late_.Responding(window) ||
                   !windows_.AwaitThread(window);
        }
    }
    return late;
}

}  // namespace moritelda
