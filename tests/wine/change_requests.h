// The change requests that other programs send moritelda to switch the
// desktop.
#pragma once

#include <windows.h>

#include "waiting.h"

namespace harness {

// The registered change message ("WM_MORITELDA_CHANGE") to the change-request
// window of the process. Send returns once the request has been handled, or
// false when it was not handled within the wait; Post returns at once.
bool SendChange(DWORD processId, LPARAM lParam, DWORD timeoutMs = WAIT_MS);
// A change request and how long moritelda took to answer it.
struct Timed {
    bool answered;
    DWORD ms;
};
Timed TimedChange(DWORD processId, LPARAM lParam);
bool PostChange(DWORD processId, LPARAM lParam);

}  // namespace harness
