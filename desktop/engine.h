// The desktop engine: keeps the task table in step with the taskbar, captures
// and restores each desktop's arrangement, and switches desktops. It works on
// the process-wide DesktopState and reaches windows only through WindowSystem.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "desktop/desktop_state.h"
#include "platform/window_system.h"
#include "storage/hidden_journal.h"
#include "storage/rules.h"

namespace moritelda {

// Values the shell owns and the engine reads.
struct ShellLinks {
    WindowHandle switcherWindow = NO_WINDOW;
    std::int32_t osKind = 1;
    bool minimizeBeforeHide = true;  // the settings' minimizeOnHide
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
    std::int32_t CaptureWindow(WindowHandle window, std::intptr_t userValue);
    void RestoreSnapshot();

    // Where the windows about to be hidden are recorded first; none by default.
    void SetJournal(HiddenJournal* journal) { journal_ = journal; }

    // Switching.
    void SwitchDesktop(int desktop);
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
            if (engine_.state_.operationDepth++ == 0) engine_.responding_.clear();
        }
        ~OperationScope() { --engine_.state_.operationDepth; }
        OperationScope(const OperationScope&) = delete;
        OperationScope& operator=(const OperationScope&) = delete;

    private:
        DesktopEngine& engine_;
    };

    // True when the window's thread answers, asked once per window and
    // operation. A window that does not is left as it is until an operation
    // finds it answering again; it stays in the table all the while.
    bool Responding(WindowHandle window);

    // True for a tracked window whose show command on the current desktop is 0.
    bool HiddenOnCurrentDesktop(WindowHandle window) const;
    // Records in the journal every tracked window for which hidden is true.
    template <typename Predicate>
    void JournalWindows(Predicate hidden);
    // The title and class name of a window, for the rules.
    void ReadWindowTexts(WindowHandle window, WindowTexts& texts);

    // The end of the program when a window limit is reached: every tracked
    // window is shown again first, so none stays hidden on another desktop.
    [[noreturn]] void EndAtWindowLimit();

    WindowSystem& windows_;
    DesktopState& state_;
    std::map<WindowHandle, bool> responding_;
    HiddenJournal* journal_ = nullptr;
    RuleTable& rules_;
    ShellLinks& shell_;
};

}  // namespace moritelda
