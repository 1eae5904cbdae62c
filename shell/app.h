// The process-wide records of the running moritelda, in one home: the
// shell's own values, the settings, the rules, the desktop state and the
// engine that works on them. One App exists per process; a test builds its
// parts fresh instead.
#pragma once

#include <windows.h>

#include <string>

#include "desktop/desktop_state.h"
#include "desktop/engine.h"
#include "frontends/frontend_state.h"
#include "platform/win32_window_system.h"
#include "settingsui/settings_state.h"
#include "shell/switch_entry.h"
#include "storage/hidden_journal.h"
#include "storage/rules.h"
#include "storage/settings.h"

namespace moritelda {

// Private window messages shared with the front-ends.
constexpr UINT WM_DESKTOP_SWITCH = 2011;
constexpr UINT WM_DESKTOP_CHANGED = 2012;

struct App {
    explicit App(HINSTANCE moduleInstance);

    HINSTANCE instance;
    std::string programDir;
    char windowName[128] = {};
    // Shared by LoadText and LoadTextSlot: the whole buffer, or eight slots of
    // 32 bytes each.
    char textBuffer[256] = {};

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
    // The shutdown steps ran (at the quit, or when the session ended).
    bool runEnded = false;

    HWND changeRequestWindow = nullptr;
    UINT changeMessage = 0;
    // The message the shell sends every top-level window when it has made a
    // new taskbar; registered before any window of the program exists.
    UINT taskbarCreatedMsg = 0;

    // The switcher window's and the tray window's records.
    FrontendState frontends;
    // The settings window's frame and pages.
    SettingsWindowState settingsUi;

    // A text of the string table in textBuffer, valid until the next load.
    const char* LoadText(UINT id);
    // A short text (at most 31 bytes) in slot 0 to 7 of textBuffer.
    const char* LoadTextSlot(UINT id, int slot);
};

// The whole life of the program; returns its exit code.
int RunMoritelda(HINSTANCE instance);

void DetectOsKind(App& app);

// The full path of the program's own module, however long.
std::string ModulePath(HINSTANCE instance);

// The display factory: the switcher window of the display type, or none.
HWND CreateSwitcherWindow(App& app, DisplayType displayType, std::int32_t creationValue);

// Tells the switcher window the desktop shown now, whether or not a request
// changed it.
void TellSwitcherTheDesktop(App& app);

// The hidden window that receives the change message and owns the hotkeys.
void CreateChangeRequestWindow(App& app);
// Registers every hotkey of the settings afresh. Bit (id - HOTKEY_ID_CHANGE)
// of the result is set for each hotkey that the system refused: another
// program holds its combination, or another of the program's hotkeys has it too.
unsigned RegisterHotkeys(App& app);

}  // namespace moritelda
