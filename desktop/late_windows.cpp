#include "desktop/late_windows.h"

#include <algorithm>
#include <utility>

namespace moritelda {

void LateWindows::BeginOperation() {
    responding_.clear();
    doubtful_ = late_;
    deadline_ = 0;
    lateThreads_.clear();
}

void LateWindows::ForgetGone() {
    for (auto one = late_.begin(); one != late_.end();) {
        if (windows_.IsWindow(*one)) ++one;
        else one = late_.erase(one);
    }
}

bool LateWindows::Responding(WindowHandle window) {
    // Every request is queued for the window's thread, so a window that
    // answered the last time needs no probe: asking never waits. The probe
    // still saves the wait for a window known to have stopped answering.
    if (late_.count(window) == 0) return true;
    const auto known = responding_.find(window);
    if (known != responding_.end()) return known->second;
    // A placement or activation still on its way may land after anything
    // asked now: the window is not counted on until it has.
    if (windows_.CallInFlight(window)) {
        responding_.emplace(window, false);
        return false;
    }
    // A thread that did not answer in this operation is not asked again, nor
    // any once the operation's bound has passed: a probe of a thread that
    // has just stopped answering waits for it. Such a window stays late.
    const std::uint32_t thread = windows_.WindowThreadId(window);
    if (ThreadLate(thread) || PastDeadline()) {
        responding_.emplace(window, false);
        return false;
    }
    ++phases_.probes;
    const bool answers = windows_.IsResponding(window);
    responding_.emplace(window, answers);
    if (!answers) MarkThreadLate(thread);
    if (answers) {
        // Its thread answers, but what was queued for it may still be on its
        // way: for the rest of this operation its state is not taken as the
        // last word, and it is asked whatever it shows.
        late_.erase(window);
        doubtful_.insert(window);
    }
    return answers;
}

bool LateWindows::InState(WindowHandle window, std::int32_t showCommand) {
    const bool visible = windows_.IsWindowVisible(window);
    switch (showCommand) {
    case SHOW_HIDE: return !visible;
    case SHOW_MAXIMIZED: return visible && windows_.IsZoomed(window);
    case SHOW_NOACTIVATE: return visible && !windows_.IsIconic(window);
    case SHOW_MINNOACTIVE: return visible && windows_.IsIconic(window);
    default: return visible;
    }
}

std::uint64_t LateWindows::Deadline() {
    if (deadline_ == 0) deadline_ = windows_.Microseconds() + SETTLE_BOUND_US;
    return deadline_;
}

void LateWindows::NoteProgress() { deadline_ = std::max(Deadline(), windows_.Microseconds() + SETTLE_BOUND_US); }

void LateWindows::AwaitStates(std::vector<Asked>& asked) {
    // Nothing asked takes none of the operation's bound.
    if (asked.empty()) return;
    Deadline();
    const std::uint64_t start = windows_.Microseconds();
    for (;;) {
        const std::size_t before = asked.size();
        asked.erase(std::remove_if(asked.begin(), asked.end(),
                                   [this](const Asked& one) {
                                       return !windows_.IsWindow(one.window) || InState(one.window, one.showCommand);
                                   }),
                    asked.end());
        if (asked.empty()) return;
        const std::uint64_t now = windows_.Microseconds();
        // The bound is for windows that make no progress: as long as windows
        // keep reaching their states (a slow machine, many windows), the wait
        // goes on; it ends a bound after the last one did.
        if (asked.size() < before) NoteProgress();
        if (now >= deadline_) break;
        // The first moments only yield: most threads take their requests
        // within a millisecond.
        windows_.Pause(now - start < 2000 ? 0 : 1);
    }
    // A window that made no progress for a whole bound has a thread that
    // does not answer: every window of it is late with it, and nobody waits
    // for it again in this operation once the bound has passed.
    for (const Asked& late : asked) NoteThreadLate(late.window, windows_.WindowThreadId(late.window));
    phases_.unsettled += static_cast<int>(asked.size());
}

void LateWindows::NoteThreadLate(WindowHandle window, std::uint32_t thread) {
    MarkThreadLate(thread);
    if (windows_.IsWindow(window)) late_.insert(window);
}

void LateWindows::AwaitThreads(const std::vector<WindowHandle>& windows) {
    // A window may have the state asked of it while its thread is still at
    // work on that request (its place in the order, its activation): the
    // next phase starts once the thread is back in its message loop. A
    // program may serve its windows from several threads, each with its own
    // queue: each thread is waited for once, within the operation's bound.
    std::set<std::uint32_t> threads;
    std::vector<std::pair<WindowHandle, std::uint32_t>> others;
    for (WindowHandle window : windows) {
        if (late_.count(window) != 0) continue;
        const std::uint32_t thread = windows_.WindowThreadId(window);
        if (thread == 0) continue;
        if (!threads.insert(thread).second || ThreadLate(thread)) {
            others.emplace_back(window, thread);
            continue;
        }
        // Past the operation's bound nobody is waited for any more: the
        // windows have their states, and their threads finish on their own.
        if (windows_.Microseconds() >= Deadline()) continue;
        // A thread that does not come back is late like a window that does
        // not reach its state: nobody waits for it again in this operation.
        // A window destroyed meanwhile is waited for by nobody.
        if (windows_.AwaitThread(window)) NoteProgress();
        else NoteThreadLate(window, thread);
    }
    // Every window of a late thread is late with it.
    for (const auto& [window, thread] : others) {
        if (ThreadLate(thread)) NoteThreadLate(window, thread);
    }
}

bool LateWindows::AwaitRequest(WindowHandle window, std::uint32_t thread, ThreadWait& wait) {
    // A thread with a long run of requests (a program with many windows, each
    // raised and drawn again) is busy, not hung: it may miss one wait for
    // every ten requests, within the bound of a round. One that misses more,
    // or hangs, costs no more than that bound and is late from then on: the
    // rest of the operation queues its requests without waiting for it, so
    // that a hung program costs one wait, not one per round or per restack.
    constexpr std::size_t REQUESTS_PER_MISS = 10;
    if (wait.late) return false;
    if (!wait.started) {
        wait.started = true;
        wait.start = windows_.Microseconds();
    }
    for (;;) {
        if (windows_.AwaitThread(window)) {
            NoteProgress();
            return true;
        }
        // A window destroyed meanwhile says nothing of its thread.
        if (!windows_.IsWindow(window)) return false;
        ++wait.missed;
        if (wait.missed * REQUESTS_PER_MISS >= wait.requests ||
            windows_.Microseconds() - wait.start >= SETTLE_BOUND_US) {
            wait.late = true;
            MarkThreadLate(thread);
            return false;
        }
    }
}

}  // namespace moritelda
