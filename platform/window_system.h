// The one door between moritelda's engine and the window system.
//
// The desktop engine and the storage code speak only to this interface, in
// their own small types. Its Win32 implementation is the only engine code that
// includes <windows.h>; a fake implementation simulates windows, stacking
// order, placements and a taskbar so that the engine's logic runs natively.
// The interface holds no decisions: it reports and it acts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace moritelda {

// A top-level window; 0 is "none".
using WindowHandle = std::uintptr_t;
// An open handle of another process; 0 is "none".
using ProcessHandle = std::uintptr_t;
constexpr WindowHandle NO_WINDOW = 0;
// Insert-after values of SetWindowPos.
constexpr WindowHandle INSERT_TOP = 0;
constexpr WindowHandle INSERT_BOTTOM = 1;
constexpr WindowHandle INSERT_TOPMOST = static_cast<WindowHandle>(-1);
constexpr WindowHandle INSERT_NOTOPMOST = static_cast<WindowHandle>(-2);

// Show commands passed to ShowWindow.
enum ShowCommand : std::int32_t {
    SHOW_HIDE = 0,
    SHOW_NORMAL = 1,
    SHOW_SHOWMINIMIZED = 2,  // also the state a placement gives a minimized window
    SHOW_MAXIMIZED = 3,
    SHOW_NOACTIVATE = 4,
    SHOW_SHOW = 5,
    SHOW_MINIMIZE = 6,
    SHOW_MINNOACTIVE = 7,
    SHOW_SHOWNA = 8,
    SHOW_RESTORE = 9,
    SHOW_FORCEMINIMIZE = 11,
};

// SetWindowPos flags used by the engine.
constexpr std::uint32_t POS_NOSIZE = 0x0001;
constexpr std::uint32_t POS_NOMOVE = 0x0002;
constexpr std::uint32_t POS_NOZORDER = 0x0004;
constexpr std::uint32_t POS_NOACTIVATE = 0x0010;
constexpr std::uint32_t POS_SHOWWINDOW = 0x0040;
// The request is queued for the window's thread instead of waited for.
constexpr std::uint32_t POS_ASYNCWINDOWPOS = 0x4000;

// Extended window styles the engine looks at.
constexpr std::uint32_t EXSTYLE_TOPMOST = 0x00000008;
constexpr std::uint32_t EXSTYLE_TOOLWINDOW = 0x00000080;
constexpr std::uint32_t EXSTYLE_APPWINDOW = 0x00040000;
constexpr std::uint32_t EXSTYLE_NOACTIVATE = 0x08000000;

// What the engine has to tell the user. How each is worded and how it looks
// is the window system's business, not the engine's.
enum class EngineNotice {
    SwitchRefused,       // no switching while the settings window is shown
    WindowLimit,         // too many windows: the program ends
    TaskButtonNotFound,  // there is no taskbar to read the tasks from
};

struct PointRecord {
    std::int32_t x;
    std::int32_t y;
};

struct RectRecord {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// The fields of a Win32 WINDOWPLACEMENT, in its order and sizes (44 bytes).
struct PlacementRecord {
    std::uint32_t length;
    std::uint32_t flags;
    std::uint32_t showCmd;
    PointRecord minPosition;
    PointRecord maxPosition;
    RectRecord normalPosition;
};
static_assert(sizeof(PlacementRecord) == 44, "placement record must match WINDOWPLACEMENT");
constexpr std::uint32_t PLACEMENT_LENGTH = 44;

// The DPI of a monitor at 100 %.
constexpr std::uint32_t STANDARD_DPI = 96;

// One monitor of the screen, in screen coordinates: the pixels of the
// screen, whatever its scale.
struct MonitorRecord {
    RectRecord area;
    // The part of it that windows may use: the area without the taskbar and
    // the other bars docked at its edges.
    RectRecord workArea;
    // The primary monitor: its top left corner is (0,0) of the screen, and
    // the top left corner of its work area is (0,0) of the placements of all
    // but tool windows.
    bool primary;
    // The DPI the windows on it are laid out for: 144 at a scale of 150 %.
    // Captions and frames are that much taller there.
    std::uint32_t dpi = STANDARD_DPI;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // State queries. A window that no longer exists answers false, "" or 0.
    virtual bool IsWindow(WindowHandle window) = 0;
    virtual bool IsIconic(WindowHandle window) = 0;
    virtual bool IsZoomed(WindowHandle window) = 0;
    virtual bool IsWindowVisible(WindowHandle window) = 0;
    // The title as GetWindowTextA gives it into a buffer of bufferSize bytes:
    // at most bufferSize - 1 bytes.
    virtual std::string WindowTitle(WindowHandle window, int bufferSize) = 0;
    // The class name as GetClassNameA gives it into a buffer of bufferSize bytes.
    virtual std::string ClassName(WindowHandle window, int bufferSize) = 0;
    virtual std::uint32_t ExtendedStyle(WindowHandle window) = 0;
    virtual WindowHandle Owner(WindowHandle window) = 0;
    // True when the system keeps the window off screen although it counts as
    // visible (DWMWA_CLOAKED); false where the system has no such notion.
    virtual bool IsCloaked(WindowHandle window) = 0;
    // FindWindowExA(parent, childAfter, className, any title); parent none
    // searches the top-level windows.
    virtual WindowHandle FindChildWindow(WindowHandle parent, WindowHandle childAfter, const char* className) = 0;

    virtual bool ShowWindow(WindowHandle window, int showCommand) = 0;
    // Asks for the show command without waiting for the window's thread: for
    // a window of another thread the request is queued for that thread, which
    // carries out its requests in the order they were asked. Whether and when
    // the window reached the state is seen only in its state afterwards.
    virtual void ShowWindowAsync(WindowHandle window, int showCommand) = 0;

    // Every top-level window, from the top of the stacking order down.
    virtual std::vector<WindowHandle> TopLevelWindows() = 0;
    // The window at the top of the stacking order.
    virtual WindowHandle TopWindow() = 0;
    virtual WindowHandle ForegroundWindow() = 0;
    // With POS_ASYNCWINDOWPOS the request is queued for the window's thread.
    // A system that draws a raise only when the window goes above every
    // other (Wine) may carry out a raise (INSERT_TOP) of an ordinary window
    // by calls that wait for the window's thread a short while instead: a
    // call that outlives its wait is then in flight (CallInFlight).
    virtual bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) = 0;
    // The same request only ever queued for the window's thread, never by a
    // call that waits: for a window whose thread is late already, which
    // takes it when it answers again.
    virtual void QueueWindowPos(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) = 0;
    // A restack begins or ends. In between, the engine asks for nothing but
    // the order of windows already shown or being shown: which windows are
    // always on top on the screen and which windows own which stay as they
    // were at its first raise, and a system may read them once for all its
    // raises. A system that reads nothing ahead ignores both.
    virtual void BeginRestack() {}
    virtual void EndRestack() {}
    virtual bool GetPlacement(WindowHandle window, PlacementRecord& placement) = 0;
    // SetPlacement and SwitchToThisWindow have no queued form. For a window of
    // another thread they wait for that thread only a short while: false (or
    // nothing done, as far as the caller can see) when it did not answer in
    // time; the request may still be carried out later.
    virtual bool SetPlacement(WindowHandle window, const PlacementRecord& placement) = 0;
    virtual bool SwitchToThisWindow(WindowHandle window, bool altTab) = 0;
    // True while a SetPlacement, SwitchToThisWindow or waiting raise that did
    // not finish in its short wait is still on its way for the window: it may
    // land at any later moment, after requests asked since, so the window's
    // state says nothing certain until it has.
    virtual bool CallInFlight(WindowHandle window) = 0;
    // Moves and sizes the window to rect (screen coordinates) without
    // changing its place in the order or activating it, queued as
    // ShowWindowAsync is: SetWindowPos with POS_ASYNCWINDOWPOS | POS_NOZORDER
    // | POS_NOACTIVATE. It works on another program's window where SetPlacement
    // does not (under Wine).
    virtual void MoveWindowAsync(WindowHandle window, const RectRecord& rect) = 0;
    // The monitors of the screen as they are now, the primary one among them;
    // none when the system could not tell.
    virtual std::vector<MonitorRecord> Monitors() = 0;

    // A steady clock in microseconds, for the completion waits and the
    // timing of a switch's phases.
    virtual std::uint64_t Microseconds() = 0;
    // Waits about that long without letting any message in: no window
    // procedure of the program runs meanwhile.
    virtual void Pause(unsigned milliseconds) = 0;

    // Reading the taskbar's control inside the shell's process. A process
    // handle of 0 is "none"; remote addresses are those of the shell's process.
    virtual std::uint32_t WindowProcessId(WindowHandle window) = 0;
    // The thread that serves the window's messages and takes the requests
    // queued for it; 0 for a window that no longer exists.
    virtual std::uint32_t WindowThreadId(WindowHandle window) = 0;
    virtual ProcessHandle OpenProcess(std::uint32_t processId) = 0;
    // The shell's pointer size in bits (32 or 64), or 0 when this process
    // cannot read that process's records at all.
    virtual int ProcessBits(ProcessHandle process) = 0;
    // Committed read-write memory in the process; 0 when none can be had.
    virtual std::uint64_t AllocateRemote(ProcessHandle process, std::size_t size) = 0;
    virtual bool ReadRemote(ProcessHandle process, std::uint64_t address, void* buffer, std::size_t size) = 0;
    virtual bool WriteRemote(ProcessHandle process, std::uint64_t address, const void* buffer, std::size_t size) = 0;
    virtual void FreeRemote(ProcessHandle process, std::uint64_t address) = 0;
    virtual void CloseProcess(ProcessHandle process) = 0;
    // A message to another process's window, answered synchronously. False
    // when that window's thread did not answer within a short wait (it is
    // hung, or too busy): a hung program must never freeze moritelda.
    virtual bool SendWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam, std::intptr_t& result) = 0;
    // Waits a short while at most until the window's thread has taken the
    // requests queued for it so far and has come back to its message loop,
    // and any call in flight for the window has returned; no message of the
    // program's own is let in meanwhile. False when the thread did not come
    // back in time.
    virtual bool AwaitThread(WindowHandle window) = 0;
    // True when the window's thread answers a message within a short wait;
    // asked of a window that was late before, so that nobody waits for it
    // again while its program hangs.
    virtual bool IsResponding(WindowHandle window) = 0;

    // Tells the user, and returns once the user has read it (a modal loop
    // meanwhile lets the program's messages in); owner is the window the
    // notice belongs to, or none.
    virtual void ReportNotice(EngineNotice notice, WindowHandle owner) = 0;
    // Ends the process at once. Never returns.
    [[noreturn]] virtual void ExitProcess(unsigned exitCode) = 0;
};

// One restack, from its first request to its last (BeginRestack, EndRestack).
class RestackScope {
public:
    explicit RestackScope(WindowSystem& windows) : windows_(windows) { windows_.BeginRestack(); }
    ~RestackScope() { windows_.EndRestack(); }
    RestackScope(const RestackScope&) = delete;
    RestackScope& operator=(const RestackScope&) = delete;

private:
    WindowSystem& windows_;
};

}  // namespace moritelda
