#include "shell/app.h"

#include <memory>
#include <vector>

#include "platform/dpi_awareness.h"
#include "platform/notices.h"
#include "platform/resource_texts.h"
#include "resources/resource_ids.h"
#include "shell/run_end.h"
#include "shell/script_logic.h"
#include "shell/shell_logic.h"
#include "ui/request_logic.h"

namespace moritelda {

namespace {

// The data files are opened by relative paths, so the working directory must
// be the program's own directory. A drive root needs its backslash ("C:"
// alone means the drive's current directory), and a directory too long for
// the ANSI call is reached through its short name.
void EnterProgramDir(const std::string& programDir) {
    const std::string withSeparator = programDir + "\\";
    if (SetCurrentDirectoryA(withSeparator.c_str())) return;
    std::vector<char> shortPath(withSeparator.size() + 1);
    const DWORD length =
        GetShortPathNameA(withSeparator.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
    if (length > 0 && length < shortPath.size()) SetCurrentDirectoryA(shortPath.data());
}

}  // namespace

App::App(HINSTANCE moduleInstance)
    : instance(moduleInstance),
      windows(moduleInstance),
      engine(windows, desktop, rules, links),
      switches(engine, desktop),
      taskbarCreatedMsg(RegisterWindowMessageA("TaskbarCreated")),
      context{instance, programDir, windowName, taskbarCreatedMsg, desktop, settings, rules, links, switches, *this,
              calls},
      skinSwitcher(context),
      trayWindow(context),
      windowList(context),
      settingsWindow(context),
      switchIndicator(context) {
    switches.FollowCalls(&calls, [](WindowHandle window) { return IsWindow(reinterpret_cast<HWND>(window)) != FALSE; });
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
void DetectOsKind(App& app) {
    OSVERSIONINFOA version;
    ZeroMemory(&version, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    app.links.osKind = OsKindFromVersion(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion);
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// A request of the command line for the moritelda that runs already; the
// exit code of this copy.
int AskRunningMoritelda(const ScriptRequest& request) {
    const HWND running = FindWindowA("moritelda_keycom", nullptr);
    if (running == nullptr) return EXIT_NOT_RUNNING;
    const auto ask = [running](const char* name, WPARAM wParam, LPARAM lParam, DWORD_PTR& answer) {
        // A switch waits a bounded time for each window; far longer than that
        // is a moritelda that does not answer.
        constexpr UINT ANSWER_WAIT_MS = 30000;
        return SendMessageTimeoutA(running, RegisterWindowMessageA(name), wParam, lParam, SMTO_ABORTIFHUNG,
                                   ANSWER_WAIT_MS, &answer) != 0;
    };
    DWORD_PTR answer = 0;
    bool answered = false;
    switch (request.kind) {
    case ScriptRequest::Goto: answered = ask(GOTO_MESSAGE_NAME, 0, request.lParam, answer); break;
    case ScriptRequest::Current: answered = ask(QUERY_MESSAGE_NAME, 0, 0, answer); break;
    case ScriptRequest::Move: answered = ask(MOVE_MESSAGE_NAME, 0, request.lParam, answer); break;
    case ScriptRequest::Gather: answered = ask(GATHER_MESSAGE_NAME, 0, 0, answer); break;
    case ScriptRequest::Change: {
        DWORD_PTR current = 0;
        if (!ask(QUERY_MESSAGE_NAME, 0, 0, current)) break;
        const Direction direction = request.lParam == -1 ? Direction::Next : Direction::Previous;
        answered = ask(GOTO_MESSAGE_NAME, 0, TargetDesktop(static_cast<std::int32_t>(current), direction), answer);
        break;
    }
    }
    if (!answered) return EXIT_NO_ANSWER;
    return ExitCodeForAnswer(request.kind, static_cast<std::intptr_t>(answer));
}

}  // namespace

int RunMoritelda(HINSTANCE instance) {
    // Before any window or message box: the awareness holds for the windows
    // made after it, and the placements read from then on are those of the
    // screen.
    BecomeDpiAware();

    // A command line asks the running moritelda and ends; none starts the
    // program as usual.
    std::vector<std::string> words = SplitCommandLine(GetCommandLineA());
    if (!words.empty()) words.erase(words.begin());  // the program's path
    const ParsedCommandLine commandLine = ParseScriptArguments(words);
    if (commandLine.bad) return EXIT_BAD_ARGUMENTS;
    if (commandLine.request) return AskRunningMoritelda(*commandLine.request);

    // Lives until the process ends: the crash guard and every window of the
    // run reach it.
    const std::unique_ptr<App> owned = std::make_unique<App>(instance);
    App* const app = owned.get();

    app->programDir = ProgramDirFromModulePath(ModulePath(instance));
    EnterProgramDir(app->programDir);

    LoadUserText(instance, TEXT_WINDOW_NAME, app->windowName, sizeof app->windowName);

    // Owned for the life of the process; a second copy finds it taken.
    CreateMutexA(nullptr, TRUE, app->windowName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        ShowNotice(nullptr, TEXT_ALREADY_RUNNING, NOTICE_PLAIN);
        return 0;
    }

    // Before anything else touches windows: those that a killed run left
    // hidden come back, and from now on every window hidden is journaled.
    ShowWindowsLeftHidden(*app);
    InstallCrashGuard(*app);

    DetectOsKind(*app);

    // A name longer than the program keeps is cut on a whole character of
    // the code page the file was written in, the one of this system.
    LoadSettings(app->settings.settings, "./moritelda.ini", SystemLeadByte);
    if (ApplyFirstRunDefaults(app->settings)) {
        ShowNotice(nullptr, TEXT_FIRST_RUN, NOTICE_MESSAGE);
    }
    app->SettingsApplied();
    LoadRules(app->rules);

    for (WindowHandle& active : app->desktop.activeWindow) active = NO_WINDOW;

    const HWND switcher =
        CreateSwitcherWindow(*app, app->settings.settings.displayType, app->settings.settings.skinParam);
    app->links.switcherWindow = reinterpret_cast<WindowHandle>(switcher);

    CreateChangeRequestWindow(*app);
    WatchCalls(*app);
    app->switchIndicator.Follow(app->desktop.currentDesktop);

    if (switcher != nullptr) {
        ShowWindow(switcher, SW_SHOW);
        UpdateWindow(switcher);
    }

    MSG message = {};
    int got;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        // Tab and Shift+Tab move between the controls of the settings page
        // shown.
        if (app->settingsWindow.TakesDialogKey(message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    // Shutdown: the rules are kept, and no window is left hidden on a desktop
    // that no longer exists once the program is gone.
    FinishTheRun(*app);
    ForgetCrashGuardApp();

    return LoopExitCode(got, message.wParam);
}

}  // namespace moritelda
