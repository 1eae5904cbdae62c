// A simulated window system for tests: top-level windows with their states,
// a stacking order with a topmost band, placements, a foreground window, and
// a log of every call that acts on a window, so that a test can check both
// the outcome and the order of the calls.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace moritelda {

// Thrown by FakeWindowSystem::ExitProcess, so that a test can follow a path
// that ends the process.
struct FakeProcessExit {
    unsigned code;
};

// How a new window starts out.
struct FakeWindowOptions {
    std::string title;
    std::string className = "FakeWindow";
    std::uint32_t exStyle = 0;  // EXSTYLE_TOPMOST puts it into the topmost band
    WindowHandle owner = NO_WINDOW;
    bool visible = true;
    bool minimized = false;
    bool maximized = false;
    RectRecord normalPosition{0, 0, 640, 480};
    bool cloaked = false;
    std::uint32_t processId = 1;  // the program that owns the window
    // The thread that serves the window; 0 gives the window a thread of its
    // own. Windows of one thread share its queue of requests.
    std::uint32_t threadId = 0;
};

// One simulated window. Tests may change any field except the topmost bit of
// exStyle, which must go through SetWindowPos to keep the stacking consistent.
struct FakeWindow {
    WindowHandle handle = NO_WINDOW;
    bool alive = true;
    // A child window (of the old shells' taskbar chain) is in no stacking order.
    WindowHandle parent = NO_WINDOW;
    std::string title;
    std::string className;
    std::uint32_t exStyle = 0;
    WindowHandle owner = NO_WINDOW;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    // A minimized window that comes back maximized.
    bool restoreMaximized = false;
    // As a placement gives it: in the coordinates of the primary monitor's
    // work area, but for a tool window.
    RectRecord normalPosition{};
    PointRecord minPosition{-1, -1};
    PointRecord maxPosition{-1, -1};
    bool cloaked = false;
    bool placementFails = false;
    // SetPlacement is refused, as Wine refuses it for another program's
    // window.
    bool setPlacementFails = false;
    // The window's thread does not answer: every call that acts on the window
    // would wait for it for good, and requests queued for it wait until it
    // answers again.
    bool hung = false;
    // The window's thread takes its queued requests only at the next pause
    // of the program, not at once.
    bool lagging = false;
    // Once a show puts the window on screen, its thread stops answering
    // (drawing it again takes long), hung from then on.
    bool hangsOnceShown = false;
    // The same once the window is given a place in the stacking order.
    bool hangsOnceMoved = false;
    // The window's thread takes a SetPlacement or SwitchToThisWindow only
    // after the caller stopped waiting: the call answers false (nothing done)
    // and lands when the test calls LandLateCalls.
    bool callsLate = false;
    std::uint32_t processId = 1;
    std::uint32_t threadId = 0;
};

struct FakeNotice {
    EngineNotice notice;
    WindowHandle owner;
    bool operator==(const FakeNotice& other) const { return notice == other.notice && owner == other.owner; }
};

// The log entries of the acting calls, as the fake writes them.
std::string ShowWindowCall(WindowHandle window, int showCommand);
std::string SetWindowPosCall(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags);
std::string SetPlacementCall(WindowHandle window, std::uint32_t showCmd);
std::string SwitchCall(WindowHandle window);
std::string MoveCall(WindowHandle window, const RectRecord& rect);
std::string NoticeCall(EngineNotice notice);
std::string ExitProcessCall(unsigned exitCode);

class FakeWindowSystem : public WindowSystem {
public:
    // A new window at the top of its band; handles run 0x1000, 0x1010, ...
    WindowHandle AddWindow(const FakeWindowOptions& options);
    WindowHandle AddWindow(const std::string& title);
    void DestroyWindow(WindowHandle window);
    // Its program makes the window the child of another (a tool docked into
    // its main window): it leaves the top-level windows but still exists.
    void MakeChild(WindowHandle window, WindowHandle parent);
    // The window's state, also after it was destroyed.
    FakeWindow& Window(WindowHandle window);
    void SetForeground(WindowHandle window) { foreground_ = window; }
    // The screen's monitors, each with its area, work area and DPI; one of
    // 1280 x 800 at 100 % without a taskbar unless a test says otherwise.
    std::vector<MonitorRecord> monitors{{{0, 0, 1280, 800}, {0, 0, 1280, 800}, true}};

    // Every acting call in order: ShowWindow, SetWindowPos, SetPlacement,
    // SwitchToThisWindow, MoveWindowAsync, ReportNotice, ExitProcess.
    std::vector<std::string> calls;
    std::vector<FakeNotice> notices;
    // Every read of a window's title or class name: for another process's
    // window each is a cross-process request.
    struct TextRead {
        WindowHandle window;
        std::string what;  // "title" or "class"
        int bufferSize;
        bool operator==(const TextRead& other) const {
            return window == other.window && what == other.what && bufferSize == other.bufferSize;
        }
    };
    std::vector<TextRead> textReads;
    // Runs while a notice is open, as its message box's modal loop lets
    // other messages of the program in.
    std::function<void()> whileNoticeOpen;
    std::optional<unsigned> exitCode;

    bool IsWindow(WindowHandle window) override;
    bool IsIconic(WindowHandle window) override;
    bool IsZoomed(WindowHandle window) override;
    bool IsWindowVisible(WindowHandle window) override;
    std::string WindowTitle(WindowHandle window, int bufferSize) override;
    std::string ClassName(WindowHandle window, int bufferSize) override;
    std::uint32_t ExtendedStyle(WindowHandle window) override;
    WindowHandle Owner(WindowHandle window) override;
    bool IsCloaked(WindowHandle window) override;
    WindowHandle FindChildWindow(WindowHandle parent, WindowHandle childAfter, const char* className) override;
    bool ShowWindow(WindowHandle window, int showCommand) override;
    // Logged as ShowWindow is; carried out at once unless the window hangs or
    // lags.
    void ShowWindowAsync(WindowHandle window, int showCommand) override;
    std::vector<WindowHandle> TopLevelWindows() override;
    WindowHandle TopWindow() override;
    WindowHandle ForegroundWindow() override;
    // With raisesWait, a queued raise to the top (INSERT_TOP) is carried out
    // as the Wine window system does below a window always on top: by a call
    // that waits for the window's thread up to RAISE_WAIT_US; one that
    // outlives it is in flight and lands with LandLateCalls.
    bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) override;
    void QueueWindowPos(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) override;
    bool raisesWait = false;
    // With probesWait, IsResponding waits PROBE_WAIT_US for a thread that
    // does not answer, as a thread that stopped answering only a moment ago
    // does (the system takes a thread for hung at once only after seconds).
    bool probesWait = false;
    static constexpr std::uint64_t PROBE_WAIT_US = 100000;
    static constexpr std::uint64_t RAISE_WAIT_US = 250000;
    int raiseWaitsMissed = 0;
    bool GetPlacement(WindowHandle window, PlacementRecord& placement) override;
    bool SetPlacement(WindowHandle window, const PlacementRecord& placement) override;
    bool SwitchToThisWindow(WindowHandle window, bool altTab) override;
    bool CallInFlight(WindowHandle window) override;
    // Carries out the calls that answered late, in the order they were made.
    void LandLateCalls();
    // The program that made them ended: a call waits in its caller's thread,
    // and ends with it, unlike a request queued for the window's thread.
    void DropLateCalls() { lateCalls_.clear(); }
    // Queued as ShowWindowAsync is. It sets the normal position of a window
    // that is neither minimized nor maximized (in the coordinates of the
    // primary monitor's work area, as placements are); one that is keeps it,
    // as the system's windows do.
    void MoveWindowAsync(WindowHandle window, const RectRecord& rect) override;
    std::vector<MonitorRecord> Monitors() override { return monitors; }
    // A simulated clock: it moves only in pauses.
    std::uint64_t Microseconds() override { return now_; }
    void Pause(unsigned milliseconds) override;
    // Lets every thread that answers take its queued requests, as it does
    // when the program pauses. With a shuffle the threads take them one at a
    // time in an order it draws, as threads of many programs run.
    void RunQueuedRequests();
    std::function<std::size_t(std::size_t)> shuffle;  // a number below its argument
    // With a shuffle and nesting, a thread with several requests queued may
    // carry a later one before an earlier one for another of its windows, as
    // a thread does that takes its next request while still inside the one
    // before (under Wine, one program's many windows restacked at once).
    bool nesting = false;
    // Requests queued for the window and not yet carried out.
    std::size_t QueuedRequests(WindowHandle window) const;
    // True when the window is hidden once its thread has taken every request
    // queued for it and every late call has landed: it is hidden now and
    // nothing queued shows it, or the last of them hides it.
    bool EndsHidden(WindowHandle window) const;
    std::uint32_t ThreadOf(WindowHandle window) const;
    // Runs in every pause, before the queues are served.
    std::function<void()> whilePausing;
    int pauses = 0;
    void ReportNotice(EngineNotice notice, WindowHandle owner) override;
    [[noreturn]] void ExitProcess(unsigned exitCode) override;

    // The taskbar of an old shell, in a process of its own with pointers of
    // shellBits: "Shell_TrayWnd" > "ReBarWindow32" > "MSTaskSwWClass" > a
    // "ToolbarWindow32", or a "SysTabControl32" with tabs. It answers the
    // button and tab-item requests from shellItems, writing its records in the
    // shell's own layout into the shell's memory. Returns the control.
    struct ShellItem {
        WindowHandle window;
        bool active;            // checked button, selected (pressed) tab
        bool flashing = false;  // a highlighted tab: the task wants attention
    };
    WindowHandle AddOldShellTaskbar(bool tabs, int shellBits);
    std::vector<ShellItem> shellItems;
    // Runs right after the shell has answered the item count, as if the
    // shell changed its items between the count and the reads.
    std::function<void()> afterShellCount;
    bool shellOpenFails = false;
    bool shellAllocFails = false;
    // Open process handles and remote allocations, to check that a walk
    // releases what it took.
    int openProcesses = 0;
    std::size_t RemoteAllocations() const { return remote_.size() - shellDataBlocks_; }

    std::uint32_t WindowProcessId(WindowHandle window) override;
    std::uint32_t WindowThreadId(WindowHandle window) override;
    ProcessHandle OpenProcess(std::uint32_t processId) override;
    int ProcessBits(ProcessHandle process) override;
    std::uint64_t AllocateRemote(ProcessHandle process, std::size_t size) override;
    bool ReadRemote(ProcessHandle process, std::uint64_t address, void* buffer, std::size_t size) override;
    bool WriteRemote(ProcessHandle process, std::uint64_t address, const void* buffer, std::size_t size) override;
    void FreeRemote(ProcessHandle process, std::uint64_t address) override;
    void CloseProcess(ProcessHandle process) override;
    bool SendWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                           std::intptr_t& result) override;
    bool IsResponding(WindowHandle window) override;
    // Lets the window's thread take its queued requests, unless it hangs.
    bool AwaitThread(WindowHandle window) override;
    int threadWaits = 0;
    // The shell stops answering, at once or after that many answers.
    bool shellHung = false;
    int shellAnswersBeforeHanging = 0;
    // Responsiveness probes made, and every acting call made on a hung
    // window (each would have frozen the program).
    int probes = 0;
    std::vector<std::string> callsOnHungWindows;

private:
    void NoteCallOnHungWindow(WindowHandle window);
    WindowHandle AddChildWindow(WindowHandle parent, const char* className);
    // The shell's bytes at [address, address + size), or null.
    std::uint8_t* RemoteBytes(std::uint64_t address, std::size_t size);
    std::uint64_t ShellDataBlock(std::size_t item);
    std::intptr_t AnswerShellRequest(std::uint32_t message, std::uintptr_t item, std::intptr_t address);

    WindowHandle shellControl_ = NO_WINDOW;
    bool shellTabs_ = false;
    int shellBits_ = 32;
    std::map<std::uint64_t, std::vector<std::uint8_t>> remote_;
    std::uint64_t nextRemote_ = 0x10000;
    std::size_t shellDataBlocks_ = 0;

    // The live window of a handle, or null.
    FakeWindow* Find(WindowHandle window);
    bool Topmost(const FakeWindow& window) const { return (window.exStyle & EXSTYLE_TOPMOST) != 0; }
    void Unstack(WindowHandle window);
    // Puts the window at the top of the band its topmost bit names.
    void StackAtBandTop(FakeWindow& window);
    void Activate(FakeWindow& window);
    // Out of the minimized state into the state it had before; shown.
    void Restore(FakeWindow& window);
    void Minimize(FakeWindow& window);
    // ShowWindow's effect, without logging.
    bool ApplyShow(FakeWindow& window, int showCommand);

    // A request queued for a window's thread.
    struct QueuedRequest {
        WindowHandle window;
        enum Kind { Show, Position, Move } kind;
        int showCommand;
        WindowHandle insertAfter;
        std::uint32_t flags;
        RectRecord rect;
    };
    // Per thread, in the order asked.
    std::map<std::uint32_t, std::deque<QueuedRequest>> queued_;
    // Takes the thread's next request to carry out: the first, or with
    // nesting one drawn among those that no earlier one of their window holds
    // back.
    QueuedRequest TakeNext(std::deque<QueuedRequest>& queue);
    // True while some window of the thread hangs (or, with lagging too, lags).
    bool ThreadBlocked(std::uint32_t thread, bool countLagging) const;
    void Carry(const QueuedRequest& request);
    // A placement or activation still on its way.
    struct LateCall {
        WindowHandle window;
        bool placement;
        PlacementRecord place;
        bool raise = false;
        std::uint32_t flags = 0;
    };
    std::vector<LateCall> lateCalls_;
    std::uint64_t now_ = 1000000;
    // SetWindowPos's effect, without logging.
    bool ApplyPosition(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags);
    void ApplyMove(WindowHandle window, const RectRecord& rect);
    // Carries out one queued request.
    // True when a request for the window is carried out now.
    bool TakesRequestsNow(WindowHandle window);

    std::deque<FakeWindow> windows_;   // references stay valid as windows are added
    std::vector<WindowHandle> stack_;  // top first
    WindowHandle foreground_ = NO_WINDOW;
};

}  // namespace moritelda
