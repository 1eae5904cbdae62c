// How long one desktop switch of the real moritelda.exe takes under Wine, and
// how that compares with the least work any switch must do.
//
//   switch_bench.exe [--rounds R] [N...]     (default: R = 15, N = 10 30 60 120)
//   switch_bench.exe --windows               (the window maker, started by the bench)
//
// For each N, a fresh moritelda.exe (tray display, so no first-run notice)
// runs from its own directory next to a window maker: a second copy of this
// program, so the tasks belong to neither moritelda nor the bench, as the
// user's applications would. N/2 windows are made on desktop 1, the program
// goes to desktop 2, N/2 more are made there; after one warm-up round the
// bench times R switches each way, each one change message sent to the
// change-request window, which answers when the switch is done.
//
// The floor is the bare work of a switch on the same windows, done by the bench
// itself after moritelda has quit: SW_HIDE for each window leaving, then
// SW_SHOWNOACTIVATE and one SetWindowPos (restacking only, no move, size or
// activation) for each window arriving, timed over the same rounds. It leaves
// out the minimize before the hide (and so the restore on return) that
// moritelda does on purpose, so the ratio shows that cost too.
//
// After every switch, timed or not, the bench checks that exactly the arriving
// windows are visible and reports any window that is not as it should be.
//
// Next to each timed switch, while moritelda waits for the next request, the
// bench times the two guards that a switch pays for on windows that answer:
//  - the journal of hidden windows, written as the program writes it, twice per
//    switch: first naming every window hidden now or about to be (all N
//    windows, with two desktops in use), then those that stay hidden (N/2),
//    each time formatted and written whole without a flush to the disk, into
//    a file beside moritelda's own;
//  - the hang checks: one WM_NULL probe with the program's 100 ms limit to each
//    of the N task windows, which belong to another process as the user's
//    windows do.
// Both are timed by the bench itself, since moritelda's switch gives no
// breakdown; their medians are shown as a share of the median switch.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_windows.h"
#include "harness.h"
#include "platform/files.h"
#include "storage/hidden_journal.h"

namespace {

// ---------------------------------------------------------------------------
// The bench.

constexpr DWORD SWITCH_LIMIT_MS = 30000;  // a switch that takes longer is reported as hung
constexpr DWORD SETTLE_MS = 50;           // pause between switches, for the taskbar to catch up

using bench::Median;
using bench::Now;
using bench::TicksToMs;

// The program's limit for one hang check (PROBE_WAIT_MS of the Win32 window
// system).
constexpr UINT PROBE_WAIT_MS = 100;

// The journal entries of these windows, as the program records them: handle,
// process id and class name.
std::vector<moritelda::HiddenWindowEntry> EntriesOf(const std::vector<HWND>& windows) {
    std::vector<moritelda::HiddenWindowEntry> entries;
    for (HWND w : windows) {
        DWORD processId = 0;
        GetWindowThreadProcessId(w, &processId);
        entries.push_back({reinterpret_cast<std::uint64_t>(w), processId, harness::ClassNameA(w)});
    }
    return entries;
}

// The journal's two writes of one switch; a negative value when a write failed.
double JournalCost(const std::string& path, const std::vector<moritelda::HiddenWindowEntry>& hiddenOrLeaving,
                   const std::vector<moritelda::HiddenWindowEntry>& staying) {
    const LONGLONG start = Now();
    const bool written = moritelda::ReplaceWholeFile(path, moritelda::FormatJournal(hiddenOrLeaving), false) &&
                         moritelda::ReplaceWholeFile(path, moritelda::FormatJournal(staying), false);
    const LONGLONG end = Now();
    return written ? TicksToMs(end - start) : -1.0;
}

// One hang check of each window; counts those that did not answer in time.
double ProbeCost(const std::vector<HWND>& windows, int& unanswered) {
    const LONGLONG start = Now();
    for (HWND w : windows) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, PROBE_WAIT_MS, &answer)) {
            ++unanswered;
        }
    }
    return TicksToMs(Now() - start);
}

// What went wrong in the checks of one N.
struct Faults {
    int badSwitches = 0;
    std::string firstReport;

    void Check(const char* what, int round, const std::vector<HWND>& arriving, const std::vector<HWND>& leaving) {
        int shownLeaving = 0, hiddenArriving = 0, goneWindows = 0;
        for (HWND w : leaving) {
            if (!IsWindow(w)) ++goneWindows;
            else if (IsWindowVisible(w)) ++shownLeaving;
        }
        for (HWND w : arriving) {
            if (!IsWindow(w)) ++goneWindows;
            else if (!IsWindowVisible(w)) ++hiddenArriving;
        }
        if (shownLeaving == 0 && hiddenArriving == 0 && goneWindows == 0) return;
        ++badSwitches;
        if (!firstReport.empty()) return;
        char text[256];
        std::snprintf(text, sizeof text,
                      "%s, round %d: %d of %zu leaving windows still visible, %d of %zu arriving windows hidden, "
                      "%d windows destroyed",
                      what, round, shownLeaving, leaving.size(), hiddenArriving, arriving.size(), goneWindows);
        firstReport = text;
    }
};

// One change message to the running program; the time it took, or a negative
// value when the program did not answer within the limit.
double SendChange(HWND changeWindow, UINT changeMessage, LPARAM direction) {
    DWORD_PTR result = 0;
    const LONGLONG start = Now();
    const LRESULT answered =
        SendMessageTimeoutA(changeWindow, changeMessage, 0, direction, SMTO_NORMAL, SWITCH_LIMIT_MS, &result);
    const LONGLONG end = Now();
    return answered ? TicksToMs(end - start) : -1.0;
}

// The bare work of a switch from `leaving` to `arriving`, restacking the
// arriving windows top down as they were listed.
double FloorSwitch(const std::vector<HWND>& arriving, const std::vector<HWND>& leaving) {
    const LONGLONG start = Now();
    for (HWND w : leaving) ShowWindow(w, SW_HIDE);
    for (HWND w : arriving) ShowWindow(w, SW_SHOWNOACTIVATE);
    HWND above = HWND_TOP;
    for (HWND w : arriving) {
        SetWindowPos(w, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = w;
    }
    return TicksToMs(Now() - start);
}

struct Result {
    int n = 0;
    bool done = false;
    std::string failure;  // why the measurement stopped, when it did
    std::vector<double> switches;
    std::vector<double> floors;
    std::vector<double> journals;  // the journal's two writes, per timed switch
    std::vector<double> probes;    // one hang check of every task window, per timed switch
    int unansweredProbes = 0;
    Faults programFaults;
    Faults floorFaults;
};

// Describes a message box the program shows, if any: the usual reason for a
// change message that is never answered.
std::string DescribeMessageBox(DWORD processId) {
    harness::MessageBoxView box;
    if (!harness::WaitForMessageBox(processId, box, 200)) return "no message box";
    return "message box \"" + box.caption + "\": \"" + box.text + "\"";
}

void MeasureOne(int n, int rounds, Result& result) {
    result.n = n;
    const int half = n / 2;

    harness::CaseDir dir("bench");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", "SetSkin 3,0\r\n");

    harness::Program maker(harness::BuildDir() + "\\switch_bench.exe", "--windows");
    if (!maker.Started()) {
        result.failure = "the window maker did not start";
        return;
    }
    std::vector<HWND> desktop1, desktop2;
    if (!bench::MakeWindows(maker, 0, half, desktop1)) {
        result.failure = "the windows of desktop 1 did not appear";
        return;
    }

    {
        harness::Program app(dir.File("moritelda.exe"));
        const HWND changeWindow =
            harness::WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, harness::WAIT_MS, false);
        if (changeWindow == nullptr) {
            result.failure = "moritelda's change-request window did not appear (" +
                             DescribeMessageBox(app.ProcessId()) + ")";
            return;
        }
        const UINT changeMessage = RegisterWindowMessageA("WM_MORITELDA_CHANGE");
        const LPARAM NEXT = -1, PREVIOUS = -2;
        const std::string journalPath = dir.File("bench journal.dat");

        auto hung = [&](const char* when) {
            result.failure = std::string("moritelda did not answer the change message ") + when + " within " +
                             std::to_string(SWITCH_LIMIT_MS / 1000) + " s (" + DescribeMessageBox(app.ProcessId()) +
                             (app.Running() ? ", still running)" : ", no longer running)");
        };

        // Desktop 1 to 2, then the second half of the windows on desktop 2.
        if (SendChange(changeWindow, changeMessage, NEXT) < 0) return hung("for the first switch");
        result.programFaults.Check("moritelda, first switch 1->2", 0, {}, desktop1);
        if (!bench::MakeWindows(maker, half, n - half, desktop2)) {
            result.failure = "the windows of desktop 2 did not appear";
            return;
        }

        std::vector<HWND> all = desktop1;
        all.insert(all.end(), desktop2.begin(), desktop2.end());
        const auto allEntries = EntriesOf(all);
        const auto desktop1Entries = EntriesOf(desktop1);
        const auto desktop2Entries = EntriesOf(desktop2);
        // The guards of one switch to the desktop whose entries are not in
        // `staying`, timed while moritelda waits for the next request.
        auto measureGuards = [&](const std::vector<moritelda::HiddenWindowEntry>& staying) {
            const double journal = JournalCost(journalPath, allEntries, staying);
            if (journal < 0) {
                result.failure = "the journal could not be written to " + journalPath;
                return false;
            }
            result.journals.push_back(journal);
            result.probes.push_back(ProbeCost(all, result.unansweredProbes));
            return true;
        };

        for (int round = 0; round <= rounds; ++round) {
            const bool timed = round > 0;
            Sleep(SETTLE_MS);
            const double back = SendChange(changeWindow, changeMessage, PREVIOUS);
            if (back < 0) return hung("going to desktop 1");
            result.programFaults.Check("moritelda 2->1", round, desktop1, desktop2);
            if (timed && !measureGuards(desktop2Entries)) return;
            Sleep(SETTLE_MS);
            const double forth = SendChange(changeWindow, changeMessage, NEXT);
            if (forth < 0) return hung("going to desktop 2");
            result.programFaults.Check("moritelda 1->2", round, desktop2, desktop1);
            if (timed && !measureGuards(desktop1Entries)) return;
            if (timed) {
                result.switches.push_back(back);
                result.switches.push_back(forth);
            }
        }

        app.PostQuit();
        const DWORD code = app.WaitForExit();
        if (code != 0) {
            result.failure = code == STILL_ACTIVE ? "moritelda did not end on the quit message"
                                                  : "moritelda ended with exit code " + std::to_string(code);
            return;
        }
    }

    // moritelda showed every window again on its way out; desktop 2 was the
    // one shown last.
    for (HWND w : desktop1) ShowWindow(w, SW_HIDE);
    for (int round = 0; round <= rounds; ++round) {
        const bool timed = round > 0;
        Sleep(SETTLE_MS);
        const double back = FloorSwitch(desktop1, desktop2);
        result.floorFaults.Check("floor 2->1", round, desktop1, desktop2);
        Sleep(SETTLE_MS);
        const double forth = FloorSwitch(desktop2, desktop1);
        result.floorFaults.Check("floor 1->2", round, desktop2, desktop1);
        if (timed) {
            result.floors.push_back(back);
            result.floors.push_back(forth);
        }
    }

    maker.PostQuit();
    if (maker.WaitForExit() == STILL_ACTIVE) maker.Kill();
    result.done = true;
}

int RunBench(int rounds, const std::vector<int>& counts) {
    const LONGLONG benchStart = Now();
    std::vector<Result> results;
    for (int n : counts) {
        std::fprintf(stderr, "switch_bench: N = %d ...\n", n);
        std::fflush(stderr);
        const LONGLONG start = Now();
        results.emplace_back();
        MeasureOne(n, rounds, results.back());
        std::fprintf(stderr, "switch_bench: N = %d took %.1f s\n", n, TicksToMs(Now() - start) / 1000.0);
        std::fflush(stderr);
    }

    std::printf("One desktop switch under Wine: moritelda.exe vs. the bare hide/show/restack work\n");
    std::printf("(median of %d timed switches per N, %d each way, after one warm-up round)\n\n", 2 * rounds,
                rounds);
    std::printf("%6s  %10s  %10s  %6s  %11s  %7s  %10s  %7s\n", "N", "switch ms", "floor ms", "ratio",
                "journal ms", "share", "probes ms", "share");
    bool allWell = true;
    for (const Result& r : results) {
        if (!r.done) {
            std::printf("%6d  %10s  %10s  %6s  %11s  %7s  %10s  %7s\n", r.n, "-", "-", "-", "-", "-", "-", "-");
            continue;
        }
        const double sw = Median(r.switches);
        const double floor = Median(r.floors);
        const double journal = Median(r.journals);
        const double probes = Median(r.probes);
        std::printf("%6d  %10.2f  %10.2f  %6.1f  %11.3f  %6.2f%%  %10.3f  %6.2f%%\n", r.n, sw, floor,
                    floor > 0 ? sw / floor : 0.0, journal, sw > 0 ? 100.0 * journal / sw : 0.0, probes,
                    sw > 0 ? 100.0 * probes / sw : 0.0);
    }
    std::printf("\njournal: the journal's two writes of one switch (N entries, then N/2), formatted and\n"
                "written whole without a flush; probes: one WM_NULL hang check (100 ms limit) to each of\n"
                "the N task windows of the other process. Both are medians over the timed switches,\n"
                "share = their part of the median switch.\n\n");
    for (const Result& r : results) {
        if (!r.done) {
            allWell = false;
            std::printf("N = %d: measurement stopped: %s\n", r.n, r.failure.c_str());
        }
        if (r.programFaults.badSwitches) {
            allWell = false;
            std::printf("N = %d: %d moritelda switches left windows in the wrong state; first: %s\n", r.n,
                        r.programFaults.badSwitches, r.programFaults.firstReport.c_str());
        }
        if (r.floorFaults.badSwitches) {
            allWell = false;
            std::printf("N = %d: %d floor switches left windows in the wrong state; first: %s\n", r.n,
                        r.floorFaults.badSwitches, r.floorFaults.firstReport.c_str());
        }
        // Not a fault of moritelda's, but the program would have left such a
        // window as it was for that operation.
        if (r.unansweredProbes) {
            std::printf("N = %d: %d of %zu hang checks of the idle task windows were not answered within %u ms\n",
                        r.n, r.unansweredProbes, r.probes.size() * static_cast<std::size_t>(r.n), PROBE_WAIT_MS);
        }
    }
    for (const Result& r : results) {
        if (!r.done) continue;
        const double sw = Median(r.switches);
        const double floor = Median(r.floors);
        const auto [swMin, swMax] = std::minmax_element(r.switches.begin(), r.switches.end());
        const auto [flMin, flMax] = std::minmax_element(r.floors.begin(), r.floors.end());
        const double journal = Median(r.journals);
        const double probes = Median(r.probes);
        std::printf("BENCH n=%d switches=%zu switch_median_ms=%.3f floor_median_ms=%.3f ratio=%.2f "
                    "switch_min_ms=%.3f switch_max_ms=%.3f floor_min_ms=%.3f floor_max_ms=%.3f "
                    "journal_median_ms=%.3f journal_share=%.4f probe_median_ms=%.3f probe_share=%.4f "
                    "probes_unanswered=%d faults=%d\n",
                    r.n, r.switches.size(), sw, floor, floor > 0 ? sw / floor : 0.0, *swMin, *swMax, *flMin, *flMax,
                    journal, sw > 0 ? journal / sw : 0.0, probes, sw > 0 ? probes / sw : 0.0, r.unansweredProbes,
                    r.programFaults.badSwitches + r.floorFaults.badSwitches);
    }
    std::printf("\nbench time: %.1f s\n", TicksToMs(Now() - benchStart) / 1000.0);
    std::fflush(stdout);
    return allWell ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--windows") == 0) return bench::RunWindowMaker();

    int rounds = 15;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::atoi(argv[i]) >= 2) {
            counts.push_back(std::atoi(argv[i]));
        } else {
            std::fprintf(stderr, "usage: switch_bench.exe [--rounds R] [N...]\n");
            return 2;
        }
    }
    if (counts.empty()) counts = {10, 30, 60, 120};
    return RunBench(rounds, counts);
}
