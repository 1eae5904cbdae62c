#include "platform/win32_bounded_calls.h"

namespace moritelda {

namespace {
// How long the program waits for another thread's window to take a
// placement or the activation.
constexpr DWORD BOUNDED_CALL_WAIT_MS = 250;

}  // namespace

bool OnTop(HWND window) { return (::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Takes owned windows out of the band always on top, the lowest first. Wine
// keeps an owned window above its owner by placing it right after the window
// above the owner instead of where it was asked: with the owner on top of the
// ordinary windows, that is a window always on top, and the owned window
// stays in the band, always on top. A window of the program's own (ahead),
// hidden and without an owner, put on top of the ordinary windows first, lies
// between the band and the owner, and the owned windows are then placed as
// asked, above it.
void PutBackOwned(const std::vector<HWND>& owned, HWND ahead, bool queued) {
    if (ahead != nullptr) ::SetWindowPos(ahead, HWND_TOP, 0, 0, 0, 0, BACK_FROM_BAND);
    for (const HWND window : owned) {
        if (OnTop(window)) {
            ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, BACK_FROM_BAND | (queued ? SWP_ASYNCWINDOWPOS : 0));
        }
    }
}

void ReleaseJob(BoundedJob* job) {
    if (InterlockedDecrement(&job->references) == 0) delete job;
}

namespace {

void RunJob(BoundedJob& job) {
    if (job.raise) {
        // Above every window, where the screen draws it raised, then down to
        // the top of the ordinary windows, where it belongs. The second call
        // is made once the first has been carried out in full by the
        // window's thread, so that it never overtakes it.
        job.result = ::SetWindowPos(job.window, HWND_TOPMOST, 0, 0, 0, 0, job.raiseFlags) &&
                     ::SetWindowPos(job.window, HWND_NOTOPMOST, 0, 0, 0, 0, job.raiseFlags & ~SWP_SHOWWINDOW);
        // The owned windows follow their owner out of the band, the lowest
        // first, so that each lands on top of the ordinary windows above the
        // ones before it: they stay above their owner in their order. A
        // window keeps its mark while the raise may have left it on top.
        if (!job.owned.empty()) PutBackOwned(job.owned, job.ahead, false);
        for (const HWND owned : job.owned) {
            if (job.mark != 0 && !OnTop(owned)) ::RemovePropA(owned, MAKEINTATOM(job.mark));
        }
        if (job.mark != 0 && !OnTop(job.window)) ::RemovePropA(job.window, MAKEINTATOM(job.mark));
        return;
    }
    if (job.placement) {
        job.result = ::SetWindowPlacement(job.window, &job.place);
    } else {
        ::SwitchToThisWindow(job.window, job.altTab);
        job.result = TRUE;
    }
}

// A thread that makes the bounded calls, one at a time, and is kept for the
// next once its call has returned: a thread made for each call cost about a
// millisecond under Wine, more than most calls take. One whose call outlives
// its wait stays with it; the next call gets another thread.
struct CallerThread {
    HANDLE wake = nullptr;  // auto-reset: a job was handed over
    HANDLE done = nullptr;  // manual-reset: the last job has returned, the thread is free
    BoundedJob* volatile job = nullptr;
};

DWORD WINAPI RunCallerThread(LPVOID parameter) {
    CallerThread& caller = *static_cast<CallerThread*>(parameter);
    for (;;) {
        if (WaitForSingleObject(caller.wake, INFINITE) != WAIT_OBJECT_0) return 0;
        BoundedJob* const job = caller.job;
        RunJob(*job);
        InterlockedExchange(&job->finished, 1);
        ReleaseJob(job);
        SetEvent(caller.done);
    }
}

// A free caller thread, made when none is; nullptr when none can be had.
// Threads and events live as long as the program: a thread may still be in
// a call to a hung program when it ends.
CallerThread* FreeCaller(std::vector<void*>& callers) {
    for (void* const entry : callers) {
        CallerThread* const caller = static_cast<CallerThread*>(entry);
        if (WaitForSingleObject(caller->done, 0) == WAIT_OBJECT_0) return caller;
    }
    auto* const caller = new CallerThread;
    caller->wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    caller->done = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    const HANDLE thread = caller->wake != nullptr && caller->done != nullptr
                              ? CreateThread(nullptr, 0, RunCallerThread, caller, 0, nullptr)
                              : nullptr;
    if (thread == nullptr) {
        if (caller->wake != nullptr) CloseHandle(caller->wake);
        if (caller->done != nullptr) CloseHandle(caller->done);
        delete caller;
        return nullptr;
    }
    CloseHandle(thread);
    callers.push_back(caller);
    return caller;
}

// The program's own windows are served by this thread, which must not wait
// for itself.
bool OfThisThread(HWND window) {
    return window == nullptr || GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// Waits until the call has returned (done), for at most waitMs, while taking
// the messages that other threads send to this one. A window raised over one
// of moritelda's own (the floating switcher) has its thread wait for this one
// in the middle of the raise: unanswered, both would wait out the bound, and
// the raise would land late, above windows raised after it.
bool AwaitLettingSentMessagesIn(HANDLE done, DWORD waitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= waitMs) return WaitForSingleObject(done, 0) == WAIT_OBJECT_0;
        const DWORD woke = MsgWaitForMultipleObjects(1, &done, FALSE, waitMs - spent, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) return true;
        if (woke != WAIT_OBJECT_0 + 1) return WaitForSingleObject(done, 0) == WAIT_OBJECT_0;
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

// A job that outlived its wait is handed to late, which keeps the caller's
// reference until the call has returned: until then it may still land.
bool RunBounded(BoundedJob* job, std::vector<void*>& callers, std::vector<void*>& late) {
    if (OfThisThread(job->window)) {
        RunJob(*job);
        const bool result = job->result != FALSE;
        delete job;
        return result;
    }
    CallerThread* const caller = FreeCaller(callers);
    if (caller == nullptr) {
        delete job;
        return false;
    }
    ResetEvent(caller->done);
    caller->job = job;
    SetEvent(caller->wake);
    const bool finished = job->raise ? AwaitLettingSentMessagesIn(caller->done, BOUNDED_CALL_WAIT_MS)
                                     : WaitForSingleObject(caller->done, BOUNDED_CALL_WAIT_MS) == WAIT_OBJECT_0;
    const bool result = finished && job->result != FALSE;
    if (finished) ReleaseJob(job);
    else late.push_back(job);
    return result;
}

}  // namespace moritelda
