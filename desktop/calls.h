// Windows that call from a desktop not shown: a task hidden on the desktop
// shown that shows itself, activates itself or flashes its taskbar button
// marks its own desktop, so that the user sees who calls and from where,
// until the user shows that desktop, brings the window, or the window is
// gone. What the system reports is fed in as facts; which event is a call,
// how a burst of them counts, and what a call leads to are decided here,
// without the window system.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "desktop/desktop_state.h"

namespace moritelda {

// How a window calls.
enum class CallKind { Show, Activate, Flash };

// What the user chose to happen besides the mark. The values are those of
// the settings file.
enum class CallAction : std::int32_t {
    Leave = 0,        // the mark alone: the window stays a task of its desktop
    Bring = 1,        // it joins the desktop shown, in its state, and is active
    ShowDesktop = 2,  // its desktop is shown with it active
};

// A window whose calls follow each other closer than this is in one burst
// (a progress toast shown and hidden many times a second): the burst costs
// one mark, and at most one action.
constexpr std::uint64_t CALL_QUIET_US = 1000000;

// What the system says of the window when its event is taken.
struct CallFacts {
    CallKind kind = CallKind::Show;
    // On the screen now. A show or an activation of a window hidden again
    // since was the engine's own, made for a desktop it has left.
    bool visible = false;
    // Still on its way to a state the engine asked of it: what it shows is
    // the engine's doing, not the window's.
    bool engineAsked = false;
    // The engine hid it a moment ago (within CALL_AFTER_HIDE_US): a program
    // that shows its window again whenever it is hidden is marked, but never
    // pulls the user back to it.
    bool justHidden = false;
    // It hid itself while its desktop was shown (to its tray icon): shown
    // again, its program brings it back where the user is, and it calls
    // nobody.
    bool hidItself = false;
};

// How long after the engine hid a window a show of it is taken for its
// program answering the hide, not for a call to act on.
constexpr std::uint64_t CALL_AFTER_HIDE_US = 3000000;

// The desktop a window with these show commands calls from, while `current`
// is shown: the first of its desktops, when it is hidden on the current one;
// 0 when the event is no call (a window of this desktop, one on no desktop,
// or the engine's own show).
std::int32_t CalledDesktop(const std::int32_t show[DESKTOP_SLOTS], std::int32_t current, const CallFacts& facts);

// What a call leads to.
enum class CallStep {
    None,        // nothing: the window is marked already, or calls again within its burst
    Mark,        // its desktop is marked
    MarkAndAct,  // marked, and the user's choice is carried out
};

// The step of a call heard at `now` from a window last heard calling at
// `lastCall` (none: never, or too long ago to know), marked or not. mayAct
// is false while no desktop may change (the settings window is shown): the
// call is only marked.
CallStep NextCallStep(const std::uint64_t* lastCall, bool marked, std::uint64_t now, CallAction action, bool mayAct);

// The marks of the run: which window calls from which desktop.
class CallMarks {
public:
    struct Outcome {
        CallStep step = CallStep::None;
        std::int32_t desktop = 0;  // the desktop the window calls from
    };
    // An event of the window: a call marks its desktop (and says whether to
    // act); any other event changes nothing.
    Outcome Hear(const DesktopState& state, WindowHandle window, const CallFacts& facts, std::uint64_t now,
                 CallAction action, bool mayAct);
    // Drops the marks that no longer call: the window is gone (no task, or
    // exists says so), shown on the desktop shown (its desktop is shown, or
    // it was brought), or on no other desktop. A mark whose window went to
    // another desktop follows it. True when a mark changed.
    bool Refresh(const DesktopState& state, const std::function<bool(WindowHandle)>& exists);
    // The desktops marked: bit 0 for desktop 1 up to bit 3 for desktop 4.
    std::int32_t MarkedDesktops() const;
    // The desktop the window calls from; 0 when it is not marked.
    std::int32_t DesktopOf(WindowHandle window) const;
    bool Empty() const { return marks_.empty(); }

private:
    std::map<WindowHandle, std::int32_t> marks_;
    // When each window was last heard calling.
    std::map<WindowHandle, std::uint64_t> heard_;
};

}  // namespace moritelda
