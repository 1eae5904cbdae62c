// What a window below the shell is given of the running program: the
// records it reads and changes (the desktop state, the settings, the rules,
// the links the engine shares), the one switch entry through which it asks
// for a change of desktop, the texts, and the few things that only the top of
// the program can do for it (make a switcher, open the settings window or
// the window list, register the hotkeys). The front-ends and the settings
// window know nothing of each other and nothing of the shell: each asks
// through this context.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "desktop/calls.h"
#include "desktop/desktop_state.h"
#include "desktop/engine.h"
#include "storage/rules.h"
#include "storage/settings.h"
#include "ui/switch_entry.h"

namespace moritelda {

// The program's private window messages to its switcher window.
// WM_DESKTOP_SWITCH asks for a switch in the direction of lParam (as the
// change message carries it); WM_DESKTOP_CHANGED tells the desktop shown now,
// and that the desktops' names may have changed in the settings.
constexpr UINT WM_DESKTOP_SWITCH = 2011;
constexpr UINT WM_DESKTOP_CHANGED = 2012;

// What the top of the program does on a window's behalf.
class UiActions {
public:
    virtual ~UiActions() = default;
    // The switcher window of a display type, made and shown as that type is
    // shown (the tray window stays hidden); null when it could not be made,
    // after its creator told the user why. It becomes the switcher window of
    // the run.
    virtual HWND MakeSwitcher(DisplayType displayType, std::int32_t creationValue) = 0;
    // Creates the settings window or, when it exists, refreshes and shows it.
    virtual void OpenSettingsWindow() = 0;
    // Opens the window list at the mouse pointer and carries out the choice.
    virtual void OpenWindowList() = 0;
    // Tells the switcher window the desktop shown now and the desktops'
    // names; after a switch to another desktop, the switch indicator shows
    // it when the settings turn it on.
    virtual void TellSwitcherTheDesktop() = 0;
    // Registers every hotkey of the settings afresh. Bit (id - HOTKEY_ID_CHANGE)
    // of the result is set for each hotkey that the system refused.
    virtual unsigned RegisterHotkeys() = 0;
    // The settings in force changed: the engine is given what they ask of it.
    virtual void SettingsApplied() = 0;
    // The switcher window is being destroyed: it is the run's switcher no
    // more, if it was.
    virtual void SwitcherGone(HWND window) = 0;
};

struct UiContext {
    HINSTANCE instance;
    // The program's directory, where its files are; the files are named to
    // the user by their full path.
    const std::string& programDir;
    // Text 101, the switcher window's title and the tray icon's tip.
    const char* windowName;
    // The message the shell sends every top-level window when it has made a
    // new taskbar; its number is only known at run time.
    UINT taskbarCreatedMsg;

    // The engine's state, read only: a window changes it through the switch
    // entry's requests and notes.
    const DesktopState& desktop;
    SettingsState& settings;
    RuleTable& rules;
    const ShellLinks& links;  // switcherWindow and osKind, shared with the engine
    SwitchEntry& switches;
    UiActions& actions;
    // The windows that call from a desktop not shown, which the switchers
    // and the window list mark.
    const CallMarks& calls;

    // A text of the string table in the language of the run.
    std::string Text(UINT id) const;
    // A text of the string table with its first "%s" replaced by detail (a
    // file's full path).
    std::string TextWith(UINT id, const std::string& detail) const;
    // The label of desktop 1 to 4 where it stands alone (a switch shows the
    // desktop it went to): its name, or "Desktop N" in the run's language
    // for a desktop without one.
    std::string DesktopLabel(std::int32_t desktop) const;
};

// What every window object of the program is: made once by the top with the
// context, and never copied, since its windows hold its address.
class WindowObject {
public:
    explicit WindowObject(UiContext& context) : context(context) {}
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

    UiContext& context;
};

// The full path of the program's own module, however long.
std::string ModulePath(HINSTANCE instance);

}  // namespace moritelda
