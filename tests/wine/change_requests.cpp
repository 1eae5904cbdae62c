/*
 * Sends the registered change message to a process's change-request window, looked up afresh on
 * each call. SendChange waits up to a timeout for it to be handled, TimedChange times that wait,
 * and PostChange queues it and returns at once.
 */
#include "change_requests.h"

#include "window_state.h"

namespace harness {

namespace {

HWND ChangeRequestWindow(DWORD processId) {
    return WaitForWindow(processId, "moritelda_keycom", nullptr, WAIT_MS, false);
}

// Registering the same string gives the same message number in every process of the session, so
// the program and this harness agree on it.
UINT ChangeMessage() { return RegisterWindowMessageA("WM_MORITELDA_CHANGE"); }

}  // namespace

bool SendChange(DWORD processId, LPARAM lParam, DWORD timeoutMs) {
    const HWND window = ChangeRequestWindow(processId);
    if (window == nullptr) return false;
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, ChangeMessage(), 0, lParam, SMTO_NORMAL, timeoutMs, &result) != 0;
}

Timed TimedChange(DWORD processId, LPARAM lParam) {
    const DWORD start = GetTickCount();
    const bool answered = SendChange(processId, lParam);
    // The unsigned subtraction stays correct when the tick count wraps around.
    return {answered, GetTickCount() - start};
}

bool PostChange(DWORD processId, LPARAM lParam) {
    const HWND window = ChangeRequestWindow(processId);
    return window != nullptr && PostMessageA(window, ChangeMessage(), 0, lParam) != FALSE;
}

}  // namespace harness
