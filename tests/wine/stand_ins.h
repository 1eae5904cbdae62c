// Stand-ins for the user's applications: windows of a task program
// (task_windows.exe) and of a thread of the test's own.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "processes.h"

namespace harness {

// The windows of one task_windows.exe, started with these arguments (titles,
// optionally with its prefixes such as "tool:"), in argument order.
class TaskWindows {
public:
    explicit TaskWindows(const std::vector<std::string>& arguments);
    // True when every window came up within the wait.
    bool AllFound() const;
    HWND operator[](std::size_t i) const { return windows_[i]; }
    const std::vector<HWND>& All() const { return windows_; }
    // The task program itself, to end it as a user's program ends.
    Program& Process() { return *program_; }

private:
    // The title that an argument gives its window.
    static std::string TitleOf(const std::string& argument);

    std::unique_ptr<Program> program_;
    std::vector<HWND> windows_;
};

// Task windows of this process, one per title, made and served by a thread
// of their own. Under Wine a task program ended after the settings window
// was used could stay behind half ended, holding the test's output open;
// these end with the object.
class ThreadWindows {
public:
    explicit ThreadWindows(const std::vector<std::string>& titles);
    ~ThreadWindows();
    ThreadWindows(const ThreadWindows&) = delete;
    ThreadWindows& operator=(const ThreadWindows&) = delete;

    bool AllMade() const;
    HWND operator[](std::size_t i) const { return windows_[i]; }
    const std::vector<HWND>& All() const { return windows_; }

private:
    static DWORD WINAPI Serve(void* context);

    std::vector<std::string> titles_;
    std::vector<HWND> windows_;
    HANDLE made_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
};

// A window of another program on the first desktop, to see the switches.
class Witness {
public:
    Witness();
    bool Shown() const;
    // True once it is shown, or hidden, as asked.
    bool BecomesShown(bool shown) const;

private:
    TaskWindows windows_;
};

}  // namespace harness
