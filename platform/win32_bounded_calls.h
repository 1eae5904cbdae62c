// Calls to another program's window that wait for its thread only a bounded
// time (a placement, the activation, a raise through the band always on top):
// each is made on a caller thread of a pool kept for the next call, and one
// that outlives its wait is kept until it has returned, since it may still
// land. Only the Win32 window system uses them.
#pragma once

#include <vector>

#include <windows.h>

namespace moritelda {

// How a window taken into the band always on top by a raise goes back: to
// the top of the ordinary windows, neither shown (a hidden owned window stays
// hidden) nor activated.
constexpr UINT BACK_FROM_BAND = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

// A call that waits for the window's thread, run on a thread of its own so
// that the program waits for it only a bounded time. A job that outlives its
// wait (the window's thread hangs) is freed by its thread when the call
// returns at last; the program has gone on by then.
struct BoundedJob {
    volatile LONG references = 2;  // the caller's and the call thread's
    volatile LONG finished = 0;    // set by the call thread once the call returned
    HWND window = nullptr;
    bool placement = false;  // SetWindowPlacement
    bool raise = false;      // a raise through the band always on top, else SwitchToThisWindow
    UINT raiseFlags = 0;
    // The windows owned by the raised one that were not always on top before
    // it: the system takes them into the band with their owner and leaves
    // them there. From the bottom of the order up.
    std::vector<HWND> owned;
    // A hidden window of the program's own, put on top of the ordinary
    // windows before the owned ones go back (see PutBackOwned).
    HWND ahead = nullptr;
    ATOM mark = 0;  // on the raised window and the owned ones, 0 for none
    WINDOWPLACEMENT place = {};
    BOOL altTab = FALSE;
    volatile BOOL result = FALSE;
};

bool OnTop(HWND window);

// Takes owned windows out of the band always on top, the lowest first, above
// ahead (a hidden window of the program's own); queued: by requests queued
// for their threads.
void PutBackOwned(const std::vector<HWND>& owned, HWND ahead, bool queued);

// Gives back the caller's reference to a job.
void ReleaseJob(BoundedJob* job);

// Runs the job on a free caller thread of callers and waits for it a bounded
// time: true when the call returned in time and succeeded. A job that
// outlived its wait is handed to late, which keeps the caller's reference
// until the call has returned. A job for a window of this thread runs here.
bool RunBounded(BoundedJob* job, std::vector<void*>& callers, std::vector<void*>& late);

}  // namespace moritelda
