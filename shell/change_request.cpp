#include <optional>
#include <string>
#include <vector>

#include "desktop/task_moves.h"
#include "platform/trace.h"
#include "shell/app.h"
#include "shell/run_end.h"
#include "shell/script_logic.h"
#include "shell/shell_logic.h"
#include "ui/request_logic.h"
#include "ui/window_attach.h"

namespace moritelda {

namespace {

const char CHANGE_REQUEST_CLASS[] = "moritelda_keycom";
// Posted to the change-request window when a request was held while an
// operation ran: the loop serves it once nothing runs.
constexpr UINT WM_SERVE_HELD = WM_APP + 121;

// The switch request that a queued message asks for, when it folds into a
// burst.
std::optional<HotkeyAction> QueuedSwitchRequest(const App& app, const MSG& message) {
    HotkeyAction request;
    if (message.message == app.changeMessage && app.changeMessage != 0) {
        request.kind = HotkeyKind::Switch;
        request.direction = ChangeMessageDirection(message.lParam);
    } else if (message.message == WM_HOTKEY) {
        request = HotkeyActionOf(static_cast<int>(message.wParam));
    }
    if (!FoldsIntoBurst(request)) return std::nullopt;
    return request;
}

// Takes the switch requests that come first in the queue off it, up to the
// first message that is no switch request, then those held at the head of the
// entry's queue (they came while an operation ran). The peek lets in a
// message sent to the program meanwhile: a request in it meets the
// operation under way and is held by the entry, never run inside it.
std::vector<HotkeyAction> TakeQueuedSwitches(App& app) {
    std::vector<HotkeyAction> taken;
    MSG message;
    while (PeekMessageA(&message, app.changeRequestWindow, 0, 0, PM_NOREMOVE)) {
        const auto request = QueuedSwitchRequest(app, message);
        if (!request) break;
        PeekMessageA(&message, app.changeRequestWindow, message.message, message.message, PM_REMOVE);
        taken.push_back(*request);
    }
    const std::vector<HotkeyAction> held = app.switches.TakeHeldSwitches();
    taken.insert(taken.end(), held.begin(), held.end());
    return taken;
}

// The requests that came while a switch walked the taskbar, taken into it
// before it hides its first window.
std::int32_t FoldRequestsQueuedDuringSwitch(App& app, std::int32_t target) {
    return BurstTarget(target, TakeQueuedSwitches(app));
}

// The sender of a request waits for its answer, not for the switcher's new
// picture and the tray icon's (a call into the shell's process): it is
// answered first, and can send its next request at once.
void AnswerSender(LRESULT answer) {
    if (InSendMessage()) ReplyMessage(answer);
}

// A switch request from a hotkey or the change message, with the switch
// requests queued behind it: one switch for the burst, and one more for the
// requests that came while it ran.
void ServeSwitches(App& app, const HotkeyAction& first) {
    std::vector<HotkeyAction> burst{first};
    while (!burst.empty()) {
        const std::vector<HotkeyAction> queued = TakeQueuedSwitches(app);
        burst.insert(burst.end(), queued.begin(), queued.end());
        // Held while an operation runs, as every request is: the entry serves
        // it, folded with the presses behind it, once that is over.
        if (!app.switches.Accepting()) {
            for (const HotkeyAction& press : burst) {
                app.switches.Serve(press.kind == HotkeyKind::Go ? EngineRequest::GoTo(press.desktop)
                                                                : EngineRequest::SwitchTo(press.direction));
            }
            return;
        }
        app.switches.Serve(EngineRequest::GoTo(BurstTarget(app.desktop.currentDesktop, burst)),
                           [](std::int32_t) { AnswerSender(0); });
        burst = app.switches.Accepting() ? TakeQueuedSwitches(app) : std::vector<HotkeyAction>{};
    }
}

void OnChangeRequest(App& app, Direction direction) {
    HotkeyAction request;
    request.kind = HotkeyKind::Switch;
    request.direction = direction;
    ServeSwitches(app, request);
}

// A script's requests are answered, not shown: a refusal while the settings
// window is shown gives 0 instead of a message box that would hold the
// script until the user closes it.
LRESULT OnGoto(App& app, LPARAM desktop) {
    if (app.desktop.settingsShown || desktop < 1 || desktop > 4) return 0;
    const RequestOutcome outcome = app.switches.Serve(EngineRequest::GoTo(static_cast<std::int32_t>(desktop)),
                                                      [](std::int32_t shown) { AnswerSender(shown); });
    return outcome.Ran() ? outcome.value : 0;
}

LRESULT OnMove(App& app, WPARAM window, LPARAM request) {
    const auto move = DecodeMoveRequest(request);
    if (!move) return 0;
    const std::int32_t target = MoveTarget(app.desktop.currentDesktop, move->target);
    const WindowHandle task =
        window != 0 ? static_cast<WindowHandle>(window) : reinterpret_cast<WindowHandle>(GetForegroundWindow());
    const RequestOutcome outcome = app.switches.Serve(EngineRequest::MoveTask(task, target, move->follow),
                                                      [](std::int32_t moved) { AnswerSender(moved); });
    return outcome.Ran() ? outcome.value : 0;
}

// Answered, not shown, as a goto is: -1 while the settings window is shown.
LRESULT OnGather(App& app) {
    const RequestOutcome outcome =
        app.switches.Serve(EngineRequest::GatherAll(), [](std::int32_t brought) { AnswerSender(brought); });
    return outcome.Ran() ? outcome.value : -1;
}

LRESULT OnQuery(App& app, WPARAM window) {
    if (window == 0) return app.desktop.currentDesktop;
    // A window that appeared since the last look is found first.
    app.switches.RefreshTasks();
    return app.engine.TaskDesktopMask(static_cast<WindowHandle>(window));
}

// The active window is the task a hotkey sends: the one the user works in
// when pressing it.
void OnMoveHotkey(App& app, const HotkeyAction& action) {
    // While the settings window shows the task table nothing moves, and the
    // user who pressed the key is told so as for a switch (a script's move
    // is only answered 0).
    if (app.desktop.settingsShown) {
        app.switches.Request(Direction::Current);
        return;
    }
    const WindowHandle task = reinterpret_cast<WindowHandle>(GetForegroundWindow());
    app.switches.RequestMove(task, MoveTarget(app.desktop.currentDesktop, action.desktop), action.follow);
}

void OnHotkey(App& app, int hotkeyId) {
    // A hotkey of another registration on this window asks for nothing.
    const HotkeyAction action = HotkeyActionOf(hotkeyId);
    switch (action.kind) {
    case HotkeyKind::Switch:
    case HotkeyKind::Go: ServeSwitches(app, action); break;
    case HotkeyKind::Move: OnMoveHotkey(app, action); break;
    case HotkeyKind::WindowList: app.OpenWindowList(); break;
    case HotkeyKind::None: break;
    }
}

LRESULT CALLBACK ChangeRequestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    App* const app = OwnerOf<App>(window, message, lParam);
    if (app == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    // The registered change message first: its number is only known at run time.
    if (message == app->changeMessage && message != 0) {
        OnChangeRequest(*app, ChangeMessageDirection(lParam));
        return 0;
    }
    static const UINT gotoMessage = RegisterWindowMessageA(GOTO_MESSAGE_NAME);
    static const UINT moveMessage = RegisterWindowMessageA(MOVE_MESSAGE_NAME);
    static const UINT queryMessage = RegisterWindowMessageA(QUERY_MESSAGE_NAME);
    static const UINT gatherMessage = RegisterWindowMessageA(GATHER_MESSAGE_NAME);
    if (message == gotoMessage && message != 0) return OnGoto(*app, lParam);
    if (message == moveMessage && message != 0) return OnMove(*app, wParam, lParam);
    if (message == queryMessage && message != 0) return OnQuery(*app, wParam);
    if (message == gatherMessage && message != 0) return OnGather(*app);
    if (message == WM_SERVE_HELD) {
        app->switches.ServeHeld();
        return 0;
    }
    if (HearCallMessage(*app, message, wParam, lParam)) return 0;
    if (message == app->taskbarCreatedMsg && message != 0) {
        RecreateSwitcherInNewTaskbar(*app);
        return DefWindowProcA(window, message, wParam, lParam);
    }
#ifdef MORITELDA_TEST_HOOKS
    static const UINT crashMessage = RegisterWindowMessageA(TEST_CRASH_MESSAGE);
    if (message == crashMessage) CrashForTest();
    static const UINT phaseMessage = RegisterWindowMessageA(TEST_PHASE_MESSAGE);
    if (message == phaseMessage) return static_cast<LRESULT>(SwitchPhaseFigure(app->engine.lastSwitch, wParam));
#endif
    LRESULT result = 0;
    if (HandleSessionEnd(*app, message, wParam, result)) return result;
    switch (message) {
    case WM_HOTKEY: OnHotkey(*app, static_cast<int>(wParam)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Bit (id - HOTKEY_ID_CHANGE) when the system refused the hotkey.
unsigned RegisterOneHotkey(HWND window, int id, const HotkeySetting& setting) {
    // The further hotkeys are left out while they have no key: they are no
    // combination at all. The first three are registered whatever they hold,
    // as they always were.
    if (id > HOTKEY_ID_PREV && (setting.hotkeyCode & 0xFF) == 0) return 0;
    if (RegisterHotKey(window, id, setting.modifiers, setting.hotkeyCode & 0xFF)) return 0;
    TraceFailure("RegisterHotKey", std::to_string(id));
    return 1u << (id - HOTKEY_ID_CHANGE);
}

}  // namespace

void App::TellSwitcherTheDesktop() {
    // Before the switcher's picture, which may wait for the shell's process.
    switchIndicator.AfterSwitch(desktop.currentDesktop);
    const HWND switcher = reinterpret_cast<HWND>(links.switcherWindow);
    if (switcher == nullptr) return;
    // The floating switcher stays above the windows that the switch gave
    // back: where a raise is drawn only through the band always on top
    // (under Wine), they were raised above it on the screen.
    if (windows.TakeRaisedPastTopmost() && (GetWindowLongA(switcher, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
        SetWindowPos(switcher, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    InvalidateRect(switcher, nullptr, TRUE);
    SendMessageA(switcher, WM_DESKTOP_CHANGED, 0, desktop.currentDesktop);
}

void CreateChangeRequestWindow(App& app) {
    RegisterProgramClass(app.instance, CHANGE_REQUEST_CLASS, ChangeRequestProc,
                         CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNCLIENT, LoadCursor(nullptr, IDC_ARROW),
                         static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));

    // An ordinary top-level window, never shown: keywatch finds it by class.
    app.changeRequestWindow =
        CreateOwnedWindow(&app, app.instance, 0, CHANGE_REQUEST_CLASS, CHANGE_REQUEST_CLASS, 0, 5, 5, 0, 0, nullptr);
    app.changeMessage = RegisterWindowMessageA("WM_MORITELDA_CHANGE");
    app.links.foldQueuedSwitches = [&app](std::int32_t target) { return FoldRequestsQueuedDuringSwitch(app, target); };
    app.switches.HeldWakeUp([&app] { PostMessageA(app.changeRequestWindow, WM_SERVE_HELD, 0, 0); });
    // Whatever door a request came through, the switcher, the tray icon and
    // the indicator follow what it changed.
    app.switches.AfterEachOperation([&app] {
        const std::uint64_t start = app.windows.Microseconds();
        app.TellSwitcherTheDesktop();
        app.engine.lastSwitch.told = app.windows.Microseconds() - start;
    });
    app.RegisterHotkeys();
}

unsigned App::RegisterHotkeys() {
    const HWND window = changeRequestWindow;
    for (int id = HOTKEY_ID_CHANGE; id < HOTKEY_ID_CHANGE + HOTKEY_COUNT; ++id) UnregisterHotKey(window, id);
    const Settings& settings = this->settings.settings;
    // In this order: of two hotkeys with one combination, the later fails.
    unsigned failed = 0;
    for (int id = HOTKEY_ID_CHANGE; id < HOTKEY_ID_CHANGE + HOTKEY_COUNT; ++id) {
        failed |= RegisterOneHotkey(window, id, settings.*HotkeySettingOf(id));
    }
    return failed;
}

}  // namespace moritelda
