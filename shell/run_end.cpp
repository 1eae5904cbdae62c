#include "shell/run_end.h"

#include <csignal>
#include <exception>
#include <string>

#include "platform/files.h"
#include "platform/notices.h"
#include "resources/resource_ids.h"
#include "shell/app.h"

namespace moritelda {

namespace {

// The App whose windows the crash path shows; one per process.
App* guardedApp = nullptr;

// The crash path ends the process within this time, whatever it meets on its
// way: a window that does not answer, a lock that the faulting code held, a
// second fault.
constexpr DWORD CRASH_PATH_BOUND_MS = 3000;
// Signalled when the crash path begins; the watchdog thread, waiting on it
// since the start, then ends the process once the bound has passed.
HANDLE crashBegun = nullptr;
volatile LONG crashCode = 0;
// Only the first fault runs the crash path; any later one, in whatever
// thread, waits for the end.
volatile LONG crashing = 0;

// Where the program's own code lies in memory: a fault there is a crash of
// moritelda, while one elsewhere may be a system's probe that it handles.
const char* imageStart = nullptr;
const char* imageEnd = nullptr;

// The rules of this run reach the file only here. A save that fails, or that
// would replace a file the program could not read whole, is told to the
// user with the file's full path, so that no rule is lost unnoticed.
void SaveRulesOnExit(App& app) {
    if (SaveRulesAtExit(app.rules) != RuleSaveOutcome::Failed) return;
    const std::string path = app.programDir + "\\wndrule.ini";
    const std::string text = app.context.TextWith(TEXT_RULES_NOT_SAVED, path);
    ShowNoticeText(nullptr, text, NOTICE_ERROR);
}

DWORD WINAPI WatchTheCrashPath(LPVOID) {
    WaitForSingleObject(crashBegun, INFINITE);
    Sleep(CRASH_PATH_BOUND_MS);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(crashCode));
    return 0;
}

// Every tracked window is asked to show itself without waiting for any
// answer, so a hung program cannot hold the end: its windows come back as
// soon as it answers again. Nothing here takes memory or a lock of the
// program's own. True when every request went out.
bool ShowTrackedWindowsAtOnce(const DesktopState& desktop) {
    bool allAsked = true;
    const std::int32_t count = desktop.taskCount;
    for (std::int32_t i = 0; i < count && i < MAX_TASKS; ++i) {
        const TaskRecord* const record = desktop.tasks[i].get();
        if (record == nullptr) continue;
        const HWND window = reinterpret_cast<HWND>(record->hwnd);
        if (!IsWindow(window)) continue;
        if (!ShowWindowAsync(window, SW_SHOWNA)) allAsked = false;
    }
    return allAsked;
}

// The crash path: every window shown, the process ended, within the bound.
[[noreturn]] void EndAfterCrash(DWORD code) {
    if (InterlockedExchange(&crashing, 1) != 0) {
        // A fault in the crash path itself, or in another thread meanwhile.
        for (;;) Sleep(INFINITE);
    }
    crashCode = static_cast<LONG>(code);
    if (crashBegun != nullptr) SetEvent(crashBegun);
    App* const app = guardedApp;
    if (app != nullptr) {
        // The state of the run may be broken half way through a change; no
        // switch may start from it any more.
        app->switches.BeginEnding();
        // The journal names what is hidden; it goes only when every window
        // was asked back, so the next start shows what still is not.
        // The leftovers of an earlier run that are still hidden are asked too,
        // and keep the journal: their programs may not answer yet.
        bool allAsked = ShowTrackedWindowsAtOnce(app->desktop);
        for (const HiddenWindowEntry& leftover : app->engine.Leftovers()) {
            ShowWindowAsync(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(leftover.handle)), SW_SHOWNA);
            allAsked = false;
        }
        if (allAsked) app->journal.RemoveAtCrash();
        // A raise that the crash cut in two leaves its window always on top.
        app->windows.ReturnWindowsLeftOnTopAtCrash();
    }
    TerminateProcess(GetCurrentProcess(), code);
    for (;;) Sleep(INFINITE);
}

bool IsFault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_NONCONTINUABLE_EXCEPTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
        return true;
    default:
        return false;
    }
}

// Sees a fault before any handler does. The system runs the program's window
// procedures for sent messages, hooks and callbacks inside frames that
// swallow exceptions on 64-bit Windows, and the process would run on with its
// windows hidden and its state broken; a fault in the program's own code ends
// the run here instead.
LONG WINAPI CatchFaultsFirst(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD* const record = exception->ExceptionRecord;
    const char* const address = static_cast<const char*>(record->ExceptionAddress);
    if (IsFault(record->ExceptionCode) && address >= imageStart && address < imageEnd) {
        EndAfterCrash(record->ExceptionCode);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Whatever else reaches the top: a fault elsewhere that nothing handled.
LONG WINAPI CatchWhatNothingHandled(EXCEPTION_POINTERS* exception) {
    EndAfterCrash(exception->ExceptionRecord->ExceptionCode);
}

// An abort (a failed check, a C++ exception nobody caught) ends the run as a
// fault does.
void CatchAbort(int) { EndAfterCrash(3); }
[[noreturn]] void CatchTerminate() { EndAfterCrash(3); }

void FindOwnImage() {
    const HMODULE module = GetModuleHandleA(nullptr);
    const char* const base = reinterpret_cast<const char*>(module);
    const auto* const dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* const nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    imageStart = base;
    imageEnd = base + nt->OptionalHeader.SizeOfImage;
}

// Looked up at run time: Windows 2000 has neither, and 32-bit Windows lets a
// fault in a callback reach the filter of unhandled exceptions anyway.
void InstallFirstChanceCatch() {
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return;
    using AddHandler = PVOID(WINAPI*)(ULONG, PVECTORED_EXCEPTION_HANDLER);
    const auto add = reinterpret_cast<AddHandler>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "AddVectoredExceptionHandler")));
    if (add != nullptr) add(1, CatchFaultsFirst);
    // Where the system offers it, faults in callbacks are no longer
    // swallowed, wherever in the process they happen.
    using GetPolicy = BOOL(WINAPI*)(LPDWORD);
    using SetPolicy = BOOL(WINAPI*)(DWORD);
    const auto getPolicy = reinterpret_cast<GetPolicy>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcessUserModeExceptionPolicy")));
    const auto setPolicy = reinterpret_cast<SetPolicy>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessUserModeExceptionPolicy")));
    constexpr DWORD CALLBACK_FILTER_ENABLED = 0x1;
    DWORD flags = 0;
    if (getPolicy != nullptr && setPolicy != nullptr && getPolicy(&flags)) {
        setPolicy(flags & ~CALLBACK_FILTER_ENABLED);
    }
}

// Told once when the journal can be written nowhere: the windows hidden from
// now on would stay hidden after a kill.
void TellJournalUnwritable(App& app) {
    const std::string path = app.programDir + "\\hiddenwnd.dat";
    const std::string text = app.context.TextWith(TEXT_JOURNAL_NOT_WRITTEN, path);
    ShowNoticeText(nullptr, text, NOTICE_ERROR);
}

}  // namespace

void ShowWindowsLeftHidden(App& app) {
    // The program's directory first; the user's own folder when that cannot
    // be written. A run that was killed may have left it in either. A
    // leftover whose program does not answer stays in the journal until it
    // has been shown.
    app.journal = JournalFile({JOURNAL_PATH, UserDataFile("hiddenwnd.dat")},
                              [&app](const std::string&) { TellJournalUnwritable(app); });
    app.engine.SetJournal(&app.journal);
    app.engine.AdoptLeftovers(app.journal.ReadLeftover());
    // A run killed in the middle of a raise left its window always on top.
    app.windows.ReturnWindowsLeftOnTop();
}

void InstallCrashGuard(App& app) {
    guardedApp = &app;
    FindOwnImage();
    // Made now, not at the crash: creating a thread then could wait on a
    // lock that the faulting code holds.
    crashBegun = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (crashBegun != nullptr) {
        DWORD threadId = 0;
        const HANDLE watchdog = CreateThread(nullptr, 0, WatchTheCrashPath, nullptr, 0, &threadId);
        if (watchdog != nullptr) CloseHandle(watchdog);
    }
    InstallFirstChanceCatch();
    SetUnhandledExceptionFilter(CatchWhatNothingHandled);
    std::signal(SIGABRT, CatchAbort);
    std::set_terminate(CatchTerminate);
}

void ForgetCrashGuardApp() { guardedApp = nullptr; }

void EndTheRun(App& app) {
    if (app.runEnded) return;
    app.runEnded = true;
    // A message shown from here on runs a modal loop, and no request may
    // switch in it.
    app.switches.BeginEnding();
    app.desktop.currentDesktop = 0;
    SaveRulesOnExit(app);
    app.engine.ShowAllTasks();
    // The session may end while a raise waits between its two calls.
    app.windows.ReturnWindowsLeftOnTop();
}

void FinishTheRun(App& app) {
    EndTheRun(app);
    DestroyWindow(reinterpret_cast<HWND>(app.links.switcherWindow));
    app.links.switcherWindow = NO_WINDOW;
    app.settingsWindow.Release();
}

bool HandleSessionEnd(App& app, UINT message, WPARAM wParam, LRESULT& result) {
    if (message == WM_QUERYENDSESSION) {
        // moritelda never holds the session back.
        result = TRUE;
        return true;
    }
    if (message != WM_ENDSESSION) return false;
    result = 0;
    if (!wParam) return true;
    // The process may be ended as soon as this message returns: everything
    // the quit does happens now.
    if (!app.engine.Busy()) {
        EndTheRun(app);
        PostQuitMessage(0);
        return true;
    }
    // It came in while a switch (or another change of the desktops) waited
    // on another program. Returning would let that change go on and hide
    // windows again before the process is ended, so the run ends here.
    FinishTheRun(app);
    ExitProcess(0);
}

#ifdef MORITELDA_TEST_HOOKS
void CrashForTest() {
    // A real fault in the program's own code, as a bug would make.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    ExitProcess(1);
}
#endif

}  // namespace moritelda
