/*
 * Builds the engine's requests and serves them one operation at a time. Serve runs a request when
 * the engine is free. While it is busy, Serve holds the request in held_ and calls wake_. serving_
 * counts the Serve calls under way, so held requests are taken only once the outermost one has
 * finished, and then ServeHeld drains them in arrival order. Consecutive Switch and Desktop
 * requests are folded into a single GoTo. After each request that ran, Serve refreshes the call
 * marks, passes the result to answered, and then runs after_.
 */
#include "ui/switch_entry.h"

namespace moritelda {

EngineRequest EngineRequest::SwitchTo(Direction direction) {
    EngineRequest request;
    request.kind = Kind::Switch;
    request.direction = direction;
    return request;
}

EngineRequest EngineRequest::GoTo(std::int32_t desktop) {
    EngineRequest request;
    request.kind = Kind::Desktop;
    request.desktop = desktop;
    return request;
}

EngineRequest EngineRequest::ShowTask(WindowHandle window, std::int32_t desktop) {
    EngineRequest request;
    request.kind = Kind::Task;
    request.window = window;
    request.desktop = desktop;
    return request;
}

EngineRequest EngineRequest::MoveTask(WindowHandle window, std::int32_t target, bool follow) {
    EngineRequest request;
    request.kind = Kind::Move;
    request.window = window;
    request.desktop = target;
    request.follow = follow;
    return request;
}

EngineRequest EngineRequest::BringTask(WindowHandle window, std::int32_t from) {
    EngineRequest request;
    request.kind = Kind::Bring;
    request.window = window;
    request.desktop = from;
    return request;
}

EngineRequest EngineRequest::GatherAll() {
    EngineRequest request;
    request.kind = Kind::Gather;
    return request;
}

EngineRequest EngineRequest::Apply(std::vector<TaskRow> rows) {
    EngineRequest request;
    request.kind = Kind::ApplyRows;
    request.rows = std::move(rows);
    return request;
}

// The default request's kind is Refresh, so the defaults are all this needs.
EngineRequest EngineRequest::RefreshTable() { return EngineRequest{}; }

// Only Switch and Desktop have a press form. Every other kind gives nullopt, and that is what ends
// a burst in TakeHeldSwitches.
std::optional<HotkeyAction> BurstActionOf(const EngineRequest& request) {
    HotkeyAction action;
    if (request.kind == EngineRequest::Kind::Switch) {
        action.kind = HotkeyKind::Switch;
        action.direction = request.direction;
        return action;
    }
    if (request.kind == EngineRequest::Kind::Desktop) {
        action.kind = HotkeyKind::Go;
        action.desktop = request.desktop;
        return action;
    }
    return std::nullopt;
}

namespace {

// A Desktop or Task request outside desktops 1 to 4, or a Bring with no window, is dropped before
// it can be held or run. This also keeps the shift in Run's mask test within bits 0 to 3.
bool AsksForNothing(const EngineRequest& request) {
    using Kind = EngineRequest::Kind;
    switch (request.kind) {
    case Kind::Desktop:
    case Kind::Task: return request.desktop < 1 || request.desktop > 4;
    case Kind::Bring: return request.window == NO_WINDOW;
    default: return false;
    }
}

}  // namespace

bool SwitchEntry::Accepting() const {
    // Once a window limit was reached the program ends with every window
    // shown; a switch now would hide some of them again.
    return !ending_ && !state_.windowLimitReached && !engine_.Busy();
}

RequestOutcome SwitchEntry::Serve(const EngineRequest& request, const std::function<void(std::int32_t)>& answered) {
    RequestOutcome outcome;
    // The outcome is returned as default-built: fate Dropped, value 0.
    if (ending_ || state_.windowLimitReached || AsksForNothing(request)) return outcome;
    if (engine_.Busy()) {
        // The operation under way tells the user already that the settings
        // window keeps the desktops as they are: this one would be refused
        // too.
        if (state_.settingsShown && request.kind != EngineRequest::Kind::Refresh) return outcome;
        held_.push_back(request);
        // wake_ lets the message loop call ServeHeld later, for the case where no Serve is on the
        // stack to drain the queue.
        if (wake_) wake_();
        outcome.fate = RequestOutcome::Fate::Held;
        return outcome;
    }
    // While serving_ is above zero, a ServeHeld reached from inside the run, from answered or from
    // after_ returns at once. The decrement before ServeHeld lets this call drain the queue once
    // it is the outermost one.
    ++serving_;
    outcome.fate = RequestOutcome::Fate::Ran;
    outcome.value = Run(request);
    RefreshCalls();
    if (answered) answered(outcome.value);
    // A refresh changes no desktop: nothing to tell.
    if (after_ && request.kind != EngineRequest::Kind::Refresh) after_();
    --serving_;
    ServeHeld();
    return outcome;
}

void SwitchEntry::ServeHeld() {
    // An outer Serve takes them once its own request is done.
    if (serving_ != 0) return;
    // Accepting is checked on each pass, so an ending, a reached window limit or a busy engine
    // stops the draining. What is left stays queued for the next wake.
    while (!held_.empty() && Accepting()) {
        EngineRequest next = std::move(held_.front());
        held_.pop_front();
        // Example: held Switch Next, Switch Next, Go 2, Move. The first press and the two that
        // follow it form a burst, and TakeHeldSwitches stops at the Move. That Move is served on
        // the next pass.
        if (const std::optional<HotkeyAction> first = BurstActionOf(next)) {
            std::vector<HotkeyAction> burst{*first};
            const std::vector<HotkeyAction> more = TakeHeldSwitches();
            burst.insert(burst.end(), more.begin(), more.end());
            // The burst becomes a single GoTo to the desktop BurstTarget computes from the desktop
            // shown now. As a GoTo it passes the 1 to 4 check in Serve.
            next = EngineRequest::GoTo(BurstTarget(state_.currentDesktop, burst));
        }
        Serve(next);
    }
}

std::vector<HotkeyAction> SwitchEntry::TakeHeldSwitches() {
    std::vector<HotkeyAction> taken;
    // Takes only from the head. The first request that does not fold stops it, and that request
    // and all after it stay queued in order. An empty queue gives an empty list.
    while (!held_.empty()) {
        const std::optional<HotkeyAction> action = BurstActionOf(held_.front());
        if (!action) break;
        taken.push_back(*action);
        held_.pop_front();
    }
    return taken;
}

std::int32_t SwitchEntry::Run(const EngineRequest& request) {
    using Kind = EngineRequest::Kind;
    switch (request.kind) {
    case Kind::Switch:
        // The target is worked out from the desktop shown when the request runs, not when it was
        // made. A held Switch therefore steps from wherever earlier requests led.
        engine_.SwitchDesktop(TargetDesktop(state_.currentDesktop, request.direction));
        // The engine's switch updates state_, so the value returned is the desktop shown
        // afterwards.
        return state_.currentDesktop;
    case Kind::Desktop: engine_.SwitchDesktop(request.desktop); return state_.currentDesktop;
    case Kind::Task: {
        // A window that is no longer on that desktop is not activated: the
        // desktop is shown with its own active window.
        const bool there = (engine_.TaskDesktopMask(request.window) & (1 << (request.desktop - 1))) != 0;
        engine_.SwitchDesktop(request.desktop, there ? request.window : NO_WINDOW);
        return state_.currentDesktop;
    }
    // The engine's success flag becomes 1 or 0, which the Request wrappers read as the outcome
    // value.
    case Kind::Move: return engine_.MoveTask(request.window, request.desktop, request.follow) ? 1 : 0;
    case Kind::Bring: return engine_.BringTask(request.window, request.desktop) ? 1 : 0;
    case Kind::Gather: return engine_.GatherTasks();
    case Kind::ApplyRows:
        ReflectTaskRows(state_, request.rows);
        state_.snapshots[state_.currentDesktop].count = 0;
        engine_.HideAllAndApply();
        return 1;
    case Kind::Refresh:
        engine_.MergeTaskbarTasks();
        engine_.PruneTasks();
        return 1;
    }
    // Reached only for a value outside the listed kinds.
    return 0;
}

SwitchEntry::Heard SwitchEntry::HearCall(CallKind kind, WindowHandle window) {
    if (calls_ == nullptr) return Heard::Nothing;
    std::uint64_t now = 0;
    // now is filled in by FactsOfCall and passed on to Hear with the facts.
    const CallFacts facts = engine_.FactsOfCall(kind, window, now);
    const CallAction action = engine_.Options().calls;
    // While the settings window shows the task table, no desktop changes.
    const CallMarks::Outcome outcome = calls_->Hear(state_, window, facts, now, action, !state_.settingsShown);
    if (outcome.step == CallStep::None) return Heard::Nothing;
    if (outcome.step == CallStep::MarkAndAct) {
        const EngineRequest request = action == CallAction::Bring ? EngineRequest::BringTask(window, outcome.desktop)
                                                                  : EngineRequest::ShowTask(window, outcome.desktop);
        // If the request was held or dropped, the answer is Marked, so the program tells the
        // switcher itself. A held request still runs later.
        if (Serve(request).Ran()) return Heard::Served;
    }
    return Heard::Marked;
}

void SwitchEntry::RefreshCalls() {
    // Runs only when both the marks and the existence test were given through FollowCalls.
    if (calls_ != nullptr && exists_) calls_->Refresh(state_, exists_);
}

// Returns false for a held request, even though it runs later.
bool SwitchEntry::Request(Direction direction) { return Serve(EngineRequest::SwitchTo(direction)).Ran(); }

bool SwitchEntry::RequestDesktop(std::int32_t desktop) { return Serve(EngineRequest::GoTo(desktop)).Ran(); }

bool SwitchEntry::RequestMove(WindowHandle window, std::int32_t target, bool follow) {
    const RequestOutcome outcome = Serve(EngineRequest::MoveTask(window, target, follow));
    return outcome.Ran() && outcome.value != 0;
}

bool SwitchEntry::RequestTask(WindowHandle window, std::int32_t desktop) {
    return Serve(EngineRequest::ShowTask(window, desktop)).Ran();
}

bool SwitchEntry::RequestBring(WindowHandle window, std::int32_t from) {
    const RequestOutcome outcome = Serve(EngineRequest::BringTask(window, from));
    return outcome.Ran() && outcome.value != 0;
}

// nullopt means the gather did not run at all. A value of -1 is a gather that ran while the
// settings window was shown.
std::optional<std::int32_t> SwitchEntry::RequestGather() {
    const RequestOutcome outcome = Serve(EngineRequest::GatherAll());
    if (!outcome.Ran()) return std::nullopt;
    return outcome.value;
}

bool SwitchEntry::ApplyTaskRows(const std::vector<TaskRow>& rows) { return Serve(EngineRequest::Apply(rows)).Ran(); }

bool SwitchEntry::RefreshTasks() { return Serve(EngineRequest::RefreshTable()).Ran(); }

}  // namespace moritelda
