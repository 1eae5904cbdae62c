// The one door through which every request to change the desktop passes: the
// hotkeys, the change message, the scripting messages, the switcher's cells
// and its switch message, the tray menu, the window list and the task page's
// apply.
//
// Every message box of the engine, every menu and every drag runs a modal
// loop in which any of the program's window procedures can run again. A
// request that arrives while a switch, a merge, or the end of the program is
// under way is dropped here, so the engine never runs inside itself: a switch
// begun inside another would append to a task table that the outer one is
// still filling.
#pragma once

#include <cstdint>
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

class SwitchEntry {
public:
    SwitchEntry(DesktopEngine& engine, DesktopState& state) : engine_(engine), state_(state) {}

    // Switches to the desktop in that direction from the one current now.
    // False when the request was dropped; true when SwitchDesktop ran (which
    // may still have refused while the settings window is shown).
    bool Request(Direction direction);
    // Switches to desktop 1 to 4.
    bool RequestDesktop(std::int32_t desktop);
    // Sends the window's task to desktop target (1 to 4), following it there
    // or not. False when it was dropped or nothing moved.
    bool RequestMove(WindowHandle window, std::int32_t target, bool follow);
    // Shows desktop 1 to 4 with the window's task active there, as a choice
    // in the window list does. A window that is no longer on that desktop is
    // not activated: the desktop is shown with its own active window. False
    // when it was dropped.
    bool RequestTask(WindowHandle window, std::int32_t desktop);
    // Brings the window's task from desktop `from` to the current one and
    // activates it: the mark of `from` goes to the current desktop with the
    // state the task had there, as a move would set it, and the task is shown
    // here. A task that is on the current desktop already is only activated.
    // False when it was dropped or the window is no task; true when the
    // request ran (refused with a notice while the settings window is shown).
    bool RequestBring(WindowHandle window, std::int32_t from);
    // Every task to the desktop shown (GatherTasks): the number brought, -1
    // while the settings window is shown; none when it was dropped.
    std::optional<std::int32_t> RequestGather();
    // The task page's apply: writes its rows and marks into the task table
    // (ReflectTaskRows) and shows the current desktop again as they say, its
    // arrangement taken afresh from what the apply shows. False when it was
    // dropped.
    bool ApplyTaskRows(const std::vector<TaskRow>& rows);
    // Brings the task table up to date outside a switch (a merge, then a
    // prune), as the switcher's creation and the settings window do. False
    // when it was dropped for the same reasons as a switch.
    bool RefreshTasks();

    // A burst of switch requests (a key held down, quick presses, a script)
    // is being served, from its first switch to its last. A request of the
    // burst kind that arrives while one of its switches runs (sent to the
    // program while the switch waited inside a peek or a probe) is held for
    // the burst, which takes it after the switch or at its fold point: each
    // press counts, and the engine still never runs inside itself.
    void BeginBurst() { ++burstDepth_; }
    void EndBurst();
    // True when the request was held for the burst whose switch runs now;
    // false otherwise (outside a switch it is served at once; outside a burst
    // it is dropped, as any other).
    bool HoldForBurst(const HotkeyAction& request);
    // The requests held so far, in the order they came; none are left held.
    std::vector<HotkeyAction> TakeHeld();

    // The marks of windows that call from a desktop not shown, brought up to
    // date after every request that ran: a desktop shown or a window brought
    // answers its call. exists tells a window that is still there.
    void FollowCalls(CallMarks* marks, std::function<bool(WindowHandle)> exists) {
        calls_ = marks;
        exists_ = std::move(exists);
    }

    // The program is ending: from now on every request is dropped.
    void BeginEnding() { ending_ = true; }
    // True when a request arriving now would be carried out.
    bool Accepting() const;

private:
    DesktopEngine& engine_;
    DesktopState& state_;
    bool ending_ = false;
    int burstDepth_ = 0;
    std::vector<HotkeyAction> held_;

    // After a request that ran: the marks that no longer call go.
    void RefreshCalls();
    CallMarks* calls_ = nullptr;
    std::function<bool(WindowHandle)> exists_;
};

}  // namespace moritelda
