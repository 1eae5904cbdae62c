// The controls of another process, read from outside: found under a
// window, and asked through memory in their own process where their
// messages write through a pointer.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// A control anywhere under root, by identifier and, optionally, class; a
// window given as except is passed over.
HWND FindControl(HWND root, int id, const char* className = nullptr, HWND except = nullptr);

// Memory inside the process of a window, for the messages of another
// process's controls that write through a pointer: the control writes into
// its own process.
class RemoteMemory {
public:
    RemoteMemory(HWND window, SIZE_T size);
    ~RemoteMemory();
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    char* At(SIZE_T offset) const { return remote_ + offset; }
    bool Write(SIZE_T offset, const void* bytes, SIZE_T size) const;
    bool Read(SIZE_T offset, void* bytes, SIZE_T size) const;

private:
    HANDLE process_ = nullptr;
    char* remote_ = nullptr;
    SIZE_T size_;
};

// The rectangle of a tab of another process's tab control.
bool TabItemRect(HWND tabs, int index, RECT& rect);

// A tool of a tip window of another process: the window and identifier it
// stands for, its area, and the text it shows (UTF-8).
struct TipTool {
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect = {};
    std::string text;
};
// The tools of every tip window of a process.
std::vector<TipTool> TipToolsOfProcess(DWORD processId);

}  // namespace harness
