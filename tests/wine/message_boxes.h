// The message boxes of a program under test: found, read and answered.
#pragma once

#include <windows.h>

#include <string>

#include "waiting.h"

namespace harness {

struct MessageBoxView {
    HWND window = nullptr;
    std::string caption;  // ANSI bytes
    std::string text;     // ANSI bytes
};

// Waits for a message box (class "#32770") of the process and reads it.
bool WaitForMessageBox(DWORD processId, MessageBoxView& box, DWORD timeoutMs = WAIT_MS);
// Presses the box's button with that command identifier (IDOK by default).
void AnswerMessageBox(const MessageBoxView& box, int command = IDOK);
// True when the process shows no message box for the whole wait.
bool NoMessageBoxFor(DWORD processId, DWORD waitMs);
// The message box the process shows next, its caption checked, answered and
// awaited until it is gone: its text, or "(no message box)" when none came.
std::string ExpectBox(DWORD processId, const char* caption);

}  // namespace harness
