// The desktop engine: keeps the task table in step with the taskbar, captures
// and restores each desktop's arrangement, and switches desktops. It works on
// the process-wide DesktopState and reaches windows only through WindowSystem.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "desktop/calls.h"
#include "desktop/desktop_state.h"
#include "desktop/engine_options.h"
#include "desktop/late_windows.h"
#include "desktop/switch_phases.h"
#include "platform/window_system.h"
#include "storage/hidden_journal.h"
#include "storage/rules.h"

namespace moritelda {

// Values the shell owns and the engine reads: the switcher window (no part
// of any desktop), the kind of shell, and the fold of switch requests queued
// behind a switch.
struct ShellLinks {
    WindowHandle switcherWindow = NO_WINDOW;
    std::int32_t osKind = 1;
    // Switch requests that came after the one being served and wait behind
    // it, asked for once more right before a plain switch hides its first
    // window, so that a burst of requests is served by one switch: given the
    // desktop the switch goes to, it answers the desktop the waiting requests
    // lead to from there, and takes them off their queue. None: no request
    // is folded.
    std::function<std::int32_t(std::int32_t)> foldQueuedSwitches;
};

// One item of an old shell's taskbar control, as read from the shell.
struct ShellItemRead {
    WindowHandle window;
    bool active;  // checked button, selected tab
};

// Called once per taskbar task in taskbar order with the walk's user value;
// non-zero continues the walk, 0 stops it.
using TaskbarCallback = std::function<std::int32_t(WindowHandle window, std::intptr_t userValue)>;

class DesktopEngine {
public:
    DesktopEngine(WindowSystem& windows, DesktopState& state, RuleTable& rules, ShellLinks& shell);

    // Task table maintenance; always run as a pair, merge first.
    void MergeTaskbarTasks();
    // The merge's second half: records for the windows of foundWindows that
    // the table does not know yet.
    void AddFoundTasks();
    void PruneTasks();
    // texts: the window's texts if the walk read them; read here if needed.
    void InitTaskRecord(TaskRecord& record, WindowHandle window, WindowTexts& texts);
    std::int32_t WindowShowState(WindowHandle window);

    // Task discovery: hands every taskbar task to the callback and sets
    // discoveredActive.
    void WalkTaskbar(const TaskbarCallback& callback, std::intptr_t userValue);
    // The walks over the old shells' button control, read item by item inside
    // the shell's process: the toolbar (XP, Vista) and the tab control (others).
    void EnumTaskbarButtons(WindowHandle control, const TaskbarCallback& callback, std::intptr_t userValue);
    void EnumTaskbarTabs(WindowHandle control, const TaskbarCallback& callback, std::intptr_t userValue);
    // Hands the items of a complete read of an old shell's control to the
    // callback and notes the active one.
    void DeliverShellItems(const std::vector<ShellItemRead>& items, const TaskbarCallback& callback,
                           std::intptr_t userValue);
    // Today's shells: the top-level windows their taskbar shows.
    void EnumShownTasks(const TaskbarCallback& callback, std::intptr_t userValue);
    std::int32_t CollectTaskbarWindow(WindowHandle window, std::intptr_t userValue);

    // The current desktop's snapshot.
    void CaptureSnapshot();
    // Takes a visible top-level window with its title into the snapshot,
    // unless it is no part of a desktop.
    void CaptureWindow(WindowHandle window, const std::string& title);
    void RestoreSnapshot();

    // What the settings ask of the engine; the defaults until the program
    // hands it the settings.
    void SetOptions(const EngineOptions& options) { options_ = options; }
    const EngineOptions& Options() const { return options_; }

    // Where the windows about to be hidden are recorded first; none by default.
    void SetJournal(HiddenJournal* journal) { journal_ = journal; }
    // At start-up: the windows that an earlier run left hidden (its journal).
    // Each that still is the window it was, with the shape of a task, is
    // shown again; one whose program does not answer stays in the journal and
    // in this run's care, and is shown at a later operation or at the quit.
    void AdoptLeftovers(const std::vector<HiddenWindowEntry>& entries);
    // The leftovers not shown yet.
    const std::vector<HiddenWindowEntry>& Leftovers() const { return leftovers_; }
    // Windows asked for a state that they had not reached in time.
    const std::set<WindowHandle>& Unsettled() const { return late_.Windows(); }
    // What the call watch asks of a window it hears from. Asked by the
    // engine: still on its way to the state asked of it last, but only until
    // it has been seen in that state (what it does afterwards is its own).
    bool EngineAsked(WindowHandle window);
    // Looks at the late windows: one in the state asked of it is seen so.
    void LookAtLateWindows();
    // When the engine last asked the window to hide; 0 when never.
    std::uint64_t HiddenAt(WindowHandle window) const;
    // What the engine and the system tell of a window heard calling now (at
    // now, on the engine's clock).
    CallFacts FactsOfCall(CallKind kind, WindowHandle window, std::uint64_t& now);
    // The window hid itself while its desktop was shown, and the engine has
    // not shown it since.
    bool HidItself(WindowHandle window) const { return hidItself_.count(window) != 0; }
    SwitchPhases lastSwitch;

    // Switching. activate: a window to be the active one of the new desktop
    // instead of the one remembered for it.
    void SwitchDesktop(int desktop, WindowHandle activate = NO_WINDOW);
    // Sends the task of window to desktop target (1 to 4): it leaves the
    // screen now and shows on the target desktop with its state; with
    // follow, the target desktop is shown with the task active there. False
    // when nothing moved: the window is no task (or a rule leaves it alone),
    // the target is the desktop it is on, or the settings window is shown.
    bool MoveTask(WindowHandle window, int target, bool follow);
    // Brings the window's task from desktop `from` to the current one, in
    // the state it had there, and activates it; a task on the current
    // desktop already is only activated. False when the window is no task;
    // while the settings window is shown the switch's notice is given and
    // nothing changes.
    bool BringTask(WindowHandle window, int from);
    // Every task joins the desktop shown and is shown there, for the day
    // something went wrong: a task of other desktops leaves them and takes
    // the state it had on the first of them, as the window list brings one;
    // a task on the desktop shown stays as it is. The number of tasks
    // brought; -1 while the settings window is shown (nothing changes).
    std::int32_t GatherTasks();
    // The desktops the window's task is on (bit 0 for desktop 1 up to bit 3
    // for desktop 4); 0 for a window that is no task.
    std::int32_t TaskDesktopMask(WindowHandle window) const;
    void ApplyShowCommands();
    void HideAllAndApply();
    void ShowAllTasks();

    // True while an engine operation is under way (its message boxes let
    // other requests in).
    bool Busy() const { return state_.operationDepth != 0; }

private:
    // Marks an engine operation as under way for its whole length. The
    // outermost one starts with no window known to answer or not.
    class OperationScope {
    public:
        explicit OperationScope(DesktopEngine& engine) : engine_(engine) {
            if (engine_.state_.operationDepth++ == 0) {
                engine_.ForgetGoneWindows();
                engine_.late_.BeginOperation();
                engine_.leaving_ = false;
                engine_.askedShows_ = false;
                engine_.walkLooksFresh_ = false;
            }
        }
        ~OperationScope() { --engine_.state_.operationDepth; }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

    private:
        DesktopEngine& engine_;
    };

    // Asks the window for the show command, and remembers it for the call
    // watch.
    void AskShow(WindowHandle window, std::int32_t showCommand);
    // True when the window was seen in the state it was asked last, now or
    // since it was asked.
    bool SeenInAskedState(WindowHandle window);
    // Asks every task to hide and waits for those that answer. A window whose
    // program hangs is asked too: its thread hides it (or, at the end, shows
    // it) when it answers again.
    void HideEveryTask();
    // What ShowLeftovers is run for.
    enum class LeftoverPass {
        Adopt,      // the start: every leftover is asked, hung or not
        Operation,  // an operation of the run: those not shown yet, or hidden again
    };
    // Tries again to show the leftovers of an earlier run; drops those gone,
    // those this run has taken into its care, and those seen shown once
    // their threads came back after they were asked.
    void ShowLeftovers(LeftoverPass pass);
    // Takes the leftovers that the journal could read only now as leftovers
    // of the start: each is asked to show whatever it shows.
    void AdoptLateLeftovers();
    // Windows destroyed since are no longer late: nothing waits for them.
    void ForgetGoneWindows();
    // After a SetPlacement or SwitchToThisWindow that did not answer in time:
    // the call may land at any moment, so the window is late until it has. A
    // placement may land on another desktop than the one it was for.
    void NoteCallOutcome(WindowHandle window, bool done, bool placement);
    // True while a window of the desktop's unfinished restore was still late
    // when the operation began, and exists.
    bool RestoreStillLate(std::int32_t desktop);
    // The record of the window's task, or null.
    TaskRecord* FindTask(WindowHandle window) const;
    // A task of this run that the last apply left hidden.
    bool HiddenByThisRun(const TaskRecord& record) const;
    // The second half of a switch, once the task table is up to date: the
    // journal, the show commands of `desktop`, its arrangement.
    void ShowDesktop(int desktop, WindowHandle activate);
    // True when the windows are in this order in the stacking order (other
    // windows may lie between them).
    bool InStackingOrder(const std::vector<WindowHandle>& order);
    // A step of the restore: each window shown on the current desktop that
    // the mouse can no longer reach (the screen changed while it was hidden)
    // is brought back onto the nearest monitor, in its state; one within
    // reach keeps its exact place. True when a placement was set, which may
    // have raised its window.
    bool BringShownWindowsIntoReach();

    // True for a tracked window whose show command on the current desktop is 0.
    bool HiddenOnCurrentDesktop(WindowHandle window) const;
    // Records in the journal every tracked window for which hidden is true,
    // every window not settled yet, and the leftovers of an earlier run.
    // How the new list may differ from the one journaled last:
    enum class JournalChange {
        // It only adds: a window journaled before stays named until it is
        // seen shown (its show command may have changed before it is
        // asked to show, as a gather or a bring changes it), unless it is
        // gone or among `shown`.
        Widen,
        // The windows of this operation have been seen in their states: the
        // list is the whole truth, written as it is.
        Record,
        // As Record, after the shows of a switch: a file that still names
        // every window of the list is left as it is.
        Narrow,
    };
    void JournalWindows(const std::function<bool(const TaskRecord&)>& hidden, JournalChange change,
                        const std::set<WindowHandle>& shown = {});
    // The title and class name of a window, for the rules.
    void ReadWindowTexts(WindowHandle window, WindowTexts& texts);

    // The end of the program when a window limit is reached: every tracked
    // window is shown again first, so none stays hidden on another desktop.
    [[noreturn]] void EndAtWindowLimit();

    WindowSystem& windows_;
    DesktopState& state_;
    // Which windows and threads are late, and how long the operation still
    // waits for them.
    LateWindows late_{windows_, lastSwitch};
    // The show command each window was asked last, those late windows seen
    // in it since, and when each was asked to hide last.
    std::map<WindowHandle, std::int32_t> lastAsked_;
    std::set<WindowHandle> seenInState_;
    std::map<WindowHandle, std::uint64_t> hiddenAt_;
    // Tasks that hid themselves while their desktop was shown.
    std::set<WindowHandle> hidItself_;
    // Windows whose placement or activation outlived its wait: it may have
    // landed on another desktop than the one it was for, so what they show
    // is not the user's doing until a restore has put them right.
    std::set<WindowHandle> lateCalls_;
    // This operation is a switch that leaves the desktop shown: the user's
    // visit there is over, and is captured if it can be.
    bool leaving_ = false;
    // A show command was asked in this operation: a window that has its state
    // may not have taken its place in the order yet.
    bool askedShows_ = false;
    // The desktop whose last restore did not finish because a window of it
    // was late; 0 when none.
    std::int32_t unfinishedRestore_ = 0;
    std::vector<HiddenWindowEntry> leftovers_;
    // Leftovers read late, asked to show as at the start.
    std::set<WindowHandle> adoptedLate_;
    // What was handed to the journal last.
    std::vector<HiddenWindowEntry> journaled_;
    // What the walk over the top-level windows saw of each, in the stacking
    // order; fresh until the capture of the same operation has used it.
    struct WindowLook {
        WindowHandle window;
        bool visible;
        std::string title;  // read only for a visible window
    };
    std::vector<WindowLook> walkLooks_;
    std::unordered_map<WindowHandle, std::size_t> walkIndex_;
    bool walkLooksFresh_ = false;
    // What the walk of this operation saw of the window, while that is fresh:
    // nullptr when it is not, or when the window was no top-level window then
    // (gone, or made the child of another window).
    const WindowLook* FreshLook(WindowHandle window) const;
    HiddenJournal* journal_ = nullptr;
    EngineOptions options_;
    RuleTable& rules_;
    ShellLinks& shell_;
};

}  // namespace moritelda
