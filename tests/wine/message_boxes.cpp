/*
 * Finds a process's message box by the dialog class "#32770". It reads the box's caption and the
 * first non-empty Static text, then answers by posting a button's click notification. ExpectBox
 * chains these steps: it checks the caption, answers, waits for the box to go and returns the
 * text.
 */
#include "message_boxes.h"

#include "window_state.h"

#include <gtest/gtest.h>

namespace harness {

namespace {

// The message text is the static control without an icon: the one that holds
// text. Buttons are left aside.
BOOL CALLBACK FindBoxText(HWND child, LPARAM context) {
    std::string& text = *reinterpret_cast<std::string*>(context);
    if (ClassNameA(child) != "Static") return TRUE;
    const std::string candidate = WindowTextA(child);
    // Only the first Static with text is kept; later ones leave it in place.
    if (!candidate.empty() && text.empty()) text = candidate;
    return TRUE;
}

}  // namespace

bool WaitForMessageBox(DWORD processId, MessageBoxView& box, DWORD timeoutMs) {
    box.window = WaitForWindow(processId, "#32770", nullptr, timeoutMs);
    if (box.window == nullptr) return false;
    box.caption = WindowTextA(box.window);
    // The text is cleared so a reused view does not keep an earlier box's text when the new box
    // has no text.
    box.text.clear();
    EnumChildWindows(box.window, FindBoxText, reinterpret_cast<LPARAM>(&box.text));
    return true;
}

void AnswerMessageBox(const MessageBoxView& box, int command) {
    // Posting returns at once. The loop below then polls every 10 ms, for up to WAIT_MS, until the
    // box window is destroyed.
    PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    // The unsigned difference stays correct even when GetTickCount wraps around.
    const DWORD start = GetTickCount();
    while (IsWindow(box.window) && GetTickCount() - start < WAIT_MS) Sleep(10);
}

bool NoMessageBoxFor(DWORD processId, DWORD waitMs) {
    return WaitForWindow(processId, "#32770", nullptr, waitMs) == nullptr;
}

std::string ExpectBox(DWORD processId, const char* caption) {
    MessageBoxView box;
    // With no box, the placeholder is returned, so a caller comparing texts sees a mismatch.
    if (!WaitForMessageBox(processId, box)) return "(no message box)";
    EXPECT_EQ(caption, box.caption);
    AnswerMessageBox(box);
    // Waits up to 5 s more for the box to go, on top of AnswerMessageBox's own wait.
    WaitUntil([&] { return !IsWindow(box.window); }, 5000);
    return box.text;
}

}  // namespace harness
