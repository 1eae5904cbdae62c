// moritelda.exe as a case runs it: copied into a fresh directory with the
// files the case gives it, started, asked, and ended the way its own quit
// commands end it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "processes.h"
#include "waiting.h"

namespace harness {

// A position file that puts the floating switcher at (left, top).
std::string PositionBytes(LONG left, LONG top);

class Moritelda {
public:
    // A first run: no settings file yet.
    Moritelda();
    // With that settings file, and the rule file when rules are given.
    explicit Moritelda(const std::string& settings, const std::string& rules = "");
    Moritelda(const Moritelda&) = delete;
    Moritelda& operator=(const Moritelda&) = delete;

    // Starts it, once the last run is gone (see AwaitTheLastRunsEnd).
    void Start();
    // True once its message loop runs: its change-request window is there.
    bool Ready();
    // Start, then Ready.
    bool StartReady();
    // The floating switcher put at (left, top) by its position file (away from
    // where the settings window opens, for the usual (1000, 500)); started and
    // ready.
    bool StartFloatingAt(LONG left = 1000, LONG top = 500);
    // Ends its message loop and waits for it to end: its exit code.
    DWORD Quit();

    DWORD Id() const { return program_->ProcessId(); }
    Program& Process() { return *program_; }
    CaseDir& Dir() { return dir_; }
    // A file of its directory as it is now, or "(no file)".
    std::string File(const char* name = "moritelda.ini") const;

    // Its floating switcher, once shown; null when none came.
    HWND Switcher() const;
    // The hidden window that owns its notification icon; null when none came.
    HWND TrayWindow() const;
    // Its settings window, once shown; null when none came.
    HWND Settings(DWORD timeoutMs = WAIT_MS) const;
    // A right press on the floating switcher opens the settings window.
    HWND OpenSettings() const;
    // The close box hides it; only then may the desktops switch again.
    bool CloseSettings(HWND settings) const;
    bool SettingsShown(DWORD timeoutMs = WAIT_MS) const { return Settings(timeoutMs) != nullptr; }
    // Hides the settings window shown by its close box, pressed again if the
    // first press was lost.
    bool HideSettings() const;

    // A change request; true when it was handled, i.e. the switch is done.
    bool Change(LPARAM lParam) const;
    // As a script asks: the desktop shown afterwards, 0 when refused.
    LRESULT Goto(int desktop) const;
    // The current desktop, or with a window the desktops of its task as a
    // mask (bit 0 desktop 1).
    LRESULT Query(HWND window = nullptr) const;
    bool DesktopBecomes(LRESULT desktop) const;

private:
    HWND Requests() const;

    CaseDir dir_;
    std::unique_ptr<Program> program_;
    // Found once per run.
    mutable HWND requests_ = nullptr;
};

}  // namespace harness
