/*
 * Finds the taskbar and moritelda's switcher from outside, and drives a fake_shell.exe started
 * with a form string. Ready polls until three things hold: the tray found by class belongs to that
 * process, it has a Start button unless the form says "no-start", and it has a child under its
 * ReBarWindow32 and MSTaskSwWClass windows. StartButton picks where to look by testing form_ for
 * substrings in a fixed order.
 */
#include "stand_in_shell.h"

using namespace harness;

namespace frontend {

HWND FindTray() { return FindWindowA("Shell_TrayWnd", ""); }

HWND SwitcherIn(HWND tray, DWORD timeoutMs) {
    HWND found = nullptr;
    // The assignment inside the test keeps the handle for the return, and it stays null when the
    // wait ends without one.
    WaitUntil([&] { return (found = FindWindowExA(tray, nullptr, "moritelda", nullptr)) != nullptr; }, timeoutMs);
    return found;
}

POINT PositionInParent(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    POINT point = {rect.left, rect.top};
    ScreenToClient(GetParent(window), &point);
    return point;
}

DWORD ProcessOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

StandInShell::StandInShell(const std::string& form) : form_(form), program_(BuildDir() + "\\fake_shell.exe", form) {}

bool StandInShell::Ready() {
    return WaitUntil([&] {
        const HWND tray = FindTray();
        // A tray of another shell answers the class search too, and only one owned by this program
        // counts.
        if (ProcessOf(tray) != program_.ProcessId()) return false;
        if (form_.find("no-start") == std::string::npos && StartButton() == nullptr) return false;
        const HWND rebar = FindWindowExA(tray, nullptr, "ReBarWindow32", nullptr);
        const HWND tasks = FindWindowExA(rebar, nullptr, "MSTaskSwWClass", nullptr);
        return FindWindowExA(tasks, nullptr, nullptr, nullptr) != nullptr;
    });
}

HWND StandInShell::StartButton() const {
    if (form_.find("start-class") != std::string::npos) return FindWindowExA(FindTray(), nullptr, "Start", nullptr);
    if (form_.find("start-apart") != std::string::npos) {
        for (HWND button : WindowsOfProcess(program_.ProcessId(), "Button")) {
            if (GetParent(button) == nullptr) return button;
        }
        return nullptr;
    }
    if (form_.find("no-start") != std::string::npos) return nullptr;
    return FindWindowExA(FindTray(), nullptr, "Button", nullptr);
}

}  // namespace frontend
