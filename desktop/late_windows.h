// The windows and threads of other programs that are late, and how long an
// operation still waits for them. Every request to another program's window
// is queued for its thread, and every wait for one is bounded: an operation
// shares one deadline over all its waits, moved on by each window that
// reaches its state and each thread that comes back, so that a busy machine
// is waited for and a hung program costs one bound. A window that did not
// reach its state in time is late until it is seen answering again; a
// thread that did not come back is late for the rest of the operation, with
// every window of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "desktop/switch_phases.h"
#include "platform/window_system.h"

namespace moritelda {

// How long an operation waits for the windows of other programs to reach
// the states it asked of them once none of them makes progress any more. A
// window still on its way then is left to its thread: it stays in the table
// and in the journal, and a later operation puts it right.
constexpr std::uint64_t SETTLE_BOUND_US = 1000000;

// A show command asked of a window, as the waits check it.
struct Asked {
    WindowHandle window;
    std::int32_t showCommand;
};

// What one restack has spent waiting for one thread.
struct ThreadWait {
    std::size_t requests = 0;  // asked of the thread in this round
    std::size_t missed = 0;    // waits that ran out
    std::uint64_t start = 0;
    bool started = false;
    bool late = false;
};

class LateWindows {
public:
    // phases: the switch's account, which counts the probes and the windows
    // late.
    LateWindows(WindowSystem& windows, SwitchPhases& phases) : windows_(windows), phases_(phases) {}

    // An operation begins: nothing is known yet of who answers in it, no
    // thread is late in it, and its bound has not started. The windows late
    // now are doubtful for all of it.
    void BeginOperation();
    // Windows destroyed since are late no longer.
    void ForgetGone();

    bool IsLate(WindowHandle window) const { return late_.count(window) != 0; }
    const std::set<WindowHandle>& Windows() const { return late_; }
    void MarkLate(WindowHandle window) { late_.insert(window); }
    // A leftover of an earlier run is no task: nothing waits for it.
    void Forget(WindowHandle window) { late_.erase(window); }
    // Late when the operation began, or found answering in it while what was
    // asked of it before may still wait in its thread's queue: what it shows
    // is not the last word.
    bool Doubtful(WindowHandle window) const { return doubtful_.count(window) != 0; }
    bool ThreadLate(std::uint32_t thread) const { return thread != 0 && lateThreads_.count(thread) != 0; }
    // The thread is late for the rest of the operation.
    void MarkThreadLate(std::uint32_t thread) {
        if (thread != 0) lateThreads_.insert(thread);
    }
    // Marks the thread of the window late for the rest of the operation, and
    // the window with it.
    void NoteThreadLate(WindowHandle window, std::uint32_t thread);

    // True unless the window is one that did not reach its state in time
    // earlier and whose thread still does not answer; such a window is asked
    // once per operation. It stays in the table all the while.
    bool Responding(WindowHandle window);
    // True when the window's state is the one the show command gives.
    bool InState(WindowHandle window, std::int32_t showCommand);

    // The operation's deadline for its waits, set at its first wait. It is
    // for windows that make no progress: each window that reaches its state
    // and each thread that comes back moves it on (NoteProgress).
    std::uint64_t Deadline();
    void NoteProgress();
    bool PastDeadline() { return windows_.Microseconds() >= Deadline(); }

    // Waits until each window has the state of its show command, is gone, or
    // the operation's bound has passed; those still on their way are late
    // from then on, with their threads.
    void AwaitStates(std::vector<Asked>& asked);
    // Waits for the threads of these windows (each thread once) to have
    // taken what was asked of them; hung ones are not waited for.
    void AwaitThreads(const std::vector<WindowHandle>& windows);
    // Waits for the thread of a window until it has taken the request just
    // asked of it: false when it did not come back in time.
    bool AwaitRequest(WindowHandle window, std::uint32_t thread, ThreadWait& wait);

private:
    WindowSystem& windows_;
    SwitchPhases& phases_;
    std::set<WindowHandle> late_;
    // What the probes of this operation found.
    std::map<WindowHandle, bool> responding_;
    std::set<WindowHandle> doubtful_;
    std::uint64_t deadline_ = 0;
    // The threads that did not come back in time in this operation: none of
    // them is waited for again before it ends, and every window of theirs
    // counts as late. One hung program costs the operation one bound, not
    // one per wait.
    std::set<std::uint32_t> lateThreads_;
};

}  // namespace moritelda
