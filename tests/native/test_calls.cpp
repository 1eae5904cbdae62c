// Windows that call from a desktop not shown: which events are calls, how a
// burst of them counts, and the marks they leave until the user answers.
#include "desktop/calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "ui/switch_entry.h"

namespace moritelda {
namespace {

TEST(CalledDesktop, OnlyATaskHiddenHereThatShowsItselfCalls) {
    const struct {
        const char* name;
        std::int32_t show[DESKTOP_SLOTS];  // entry 0 unused
        CallFacts facts;
        std::int32_t called;
    } cases[] = {
        {"of desktop 2, shows itself", {0, 0, 4, 0, 0}, {CallKind::Show, true, false}, 2},
        {"of desktop 2, activates itself", {0, 0, 4, 0, 0}, {CallKind::Activate, true, false}, 2},
        {"of desktop 2, flashes while hidden", {0, 0, 4, 0, 0}, {CallKind::Flash, false, false}, 2},
        {"of desktops 3 and 4: the first", {0, 0, 0, 7, 3}, {CallKind::Show, true, false}, 3},
        {"of this desktop", {0, 4, 0, 0, 0}, {CallKind::Show, true, false}, 0},
        {"of this desktop and desktop 2", {0, 4, 4, 0, 0}, {CallKind::Flash, true, false}, 0},
        {"on no desktop", {0, 0, 0, 0, 0}, {CallKind::Show, true, false}, 0},
        // The engine showed it for a desktop it has left since.
        {"shown, and hidden again since", {0, 0, 4, 0, 0}, {CallKind::Show, false, false}, 0},
        {"activated, and hidden again since", {0, 0, 4, 0, 0}, {CallKind::Activate, false, false}, 0},
        {"on its way to a state the engine asked", {0, 0, 4, 0, 0}, {CallKind::Show, true, true}, 0},
        {"flashes on its way to a state asked", {0, 0, 4, 0, 0}, {CallKind::Flash, true, true}, 0},
        // Its program put it away while its desktop was shown, and brings it
        // back from its tray icon.
        {"hid itself, shown again", {0, 0, 4, 0, 0}, {CallKind::Show, true, false, false, true}, 0},
        // Shown right after the engine hid it: still a call, to be marked.
        {"shown right after the engine hid it", {0, 0, 4, 0, 0}, {CallKind::Show, true, false, true}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CalledDesktop(c.show, 1, c.facts), c.called);
    }
    const std::int32_t show[DESKTOP_SLOTS] = {0, 0, 4, 0, 0};
    EXPECT_EQ(CalledDesktop(show, 0, {CallKind::Show, true, false}), 0) << "no desktop shown (the end of the run)";
}

TEST(NextCallStep, ABurstCostsOneMarkAndAtMostOneAction) {
    constexpr std::uint64_t T = 50000000;
    const std::uint64_t justBefore = T - 1000;
    const std::uint64_t longBefore = T - CALL_QUIET_US;
    const struct {
        const char* name;
        const std::uint64_t* last;
        bool marked;
        CallAction action;
        bool mayAct;
        CallStep step;
    } cases[] = {
        {"first call, leave it", nullptr, false, CallAction::Leave, true, CallStep::Mark},
        {"first call, bring it", nullptr, false, CallAction::Bring, true, CallStep::MarkAndAct},
        {"first call, show its desktop", nullptr, false, CallAction::ShowDesktop, true, CallStep::MarkAndAct},
        {"first call while nothing may change", nullptr, false, CallAction::Bring, false, CallStep::Mark},
        {"again within the burst", &justBefore, false, CallAction::Bring, true, CallStep::None},
        {"again within the burst, leave it", &justBefore, false, CallAction::Leave, true, CallStep::None},
        {"again after a quiet while", &longBefore, false, CallAction::ShowDesktop, true, CallStep::MarkAndAct},
        {"marked, not answered yet", &longBefore, true, CallAction::Leave, true, CallStep::None},
        {"marked, with nothing heard of it", nullptr, true, CallAction::Bring, true, CallStep::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextCallStep(c.last, c.marked, T, c.action, c.mayAct), c.step);
    }
}

// Editor and Notes on desktop 1, Mail sent to desktop 2; the system's
// events are fed as it queues them: after the operation that caused them.
class CallTest : public EngineTest {
protected:
    CallTest() {
        editor = fake.AddWindow("Editor");
        notes = fake.AddWindow("Notes");
        mail = fake.AddWindow("Mail");
        engine.MergeTaskbarTasks();
        engine.PruneTasks();
        EXPECT_TRUE(engine.MoveTask(mail, 2, false));
    }

    // The events the engine's own calls since `from` give: a show for every
    // window it asked to show, an activation for every window it activated.
    std::vector<std::pair<WindowHandle, CallKind>> EngineEvents(std::size_t from) const {
        std::vector<std::pair<WindowHandle, CallKind>> events;
        for (std::size_t i = from; i < fake.calls.size(); ++i) {
            for (WindowHandle window : {editor, notes, mail}) {
                if (fake.calls[i] == SwitchCall(window)) events.push_back({window, CallKind::Activate});
                for (int command = 1; command <= SHOW_FORCEMINIMIZE; ++command) {
                    if (fake.calls[i] == ShowWindowCall(window, command)) events.push_back({window, CallKind::Show});
                }
            }
        }
        return events;
    }

    // The facts as the call watch takes them from the engine.
    CallMarks::Outcome Hear(WindowHandle window, CallKind kind, CallAction action = CallAction::Leave) {
        const std::uint64_t hidden = engine.HiddenAt(window);
        const CallFacts facts{kind, fake.IsWindowVisible(window), engine.EngineAsked(window),
                              hidden != 0 && fake.Microseconds() - hidden < CALL_AFTER_HIDE_US,
                              engine.HidItself(window)};
        return marks.Hear(state, window, facts, fake.Microseconds(), action, !state.settingsShown);
    }

    bool Refresh() {
        return marks.Refresh(state, [this](WindowHandle window) { return fake.IsWindow(window); });
    }

    WindowHandle editor, notes, mail;
    CallMarks marks;
};

TEST_F(CallTest, TheEnginesOwnShowsInASwitchThereAndBackMarkNothing) {
    const std::size_t from = fake.calls.size();
    engine.SwitchDesktop(2);
    engine.SwitchDesktop(1);
    const auto events = EngineEvents(from);
    ASSERT_FALSE(events.empty());
    bool mailShown = false;
    for (const auto& event : events) mailShown = mailShown || event.first == mail;
    ASSERT_TRUE(mailShown) << "the switch to desktop 2 showed Mail";

    for (const auto& event : events) EXPECT_EQ(Hear(event.first, event.second).step, CallStep::None);
    EXPECT_EQ(marks.MarkedDesktops(), 0);

    // The same events taken between the two switches, while desktop 2 is
    // shown, are no calls either.
    const std::size_t there = fake.calls.size();
    engine.SwitchDesktop(2);
    for (const auto& event : EngineEvents(there)) EXPECT_EQ(Hear(event.first, event.second).step, CallStep::None);
    EXPECT_EQ(marks.MarkedDesktops(), 0);
}

TEST_F(CallTest, AWindowThatShowsItselfManyTimesIsOneMarkUntilItsDesktopIsShown) {
    fake.ShowWindow(mail, SHOW_SHOW);
    const CallMarks::Outcome first = Hear(mail, CallKind::Show);
    EXPECT_EQ(first.step, CallStep::Mark);
    EXPECT_EQ(first.desktop, 2);
    EXPECT_EQ(marks.MarkedDesktops(), 0b0010);
    EXPECT_EQ(marks.DesktopOf(mail), 2);
    EXPECT_EQ(marks.DesktopOf(editor), 0);
    // A toast: hidden and shown again and again, flashing too.
    for (int i = 0; i < 20; ++i) {
        fake.ShowWindow(mail, i % 2 == 0 ? SHOW_HIDE : SHOW_SHOW);
        fake.Pause(40);
        EXPECT_EQ(Hear(mail, i % 3 == 0 ? CallKind::Flash : CallKind::Show).step, CallStep::None);
    }
    EXPECT_EQ(marks.MarkedDesktops(), 0b0010);

    // Another desktop shown: desktop 2 still calls.
    engine.SwitchDesktop(3);
    EXPECT_FALSE(Refresh());
    EXPECT_EQ(marks.MarkedDesktops(), 0b0010);
    engine.SwitchDesktop(2);
    EXPECT_TRUE(Refresh());
    EXPECT_EQ(marks.MarkedDesktops(), 0);
}

TEST_F(CallTest, AMarkGoesWhenTheWindowIsBroughtOrGone) {
    // A while after the move hid it: its show is the window's own call.
    fake.Pause(CALL_AFTER_HIDE_US / 1000);
    fake.ShowWindow(mail, SHOW_SHOW);
    ASSERT_EQ(Hear(mail, CallKind::Activate, CallAction::Bring).step, CallStep::MarkAndAct);
    ASSERT_TRUE(engine.BringTask(mail, 2));
    EXPECT_TRUE(Refresh());
    EXPECT_EQ(marks.MarkedDesktops(), 0);
    // Here now: its shows are no calls.
    fake.Pause(2000);
    EXPECT_EQ(Hear(mail, CallKind::Show, CallAction::Bring).step, CallStep::None);

    // Notes sent to desktop 4 flashes there, then its program ends it.
    ASSERT_TRUE(engine.MoveTask(notes, 4, false));
    EXPECT_EQ(Hear(notes, CallKind::Flash).step, CallStep::Mark);
    EXPECT_EQ(marks.MarkedDesktops(), 0b1000);
    fake.DestroyWindow(notes);
    EXPECT_TRUE(Refresh());
    EXPECT_EQ(marks.MarkedDesktops(), 0);
}

TEST_F(CallTest, AMarkFollowsItsWindowToAnotherDesktopAndTheSettingsWindowKeepsItsDesktopsAsTheyAre) {
    state.settingsShown = 1;
    ASSERT_EQ(Hear(mail, CallKind::Flash, CallAction::ShowDesktop).step, CallStep::Mark);
    state.settingsShown = 0;
    // The task page moves it from desktop 2 to desktop 3.
    TaskRecord& record = *state.tasks[2];
    ASSERT_EQ(record.hwnd, mail);
    record.show[3] = record.show[2];
    record.show[2] = SHOW_HIDE;
    EXPECT_TRUE(Refresh());
    EXPECT_EQ(marks.DesktopOf(mail), 3);
    // Put on this desktop too: it calls no more.
    record.show[1] = SHOW_NOACTIVATE;
    EXPECT_TRUE(Refresh());
    EXPECT_EQ(marks.MarkedDesktops(), 0);
}

// Every request that ran brings the marks up to date: the one that shows
// the calling desktop answers the call.
TEST_F(CallTest, TheRequestThatShowsTheCallingDesktopAnswersItsCall) {
    SwitchEntry entry{engine, state};
    entry.FollowCalls(&marks, [this](WindowHandle window) { return fake.IsWindow(window); });
    fake.ShowWindow(mail, SHOW_SHOW);
    ASSERT_EQ(Hear(mail, CallKind::Show).step, CallStep::Mark);
    EXPECT_TRUE(entry.RequestDesktop(3));
    EXPECT_EQ(marks.MarkedDesktops(), 0b0010);
    EXPECT_TRUE(entry.RequestDesktop(2));
    EXPECT_EQ(marks.MarkedDesktops(), 0);
}

// The review's three misfires, each as the user would meet it:
// - a window once slow to hide counts as asked by the engine only until it
//   is seen hidden: its genuine call much later is heard;
// - a program that shows its window again as soon as it is hidden is marked
//   but never pulls the user back, even with "show its desktop" chosen;
// - a window that hid itself to its tray icon and is brought back from it
//   calls nobody, and joins the desktop shown.
TEST_F(CallTest, OnlyTheWindowsOwnDoingLaterIsACallAndOnlyAQuietOneActs) {
    // Slow to hide: late, then it takes the hide.
    fake.Window(notes).hung = true;
    ASSERT_TRUE(engine.MoveTask(notes, 3, false));
    ASSERT_EQ(engine.Unsettled().count(notes), 1u);
    fake.Window(notes).hung = false;
    fake.RunQueuedRequests();
    ASSERT_FALSE(fake.IsWindowVisible(notes));
    engine.LookAtLateWindows();
    // Ten minutes later it shows itself: a call.
    fake.Pause(600000);
    fake.ShowWindow(notes, SHOW_SHOW);
    EXPECT_EQ(Hear(notes, CallKind::Show, CallAction::ShowDesktop).step, CallStep::MarkAndAct);

    // The user answers on desktop 3 and comes back; the program shows its
    // window again right after the switch hid it: marked only.
    fake.Pause(2 * CALL_QUIET_US / 1000);
    engine.SwitchDesktop(3);
    Refresh();
    ASSERT_EQ(marks.DesktopOf(notes), 0);
    engine.SwitchDesktop(1);
    ASSERT_FALSE(fake.IsWindowVisible(notes));
    fake.Pause(100);
    fake.ShowWindow(notes, SHOW_SHOW);
    const CallMarks::Outcome eager = Hear(notes, CallKind::Show, CallAction::ShowDesktop);
    EXPECT_EQ(eager.step, CallStep::Mark);
    EXPECT_EQ(eager.desktop, 3);

    // The editor, on desktops 1 and 2, goes to its tray icon on desktop 1
    // and comes back from it.
    state.tasks[0]->show[2] = SHOW_NOACTIVATE;
    ASSERT_EQ(state.tasks[0]->hwnd, editor);
    fake.ShowWindow(editor, SHOW_HIDE);
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    ASSERT_EQ(state.tasks[0]->show[1], SHOW_HIDE);
    fake.Pause(5000);
    fake.ShowWindow(editor, SHOW_SHOW);
    EXPECT_EQ(Hear(editor, CallKind::Show, CallAction::ShowDesktop).step, CallStep::None);
    EXPECT_EQ(marks.DesktopOf(editor), 0);
    engine.MergeTaskbarTasks();
    engine.PruneTasks();
    EXPECT_NE(state.tasks[0]->show[1], SHOW_HIDE);
}

}  // namespace
}  // namespace moritelda
