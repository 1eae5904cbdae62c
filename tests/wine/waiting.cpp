/*
 * Polls a condition until it holds or the time is up.
 */
#include "waiting.h"

namespace harness {

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        // The unsigned subtraction stays right when the tick count wraps around.
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(20);
    }
}

}  // namespace harness
