// The taskbar that a switcher lives in, seen from outside: Wine's, or the
// stand-in one of fake_shell.exe, whose Start button stays as the program
// sets it and which can be made in each form of the shells moritelda knows.
#pragma once

#include <windows.h>

#include <string>

#include "harness.h"

namespace frontend {

// The taskbar a search by class finds.
HWND FindTray();
// moritelda's switcher in that taskbar, waiting for it; null when none came.
HWND SwitcherIn(HWND tray, DWORD timeoutMs = harness::WAIT_MS);
// Where the child window stands in its parent's client area.
POINT PositionInParent(HWND window);
DWORD ProcessOf(HWND window);

// The stand-in taskbar of fake_shell.exe, found first by class, with its
// Start button in the form given (see fake_shell.cpp): "" a "Button" child
// as in Windows 2000 to 7, "start-class" Windows 10's, "no-start" Windows
// 11's, "start-apart" a top-level button as Vista's.
class StandInShell {
public:
    explicit StandInShell(const std::string& form = "");
    // True once its taskbar is the one a search by class finds, with its
    // Start button and its button control: the taskbar window is made first.
    bool Ready();
    HWND Tray() const { return FindTray(); }
    HWND StartButton() const;
    harness::Program& Process() { return program_; }

private:
    std::string form_;
    harness::Program program_;
};

}  // namespace frontend
