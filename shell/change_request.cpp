#include "frontends/skin_switcher.h"
#include "shell/app.h"
#include "shell/run_end.h"
#include "shell/shell_decisions.h"
#include "shell/window_attach.h"

namespace moritelda {

namespace {

const char CHANGE_REQUEST_CLASS[] = "moritelda_keycom";

// One request from a hotkey or the change message. The switcher shows the
// outcome also when the switch was refused or dropped.
void OnChangeRequest(App& app, Direction direction) {
    app.switches.Request(direction);
    const HWND switcher = reinterpret_cast<HWND>(app.links.switcherWindow);
    if (switcher == nullptr) return;
    InvalidateRect(switcher, nullptr, TRUE);
    SendMessageA(switcher, WM_DESKTOP_CHANGED, 0, app.desktop.currentDesktop);
}

void OnHotkey(App& app, int hotkeyId) {
    // Only the program's own three hotkeys ask for a switch.
    if (const auto direction = HotkeyDirection(hotkeyId)) OnChangeRequest(app, *direction);
}

LRESULT CALLBACK ChangeRequestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    App* const app = AppOfWindow(window, message);
    if (app == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    // The registered change message first: its number is only known at run time.
    if (message == app->changeMessage && message != 0) {
        OnChangeRequest(*app, ChangeMessageDirection(lParam));
        return 0;
    }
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
    case WM_HOTKEY:
        OnHotkey(*app, static_cast<int>(wParam));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Bit (id - HOTKEY_ID_CHANGE) when the system refused the hotkey.
unsigned RegisterOneHotkey(HWND window, int id, const HotkeySetting& setting) {
    const BOOL registered = RegisterHotKey(window, id, setting.modifiers, setting.hotkeyCode & 0xFF);
    return registered ? 0u : 1u << (id - HOTKEY_ID_CHANGE);
}

}  // namespace

void CreateChangeRequestWindow(App& app) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNCLIENT;
    windowClass.lpfnWndProc = ChangeRequestProc;
    windowClass.hInstance = app.instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = CHANGE_REQUEST_CLASS;
    RegisterClassA(&windowClass);

    // An ordinary top-level window, never shown: keywatch finds it by class.
    app.changeRequestWindow = CreateAppWindow(app, 0, CHANGE_REQUEST_CLASS, CHANGE_REQUEST_CLASS, 0, 5, 5, 0, 0,
                                              nullptr, nullptr);
    app.changeMessage = RegisterWindowMessageA("WM_MORITELDA_CHANGE");
    RegisterHotkeys(app);
}

unsigned RegisterHotkeys(App& app) {
    const HWND window = app.changeRequestWindow;
    UnregisterHotKey(window, HOTKEY_ID_CHANGE);
    UnregisterHotKey(window, HOTKEY_ID_NEXT);
    UnregisterHotKey(window, HOTKEY_ID_PREV);
    const Settings& settings = app.settings.settings;
    // In this order: of two hotkeys with one combination, the later fails.
    unsigned failed = RegisterOneHotkey(window, HOTKEY_ID_CHANGE, settings.hkChange);
    failed |= RegisterOneHotkey(window, HOTKEY_ID_NEXT, settings.hkNext);
    failed |= RegisterOneHotkey(window, HOTKEY_ID_PREV, settings.hkPrev);
    return failed;
}

}  // namespace moritelda
