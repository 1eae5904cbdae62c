/*
 * Drives one run of moritelda.exe from its case directory. The constructors copy the program and
 * write its files, and Start launches it. The window getters wait for its windows by process id
 * and class. Goto and Query go to its hidden change-request window, which is looked up once per
 * run and cached in requests_. Start clears that cache, so a new run finds its own window.
 */
#include "launcher.h"

#include <gtest/gtest.h>

#include "change_requests.h"
#include "input.h"
#include "window_state.h"

namespace harness {

namespace {

constexpr const char* CHANGE_CLASS = "moritelda_keycom";
constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";

}  // namespace

// The position file holds four LONGs as raw bytes: left, top, right and bottom, with a fixed size
// of 70 by 60. For example, (1000, 500) gives 1000, 500, 1070, 560.
std::string PositionBytes(LONG left, LONG top) {
    const LONG rect[4] = {left, top, left + 70, top + 60};
    return std::string(reinterpret_cast<const char*>(rect), sizeof rect);
}

Moritelda::Moritelda() : dir_("app") { dir_.AddProgram("moritelda.exe"); }

// The delegating constructor copies the program first and then writes the settings. When rules is
// empty, no rule file is written.
Moritelda::Moritelda(const std::string& settings, const std::string& rules) : Moritelda() {
    dir_.Write("moritelda.ini", settings);
    if (!rules.empty()) dir_.Write("wndrule.ini", rules);
}

void Moritelda::Start() {
    AwaitTheLastRunsEnd();
    // The cached handle is cleared so that the next Requests call looks up this run's window, not
    // the last run's.
    requests_ = nullptr;
    program_ = std::make_unique<Program>(dir_.File("moritelda.exe"));
}

bool Moritelda::Ready() { return Requests() != nullptr; }

bool Moritelda::StartReady() {
    Start();
    return Ready();
}

bool Moritelda::StartFloatingAt(LONG left, LONG top) {
    dir_.Write("defskin2.set", PositionBytes(left, top));
    return StartReady();
}

DWORD Moritelda::Quit() {
    EXPECT_TRUE(program_->PostQuit());
    return program_->WaitForExit();
}

std::string Moritelda::File(const char* name) const {
    std::string bytes;
    return dir_.Read(name, bytes) ? bytes : "(no file)";
}

HWND Moritelda::Switcher() const { return WaitForWindow(Id(), "moritelda"); }

HWND Moritelda::TrayWindow() const { return WaitForWindow(Id(), "DumyWnd", "Dummy!!", WAIT_MS, false); }

HWND Moritelda::Settings(DWORD timeoutMs) const { return WaitForWindow(Id(), SETTINGS_CLASS, nullptr, timeoutMs); }

HWND Moritelda::OpenSettings() const {
    const HWND switcher = Switcher();
    // Right-clicks (button 3) at client point (15, 8) of the switcher. Returns null when there is
    // no switcher or the click fails.
    if (switcher == nullptr || !ClickInWindow(switcher, 15, 8, 3)) return nullptr;
    return Settings();
}

bool Moritelda::CloseSettings(HWND settings) const {
    return ClickCloseBox(settings) && WaitUntil([&] { return !IsWindowVisible(settings); });
}

bool Moritelda::HideSettings() const {
    const HWND settings = Settings();
    if (settings == nullptr) return false;
    // A click that Wine drops on a loaded machine (as it drops keys typed
    // into a menu) is made again, as a user would, where the close box is
    // now; only while the window is still shown.
    for (const DWORD waitMs : {3000, 5000}) {
        if (!ClickCloseBox(settings)) return false;
        // There are at most two presses: the first gets 3 s for the window to hide, the second
        // gets 5 s. If both waits run out, the method returns false.
        if (WaitUntil([&] { return IsWindowVisible(settings) == FALSE; }, waitMs)) return true;
    }
    return false;
}

bool Moritelda::Change(LPARAM lParam) const { return SendChange(Id(), lParam); }

LRESULT Moritelda::Goto(int desktop) const {
    DWORD_PTR answer = 0;
    // The desktop goes in lParam. If the send fails or times out, answer stays 0, which reads the
    // same as a refusal.
    SendMessageTimeoutA(Requests(), RegisterWindowMessageA("WM_MORITELDA_GOTO"), 0, desktop, SMTO_NORMAL, WAIT_MS,
                        &answer);
    return static_cast<LRESULT>(answer);
}

LRESULT Moritelda::Query(HWND window) const {
    DWORD_PTR answer = 0;
    // The window goes in wParam; a null window asks for the current desktop. If the send fails or
    // times out, the result is 0.
    SendMessageTimeoutA(Requests(), RegisterWindowMessageA("WM_MORITELDA_QUERY"), reinterpret_cast<WPARAM>(window), 0,
                        SMTO_NORMAL, WAIT_MS, &answer);
    return static_cast<LRESULT>(answer);
}

bool Moritelda::DesktopBecomes(LRESULT desktop) const {
    // Polls the current desktop for up to 5 s until it equals the one asked for.
    return WaitUntil([&] { return Query() == desktop; }, 5000);
}

HWND Moritelda::Requests() const {
    // The lookup runs only while nothing is cached. A failed lookup leaves the cache null, so the
    // next call tries again.
    if (requests_ == nullptr) requests_ = WaitForWindow(Id(), CHANGE_CLASS, nullptr, WAIT_MS, false);
    return requests_;
}

}  // namespace harness
