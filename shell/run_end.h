// How a run of moritelda ends without leaving a window hidden: the normal
// quit, the end of the user's session (log-off, shutdown), a crash, and, for
// a run that was killed, the next start.
#pragma once

#include <windows.h>

namespace moritelda {

struct App;

// At start-up, before anything else touches windows: shows again the windows
// that a run which did not end (killed, or lost with the system) left hidden,
// and from now on keeps the journal of the windows this run hides.
void ShowWindowsLeftHidden(App& app);

// A crash shows every tracked window before the process ends: a fault in the
// program's own code wherever the system ran it (a message sent from another
// program, a hook, a callback), an exception that nothing handles, an abort.
// The crash path ends the process within a few seconds whatever it meets.
void InstallCrashGuard(App& app);
// The App is about to go: a crash from now on has nothing left to show and
// only ends the process.
void ForgetCrashGuardApp();

// The shutdown steps: no switch any more, the rules saved, every window
// shown. Runs once; later calls do nothing.
void EndTheRun(App& app);
// EndTheRun, then the program's own windows go: the switcher (which keeps
// its place or gives the Start button back) and the settings window.
void FinishTheRun(App& app);

// WM_QUERYENDSESSION and WM_ENDSESSION for a top-level window of the program:
// the session ends as a quit does, and the process ends with it, from inside
// whatever was under way. True when the message was one of them, with its
// result.
bool HandleSessionEnd(App& app, UINT message, WPARAM wParam, LRESULT& result);

#ifdef MORITELDA_TEST_HOOKS
// Test builds only: the registered message that makes the program crash, so
// that a test can see the crash guard at work.
constexpr const char* TEST_CRASH_MESSAGE = "MORITELDA_TEST_CRASH";
// Test builds only: the registered message that answers one figure of the
// last switch's account (SwitchPhases), by its number in wParam: 0 walk,
// 1 prune, 2 journal, 3 ask, 4 settle, 5 restack, 6 placements, 7 activation,
// 8 total (microseconds), 9 probes, 10 show commands asked, 11 windows late.
constexpr const char* TEST_PHASE_MESSAGE = "MORITELDA_TEST_PHASE";
[[noreturn]] void CrashForTest();
#endif

}  // namespace moritelda
