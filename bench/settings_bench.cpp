// Measures how long the settings window takes to open under Wine with 120
// task windows, one of whose programs hangs: the first open, which builds the
// window at start-up (no display type chosen), and a later open from the
// floating switcher's right button, which refreshes it. Prints the medians
// and one SETTINGS_BENCH line for scripts. Then it opens and closes the
// window K times in a row with every task answering and reads moritelda's
// private memory before and after: each open fills the task list again, so
// whatever a fill keeps per task shows here. One SETTINGS_MEMORY line.
// Run by scripts/bench.sh --settings.
//
//   settings_bench.exe [--rounds R] [--opens K] [--tasks N]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

struct Options {
    int tasks = 120;
    int rounds = 5;
    int opens = 1000;
};

std::vector<std::string> Titles(const char* prefix, int count) {
    std::vector<std::string> titles;
    for (int i = 1; i <= count; ++i) titles.push_back(prefix + std::to_string(i));
    return titles;
}

void Hang(HWND window, DWORD ms) {
    PostMessageA(window, RegisterWindowMessageA("MoriteldaTaskHang"), ms, 0);
    DWORD_PTR ignored = 0;
    WaitUntil([&] { return !SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 50, &ignored); }, 2000);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Ms(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HWND ShownSettings(DWORD processId) { return WaitForWindow(processId, "MORITELDA_SETUP", nullptr, 20000); }

bool Answers(HWND window) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 50, &ignored) != 0;
}

// Private memory of a process in KB. Wine 8 leaves PrivateUsage at 0 and
// keeps the resident private memory in PagefileUsage, which on Windows is
// the same commit charge as PrivateUsage.
struct Memory {
    double privateKb = 0;
    double workingSetKb = 0;
};

Memory Read(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    Memory memory;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
        const SIZE_T privateBytes = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
        memory.privateKb = static_cast<double>(privateBytes) / 1024.0;
        memory.workingSetKb = static_cast<double>(counters.WorkingSetSize) / 1024.0;
    }
    return memory;
}

// One open from the switcher's right button, with the task list painted as
// the user sees it, and the close box's close.
bool OpenAndClose(HWND switcher, DWORD processId, HWND& settings) {
    PostMessageA(switcher, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    if (settings == nullptr) settings = ShownSettings(processId);
    if (settings == nullptr || !WaitUntil([&] { return IsWindowVisible(settings) != FALSE; }, 30000)) return false;
    RedrawWindow(settings, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PostMessageA(settings, WM_CLOSE, 0, 0);
    return WaitUntil([&] { return !IsWindowVisible(settings); }, 30000);
}

// Opens and closes the settings window `opens` times with every task
// answering; prints the private memory before (after a few warm-up opens)
// and after.
bool MeasureOpens(int taskCount, int opens) {
    CaseDir dir("settings bench");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", "SetSkin 2,0\r\n");
    Program app(dir.File("moritelda.exe"));
    const HWND switcher = WaitForWindow(app.ProcessId(), "moritelda");
    if (switcher == nullptr) {
        std::printf("the switcher did not come up\n");
        return false;
    }
    HWND settings = nullptr;
    // The first opens build the window and fill what is made once.
    for (int i = 0; i < 5; ++i) {
        if (!OpenAndClose(switcher, app.ProcessId(), settings)) {
            std::printf("the settings window did not open and close\n");
            return false;
        }
    }
    const Memory before = Read(app.Handle());
    const LARGE_INTEGER start = [] { LARGE_INTEGER t; QueryPerformanceCounter(&t); return t; }();
    for (int i = 0; i < opens; ++i) {
        if (!OpenAndClose(switcher, app.ProcessId(), settings)) {
            std::printf("open %d of the settings window did not open and close\n", i + 1);
            return false;
        }
    }
    LARGE_INTEGER end;
    QueryPerformanceCounter(&end);
    const Memory after = Read(app.Handle());
    const double perOpenBytes = (after.privateKb - before.privateKb) * 1024.0 / opens;
    std::printf("%d opens and closes of the settings window with %d tasks (%.0f ms each):\n", opens, taskCount,
                Ms(start, end) / opens);
    std::printf("  private memory %.0f KB -> %.0f KB, %.1f bytes per open (%.2f per task and open)\n",
                before.privateKb, after.privateKb, perOpenBytes, perOpenBytes / taskCount);
    std::printf("  working set    %.0f KB -> %.0f KB\n", before.workingSetKb, after.workingSetKb);
    std::printf("SETTINGS_MEMORY tasks=%d opens=%d private_before_kb=%.0f private_after_kb=%.0f "
                "per_open_bytes=%.1f working_before_kb=%.0f working_after_kb=%.0f\n",
                taskCount, opens, before.privateKb, after.privateKb, perOpenBytes, before.workingSetKb,
                after.workingSetKb);
    app.PostQuit();
    return app.WaitForExit() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--rounds") == 0 && hasValue) {
            options.rounds = std::max(0, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--opens") == 0 && hasValue) {
            options.opens = std::max(0, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--tasks") == 0 && hasValue) {
            options.tasks = std::max(2, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: settings_bench.exe [--rounds R] [--opens K] [--tasks N]\n");
            return 2;
        }
    }
    TaskWindows tasks(Titles("settings bench ", options.tasks - 1));
    TaskWindows stuck({"settings bench hung"});
    if (!tasks.AllFound() || !stuck.AllFound()) {
        std::printf("the task windows did not come up\n");
        return 1;
    }
    std::vector<double> firstOpen, reopen;
    for (int round = 0; round < options.rounds; ++round) {
        // The first open: no display type yet, the window is built at start.
        {
            CaseDir dir("settings bench");
            dir.AddProgram("moritelda.exe");
            dir.Write("moritelda.ini", "SetSkin 6,0\r\n");
            Hang(stuck[0], 6000);
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            Program app(dir.File("moritelda.exe"));
            const HWND settings = ShownSettings(app.ProcessId());
            QueryPerformanceCounter(&end);
            if (settings == nullptr) {
                std::printf("the settings window did not open\n");
                return 1;
            }
            firstOpen.push_back(Ms(start, end));
            app.PostQuit();
            app.WaitForExit();
        }
        // A later open: the window exists and is filled again.
        {
            CaseDir dir("settings bench");
            dir.AddProgram("moritelda.exe");
            dir.Write("moritelda.ini", "SetSkin 2,0\r\n");
            Program app(dir.File("moritelda.exe"));
            const HWND switcher = WaitForWindow(app.ProcessId(), "moritelda");
            PostMessageA(switcher, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
            HWND settings = ShownSettings(app.ProcessId());
            if (switcher == nullptr || settings == nullptr) {
                std::printf("the settings window did not open from the switcher\n");
                return 1;
            }
            PostMessageA(settings, WM_CLOSE, 0, 0);
            WaitUntil([&] { return !IsWindowVisible(settings); });
            WaitUntil([&] { return Answers(stuck[0]); }, 10000);
            Hang(stuck[0], 6000);
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            PostMessageA(switcher, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
            WaitUntil([&] { return IsWindowVisible(settings) != FALSE; }, 20000);
            QueryPerformanceCounter(&end);
            reopen.push_back(Ms(start, end));
            app.PostQuit();
            app.WaitForExit();
        }
        // Let the hung program answer again before the next round.
        WaitUntil([&] { return Answers(stuck[0]); }, 10000);
    }
    if (options.rounds > 0) {
        std::printf("settings window with %d tasks, one hung, %d rounds:\n", options.tasks, options.rounds);
        std::printf("  first open (start-up included): median %.0f ms\n", Median(firstOpen));
        std::printf("  later open from the switcher:  median %.0f ms\n", Median(reopen));
        std::printf("SETTINGS_BENCH tasks=%d first_open_median_ms=%.0f reopen_median_ms=%.0f\n", options.tasks,
                    Median(firstOpen), Median(reopen));
        std::fflush(stdout);
    }
    if (options.opens > 0) {
        WaitUntil([&] { return Answers(stuck[0]); }, 10000);
        if (!MeasureOpens(options.tasks, options.opens)) return 1;
    }
    return 0;
}
