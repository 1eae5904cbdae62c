#include "ui/switch_entry.h"

namespace moritelda {

bool SwitchEntry::Accepting() const {
    // Once a window limit was reached the program ends with every window
    // shown; a switch now would hide some of them again.
    return !ending_ && !state_.windowLimitReached && !engine_.Busy();
}

void SwitchEntry::EndBurst() {
    if (burstDepth_ > 0) --burstDepth_;
    // A burst cut short (the program is ending) leaves nothing held for
    // the next one.
    if (burstDepth_ == 0) held_.clear();
}

bool SwitchEntry::HoldForBurst(const HotkeyAction& request) {
    if (burstDepth_ == 0 || !engine_.Busy() || ending_ || state_.windowLimitReached || !FoldsIntoBurst(request)) {
        return false;
    }
    held_.push_back(request);
    return true;
}

std::vector<HotkeyAction> SwitchEntry::TakeHeld() {
    std::vector<HotkeyAction> taken;
    taken.swap(held_);
    return taken;
}

void SwitchEntry::RefreshCalls() {
    if (calls_ != nullptr && exists_) calls_->Refresh(state_, exists_);
}

bool SwitchEntry::Request(Direction direction) {
    if (!Accepting()) return false;
    engine_.SwitchDesktop(TargetDesktop(state_.currentDesktop, direction));
    RefreshCalls();
    return true;
}

bool SwitchEntry::RequestDesktop(std::int32_t desktop) {
    if (!Accepting() || desktop < 1 || desktop > 4) return false;
    engine_.SwitchDesktop(desktop);
    RefreshCalls();
    return true;
}

bool SwitchEntry::RequestMove(WindowHandle window, std::int32_t target, bool follow) {
    if (!Accepting()) return false;
    const bool moved = engine_.MoveTask(window, target, follow);
    RefreshCalls();
    return moved;
}

bool SwitchEntry::RequestTask(WindowHandle window, std::int32_t desktop) {
    if (!Accepting() || desktop < 1 || desktop > 4) return false;
    const bool there = (engine_.TaskDesktopMask(window) & (1 << (desktop - 1))) != 0;
    engine_.SwitchDesktop(desktop, there ? window : NO_WINDOW);
    RefreshCalls();
    return true;
}

bool SwitchEntry::RequestBring(WindowHandle window, std::int32_t from) {
    if (!Accepting() || window == NO_WINDOW) return false;
    const bool brought = engine_.BringTask(window, from);
    RefreshCalls();
    return brought;
}

std::optional<std::int32_t> SwitchEntry::RequestGather() {
    if (!Accepting()) return std::nullopt;
    const std::int32_t brought = engine_.GatherTasks();
    RefreshCalls();
    return brought;
}

bool SwitchEntry::ApplyTaskRows(const std::vector<TaskRow>& rows) {
    if (!Accepting()) return false;
    ReflectTaskRows(state_, rows);
    state_.snapshots[state_.currentDesktop].count = 0;
    engine_.HideAllAndApply();
    RefreshCalls();
    return true;
}

bool SwitchEntry::RefreshTasks() {
    if (!Accepting()) return false;
    engine_.MergeTaskbarTasks();
    engine_.PruneTasks();
    RefreshCalls();
    return true;
}

}  // namespace moritelda
