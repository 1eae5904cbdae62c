// Changing the shown desktop, and applying show commands outside a switch.
#include "desktop/engine.h"
#include "resources/resource_ids.h"

namespace {
// GetClassNameA's buffer for the journal; a class name has at most 256 bytes.
constexpr int CLASS_NAME_BUFFER = 257;
}  // namespace

namespace moritelda {

template <typename Predicate>
void DesktopEngine::JournalWindows(Predicate hidden) {
    if (journal_ == nullptr) return;
    std::vector<HiddenWindowEntry> entries;
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        TaskRecord& record = *state_.tasks[i];
        if (!hidden(record)) continue;
        if (!record.identityKnown) {
            record.processId = windows_.WindowProcessId(record.hwnd);
            record.className = windows_.ClassName(record.hwnd, CLASS_NAME_BUFFER);
            record.identityKnown = true;
        }
        entries.push_back({record.hwnd, record.processId, record.className});
    }
    journal_->Record(entries);
}

void DesktopEngine::SwitchDesktop(int desktop) {
    OperationScope operation(*this);
    if (state_.settingsShown != 0) {
        windows_.ShowMessageBox(shell_.switcherWindow, windows_.LoadText(TEXT_SWITCH_REFUSED).c_str(), "information",
                            BOX_TOPMOST | BOX_SYSTEMMODAL | BOX_ICONINFORMATION);
        return;
    }
    MergeTaskbarTasks();
    PruneTasks();
    const std::int32_t previous = state_.previousDesktop;
    state_.currentDesktop = desktop;
    // The journal names every window that is hidden now or about to be,
    // before the first one is hidden; then only those that stay hidden.
    JournalWindows([&](const TaskRecord& record) {
        return record.show[desktop] == SHOW_HIDE || (previous != 0 && record.show[previous] == SHOW_HIDE);
    });
    ApplyShowCommands();
    JournalWindows([&](const TaskRecord& record) { return record.show[desktop] == SHOW_HIDE; });
    RestoreSnapshot();
}

void DesktopEngine::ApplyShowCommands() {
    OperationScope operation(*this);
    const std::int32_t current = state_.currentDesktop;
    const std::int32_t previous = state_.previousDesktop;
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        const TaskRecord& record = *state_.tasks[i];
        // A window whose program hangs keeps its state for now; the next
        // apply that finds it answering puts it right.
        if (!Responding(record.hwnd)) continue;
        // A window that leaves the screen is minimized before it is hidden, so
        // that it comes back through a restore; one that was already hidden
        // stays as it was.
        if (record.show[current] == SHOW_HIDE && (previous == 0 || record.show[previous] != SHOW_HIDE)) {
            windows_.ShowWindow(record.hwnd, SHOW_FORCEMINIMIZE);
        }
        windows_.ShowWindow(record.hwnd, record.show[current]);
    }
    state_.lastDeactivated = NO_WINDOW;
    state_.previousDesktop = current;
}

void DesktopEngine::HideAllAndApply() {
    OperationScope operation(*this);
    state_.previousDesktop = 0;
    JournalWindows([](const TaskRecord&) { return true; });
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        if (Responding(state_.tasks[i]->hwnd)) windows_.ShowWindow(state_.tasks[i]->hwnd, SHOW_HIDE);
    }
    ApplyShowCommands();
    const std::int32_t current = state_.currentDesktop;
    JournalWindows([current](const TaskRecord& record) { return record.show[current] == SHOW_HIDE; });
}

void DesktopEngine::ShowAllTasks() {
    OperationScope operation(*this);
    for (std::int32_t i = 0; i < state_.taskCount; ++i) {
        const WindowHandle window = state_.tasks[i]->hwnd;
        if (!Responding(window)) continue;
        windows_.ShowWindow(window, SHOW_HIDE);
        windows_.ShowWindow(window, SHOW_SHOW);
    }
    // Every window is on screen again but those whose program hangs; the
    // journal keeps them, so that the next start shows them if they are
    // still hidden then.
    JournalWindows([this](const TaskRecord& record) { return !Responding(record.hwnd); });
    const DesktopSnapshot& last = state_.snapshots[state_.previousDesktop];
    if (last.count != 0 && Responding(last.windows[0])) windows_.SwitchToThisWindow(last.windows[0], true);
}

}  // namespace moritelda
