// The one door through which every request to the engine passes, whichever
// way it came: the hotkeys, the change message, the scripting messages and
// the command line, the switcher's cells, its wheel and its switch message,
// the tray menu, the window list, a call's bring or go, and the task page's
// apply. Each request is run here as one operation of the engine and is
// followed by the same step after it (the switcher's picture and tips, the
// tray icon, the indicator), so that no door can skip a step the others keep.
//
// Every message box of the engine, every menu and every drag runs a modal
// loop in which any of the program's window procedures can run again. A
// request that arrives while an operation is under way is held here, never
// run inside it (a switch begun inside another would append to a task table
// that the outer one is still filling), and is served once the operation is
// over, in the order the requests came; switch requests that follow each
// other fold into one switch. Only once the program ends, or a window limit
// was reached, are requests dropped.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/calls.h"
#include "desktop/desktop_state.h"
#include "desktop/engine.h"
#include "desktop/task_rows.h"
#include "ui/request_logic.h"

namespace moritelda {

// One request to the engine.
struct EngineRequest {
    enum class Kind {
        Switch,     // the desktop in `direction` from the one shown
        Desktop,    // desktop `desktop`
        Task,       // desktop `desktop` with `window` active there, if it is on it
        Move,       // `window` to desktop `desktop`, the user going along with `follow`
        Bring,      // `window` from desktop `desktop` to the one shown
        Gather,     // every window to the desktop shown
        ApplyRows,  // the task page's rows
        Refresh,    // the task table brought up to date
    };
    Kind kind = Kind::Refresh;
    Direction direction = Direction::Current;
    std::int32_t desktop = 0;
    WindowHandle window = NO_WINDOW;
    bool follow = false;
    std::vector<TaskRow> rows;

    static EngineRequest SwitchTo(Direction direction);
    static EngineRequest GoTo(std::int32_t desktop);
    static EngineRequest ShowTask(WindowHandle window, std::int32_t desktop);
    static EngineRequest MoveTask(WindowHandle window, std::int32_t target, bool follow);
    static EngineRequest BringTask(WindowHandle window, std::int32_t from);
    static EngineRequest GatherAll();
    static EngineRequest Apply(std::vector<TaskRow> rows);
    static EngineRequest RefreshTable();
};

// A switch request folds into a burst: the action it is as a press.
std::optional<HotkeyAction> BurstActionOf(const EngineRequest& request);

// What became of a request.
struct RequestOutcome {
    enum class Fate {
        Ran,      // the engine ran it: value is its result
        Held,     // an operation was under way: it is served once that is over
        Dropped,  // the program ends, or the request asks for nothing
    };
    Fate fate = Fate::Dropped;
    // Switch, Desktop, Task: the desktop shown afterwards. Move, Bring: 1
    // when the window moved (or was brought), else 0. Gather: the number of
    // windows brought, -1 while the settings window is shown. ApplyRows,
    // Refresh: 1.
    std::int32_t value = 0;
    bool Ran() const { return fate == Fate::Ran; }
};

class SwitchEntry {
public:
    SwitchEntry(DesktopEngine& engine, DesktopState& state) : engine_(engine), state_(state) {}

    // Runs the request as one operation, then tells the program what it
    // changed (AfterEachOperation). answered, when given, is told the result
    // before that step, so that a program waiting for the answer (a script)
    // is not held by the switcher's picture. Then the requests held while it
    // ran are served.
    RequestOutcome Serve(const EngineRequest& request, const std::function<void(std::int32_t)>& answered = nullptr);
    // The requests held while an operation ran, served now if no operation
    // runs; the program calls it when woken by HeldWakeUp.
    void ServeHeld();

    // The same, by kind; each true when the request ran (for a move and a
    // bring: ran, and the window moved).
    bool Request(Direction direction);
    bool RequestDesktop(std::int32_t desktop);
    bool RequestMove(WindowHandle window, std::int32_t target, bool follow);
    bool RequestTask(WindowHandle window, std::int32_t desktop);
    bool RequestBring(WindowHandle window, std::int32_t from);
    std::optional<std::int32_t> RequestGather();
    bool ApplyTaskRows(const std::vector<TaskRow>& rows);
    bool RefreshTasks();

    // The step after every operation that ran, whatever asked for it: the
    // switcher's picture and tips, the tray icon, the indicator.
    void AfterEachOperation(std::function<void()> step) { after_ = std::move(step); }
    // Called when a request is held, so that the program serves it from its
    // message loop should no operation of this entry be there to take it.
    void HeldWakeUp(std::function<void()> wake) { wake_ = std::move(wake); }

    // The switch requests held at the head of the queue, taken off it as
    // presses of a burst: a switch folds them in before it hides a window.
    std::vector<HotkeyAction> TakeHeldSwitches();
    std::size_t HeldCount() const { return held_.size(); }

    // The marks of windows that call from a desktop not shown, brought up to
    // date after every request that ran: a desktop shown or a window brought
    // answers its call. exists tells a window that is still there.
    void FollowCalls(CallMarks* marks, std::function<bool(WindowHandle)> exists) {
        calls_ = marks;
        exists_ = std::move(exists);
    }

    // A window of a desktop not shown was heard calling (it showed or
    // activated itself, or flashed its button), at a moment when no
    // operation runs: its desktop is marked and, by the user's choice, the
    // window is brought or its desktop shown, through Serve. Marked: a mark
    // changed and no operation ran, so the program tells the switcher
    // itself; Served: the step after the operation told it.
    enum class Heard { Nothing, Marked, Served };
    Heard HearCall(CallKind kind, WindowHandle window);

    // What the program's windows tell the engine of themselves; they read
    // its state and change it only through these.
    // The window that lost the activation to a window of the program (the
    // switcher, the tray's menu, the window list).
    void NoteDeactivated(WindowHandle window) { state_.lastDeactivated = window; }
    // The settings window, made (or gone: none), and whether it is shown.
    void NoteSettingsWindow(WindowHandle window) { state_.settingsWindow = window; }
    void NoteSettingsShown(bool shown) { state_.settingsShown = shown; }

    // The program is ending: from now on every request is dropped, and those
    // held are forgotten.
    void BeginEnding() {
        ending_ = true;
        held_.clear();
    }
    // True when a request arriving now would be run at once.
    bool Accepting() const;

private:
    // The engine's operation for the request; its result.
    std::int32_t Run(const EngineRequest& request);
    // After a request that ran: the marks that no longer call go.
    void RefreshCalls();

    DesktopEngine& engine_;
    DesktopState& state_;
    bool ending_ = false;
    int serving_ = 0;
    std::deque<EngineRequest> held_;
    std::function<void()> after_;
    std::function<void()> wake_;
    CallMarks* calls_ = nullptr;
    std::function<bool(WindowHandle)> exists_;
};

}  // namespace moritelda
