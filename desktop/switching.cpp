// Changing the shown desktop, and applying show commands outside a switch.
//
// Every request to another program's window is queued for that window's
// thread (ShowWindowAsync, SetWindowPos with POS_ASYNCWINDOWPOS) and never
// waited for: a program that stops answering in the middle of a switch,
// even right after it answered a probe, cannot hold moritelda. Each phase then
// waits, within one bound per operation, until the windows have the states
// it asked for, so that the next phase starts from them. A thread carries out
// its requests in the order they were asked, so a window that is late or
// hangs still ends in the state asked of it last.
#include <algorithm>

#include "desktop/engine.h"
#include "desktop/task_moves.h"

namespace {
// GetClassNameA's buffer for the journal; a class name has at most 256 bytes.
constexpr int CLASS_NAME_BUFFER = 257;
}  // namespace

namespace moritelda {

void DesktopEngine::JournalWindows(const std::function<bool(const TaskRecord&)>& hidden, JournalChange change,
                                   const std::set<WindowHandle>& shown) {
    if (journal_ == nullptr) return;
    const std::uint64_t start = windows_.Microseconds();
    std::vector<HiddenWindowEntry> entries;
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        TaskRecord& record = *state_.tasks[i];
        // A window still on its way to a state asked earlier may yet hide.
        if (!hidden(record) && !late_.IsLate(record.hwnd)) continue;
        // A window that is gone needs nobody to show it again.
        if (!windows_.IsWindow(record.hwnd)) continue;
        if (!record.identityKnown) {
            record.processId = windows_.WindowProcessId(record.hwnd);
            record.className = windows_.ClassName(record.hwnd, CLASS_NAME_BUFFER);
            record.identityKnown = true;
        }
        entries.push_back({record.hwnd, record.processId, record.className});
    }
    const auto listed = [&entries](std::uint64_t handle) {
        return std::any_of(entries.begin(), entries.end(),
                           [handle](const HiddenWindowEntry& entry) { return entry.handle == handle; });
    };
    // The windows an earlier run left hidden stay in the journal until they
    // are shown.
    for (const HiddenWindowEntry& leftover : leftovers_) {
        if (!listed(leftover.handle)) entries.push_back(leftover);
    }
    if (change == JournalChange::Widen) {
        // Until it is seen shown, a window named once may still be hidden,
        // whatever its show commands say now.
        for (const HiddenWindowEntry& before : journaled_) {
            const auto window = static_cast<WindowHandle>(before.handle);
            if (listed(before.handle) || shown.count(window) != 0 || !windows_.IsWindow(window)) continue;
            entries.push_back(before);
        }
    }
    if (change == JournalChange::Narrow) {
        journal_->Narrow(entries);
    } else {
        journal_->Record(entries);
    }
    journaled_ = entries;
    lastSwitch.journal += windows_.Microseconds() - start;
}

void DesktopEngine::SwitchDesktop(int desktop, WindowHandle activate) {
    OperationScope operation(*this);
    lastSwitch = SwitchPhases();
    if (state_.settingsShown) {
        windows_.ReportNotice(EngineNotice::SwitchRefused, shell_.switcherWindow);
        return;
    }
    const std::uint64_t start = windows_.Microseconds();
    ShowLeftovers(LeftoverPass::Operation);
    MergeTaskbarTasks();
    const std::uint64_t walked = windows_.Microseconds();
    lastSwitch.walk = walked - start;
    leaving_ = desktop != state_.currentDesktop;
    PruneTasks();
    lastSwitch.prune = windows_.Microseconds() - walked;
    // The walk took a while: requests queued meanwhile join this switch. A
    // switch that brings a window with it goes where it was asked.
    if (activate == NO_WINDOW && shell_.foldQueuedSwitches) desktop = shell_.foldQueuedSwitches(desktop);
    ShowDesktop(desktop, activate);
    lastSwitch.total = windows_.Microseconds() - start;
}

void DesktopEngine::ShowDesktop(int desktop, WindowHandle activate) {
    const std::int32_t previous = state_.previousDesktop;
    state_.currentDesktop = desktop;
    // The journal names every window that is hidden now or about to be,
    // before the first one is hidden; then only those that stay hidden or
    // have not reached their state yet, which the file may name already.
    JournalWindows(
        [&](const TaskRecord& record) {
            return record.show[desktop] == SHOW_HIDE || (previous != 0 && record.show[previous] == SHOW_HIDE);
        },
        JournalChange::Widen);
    ApplyShowCommands();
    JournalWindows([&](const TaskRecord& record) { return record.show[desktop] == SHOW_HIDE; }, JournalChange::Narrow);
    if (activate != NO_WINDOW) state_.activeWindow[desktop] = activate;
    RestoreSnapshot();
}

TaskRecord* DesktopEngine::FindTask(WindowHandle window) const {
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        if (state_.tasks[i] && state_.tasks[i]->hwnd == window) return state_.tasks[i].get();
    }
    return nullptr;
}

std::int32_t DesktopEngine::TaskDesktopMask(WindowHandle window) const {
    const TaskRecord* const record = FindTask(window);
    return record == nullptr ? 0 : DesktopMask(record->show);
}

bool DesktopEngine::MoveTask(WindowHandle window, int target, bool follow) {
    OperationScope operation(*this);
    if (state_.settingsShown || target < 1 || target > 4 || window == NO_WINDOW) return false;
    // The table up to date first: the window may be new, and the desktop it
    // leaves keeps its arrangement for the return.
    MergeTaskbarTasks();
    PruneTasks();
    const std::int32_t current = state_.currentDesktop;
    TaskRecord* const record = FindTask(window);
    if (record == nullptr) return false;
    const bool shownHere = record->show[current] != SHOW_HIDE;
    if (!MoveShowCommands(record->show, current, target)) return false;
    // A window of another desktop that comes here is shown as the window
    // list brings one: in its state, and active.
    if (follow || target == current) {
        SwitchDesktop(target, window);
        return true;
    }
    // A window of another desktop is hidden already: only its desktops change.
    if (!shownHere) {
        JournalWindows([current](const TaskRecord& task) { return task.show[current] == SHOW_HIDE; },
                       JournalChange::Widen);
        return true;
    }
    // It leaves the screen as any window does in a switch: journaled first,
    // minimized, then hidden.
    JournalWindows([current](const TaskRecord& task) { return task.show[current] == SHOW_HIDE; }, JournalChange::Widen);
    if (options_.minimizeBeforeHide && !windows_.IsIconic(window)) windows_.ShowWindowAsync(window, SHOW_FORCEMINIMIZE);
    AskShow(window, SHOW_HIDE);
    std::vector<Asked> asked;
    if (late_.Responding(window)) asked.push_back({window, SHOW_HIDE});
    late_.AwaitStates(asked);
    JournalWindows([current](const TaskRecord& task) { return task.show[current] == SHOW_HIDE; }, JournalChange::Widen);
    return true;
}

bool DesktopEngine::BringTask(WindowHandle window, int from) {
    OperationScope operation(*this);
    const std::int32_t current = state_.currentDesktop;
    // The task table may not change while the settings window shows it: the
    // switch gives its notice and changes nothing.
    if (state_.settingsShown) {
        SwitchDesktop(current);
        return true;
    }
    MergeTaskbarTasks();
    PruneTasks();
    TaskRecord* const record = FindTask(window);
    if (record == nullptr) return false;
    if (record->show[current] == SHOW_HIDE && from >= 1 && from <= 4) MoveShowCommands(record->show, from, current);
    // A task hidden everywhere else is still given a place here.
    if (record->show[current] == SHOW_HIDE) record->show[current] = SHOW_NOACTIVATE;
    // The current desktop again, with the task active: it is shown with its
    // state, every other window stays as it is.
    SwitchDesktop(current, window);
    return true;
}

std::int32_t DesktopEngine::GatherTasks() {
    OperationScope operation(*this);
    if (state_.settingsShown) return -1;
    MergeTaskbarTasks();
    PruneTasks();
    const std::int32_t current = state_.currentDesktop;
    std::int32_t brought = 0;
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        TaskRecord& record = *state_.tasks[i];
        // Taken from no desktop in particular: it leaves every one it is on.
        if (record.show[current] == SHOW_HIDE && MoveShowCommands(record.show, 0, current)) ++brought;
    }
    // The desktop shown again, without another prune: the brought tasks are
    // hidden still, and a prune would take that for their state here.
    ShowDesktop(current, NO_WINDOW);
    return brought;
}

void DesktopEngine::ApplyShowCommands() {
    OperationScope operation(*this);
    const std::uint64_t start = windows_.Microseconds();
    const std::int32_t current = state_.currentDesktop;
    const std::int32_t previous = state_.previousDesktop;
    std::vector<Asked> asked;
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        const TaskRecord& record = *state_.tasks[i];
        const WindowHandle window = record.hwnd;
        const std::int32_t command = record.show[current];
        // A window whose thread hangs is still asked, so that it ends in the
        // state of this desktop once it answers again, but nobody waits for
        // it. A window with requests of earlier operations still queued is
        // asked whatever its state now.
        const bool answers = late_.Responding(window);
        const bool doubtful = !answers || late_.Doubtful(window);
        // A window that leaves the screen is minimized before it is hidden,
        // so that it comes back through a restore; one that was already
        // hidden stays as it was.
        const bool leaving = command == SHOW_HIDE && (previous == 0 || record.show[previous] != SHOW_HIDE);
        bool minimized = false;
        if (leaving && options_.minimizeBeforeHide && (doubtful || !windows_.IsIconic(window))) {
            windows_.ShowWindowAsync(window, SHOW_FORCEMINIMIZE);
            minimized = true;
        }
        // A window already in the state of its command is left alone.
        if (!minimized && !doubtful && late_.InState(window, command)) continue;
        AskShow(window, command);
        ++lastSwitch.asked;
        askedShows_ = true;
        if (answers) asked.push_back({window, command});
    }
    const std::uint64_t askedAll = windows_.Microseconds();
    lastSwitch.ask += askedAll - start;
    std::vector<WindowHandle> askedWindows;
    for (const Asked& one : asked) askedWindows.push_back(one.window);
    late_.AwaitStates(asked);
    late_.AwaitThreads(askedWindows);
    lastSwitch.settle += windows_.Microseconds() - askedAll;
    state_.lastDeactivated = NO_WINDOW;
    state_.previousDesktop = current;
}

void DesktopEngine::HideAllAndApply() {
    OperationScope operation(*this);
    ShowLeftovers(LeftoverPass::Operation);
    state_.previousDesktop = 0;
    JournalWindows([](const TaskRecord&) { return true; }, JournalChange::Widen);
    // The apply below reads the windows' states: they must be hidden first.
    HideEveryTask();
    ApplyShowCommands();
    // The windows shown again come back within reach, as after a switch.
    BringShownWindowsIntoReach();
    const std::int32_t current = state_.currentDesktop;
    JournalWindows([current](const TaskRecord& record) { return record.show[current] == SHOW_HIDE; },
                   JournalChange::Record);
}

void DesktopEngine::HideEveryTask() {
    std::vector<Asked> asked;
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        const WindowHandle window = state_.tasks[i]->hwnd;
        AskShow(window, SHOW_HIDE);
        if (late_.Responding(window)) asked.push_back({window, SHOW_HIDE});
    }
    late_.AwaitStates(asked);
}

void DesktopEngine::ShowAllTasks() {
    OperationScope operation(*this);
    // Every hide is journaled before it is asked, the shutdown's too: a run
    // ended between this hide and its show leaves the window to the next
    // start.
    JournalWindows([](const TaskRecord&) { return true; }, JournalChange::Widen);
    // Hidden first, then shown, each phase waited for: a window must not be
    // taken for shown while its hide is still on its way.
    // A window whose program hangs is asked too: its thread shows it when it
    // answers again, even after moritelda has ended.
    HideEveryTask();
    std::vector<Asked> asked;
    std::vector<WindowHandle> askedWindows;
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        const WindowHandle window = state_.tasks[i]->hwnd;
        AskShow(window, SHOW_SHOW);
        if (late_.Responding(window) && !late_.IsLate(window)) {
            asked.push_back({window, SHOW_SHOW});
            askedWindows.push_back(window);
        }
    }
    late_.AwaitStates(asked);
    // Shown is sure only once each thread has come back: a request of this
    // run may still be ahead of the show in its queue. A thread that does
    // not come back leaves its windows in the journal.
    late_.AwaitThreads(askedWindows);
    ShowLeftovers(LeftoverPass::Operation);
    // Every window is on screen again but those whose program hangs; the
    // journal keeps them, so that the next start shows them if they are
    // still hidden then.
    JournalWindows(
        [this](const TaskRecord& record) {
            return !windows_.IsWindowVisible(record.hwnd) || !late_.Responding(record.hwnd) ||
                   late_.IsLate(record.hwnd);
        },
        JournalChange::Record);
    const DesktopSnapshot& last = state_.snapshots[state_.previousDesktop];
    if (last.count != 0 && late_.Responding(last.windows[0]) && !late_.IsLate(last.windows[0])) {
        NoteCallOutcome(last.windows[0], windows_.SwitchToThisWindow(last.windows[0], true), false);
    }
}

}  // namespace moritelda
