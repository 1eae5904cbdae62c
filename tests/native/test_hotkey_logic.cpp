/*
 * Checks the hotkey page's logic without any window. The row table ties each label, hotkey control
 * and Windows key box to a setting and a registration identifier, and the grid cell a row sits in
 * encodes what its hotkey does. The tests cover the round trip between a stored setting and the
 * two control values, and which failed registrations are worth reporting. They also check how the
 * save report text is built from those rows and the write result. Every test feeds literal cases,
 * so a changed table or format fails on a named case.
 */
#include "settingsui/hotkey_logic.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "desktop/task_moves.h"

#include "resources/resource_ids.h"
#include "ui/request_logic.h"

namespace moritelda {
namespace {

TEST(HotkeyRows, EachRowShowsTheHotkeyItIsRegisteredAs) {
    // The first three keep the controls they always had.
    struct Case { unsigned label; int hotkey, winKey; };
    // Only these first three rows have their label and control identifiers pinned; later rows are
    // checked below only for distinct controls and their identifier range.
    const Case first[] = {
        {TEXT_HOTKEY_CHANGE, 224, 226},
        {TEXT_HOTKEY_NEXT, 222, 227},
        {TEXT_HOTKEY_PREV, 223, 228},
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(first[row].label, HOTKEY_ROWS[row].labelText);
        EXPECT_EQ(first[row].hotkey, HOTKEY_ROWS[row].hotkeyControl);
        EXPECT_EQ(first[row].winKey, HOTKEY_ROWS[row].winKeyBox);
    }
    // Bit `row` of the failed registrations is this row's hotkey: the row
    // edits the setting that identifier HOTKEY_ID_CHANGE + row registers.
    std::set<int> controls;
    for (int row = 0; row < HOTKEY_ROW_COUNT; ++row) {
        SCOPED_TRACE(row);
        // The registration identifier is HOTKEY_ID_CHANGE plus the row index, so the table must
        // stay in identifier order; reordering rows would pin each failure bit on the wrong
        // setting.
        EXPECT_TRUE(HOTKEY_ROWS[row].setting == HotkeySettingOf(HOTKEY_ID_CHANGE + row));
        // insert reports false for a value already in the set, so no hotkey control or Windows key
        // box may be shared by two rows, across both kinds.
        EXPECT_TRUE(controls.insert(HOTKEY_ROWS[row].hotkeyControl).second);
        EXPECT_TRUE(controls.insert(HOTKEY_ROWS[row].winKeyBox).second);
    }
    // The further controls stay clear of the other pages' identifiers (201
    // to 245) and of the page's save button.
    for (int id : controls) EXPECT_TRUE((id >= 222 && id <= 228 && id != 225) || id >= 300) << id;
}

// Each cell of the grid says by its row and column what its hotkey does.
TEST(HotkeyRows, TheGridCellTellsWhatTheHotkeyDoes) {
    struct Cell { HotkeyKind kind; std::int32_t desktop; bool follow; };
    // Grid rows 0 and 1 are the relative next and previous targets, and rows 2 to 5 are desktops 1
    // to 4, so grid row 3 stands for desktop 2.
    const std::int32_t rowDesktop[HOTKEY_GRID_ROWS] = {MOVE_NEXT, MOVE_PREVIOUS, 1, 2, 3, 4};
    std::set<std::pair<int, int>> taken;
    for (int row = 0; row < HOTKEY_ROW_COUNT; ++row) {
        const HotkeyRow& r = HOTKEY_ROWS[row];
        SCOPED_TRACE(row);
        // Two hotkey rows in one grid cell would make the grid ambiguous, so each (row, column)
        // pair may be taken once.
        EXPECT_TRUE(taken.insert({r.gridRow, r.gridColumn}).second);
        const HotkeyAction action = HotkeyActionOf(HOTKEY_ID_CHANGE + row);
        // The last line lies outside the six grid rows and holds window-list hotkeys; row 0 is let
        // through there whatever its action.
        if (r.gridRow == HOTKEY_LAST_LINE) {
            EXPECT_TRUE(action.kind == HotkeyKind::WindowList || row == 0);
            continue;
        }
        // ASSERT ends the whole test, not only this row, so an out-of-range grid row never indexes
        // rowDesktop.
        ASSERT_GE(r.gridRow, 0);
        ASSERT_LT(r.gridRow, HOTKEY_GRID_ROWS);
        const std::int32_t desktop = rowDesktop[r.gridRow];
        switch (r.gridColumn) {
        case 0:  // the user goes there
            // A relative grid row in column 0 may be a direction switch; otherwise it must be a Go
            // to the row's desktop, so grid row 4 must go to desktop 3.
            if (action.kind == HotkeyKind::Switch) {
                EXPECT_EQ(desktop == MOVE_NEXT ? Direction::Next : Direction::Previous, action.direction);
            } else {
                EXPECT_EQ(HotkeyKind::Go, action.kind);
                EXPECT_EQ(desktop, action.desktop);
            }
            break;
        case 1:  // the window goes, the user stays
        case 2:  // both go
            EXPECT_EQ(HotkeyKind::Move, action.kind);
            EXPECT_EQ(desktop, action.desktop);
            // Columns 1 and 2 both move the window to the row's desktop; follow must be true
            // exactly in column 2.
            EXPECT_EQ(r.gridColumn == 2, action.follow);
            break;
        default:
            ADD_FAILURE() << "column " << r.gridColumn;
        }
    }
}

TEST(HotkeyName, PutsTheDesktopNumberIn) {
    // Only %d takes the number. Text without it ignores the number, and "100%:" shows a lone
    // percent sign passing through unchanged.
    EXPECT_EQ("Send the window to desktop 3:", HotkeyName("Send the window to desktop %d:", 3));
    EXPECT_EQ("Next desktop:", HotkeyName("Next desktop:", 0));
    EXPECT_EQ("100%:", HotkeyName("100%:", 2));
}

TEST(HotkeyControlValues, AreTheSettingsZeroExtended) {
    struct Case { HotkeySetting setting; std::uintptr_t hotkey, check; };
    // The 0xFFFF and 0x8000 case fails if a 16-bit field is widened through a signed type, which
    // would set the high bits of the uintptr_t.
    const Case cases[] = {
        {{0x0827, 1, 8, 0}, 0x0827, 1},  // first-run Windows+Right
        {{0x0000, 0, 0, 0}, 0, 0},       // no key chosen
        {{0xFFFF, 0x8000, 0, 0}, 0xFFFF, 0x8000},  // never sign-extended
    };
    for (const Case& c : cases) {
        const HotkeyControlValues values = ControlValuesOf(c.setting);
        EXPECT_EQ(c.hotkey, values.hotkey) << std::hex << c.setting.hotkeyCode;
        EXPECT_EQ(c.check, values.winKeyCheck) << std::hex << c.setting.winKey;
    }
}

TEST(HotkeySettingFromControls, TakesTheLow16BitsAndDerivesTheModifiers) {
    struct Case { const char* name; std::uintptr_t hotkey, check; HotkeySetting expected; };
    // As these cases derive them, 0x02 in the code's high byte gives 2, 0x04 gives 1 and 0x01
    // gives 4, and a checked Windows box adds 8. So Ctrl+Alt (0x06) gives 3, and Shift with
    // Windows gives 4 + 8 = 12.
    const Case cases[] = {
        {"Ctrl+Alt+D", 0x0644, 0, {0x0644, 0, 3, 7}},
        {"Right with the Windows key (extended flag)", 0x0827, 1, {0x0827, 1, 8, 7}},
        {"Shift+A with the Windows key", 0x0141, 1, {0x0141, 1, 12, 7}},
        {"a cleared control", 0, 0, {0, 0, 0, 7}},
        {"the Windows key box alone", 0, 1, {0, 1, 8, 7}},
        {"high bits of the answers dropped", 0xABCD0241, 0x10000, {0x0241, 0, 2, 7}},
    };
    // The old code, Windows key and modifiers are all replaced by what the controls give, which is
    // why every expected value differs from old except spare.
    const HotkeySetting old = {0x1111, 1, 15, 7};  // spare 7 is kept
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HotkeySetting setting = SettingFromControls(old, c.hotkey, c.check);
        EXPECT_EQ(c.expected.hotkeyCode, setting.hotkeyCode);
        EXPECT_EQ(c.expected.winKey, setting.winKey);
        EXPECT_EQ(c.expected.modifiers, setting.modifiers);
        EXPECT_EQ(c.expected.spare, setting.spare);
    }
}

TEST(HotkeySettingFromControls, ASettingShownAndSavedUnchangedStaysTheSame) {
    // Each setting's modifiers agree with its code and Windows key, so deriving them again
    // reproduces the stored value; spare 3 checks that it is carried through.
    const HotkeySetting settings[] = {{0x0827, 1, 8, 0}, {0x0825, 1, 8, 3}, {0x0644, 0, 3, 0}, {0, 0, 0, 0}};
    for (const HotkeySetting& setting : settings) {
        const HotkeyControlValues shown = ControlValuesOf(setting);
        const HotkeySetting saved = SettingFromControls(setting, shown.hotkey, shown.winKeyCheck);
        EXPECT_EQ(setting.hotkeyCode, saved.hotkeyCode);
        EXPECT_EQ(setting.winKey, saved.winKey);
        EXPECT_EQ(setting.modifiers, saved.modifiers);
        EXPECT_EQ(setting.spare, saved.spare);
    }
}

TEST(HotkeyRowsToReport, NamesFailedRowsThatHaveAKey) {
    Settings settings;
    settings.hkChange = {0x0000, 1, 8, 0};  // no key: nothing anyone could hold
    settings.hkNext = {0x0827, 1, 8, 0};
    settings.hkPrev = {0x0644, 0, 3, 0};
    struct Case { unsigned failed, expected; };
    settings.hkList = {0x0644, 0, 3, 0};
    settings.hkGo4 = {0, 1, 8, 0};  // the Windows key alone: no key
    const unsigned list = 1u << 15, go4 = 1u << 14;
    // Failed bit n names row n. Bit 0 drops because hkChange has no key code, so 7 reports 6. Bit
    // 3's row keeps the setting Settings starts with and is expected to drop. In the last case
    // hkGo4 drops despite its Windows box, leaving list | 2.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 2}, {4, 4}, {7, 6}, {8, 0}, {list | go4 | 2, list | 2}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, HotkeyRowsToReport(settings, c.failed)) << c.failed;
}

TEST(ReportHotkeySave, TellsWhatWasNotRegisteredAndNeverHidesAFailedWrite) {
    HotkeySaveTexts texts;
    texts.notRegistered = "NOT REGISTERED:";
    texts.rowLabels[0] = "row one";
    texts.rowLabels[1] = "row two";
    texts.rowLabels[2] = "row three";
    texts.savedAnyway = "SAVED.";
    texts.notSaved = "NOT SAVED TO <%s>.";
    const std::string path = "C:\\vd\\moritelda.ini";
    struct Case { const char* name; unsigned rows; bool saved; bool show, error; std::string text; };
    // show is false only when nothing failed and the write succeeded, while error follows the
    // failed write alone. Rows 5 are bits 0 and 2, listed one per line between blank lines before
    // the closing text, with the path put in for %s.
    const Case cases[] = {
        {"all well", 0, true, false, false, ""},
        {"the write failed", 0, false, true, true, "NOT SAVED TO <C:\\vd\\moritelda.ini>."},
        {"one hotkey taken", 2, true, true, false, "NOT REGISTERED:\r\n\r\nrow two\r\n\r\nSAVED."},
        {"two taken and the write failed", 5, false, true, true,
         "NOT REGISTERED:\r\n\r\nrow one\r\nrow three\r\n\r\nNOT SAVED TO <C:\\vd\\moritelda.ini>."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HotkeySaveReport report = ReportHotkeySave(c.rows, c.saved, path, texts);
        EXPECT_EQ(c.show, report.show);
        EXPECT_EQ(c.error, report.error);
        EXPECT_EQ(c.text, report.text);
    }
}

}  // namespace
}  // namespace moritelda
