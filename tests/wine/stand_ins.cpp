/*
 * Supplies task windows for the tests in two ways. TaskWindows starts task_windows.exe and polls
 * its visible windows until each argument's title is matched to one. ThreadWindows creates its
 * windows on a thread of this process and signals an event once they exist. That thread pumps
 * messages until the destructor posts WM_QUIT, then destroys the windows itself. Witness is a
 * TaskWindows with a single window.
 */
#include "stand_ins.h"

#include "window_state.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace harness {

std::string TaskWindows::TitleOf(const std::string& argument) {
    const std::size_t colon = argument.find(':');
    // Only the first colon splits: "tool:Editor" gives "Editor", "a:b:c" gives "b:c", and an
    // argument without a colon is its own title.
    return colon == std::string::npos ? argument : argument.substr(colon + 1);
}

TaskWindows::TaskWindows(const std::vector<std::string>& arguments) : windows_(arguments.size(), nullptr) {
    std::string commandLine;
    for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
    // Each argument is quoted after a space, and the first space is dropped, so {"tool:A", "B"}
    // becomes "tool:A" "B".
    program_ = std::make_unique<Program>(BuildDir() + "\\task_windows.exe", commandLine.substr(1));
    if (!program_->Started()) return;
    // One look at the process's windows per round, until every title is there.
    WaitUntil([&] {
        std::map<std::string, std::vector<HWND>> present;
        for (HWND window : WindowsOfProcess(program_->ProcessId(), "MoriteldaTaskWindow")) {
            // Windows already claimed are left out, and each match is erased from its list, so two
            // arguments with the same title end up with two different windows.
            if (IsWindowVisible(window) && std::find(windows_.begin(), windows_.end(), window) == windows_.end())
                present[WindowTextA(window)].push_back(window);
        }
        bool all = true;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (windows_[i] != nullptr) continue;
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

bool TaskWindows::AllFound() const {
    return program_->Started() && std::find(windows_.begin(), windows_.end(), nullptr) == windows_.end();
}

ThreadWindows::ThreadWindows(const std::vector<std::string>& titles)
    : titles_(titles), windows_(titles.size(), nullptr), made_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = CreateThread(nullptr, 0, Serve, this, 0, &threadId_);
    // The constructor returns once Serve has made every window, or after WAIT_MS, and AllMade
    // tells which.
    if (thread_ != nullptr) WaitForSingleObject(made_, WAIT_MS);
}

ThreadWindows::~ThreadWindows() {
    if (thread_ != nullptr) {
        // WM_QUIT ends Serve's message loop, and the windows are destroyed there because
        // DestroyWindow works only on the thread that created them.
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

DWORD WINAPI ThreadWindows::Serve(void* context) {
    ThreadWindows& self = *static_cast<ThreadWindows*>(context);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "MoriteldaTestTask";
    RegisterClassA(&windowClass);
    for (std::size_t i = 0; i < self.titles_.size(); ++i) {
        // Each window sits 40 pixels lower and further right than the one before, so the third one
        // is at 780, 380.
        const int offset = 40 * static_cast<int>(i);
        self.windows_[i] =
            CreateWindowExA(0, windowClass.lpszClassName, self.titles_[i].c_str(), WS_OVERLAPPEDWINDOW, 700 + offset,
                            300 + offset, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        ShowWindow(self.windows_[i], SW_SHOWNOACTIVATE);
    }
    SetEvent(self.made_);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    for (HWND window : self.windows_) DestroyWindow(window);
    return 0;
}

Witness::Witness() : windows_({"frontend witness"}) { EXPECT_TRUE(windows_.AllFound()); }

bool Witness::Shown() const { return IsWindowVisible(windows_[0]) != FALSE; }

bool Witness::BecomesShown(bool shown) const {
    return WaitUntil([&] { return Shown() == shown; }, 5000);
}

}  // namespace harness
