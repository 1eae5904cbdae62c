/*
 * Helpers for the end-to-end tests under Wine that start and end processes, make and remove a
 * temporary folder per case, and wait on the windows of a process by class, title and visibility.
 * Waiting is done by polling: WaitUntil and WaitForWindow look again every 20 ms until the
 * condition holds or the time runs out. Host tools such as xdotool are run through /bin/sh, and
 * each run is known to be over once a marker file appears on drive Z:. Common-control messages
 * that need a pointer, such as those for tab rectangles and tip tools, go through RemoteMemory
 * allocated in the control's own process. Screen reading compares captured pixels: window fills
 * against the colour kept in each window's user data, menu text against text drawn here in the
 * menu font, and heading lines by their shadow colour.
 */
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <gtest/gtest.h>
#include <commctrl.h>
#include <tlhelp32.h>

namespace harness {

// Converts UTF-8 to code page 932 by way of UTF-16. Both lengths are asked for with -1, so they
// count the terminating zero; the last resize drops it. If a conversion fails and returns 0, the
// result is an empty string.
std::string Cp932(const char* utf8) {
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(wideLength, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], wideLength);
    const int length = WideCharToMultiByte(932, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(length, '\0');
    WideCharToMultiByte(932, 0, wide.c_str(), -1, &bytes[0], length, nullptr, nullptr);
    bytes.resize(length > 0 ? length - 1 : 0);
    return bytes;
}

// The folder of the running test executable: its full path cut at the last backslash. A path with
// no backslash is returned whole, because substr(0, npos) keeps everything.
std::string BuildDir() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string full(path, length);
    return full.substr(0, full.find_last_of('\\'));
}

namespace {

// Deletes a folder depth first. Attributes are set to normal first because DeleteFileA and
// RemoveDirectoryA refuse read-only entries. The "." and ".." entries are skipped so the walk
// cannot climb upward, and every failure is ignored.
void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string child = dir + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    SetFileAttributesA(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(dir.c_str());
}

// Starts a process. Under a heavy load Wine now and then fails a start with
// ERROR_INTERNAL_ERROR and gives no handle back; such a start is tried again,
// a few times.
bool StartProcess(const char* application, std::string& commandLine, const char* dir, PROCESS_INFORMATION& info) {
    // Up to five tries, 200 ms apart. Any error other than ERROR_INTERNAL_ERROR ends the loop at
    // once. info is cleared before each try, so the caller never sees handles from a failed one.
    constexpr int TRIES = 5;
    for (int attempt = 1;; ++attempt) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        info = PROCESS_INFORMATION{};
        if (CreateProcessA(application, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, dir, &startup, &info))
            return true;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == TRIES) return false;
        Sleep(200);
    }
}

}  // namespace

// Each folder name joins the hint, this process's id and a counter shared by every CaseDir, for
// example "moritelda window-list 4242-3". When CreateDirectoryA fails, for instance because a
// folder of that name is left from an earlier run, the next counter value is tried.
CaseDir::CaseDir(const std::string& nameHint) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    static unsigned counter = 0;
    for (;;) {
        char unique[64];
        std::snprintf(unique, sizeof unique, "%lu-%u", GetCurrentProcessId(), ++counter);
        path_ = std::string(temp) + "moritelda " + nameHint + " " + unique;
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    }
}

// Removes the folder and everything written into it.
CaseDir::~CaseDir() { RemoveTree(path_); }

// CREATE_ALWAYS replaces any file already there. The file is opened with no sharing while it is
// written.
void CaseDir::Write(const std::string& name, const std::string& bytes) const {
    const HANDLE file = CreateFileA(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Returns false only when the file cannot be opened. Otherwise it reads in 4096-byte chunks until
// ReadFile reports zero bytes, so an empty file gives true and an empty string.
bool CaseDir::Read(const std::string& name, std::string& bytes) const {
    const HANDLE file = CreateFileA(File(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return true;
}

// Any entry with attributes counts, so a folder of that name counts as well.
bool CaseDir::Exists(const std::string& name) const {
    return GetFileAttributesA(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Copies from the build folder into the case folder. FALSE lets the copy overwrite an existing
// file.
void CaseDir::AddProgram(const std::string& exeName) const {
    CopyFileA((BuildDir() + "\\" + exeName).c_str(), File(exeName).c_str(), FALSE);
}

// The path is quoted unless unquoted is set, and the arguments follow after a space. The start
// folder defaults to the build folder. After a successful start the thread handle is closed, since
// only the ids and the process handle are kept. The constructor then waits up to 5 s for the
// program to become idle for input.
Program::Program(const std::string& exePath, const std::string& arguments, const std::string& startDir,
                 bool unquoted) {
    std::string commandLine = unquoted ? exePath : "\"" + exePath + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    const std::string dir = startDir.empty() ? BuildDir() : startDir;
    PROCESS_INFORMATION info = {};
    if (StartProcess(exePath.c_str(), commandLine, dir.c_str(), info)) {
        process_ = info.hProcess;
        processId_ = info.dwProcessId;
        threadId_ = info.dwThreadId;
        CloseHandle(info.hThread);
        WaitForInputIdle(process_, 5000);
    }
}

Program::~Program() {
    if (process_ == nullptr) return;
    Kill();
    CloseHandle(process_);
}

// Returns STILL_ACTIVE both when nothing was started and when the process has not ended within
// timeoutMs.
DWORD Program::WaitForExit(DWORD timeoutMs) {
    if (process_ == nullptr) return STILL_ACTIVE;
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

// A zero wait, so this only tests whether the process is still running and never blocks.
bool Program::Running() const {
    return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// WM_QUIT goes to the main thread that CreateProcess reported, which ends that thread's message
// loop.
bool Program::PostQuit() { return PostThreadMessageA(threadId_, WM_QUIT, 0, 0) != FALSE; }

// Ends the process with exit code 1 and waits up to 5 s for it to go.
void Program::Kill() {
    if (Running()) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
}

namespace {

// Search criteria for CollectWindow. A null className or title matches any window.
struct WindowSearch {
    DWORD processId;
    const char* className;
    const char* title;
    bool mustBeVisible;
    std::vector<HWND> found;
};

// Called for each top-level window. It always returns TRUE, so the enumeration runs to the end and
// gathers every match in top-to-bottom order.
BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    WindowSearch& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId) return TRUE;
    if (search.mustBeVisible && !IsWindowVisible(window)) return TRUE;
    if (search.className != nullptr && ClassNameA(window) != search.className) return TRUE;
    if (search.title != nullptr && WindowTextA(window) != search.title) return TRUE;
    search.found.push_back(window);
    return TRUE;
}

}  // namespace

// Windows of the process that match the class, with no check of visibility.
std::vector<HWND> WindowsOfProcess(DWORD processId, const char* className) {
    WindowSearch search{processId, className, nullptr, false, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// At least one search is made even when timeoutMs is 0. The unsigned tick subtraction stays right
// across a GetTickCount wrap. When several windows match, the first in enumeration order is
// returned.
HWND WaitForWindow(DWORD processId, const char* className, const char* title, DWORD timeoutMs,
                   bool mustBeVisible) {
    const DWORD start = GetTickCount();
    do {
        WindowSearch search{processId, className, title, mustBeVisible, {}};
        EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.found.empty()) return search.found.front();
        Sleep(20);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

// At most 1023 characters are read. A failure gives an empty string.
std::string WindowTextA(HWND window) {
    char text[1024];
    const int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, length > 0 ? length : 0);
}

// The class name of the window, or an empty string on failure.
std::string ClassNameA(HWND window) {
    char name[256];
    const int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? length : 0);
}

namespace {

// The message text is the static control without an icon: the one that holds
// text. Buttons are left aside.
BOOL CALLBACK FindBoxText(HWND child, LPARAM context) {
    // Only the first non-empty Static text is kept. An icon's Static has no text, so it never
    // wins.
    std::string& text = *reinterpret_cast<std::string*>(context);
    if (ClassNameA(child) != "Static") return TRUE;
    const std::string candidate = WindowTextA(child);
    if (!candidate.empty() && text.empty()) text = candidate;
    return TRUE;
}

}  // namespace

// "#32770" is the dialog class that message boxes use. The caption is the dialog title, and the
// text comes from its children.
bool WaitForMessageBox(DWORD processId, MessageBoxView& box, DWORD timeoutMs) {
    box.window = WaitForWindow(processId, "#32770", nullptr, timeoutMs);
    if (box.window == nullptr) return false;
    box.caption = WindowTextA(box.window);
    box.text.clear();
    EnumChildWindows(box.window, FindBoxText, reinterpret_cast<LPARAM>(&box.text));
    return true;
}

// Posts the button command, such as IDYES, as a click would. It then waits up to WAIT_MS, in 10 ms
// steps, for the box to close.
void AnswerMessageBox(const MessageBoxView& box, int command) {
    PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    const DWORD start = GetTickCount();
    while (IsWindow(box.window) && GetTickCount() - start < WAIT_MS) Sleep(10);
}

// True when no dialog of the process shows up within waitMs.
bool NoMessageBoxFor(DWORD processId, DWORD waitMs) {
    return WaitForWindow(processId, "#32770", nullptr, waitMs) == nullptr;
}

// Checks the caption, answers the box and returns its text. When no box appears, it returns "(no
// message box)" instead, so a comparison with the expected text fails with that telling value.
std::string ExpectBox(DWORD processId, const char* caption) {
    MessageBoxView box;
    if (!WaitForMessageBox(processId, box)) return "(no message box)";
    EXPECT_EQ(caption, box.caption);
    AnswerMessageBox(box);
    WaitUntil([&] { return !IsWindow(box.window); }, 5000);
    return box.text;
}

// The condition is checked before the clock, so one that is already true returns true even with a
// timeout of 0. The last check comes at or just after the limit.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(20);
    }
}

// "left:List One" gives "List One". An argument with no colon is its own title.
std::string TaskWindows::TitleOf(const std::string& argument) {
    const std::size_t colon = argument.find(':');
    return colon == std::string::npos ? argument : argument.substr(colon + 1);
}

// Each argument is quoted and the arguments are joined by spaces; substr(1) drops the leading
// space. Windows are then matched to arguments by title.
TaskWindows::TaskWindows(const std::vector<std::string>& arguments) : windows_(arguments.size(), nullptr) {
    std::string commandLine;
    for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
    program_ = std::make_unique<Program>(BuildDir() + "\\task_windows.exe", commandLine.substr(1));
    if (!program_->Started()) return;
    // One look at the process's windows per round, until every title is there.
    WaitUntil([&] {
        // Windows already given to an argument are left out. Two arguments with the same title
        // therefore get two different windows, taken in enumeration order.
        std::map<std::string, std::vector<HWND>> present;
        for (HWND window : WindowsOfProcess(program_->ProcessId(), "MoriteldaTaskWindow")) {
            if (IsWindowVisible(window) && std::find(windows_.begin(), windows_.end(), window) == windows_.end())
                present[WindowTextA(window)].push_back(window);
        }
        bool all = true;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (windows_[i] != nullptr) continue;
            // An argument whose title has no window yet keeps its null slot, and the next round
            // looks again.
            std::vector<HWND>& candidates = present[TitleOf(arguments[i])];
            if (!candidates.empty()) {
                windows_[i] = candidates.front();
                candidates.erase(candidates.begin());
            }
            all = all && windows_[i] != nullptr;
        }
        return all;
    });
}

// True only when the helper program started and every argument got a window.
bool TaskWindows::AllFound() const {
    return program_->Started() && std::find(windows_.begin(), windows_.end(), nullptr) == windows_.end();
}

// The event is manual-reset and starts unset. The constructor waits up to WAIT_MS for Serve to
// create the windows before AllMade is asked.
ThreadWindows::ThreadWindows(const std::vector<std::string>& titles)
    : titles_(titles), windows_(titles.size(), nullptr), made_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = CreateThread(nullptr, 0, Serve, this, 0, &threadId_);
    if (thread_ != nullptr) WaitForSingleObject(made_, WAIT_MS);
}

// WM_QUIT ends Serve's loop so the windows are destroyed on the thread that made them;
// DestroyWindow works only there. The thread is then waited for up to WAIT_MS.
ThreadWindows::~ThreadWindows() {
    if (thread_ != nullptr) {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, WAIT_MS);
        CloseHandle(thread_);
    }
    CloseHandle(made_);
}

bool ThreadWindows::AllMade() const {
    for (HWND window : windows_) {
        if (window == nullptr) return false;
    }
    return true;
}

// Runs on the new thread. Each window is 300×200 and sits 40 px right of and below the one before
// it, starting at (700,300); the third window, with i = 2, sits at (780,380). SW_SHOWNOACTIVATE
// shows the windows without taking the focus. The event is set only after every window exists.
DWORD WINAPI ThreadWindows::Serve(void* context) {
    ThreadWindows& self = *static_cast<ThreadWindows*>(context);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "MoriteldaTestTask";
    RegisterClassA(&windowClass);
    for (std::size_t i = 0; i < self.titles_.size(); ++i) {
        const int offset = 40 * static_cast<int>(i);
        self.windows_[i] = CreateWindowExA(0, windowClass.lpszClassName, self.titles_[i].c_str(), WS_OVERLAPPEDWINDOW,
                                           700 + offset, 300 + offset, 300, 200, nullptr, nullptr,
                                           windowClass.hInstance, nullptr);
        ShowWindow(self.windows_[i], SW_SHOWNOACTIVATE);
    }
    SetEvent(self.made_);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    for (HWND window : self.windows_) DestroyWindow(window);
    return 0;
}

// For a window that no longer exists, only exists is set, to false. Topmost is read from the
// extended style.
WindowState StateOf(HWND window) {
    WindowState state;
    state.exists = IsWindow(window) != FALSE;
    if (!state.exists) return state;
    state.visible = IsWindowVisible(window) != FALSE;
    state.iconic = IsIconic(window) != FALSE;
    state.zoomed = IsZoomed(window) != FALSE;
    state.topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    return state;
}

// True for an empty list.
bool AllVisible(const std::vector<HWND>& windows) {
    for (HWND window : windows)
        if (!StateOf(window).visible) return false;
    return true;
}

// True for an empty list. A window that no longer exists counts as not visible.
bool NoneVisible(const std::vector<HWND>& windows) {
    for (HWND window : windows)
        if (StateOf(window).visible) return false;
    return true;
}

namespace {

struct StackingSearch {
    const std::vector<HWND>* wanted;
    std::vector<HWND> order;
};

// EnumWindows goes from the top of the Z order down, so the order collected is front to back.
BOOL CALLBACK CollectInOrder(HWND window, LPARAM context) {
    StackingSearch& search = *reinterpret_cast<StackingSearch*>(context);
    if (std::find(search.wanted->begin(), search.wanted->end(), window) != search.wanted->end())
        search.order.push_back(window);
    return TRUE;
}

// Waits up to WAIT_MS for the process's "moritelda_keycom" window, whether or not it is visible.
HWND ChangeRequestWindow(DWORD processId) {
    return WaitForWindow(processId, "moritelda_keycom", nullptr, WAIT_MS, false);
}

UINT ChangeMessage() { return RegisterWindowMessageA("WM_MORITELDA_CHANGE"); }

}  // namespace

// Only the wanted windows that are top-level and still exist appear, front first. Missing ones are
// simply left out.
std::vector<HWND> StackingOrder(const std::vector<HWND>& windows) {
    StackingSearch search{&windows, {}};
    EnumWindows(CollectInOrder, reinterpret_cast<LPARAM>(&search));
    return search.order;
}

namespace {

BOOL CALLBACK CollectVisible(HWND window, LPARAM context) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

// Uses the whole window rectangle, frame included.
bool Covers(HWND window, POINT point) {
    RECT rect;
    return GetWindowRect(window, &rect) && PtInRect(&rect, point);
}

}  // namespace

// For each listed window, this walks a 7-pixel grid inside its client area, 2 px in from the
// edges, until it finds a point that no visible window above it covers. Only that one point is
// compared with the window's expected colour. A window that is hidden, iconic or covered at every
// grid point is not checked. An empty result means every checked point matched.
std::string DrawnOutOfOrder(const std::vector<HWND>& windows) {
    constexpr int STEP = 7;
    std::vector<HWND> visible;
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&visible));
    const HDC screen = GetDC(nullptr);
    std::string wrong;
    for (HWND window : windows) {
        const auto at = std::find(visible.begin(), visible.end(), window);
        if (at == visible.end() || IsIconic(window)) continue;
        RECT client;
        GetClientRect(window, &client);
        POINT corner{0, 0};
        ClientToScreen(window, &corner);
        bool looked = false;
        for (int y = client.top + 2; y < client.bottom - 2 && !looked; y += STEP) {
            for (int x = client.left + 2; x < client.right - 2 && !looked; x += STEP) {
                const POINT point{corner.x + x, corner.y + y};
                // visible runs from the top down, so the range from begin to at holds exactly the
                // windows above this one.
                if (std::any_of(visible.begin(), at, [&](HWND above) { return Covers(above, point); })) continue;
                looked = true;
                // The expected fill colour of each window is read from its GWLP_USERDATA.
                const COLORREF expected = static_cast<COLORREF>(GetWindowLongPtrA(window, GWLP_USERDATA));
                const COLORREF drawn = GetPixel(screen, point.x, point.y);
                if (drawn == expected) continue;
                char line[200];
                std::snprintf(line, sizeof line, "%s at (%ld,%ld) shows %06lx, not its %06lx; ",
                              WindowTextA(window).c_str(), static_cast<long>(point.x), static_cast<long>(point.y),
                              static_cast<unsigned long>(drawn), static_cast<unsigned long>(expected));
                wrong += line;
            }
        }
    }
    ReleaseDC(nullptr, screen);
    return wrong;
}

// For example "[List One, List Three]". An empty list gives "[]".
std::string Titles(const std::vector<HWND>& windows) {
    std::string text;
    for (HWND window : windows) text += (text.empty() ? "" : ", ") + WindowTextA(window);
    return "[" + text + "]";
}

// Sends the registered WM_MORITELDA_CHANGE with wParam 0 and the given lParam, and blocks until it
// is answered. It is false when no request window appears within WAIT_MS, or when the send fails
// or times out.
bool SendChange(DWORD processId, LPARAM lParam, DWORD timeoutMs) {
    const HWND window = ChangeRequestWindow(processId);
    if (window == nullptr) return false;
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, ChangeMessage(), 0, lParam, SMTO_NORMAL, timeoutMs, &result) != 0;
}

// The time measured also includes the search for the request window.
Timed TimedChange(DWORD processId, LPARAM lParam) {
    const DWORD start = GetTickCount();
    const bool answered = SendChange(processId, lParam);
    return {answered, GetTickCount() - start};
}

// Like SendChange, but it returns as soon as the message is posted, without waiting for it to be
// handled.
bool PostChange(DWORD processId, LPARAM lParam) {
    const HWND window = ChangeRequestWindow(processId);
    return window != nullptr && PostMessageA(window, ChangeMessage(), 0, lParam) != FALSE;
}

// Runs the command through the host's /bin/sh, then touches a marker file and waits for that file
// to appear. Because of the ";", the marker is written whether the command succeeds or fails, so
// true means only that the command ended within timeoutMs. The command sits inside double quotes
// of sh -c, so any double quotes, $ or backquotes in it are read by that quoting.
bool RunHostCommand(const std::string& shellCommand, DWORD timeoutMs) {
    static unsigned counter = 0;
    char marker[96];
    std::snprintf(marker, sizeof marker, "/tmp/moritelda-host-%lu-%u.done", GetCurrentProcessId(), ++counter);
    // Wine's drive Z: is the host's root directory.
    std::string markerDos = std::string("Z:") + marker;
    // For example "/tmp/moritelda-host-42-3.done" becomes "Z:\tmp\moritelda-host-42-3.done".
    std::replace(markerDos.begin(), markerDos.end(), '/', '\\');
    std::string commandLine = "/bin/sh -c \"" + shellCommand + "; touch " + marker + "\"";
    PROCESS_INFORMATION info = {};
    if (!StartProcess(nullptr, commandLine, nullptr, info)) return false;
    // Wine starts a host program without a Windows process: it reports
    // success with no process handle, and what it leaves in the thread field
    // is no handle of ours (closing it may close one of ours that happens to
    // have the same value, such as the handle of a program under test). Both
    // are closed only when a real process came with them.
    if (info.hProcess != nullptr) {
        CloseHandle(info.hProcess);
        if (info.hThread != nullptr) CloseHandle(info.hThread);
    }
    const bool ended =
        WaitUntil([&] { return GetFileAttributesA(markerDos.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeoutMs);
    DeleteFileA(markerDos.c_str());
    return ended;
}

// The ids of every running process whose executable name matches, compared without regard to case.
// A failed snapshot gives an empty set.
std::set<DWORD> ProcessesNamed(const char* exeName) {
    std::set<DWORD> ids;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, exeName) == 0) ids.insert(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

// Waits up to 5 s until the mutex named "moritelda" can no longer be opened, which means no
// earlier run still holds it. It returns either way, even if the mutex is still there.
void AwaitTheLastRunsEnd() {
    WaitUntil([] {
        const HANDLE previous = OpenMutexA(SYNCHRONIZE, FALSE, "moritelda");
        if (previous == nullptr) return true;
        CloseHandle(previous);
        return false;
    }, 5000);
}

// The process is started in the background from a subshell, so RunHostCommand returns at once. Its
// id is then found as the moritelda.exe id that was not there before. If several new ones appear,
// the last in the snapshot is kept. It returns 0 when none shows up within 4 × WAIT_MS.
DWORD StartUnderLocale(const CaseDir& dir, const char* locale) {
    const std::set<DWORD> before = ProcessesNamed("moritelda.exe");
    const std::string command = "(cd / && exec env LANG=" + std::string(locale) + " LC_ALL=" + locale +
                                " /usr/lib/wine/wine64 '" + dir.File("moritelda.exe") +
                                "' </dev/null >/dev/null 2>&1 &)";
    if (!RunHostCommand(command)) return 0;
    // Wine's first program under a locale that the session has not used yet
    // may be slow to come up on a busy machine; the wait ends as soon as it
    // is there.
    DWORD started = 0;
    WaitUntil([&] {
        for (DWORD id : ProcessesNamed("moritelda.exe")) {
            if (before.count(id) == 0) started = id;
        }
        return started != 0;
    }, 4 * WAIT_MS);
    return started;
}

// Keeps the earlier APPDATA only when it is set and fits the buffer. This process's environment is
// changed, and that environment is inherited by the programs it starts later.
UserDataFolder::UserDataFolder(const std::string& path) {
    char old[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableA("APPDATA", old, sizeof old);
    hadOld_ = length > 0 && length < sizeof old;
    if (hadOld_) old_ = old;
    SetEnvironmentVariableA("APPDATA", path.c_str());
}

// Puts the earlier value back. When there was none, or it did not fit, passing nullptr removes the
// variable.
UserDataFolder::~UserDataFolder() { SetEnvironmentVariableA("APPDATA", hadOld_ ? old_.c_str() : nullptr); }

// Opened with every sharing flag, so a writer that still holds the file does not block the read.
// Only lines starting with "Hidden=" count; the rest are skipped.
std::vector<JournalEntry> ReadJournalFile(const std::string& path) {
    std::vector<JournalEntry> entries;
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return entries;
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // CRLF and LF line ends are both accepted.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        static const char KEY[] = "Hidden=";
        if (line.compare(0, sizeof KEY - 1, KEY) != 0) continue;
        unsigned long long handle = 0;
        unsigned long processId = 0;
        int classAt = 0;
        // %n records where the class begins, after the second comma, and it does not count toward
        // sscanf's result. A line with no comma after the process id leaves classAt at 0 and is
        // skipped. For example, "Hidden=1234,56,Notepad" gives {1234, 56, "Notepad"}, and the
        // class keeps any commas it has.
        if (std::sscanf(line.c_str() + sizeof KEY - 1, "%llu,%lu,%n", &handle, &processId, &classAt) < 2 ||
            classAt == 0) {
            continue;
        }
        entries.push_back({handle, static_cast<DWORD>(processId), line.substr(sizeof KEY - 1 + classAt)});
    }
    return entries;
}

// WM_NULL is answered only when the window's thread gets to its messages. True therefore means
// that thread is pumping messages again within timeoutMs.
bool ThreadCaughtUp(HWND window, DWORD timeoutMs) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &ignored) != 0;
}

// Does nothing unless MORITELDA_SCREENSHOTS names a folder that fits the buffer. The host's
// "import" tool grabs the whole root window as name.png.
void Screenshot(const char* name) {
    char directory[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("MORITELDA_SCREENSHOTS", directory, sizeof directory);
    if (length == 0 || length >= sizeof directory) return;
    // Let the last repaint reach the screen first.
    Sleep(300);
    RunHostCommand(std::string("import -window root '") + directory + "/" + name + ".png'");
}

// Moves the pointer, then clicks with an X button number: 1 is left, 2 middle and 3 right. The
// coordinates are screen coordinates.
bool ClickAt(int x, int y, int button) {
    char command[128];
    std::snprintf(command, sizeof command, "xdotool mousemove %d %d click %d", x, y, button);
    return RunHostCommand(command);
}

// x and y are client coordinates of the window.
bool ClickInWindow(HWND window, int x, int y, int button) {
    POINT point = {x, y};
    ClientToScreen(window, &point);
    return ClickAt(point.x, point.y, button);
}

bool ClickCentre(HWND window) {
    RECT rect = {};
    GetClientRect(window, &rect);
    return ClickInWindow(window, rect.right / 2, rect.bottom / 2);
}

// Aims at the middle of the last caption button. If, for example, the window's right edge is at
// 500, the dialog frame is 3 and SM_CXSIZE is 18, then x = 500 − 3 − 9 − 1 = 487. y is half a
// caption height below the top frame.
bool ClickCloseBox(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    const int x = rect.right - GetSystemMetrics(SM_CXDLGFRAME) - GetSystemMetrics(SM_CXSIZE) / 2 - 1;
    const int y = rect.top + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    return ClickAt(x, y);
}

bool ClickListLine(HWND list, int position) {
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    return ClickInWindow(list, 20, position * height + height / 2);
}

namespace {

struct ControlSearch {
    int id;
    const char* className;
    HWND except;
    HWND found;
};

// EnumChildWindows also visits grandchildren. Returning FALSE stops at the first match. The except
// window is skipped, so a second control with the same id can be found.
BOOL CALLBACK MatchControl(HWND window, LPARAM context) {
    ControlSearch& search = *reinterpret_cast<ControlSearch*>(context);
    if (window == search.except || GetDlgCtrlID(window) != search.id) return TRUE;
    if (search.className != nullptr && lstrcmpiA(ClassNameA(window).c_str(), search.className) != 0) return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace

// Returns null when no child matches.
HWND FindControl(HWND root, int id, const char* className, HWND except) {
    ControlSearch search = {id, className, except, nullptr};
    EnumChildWindows(root, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Common-control messages that take a pointer need an address inside the control's own process, so
// the block is allocated there. If the process cannot be opened or the allocation fails, remote_
// stays null and every Read and Write returns false.
RemoteMemory::RemoteMemory(HWND window, SIZE_T size) : size_(size) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process_ != nullptr) {
        remote_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    }
}

RemoteMemory::~RemoteMemory() {
    if (remote_ != nullptr) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
}

// Refuses any range that runs past the end of the block.
bool RemoteMemory::Write(SIZE_T offset, const void* bytes, SIZE_T size) const {
    return remote_ != nullptr && offset + size <= size_ &&
           WriteProcessMemory(process_, remote_ + offset, bytes, size, nullptr) != FALSE;
}

// Refuses any range that runs past the end of the block.
bool RemoteMemory::Read(SIZE_T offset, void* bytes, SIZE_T size) const {
    return remote_ != nullptr && offset + size <= size_ &&
           ReadProcessMemory(process_, remote_ + offset, bytes, size, nullptr) != FALSE;
}

// The tab control writes the rectangle of tab index (from 0) into the remote block, and it is then
// read back here.
bool TabItemRect(HWND tabs, int index, RECT& rect) {
    RemoteMemory memory(tabs, sizeof rect);
    return SendMessageA(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(memory.At(0))) != FALSE &&
           memory.Read(0, &rect, sizeof rect);
}

// Finds the first tab control with id 0 under the settings window and clicks the middle of the
// tab. It then waits up to 5 s for that tab to become the selection.
bool ClickTab(HWND settings, int index) {
    const HWND tabs = FindControl(settings, 0, WC_TABCONTROLA);
    RECT item = {};
    if (tabs == nullptr || !TabItemRect(tabs, index, item)) return false;
    if (!ClickInWindow(tabs, (item.left + item.right) / 2, (item.top + item.bottom) / 2)) return false;
    return WaitUntil([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == index; }, 5000);
}

// "#32768" is the class of popup menu windows. Hidden ones are left out, and the rest come top
// first.
std::vector<HWND> ShownMenus() {
    std::vector<HWND> menus;
    for (HWND menu = FindWindowExA(nullptr, nullptr, "#32768", nullptr); menu != nullptr;
         menu = FindWindowExA(nullptr, menu, "#32768", nullptr)) {
        if (IsWindowVisible(menu)) menus.push_back(menu);
    }
    return menus;
}

// --- reading tips -------------------------------------------------------------

namespace {

// An empty or unconvertible text gives an empty string; length 1 would be the terminator alone.
std::string TipText(const WCHAR* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], length, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

// Every tool of a tip window of another process with the text it shows.
std::vector<TipTool> ToolsOf(HWND tips) {
    // A tip's text may be as long as an info tip.
    constexpr SIZE_T TEXT_CHARS = 1024;
    // The remote block holds a TTTOOLINFOW at offset 0, followed by room for 1024 UTF-16
    // characters.
    std::vector<TipTool> tools;
    RemoteMemory memory(tips, sizeof(TTTOOLINFOW) + TEXT_CHARS * sizeof(WCHAR));
    const int count = static_cast<int>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        TTTOOLINFOW info = {};
        info.cbSize = sizeof info;
        // TTM_ENUMTOOLSW fills the remote struct for tool index. A tool whose struct cannot be
        // written, enumerated or read back is skipped.
        if (!memory.Write(0, &info, sizeof info) ||
            !SendMessageW(tips, TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(memory.At(0))) ||
            !memory.Read(0, &info, sizeof info)) {
            continue;
        }
        std::vector<WCHAR> text(TEXT_CHARS, L'\0');
        info.lpszText = reinterpret_cast<LPWSTR>(memory.At(sizeof info));
        // lpszText now points at the text area of the same remote block. The area is zeroed before
        // the tip writes into it.
        memory.Write(0, &info, sizeof info);
        memory.Write(sizeof info, text.data(), text.size() * sizeof(WCHAR));
        SendMessageW(tips, TTM_GETTEXTW, TEXT_CHARS, reinterpret_cast<LPARAM>(memory.At(0)));
        // One character fewer is read back, so text keeps a zero at the end even when the tip
        // fills the whole buffer.
        memory.Read(sizeof info, text.data(), (text.size() - 1) * sizeof(WCHAR));
        tools.push_back(TipTool{info.hwnd, info.uId, info.rect, TipText(text.data())});
    }
    return tools;
}

}  // namespace

// The tools of every tip window of a process.
std::vector<TipTool> TipToolsOfProcess(DWORD processId) {
    // Tools of every tip window the process has, visible or not, in window order.
    std::vector<TipTool> all;
    for (HWND tips : WindowsOfProcess(processId, TOOLTIPS_CLASSA)) {
        for (const TipTool& tool : ToolsOf(tips)) all.push_back(tool);
    }
    return all;
}

// The tip of moritelda's notification icon as the shell keeps it: the text
// of a tool of the shell's tip windows that starts with the program's name.
std::string TrayTip() {
    // Looks at the tip windows of the process that owns the "Shell_TrayWnd" with an empty title.
    // rfind at position 0 tests whether the text starts with "moritelda". "(no tip)" is returned
    // when no tool's text does.
    DWORD shell = 0;
    GetWindowThreadProcessId(FindWindowA("Shell_TrayWnd", ""), &shell);
    for (const TipTool& tool : TipToolsOfProcess(shell)) {
        if (tool.text.rfind("moritelda", 0) == 0) return tool.text;
    }
    return "(no tip)";
}

// --- reading what a menu draws -------------------------------------------------

std::wstring Wide(const std::string& utf8) {
    // utf8.size() + 1 units are always enough, since no UTF-8 byte yields more than one UTF-16
    // unit. The length is given explicitly, so no terminator is counted in the result.
    std::wstring wide(utf8.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0],
                                           static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return wide;
}

// The negative height makes the section top-down, so row 0 is the top of the area. GdiFlush makes
// sure the BitBlt has finished before the bits are read. Each 32-bit word holds blue in its low
// byte, and it is turned into a COLORREF with red taken from bits 16–23.
Pixels Capture(HDC source, int left, int top, int width, int height) {
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.colours.resize(static_cast<std::size_t>(width) * height);
    const HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, left, top, SRCCOPY);
    GdiFlush();
    const DWORD* words = static_cast<const DWORD*>(bits);
    for (std::size_t i = 0; i < pixels.colours.size(); ++i) {
        pixels.colours[i] = RGB((words[i] >> 16) & 0xFF, (words[i] >> 8) & 0xFF, words[i] & 0xFF);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

// For example "(0,0)-(640,480)".
std::string RectText(const RECT& rect) {
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(rect.left), static_cast<long>(rect.top),
                  static_cast<long>(rect.right), static_cast<long>(rect.bottom));
    return text;
}

namespace {

// The text as the menu font draws it in that colour on that background,
// cut to the pixels the text touches.
Pixels DrawnText(const std::wstring& text, COLORREF colour, COLORREF background) {
    // The text is drawn 4 px in from each edge in the system menu font, with a transparent
    // background mode. Only the pixels that differ from the background matter after that.
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ oldFont = SelectObject(memory, font);
    SIZE size = {};
    GetTextExtentPoint32W(memory, text.c_str(), static_cast<int>(text.size()), &size);
    const int width = size.cx + 8, height = size.cy + 8;
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    RECT all = {0, 0, width, height};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, colour);
    TextOutW(memory, 4, 4, text.c_str(), static_cast<int>(text.size()));
    const Pixels drawn = Capture(memory, 0, 0, width, height);
    SelectObject(memory, oldBitmap);
    SelectObject(memory, oldFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    // The bounds start inverted, so the first differing pixel sets them. If right is still −1
    // afterward, nothing was drawn, and the returned Pixels has no colours.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (drawn.At(x, y) == background) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    Pixels cut;
    if (right < 0) return cut;
    cut.width = right - left + 1;
    cut.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) cut.colours.push_back(drawn.At(x, y));
    return cut;
}

}  // namespace

// A point 10 px in from the right and bottom edges of the screen. The double-click and the right
// clicks on the icon aim there.
POINT IconPoint() { return POINT{GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10}; }

// Whether the window shows the text on the screen now, drawn as a menu
// draws its items: the menu font, that colour, on that background.
bool ShowsText(HWND window, const std::string& utf8, COLORREF colour, COLORREF background) {
    // Matching is exact, pixel for pixel, at every offset inside the window's rectangle. Any
    // change of colour, background or smoothing makes it false, and so does text that draws
    // nothing.
    const Pixels text = DrawnText(Wide(utf8), colour, background);
    if (text.width == 0) return false;
    RECT box = {};
    GetWindowRect(window, &box);
    const HDC screen = GetDC(nullptr);
    const Pixels shown = Capture(screen, box.left, box.top, box.right - box.left, box.bottom - box.top);
    ReleaseDC(nullptr, screen);
    for (int y = 0; y + text.height <= shown.height; ++y) {
        for (int x = 0; x + text.width <= shown.width; ++x) {
            bool same = true;
            for (int ty = 0; same && ty < text.height; ++ty)
                for (int tx = 0; same && tx < text.width; ++tx) same = shown.At(x + tx, y + ty) == text.At(tx, ty);
            if (same) return true;
        }
    }
    return false;
}

// The tray icon's menu, opened by a real right click on the icon; drawn in
// full before it is returned, with the pointer gone from the icon, whose tip
// would cover the menu's last item.
HWND OpenTrayMenu() {
    // No click is made when a menu is already shown. Otherwise there are up to three right clicks,
    // each starting from (640,400), and each waits up to 3 s for a menu.
    for (int attempt = 0; attempt < 3 && ShownMenus().empty(); ++attempt) {
        RunHostCommand("xdotool mousemove 640 400 sleep 0.2 mousemove " + std::to_string(IconPoint().x) + " " +
                       std::to_string(IconPoint().y) + " click 3");
        WaitUntil([] { return !ShownMenus().empty(); }, 3000);
    }
    // Null unless exactly one menu is shown.
    if (ShownMenus().size() != 1) return nullptr;
    RunHostCommand("xdotool mousemove 640 400");
    Sleep(600);
    return ShownMenus()[0];
}

// Two Escapes close a submenu and then the menu that opened it. The result is true once no menu is
// shown within 3 s.
bool CloseMenus() {
    RunHostCommand("xdotool key Escape sleep 0.1 key Escape");
    return WaitUntil([] { return ShownMenus().empty(); }, 3000);
}

// Opens the tray menu as OpenTrayMenu does. Here a count other than one also fails the test with a
// message.
HWND OpenListFromTray() {
    for (int attempt = 0; attempt < 3 && ShownMenus().empty(); ++attempt) {
        const POINT icon = IconPoint();
        RunHostCommand("xdotool mousemove 640 400 sleep 0.2 mousemove " + std::to_string(icon.x) + " " +
                       std::to_string(icon.y) + " click 3");
        WaitUntil([] { return !ShownMenus().empty(); }, 3000);
    }
    if (ShownMenus().size() != 1) {
        ADD_FAILURE() << ShownMenus().size() << " menus shown after the right clicks on the icon";
        return nullptr;
    }
    RECT trayMenu = {};
    GetWindowRect(ShownMenus()[0], &trayMenu);
    // The keys move down to the third item from the top and choose it.
    RunHostCommand("xdotool key Down Down Down Return");
    // The list is another menu (its window may be the same one reused).
    HWND list = nullptr;
    WaitUntil([&] {
        for (HWND shown : ShownMenus()) {
            RECT box = {};
            GetWindowRect(shown, &box);
            // The list is the shown menu whose height or left edge differs from the tray menu's.
            // It is null when none appears within 5 s.
            if (box.bottom - box.top != trayMenu.bottom - trayMenu.top || box.left != trayMenu.left) list = shown;
        }
        return list != nullptr;
    }, 5000);
    // Drawn in full before it is read.
    Sleep(300);
    return list;
}

// Walks one column, 5 px in from the list's left edge, from top to bottom. It records the first
// row of each run of COLOR_BTNSHADOW pixels, and at most four are kept. Shadow at rows 120–121 and
// at row 160 gives 120 and 160.
std::vector<int> ListHeadingBottoms(HWND list) {
    RECT box = {};
    GetWindowRect(list, &box);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    std::vector<int> bottoms;
    const HDC screen = GetDC(nullptr);
    bool inLine = false;
    for (int y = box.top + 1; y < box.bottom; ++y) {
        const bool here = GetPixel(screen, box.left + 5, y) == shadow;
        if (here && !inLine && bottoms.size() < 4) bottoms.push_back(y);
        inLine = here;
    }
    ReleaseDC(nullptr, screen);
    return bottoms;
}

}  // namespace harness
