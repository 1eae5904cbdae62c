// Listening for windows that call from a desktop not shown. The system
// reports them in two ways, each looked up at run time where an old Windows
// lacks it: window events taken out of context (no code of ours goes into
// other programs; the reports are queued to this thread), for a window
// shown or activated, and the shell's hook message, for a taskbar button
// that flashes. A system that has the calls but reports nothing through
// them (Wine 8 takes both and delivers neither) is covered by a look, a few
// times a second, at the tasks hidden on the desktop shown: one of them on
// the screen has shown itself. Which report is a call, and what it leads
// to, is decided by the engine's CallMarks.
#include <utility>
#include <vector>

#include "platform/trace.h"
#include "shell/app.h"

namespace moritelda {

namespace {

// Posted to the change-request window: wParam the CallKind, lParam the window.
constexpr UINT WM_CALL_HEARD = WM_APP + 120;
// While an operation runs, the calls heard wait this long at a time.
constexpr UINT_PTR CALL_WAIT_TIMER = 77;
constexpr UINT CALL_WAIT_MS = 100;
// How often the tasks hidden here are looked at. Each look asks the system
// only for their visible bits: no message goes to their programs.
constexpr UINT_PTR CALL_LOOK_TIMER = 78;
constexpr UINT CALL_LOOK_MS = 250;

// Both are looked up at run time: a system without them still runs the
// program, without hearing calls through them.
using SetEventHookFunction = decltype(&SetWinEventHook);
using RegisterShellHookFunction = decltype(&RegisterShellHookWindow);

// The event procedure gets no value of ours: the window its reports go to.
HWND callReceiver = nullptr;

// Runs in this thread, from its message loop, for a report queued by the
// system: it only posts, so that the call is heard where every request is.
// The destruction of windows is not listened to: the look below drops the
// marks of windows gone, a few times a second.
void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (object != OBJID_WINDOW || child != CHILDID_SELF || window == nullptr || callReceiver == nullptr) return;
    // Only a top-level window can be a task.
    if (GetAncestor(window, GA_PARENT) != GetDesktopWindow()) return;
    const CallKind kind = event == EVENT_SYSTEM_FOREGROUND ? CallKind::Activate : CallKind::Show;
    PostMessageA(callReceiver, WM_CALL_HEARD, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(window));
}

template <typename Function>
Function UserFunction(const char* name) {
    const HMODULE user = GetModuleHandleA("user32.dll");
    return user == nullptr ? nullptr : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user, name)));
}

bool HearShellHook(App& app, WPARAM code, LPARAM window);

// A task hidden on the desktop shown that is on the screen has shown itself
// (or is still on the way to the state asked of it, which the engine's
// decision tells apart); the foreground one has activated itself.
void LookForCalls(App& app) {
    if (!app.switches.Accepting()) return;
    if (!app.calls.Empty()) ForgetGoneCalls(app);
    // A late window seen in the state asked of it is the engine's no more.
    app.engine.LookAtLateWindows();
    const std::int32_t current = app.desktop.currentDesktop;
    if (current < 1 || current >= DESKTOP_SLOTS) return;
    const auto foreground = reinterpret_cast<WindowHandle>(GetForegroundWindow());
    std::vector<std::pair<CallKind, WindowHandle>> seen;
    for (std::int32_t i = 0; i < app.desktop.taskCount; ++i) {
        const TaskRecord& record = *app.desktop.tasks[i];
        if (record.show[current] != SHOW_HIDE || !IsWindowVisible(reinterpret_cast<HWND>(record.hwnd))) continue;
        seen.emplace_back(record.hwnd == foreground ? CallKind::Activate : CallKind::Show, record.hwnd);
    }
    // Heard after the look: a call may change the table.
    for (const auto& call : seen) HearCall(app, call.first, call.second);
}

}  // namespace

void WatchCalls(App& app) {
    callReceiver = app.changeRequestWindow;
    const auto setHook = UserFunction<SetEventHookFunction>("SetWinEventHook");
    if (setHook != nullptr) {
        const DWORD flags = WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS;
        if (setHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, OnWindowEvent, 0, 0, flags) == nullptr) {
            TraceFailure("SetWinEventHook", "foreground");
        }
        if (setHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr, OnWindowEvent, 0, 0, flags) == nullptr) {
            TraceFailure("SetWinEventHook", "show");
        }
    }
    SetTimer(app.changeRequestWindow, CALL_LOOK_TIMER, CALL_LOOK_MS, nullptr);
    const auto registerShellHook = UserFunction<RegisterShellHookFunction>("RegisterShellHookWindow");
    if (registerShellHook != nullptr && app.changeRequestWindow != nullptr) {
        app.shellHookMessage = RegisterWindowMessageA("SHELLHOOK");
        if (!registerShellHook(app.changeRequestWindow)) TraceFailure("RegisterShellHookWindow");
    }
}

namespace {

bool HearShellHook(App& app, WPARAM code, LPARAM window) {
    const auto handle = static_cast<WindowHandle>(window);
    switch (code) {
    case HSHELL_FLASH: HearCall(app, CallKind::Flash, handle); return true;
    case HSHELL_WINDOWACTIVATED:
    case HSHELL_RUDEAPPACTIVATED: HearCall(app, CallKind::Activate, handle); return true;
    default: return false;
    }
}

}  // namespace

bool HearCallMessage(App& app, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == app.shellHookMessage && message != 0) {
        HearShellHook(app, wParam, lParam);
        return true;
    }
    switch (message) {
    case WM_CALL_HEARD: HearCall(app, static_cast<CallKind>(wParam), static_cast<WindowHandle>(lParam)); return true;
    case WM_TIMER:
        if (wParam == CALL_LOOK_TIMER) {
            LookForCalls(app);
            return true;
        }
        if (wParam != CALL_WAIT_TIMER) return false;
        HearWaitingCalls(app);
        return true;
    default: return false;
    }
}

void HearCall(App& app, CallKind kind, WindowHandle window) {
    // A report that comes while an operation runs (inside its message box,
    // or its peek for queued requests) is heard once it is over: the table
    // is then whole, and the engine's own shows are behind it.
    if (!app.switches.Accepting()) {
        app.callsWaiting.emplace_back(kind, window);
        SetTimer(app.changeRequestWindow, CALL_WAIT_TIMER, CALL_WAIT_MS, nullptr);
        return;
    }
    // A call that ran an operation was shown by the step after it; a mark
    // alone is shown here.
    if (app.switches.HearCall(kind, window) == SwitchEntry::Heard::Marked) app.TellSwitcherTheDesktop();
}

void HearWaitingCalls(App& app) {
    if (!app.switches.Accepting()) return;
    KillTimer(app.changeRequestWindow, CALL_WAIT_TIMER);
    std::vector<std::pair<CallKind, WindowHandle>> waiting;
    waiting.swap(app.callsWaiting);
    for (const auto& call : waiting) HearCall(app, call.first, call.second);
}

void ForgetGoneCalls(App& app) {
    const bool changed = app.calls.Refresh(
        app.desktop, [](WindowHandle window) { return IsWindow(reinterpret_cast<HWND>(window)) != FALSE; });
    if (changed) app.TellSwitcherTheDesktop();
}

}  // namespace moritelda
