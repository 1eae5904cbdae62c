/*
 * Simulates the window system for native tests. Windows are kept in windows_ in creation order,
 * with each handle derived from its index. stack_ holds the live top-level windows in z-order,
 * with the topmost band first. Each request is written to calls as text by the *Call formatters,
 * so a test can compare the exact sequence. An asynchronous request to a thread with a hung or
 * lagging window, or with requests already queued, waits in queued_ for that thread until Pause or
 * AwaitThread carries it out. A late call waits in lateCalls_ until LandLateCalls. now_ is a
 * simulated clock in microseconds, since Pause adds milliseconds times 1000.
 */
#include "support/fake_window_system.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace moritelda {

namespace {

// handle = FIRST_HANDLE + HANDLE_STEP * index, so the third window made gets 0x1020. Window, Find
// and ThreadOf reverse this.
constexpr WindowHandle FIRST_HANDLE = 0x1000;
constexpr WindowHandle HANDLE_STEP = 0x10;
// Flag in placement.flags meaning a minimized window restores to maximized.
constexpr std::uint32_t PLACEMENT_RESTORETOMAXIMIZED = 0x0002;
// Handled in ApplyShow the same way as SHOW_NORMAL.
constexpr int SHOW_SHOWDEFAULT = 10;

// The four INSERT_ pseudo-handles are written by name, so a recorded call reads "top" and not a
// number. Other handles are written in lower-case hex, as in 0x1010.
std::string HandleText(WindowHandle window) {
    switch (window) {
    case INSERT_TOP: return "top";
    case INSERT_BOTTOM: return "bottom";
    case INSERT_TOPMOST: return "topmost";
    case INSERT_NOTOPMOST: return "notopmost";
    default: break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(window));
    return text;
}

// Compares the lengths first, then ASCII letters without regard to case.
bool SameClassName(const std::string& a, const char* b) {
    const std::size_t length = std::char_traits<char>::length(b);
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Behaves like a buffer of bufferSize bytes that keeps one byte for the terminator: "Editor" with
// 4 gives "Edi", and a size of 1 or less gives "".
std::string Clip(const std::string& text, int bufferSize) {
    if (bufferSize <= 0) return "";
    return text.substr(0, static_cast<std::size_t>(bufferSize - 1));
}

}  // namespace

std::string ShowWindowCall(WindowHandle window, int showCommand) {
    return "ShowWindow " + HandleText(window) + " " + std::to_string(showCommand);
}

// Flags are written in hex, and after AsyncWindowPos they include that bit.
std::string SetWindowPosCall(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(flags));
    return "SetWindowPos " + HandleText(window) + " " + HandleText(insertAfter) + " " + text;
}

std::string SetPlacementCall(WindowHandle window, std::uint32_t showCmd) {
    return "SetPlacement " + HandleText(window) + " " + std::to_string(showCmd);
}

std::string SwitchCall(WindowHandle window) { return "SwitchToThisWindow " + HandleText(window); }

// The rectangle is written as left,top,right,bottom.
std::string MoveCall(WindowHandle window, const RectRecord& rect) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int>(rect.left), static_cast<int>(rect.top),
                  static_cast<int>(rect.right), static_cast<int>(rect.bottom));
    return "MoveWindowAsync " + HandleText(window) + " " + text;
}

std::string NoticeCall(EngineNotice notice) {
    switch (notice) {
    case EngineNotice::SwitchRefused: return "Notice SwitchRefused";
    case EngineNotice::WindowLimit: return "Notice WindowLimit";
    case EngineNotice::TaskButtonNotFound: return "Notice TaskButtonNotFound";
    }
    // Reached only for a value outside the enum.
    return "Notice ?";
}

std::string ExitProcessCall(unsigned exitCode) { return "ExitProcess " + std::to_string(exitCode); }

WindowHandle FakeWindowSystem::AddWindow(const FakeWindowOptions& options) {
    FakeWindow window;
    // windows_ never shrinks, so a handle is never given out twice.
    window.handle = FIRST_HANDLE + HANDLE_STEP * windows_.size();
    window.title = options.title;
    window.className = options.className;
    window.exStyle = options.exStyle;
    window.owner = options.owner;
    window.visible = options.visible;
    window.minimized = options.minimized;
    // When both minimized and maximized are asked for, the window is minimized and restores to
    // maximized.
    window.maximized = options.maximized && !options.minimized;
    window.restoreMaximized = options.maximized && options.minimized;
    window.normalPosition = options.normalPosition;
    window.cloaked = options.cloaked;
    window.processId = options.processId;
    window.threadId = options.threadId;
    windows_.push_back(window);
    // A new window goes to the top of its band: the very top when it is topmost, otherwise just
    // below the topmost windows.
    StackAtBandTop(windows_.back());
    return window.handle;
}

WindowHandle FakeWindowSystem::AddWindow(const std::string& title) {
    FakeWindowOptions options;
    options.title = title;
    return AddWindow(options);
}

void FakeWindowSystem::DestroyWindow(WindowHandle window) {
    FakeWindow& destroyed = Window(window);
    // The entry stays in windows_ with alive cleared. Find then returns null, but Window still
    // returns it.
    destroyed.alive = false;
    Unstack(window);
    if (foreground_ == window) foreground_ = NO_WINDOW;
}

void FakeWindowSystem::MakeChild(WindowHandle window, WindowHandle parent) {
    Window(window).parent = parent;
    // Leaving the stack means it is no longer top-level for TopLevelWindows or FindChildWindow
    // with no parent.
    Unstack(window);
}

FakeWindow& FakeWindowSystem::Window(WindowHandle window) {
    const WindowHandle index = (window - FIRST_HANDLE) / HANDLE_STEP;
    // Throws on any handle that was never given out, including one off the step grid such as
    // 0x1008. It does not check alive.
    if (window < FIRST_HANDLE || index >= windows_.size() || windows_[index].handle != window) {
        throw std::out_of_range("no such fake window");
    }
    return windows_[index];
}

FakeWindow* FakeWindowSystem::Find(WindowHandle window) {
    const WindowHandle index = (window - FIRST_HANDLE) / HANDLE_STEP;
    if (window < FIRST_HANDLE || index >= windows_.size()) return nullptr;
    FakeWindow& found = windows_[index];
    // A destroyed window is null here, so each query answers as if the window were gone.
    return found.handle == window && found.alive ? &found : nullptr;
}

void FakeWindowSystem::Unstack(WindowHandle window) {
    stack_.erase(std::remove(stack_.begin(), stack_.end(), window), stack_.end());
}

void FakeWindowSystem::StackAtBandTop(FakeWindow& window) {
    Unstack(window.handle);
    auto position = stack_.begin();
    // The lambda dereferences Find without a check. That holds because stack_ keeps only live
    // windows: DestroyWindow and MakeChild unstack.
    if (!Topmost(window)) {
        position =
            std::find_if(stack_.begin(), stack_.end(), [this](WindowHandle other) { return !Topmost(*Find(other)); });
    }
    stack_.insert(position, window.handle);
}

void FakeWindowSystem::Activate(FakeWindow& window) {
    foreground_ = window.handle;
    StackAtBandTop(window);
}

void FakeWindowSystem::Restore(FakeWindow& window) {
    // Only a window that was minimized returns to its remembered maximized state; a shown window
    // keeps its current state.
    if (window.minimized) window.maximized = window.restoreMaximized;
    window.minimized = false;
    window.visible = true;
}

void FakeWindowSystem::Minimize(FakeWindow& window) {
    // The maximized state is saved only on the first minimize, so minimizing twice does not lose
    // it.
    if (!window.minimized) window.restoreMaximized = window.maximized;
    window.minimized = true;
    window.maximized = false;
    window.visible = true;
    if (foreground_ == window.handle) foreground_ = NO_WINDOW;
}

// Returns the visibility from before the command. An unknown command changes nothing.
bool FakeWindowSystem::ApplyShow(FakeWindow& window, int showCommand) {
    const bool wasVisible = window.visible;
    switch (showCommand) {
    case SHOW_HIDE:
        window.visible = false;
        if (foreground_ == window.handle) foreground_ = NO_WINDOW;
        break;
    case SHOW_NORMAL:
    case SHOW_SHOWDEFAULT:
        window.minimized = false;
        window.maximized = false;
        window.visible = true;
        Activate(window);
        break;
    case SHOW_RESTORE:
        Restore(window);
        Activate(window);
        break;
    case SHOW_SHOWMINIMIZED:
        Minimize(window);
        Activate(window);
        break;
    case SHOW_MAXIMIZED:
        window.minimized = false;
        window.maximized = true;
        window.visible = true;
        Activate(window);
        break;
    // Restores without activating, so neither the foreground nor the stacking changes.
    case SHOW_NOACTIVATE: Restore(window); break;
    case SHOW_SHOW:
        window.visible = true;
        Activate(window);
        break;
    case SHOW_MINIMIZE:
    case SHOW_MINNOACTIVE:
    case SHOW_FORCEMINIMIZE: Minimize(window); break;
    case SHOW_SHOWNA: window.visible = true; break;
    default: break;
    }
    // A window marked hangsOnceShown hangs when it goes from hidden to shown. From then on its
    // thread is blocked and later synchronous calls on it are noted.
    if (window.hangsOnceShown && window.visible && !wasVisible) window.hung = true;
    return wasVisible;
}

bool FakeWindowSystem::IsWindow(WindowHandle window) { return Find(window) != nullptr; }

bool FakeWindowSystem::IsIconic(WindowHandle window) {
    const FakeWindow* found = Find(window);
    return found && found->minimized;
}

bool FakeWindowSystem::IsZoomed(WindowHandle window) {
    const FakeWindow* found = Find(window);
    return found && found->maximized;
}

bool FakeWindowSystem::IsWindowVisible(WindowHandle window) {
    const FakeWindow* found = Find(window);
    return found && found->visible;
}

std::string FakeWindowSystem::WindowTitle(WindowHandle window, int bufferSize) {
    // Each read is logged with the buffer size asked for, even for a window that is gone.
    textReads.push_back({window, "title", bufferSize});
    const FakeWindow* found = Find(window);
    return found ? Clip(found->title, bufferSize) : "";
}

std::string FakeWindowSystem::ClassName(WindowHandle window, int bufferSize) {
    textReads.push_back({window, "class", bufferSize});
    const FakeWindow* found = Find(window);
    return found ? Clip(found->className, bufferSize) : "";
}

std::uint32_t FakeWindowSystem::ExtendedStyle(WindowHandle window) {
    const FakeWindow* found = Find(window);
    return found ? found->exStyle : 0;
}

WindowHandle FakeWindowSystem::Owner(WindowHandle window) {
    const FakeWindow* found = Find(window);
    return found ? found->owner : NO_WINDOW;
}

bool FakeWindowSystem::IsCloaked(WindowHandle window) {
    const FakeWindow* found = Find(window);
    return found && found->cloaked;
}

WindowHandle FakeWindowSystem::FindChildWindow(WindowHandle parent, WindowHandle childAfter, const char* className) {
    // Top-level windows in stacking order; children in the order they were made.
    std::vector<WindowHandle> candidates;
    if (parent == NO_WINDOW) {
        candidates = stack_;
    } else {
        for (const FakeWindow& window : windows_) {
            if (window.alive && window.parent == parent) candidates.push_back(window.handle);
        }
    }
    auto position = candidates.begin();
    if (childAfter != NO_WINDOW) {
        position = std::find(candidates.begin(), candidates.end(), childAfter);
        // A childAfter that is not among the candidates ends the search with no window.
        if (position == candidates.end()) return NO_WINDOW;
        ++position;
    }
    for (; position != candidates.end(); ++position) {
        // A null className matches any window. Every candidate is alive, so Find does not return
        // null here.
        if (!className || SameClassName(Find(*position)->className, className)) return *position;
    }
    return NO_WINDOW;
}

// Carried out at once, even on a hung window, and never queued. It returns the old visibility, or
// false for a window that is gone.
bool FakeWindowSystem::ShowWindow(WindowHandle window, int showCommand) {
    calls.push_back(ShowWindowCall(window, showCommand));
    NoteCallOnHungWindow(window);
    FakeWindow* found = Find(window);
    return found && ApplyShow(*found, showCommand);
}

// Does not check alive, so a destroyed window's queued requests are still found under its thread.
// A window with no threadId gets 0x40000000 plus its handle, a thread of its own.
std::uint32_t FakeWindowSystem::ThreadOf(WindowHandle window) const {
    const WindowHandle index = (window - FIRST_HANDLE) / HANDLE_STEP;
    if (window < FIRST_HANDLE || index >= windows_.size() || windows_[index].handle != window) return 0;
    const FakeWindow& found = windows_[index];
    // A window of a thread of its own: a number no test gives a thread.
    return found.threadId != 0 ? found.threadId : static_cast<std::uint32_t>(0x40000000u + window);
}

// Hung windows always block. Lagging ones block only when countLagging is set: they turn away
// immediate requests, yet their thread still carries out queued ones during Pause.
bool FakeWindowSystem::ThreadBlocked(std::uint32_t thread, bool countLagging) const {
    for (const FakeWindow& window : windows_) {
        if (!window.alive || ThreadOf(window.handle) != thread) continue;
        if (window.hung || (countLagging && window.lagging)) return true;
    }
    return false;
}

bool FakeWindowSystem::TakesRequestsNow(WindowHandle window) {
    // Requests for a window that is gone are applied at once, where they do nothing.
    if (Find(window) == nullptr) return true;
    const std::uint32_t thread = ThreadOf(window);
    // Requests keep their order: none overtakes one still queued.
    const auto queue = queued_.find(thread);
    return !ThreadBlocked(thread, true) && (queue == queued_.end() || queue->second.empty());
}

void FakeWindowSystem::ShowWindowAsync(WindowHandle window, int showCommand) {
    calls.push_back(ShowWindowCall(window, showCommand));
    if (!TakesRequestsNow(window)) {
        queued_[ThreadOf(window)].push_back({window, QueuedRequest::Show, showCommand, NO_WINDOW, 0, {}});
        return;
    }
    FakeWindow* found = Find(window);
    if (found) ApplyShow(*found, showCommand);
}

std::size_t FakeWindowSystem::QueuedRequests(WindowHandle window) const {
    const auto queue = queued_.find(ThreadOf(window));
    if (queue == queued_.end()) return 0;
    return static_cast<std::size_t>(std::count_if(queue->second.begin(), queue->second.end(),
                                                  [window](const QueuedRequest& one) { return one.window == window; }));
}

// Predicts the final visibility by replaying, in order, the thread's queued requests for the
// window. A late switch, or a late placement that does not hide, shows the window. A window that
// is gone answers false.
bool FakeWindowSystem::EndsHidden(WindowHandle window) const {
    const WindowHandle index = (window - FIRST_HANDLE) / HANDLE_STEP;
    if (window < FIRST_HANDLE || index >= windows_.size() || !windows_[index].alive) return false;
    bool visible = windows_[index].visible;
    const auto queue = queued_.find(ThreadOf(window));
    if (queue != queued_.end()) {
        for (const QueuedRequest& one : queue->second) {
            if (one.window != window) continue;
            if (one.kind == QueuedRequest::Show) visible = one.showCommand != SHOW_HIDE;
            else if (one.kind == QueuedRequest::Position && (one.flags & POS_SHOWWINDOW)) visible = true;
        }
    }
    for (const LateCall& call : lateCalls_) {
        if (call.window == window && (!call.placement || call.place.showCmd != SHOW_HIDE)) visible = true;
    }
    return !visible;
}

void FakeWindowSystem::Carry(const QueuedRequest& request) {
    switch (request.kind) {
    case QueuedRequest::Show:
        if (FakeWindow* target = Find(request.window)) ApplyShow(*target, request.showCommand);
        break;
    case QueuedRequest::Position: ApplyPosition(request.window, request.insertAfter, request.flags); break;
    case QueuedRequest::Move: ApplyMove(request.window, request.rect); break;
    }
}

void FakeWindowSystem::RunQueuedRequests() {
    // A thread whose windows are all gone has nothing left to carry out.
    for (auto& [thread, queue] : queued_) {
        // Requests for windows that are gone are dropped first.
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [this](const QueuedRequest& one) { return Find(one.window) == nullptr; }),
                    queue.end());
    }
    for (;;) {
        std::vector<std::uint32_t> ready;
        for (const auto& [thread, queue] : queued_) {
            // Only a hung window keeps a thread from running; lagging is ignored here.
            if (!queue.empty() && !ThreadBlocked(thread, false)) ready.push_back(thread);
        }
        if (ready.empty()) return;
        // Without shuffle, each ready thread is drained in thread-id order in a single pass.
        if (!shuffle) {
            // Thread after thread, each emptying its queue.
            for (const std::uint32_t thread : ready) {
                std::deque<QueuedRequest>& queue = queued_[thread];
                while (!queue.empty()) {
                    const QueuedRequest request = queue.front();
                    queue.pop_front();
                    Carry(request);
                }
            }
            return;
        }
        // With shuffle, a single request is taken from a ready thread chosen by shuffle(n), which
        // gives an index below n. Readiness is checked again before the next request, so a request
        // that hangs its window stops its thread.
        Carry(TakeNext(queued_[ready[shuffle(ready.size())]]));
    }
}

void FakeWindowSystem::Pause(unsigned milliseconds) {
    ++pauses;
    // Zero milliseconds still advances the clock by 100.
    now_ += milliseconds == 0 ? 100 : milliseconds * 1000u;
    // The hook runs before queued requests are carried out, so a test can unhang a window at that
    // point.
    if (whilePausing) whilePausing();
    RunQueuedRequests();
}

std::vector<WindowHandle> FakeWindowSystem::TopLevelWindows() { return stack_; }

WindowHandle FakeWindowSystem::TopWindow() { return stack_.empty() ? NO_WINDOW : stack_.front(); }

WindowHandle FakeWindowSystem::ForegroundWindow() { return foreground_; }

void FakeWindowSystem::QueueWindowPos(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) {
    // The async flag is added both to the recorded call and to the request that is applied or
    // queued.
    flags |= POS_ASYNCWINDOWPOS;
    calls.push_back(SetWindowPosCall(window, insertAfter, flags));
    if (!TakesRequestsNow(window)) {
        queued_[ThreadOf(window)].push_back({window, QueuedRequest::Position, 0, insertAfter, flags, {}});
        return;
    }
    ApplyPosition(window, insertAfter, flags);
}

bool FakeWindowSystem::SetWindowPos(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) {
    // In raisesWait mode, a raise to the top of a live window with no call in flight waits for
    // that window's thread.
    if (raisesWait && insertAfter == INSERT_TOP && (flags & POS_NOZORDER) == 0 && Find(window) != nullptr &&
        !CallInFlight(window)) {
        calls.push_back(SetWindowPosCall(window, insertAfter, flags));
        // Whatever is queued for the thread comes first.
        if (TakesRequestsNow(window) || !ThreadBlocked(ThreadOf(window), false)) {
            AwaitThread(window);
            return ApplyPosition(window, insertAfter, flags & ~POS_ASYNCWINDOWPOS);
        }
        // A hung thread makes the wait time out: the clock advances by RAISE_WAIT_US and the raise
        // is held back until LandLateCalls.
        now_ += RAISE_WAIT_US;
        ++raiseWaitsMissed;
        LateCall late{window, false, {}};
        late.raise = true;
        late.flags = flags & ~POS_ASYNCWINDOWPOS;
        lateCalls_.push_back(late);
        return false;
    }
    calls.push_back(SetWindowPosCall(window, insertAfter, flags));
    if (flags & POS_ASYNCWINDOWPOS) {
        if (!TakesRequestsNow(window)) {
            queued_[ThreadOf(window)].push_back({window, QueuedRequest::Position, 0, insertAfter, flags, {}});
            // A queued request reports success whenever the window exists.
            return Find(window) != nullptr;
        }
    } else {
        // Only synchronous calls count as calls made on a hung window.
        NoteCallOnHungWindow(window);
    }
    return ApplyPosition(window, insertAfter, flags);
}

bool FakeWindowSystem::ApplyPosition(WindowHandle window, WindowHandle insertAfter, std::uint32_t flags) {
    FakeWindow* moved = Find(window);
    if (!moved) return false;
    // Any change of z-order hangs a window marked hangsOnceMoved.
    if (moved->hangsOnceMoved && !(flags & POS_NOZORDER)) moved->hung = true;
    // Placing a window after itself leaves its z-order as it is.
    if (!(flags & POS_NOZORDER) && insertAfter != window) {
        if (insertAfter == INSERT_TOPMOST) {
            moved->exStyle |= EXSTYLE_TOPMOST;
            StackAtBandTop(*moved);
        } else if (insertAfter == INSERT_NOTOPMOST) {
            // A window that is not topmost keeps its place.
            if (Topmost(*moved)) {
                moved->exStyle &= ~EXSTYLE_TOPMOST;
                StackAtBandTop(*moved);
            }
        } else if (insertAfter == INSERT_TOP) {
            StackAtBandTop(*moved);
        } else if (insertAfter == INSERT_BOTTOM) {
            moved->exStyle &= ~EXSTYLE_TOPMOST;
            Unstack(window);
            stack_.push_back(window);
        } else {
            FakeWindow* above = Find(insertAfter);
            if (!above) return false;
            // As the system documents it: a window put above a topmost window
            // becomes topmost, one put below a window that is not topmost
            // stops being topmost.
            Unstack(window);
            // Only windows in stack_ are expected here. In a stack T1, T2, N1, N2, with T topmost:
            // placed after T1, the window lands above T2 and becomes topmost. Placed after N1, it
            // stops being topmost. Placed after T2, it keeps its style.
            const auto below = std::find(stack_.begin(), stack_.end(), insertAfter) + 1;
            const bool aboveTopmost = below != stack_.end() && Topmost(*Find(*below));
            if (aboveTopmost) moved->exStyle |= EXSTYLE_TOPMOST;
            else if (!Topmost(*above)) moved->exStyle &= ~EXSTYLE_TOPMOST;
            stack_.insert(below, window);
        }
    }
    if (flags & POS_SHOWWINDOW) moved->visible = true;
    // Without SWP_NOACTIVATE the window is activated, which raises it to the
    // top of its band whatever place it was given.
    if (!(flags & POS_NOACTIVATE) && moved->visible) Activate(*moved);
    return true;
}

void FakeWindowSystem::MoveWindowAsync(WindowHandle window, const RectRecord& rect) {
    calls.push_back(MoveCall(window, rect));
    if (!TakesRequestsNow(window)) {
        queued_[ThreadOf(window)].push_back({window, QueuedRequest::Move, 0, NO_WINDOW, 0, rect});
        return;
    }
    ApplyMove(window, rect);
}

void FakeWindowSystem::ApplyMove(WindowHandle window, const RectRecord& rect) {
    FakeWindow* moved = Find(window);
    // Minimized and maximized windows ignore the move.
    if (moved == nullptr || moved->minimized || moved->maximized) return;
    // The move is in screen coordinates; the normal position, but a tool
    // window's, in those of the primary monitor's work area.
    PointRecord origin{0, 0};
    for (const MonitorRecord& monitor : monitors) {
        if (monitor.primary && !(moved->exStyle & EXSTYLE_TOOLWINDOW)) {
            origin = {monitor.workArea.left, monitor.workArea.top};
        }
    }
    // For example, with a primary work area starting at 0,40, the screen rectangle 100,140,500,440
    // becomes the normal position 100,100,500,400.
    moved->normalPosition = {rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y};
}

bool FakeWindowSystem::GetPlacement(WindowHandle window, PlacementRecord& placement) {
    FakeWindow* found = Find(window);
    // The length must equal PLACEMENT_LENGTH. The restore-to-maximized flag is reported only while
    // the window is minimized.
    if (!found || found->placementFails || placement.length != PLACEMENT_LENGTH) return false;
    placement.flags = found->minimized && found->restoreMaximized ? PLACEMENT_RESTORETOMAXIMIZED : 0;
    placement.showCmd = static_cast<std::uint32_t>(found->minimized   ? SHOW_SHOWMINIMIZED
                                                   : found->maximized ? int{SHOW_MAXIMIZED}
                                                                      : int{SHOW_NORMAL});
    placement.minPosition = found->minPosition;
    placement.maxPosition = found->maxPosition;
    placement.normalPosition = found->normalPosition;
    return true;
}

bool FakeWindowSystem::SetPlacement(WindowHandle window, const PlacementRecord& placement) {
    // Recorded before any check, so failed calls appear in calls as well.
    calls.push_back(SetPlacementCall(window, placement.showCmd));
    NoteCallOnHungWindow(window);
    FakeWindow* found = Find(window);
    if (!found || found->setPlacementFails || placement.length != PLACEMENT_LENGTH) return false;
    // A window marked callsLate keeps the placement for LandLateCalls and changes nothing now,
    // returning false.
    if (found->callsLate) {
        lateCalls_.push_back({window, true, placement});
        return false;
    }
    found->minPosition = placement.minPosition;
    found->maxPosition = placement.maxPosition;
    found->normalPosition = placement.normalPosition;
    found->restoreMaximized = (placement.flags & PLACEMENT_RESTORETOMAXIMIZED) != 0;
    // The show command is applied after the positions, and it may activate the window.
    ApplyShow(*found, static_cast<int>(placement.showCmd));
    return true;
}

bool FakeWindowSystem::SwitchToThisWindow(WindowHandle window, bool /*altTab*/) {
    calls.push_back(SwitchCall(window));
    NoteCallOnHungWindow(window);
    FakeWindow* found = Find(window);
    if (!found) return false;
    if (found->callsLate) {
        lateCalls_.push_back({window, false, {}});
        return false;
    }
    // The alt-tab argument is ignored. Switching restores and then activates.
    Restore(*found);
    Activate(*found);
    return true;
}

bool FakeWindowSystem::CallInFlight(WindowHandle window) {
    return std::any_of(lateCalls_.begin(), lateCalls_.end(),
                       [window](const LateCall& call) { return call.window == window; });
}

void FakeWindowSystem::LandLateCalls() {
    // The list is taken out before landing, so each late call lands once, in the order it was
    // made. Calls for windows that are gone are dropped.
    const std::vector<LateCall> landing = std::move(lateCalls_);
    lateCalls_.clear();
    for (const LateCall& call : landing) {
        FakeWindow* found = Find(call.window);
        if (found == nullptr) continue;
        if (call.raise) {
            ApplyPosition(call.window, INSERT_TOP, call.flags);
        } else if (call.placement) {
            found->minPosition = call.place.minPosition;
            found->maxPosition = call.place.maxPosition;
            found->normalPosition = call.place.normalPosition;
            found->restoreMaximized = (call.place.flags & PLACEMENT_RESTORETOMAXIMIZED) != 0;
            ApplyShow(*found, static_cast<int>(call.place.showCmd));
        } else {
            Restore(*found);
            Activate(*found);
        }
    }
}

void FakeWindowSystem::ReportNotice(EngineNotice notice, WindowHandle owner) {
    calls.push_back(NoticeCall(notice));
    notices.push_back({notice, owner});
    // The hook runs while the notice counts as open.
    if (whileNoticeOpen) whileNoticeOpen();
}

// Every wait is counted. A thread that is hung, or a window with a call in flight, costs the full
// limit and returns false. Otherwise the wait costs 50, carries out every request queued for the
// thread in TakeNext order, and returns true.
bool FakeWindowSystem::AwaitThread(WindowHandle window) {
    ++threadWaits;
    const FakeWindow* found = Find(window);
    // A window that is gone has no thread to answer.
    if (found == nullptr) return false;
    const std::uint32_t thread = ThreadOf(window);
    // A call in flight for the window has not returned: its thread has not
    // come back from it.
    if (ThreadBlocked(thread, false) || CallInFlight(window)) {
        now_ += 100000;  // the wait's limit
        return false;
    }
    now_ += 50;
    auto queue = queued_.find(thread);
    if (queue == queued_.end()) return true;
    while (!queue->second.empty()) Carry(TakeNext(queue->second));
    return true;
}

FakeWindowSystem::QueuedRequest FakeWindowSystem::TakeNext(std::deque<QueuedRequest>& queue) {
    std::size_t at = 0;
    // Normally the front request is taken. With nesting and shuffle, any request that is first in
    // the queue for its window may be taken, so each window keeps its own order while windows
    // interleave: in A1, B1, A2, the request A2 waits behind A1.
    if (nesting && shuffle && queue.size() > 1) {
        std::vector<std::size_t> free;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const bool heldBack = std::any_of(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(i),
                                              [&](const QueuedRequest& one) { return one.window == queue[i].window; });
            if (!heldBack) free.push_back(i);
        }
        at = free[shuffle(free.size())];
    }
    const QueuedRequest request = queue[at];
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(at));
    return request;
}

bool FakeWindowSystem::IsResponding(WindowHandle window) {
    ++probes;
    const FakeWindow* found = Find(window);
    const bool answers = found != nullptr && !ThreadBlocked(ThreadOf(window), false);
    // A probe that gets no answer costs PROBE_WAIT_US when probesWait is set. A window that is
    // gone answers false with no wait.
    if (found != nullptr && !answers && probesWait) now_ += PROBE_WAIT_US;
    return answers;
}

void FakeWindowSystem::NoteCallOnHungWindow(WindowHandle window) {
    const FakeWindow* found = Find(window);
    // Copies the last recorded call, so it must follow that call's push_back.
    if (found != nullptr && found->hung) callsOnHungWindows.push_back(calls.back());
}

void FakeWindowSystem::ExitProcess(unsigned code) {
    calls.push_back(ExitProcessCall(code));
    exitCode = code;
    // Records the code, then throws FakeProcessExit for the test to catch.
    throw FakeProcessExit{code};
}

}  // namespace moritelda
