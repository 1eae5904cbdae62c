#include "desktop/engine.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "desktop/leftovers.h"

namespace moritelda {

namespace {
// How often, and how far apart, a shown leftover's thread is asked to come
// back before its entry is kept for a later operation.
constexpr int LEFTOVER_THREAD_TRIES = 3;
constexpr unsigned LEFTOVER_THREAD_PAUSE_MS = 30;
}  // namespace

DesktopEngine::DesktopEngine(WindowSystem& windows, DesktopState& state, RuleTable& rules, ShellLinks& shell)
    : windows_(windows), state_(state), rules_(rules), shell_(shell) {}

void DesktopEngine::EndAtWindowLimit() {
    // From here on nothing may hide a window again: the message below runs a
    // modal loop in which requests still arrive.
    state_.windowLimitReached = true;
    OperationScope operation(*this);
    windows_.ReportNotice(EngineNotice::WindowLimit, NO_WINDOW);
    ShowAllTasks();
    windows_.ExitProcess(0);
    // Not reached; the compiler cannot see through the interface that
    // ExitProcess never returns.
    std::abort();
}

bool DesktopEngine::Responding(WindowHandle window) {
    // Every request is queued for the window's thread, so a window that
    // answered the last time needs no probe: asking never waits. The probe
    // still saves the wait for a window known to have stopped answering.
    if (unsettled_.count(window) == 0) return true;
    const auto known = responding_.find(window);
    if (known != responding_.end()) return known->second;
    // A placement or activation still on its way may land after anything
    // asked now: the window is not counted on until it has.
    if (windows_.CallInFlight(window)) {
        responding_.emplace(window, false);
        return false;
    }
    // A thread that did not answer in this operation is not asked again, nor
    // any once the operation's bound has passed: a probe of a thread that
    // has just stopped answering waits for it. Such a window stays late.
    const std::uint32_t thread = windows_.WindowThreadId(window);
    if ((thread != 0 && lateThreads_.count(thread) != 0) || windows_.Microseconds() >= Deadline()) {
        responding_.emplace(window, false);
        return false;
    }
    ++lastSwitch.probes;
    const bool answers = windows_.IsResponding(window);
    responding_.emplace(window, answers);
    if (!answers && thread != 0) lateThreads_.insert(thread);
    if (answers) {
        // Its thread answers, but what was queued for it may still be on its
        // way: for the rest of this operation its state is not taken as the
        // last word, and it is asked whatever it shows.
        unsettled_.erase(window);
        doubtful_.insert(window);
    }
    return answers;
}

namespace {

WindowHandle WindowOf(WindowHandle window) { return window; }
template <typename Value>
WindowHandle WindowOf(const std::pair<const WindowHandle, Value>& entry) {
    return entry.first;
}

// Erases what the container keeps of windows that no longer exist.
template <typename Container>
void EraseGone(WindowSystem& windows, Container& container) {
    for (auto one = container.begin(); one != container.end();) {
        if (windows.IsWindow(WindowOf(*one))) ++one;
        else one = container.erase(one);
    }
}

}  // namespace

void DesktopEngine::ForgetGoneWindows() {
    for (std::set<WindowHandle>* windows : {&unsettled_, &lateCalls_, &seenInState_, &hidItself_}) {
        EraseGone(windows_, *windows);
    }
    EraseGone(windows_, lastAsked_);
    EraseGone(windows_, hiddenAt_);
}

void DesktopEngine::AskShow(WindowHandle window, std::int32_t showCommand) {
    windows_.ShowWindowAsync(window, showCommand);
    lastAsked_[window] = showCommand;
    seenInState_.erase(window);
    if (showCommand == SHOW_HIDE) {
        hiddenAt_[window] = windows_.Microseconds();
    } else {
        // Shown by the engine: a task of its desktops again.
        hidItself_.erase(window);
    }
}

bool DesktopEngine::SeenInAskedState(WindowHandle window) {
    if (seenInState_.count(window) != 0) return true;
    const auto asked = lastAsked_.find(window);
    if (asked == lastAsked_.end() || !InState(window, asked->second)) return false;
    seenInState_.insert(window);
    return true;
}

bool DesktopEngine::EngineAsked(WindowHandle window) {
    return unsettled_.count(window) != 0 && !SeenInAskedState(window);
}

void DesktopEngine::LookAtLateWindows() {
    for (WindowHandle window : unsettled_) SeenInAskedState(window);
}

std::uint64_t DesktopEngine::HiddenAt(WindowHandle window) const {
    const auto hidden = hiddenAt_.find(window);
    return hidden == hiddenAt_.end() ? 0 : hidden->second;
}

CallFacts DesktopEngine::FactsOfCall(CallKind kind, WindowHandle window, std::uint64_t& now) {
    CallFacts facts;
    facts.kind = kind;
    facts.visible = windows_.IsWindowVisible(window);
    facts.engineAsked = EngineAsked(window);
    now = windows_.Microseconds();
    const std::uint64_t hidden = HiddenAt(window);
    facts.justHidden = hidden != 0 && now >= hidden && now - hidden < CALL_AFTER_HIDE_US;
    facts.hidItself = HidItself(window);
    return facts;
}

void DesktopEngine::NoteCallOutcome(WindowHandle window, bool done, bool placement) {
    if (done || !windows_.CallInFlight(window)) return;
    unsettled_.insert(window);
    // An activation that lands late raises and activates its window, as the
    // restore meant to; a placement may bring another desktop's place.
    if (placement) lateCalls_.insert(window);
}

bool DesktopEngine::HiddenByThisRun(const TaskRecord& record) const {
    const std::int32_t applied = state_.previousDesktop;
    return applied >= 1 && applied < DESKTOP_SLOTS && record.show[applied] == SHOW_HIDE;
}

bool DesktopEngine::InState(WindowHandle window, std::int32_t showCommand) {
    const bool visible = windows_.IsWindowVisible(window);
    switch (showCommand) {
    case SHOW_HIDE: return !visible;
    case SHOW_MAXIMIZED: return visible && windows_.IsZoomed(window);
    case SHOW_NOACTIVATE: return visible && !windows_.IsIconic(window);
    case SHOW_MINNOACTIVE: return visible && windows_.IsIconic(window);
    default: return visible;
    }
}

std::uint64_t DesktopEngine::Deadline() {
    if (deadline_ == 0) deadline_ = windows_.Microseconds() + SETTLE_BOUND_US;
    return deadline_;
}

void DesktopEngine::NoteProgress() { deadline_ = std::max(Deadline(), windows_.Microseconds() + SETTLE_BOUND_US); }

void DesktopEngine::AwaitStates(std::vector<Asked>& asked) {
    // Nothing asked takes none of the operation's bound.
    if (asked.empty()) return;
    Deadline();
    const std::uint64_t start = windows_.Microseconds();
    for (;;) {
        const std::size_t before = asked.size();
        asked.erase(std::remove_if(asked.begin(), asked.end(),
                                   [this](const Asked& one) {
                                       return !windows_.IsWindow(one.window) || InState(one.window, one.showCommand);
                                   }),
                    asked.end());
        if (asked.empty()) return;
        const std::uint64_t now = windows_.Microseconds();
        // The bound is for windows that make no progress: as long as windows
        // keep reaching their states (a slow machine, many windows), the wait
        // goes on; it ends a bound after the last one did.
        if (asked.size() < before) NoteProgress();
        if (now >= deadline_) break;
        // The first moments only yield: most threads take their requests
        // within a millisecond.
        windows_.Pause(now - start < 2000 ? 0 : 1);
    }
    // A window that made no progress for a whole bound has a thread that
    // does not answer: every window of it is late with it, and nobody waits
    // for it again in this operation once the bound has passed.
    for (const Asked& late : asked) NoteThreadLate(late.window, windows_.WindowThreadId(late.window));
    lastSwitch.unsettled += static_cast<int>(asked.size());
}

void DesktopEngine::NoteThreadLate(WindowHandle window, std::uint32_t thread) {
    if (thread != 0) lateThreads_.insert(thread);
    if (windows_.IsWindow(window)) unsettled_.insert(window);
}

void DesktopEngine::AwaitThreads(const std::vector<WindowHandle>& windows) {
    // A window may have the state asked of it while its thread is still at
    // work on that request (its place in the order, its activation): the
    // next phase starts once the thread is back in its message loop. A
    // program may serve its windows from several threads, each with its own
    // queue: each thread is waited for once, within the operation's bound.
    std::set<std::uint32_t> threads;
    std::vector<std::pair<WindowHandle, std::uint32_t>> others;
    for (WindowHandle window : windows) {
        if (unsettled_.count(window) != 0) continue;
        const std::uint32_t thread = windows_.WindowThreadId(window);
        if (thread == 0) continue;
        if (!threads.insert(thread).second || lateThreads_.count(thread) != 0) {
            others.emplace_back(window, thread);
            continue;
        }
        // Past the operation's bound nobody is waited for any more: the
        // windows have their states, and their threads finish on their own.
        if (windows_.Microseconds() >= Deadline()) continue;
        // A thread that does not come back is late like a window that does
        // not reach its state: nobody waits for it again in this operation.
        // A window destroyed meanwhile is waited for by nobody.
        if (windows_.AwaitThread(window)) NoteProgress();
        else NoteThreadLate(window, thread);
    }
    // Every window of a late thread is late with it.
    for (const auto& [window, thread] : others) {
        if (lateThreads_.count(thread) != 0) NoteThreadLate(window, thread);
    }
}

bool DesktopEngine::InStackingOrder(const std::vector<WindowHandle>& order) {
    if (order.size() < 2) return true;
    std::size_t next = 0;
    for (WindowHandle window : windows_.TopLevelWindows()) {
        if (std::find(order.begin(), order.end(), window) == order.end()) continue;
        if (window != order[next]) return false;
        if (++next == order.size()) return true;
    }
    return false;
}

void DesktopEngine::AdoptLeftovers(const std::vector<HiddenWindowEntry>& entries) {
    OperationScope operation(*this);
    leftovers_.clear();
    for (const HiddenWindowEntry& entry : entries) {
        if (IsLeftoverToShow(windows_, entry)) leftovers_.push_back(entry);
    }
    ShowLeftovers(LeftoverPass::Adopt);
}

void DesktopEngine::AdoptLateLeftovers() {
    if (journal_ == nullptr) return;
    for (const HiddenWindowEntry& entry : journal_->TakeLateLeftovers()) {
        if (std::find(leftovers_.begin(), leftovers_.end(), entry) != leftovers_.end()) continue;
        if (!IsLeftoverToShow(windows_, entry)) continue;
        leftovers_.push_back(entry);
        adoptedLate_.insert(static_cast<WindowHandle>(entry.handle));
    }
}

void DesktopEngine::ShowLeftovers(LeftoverPass pass) {
    // What the earlier run left in a file that another program held at the
    // start is shown as soon as the file can be read.
    AdoptLateLeftovers();
    if (leftovers_.empty()) return;
    std::vector<Asked> asked;
    std::vector<HiddenWindowEntry> kept;
    for (const HiddenWindowEntry& entry : leftovers_) {
        const auto window = static_cast<WindowHandle>(entry.handle);
        // Gone, or its handle now names another window: nothing to show.
        if (!IsSameWindow(windows_, entry)) continue;
        // A window that this run has hidden since is in this run's care: its
        // own desktop shows it, and the journal names it as a task.
        const TaskRecord* const task = FindTask(window);
        if (task != nullptr && HiddenByThisRun(*task)) continue;
        kept.push_back(entry);
        // A window seen shown may still have a hide of the run that left it
        // waiting in its thread's queue, to land at any moment: it is asked
        // all the same, behind that hide, at the start and whenever it is
        // found hidden again.
        const bool adopting = pass == LeftoverPass::Adopt || adoptedLate_.count(window) != 0;
        const bool visible = windows_.IsWindowVisible(window);
        if (visible && !adopting) continue;
        // A request to a hung program waits in its queue and is carried out
        // when it answers again; it is asked once, and again only when it
        // answers.
        if (adopting || windows_.IsResponding(window)) {
            windows_.ShowWindowAsync(window, visible ? SHOW_SHOWNA : SHOW_SHOW);
            asked.push_back({window, SHOW_SHOW});
        }
    }
    AwaitStates(asked);
    adoptedLate_.clear();
    leftovers_.clear();
    std::set<std::uint32_t> threadsBack;
    for (const HiddenWindowEntry& entry : kept) {
        const auto window = static_cast<WindowHandle>(entry.handle);
        if (!windows_.IsWindow(window)) continue;
        // Shown, and its thread has come back since it was asked: the show
        // came after whatever the earlier run had queued, so it is the last
        // word. Until then the entry stays in the journal.
        bool shown = windows_.IsWindowVisible(window);
        if (shown) {
            const std::uint32_t thread = windows_.WindowThreadId(window);
            if (threadsBack.count(thread) == 0) {
                // A thread that has just come out of a long hang counts as
                // hung until it next reads its queue: it is given a moment.
                // Within an operation a thread late already is not waited for
                // again, nor any once the operation's bound has passed.
                bool back = false;
                for (int attempt = 0; attempt < LEFTOVER_THREAD_TRIES && !back && lateThreads_.count(thread) == 0;
                     ++attempt) {
                    if (attempt > 0) windows_.Pause(LEFTOVER_THREAD_PAUSE_MS);
                    if (pass != LeftoverPass::Adopt && windows_.Microseconds() >= Deadline()) break;
                    back = windows_.AwaitThread(window);
                }
                if (back) {
                    NoteProgress();
                    threadsBack.insert(thread);
                } else {
                    if (thread != 0) lateThreads_.insert(thread);
                    shown = false;
                }
            }
            shown = shown && windows_.IsWindowVisible(window);
        }
        if (!shown) leftovers_.push_back(entry);
    }
    // A leftover is not a task of this run: it waits for nothing but its
    // program.
    std::set<WindowHandle> shown;
    for (const HiddenWindowEntry& entry : kept) shown.insert(static_cast<WindowHandle>(entry.handle));
    for (const HiddenWindowEntry& entry : leftovers_) {
        unsettled_.erase(static_cast<WindowHandle>(entry.handle));
        shown.erase(static_cast<WindowHandle>(entry.handle));
    }
    // The tasks this run has hidden stay in the journal beside the leftovers:
    // a kill before the operation writes it whole must not lose them. Only
    // the leftovers seen shown leave it.
    JournalWindows([this](const TaskRecord& record) { return HiddenByThisRun(record); }, JournalChange::Widen, shown);
}

void DesktopEngine::ReadWindowTexts(WindowHandle window, WindowTexts& texts) {
    // For another process's window each text is a cross-process request.
    texts.title = windows_.WindowTitle(window, RULE_TITLE_BUFFER);
    texts.className = windows_.ClassName(window, RULE_CLASS_BUFFER);
    texts.read = true;
}

}  // namespace moritelda
