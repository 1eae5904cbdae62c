#include "bench_windows.h"

#include <algorithm>
#include <cstdio>

namespace bench {

const char TASK_CLASS[] = "MoriteldaBenchTask";

namespace {

// wParam: how many windows; lParam: the number of the first one (titles).
constexpr UINT MAKE_WINDOWS = WM_APP + 1;
// To a serving thread of the maker: make window number wParam.
constexpr UINT MAKE_ONE = WM_APP + 3;
// Sent to one task window: wParam is how long (ms) it sleeps inside its next
// WM_SHOWWINDOW or WM_SIZE. Answers 1.
constexpr UINT HANG_AT_NEXT_SHOW = WM_APP + 2;

// The sleep a task window owes lives in its user data; it is paid once, at
// the first message of its next change of show state: WM_SHOWWINDOW when it
// is shown or hidden as it is, WM_SIZE when it is minimized or restored
// (Wine sends no WM_SHOWWINDOW for a hidden minimized window that is shown
// restored).
LRESULT CALLBACK TaskWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HANG_AT_NEXT_SHOW) {
        SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        return 1;
    }
    if (message == WM_SHOWWINDOW || message == WM_SIZE) {
        const LONG_PTR hangMs = GetWindowLongPtrA(window, GWLP_USERDATA);
        if (hangMs != 0) {
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            Sleep(static_cast<DWORD>(hangMs));
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The maker's windows titled "bench task <first..first+count-1>", in that
// order; waits until all of them exist and are visible.
bool CollectWindows(DWORD makerProcess, int first, int count, std::vector<HWND>& out) {
    const DWORD start = GetTickCount();
    do {
        out.assign(count, nullptr);
        int found = 0;
        for (HWND window : harness::WindowsOfProcess(makerProcess, TASK_CLASS)) {
            int number = -1;
            if (std::sscanf(harness::WindowTextA(window).c_str(), "bench task %d", &number) != 1) continue;
            if (number < first || number >= first + count || !IsWindowVisible(window)) continue;
            if (out[number - first] == nullptr) ++found;
            out[number - first] = window;
        }
        if (found == count) return true;
        Sleep(20);
    } while (GetTickCount() - start < harness::WAIT_MS);
    return false;
}

// Window number `number`, made by the calling thread, which serves it.
void MakeTaskWindow(int number) {
    char title[64];
    std::snprintf(title, sizeof title, "bench task %d", number);
    // Cascaded over the screen, so that the windows overlap as a busy
    // desktop's do.
    const int x = 20 + (number % 30) * 28;
    const int y = 20 + (number % 20) * 22;
    const HWND window = CreateWindowExA(0, TASK_CLASS, title, WS_OVERLAPPEDWINDOW, x, y, 320, 220, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
}

// A serving thread of the maker: the windows it is asked to make, and their
// messages, as the one thread of a program of its own. The event is set once
// its queue exists, so that the requests posted to it stick.
DWORD WINAPI ServeWindows(void* ready) {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(static_cast<HANDLE>(ready));
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == MAKE_ONE) {
            MakeTaskWindow(static_cast<int>(message.wParam));
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

}  // namespace

int RunWindowMaker(int threads) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TaskWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = TASK_CLASS;
    RegisterClassA(&windowClass);

    // The serving threads, when the windows are not the main thread's; they
    // end with the process.
    std::vector<DWORD> servers;
    for (int t = 0; threads > 1 && t < threads; ++t) {
        const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        DWORD id = 0;
        const HANDLE thread = CreateThread(nullptr, 0, ServeWindows, ready, 0, &id);
        if (thread == nullptr) return 1;
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
        CloseHandle(thread);
        servers.push_back(id);
    }

    // The thread's queue exists from here on, so the bench's requests stick.
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);

    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == MAKE_WINDOWS) {
            const int count = static_cast<int>(message.wParam);
            const int first = static_cast<int>(message.lParam);
            for (int i = first; i < first + count; ++i) {
                if (servers.empty()) {
                    MakeTaskWindow(i);
                } else {
                    PostThreadMessageA(servers[static_cast<std::size_t>(i) % servers.size()], MAKE_ONE,
                                       static_cast<WPARAM>(i), 0);
                }
            }
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

bool MakeWindows(const harness::Program& maker, int first, int count, std::vector<HWND>& out) {
    // The maker's queue may not exist yet right after its start.
    const DWORD start = GetTickCount();
    while (!PostThreadMessageA(maker.ThreadId(), MAKE_WINDOWS, static_cast<WPARAM>(count), first)) {
        if (GetTickCount() - start > harness::WAIT_MS) return false;
        Sleep(10);
    }
    return CollectWindows(maker.ProcessId(), first, count, out);
}

bool HangAtNextShow(HWND window, DWORD ms) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(window, HANG_AT_NEXT_SHOW, ms, 0, SMTO_NORMAL, harness::WAIT_MS, &answer) != 0 &&
           answer == 1;
}

bool QuitMoritelda(harness::Program& app, std::string& failure) {
    app.PostQuit();
    const DWORD code = app.WaitForExit();
    if (code == 0) return true;
    failure = code == STILL_ACTIVE ? "moritelda did not end on the quit message"
                                   : "moritelda ended with exit code " + std::to_string(code);
    return false;
}

bool HangStarted(HWND window) { return GetWindowLongPtrA(window, GWLP_USERDATA) == 0; }

double TicksToMs(LONGLONG ticks) {
    static LONGLONG frequency = 0;
    if (frequency == 0) {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        frequency = f.QuadPart;
    }
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

LONGLONG Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace bench
