#include "desktop/engine.h"

#include <cstdlib>

#include "resources/resource_ids.h"

namespace moritelda {

DesktopEngine::DesktopEngine(WindowSystem& windows, DesktopState& state, RuleTable& rules, ShellLinks& shell)
    : windows_(windows), state_(state), rules_(rules), shell_(shell) {}

void DesktopEngine::EndAtWindowLimit() {
    // From here on nothing may hide a window again: the message below runs a
    // modal loop in which requests still arrive.
    state_.windowLimitReached = true;
    OperationScope operation(*this);
    windows_.ShowMessageBox(NO_WINDOW, windows_.LoadText(TEXT_WINDOW_LIMIT).c_str(), "ERROR", BOX_ICONERROR);
    ShowAllTasks();
    windows_.ExitProcess(0);
    // Not reached; the compiler cannot see through the interface that
    // ExitProcess never returns.
    std::abort();
}

bool DesktopEngine::Responding(WindowHandle window) {
    const auto known = responding_.find(window);
    if (known != responding_.end()) return known->second;
    const bool answers = windows_.IsResponding(window);
    responding_.emplace(window, answers);
    return answers;
}

void DesktopEngine::ReadWindowTexts(WindowHandle window, WindowTexts& texts) {
    // For another process's window each text is a cross-process request.
    texts.title = windows_.WindowTitle(window, RULE_TITLE_BUFFER);
    texts.className = windows_.ClassName(window, RULE_CLASS_BUFFER);
    texts.read = true;
}

}  // namespace moritelda
