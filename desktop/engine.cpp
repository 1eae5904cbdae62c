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
    late_.ForgetGone();
    for (std::set<WindowHandle>* windows : {&lateCalls_, &seenInState_, &hidItself_}) {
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
    if (asked == lastAsked_.end() || !late_.InState(window, asked->second)) return false;
    seenInState_.insert(window);
    return true;
}

bool DesktopEngine::EngineAsked(WindowHandle window) { return late_.IsLate(window) && !SeenInAskedState(window); }

void DesktopEngine::LookAtLateWindows() {
    for (WindowHandle window : late_.Windows()) SeenInAskedState(window);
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
    late_.MarkLate(window);
    // An activation that lands late raises and activates its window, as the
    // restore meant to; a placement may bring another desktop's place.
    if (placement) lateCalls_.insert(window);
}

bool DesktopEngine::HiddenByThisRun(const TaskRecord& record) const {
    const std::int32_t applied = state_.previousDesktop;
    return applied >= 1 && applied < DESKTOP_SLOTS && record.show[applied] == SHOW_HIDE;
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
    late_.AwaitStates(asked);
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
                for (int attempt = 0; attempt < LEFTOVER_THREAD_TRIES && !back && !late_.ThreadLate(thread);
                     ++attempt) {
                    if (attempt > 0) windows_.Pause(LEFTOVER_THREAD_PAUSE_MS);
                    if (pass != LeftoverPass::Adopt && late_.PastDeadline()) break;
                    back = windows_.AwaitThread(window);
                }
                if (back) {
                    late_.NoteProgress();
                    threadsBack.insert(thread);
                } else {
                    late_.MarkThreadLate(thread);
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
        late_.Forget(static_cast<WindowHandle>(entry.handle));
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
