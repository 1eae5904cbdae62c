// The top of the program: the process-wide records of the running moritelda
// in one home (the shell's own values, the settings, the rules, the desktop
// state, the engine that works on them and the one switch entry), and the
// objects of its windows, each made here and handed the narrow context it
// may use. One App exists per run, owned by RunMoritelda; a test builds its
// parts fresh instead.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "desktop/desktop_state.h"
#include "desktop/engine.h"
#include "frontends/skin_switcher.h"
#include "frontends/switch_indicator.h"
#include "frontends/tray_window.h"
#include "frontends/window_list.h"
#include "platform/win32_window_system.h"
#include "settingsui/settings_window.h"
#include "storage/hidden_journal.h"
#include "storage/rules.h"
#include "storage/settings.h"
#include "ui/switch_entry.h"
#include "ui/ui_context.h"

namespace moritelda {

class App final : public UiActions {
public:
    explicit App(HINSTANCE moduleInstance);
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // What the windows below ask of the top.
    HWND MakeSwitcher(DisplayType displayType, std::int32_t creationValue) override;
    void OpenSettingsWindow() override { settingsWindow.Open(); }
    void OpenWindowList() override { windowList.OpenAtPointer(); }
    void TellSwitcherTheDesktop() override;
    unsigned RegisterHotkeys() override;
    void SettingsApplied() override { engine.SetOptions(EngineOptionsOf(settings.settings)); }
    void SwitcherGone(HWND window) override {
        if (links.switcherWindow == reinterpret_cast<WindowHandle>(window)) links.switcherWindow = NO_WINDOW;
    }

    // A text of the string table in the language of the run.
    std::string LoadText(UINT id) const { return context.Text(id); }

    HINSTANCE instance;
    std::string programDir;
    char windowName[128] = {};

    Win32WindowSystem windows;
    SettingsState settings;
    RuleTable rules;
    DesktopState desktop;
    ShellLinks links;  // switcherWindow and osKind, shared with the engine
    DesktopEngine engine;
    // Every switch request goes through here.
    SwitchEntry switches;
    // The windows this run has hidden, so that a run that is killed leaves
    // none hidden for good.
    JournalFile journal;
    // The windows that call from a desktop not shown, and the calls heard
    // while an operation ran, taken once it is over.
    CallMarks calls;
    std::vector<std::pair<CallKind, WindowHandle>> callsWaiting;
    // The shell's registered message of its hook ("SHELLHOOK"); 0 where the
    // system has none.
    UINT shellHookMessage = 0;

    // The shutdown steps ran (at the quit, or when the session ended).
    bool runEnded = false;

    HWND changeRequestWindow = nullptr;
    UINT changeMessage = 0;
    // The message the shell sends every top-level window when it has made a
    // new taskbar; registered before any window of the program exists.
    UINT taskbarCreatedMsg = 0;

    // What the windows below see of all this.
    UiContext context;
    // The windows' own records, each filed with its window at its creation.
    // At most one switcher window (skin switcher or tray window) is alive.
    SkinSwitcher skinSwitcher;
    TrayWindow trayWindow;
    WindowList windowList;
    SettingsWindow settingsWindow;
    SwitchIndicator switchIndicator;
};

// The whole life of the program; returns its exit code.
int RunMoritelda(HINSTANCE instance);

void DetectOsKind(App& app);

// The display factory: the switcher window of the display type, or none.
HWND CreateSwitcherWindow(App& app, DisplayType displayType, std::int32_t creationValue);

// The shell has made a new taskbar ("TaskbarCreated"): a switcher of type 1,
// 4 or 5 lived in the old one and died with it, so it is made again in the
// new one. Other display types keep their window.
void RecreateSwitcherInNewTaskbar(App& app);

// The hidden window that receives the change message and owns the hotkeys.
void CreateChangeRequestWindow(App& app);

// Starts listening to the system's reports of windows that show themselves,
// activate themselves or flash (on the change-request window), where the
// system has them.
void WatchCalls(App& app);
// A report of the system on a window: a call marks its desktop and, as the
// settings choose, brings the window or shows its desktop. Kept for later
// while an operation runs.
void HearCall(App& app, CallKind kind, WindowHandle window);
// The calls kept while an operation ran.
void HearWaitingCalls(App& app);
// The marks of windows gone go.
void ForgetGoneCalls(App& app);
// The messages of the watch on the change-request window: true when the
// message was one of them, and was handled.
bool HearCallMessage(App& app, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace moritelda
