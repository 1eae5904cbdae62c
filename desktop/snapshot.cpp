// Capturing and restoring a desktop's stacking order, placements, topmost
// states and active window.
#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

#include "desktop/engine.h"
#include "desktop/reach.h"
#include "desktop/taskbar.h"

namespace moritelda {

namespace {
constexpr int TITLE_BUFFER = 260;
// SWP_SHOWWINDOW puts back windows that were hidden since the capture.
// SWP_NOACTIVATE keeps each window where the chain puts it: an activated
// window rises to the top and would undo the order built so far. The
// desktop's active window is activated once, at the end.
// POS_ASYNCWINDOWPOS queues each request for the window's thread: moritelda
// never waits for another program's thread.
constexpr std::uint32_t RESTORE_FLAGS = POS_NOSIZE | POS_NOMOVE | POS_SHOWWINDOW | POS_NOACTIVATE | POS_ASYNCWINDOWPOS;
constexpr int RESTACK_ROUNDS = 2;
}  // namespace

void DesktopEngine::CaptureSnapshot() {
    OperationScope operation(*this);
    state_.snapshots[state_.currentDesktop].count = 0;
    // Hidden windows belong to other desktops (or to nobody).
    //
    // The walk of this operation has just looked at every top-level window,
    // in the stacking order: nothing has been asked of any window since.
    if (walkLooksFresh_) {
        walkLooksFresh_ = false;
        for (const WindowLook& look : walkLooks_) {
            if (look.visible) CaptureWindow(look.window, look.title);
        }
        return;
    }
    for (WindowHandle window : windows_.TopLevelWindows()) {
        if (windows_.IsWindowVisible(window)) CaptureWindow(window, windows_.WindowTitle(window, TITLE_BUFFER));
    }
}

void DesktopEngine::CaptureWindow(WindowHandle window, const std::string& title) {
    // The desktop's own window and moritelda's windows are no part of any
    // desktop.
    if (title.empty() || IsProgramManagerTitle(title)) return;
    if (window == state_.settingsWindow || window == shell_.switcherWindow) return;

    DesktopSnapshot& snapshot = state_.snapshots[state_.currentDesktop];
    if (snapshot.count == MAX_SNAPSHOT) EndAtWindowLimit();
    const std::int32_t n = snapshot.count;
    snapshot.placements[n].length = PLACEMENT_LENGTH;
    // A window whose placement cannot be read (it is being destroyed) could
    // not be restored either; it is left out.
    if (!windows_.GetPlacement(window, snapshot.placements[n])) return;
    snapshot.windows[n] = window;
    snapshot.topmost[n] = (windows_.ExtendedStyle(window) & EXSTYLE_TOPMOST) ? 1 : 0;
    snapshot.count = n + 1;
}

bool DesktopEngine::HiddenOnCurrentDesktop(WindowHandle window) const {
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        const TaskRecord& record = *state_.tasks[i];
        if (record.hwnd == window) return record.show[state_.currentDesktop] == SHOW_HIDE;
    }
    return false;
}

namespace {

// True when the window's placement now is the captured one, so that setting
// it again would change nothing.
bool SamePlacement(const PlacementRecord& now, const PlacementRecord& captured) {
    // The minimized and maximized positions are left out: the system sets
    // them itself when a window is minimized on its way off the screen.
    return now.showCmd == captured.showCmd && now.flags == captured.flags &&
           now.normalPosition.left == captured.normalPosition.left &&
           now.normalPosition.top == captured.normalPosition.top &&
           now.normalPosition.right == captured.normalPosition.right &&
           now.normalPosition.bottom == captured.normalPosition.bottom;
}

}  // namespace

void DesktopEngine::RestoreSnapshot() {
    OperationScope operation(*this);
    const DesktopSnapshot& snapshot = state_.snapshots[state_.currentDesktop];
    const std::int32_t n = snapshot.count;
    std::uint64_t phaseStart = windows_.Microseconds();
    // Every call below shows its window. A tracked window that does not
    // belong here now (it was taken off this desktop since the capture, or
    // its program hung while it should have been hidden) stays hidden, and
    // one still on its way to its state is left to its thread.
    std::vector<bool> skip(static_cast<std::size_t>(n));
    std::vector<WindowHandle> order;
    std::vector<std::int32_t> entryOf;
    for (std::int32_t i = 0; i < n; ++i) {
        const WindowHandle window = snapshot.windows[i];
        skip[i] = HiddenOnCurrentDesktop(window) || !late_.Responding(window) || late_.IsLate(window) ||
                  !windows_.IsWindow(window);
        if (skip[i]) continue;
        // Restored now: whatever a late call left on it is put right here.
        lateCalls_.erase(window);
        order.push_back(window);
        entryOf.push_back(i);
    }

    // Stacking first, and only when the windows are not in their order
    // already, or when windows were shown since: a window shown again is
    // reported in its place but may be drawn elsewhere. Each window is put on
    // top of its band, from the captured bottom window up, so that every
    // request lands on an order that is final below it: the one request that
    // a system draws as it reports it (under Wine a window placed after
    // another keeps its place on the screen; one put on top is drawn on top).
    // A topmost window goes to the top of the topmost band, an ordinary one
    // to the top of the ordinary windows. One that gained the topmost state
    // on another desktop loses it here, at its place; one that lost it keeps
    // it lost. The requests are queued for the windows' threads, one at a
    // time: the next one is asked only once the thread of the last one has
    // come back, so that the result depends neither on the order in which the
    // programs run nor on the order in which one program takes its requests
    // (a thread with several queued may take a later one while still inside
    // an earlier one, as one program's many windows do under Wine). A late
    // window's thread is not waited for: its request
    // lands when it answers again, and the next operation puts its desktop
    // right. Two rounds at most: an order that the system will not take (an
    // owned window stays above its owner) must not cost the whole bound each
    // time. A window that has just been asked for its show command may have
    // its state but not yet its place: the order is asked for all the same,
    // after the show commands in each thread's queue.
    // A window left out that still lies among this desktop's windows (its
    // program does not answer) keeps its place: the windows captured below it
    // are placed after it, one after the other, and only those above it are
    // put on top; otherwise they would all end up above it and the user's
    // arrangement would be lost around it. The highest such window is the
    // anchor; a topmost one is not, as an ordinary window placed after it
    // would change bands.
    WindowHandle anchor = NO_WINDOW;
    std::int32_t anchorEntry = -1;
    for (std::int32_t i = 0; i < n && anchor == NO_WINDOW; ++i) {
        const WindowHandle window = snapshot.windows[i];
        if (skip[i] && snapshot.topmost[i] == 0 && windows_.IsWindow(window) && !HiddenOnCurrentDesktop(window) &&
            (windows_.ExtendedStyle(window) & EXSTYLE_TOPMOST) == 0) {
            anchor = window;
            anchorEntry = i;
        }
    }
    // The windows from `split` on lie below the anchor. The active window,
    // raised to the front by its activation, stays above it.
    const auto belowAnchorFrom = [&]() -> std::size_t {
        std::size_t split = order.size();
        if (anchor == NO_WINDOW) return split;
        while (split > 0 && entryOf[split - 1] > anchorEntry && snapshot.topmost[entryOf[split - 1]] == 0) {
            --split;
        }
        return split;
    };
    const auto inOrder = [&](std::size_t split) {
        if (anchor == NO_WINDOW) return InStackingOrder(order);
        std::vector<WindowHandle> withAnchor(order.begin(), order.end());
        withAnchor.insert(withAnchor.begin() + static_cast<std::ptrdiff_t>(split), anchor);
        return InStackingOrder(withAnchor);
    };
    const auto restack = [&](bool mustAsk) {
        const RestackScope scope(windows_);
        const std::size_t split = belowAnchorFrom();
        for (int round = 0; round < RESTACK_ROUNDS && (mustAsk || !inOrder(split)); ++round) {
            mustAsk = false;
            std::map<std::uint32_t, ThreadWait> waits;
            std::map<WindowHandle, std::uint32_t> threadOf;
            for (WindowHandle window : order) {
                const std::uint32_t thread = windows_.WindowThreadId(window);
                threadOf[window] = thread;
                ++waits[thread].requests;
            }
            const auto ask = [&](WindowHandle window, WindowHandle insertAfter) {
                const std::uint32_t thread = threadOf[window];
                // A window late in this operation, or of a thread late in it,
                // gets the plain queued request: nobody waits for it again.
                if (late_.IsLate(window) || late_.ThreadLate(thread)) {
                    windows_.QueueWindowPos(window, insertAfter, RESTORE_FLAGS);
                    return;
                }
                windows_.SetWindowPos(window, insertAfter, RESTORE_FLAGS);
                if (!late_.AwaitRequest(window, thread, waits[thread]) && windows_.IsWindow(window)) {
                    late_.MarkLate(window);
                }
            };
            // Below the anchor, from the top down: each window goes after one
            // whose place is final already.
            WindowHandle previous = anchor;
            for (std::size_t j = split; j < order.size(); ++j) {
                ask(order[j], previous);
                previous = order[j];
            }
            for (std::size_t j = split; j-- > 0;) {
                const WindowHandle window = order[j];
                const bool topmostNow = (windows_.ExtendedStyle(window) & EXSTYLE_TOPMOST) != 0;
                const bool loseTopmost = topmostNow && snapshot.topmost[entryOf[j]] == 0;
                ask(window, loseTopmost ? INSERT_NOTOPMOST : INSERT_TOP);
            }
        }
    };
    restack(askedShows_ && order.size() > 1);
    std::uint64_t now = windows_.Microseconds();
    lastSwitch.restack += now - phaseStart;
    phaseStart = now;

    bool placed = false;
    // Placements from the bottom up, so that activating a window by its show
    // command leaves the upper windows above it; a window already placed as
    // captured is left alone.
    for (std::int32_t i = n - 1; i >= 0; --i) {
        if (skip[i]) continue;
        PlacementRecord placement{};
        placement.length = PLACEMENT_LENGTH;
        if (windows_.GetPlacement(snapshot.windows[i], placement) && SamePlacement(placement, snapshot.placements[i])) {
            continue;
        }
        NoteCallOutcome(snapshot.windows[i], windows_.SetPlacement(snapshot.windows[i], snapshot.placements[i]), true);
        placed = true;
    }
    placed = BringShownWindowsIntoReach() || placed;
    // A placement may raise its window; the order is put right again.
    if (placed) restack(false);
    // A window that became topmost on another desktop loses it here; one that
    // lost it keeps it lost.
    for (std::int32_t i = 0; i < n; ++i) {
        if (!skip[i] && (windows_.ExtendedStyle(snapshot.windows[i]) & EXSTYLE_TOPMOST) && snapshot.topmost[i] == 0) {
            windows_.SetWindowPos(snapshot.windows[i], INSERT_NOTOPMOST, RESTORE_FLAGS);
        }
    }
    now = windows_.Microseconds();
    lastSwitch.placements += now - phaseStart;
    phaseStart = now;

    // Activation shows its window too. A window that is active and on top
    // already is left so.
    const WindowHandle active = state_.activeWindow[state_.currentDesktop];
    const bool activeInPlace =
        active != NO_WINDOW && windows_.ForegroundWindow() == active && !order.empty() && order.front() == active;
    if (!activeInPlace && (active == NO_WINDOW ||
                           (late_.Responding(active) && !late_.IsLate(active) && !HiddenOnCurrentDesktop(active)))) {
        NoteCallOutcome(active, windows_.SwitchToThisWindow(active, true), false);
        // The activation raises the active window and may move other windows
        // of the desktop (under Wine it sometimes does): the others keep
        // their order below it.
        // It rises to the top of its band: below the topmost windows unless
        // it is one.
        const auto at = std::find(order.begin(), order.end(), active);
        if (at != order.end()) {
            const auto index = at - order.begin();
            auto place = order.begin();
            if ((windows_.ExtendedStyle(active) & EXSTYLE_TOPMOST) == 0) {
                while (place != at && (windows_.ExtendedStyle(*place) & EXSTYLE_TOPMOST) != 0) ++place;
            }
            const auto first = place - order.begin();
            std::rotate(place, at, at + 1);
            std::rotate(entryOf.begin() + first, entryOf.begin() + index, entryOf.begin() + index + 1);
        }
        late_.AwaitThreads(order);
        restack(false);
    }
    lastSwitch.activation += windows_.Microseconds() - phaseStart;
    bool finished = true;
    for (std::int32_t i = 0; i < n; ++i) {
        const WindowHandle window = snapshot.windows[i];
        if (late_.IsLate(window) && !HiddenOnCurrentDesktop(window)) finished = false;
    }
    unfinishedRestore_ = finished ? 0 : state_.currentDesktop;
}

bool DesktopEngine::BringShownWindowsIntoReach() {
    const std::vector<MonitorRecord> monitors = windows_.Monitors();
    if (monitors.empty()) return false;
    // A placement is in the coordinates of the primary monitor's work area
    // (a tool window's excepted), a move in those of the screen.
    const PointRecord origin = WorkspaceOrigin(monitors);
    const auto shifted = [](RectRecord rect, std::int32_t dx, std::int32_t dy) {
        return RectRecord{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    };
    bool placed = false;
    std::vector<WindowHandle> moved;
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        const WindowHandle window = state_.tasks[i]->hwnd;
        if (state_.tasks[i]->show[state_.currentDesktop] == SHOW_HIDE) continue;
        // A window still on its way to its state is left to its thread.
        if (late_.IsLate(window)) continue;
        PlacementRecord placement{};
        placement.length = PLACEMENT_LENGTH;
        if (!windows_.GetPlacement(window, placement)) continue;
        const bool workspace =
            (origin.x != 0 || origin.y != 0) && (windows_.ExtendedStyle(window) & EXSTYLE_TOOLWINDOW) == 0;
        const std::int32_t dx = workspace ? origin.x : 0;
        const std::int32_t dy = workspace ? origin.y : 0;
        const std::optional<RectRecord> reach = ReachableRect(shifted(placement.normalPosition, dx, dy), monitors);
        if (!reach) continue;
        const std::int32_t showCmd = static_cast<std::int32_t>(placement.showCmd);
        const bool minimized = showCmd == SHOW_SHOWMINIMIZED || showCmd == SHOW_MINIMIZE || showCmd == SHOW_MINNOACTIVE;
        if (!minimized && showCmd != SHOW_MAXIMIZED) {
            windows_.MoveWindowAsync(window, *reach);
            moved.push_back(window);
            continue;
        }
        // A minimized or maximized window keeps its state with its new normal
        // place: the maximized one maximizes on the monitor of that place.
        // The minimized one is not activated.
        placement.normalPosition = shifted(*reach, -dx, -dy);
        if (minimized) placement.showCmd = SHOW_MINNOACTIVE;
        placed = true;
        const bool done = windows_.SetPlacement(window, placement);
        // A placement that outlives its wait may land once the user has left
        // this desktop: the window is late until it has.
        NoteCallOutcome(window, done, true);
        if (done || minimized) continue;
        // Where the placement is refused (another program's window under
        // Wine, or one whose thread did not take it in time), the maximized
        // window is moved over the work area it would maximize in, and so
        // shows there as maximized.
        windows_.MoveWindowAsync(window, *NearestUsableArea(*reach, monitors));
        moved.push_back(window);
    }
    late_.AwaitThreads(moved);
    return placed;
}

}  // namespace moritelda
