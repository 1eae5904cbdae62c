// Measures how long the settings window takes to open under Wine with 120
// task windows, one of whose programs hangs: the first open, which builds the
// window at start-up (no display type chosen), and a later open from the
// floating switcher's right button, which refreshes it. Prints the medians
// and one SETTINGS_BENCH line for scripts. Run by scripts/bench.sh --settings.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

constexpr int TASKS = 120;
constexpr int ROUNDS = 5;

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

}  // namespace

int main() {
    TaskWindows tasks(Titles("settings bench ", TASKS - 1));
    TaskWindows stuck({"settings bench hung"});
    if (!tasks.AllFound() || !stuck.AllFound()) {
        std::printf("the task windows did not come up\n");
        return 1;
    }
    std::vector<double> firstOpen, reopen;
    for (int round = 0; round < ROUNDS; ++round) {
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
            WaitUntil([&] {
                DWORD_PTR ignored = 0;
                return SendMessageTimeoutA(stuck[0], WM_NULL, 0, 0, SMTO_NORMAL, 50, &ignored) != 0;
            }, 10000);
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
        WaitUntil([&] {
            DWORD_PTR ignored = 0;
            return SendMessageTimeoutA(stuck[0], WM_NULL, 0, 0, SMTO_NORMAL, 50, &ignored) != 0;
        }, 10000);
    }
    std::printf("settings window with %d tasks, one hung, %d rounds:\n", TASKS, ROUNDS);
    std::printf("  first open (start-up included): median %.0f ms\n", Median(firstOpen));
    std::printf("  later open from the switcher:  median %.0f ms\n", Median(reopen));
    std::printf("SETTINGS_BENCH tasks=%d first_open_median_ms=%.0f reopen_median_ms=%.0f\n", TASKS,
                Median(firstOpen), Median(reopen));
    return 0;
}
