// The wheel's turns over the switcher, taken from the session's mouse input
// by a low-level mouse hook that runs on a thread of its own.
//
// The switcher never has the keyboard focus, to which the system sends the
// wheel, so while the pointer is over it its turns are taken before they go
// there. Every mouse event of the session waits for a low-level hook's
// procedure, and the procedure runs on the thread that installed the hook:
// on the thread that runs the switches, every move and click of the user
// would wait for a switch (up to about a second when programs hang). A
// procedure that outlasts the time the system gives it (LowLevelHooksTimeout)
// is passed over, and Windows 7 and later then remove the hook without a
// word: the wheel would do nothing until the pointer left and came back. The
// hook's thread does nothing else: it only decides whether the pointer is
// over the switcher and posts the turn to it.
#pragma once

#include <windows.h>

#include "platform/owners.h"

namespace moritelda {

// A wheel turn taken over the switcher, posted to it with the turn's delta
// in wParam.
constexpr UINT WM_SWITCHER_WHEEL = WM_APP + 101;

class WheelHook {
public:
    WheelHook() = default;
    // Its thread ends with it.
    ~WheelHook();
    WheelHook(const WheelHook&) = delete;
    WheelHook& operator=(const WheelHook&) = delete;

    // The pointer is over the switcher window: from now on the wheel's turns
    // over it are posted to it. The thread is made at the first call.
    void Start(HWND switcher);
    // The pointer left the switcher, or the switcher goes: the hook is
    // removed, and the wheel goes where the system sends it.
    void Stop();

private:
    // Tried once: without its thread the wheel over the switcher does what
    // the system makes of it.
    bool EnterThread();

    OwnedHandle thread_;
    DWORD threadId_ = 0;
    bool tried_ = false;
};

}  // namespace moritelda
