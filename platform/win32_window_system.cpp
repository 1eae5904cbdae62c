#include "platform/win32_window_system.h"

#include <cstring>

#include <windows.h>

#include "platform/dpi_awareness.h"
#include "platform/notices.h"
#include "platform/owners.h"
#include "platform/win32_bounded_calls.h"

namespace moritelda {

namespace {

constexpr DWORD ATTRIBUTE_CLOAKED = 14;  // DWMWA_CLOAKED
constexpr char RAISE_MARK_NAME[] = "MoriteldaRaisedThroughTheBand";
using GetWindowAttributeFunction = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

static_assert(sizeof(WINDOWPLACEMENT) == sizeof(PlacementRecord), "placement record must match WINDOWPLACEMENT");

HWND Hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle Handle(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// A text that a Win32 call writes into a buffer of bufferSize bytes.
template <typename Fetch>
std::string FetchText(int bufferSize, Fetch fetch) {
    if (bufferSize <= 0) return "";
    std::string text(static_cast<std::size_t>(bufferSize), '\0');
    const int length = fetch(&text[0], bufferSize);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

BOOL CALLBACK CollectTopLevelWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<WindowHandle>*>(windows)->push_back(Handle(window));
    return TRUE;
}

}  // namespace

Win32WindowSystem::Win32WindowSystem(void*) {
    // Wine keeps the order in which windows are drawn apart from the order
    // that it reports, and raises a window on the screen only when it is put
    // above every other window, those always on top included: a window put on
    // top of the ordinary ones below a switcher or a taskbar always on top is
    // reported there but drawn where it was. Wine's own library says whether
    // the program runs there.
    if (HMODULE system = ::GetModuleHandleA("ntdll.dll")) {
        raiseThroughTopmostBand_ = ::GetProcAddress(system, "wine_get_version") != nullptr;
    }
    // A name of the whole session: the next run finds the marks of this one
    // by it, and each mark keeps it alive as long as the window has it.
    if (raiseThroughTopmostBand_) raiseMark_ = ::GlobalAddAtomA(RAISE_MARK_NAME);
    // Systems before Windows Vista have no desktop window manager; there no
    // window is cloaked. The library stays loaded for the whole run.
    //
    // It is loaded from the system directory by its full path: by a bare name
    // the program's own directory, which its user can write to, is searched
    // first, so a DLL of that name planted there would run inside moritelda.
    static const char LIBRARY_NAME[] = "\\dwmapi.dll";
    char path[MAX_PATH];
    const UINT directoryLength = ::GetSystemDirectoryA(path, MAX_PATH);
    if (directoryLength == 0 || directoryLength + sizeof LIBRARY_NAME > MAX_PATH) return;
    std::memcpy(path + directoryLength, LIBRARY_NAME, sizeof LIBRARY_NAME);
    if (HMODULE dwm = ::LoadLibraryA(path)) {
        getWindowAttribute_ = reinterpret_cast<void*>(::GetProcAddress(dwm, "DwmGetWindowAttribute"));
    }
}

bool Win32WindowSystem::IsWindow(WindowHandle window) { return ::IsWindow(Hwnd(window)) != FALSE; }

bool Win32WindowSystem::IsIconic(WindowHandle window) { return ::IsIconic(Hwnd(window)) != FALSE; }

bool Win32WindowSystem::IsZoomed(WindowHandle window) { return ::IsZoomed(Hwnd(window)) != FALSE; }

bool Win32WindowSystem::IsWindowVisible(WindowHandle window) { return ::IsWindowVisible(Hwnd(window)) != FALSE; }

std::string Win32WindowSystem::WindowTitle(WindowHandle window, int bufferSize) {
    return FetchText(bufferSize,
                     [window](char* buffer, int size) { return ::GetWindowTextA(Hwnd(window), buffer, size); });
}

std::string Win32WindowSystem::ClassName(WindowHandle window, int bufferSize) {
    return FetchText(bufferSize,
                     [window](char* buffer, int size) { return ::GetClassNameA(Hwnd(window), buffer, size); });
}

std::uint32_t Win32WindowSystem::ExtendedStyle(WindowHandle window) {
    return static_cast<std::uint32_t>(::GetWindowLongA(Hwnd(window), GWL_EXSTYLE));
}

WindowHandle Win32WindowSystem::Owner(WindowHandle window) { return Handle(::GetWindow(Hwnd(window), GW_OWNER)); }

bool Win32WindowSystem::IsCloaked(WindowHandle window) {
    if (!getWindowAttribute_) return false;
    const auto getAttribute = reinterpret_cast<GetWindowAttributeFunction>(getWindowAttribute_);
    DWORD cloaked = 0;
    return SUCCEEDED(getAttribute(Hwnd(window), ATTRIBUTE_CLOAKED, &cloaked, sizeof cloaked)) && cloaked != 0;
}

WindowHandle Win32WindowSystem::FindChildWindow(WindowHandle parent, WindowHandle childAfter, const char* className) {
    return Handle(::FindWindowExA(Hwnd(parent), Hwnd(childAfter), className, nullptr));
}

bool Win32WindowSystem::ShowWindow(WindowHandle window, int showCommand) {
    return ::ShowWindow(Hwnd(window), showCommand) != FALSE;
}

void Win32WindowSystem::ShowWindowAsync(WindowHandle window, int showCommand) {
    ::ShowWindowAsync(Hwnd(window), showCommand);
}

std::vector<WindowHandle> Win32WindowSystem::TopLevelWindows() {
    std::vector<WindowHandle> windows;
    ::EnumWindows(CollectTopLevelWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

WindowHandle Win32WindowSystem::TopWindow() { return Handle(::GetWindow(::GetDesktopWindow(), GW_CHILD)); }

WindowHandle Win32WindowSystem::ForegroundWindow() { return Handle(::GetForegroundWindow()); }

bool Win32WindowSystem::GetPlacement(WindowHandle window, PlacementRecord& placement) {
    WINDOWPLACEMENT native;
    std::memcpy(&native, &placement, sizeof native);
    if (!::GetWindowPlacement(Hwnd(window), &native)) return false;
    std::memcpy(&placement, &native, sizeof placement);
    return true;
}

namespace {

// Whether a window always on top is on the screen: the windows always on top
// come first in the order, the hidden ones among them too.
bool ShownAlwaysOnTop() {
    for (HWND window = ::GetTopWindow(nullptr);
         window != nullptr && (::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
         window = ::GetWindow(window, GW_HWNDNEXT)) {
        if (::IsWindowVisible(window)) return true;
    }
    return false;
}

}  // namespace

bool Win32WindowSystem::SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) {
    const HWND hwnd = Hwnd(window);
    if (!raiseThroughTopmostBand_ || Hwnd(insertAfter) != HWND_TOP || (flags & SWP_NOZORDER) != 0 || OnTop(hwnd) ||
        !AlwaysOnTopShown() || ThreadHasLateCall(window)) {
        return ::SetWindowPos(hwnd, Hwnd(insertAfter), 0, 0, 0, 0, flags) != FALSE;
    }
    // A raise below a window always on top, where only a window put above
    // all others is drawn raised. It is made by calls that wait for the
    // window's thread, on a caller thread, for a bounded time: queued,
    // a program with several windows may take a later request while it is
    // still in an earlier one, and the screen would then miss the raise. A
    // thread that is late already is not waited for again: its window is put
    // on top of the ordinary windows by a queued request, as elsewhere.
    raisedPastTopmost_ = true;
    BoundedJob* const job = new BoundedJob;
    job->window = hwnd;
    job->raise = true;
    job->raiseFlags = (flags & ~SWP_ASYNCWINDOWPOS) | SWP_NOACTIVATE;
    for (void* const owned : OwnedNotOnTop(hwnd)) job->owned.push_back(static_cast<HWND>(owned));
    if (!job->owned.empty()) job->ahead = static_cast<HWND>(WindowAhead());
    // Marked before the first call: a run that ends before the second finds
    // them, and so does the next start after a kill.
    job->mark = raiseMark_;
    if (job->mark != 0) {
        ::SetPropA(hwnd, MAKEINTATOM(job->mark), reinterpret_cast<HANDLE>(1));
        for (const HWND owned : job->owned) ::SetPropA(owned, MAKEINTATOM(job->mark), reinterpret_cast<HANDLE>(1));
    }
    return RunBounded(job, callers_, lateCalls_);
}

void Win32WindowSystem::QueueWindowPos(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) {
    ::SetWindowPos(Hwnd(window), Hwnd(insertAfter), 0, 0, 0, 0, flags | SWP_ASYNCWINDOWPOS);
}

void Win32WindowSystem::BeginRestack() {
    inRestack_ = true;
    alwaysOnTopShown_ = -1;
    ownersRead_ = false;
}

void Win32WindowSystem::EndRestack() {
    inRestack_ = false;
    alwaysOnTopShown_ = -1;
    ownersRead_ = false;
    owners_.clear();
}

bool Win32WindowSystem::AlwaysOnTopShown() {
    if (!inRestack_) return ShownAlwaysOnTop();
    if (alwaysOnTopShown_ < 0) alwaysOnTopShown_ = ShownAlwaysOnTop() ? 1 : 0;
    return alwaysOnTopShown_ != 0;
}

namespace {

BOOL CALLBACK CollectOwnedWindow(HWND window, LPARAM owners) {
    if (const HWND owner = ::GetWindow(window, GW_OWNER)) {
        reinterpret_cast<std::vector<std::pair<void*, void*>>*>(owners)->emplace_back(window, owner);
    }
    return TRUE;
}

}  // namespace

std::vector<void*> Win32WindowSystem::OwnedNotOnTop(void* window) {
    if (!inRestack_ || !ownersRead_) {
        owners_.clear();
        ::EnumWindows(CollectOwnedWindow, reinterpret_cast<LPARAM>(&owners_));
        ownersRead_ = inRestack_;
    }
    // Owners own owned windows of their own, which the system moves along
    // with theirs; a chain of owners is short, and never a loop.
    constexpr int MOST_OWNERS = 16;
    const auto ownerOf = [this](void* owned) -> void* {
        for (const auto& entry : owners_) {
            if (entry.first == owned) return entry.second;
        }
        return nullptr;
    };
    std::vector<void*> owned;
    for (auto entry = owners_.rbegin(); entry != owners_.rend(); ++entry) {
        void* owner = entry->second;
        for (int step = 0; owner != nullptr && owner != window && step < MOST_OWNERS; ++step) owner = ownerOf(owner);
        if (owner == window && !OnTop(static_cast<HWND>(entry->first))) owned.push_back(entry->first);
    }
    return owned;
}

void* Win32WindowSystem::WindowAhead() {
    if (windowAhead_ == nullptr) {
        windowAhead_ = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "", WS_POPUP, 0, 0, 0, 0,
                                         nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    return windowAhead_;
}

namespace {

// A window left in the band by a raise goes back, and loses its mark.
void ReturnMarkedWindow(HWND window, ATOM mark) {
    if (::GetPropA(window, MAKEINTATOM(mark)) == nullptr) return;
    if (OnTop(window)) ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, BACK_FROM_BAND | SWP_ASYNCWINDOWPOS);
    ::RemovePropA(window, MAKEINTATOM(mark));
}

struct MarkedWindows {
    ATOM mark;
    std::vector<HWND> owned;  // from the top of the order down
};

// Owned windows wait for the others: their owners go back first.
BOOL CALLBACK ReturnIfMarked(HWND window, LPARAM found) {
    MarkedWindows& marked = *reinterpret_cast<MarkedWindows*>(found);
    if (::GetWindow(window, GW_OWNER) == nullptr) ReturnMarkedWindow(window, marked.mark);
    else if (::GetPropA(window, MAKEINTATOM(marked.mark)) != nullptr) marked.owned.push_back(window);
    return TRUE;
}

}  // namespace

void Win32WindowSystem::ReturnWindowsLeftOnTop() {
    if (raiseMark_ == 0) return;
    MarkedWindows marked{raiseMark_, {}};
    ::EnumWindows(ReturnIfMarked, reinterpret_cast<LPARAM>(&marked));
    if (marked.owned.empty()) return;
    std::vector<HWND> lowestFirst(marked.owned.rbegin(), marked.owned.rend());
    PutBackOwned(lowestFirst, static_cast<HWND>(WindowAhead()), true);
    for (const HWND window : lowestFirst) ::RemovePropA(window, MAKEINTATOM(raiseMark_));
}

void Win32WindowSystem::ReturnWindowsLeftOnTopAtCrash() const {
    if (raiseMark_ == 0) return;
    for (HWND window = ::GetTopWindow(nullptr); window != nullptr; window = ::GetWindow(window, GW_HWNDNEXT)) {
        ReturnMarkedWindow(window, raiseMark_);
    }
}

bool Win32WindowSystem::TakeRaisedPastTopmost() {
    const bool raised = raisedPastTopmost_;
    raisedPastTopmost_ = false;
    return raised;
}

bool Win32WindowSystem::ThreadHasLateCall(WindowHandle window) {
    const DWORD thread = GetWindowThreadProcessId(Hwnd(window), nullptr);
    CallInFlight(Handle(nullptr));
    for (void* const entry : lateCalls_) {
        if (GetWindowThreadProcessId(static_cast<BoundedJob*>(entry)->window, nullptr) == thread) return true;
    }
    return false;
}

bool Win32WindowSystem::SetPlacement(WindowHandle window, const PlacementRecord& placement) {
    BoundedJob* const job = new BoundedJob;
    job->window = Hwnd(window);
    job->placement = true;
    std::memcpy(&job->place, &placement, sizeof job->place);
    return RunBounded(job, callers_, lateCalls_);
}

bool Win32WindowSystem::SwitchToThisWindow(WindowHandle window, bool altTab) {
    BoundedJob* const job = new BoundedJob;
    job->window = Hwnd(window);
    job->altTab = altTab ? TRUE : FALSE;
    return RunBounded(job, callers_, lateCalls_);
}

bool Win32WindowSystem::CallInFlight(WindowHandle window) {
    bool inFlight = false;
    std::size_t kept = 0;
    for (void* const entry : lateCalls_) {
        BoundedJob* const job = static_cast<BoundedJob*>(entry);
        if (InterlockedCompareExchange(&job->finished, 0, 0) != 0) {
            ReleaseJob(job);
            continue;
        }
        inFlight = inFlight || job->window == Hwnd(window);
        lateCalls_[kept++] = entry;
    }
    lateCalls_.resize(kept);
    return inFlight;
}

void Win32WindowSystem::MoveWindowAsync(WindowHandle window, const RectRecord& rect) {
    ::SetWindowPos(Hwnd(window), nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_ASYNCWINDOWPOS | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

RectRecord Record(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM monitors) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        reinterpret_cast<std::vector<MonitorRecord>*>(monitors)->push_back({Record(info.rcMonitor), Record(info.rcWork),
                                                                            (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
                                                                            MonitorDpi(monitor)});
    }
    return TRUE;
}

}  // namespace

std::vector<MonitorRecord> Win32WindowSystem::Monitors() {
    std::vector<MonitorRecord> monitors;
    if (EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors)) &&
        !monitors.empty()) {
        return monitors;
    }
    monitors.clear();
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (screen.right <= 0 || screen.bottom <= 0) return monitors;
    RECT work = screen;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) work = screen;
    monitors.push_back({Record(screen), Record(work), true, MonitorDpi(nullptr)});
    return monitors;
}

std::uint64_t Win32WindowSystem::Microseconds() {
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0 && !QueryPerformanceFrequency(&frequency)) frequency.QuadPart = 0;
    LARGE_INTEGER now = {};
    if (frequency.QuadPart == 0 || !QueryPerformanceCounter(&now)) {
        return static_cast<std::uint64_t>(GetTickCount()) * 1000u;
    }
    const auto ticks = static_cast<std::uint64_t>(now.QuadPart);
    const auto perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
    return ticks / perSecond * 1000000u + ticks % perSecond * 1000000u / perSecond;
}

void Win32WindowSystem::Pause(unsigned milliseconds) { Sleep(milliseconds); }

void Win32WindowSystem::ReportNotice(EngineNotice notice, WindowHandle owner) {
    const NoticeContent content = EngineNoticeContent(notice);
    ShowNotice(Hwnd(owner), content.textId, content.look);
}

void Win32WindowSystem::ExitProcess(unsigned exitCode) {
    ReturnWindowsLeftOnTop();
    ::ExitProcess(exitCode);
}

std::uint32_t Win32WindowSystem::WindowProcessId(WindowHandle window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(Hwnd(window), &processId);
    return processId;
}

std::uint32_t Win32WindowSystem::WindowThreadId(WindowHandle window) {
    return GetWindowThreadProcessId(Hwnd(window), nullptr);
}

ProcessHandle Win32WindowSystem::OpenProcess(std::uint32_t processId) {
    // The rights the taskbar walk needs, rather than all access: they are
    // granted to an ordinary user on the shell's process.
    const DWORD rights = PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION;
    return reinterpret_cast<ProcessHandle>(::OpenProcess(rights, FALSE, processId));
}

namespace {

// IsWow64Process, where the system has it (not on Windows 2000).
bool RunsUnderWow64(HANDLE process) {
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    static const auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    return isWow64Process != nullptr && isWow64Process(process, &wow64) && wow64;
}

}  // namespace

int Win32WindowSystem::ProcessBits(ProcessHandle process) {
    const HANDLE shell = reinterpret_cast<HANDLE>(process);
#ifdef _WIN64
    return RunsUnderWow64(shell) ? 32 : 64;
#else
    // A 32-bit process on a 64-bit system cannot reach a 64-bit shell's memory.
    if (!RunsUnderWow64(GetCurrentProcess())) return 32;
    return RunsUnderWow64(shell) ? 32 : 0;
#endif
}

std::uint64_t Win32WindowSystem::AllocateRemote(ProcessHandle process, std::size_t size) {
    return reinterpret_cast<std::uintptr_t>(
        VirtualAllocEx(reinterpret_cast<HANDLE>(process), nullptr, size, MEM_COMMIT, PAGE_READWRITE));
}

bool Win32WindowSystem::ReadRemote(ProcessHandle process, std::uint64_t address, void* buffer, std::size_t size) {
    SIZE_T done = 0;
    return ReadProcessMemory(reinterpret_cast<HANDLE>(process),
                             reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), buffer, size,
                             &done) &&
           done == size;
}

bool Win32WindowSystem::WriteRemote(ProcessHandle process, std::uint64_t address, const void* buffer,
                                    std::size_t size) {
    SIZE_T done = 0;
    return WriteProcessMemory(reinterpret_cast<HANDLE>(process),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), buffer, size, &done) &&
           done == size;
}

void Win32WindowSystem::FreeRemote(ProcessHandle process, std::uint64_t address) {
    VirtualFreeEx(reinterpret_cast<HANDLE>(process), reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), 0,
                  MEM_RELEASE);
}

void Win32WindowSystem::CloseProcess(ProcessHandle process) { CloseHandle(reinterpret_cast<HANDLE>(process)); }

namespace {
// How long a window's thread may take to answer before it counts as hung.
// SMTO_ABORTIFHUNG returns at once for a thread that the system already
// knows to be hung.
constexpr UINT PROBE_WAIT_MS = 100;
constexpr UINT SHELL_WAIT_MS = 500;
}  // namespace

bool Win32WindowSystem::SendWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam, std::intptr_t& result) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(Hwnd(window), message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_NORMAL, SHELL_WAIT_MS,
                             &answer)) {
        return false;
    }
    result = static_cast<std::intptr_t>(answer);
    return true;
}

bool Win32WindowSystem::AwaitThread(WindowHandle window) {
    // A call to the window that outlived its own wait (a raise, a placement)
    // is not done until it returns: the thread has not come back from it.
    const DWORD start = GetTickCount();
    while (CallInFlight(window)) {
        if (GetTickCount() - start >= PROBE_WAIT_MS) return false;
        Sleep(1);
    }
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(Hwnd(window), WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, PROBE_WAIT_MS, &answer) != 0;
}

bool Win32WindowSystem::IsResponding(WindowHandle window) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(Hwnd(window), WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, PROBE_WAIT_MS, &answer) !=
           0;
}

}  // namespace moritelda
