#include "frontends/wheel_hook.h"

#include "platform/trace.h"

namespace moritelda {

namespace {

// The requests the switcher's thread posts to the hook's thread.
constexpr UINT WHEEL_HOOK_START = WM_APP + 1;  // wParam: the switcher window
constexpr UINT WHEEL_HOOK_STOP = WM_APP + 2;

// How long the end of the run waits for the hook's thread, which never waits
// on anything but its own queue.
constexpr DWORD THREAD_END_WAIT_MS = 1000;

// Read and written on the hook's thread only: one switcher window lives at a
// time, and one hook's thread serves it.
HWND hookedSwitcher = nullptr;

// Asks nothing of the switcher's thread, which may be in the middle of a
// switch: WindowFromPoint tests the hit of a window only when the window
// belongs to the thread that calls it, and this thread has none. (The cells'
// tip, which the switcher's own thread would see through, shows beside the
// pointer and goes as the pointer comes onto it.)
bool OverSwitcher(POINT point) {
    const HWND under = WindowFromPoint(point);
    return under != nullptr && (under == hookedSwitcher || IsChild(hookedSwitcher, under));
}

LRESULT CALLBACK WheelHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == WM_MOUSEWHEEL && hookedSwitcher != nullptr) {
        const MSLLHOOKSTRUCT& input = *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        if (OverSwitcher(input.pt)) {
            const auto delta = static_cast<short>(HIWORD(input.mouseData));
            PostMessageA(hookedSwitcher, WM_SWITCHER_WHEEL, static_cast<WPARAM>(static_cast<LONG_PTR>(delta)), 0);
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void StartHook(HHOOK& hook, HWND switcher) {
    hookedSwitcher = switcher;
    if (hook != nullptr) return;
    // The hook runs no code in other programs: the system calls it here.
    hook = SetWindowsHookExA(WH_MOUSE_LL, WheelHookProc, GetModuleHandleA(nullptr), 0);
    if (hook == nullptr) {
        TraceFailure("SetWindowsHookExA", "WH_MOUSE_LL");
        hookedSwitcher = nullptr;
    }
}

void StopHook(HHOOK& hook) {
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    hook = nullptr;
    hookedSwitcher = nullptr;
}

// The hook's thread: it takes the requests in the order they were posted,
// and while its hook is in, the system calls the hook's procedure from this
// loop.
DWORD WINAPI RunWheelHook(LPVOID ready) {
    MSG message;
    // The thread's queue exists from here on: requests posted to it arrive.
    PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    SetEvent(static_cast<HANDLE>(ready));
    HHOOK hook = nullptr;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd != nullptr) continue;
        if (message.message == WHEEL_HOOK_START) StartHook(hook, reinterpret_cast<HWND>(message.wParam));
        if (message.message == WHEEL_HOOK_STOP) StopHook(hook);
    }
    StopHook(hook);
    return 0;
}

}  // namespace

bool WheelHook::EnterThread() {
    if (tried_) return thread_.Valid();
    tried_ = true;
    const OwnedHandle ready(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!ready.Valid()) {
        TraceFailure("CreateEventA", "the wheel hook's thread");
        return false;
    }
    thread_.Reset(CreateThread(nullptr, 0, RunWheelHook, ready.Get(), 0, &threadId_));
    if (!thread_.Valid()) {
        TraceFailure("CreateThread", "the wheel hook's thread");
        return false;
    }
    // The thread only makes its queue before it answers.
    const HANDLE waits[2] = {ready.Get(), thread_.Get()};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        thread_.Reset();
        return false;
    }
    return true;
}

void WheelHook::Start(HWND switcher) {
    if (!EnterThread()) return;
    if (!PostThreadMessageA(threadId_, WHEEL_HOOK_START, reinterpret_cast<WPARAM>(switcher), 0)) {
        TraceFailure("PostThreadMessageA", "the wheel hook's start");
    }
}

void WheelHook::Stop() {
    if (thread_.Valid()) PostThreadMessageA(threadId_, WHEEL_HOOK_STOP, 0, 0);
}

WheelHook::~WheelHook() {
    if (thread_.Valid() && PostThreadMessageA(threadId_, WM_QUIT, 0, 0)) {
        WaitForSingleObject(thread_.Get(), THREAD_END_WAIT_MS);
    }
}

}  // namespace moritelda
