/*
 * Reads another process's controls from outside. It finds a control under a window by identifier
 * and class, and for messages that write through a pointer it gives them a buffer in the control's
 * own process. RemoteMemory owns that buffer and the process handle. Callers write the input
 * structure into the buffer, send the message with the remote address, and read the result back.
 * Tab rectangles and tooltip tools with their texts are read this way.
 */
#include "remote_controls.h"

#include "window_state.h"

#include <commctrl.h>

namespace harness {

namespace {

struct ControlSearch {
    int id;
    const char* className;
    HWND except;
    HWND found;
};

// Returns FALSE to stop the enumeration at the first window that is not except, has the identifier
// and, when a class is given, matches it case-insensitively. EnumChildWindows also walks
// grandchildren, so nested controls are found.
BOOL CALLBACK MatchControl(HWND window, LPARAM context) {
    ControlSearch& search = *reinterpret_cast<ControlSearch*>(context);
    if (window == search.except || GetDlgCtrlID(window) != search.id) return TRUE;
    if (search.className != nullptr && lstrcmpiA(ClassNameA(window).c_str(), search.className) != 0) return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace

HWND FindControl(HWND root, int id, const char* className, HWND except) {
    // found stays null when no window matches.
    ControlSearch search = {id, className, except, nullptr};
    EnumChildWindows(root, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RemoteMemory::RemoteMemory(HWND window, SIZE_T size) : size_(size) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Only memory rights are requested. If the process cannot be opened or the allocation fails,
    // remote_ stays null and every Write and Read returns false.
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process_ != nullptr) {
        remote_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    }
}

RemoteMemory::~RemoteMemory() {
    if (remote_ != nullptr) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
}

bool RemoteMemory::Write(SIZE_T offset, const void* bytes, SIZE_T size) const {
    // The bounds check passes for offset 8 and size 8 in a 16-byte block, and fails for offset 9.
    return remote_ != nullptr && offset + size <= size_ &&
           WriteProcessMemory(process_, remote_ + offset, bytes, size, nullptr) != FALSE;
}

bool RemoteMemory::Read(SIZE_T offset, void* bytes, SIZE_T size) const {
    return remote_ != nullptr && offset + size <= size_ &&
           ReadProcessMemory(process_, remote_ + offset, bytes, size, nullptr) != FALSE;
}

bool TabItemRect(HWND tabs, int index, RECT& rect) {
    RemoteMemory memory(tabs, sizeof rect);
    // The message runs in the control's process, which writes the rectangle at the remote address;
    // the rectangle is then copied back.
    return SendMessageA(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(memory.At(0))) != FALSE &&
           memory.Read(0, &rect, sizeof rect);
}

namespace {

std::string TipText(const WCHAR* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminator, so 1 means empty text. For L"ab" the length is 3, and the
    // resize leaves "ab".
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
    std::vector<TipTool> tools;
    // One block holds the TTTOOLINFOW at offset 0 and a text buffer of 1024 wide characters right
    // after it.
    RemoteMemory memory(tips, sizeof(TTTOOLINFOW) + TEXT_CHARS * sizeof(WCHAR));
    const int count = static_cast<int>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        TTTOOLINFOW info = {};
        info.cbSize = sizeof info;
        // cbSize must be set in the remote copy for the control to fill it. A tool that cannot be
        // written, enumerated or read back is skipped.
        if (!memory.Write(0, &info, sizeof info) ||
            !SendMessageW(tips, TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(memory.At(0))) ||
            !memory.Read(0, &info, sizeof info)) {
            continue;
        }
        std::vector<WCHAR> text(TEXT_CHARS, L'\0');
        // lpszText points into the remote block, where the control copies the text for
        // TTM_GETTEXTW.
        info.lpszText = reinterpret_cast<LPWSTR>(memory.At(sizeof info));
        memory.Write(0, &info, sizeof info);
        // The remote text area is zeroed first, so a tool without text reads as empty.
        memory.Write(sizeof info, text.data(), text.size() * sizeof(WCHAR));
        SendMessageW(tips, TTM_GETTEXTW, TEXT_CHARS, reinterpret_cast<LPARAM>(memory.At(0)));
        // One character fewer is read back, so the last element of the local buffer stays zero and
        // the text is always terminated.
        memory.Read(sizeof info, text.data(), (text.size() - 1) * sizeof(WCHAR));
        tools.push_back(TipTool{info.hwnd, info.uId, info.rect, TipText(text.data())});
    }
    return tools;
}

}  // namespace

// The tools of every tip window of a process.
std::vector<TipTool> TipToolsOfProcess(DWORD processId) {
    std::vector<TipTool> all;
    for (HWND tips : WindowsOfProcess(processId, TOOLTIPS_CLASSA)) {
        for (const TipTool& tool : ToolsOf(tips)) all.push_back(tool);
    }
    return all;
}

// The tip of moritelda's notification icon as the shell keeps it: the text

}  // namespace harness
