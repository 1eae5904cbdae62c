#include "desktop/calls.h"

namespace moritelda {

namespace {

const TaskRecord* FindRecord(const DesktopState& state, WindowHandle window) {
    for (std::int32_t i = 0; i < state.taskCount; ++i) {
        if (state.tasks[i] && state.tasks[i]->hwnd == window) return state.tasks[i].get();
    }
    return nullptr;
}

// The first desktop other than the current one that the task is on; 0 for
// none.
std::int32_t FirstOtherDesktop(const std::int32_t show[DESKTOP_SLOTS], std::int32_t current) {
    for (std::int32_t desktop = 1; desktop < DESKTOP_SLOTS; ++desktop) {
        if (desktop != current && show[desktop] != SHOW_HIDE) return desktop;
    }
    return 0;
}

}  // namespace

std::int32_t CalledDesktop(const std::int32_t show[DESKTOP_SLOTS], std::int32_t current, const CallFacts& facts) {
    if (current < 1 || current >= DESKTOP_SLOTS) return 0;
    // A window of the desktop shown, or one brought here, is where it
    // belongs.
    if (show[current] != SHOW_HIDE) return 0;
    if (facts.engineAsked || facts.hidItself) return 0;
    // The engine showed it for a desktop that it has left since: the event
    // comes after the switch that hid it again. A flash needs no screen.
    if (facts.kind != CallKind::Flash && !facts.visible) return 0;
    return FirstOtherDesktop(show, current);
}

CallStep NextCallStep(const std::uint64_t* lastCall, bool marked, std::uint64_t now, CallAction action, bool mayAct) {
    // The window calls again within its burst: it was counted when the
    // burst began.
    if (lastCall != nullptr && now >= *lastCall && now - *lastCall < CALL_QUIET_US) return CallStep::None;
    // The user has not answered its last call yet.
    if (marked) return CallStep::None;
    if (action == CallAction::Leave || !mayAct) return CallStep::Mark;
    return CallStep::MarkAndAct;
}

CallMarks::Outcome CallMarks::Hear(const DesktopState& state, WindowHandle window, const CallFacts& facts,
                                   std::uint64_t now, CallAction action, bool mayAct) {
    Outcome outcome;
    const TaskRecord* const record = FindRecord(state, window);
    // A window the table does not know is new: it joins the desktop shown.
    if (record == nullptr) return outcome;
    const std::int32_t desktop = CalledDesktop(record->show, state.currentDesktop, facts);
    if (desktop == 0) return outcome;
    const auto last = heard_.find(window);
    outcome.step = NextCallStep(last == heard_.end() ? nullptr : &last->second, marks_.count(window) != 0, now, action,
                                mayAct && !facts.justHidden);
    heard_[window] = now;
    if (outcome.step == CallStep::None) return outcome;
    marks_[window] = desktop;
    outcome.desktop = desktop;
    return outcome;
}

bool CallMarks::Refresh(const DesktopState& state, const std::function<bool(WindowHandle)>& exists) {
    bool changed = false;
    for (auto mark = marks_.begin(); mark != marks_.end();) {
        const TaskRecord* const record = FindRecord(state, mark->first);
        std::int32_t desktop = 0;
        if (record != nullptr && exists(mark->first) && record->show[state.currentDesktop] == SHOW_HIDE) {
            desktop = record->show[mark->second] != SHOW_HIDE ? mark->second
                                                              : FirstOtherDesktop(record->show, state.currentDesktop);
        }
        if (desktop == mark->second) {
            ++mark;
            continue;
        }
        changed = true;
        if (desktop == 0) {
            mark = marks_.erase(mark);
        } else {
            mark->second = desktop;
            ++mark;
        }
    }
    for (auto heard = heard_.begin(); heard != heard_.end();) {
        if (FindRecord(state, heard->first) != nullptr && exists(heard->first)) ++heard;
        else heard = heard_.erase(heard);
    }
    return changed;
}

std::int32_t CallMarks::MarkedDesktops() const {
    std::int32_t mask = 0;
    for (const auto& mark : marks_) mask |= 1 << (mark.second - 1);
    return mask;
}

std::int32_t CallMarks::DesktopOf(WindowHandle window) const {
    const auto mark = marks_.find(window);
    return mark == marks_.end() ? 0 : mark->second;
}

}  // namespace moritelda
