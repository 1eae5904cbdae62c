// The process-wide model of the desktop engine: which desktop is shown, the
// tracked windows with their show command per desktop, and each desktop's
// remembered stacking order, placements, topmost states and active window.
//
// Desktops are numbered 1 to 4; 0 means no desktop. Every per-desktop array
// has five entries, indexed directly by the desktop number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace moritelda {

constexpr int DESKTOP_SLOTS = 5;
constexpr int MAX_TASKS = 128;
constexpr int MAX_SNAPSHOT = 128;
// The most windows one taskbar walk may collect.
constexpr int MAX_FOUND = 128;

// One tracked top-level window.
struct TaskRecord {
    WindowHandle hwnd = NO_WINDOW;
    // Entries 1 to 4: the show command on that desktop, 0 when the window is
    // not on it. Entry 0: the state the window had when it was first seen.
    std::int32_t show[DESKTOP_SLOTS] = {};
    // Who the window is, for the journal of hidden windows: its process and
    // class, read once, the first time the window is hidden.
    bool identityKnown = false;
    std::uint32_t processId = 0;
    std::string className;
};

// A desktop's arrangement as last captured; entry i of each array belongs to
// the same window. Entries from count up are stale and never used.
struct DesktopSnapshot {
    WindowHandle windows[MAX_SNAPSHOT] = {};  // topmost first
    std::int32_t count = 0;
    PlacementRecord placements[MAX_SNAPSHOT] = {};
    std::int32_t topmost[MAX_SNAPSHOT] = {};
};

// A window's title and class name as the rules compare them, read once per
// window and walk, and only when there is a rule to compare them with.
struct WindowTexts {
    bool read = false;
    std::string title;
    std::string className;
};

struct DesktopState {
    std::int32_t currentDesktop = 1;
    // The desktop whose show commands were applied last; 0 before any.
    std::int32_t previousDesktop = 0;

    // Entries 0 to taskCount - 1 hold records, every later entry is empty.
    // The table owns its records.
    std::int32_t taskCount = 0;
    std::unique_ptr<TaskRecord> tasks[MAX_TASKS];

    // The window the last taskbar walk found active, until PruneTasks files it
    // under the current desktop.
    WindowHandle discoveredActive = NO_WINDOW;
    // The window that most recently lost activation to the switcher window.
    WindowHandle lastDeactivated = NO_WINDOW;
    WindowHandle settingsWindow = NO_WINDOW;
    // While the settings window shows the task table, no desktop changes.
    bool settingsShown = false;

    WindowHandle activeWindow[DESKTOP_SLOTS] = {};
    DesktopSnapshot snapshots[DESKTOP_SLOTS];

    // The windows collected by the current taskbar walk, in taskbar order.
    WindowHandle foundWindows[MAX_FOUND] = {};
    WindowTexts foundTexts[MAX_FOUND];
    std::int32_t foundCount = 0;

    // How many engine operations (a switch, a merge, a prune, an apply, the
    // showing of every window) are under way. Their message boxes run modal
    // loops in which a new switch request can arrive; the switch entry drops
    // every request while this is not 0, so an operation never runs inside
    // itself.
    std::int32_t operationDepth = 0;
    // Set as soon as a window limit is reached: the program is ending, and
    // nothing may switch any more, even while its last message is shown.
    bool windowLimitReached = false;

    // The order in which the taskbar of today's shells lists its tasks: the
    // order of first sight, kept from one walk to the next so that it does not
    // follow the stacking order (which changes with every activation).
    std::vector<WindowHandle> taskbarOrder;
};

}  // namespace moritelda
