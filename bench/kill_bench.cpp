// How often a kill in the middle of a switch or of a gather loses windows:
// the real moritelda.exe under Wine is ended as the Task Manager ends it, at a
// random moment of a switch (or a gather) with many windows, started again at
// once and quit. Every window must then be on the screen: the killed run's
// journal names the windows it hid, and the next start shows them.
//
//   kill_bench.exe [--gather] [--trials T] [--seed S]    (default: T = 30)
//   kill_bench.exe --windows                  (the window maker, started by the bench)
//
// A window maker (a second copy of this program, so that the windows belong
// to neither moritelda nor the bench) makes 120 task windows, 60 for desktop 1
// and 60 for desktop 2. Each trial:
//
//  1. the bench shows desktop 1's windows and hides desktop 2's, and starts a
//     fresh moritelda.exe (tray display) that takes them on as a user's
//     desktops grow: it goes to desktop 2, the bench shows its windows and
//     waits until moritelda holds them there (WM_MORITELDA_QUERY), and it
//     comes back to desktop 1;
//  2. it posts the change message to desktop 2 (60 windows leave, 60 arrive)
//     and kills moritelda (TerminateProcess) after a delay drawn from the seed
//     between 0 and the length of a switch, measured once by a timed switch
//     before the first trial;
//  3. it reads the journal in both places (the program's directory, then the
//     user's folder under APPDATA) as the killed run left it;
//  4. it starts moritelda again at once, quits it, waits until the windows'
//     thread has carried out every request queued to it by either run, and
//     counts the windows left hidden: those are lost;
//  5. it shows every window again by hand for the next trial.
//
// With --gather, step 2 asks for a gather instead: from desktop 1, with
// desktop 2's 60 windows hidden by moritelda, the bench posts
// "WM_MORITELDA_GATHER" (every window to the desktop shown: desktop 2's 60
// arrive, none leave) and kills moritelda after a delay drawn from the seed
// between 0 and the length of a gather, measured once by a timed gather
// before the first trial. A gather changes a hidden window's show command
// before it asks it to show; every window hidden at the kill must still be
// named by the journal then.
//
// In both modes, right after the kill and before the next start, every window
// of the bench that is hidden must be named by the journal in one of its
// places: a trial where one is not counts in `unjournaled_at_kill`.
//
// It prints a line per trial and a summary line `KILL trials=… lost_trials=…
// lost_windows=… … unjournaled_at_kill=… mode=switch|gather`, and ends with 1
// when any window was left hidden, a hidden window was named by no journal at
// the kill, or a trial could not be run, 0 otherwise. A journal file still there after the
// quit is counted and told, and removed before the next trial.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_windows.h"
#include "harness.h"

namespace {

using bench::Now;
using bench::TicksToMs;

constexpr int PER_DESKTOP = 60;
constexpr LPARAM NEXT = -1, PREVIOUS = -2;
constexpr DWORD ANSWER_MS = 30000;  // a switch that takes longer is taken as a hang
const char SETTINGS[] = "SetSkin 3,0\r\n";

struct Options {
    bool gather = false;  // kill in the middle of a gather instead of a switch
    int trials = 30;
    std::uint32_t seed = 0x6b696c6c;
};

// The same delays from the same seed on every machine.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    std::uint32_t state_;
};

struct Windows {
    std::vector<HWND> desktop1;
    std::vector<HWND> desktop2;
};

int CountHidden(const std::vector<HWND>& windows) {
    int hidden = 0;
    for (HWND w : windows) hidden += IsWindow(w) && !IsWindowVisible(w) ? 1 : 0;
    return hidden;
}

// Desktop 1's windows on the screen and restored, desktop 2's hidden: where
// each trial starts from.
void Arrange(const Windows& windows) {
    for (HWND w : windows.desktop1) {
        if (!IsWindowVisible(w) || IsIconic(w)) ShowWindow(w, SW_SHOWNOACTIVATE);
    }
    for (HWND w : windows.desktop2) {
        if (IsIconic(w)) ShowWindow(w, SW_SHOWNOACTIVATE);
        ShowWindow(w, SW_HIDE);
    }
}

// One run of moritelda.exe in the case directory.
class Run {
public:
    explicit Run(const harness::CaseDir& dir) : dir_(dir) {}

    bool Start(std::string& failure) {
        harness::AwaitTheLastRunsEnd();
        app_ = std::make_unique<harness::Program>(dir_.File("moritelda.exe"));
        requests_ = harness::WaitForWindow(app_->ProcessId(), "moritelda_keycom", nullptr, harness::WAIT_MS, false);
        if (requests_ == nullptr) failure = "moritelda's change-request window did not appear";
        return requests_ != nullptr;
    }

    // One change message, answered; its time in ms, or negative.
    double Switch(LPARAM direction) {
        DWORD_PTR ignored = 0;
        const LONGLONG start = Now();
        if (!SendMessageTimeoutA(requests_, changeMessage_, 0, direction, SMTO_NORMAL, ANSWER_MS, &ignored)) return -1;
        return TicksToMs(Now() - start);
    }

    // Desktop 1 holds the windows shown at the start; desktop 2 gets the
    // others, shown while it is the current one. Ends on desktop 1.
    bool TakeOn(const Windows& windows, std::string& failure) {
        // The start showed none of desktop 2's windows: nothing named them
        // in a journal left behind.
        if (CountHidden(windows.desktop1) != 0 || CountHidden(windows.desktop2) != PER_DESKTOP) {
            failure = "after the start, " + std::to_string(CountHidden(windows.desktop1)) +
                      " windows of desktop 1 hidden and " +
                      std::to_string(PER_DESKTOP - CountHidden(windows.desktop2)) + " of desktop 2 visible";
            return false;
        }
        if (Switch(NEXT) < 0) {
            failure = "moritelda did not answer the switch to desktop 2 while taking the windows on";
            return false;
        }
        for (HWND w : windows.desktop2) ShowWindow(w, SW_SHOWNOACTIVATE);
        // Taken on once moritelda's query finds the last one shown on
        // desktop 2 (each query takes on every window then shown; the states
        // after the switch back tell whether all were).
        if (!harness::WaitUntil([&] { return Query(windows.desktop2.back()) == 2; })) {
            failure = "moritelda did not take " + harness::WindowTextA(windows.desktop2.back()) +
                      " on as a task of desktop 2";
            return false;
        }
        if (Switch(PREVIOUS) < 0) {
            failure = "moritelda did not answer the switch back to desktop 1 while taking the windows on";
            return false;
        }
        if (CountHidden(windows.desktop1) != 0 || CountHidden(windows.desktop2) != PER_DESKTOP) {
            failure = "after taking the windows on, " + std::to_string(CountHidden(windows.desktop1)) +
                      " windows of desktop 1 hidden and " +
                      std::to_string(PER_DESKTOP - CountHidden(windows.desktop2)) + " of desktop 2 visible";
            return false;
        }
        return true;
    }

    // The desktops of the window as moritelda holds them, as bits (1 for
    // desktop 1, 2 for desktop 2); 0 for no task or no answer.
    LRESULT Query(HWND window) {
        DWORD_PTR mask = 0;
        if (!SendMessageTimeoutA(requests_, queryMessage_, reinterpret_cast<WPARAM>(window), 0, SMTO_NORMAL, ANSWER_MS,
                                 &mask)) {
            return 0;
        }
        return static_cast<LRESULT>(mask);
    }

    // The gather to the desktop shown, answered; its time in ms, or negative
    // (no answer, or refused). brought: the number of windows it brought.
    double Gather(LRESULT& brought) {
        DWORD_PTR answer = 0;
        const LONGLONG start = Now();
        if (!SendMessageTimeoutA(requests_, gatherMessage_, 0, 0, SMTO_NORMAL, ANSWER_MS, &answer)) return -1;
        const double ms = TicksToMs(Now() - start);
        brought = static_cast<LRESULT>(answer);
        return brought < 0 ? -1 : ms;
    }

    void PostSwitch(LPARAM direction) { PostMessageA(requests_, changeMessage_, 0, direction); }
    void PostGather() { PostMessageA(requests_, gatherMessage_, 0, 0); }
    void Kill() { app_->Kill(); }

    bool Quit(std::string& failure) { return bench::QuitMoritelda(*app_, failure); }

private:
    const harness::CaseDir& dir_;
    std::unique_ptr<harness::Program> app_;
    HWND requests_ = nullptr;
    const UINT changeMessage_ = RegisterWindowMessageA("WM_MORITELDA_CHANGE");
    const UINT queryMessage_ = RegisterWindowMessageA("WM_MORITELDA_QUERY");
    const UINT gatherMessage_ = RegisterWindowMessageA("WM_MORITELDA_GATHER");
};

struct Trial {
    double killMs = 0;
    int hiddenAtKill = 0;      // hidden the moment moritelda was killed
    int unnamedAtKill = 0;     // of those, named in no journal place
    int hiddenAfterStart = 0;  // hidden once the next run had started
    int lostDesktop1 = 0;      // left hidden after its quit, of those that were leaving
    int lostDesktop2 = 0;      // and of those that were arriving
    int lostNamed = 0;         // lost, though the killed run's journal named them
    bool journalLeft = false;  // a journal file was still there after the quit
    std::string failure;
    int Lost() const { return lostDesktop1 + lostDesktop2; }
};

// After a quit, once the windows' thread has carried out every request of
// the run: whether a journal file was left, which is then removed. A quit
// whose last shows were still on their way when it ended names those windows
// there; the next start would show them again, though the bench has hidden
// them since.
bool ClearJournalLeft(const std::vector<std::string>& places, HWND anyWindow) {
    harness::ThreadCaughtUp(anyWindow);
    bool left = false;
    for (const std::string& place : places) {
        if (GetFileAttributesA(place.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        left = true;
        DeleteFileA(place.c_str());
    }
    return left;
}

bool Named(const std::vector<harness::JournalEntry>& journal, HWND window) {
    for (const harness::JournalEntry& entry : journal) {
        if (entry.handle == reinterpret_cast<std::uintptr_t>(window)) return true;
    }
    return false;
}

void RunTrial(const harness::CaseDir& dir, const std::vector<std::string>& places, const Windows& windows,
              bool gather, double killMs, Trial& trial) {
    trial.killMs = killMs;
    Arrange(windows);
    Run first(dir);
    if (!first.Start(trial.failure) || !first.TakeOn(windows, trial.failure)) return;

    if (gather) first.PostGather();
    else first.PostSwitch(NEXT);
    const LONGLONG posted = Now();
    while (TicksToMs(Now() - posted) < killMs) Sleep(1);
    first.Kill();

    std::vector<HWND> all = windows.desktop1;
    all.insert(all.end(), windows.desktop2.begin(), windows.desktop2.end());
    std::vector<harness::JournalEntry> journal;
    for (const std::string& place : places) {
        for (const harness::JournalEntry& entry : harness::ReadJournalFile(place)) journal.push_back(entry);
    }
    for (HWND w : all) {
        if (IsWindowVisible(w)) continue;
        ++trial.hiddenAtKill;
        trial.unnamedAtKill += Named(journal, w) ? 0 : 1;
    }

    Run next(dir);
    if (!next.Start(trial.failure)) return;
    trial.hiddenAfterStart = CountHidden(all);
    if (!next.Quit(trial.failure)) return;
    // One thread serves every window: once it answers, every request either
    // run queued to it has been carried out.
    harness::ThreadCaughtUp(all.front());
    trial.lostDesktop1 = CountHidden(windows.desktop1);
    trial.lostDesktop2 = CountHidden(windows.desktop2);
    for (HWND w : all) trial.lostNamed += IsWindowVisible(w) || !Named(journal, w) ? 0 : 1;
    trial.journalLeft = ClearJournalLeft(places, all.front());
}

int RunBench(const Options& options) {
    harness::CaseDir dir("kill");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", SETTINGS);
    // The user's folder exists, moritelda's own folder in it not yet.
    CreateDirectoryA(dir.File("appdata").c_str(), nullptr);
    const harness::UserDataFolder appdata(dir.File("appdata"));
    const std::vector<std::string> places = {dir.File("hiddenwnd.dat"), dir.File("appdata\\moritelda\\hiddenwnd.dat")};

    harness::Program maker(harness::BuildDir() + "\\kill_bench.exe", "--windows");
    Windows windows;
    if (!maker.Started() || !bench::MakeWindows(maker, 0, PER_DESKTOP, windows.desktop1) ||
        !bench::MakeWindows(maker, PER_DESKTOP, PER_DESKTOP, windows.desktop2)) {
        std::printf("kill_bench: the task windows did not appear\n");
        return 1;
    }

    // The length of one switch (or gather), the span of the kill moments.
    const char* const operation = options.gather ? "gather" : "switch";
    double spanMs = -1;
    {
        std::string failure;
        Arrange(windows);
        Run timed(dir);
        LRESULT brought = 0;
        if (timed.Start(failure) && timed.TakeOn(windows, failure)) {
            spanMs = options.gather ? timed.Gather(brought) : timed.Switch(NEXT);
            if (options.gather && spanMs >= 0 && (brought != PER_DESKTOP || CountHidden(windows.desktop2) != 0)) {
                failure = "the gather brought " + std::to_string(brought) + " windows and left " +
                          std::to_string(CountHidden(windows.desktop2)) + " of desktop 2 hidden";
                spanMs = -1;
            }
        }
        if (spanMs < 0 || !timed.Quit(failure)) {
            std::printf("kill_bench: the timed %s failed: %s\n", operation,
                        failure.empty() ? "no answer" : failure.c_str());
            return 1;
        }
        ClearJournalLeft(places, windows.desktop1.front());
    }
    if (options.gather) {
        std::printf(
            "Kill in the middle of a gather under Wine: %d task windows of one program, %d on each of\n"
            "desktops 1 and 2; from desktop 1, moritelda killed at a random moment of the gather of\n"
            "desktop 2's windows (seed %lu), started again at once and quit. One gather took %.0f ms.\n\n",
            2 * PER_DESKTOP, PER_DESKTOP, static_cast<unsigned long>(options.seed), spanMs);
    } else {
        std::printf(
            "Kill in the middle of a switch under Wine: %d task windows of one program, %d on each of\n"
            "desktops 1 and 2; moritelda killed at a random moment of the switch 1 -> 2 (seed %lu),\n"
            "started again at once and quit. One switch took %.0f ms.\n\n",
            2 * PER_DESKTOP, PER_DESKTOP, static_cast<unsigned long>(options.seed), spanMs);
    }
    std::printf("%5s  %7s  %14s  %14s  %13s  %11s  %s\n", "trial", "kill ms", "hidden at kill", "of them unnamed",
                "hidden, start", "lost (1/2)", "lost though named");
    std::fflush(stdout);

    Random random(options.seed);
    int lostTrials = 0, lostWindows = 0, failedTrials = 0, journalsLeft = 0, unjournaledTrials = 0;
    for (int t = 1; t <= options.trials; ++t) {
        const double killMs = spanMs * static_cast<double>(random.Next() % 10001u) / 10000.0;
        Trial trial;
        RunTrial(dir, places, windows, options.gather, killMs, trial);
        if (!trial.failure.empty()) ClearJournalLeft(places, windows.desktop1.front());
        // Every window on the screen again, by hand, for the next trial.
        for (const auto* list : {&windows.desktop1, &windows.desktop2}) {
            for (HWND w : *list) {
                if (!IsWindowVisible(w) || IsIconic(w)) ShowWindow(w, SW_SHOWNOACTIVATE);
            }
        }
        if (!trial.failure.empty()) {
            ++failedTrials;
            std::printf("%5d  %7.0f  trial not run to its end: %s\n", t, killMs, trial.failure.c_str());
            std::fflush(stdout);
            continue;
        }
        lostTrials += trial.Lost() > 0 ? 1 : 0;
        unjournaledTrials += trial.unnamedAtKill > 0 ? 1 : 0;
        lostWindows += trial.Lost();
        journalsLeft += trial.journalLeft ? 1 : 0;
        char lost[32];
        std::snprintf(lost, sizeof lost, "%d (%d/%d)", trial.Lost(), trial.lostDesktop1, trial.lostDesktop2);
        std::printf("%5d  %7.0f  %14d  %14d  %13d  %11s  %d%s\n", t, trial.killMs, trial.hiddenAtKill,
                    trial.unnamedAtKill, trial.hiddenAfterStart, lost, trial.lostNamed,
                    trial.journalLeft ? "  (a journal was left after the quit)" : "");
        std::fflush(stdout);
    }

    std::printf(
        "\n(hidden at kill: windows hidden the moment moritelda was killed, and of them those that no\n"
        "journal place named; hidden, start: hidden once the next run had started; lost: left hidden\n"
        "after its quit, of desktop 1 (leaving) / desktop 2 (arriving); lost though named: of those,\n"
        "the ones that the killed run's journal named.)\n\n");
    std::printf(
        "KILL trials=%d run=%d lost_trials=%d lost_windows=%d failed_trials=%d journals_left=%d "
        "%s_ms=%.0f windows=%d seed=%lu unjournaled_at_kill=%d mode=%s\n",
        options.trials, options.trials - failedTrials, lostTrials, lostWindows, failedTrials, journalsLeft, operation,
        spanMs, 2 * PER_DESKTOP, static_cast<unsigned long>(options.seed), unjournaledTrials, operation);
    std::fflush(stdout);

    maker.PostQuit();
    if (maker.WaitForExit() == STILL_ACTIVE) maker.Kill();
    return lostWindows == 0 && failedTrials == 0 && unjournaledTrials == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--windows") == 0) return bench::RunWindowMaker();

    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--gather") == 0) {
            options.gather = true;
        } else if (std::strcmp(argv[i], "--trials") == 0 && hasValue) {
            options.trials = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else {
            std::fprintf(stderr, "usage: kill_bench.exe [--gather] [--trials T] [--seed S]\n");
            return 2;
        }
    }
    return RunBench(options);
}
