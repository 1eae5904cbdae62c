#include "shell/run_end.h"

#include <string>

#include "resources/resource_ids.h"
#include "shell/app.h"

namespace moritelda {

namespace {

// The App whose windows the crash guard shows; one per process.
App* guardedApp = nullptr;

// A text of the string table with its one "%s" replaced by value.
std::string FormatText(const char* format, const char* value) {
    std::string text = format;
    const std::string::size_type place = text.find("%s");
    if (place != std::string::npos) text.replace(place, 2, value);
    return text;
}

// The rules of this run reach the file only here. A save that fails, or that
// would replace a file the program could not read whole, is told to the
// user with the file's full path, so that no rule is lost unnoticed.
void SaveRulesOnExit(App& app) {
    if (SaveRulesAtExit(app.rules) != RuleSaveOutcome::Failed) return;
    const std::string path = app.programDir + "\\wndrule.ini";
    const std::string text = FormatText(app.LoadText(TEXT_RULES_NOT_SAVED), path.c_str());
    MessageBoxA(nullptr, text.c_str(), "ERROR", MB_ICONERROR);
}

LONG WINAPI ShowEveryWindowBeforeTheEnd(EXCEPTION_POINTERS* /*exception*/) {
    App* const app = guardedApp;
    guardedApp = nullptr;  // a second fault while showing them ends at once
    if (app != nullptr) {
        app->switches.BeginEnding();
        app->engine.ShowAllTasks();
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ShowWindowsLeftHidden(App& app) {
    // A leftover whose program does not answer stays in the journal until it
    // has been shown.
    app.engine.SetJournal(&app.journal);
    app.engine.AdoptLeftovers(app.journal.ReadLeftover());
}

void InstallCrashGuard(App& app) {
    guardedApp = &app;
    SetUnhandledExceptionFilter(ShowEveryWindowBeforeTheEnd);
}

void EndTheRun(App& app) {
    if (app.runEnded) return;
    app.runEnded = true;
    // A message shown from here on runs a modal loop, and no request may
    // switch in it.
    app.switches.BeginEnding();
    app.desktop.currentDesktop = 0;
    SaveRulesOnExit(app);
    app.engine.ShowAllTasks();
}

bool HandleSessionEnd(App& app, UINT message, WPARAM wParam, LRESULT& result) {
    if (message == WM_QUERYENDSESSION) {
        // moritelda never holds the session back.
        result = TRUE;
        return true;
    }
    if (message != WM_ENDSESSION) return false;
    result = 0;
    // The process may be ended as soon as this message returns: everything
    // the quit does happens now.
    if (wParam) {
        EndTheRun(app);
        PostQuitMessage(0);
    }
    return true;
}

#ifdef MORITELDA_TEST_HOOKS
void CrashForTest() {
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    ExitProcess(1);
}
#endif

}  // namespace moritelda
