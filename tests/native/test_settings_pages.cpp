// The settings window's decisions: the task page's row moves, check columns
// and the rows' way into the task table; the display page's apply.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/task_rows.h"
#include "resources/resource_ids.h"
#include "settingsui/display_logic.h"
#include "settingsui/task_list_logic.h"

namespace moritelda {
namespace {

// --- task page -------------------------------------------------------------

TEST(TaskRowMoves, EachButtonExchangesTheRightRows) {
    // Each case gives the button's command, the selected row and the row count. It then says
    // whether a plan comes back and, if so, which two rows the plan exchanges and which row is
    // selected afterwards. For example, ID_ROW_UP on row 2 of 5 exchanges rows 1 and 2 and selects
    // row 1, so the selection follows the moved row.
    struct Case {
        int command, selected, rows;
        bool moves;
        int a, b, select;
    };
    // Top on row 0 and bottom on the last row still return a plan, one that exchanges a row with
    // itself. Only up on the first row and down on the last return none. A selection outside
    // 0..rows-1, including -1, and any command other than the four buttons also return none.
    const Case cases[] = {
        {ID_ROW_UP, 2, 5, true, 1, 2, 1},
        {ID_ROW_UP, 0, 5, false, 0, 0, 0},      // the first row cannot go up
        {ID_ROW_DOWN, 2, 5, true, 2, 3, 3},
        {ID_ROW_DOWN, 4, 5, false, 0, 0, 0},    // the last row cannot go down
        {ID_ROW_TOP, 3, 5, true, 0, 3, 0},
        {ID_ROW_TOP, 0, 5, true, 0, 0, 0},
        {ID_ROW_BOTTOM, 1, 5, true, 1, 4, 4},
        {ID_ROW_BOTTOM, 4, 5, true, 4, 4, 4},   // changes nothing visible
        {ID_ROW_UP, 5, 5, false, 0, 0, 0},      // no such row
        {ID_ROW_TOP, -1, 5, false, 0, 0, 0},    // nothing selected
        {202, 2, 5, false, 0, 0, 0},             // not a move button
    };
    for (const Case& c : cases) {
        // The trace names the command, row and count, so a failure inside the loop says which case
        // it came from.
        SCOPED_TRACE(::testing::Message() << c.command << " on row " << c.selected << " of " << c.rows);
        const std::optional<RowMove> move = PlanRowMove(c.command, c.selected, c.rows);
        // ASSERT is used rather than EXPECT: a wrong has_value ends the test before a missing plan
        // could be dereferenced below.
        ASSERT_EQ(c.moves, move.has_value());
        // Without a plan, a, b and select are just the table's zeros and carry no meaning, so they
        // are not compared.
        if (!move) continue;
        EXPECT_EQ(c.a, move->a);
        EXPECT_EQ(c.b, move->b);
        EXPECT_EQ(c.select, move->select);
    }
}

// Top and bottom swap the selected row with the end row rather than shifting the rows between
// them. Top from row 3 plans a as 0 and b as 3, so A and D trade places while B and C stay where
// they were.
TEST(TaskRowMoves, TopAndBottomExchangeRowsInsteadOfShiftingThem) {
    std::vector<std::string> rows = {"A", "B", "C", "D", "E"};
    const RowMove top = *PlanRowMove(ID_ROW_TOP, 3, 5);
    ASSERT_TRUE(ExchangeRows(rows, top.a, top.b));
    EXPECT_EQ((std::vector<std::string>{"D", "B", "C", "A", "E"}), rows);

    // Bottom from row 1 of the already changed list plans a as 1 and b as 4, trading B and E, so D
    // B C A E becomes D E C A B.
    const RowMove bottom = *PlanRowMove(ID_ROW_BOTTOM, 1, 5);
    ASSERT_TRUE(ExchangeRows(rows, bottom.a, bottom.b));
    EXPECT_EQ((std::vector<std::string>{"D", "E", "C", "A", "B"}), rows);

    // Outside its bounds an exchange changes nothing.
    const std::vector<std::string> before = rows;
    // A negative index, a pair given as 3 then 2, and an index equal to the row count each make
    // ExchangeRows return false. The comparison after them shows the vector is left as it was.
    EXPECT_FALSE(ExchangeRows(rows, -1, 0));
    EXPECT_FALSE(ExchangeRows(rows, 3, 2));
    EXPECT_FALSE(ExchangeRows(rows, 0, 5));
    EXPECT_EQ(before, rows);
}

// With widths 380, 20, 20, 20, 20, the columns end at x 380, 400, 420, 440 and 460. Each of those
// border pixels, the task column, and any x from 460 on give 0, so 0 means no check box was hit.
// Column 1 covers 381..399, and x 430 lies past 420, in column 3.
TEST(TaskCheckColumns, AClickTogglesOnlyInsideACheckColumn) {
    const int widths[5] = {380, 20, 20, 20, 20};
    const struct {
        int x, column;
    } cases[] = {
        {0, 0},   {379, 0}, {380, 0},  // the task column and its right border
        {381, 1}, {399, 1}, {400, 0},  // column 1, then the border to column 2
        {401, 2}, {430, 3}, {450, 4},  {459, 4},
        {460, 0}, {470, 0},            // the right border of column 4, and beyond
    };
    for (const auto& c : cases) EXPECT_EQ(c.column, CheckColumnAt(c.x, widths)) << "x " << c.x;
}

// Builds a DesktopState by hand, so ReflectTaskRows can be checked against a known table with no
// real windows. Each record's show array holds one value per desktop, at indexes 1 to 4.
class ReflectRows : public ::testing::Test {
protected:
    // Appends a record at taskCount and copies show[0..3] into the record's show[1..4], so the
    // list passed in reads desktop 1 first.
    void Add(WindowHandle window, std::vector<std::int32_t> show) {
        auto record = std::make_unique<TaskRecord>();
        record->hwnd = window;
        for (int d = 1; d <= 4; ++d) record->show[d] = show[d - 1];
        state.tasks[state.taskCount++] = std::move(record);
    }
    // Returns the table's windows in slot order, for comparing the order ReflectTaskRows leaves.
    std::vector<WindowHandle> Order() const {
        std::vector<WindowHandle> order;
        for (std::int32_t i = 0; i < state.taskCount; ++i) order.push_back(state.tasks[i]->hwnd);
        return order;
    }
    // Returns the window's show values for desktops 1 to 4, or an empty vector when the window is
    // no longer in the table; the pruning test relies on that empty result.
    std::vector<std::int32_t> Show(WindowHandle window) const {
        for (std::int32_t i = 0; i < state.taskCount; ++i) {
            if (state.tasks[i]->hwnd == window) return {state.tasks[i]->show + 1, state.tasks[i]->show + 5};
        }
        return {};
    }
    DesktopState state;
};

// Each row passed to ReflectTaskRows pairs a window with one mark per desktop, and the table takes
// the rows' order. Window 10 starts at 4, 0, 3, 7 with marks true, true, true, false. So desktop 1
// keeps 4, desktop 2 is newly marked and becomes 4, desktop 3 keeps 3, and desktop 4 is cleared to
// 0.
TEST_F(ReflectRows, TheTableTakesTheRowOrderAndTheMarks) {
    Add(10, {4, 0, 3, 7});
    Add(20, {0, 4, 0, 0});
    Add(30, {4, 4, 4, 4});
    ReflectTaskRows(state, {{30, {true, false, true, true}},
                            {10, {true, true, true, false}},
                            {20, {false, false, false, false}}});
    EXPECT_EQ((std::vector<WindowHandle>{30, 10, 20}), Order());
    // Kept marks keep maximized (3) and minimized (7); new marks show without
    // activation (4); cleared marks hide (0).
    EXPECT_EQ((std::vector<std::int32_t>{4, 4, 3, 0}), Show(10));
    EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0, 0}), Show(20));
    // For 30, which starts at 4, 4, 4, 4, only desktop 2 is cleared, and the other marks keep
    // their 4.
    EXPECT_EQ((std::vector<std::int32_t>{4, 0, 4, 4}), Show(30));
}

// Rows for windows missing from the table are skipped. Records that the rows do not name stay in
// the table, after the listed ones.
TEST_F(ReflectRows, ARecordThatLeftTheTableIsNeverWrittenBack) {
    // The list was filled with 10, 20 and 30; since then 20 was pruned and 40
    // was merged (the switcher was made anew while the window was shown).
    Add(10, {4, 0, 0, 0});
    Add(30, {4, 0, 0, 0});
    Add(40, {0, 4, 0, 0});
    // Row 20 names no record, so its marks go nowhere. Windows 30 and 10 take the first two slots
    // in row order, and 40, absent from the rows, follows them with its values unchanged.
    ReflectTaskRows(state, {{20, {true, true, true, true}},
                            {30, {false, true, false, false}},
                            {10, {true, false, false, true}}});
    // The count stays 3, because a row for a pruned window adds no record.
    EXPECT_EQ(3, state.taskCount);
    EXPECT_EQ((std::vector<WindowHandle>{30, 10, 40}), Order());
    EXPECT_EQ((std::vector<std::int32_t>{0, 4, 0, 0}), Show(30));
    EXPECT_EQ((std::vector<std::int32_t>{4, 0, 0, 4}), Show(10));
    EXPECT_EQ((std::vector<std::int32_t>{0, 4, 0, 0}), Show(40));  // untouched
    EXPECT_TRUE(Show(20).empty());
    // Slots past taskCount must stay empty, so the reordering leaves no moved-from or duplicate
    // record behind.
    for (std::int32_t i = state.taskCount; i < MAX_TASKS; ++i) EXPECT_FALSE(state.tasks[i]) << i;
}

// --- display and startup page ----------------------------------------------

// Records every effect of an apply, and fails those it is told to.
class RecordedEffects : public DisplayApplyEffects {
public:
    // Each override appends one line to log, so a test can compare the exact sequence of window,
    // registry and save steps that an apply took.
    void DestroySwitcher() override { log.push_back("destroy"); }
    // The log holds the requested type. Creation fails only for failingType, which lets a test
    // force the fallback.
    bool CreateSwitcher(DisplayType type) override {
        log.push_back("create " + std::to_string(type));
        return type != failingType;
    }
    // Writes and deletes succeed or fail per key through machineWritable and userWritable, so a
    // test can refuse one key while the other works.
    bool WriteRunValue(RunKey key) override {
        log.push_back(std::string("write ") + Name(key));
        return key == RunKey::Machine ? machineWritable : userWritable;
    }
    bool DeleteRunValue(RunKey key) override {
        log.push_back(std::string("delete ") + Name(key));
        return key == RunKey::Machine ? machineWritable : userWritable;
    }
    // The summary always has the type, skin and start mode. It adds a part only for minimizeOnHide
    // false, switchIndicator true, a windowCalls other than WINDOW_CALLS_LEAVE, or a non-empty
    // name, which keeps most expected lines as short as "save 2,0 start 3". Returning saveWorks
    // lets a test fail the save.
    bool SaveSettings(const Settings& settings) override {
        log.push_back("save " + std::to_string(settings.displayType) + "," + std::to_string(settings.skinParam) +
                      " start " + std::to_string(settings.startMode) +
                      (settings.minimizeOnHide ? "" : " without minimizing") +
                      (settings.switchIndicator ? " with the indicator" : "") +
                      (settings.windowCalls != WINDOW_CALLS_LEAVE ? " calls " + std::to_string(settings.windowCalls)
                                                                  : "") +
                      NamesOf(settings));
        return saveWorks;
    }

    // Every effect, in call order.
    std::vector<std::string> log;
    // Creation fails for this type, which defaults to 0; these tests only ask to create types 1, 2
    // and 4, so creation succeeds unless a test sets it.
    DisplayType failingType = 0;
    // Both keys and the save succeed unless a test clears one of these.
    bool machineWritable = true;
    bool userWritable = true;
    bool saveWorks = true;

private:
    static const char* Name(RunKey key) { return key == RunKey::Machine ? "machine" : "user"; }
    // The names saved, "|" between them; nothing when no desktop has one.
    static std::string NamesOf(const Settings& settings) {
        std::string names;
        bool named = false;
        // Every desktop contributes its part, empty or not, so positions stay readable. For
        // example, the names "", "Mail, chat", "", " spaced " give " names |Mail, chat|| spaced ".
        for (int desktop = 0; desktop < NAMED_DESKTOPS; ++desktop) {
            names += (desktop == 0 ? " names " : "|") + settings.desktopNames[desktop];
            named = named || !settings.desktopNames[desktop].empty();
        }
        return named ? names : "";
    }
};

// Every name is empty, so a save made with it logs no names part.
const DesktopNames NO_NAMES = {};

// Sets only the fields these tests look at; firstRun is 0 unless given.
SettingsState StateWith(DisplayType type, std::int32_t skin, std::int32_t start, std::int32_t firstRun = 0) {
    SettingsState state;
    state.settings.displayType = type;
    state.settings.skinParam = skin;
    state.settings.startMode = start;
    state.firstRun = firstRun;
    return state;
}

// ApplyDisplaySettings takes the list index of the display type and of the start mode, each one
// below the stored value, as the logs show. Type index 3 with type 4 already in place changes
// nothing, while index 1 destroys the switcher and creates type 2.
TEST(DisplayApply, TheSwitcherIsMadeAnewOnlyWhenTheTypeChanged) {
    {
        SettingsState state = StateWith(4, 555, 3);
        RecordedEffects effects;
        const DisplayApplyResult result =
            ApplyDisplaySettings(state, 3, 2, DisplayChecks{true, false}, NO_NAMES, effects);
        // Unchanged lists touch no window and no key, and still save skin 0.
        EXPECT_EQ((std::vector<std::string>{"save 4,0 start 3"}), effects.log);
        EXPECT_EQ((std::vector<unsigned>{TEXT_CHANGES_APPLIED}), ApplyReportTexts(result));
    }
    {
        SettingsState state = StateWith(4, 555, 3);
        RecordedEffects effects;
        const DisplayApplyResult result =
            ApplyDisplaySettings(state, 1, 2, DisplayChecks{true, false}, NO_NAMES, effects);
        // A changed type destroys the old switcher before creating the new one, and the skin is
        // reset to 0 with it.
        EXPECT_EQ((std::vector<std::string>{"destroy", "create 2", "save 2,0 start 3"}), effects.log);
        EXPECT_EQ(2, state.settings.displayType);
        EXPECT_EQ(0, state.settings.skinParam);
        EXPECT_EQ((std::vector<unsigned>{TEXT_CHANGES_APPLIED}), ApplyReportTexts(result));
    }
}

// Creating type 1 fails, so the apply recreates the previous type 4 and stops there. There is no
// registry step, no save and no report text, and the state keeps type 4, skin 555 and start 3.
TEST(DisplayApply, ASwitcherThatCannotBeMadeBringsBackThePreviousTypeAndNothingElse) {
    SettingsState state = StateWith(4, 555, 3);
    RecordedEffects effects;
    effects.failingType = 1;
    const DisplayApplyResult result =
            ApplyDisplaySettings(state, 0, 0, DisplayChecks{true, false}, NO_NAMES, effects);
    EXPECT_EQ((std::vector<std::string>{"destroy", "create 1", "create 4"}), effects.log);
    EXPECT_TRUE(result.switcherFellBack);
    EXPECT_TRUE(ApplyReportTexts(result).empty());
    EXPECT_EQ(4, state.settings.displayType);
    EXPECT_EQ(555, state.settings.skinParam);
    EXPECT_EQ(3, state.settings.startMode);

    // On a first run there is no previous type to bring back, and the first
    // run goes on.
    SettingsState first = StateWith(0, 0, 0, 1);
    RecordedEffects again;
    again.failingType = 1;
    ApplyDisplaySettings(first, 0, 1, DisplayChecks{true, false}, NO_NAMES, again);
    EXPECT_EQ((std::vector<std::string>{"destroy", "create 1"}), again.log);
    EXPECT_EQ(1, first.firstRun);
}

// DisplayChecks carries minimizeOnHide, switchIndicator and then the window-call choice. The same
// state is reused across the applies, so each save shows the values the previous apply left.
TEST(DisplayApply, TheCheckBoxesAndTheCallChoiceAreSavedWithTheRestButNotAfterAFallback) {
    SettingsState state = StateWith(2, 0, 3);
    RecordedEffects effects;
    ApplyDisplaySettings(state, 1, 2, DisplayChecks{false, false}, NO_NAMES, effects);
    EXPECT_FALSE(state.settings.minimizeOnHide);
    EXPECT_EQ((std::vector<std::string>{"save 2,0 start 3 without minimizing"}), effects.log);

    RecordedEffects indicator;
    ApplyDisplaySettings(state, 1, 2, DisplayChecks{true, true}, NO_NAMES, indicator);
    EXPECT_TRUE(state.settings.switchIndicator);
    EXPECT_EQ((std::vector<std::string>{"save 2,0 start 3 with the indicator"}), indicator.log);

    RecordedEffects calls;
    ApplyDisplaySettings(state, 1, 2, DisplayChecks{true, true, WINDOW_CALLS_SHOW_DESKTOP}, NO_NAMES, calls);
    EXPECT_EQ(state.settings.windowCalls, WINDOW_CALLS_SHOW_DESKTOP);
    EXPECT_EQ((std::vector<std::string>{"save 2,0 start 3 with the indicator calls 2"}), calls.log);

    // This apply asks to clear both boxes, but after the fallback, minimizeOnHide, switchIndicator
    // and windowCalls keep what the third apply saved.
    RecordedEffects failing;
    failing.failingType = 1;
    ApplyDisplaySettings(state, 0, 2, DisplayChecks{false, false}, NO_NAMES, failing);
    EXPECT_TRUE(state.settings.minimizeOnHide);
    EXPECT_TRUE(state.settings.switchIndicator);
    EXPECT_EQ(state.settings.windowCalls, WINDOW_CALLS_SHOW_DESKTOP);
}

// The names passed replace the stored ones wholesale, so "old" in the first slot gives way to an
// empty name.
TEST(DisplayApply, TheNamesAreSavedWithTheRestButNotAfterAFallback) {
    SettingsState state = StateWith(2, 0, 3);
    state.settings.desktopNames[0] = "old";
    RecordedEffects effects;
    const DesktopNames names = {"", "Mail, chat", "", " spaced "};
    ApplyDisplaySettings(state, 1, 2, DisplayChecks{true, false}, names, effects);
    EXPECT_EQ((std::vector<std::string>{"save 2,0 start 3 names |Mail, chat|| spaced "}), effects.log);

    RecordedEffects failing;
    failing.failingType = 1;
    // After the fallback the names from the first apply remain, even though NO_NAMES was passed.
    ApplyDisplaySettings(state, 0, 2, DisplayChecks{true, false}, NO_NAMES, failing);
    EXPECT_EQ("Mail, chat", state.settings.desktopNames[1]);
}

// By these cases, mode 1 keeps the run value in the machine key, mode 2 in the user key, and modes
// 0 and 3 in neither. A move between keys writes the new value before deleting the old one, and a
// mode already in force touches no key.
TEST(DisplayApply, EachStartupTransitionMovesTheValueBetweenTheRunKeys) {
    const struct {
        std::int32_t from, to;
        std::vector<std::string> registry;
    } cases[] = {
        {3, 1, {"write machine"}},
        {0, 1, {"write machine"}},
        {2, 1, {"write machine", "delete user"}},
        {3, 2, {"write user"}},
        {1, 2, {"write user", "delete machine"}},
        {1, 3, {"delete machine"}},
        {2, 3, {"delete user"}},
        {0, 3, {}},
        {0, 0, {}},  // no start-up entry chosen
        {2, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        SettingsState state = StateWith(2, 0, c.from);
        RecordedEffects effects;
        const DisplayApplyResult result =
            ApplyDisplaySettings(state, 1, c.to - 1, DisplayChecks{true, false}, NO_NAMES, effects);
        std::vector<std::string> expected = c.registry;
        expected.push_back("save 2,0 start " + std::to_string(c.to == 0 ? c.from : c.to));
        EXPECT_EQ(expected, effects.log);
        EXPECT_EQ(0u, result.failures);
    }
}

// When a registry step fails, the saved mode is the one actually in force, not the one asked for.
// Going from 2 to 1 with the machine key refused leaves the user's value, so 2 is saved. A failed
// write also ends the move before any delete, as the one-entry logs show.
TEST(DisplayApply, AFailedRegistryStepKeepsTheModeInForceAndIsReported) {
    const struct {
        std::int32_t from, to;
        bool machineWritable, userWritable;
        std::vector<std::string> registry;
        std::int32_t inForce;
        unsigned text;
    } cases[] = {
        // No right to write the machine's key: the user's value stays.
        {2, 1, false, true, {"write machine"}, 2, TEXT_RUN_MACHINE_NOT_WRITTEN},
        {3, 1, false, true, {"write machine"}, 3, TEXT_RUN_MACHINE_NOT_WRITTEN},
        {1, 2, true, false, {"write user"}, 1, TEXT_RUN_USER_NOT_WRITTEN},
        // The new value is in force, the old one could not be removed.
        {1, 2, false, true, {"write user", "delete machine"}, 2, TEXT_RUN_MACHINE_NOT_DELETED},
        {2, 1, true, false, {"write machine", "delete user"}, 1, TEXT_RUN_USER_NOT_DELETED},
        // A value that could not be deleted still starts the program.
        {1, 3, false, true, {"delete machine"}, 1, TEXT_RUN_MACHINE_NOT_DELETED},
        {2, 3, true, false, {"delete user"}, 2, TEXT_RUN_USER_NOT_DELETED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        SettingsState state = StateWith(2, 0, c.from, 1);
        RecordedEffects effects;
        effects.machineWritable = c.machineWritable;
        effects.userWritable = c.userWritable;
        const DisplayApplyResult result =
            ApplyDisplaySettings(state, 1, c.to - 1, DisplayChecks{true, false}, NO_NAMES, effects);
        std::vector<std::string> expected = c.registry;
        expected.push_back("save 2,0 start " + std::to_string(c.inForce));
        EXPECT_EQ(expected, effects.log);
        EXPECT_EQ(c.inForce, state.settings.startMode);
        // Every failure puts TEXT_APPLY_INCOMPLETE first, followed by the text for the failed
        // step.
        EXPECT_EQ((std::vector<unsigned>{TEXT_APPLY_INCOMPLETE, c.text}), ApplyReportTexts(result));
        EXPECT_EQ(0, state.firstRun);  // the display type is in place and saved
    }
}

// Here the save fails and so does the machine-key write for mode 1. The report gives the
// incomplete text first, then the save failure, then the registry failure. Even so, firstRun ends,
// because a switcher of type 2 was created.
TEST(DisplayApply, AFailedSaveIsNeverReportedAsSuccessYetTheChosenSwitcherEndsTheFirstRun) {
    SettingsState state = StateWith(0, 0, 0, 1);
    RecordedEffects effects;
    effects.saveWorks = false;
    effects.machineWritable = false;
    const DisplayApplyResult result =
            ApplyDisplaySettings(state, 1, 0, DisplayChecks{true, false}, NO_NAMES, effects);
    EXPECT_EQ((std::vector<unsigned>{TEXT_APPLY_INCOMPLETE, TEXT_SETTINGS_NOT_SAVED, TEXT_RUN_MACHINE_NOT_WRITTEN}),
              ApplyReportTexts(result));
    // The switcher exists: the settings window may close and switching goes
    // on, although the choice holds only for this run.
    EXPECT_EQ(0, state.firstRun);
    EXPECT_EQ(2, state.settings.displayType);

    SettingsState saved = StateWith(0, 0, 0, 1);
    RecordedEffects works;
    EXPECT_EQ((std::vector<unsigned>{TEXT_CHANGES_APPLIED}),
              ApplyReportTexts(ApplyDisplaySettings(saved, 1, 1, DisplayChecks{true, false}, NO_NAMES, works)));
    EXPECT_EQ(0, saved.firstRun);
}

// Index -1 means no display type was picked. No effect runs, the first-run text is reported, and
// firstRun stays 1, so the first run does not end.
TEST(DisplayApply, WithoutADisplayTypeNothingHappens) {
    SettingsState state = StateWith(0, 0, 0, 1);
    RecordedEffects effects;
    const DisplayApplyResult result =
            ApplyDisplaySettings(state, -1, 1, DisplayChecks{true, false}, NO_NAMES, effects);
    EXPECT_TRUE(effects.log.empty());
    EXPECT_EQ((std::vector<unsigned>{TEXT_FIRST_RUN}), ApplyReportTexts(result));
    EXPECT_EQ(1, state.firstRun);
}

// The value is the path wrapped in double quotes, with its spaces kept and no length cut, even
// past 300 characters.
TEST(RunValue, TheWholePathIsQuoted) {
    EXPECT_EQ("\"C:\\Program Files\\VD\\moritelda.exe\"", RunValueText("C:\\Program Files\\VD\\moritelda.exe"));
    const std::string longPath = "D:\\" + std::string(300, 'x') + "\\moritelda.exe";
    EXPECT_EQ("\"" + longPath + "\"", RunValueText(longPath));
}

}  // namespace
}  // namespace moritelda
