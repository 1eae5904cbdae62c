// A long run of the real moritelda.exe under Wine: many switches in a row on a
// full set of desktops, to show that no switch leaves a window in the wrong
// state and that the program's objects and memory do not grow with the number
// of switches.
//
//   soak_bench.exe [--switches K] [--tasks W] [--every E] [--seed S]
//       (default: K = 1000, W = 100, E = 100)
//   soak_bench.exe --windows               (the window maker, started by the soak)
//
// A window maker (a second copy of this program, so that the tasks belong to
// neither moritelda nor the soak) makes W/4 task windows on desktop 1 before a
// fresh moritelda.exe (tray display) starts; the switches themselves then
// place the rest: next, W/4 more on desktop 2, next, W/4 on desktop 3, next,
// W/4 on desktop 4. Then K change messages follow back to back, each "next"
// or "previous" as keywatch sends them, in an order drawn from a fixed seed,
// each sent only when the one before was answered.
//
// After every switch the soak checks that exactly the windows of the desktop
// now shown are visible and not minimized, and that all others are hidden and
// none is destroyed. It reads moritelda's GDI and USER object counts, its
// kernel handle count and its memory (private bytes, the commit charge and
// the working set) at its start, once every window is placed, every E
// switches and at the end, and says which of them the system leaves at 0.
// At the end moritelda quits and every window must be visible again.
//
// It ends with 1 when any state was wrong, when moritelda did not answer a
// switch within 30 s or when it did not quit cleanly, and with 0 otherwise.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_windows.h"
#include "harness.h"

namespace {

using bench::Median;
using bench::Now;
using bench::TicksToMs;

constexpr DWORD SWITCH_LIMIT_MS = 30000;  // a switch that takes longer is taken as a hang
constexpr int DESKTOPS = 4;
constexpr LPARAM NEXT = -1, PREVIOUS = -2;

// What can be read of a process from outside.
struct Sample {
    std::string when;
    int desktop = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    DWORD handles = 0;
    bool handlesRead = false;
    SIZE_T privateBytes = 0;   // PrivateUsage
    SIZE_T pagefileBytes = 0;  // PagefileUsage: on Windows the same commit charge as PrivateUsage
    SIZE_T workingSet = 0;
    bool memoryRead = false;
    double switchMedianMs = -1.0;  // of the switches since the sample before, when there were any
};

Sample Read(HANDLE process, const std::string& when, int desktop) {
    Sample s;
    s.when = when;
    s.desktop = desktop;
    s.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    s.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    s.handlesRead = GetProcessHandleCount(process, &s.handles) != FALSE;
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
        s.memoryRead = true;
        s.privateBytes = counters.PrivateUsage;
        s.pagefileBytes = counters.PagefileUsage;
        s.workingSet = counters.WorkingSetSize;
    }
    return s;
}

// The desktop that a request leads to from `current`, as the program counts:
// 1 to 4, wrapping around.
int Target(int current, LPARAM request) {
    if (request == NEXT) return current >= DESKTOPS ? 1 : current + 1;
    return current <= 1 ? DESKTOPS : current - 1;
}

// The checks after each switch.
struct Faults {
    int wrongSwitches = 0;  // switches after which any window was wrong
    int wrongStates = 0;    // windows found wrong, summed over the switches
    std::vector<std::string> reports;  // the first few

    void Check(const std::string& what, int shown, const std::vector<HWND> (&desktops)[DESKTOPS + 1]) {
        int visibleElsewhere = 0, hiddenHere = 0, minimizedHere = 0, gone = 0;
        for (int d = 1; d <= DESKTOPS; ++d) {
            for (HWND w : desktops[d]) {
                if (!IsWindow(w)) {
                    ++gone;
                } else if (d == shown) {
                    if (!IsWindowVisible(w)) ++hiddenHere;
                    else if (IsIconic(w)) ++minimizedHere;
                } else if (IsWindowVisible(w)) {
                    ++visibleElsewhere;
                }
            }
        }
        const int wrong = visibleElsewhere + hiddenHere + minimizedHere + gone;
        if (wrong == 0) return;
        ++wrongSwitches;
        wrongStates += wrong;
        if (reports.size() >= 5) return;
        char text[320];
        std::snprintf(text, sizeof text,
                      "%s (desktop %d shown): %d windows of other desktops visible, %d of its own hidden, "
                      "%d of its own minimized, %d destroyed",
                      what.c_str(), shown, visibleElsewhere, hiddenHere, minimizedHere, gone);
        reports.push_back(text);
    }
};

// Describes a message box the program shows, if any: the usual reason for a
// change message that is never answered.
std::string DescribeMessageBox(DWORD processId) {
    harness::MessageBoxView box;
    if (!harness::WaitForMessageBox(processId, box, 200)) return "no message box";
    return "message box \"" + box.caption + "\": \"" + box.text + "\"";
}

// One change message; the time it took, or a negative value when the program
// did not answer within the limit.
double SendChange(HWND changeWindow, UINT changeMessage, LPARAM request) {
    DWORD_PTR result = 0;
    const LONGLONG start = Now();
    const LRESULT answered =
        SendMessageTimeoutA(changeWindow, changeMessage, 0, request, SMTO_NORMAL, SWITCH_LIMIT_MS, &result);
    const LONGLONG end = Now();
    return answered ? TicksToMs(end - start) : -1.0;
}

struct Options {
    int switches = 1000;
    int tasks = 100;
    int every = 100;
    std::uint32_t seed = 0x6d6f7269;
};

struct Outcome {
    std::string failure;  // why the soak stopped early, when it did
    bool answered = true;
    int switchesDone = 0;
    int nextCount = 0;
    int previousCount = 0;
    std::vector<double> switchMs;
    std::vector<Sample> samples;
    Faults faults;
    int visibleAfterQuit = -1;  // -1: not checked
    DWORD exitCode = STILL_ACTIVE;
    DWORD makerUserObjects = 0;  // what GetGuiResources says of the window maker, with all its windows
};

void RunSoak(const Options& options, Outcome& out) {
    const int perDesktop = options.tasks / DESKTOPS;
    std::vector<HWND> desktops[DESKTOPS + 1];

    harness::CaseDir dir("soak");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", "SetSkin 3,0\r\n");

    harness::Program maker(harness::BuildDir() + "\\soak_bench.exe", "--windows");
    if (!maker.Started()) {
        out.failure = "the window maker did not start";
        return;
    }
    if (!bench::MakeWindows(maker, 0, perDesktop, desktops[1])) {
        out.failure = "the windows of desktop 1 did not appear";
        return;
    }

    harness::Program app(dir.File("moritelda.exe"));
    const HWND changeWindow =
        harness::WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, harness::WAIT_MS, false);
    if (changeWindow == nullptr) {
        out.failure =
            "moritelda's change-request window did not appear (" + DescribeMessageBox(app.ProcessId()) + ")";
        return;
    }
    const UINT changeMessage = RegisterWindowMessageA("WM_MORITELDA_CHANGE");
    out.samples.push_back(Read(app.Handle(), "start", 1));

    auto hung = [&](const std::string& when) {
        out.answered = false;
        out.failure = "moritelda did not answer the change message " + when + " within " +
                      std::to_string(SWITCH_LIMIT_MS / 1000) + " s (" + DescribeMessageBox(app.ProcessId()) +
                      (app.Running() ? ", still running)" : ", no longer running)");
    };

    // The switches place the windows: each next desktop gets its share once
    // it is shown.
    int current = 1;
    for (int d = 2; d <= DESKTOPS; ++d) {
        if (SendChange(changeWindow, changeMessage, NEXT) < 0) return hung("while placing the windows");
        current = d;
        out.faults.Check("placing, switch to " + std::to_string(d), current, desktops);
        if (!bench::MakeWindows(maker, (d - 1) * perDesktop, perDesktop, desktops[d])) {
            out.failure = "the windows of desktop " + std::to_string(d) + " did not appear";
            return;
        }
    }
    out.samples.push_back(Read(app.Handle(), "placed", current));
    out.makerUserObjects = GetGuiResources(maker.Handle(), GR_USEROBJECTS);

    std::uint32_t state = options.seed != 0 ? options.seed : 1;
    std::vector<double> sinceSample;
    for (int i = 1; i <= options.switches; ++i) {
        // xorshift32: the same order of requests in every run with one seed.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const LPARAM request = (state & 0x100) ? NEXT : PREVIOUS;
        ++(request == NEXT ? out.nextCount : out.previousCount);
        const double ms = SendChange(changeWindow, changeMessage, request);
        if (ms < 0) return hung("at switch " + std::to_string(i));
        current = Target(current, request);
        out.switchesDone = i;
        out.switchMs.push_back(ms);
        sinceSample.push_back(ms);
        out.faults.Check("switch " + std::to_string(i) + (request == NEXT ? " (next)" : " (previous)"), current,
                         desktops);
        if (i % options.every == 0 || i == options.switches) {
            Sample s = Read(app.Handle(), std::to_string(i), current);
            s.switchMedianMs = Median(sinceSample);
            sinceSample.clear();
            out.samples.push_back(s);
            std::fprintf(stderr, "soak_bench: %d switches done, %d wrong so far\n", i, out.faults.wrongSwitches);
            std::fflush(stderr);
        }
    }

    // On its way out moritelda shows every window again.
    app.PostQuit();
    out.exitCode = app.WaitForExit();
    if (out.exitCode != 0) {
        out.failure = out.exitCode == STILL_ACTIVE ? "moritelda did not end on the quit message"
                                                   : "moritelda ended with exit code " + std::to_string(out.exitCode);
    }
    out.visibleAfterQuit = 0;
    for (int d = 1; d <= DESKTOPS; ++d) {
        for (HWND w : desktops[d]) out.visibleAfterQuit += IsWindow(w) && IsWindowVisible(w) ? 1 : 0;
    }

    maker.PostQuit();
    if (maker.WaitForExit() == STILL_ACTIVE) maker.Kill();
}

std::string Kb(const Sample& s, SIZE_T bytes) {
    return s.memoryRead ? std::to_string(bytes / 1024) : std::string("-");
}

std::string Handles(const Sample& s) { return s.handlesRead ? std::to_string(s.handles) : std::string("-"); }

int Report(const Options& options, const Outcome& out, double seconds) {
    const int perDesktop = options.tasks / DESKTOPS;
    std::printf("Soak under Wine: %d switch requests to moritelda.exe, back to back (%d next, %d previous),\n"
                "%d task windows of another process, %d on each of the 4 desktops\n\n",
                options.switches, out.nextCount, out.previousCount, perDesktop * DESKTOPS, perDesktop);
    std::printf("%8s  %7s  %5s  %5s  %7s  %10s  %11s  %10s  %9s\n", "after", "desktop", "GDI", "USER", "handles",
                "private KB", "pagefile KB", "working KB", "switch ms");
    for (const Sample& s : out.samples) {
        char median[32] = "";
        if (s.switchMedianMs >= 0) std::snprintf(median, sizeof median, "%.1f", s.switchMedianMs);
        std::printf("%8s  %7d  %5lu  %5lu  %7s  %10s  %11s  %10s  %9s\n", s.when.c_str(), s.desktop,
                    static_cast<unsigned long>(s.gdiObjects), static_cast<unsigned long>(s.userObjects),
                    Handles(s).c_str(), Kb(s, s.privateBytes).c_str(), Kb(s, s.pagefileBytes).c_str(),
                    Kb(s, s.workingSet).c_str(), median);
    }
    std::printf("\n(\"start\": moritelda running, the first %d windows made; \"placed\": every window placed;\n"
                "then after that many switches. GDI, USER: GetGuiResources; handles: GetProcessHandleCount;\n"
                "private, pagefile, working: PrivateUsage, PagefileUsage and WorkingSetSize of\n"
                "GetProcessMemoryInfo. switch ms: median of the switches since the row before.)\n\n",
                perDesktop);

    bool guiCounted = false;
    for (const Sample& s : out.samples) guiCounted = guiCounted || s.gdiObjects != 0 || s.userObjects != 0;
    guiCounted = guiCounted || out.makerUserObjects != 0;
    if (!guiCounted) {
        std::printf("GetGuiResources answered 0 for every GDI and USER count, also for the window maker with its\n"
                    "%d windows: this Wine does not count them, so those columns say nothing here.\n",
                    perDesktop * DESKTOPS);
    }
    bool handlesCounted = false, privateCounted = false;
    for (const Sample& s : out.samples) {
        handlesCounted = handlesCounted || s.handles != 0;
        privateCounted = privateCounted || s.privateBytes != 0;
    }
    if (!handlesCounted) std::printf("GetProcessHandleCount answered 0 every time: this Wine does not count handles.\n");
    if (!privateCounted) {
        // Wine 8 fills PagefileUsage from the process's resident anonymous
        // memory (RssAnon on Linux), which is what grows when the program
        // leaks memory it has touched.
        std::printf("PrivateUsage was 0 every time: this Wine leaves it empty. PagefileUsage, which Windows\n"
                    "fills with the same private commit charge, stands in for it here.\n");
    }
    if (!guiCounted || !handlesCounted || !privateCounted) std::printf("\n");

    std::printf("wrong states: %d windows in %d of %d switches\n", out.faults.wrongStates, out.faults.wrongSwitches,
                out.switchesDone + DESKTOPS - 1);
    for (const std::string& r : out.faults.reports) std::printf("  %s\n", r.c_str());
    if (out.visibleAfterQuit >= 0) {
        std::printf("after the quit: %d of %d windows visible\n", out.visibleAfterQuit, perDesktop * DESKTOPS);
    }
    if (!out.failure.empty()) std::printf("soak stopped: %s\n", out.failure.c_str());

    const Sample none;
    const Sample& first = out.samples.size() >= 2 ? out.samples[1] : none;
    const Sample& last = out.samples.size() >= 2 ? out.samples.back() : none;
    const auto longest = std::max_element(out.switchMs.begin(), out.switchMs.end());
    std::printf("\nSOAK switches=%d of=%d windows=%d wrong_states=%d wrong_switches=%d answered=%d exit_code=%ld "
                "visible_after_quit=%d gui_counted=%d gdi_start=%lu gdi_end=%lu user_start=%lu user_end=%lu "
                "handles_start=%lu handles_end=%lu private_start_kb=%lu private_end_kb=%lu "
                "pagefile_start_kb=%lu pagefile_end_kb=%lu working_start_kb=%lu working_end_kb=%lu "
                "switch_median_ms=%.3f switch_max_ms=%.3f seconds=%.1f\n",
                out.switchesDone, options.switches, perDesktop * DESKTOPS, out.faults.wrongStates,
                out.faults.wrongSwitches, out.answered ? 1 : 0,
                out.exitCode == STILL_ACTIVE ? -1L : static_cast<long>(out.exitCode), out.visibleAfterQuit,
                guiCounted ? 1 : 0, static_cast<unsigned long>(first.gdiObjects),
                static_cast<unsigned long>(last.gdiObjects), static_cast<unsigned long>(first.userObjects),
                static_cast<unsigned long>(last.userObjects), static_cast<unsigned long>(first.handles),
                static_cast<unsigned long>(last.handles), static_cast<unsigned long>(first.privateBytes / 1024),
                static_cast<unsigned long>(last.privateBytes / 1024),
                static_cast<unsigned long>(first.pagefileBytes / 1024),
                static_cast<unsigned long>(last.pagefileBytes / 1024), static_cast<unsigned long>(first.workingSet / 1024),
                static_cast<unsigned long>(last.workingSet / 1024), Median(out.switchMs),
                longest == out.switchMs.end() ? 0.0 : *longest, seconds);
    std::fflush(stdout);

    const bool allWell = out.failure.empty() && out.answered && out.faults.wrongSwitches == 0 &&
                         out.switchesDone == options.switches && out.visibleAfterQuit == perDesktop * DESKTOPS;
    return allWell ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--windows") == 0) return bench::RunWindowMaker();

    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--switches") == 0 && hasValue) {
            options.switches = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--tasks") == 0 && hasValue) {
            options.tasks = std::max(DESKTOPS, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--every") == 0 && hasValue) {
            options.every = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else {
            std::fprintf(stderr, "usage: soak_bench.exe [--switches K] [--tasks W] [--every E] [--seed S]\n");
            return 2;
        }
    }

    const LONGLONG start = Now();
    Outcome outcome;
    RunSoak(options, outcome);
    return Report(options, outcome, TicksToMs(Now() - start) / 1000.0);
}
