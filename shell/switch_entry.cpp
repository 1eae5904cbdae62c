#include "shell/switch_entry.h"

#include "desktop/task_moves.h"

namespace moritelda {

bool SwitchEntry::Accepting() const {
    // Once a window limit was reached the program ends with every window
    // shown; a switch now would hide some of them again.
    return !ending_ && !state_.windowLimitReached && !engine_.Busy();
}

bool SwitchEntry::Request(Direction direction) {
    if (!Accepting()) return false;
    engine_.SwitchDesktop(TargetDesktop(state_.currentDesktop, direction));
    return true;
}

bool SwitchEntry::RequestDesktop(std::int32_t desktop) {
    if (!Accepting() || desktop < 1 || desktop > 4) return false;
    engine_.SwitchDesktop(desktop);
    return true;
}

bool SwitchEntry::RequestMove(WindowHandle window, std::int32_t target, bool follow) {
    if (!Accepting()) return false;
    return engine_.MoveTask(window, target, follow);
}

bool SwitchEntry::RequestTask(WindowHandle window, std::int32_t desktop) {
    if (!Accepting() || desktop < 1 || desktop > 4) return false;
    const bool there = (engine_.TaskDesktopMask(window) & (1 << (desktop - 1))) != 0;
    engine_.SwitchDesktop(desktop, there ? window : NO_WINDOW);
    return true;
}

bool SwitchEntry::RequestBring(WindowHandle window, std::int32_t from) {
    if (!Accepting() || window == NO_WINDOW) return false;
    const std::int32_t current = state_.currentDesktop;
    // The task table may not change while the settings window shows it: the
    // switch gives its notice and changes nothing.
    if (state_.settingsShown != 0) {
        engine_.SwitchDesktop(current);
        return true;
    }
    engine_.MergeTaskbarTasks();
    engine_.PruneTasks();
    TaskRecord* record = nullptr;
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        if (state_.tasks[i] && state_.tasks[i]->hwnd == window) record = state_.tasks[i].get();
    }
    if (record == nullptr) return false;
    if (record->show[current] == SHOW_HIDE && from >= 1 && from <= 4) MoveShowCommands(record->show, from, current);
    // A task hidden everywhere else is still given a place here.
    if (record->show[current] == SHOW_HIDE) record->show[current] = SHOW_NOACTIVATE;
    // The current desktop again, with the task active: it is shown with its
    // state, every other window stays as it is.
    engine_.SwitchDesktop(current, window);
    return true;
}

bool SwitchEntry::RefreshTasks() {
    if (!Accepting()) return false;
    engine_.MergeTaskbarTasks();
    engine_.PruneTasks();
    return true;
}

}  // namespace moritelda
