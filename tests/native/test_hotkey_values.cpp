/*
 * Checks the row table of the hotkey page and the conversions it relies on. Each of the three rows
 * names its settings member through a pointer to a member of Settings, and a registration
 * identifier. The tests cover settings turned into control values and back, the failed
 * registrations that get reported, and the save report text built from those rows and whether the
 * write succeeded.
 */
#include "settingsui/hotkey_values.h"

#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "shell/shell_decisions.h"

namespace moritelda {
namespace {

TEST(HotkeyRows, EachRowShowsItsHotkeyOfTheSettings) {
    // setting is a pointer to member, so each row is matched against the exact Settings field it
    // edits, such as row 1 with &Settings::hkNext.
    struct Case { unsigned label; int hotkey, winKey; HotkeySetting Settings::*setting; int registeredAs; };
    // The array is sized by HOTKEY_ROW_COUNT. A count below three fails to compile, and any row
    // beyond three is value-initialized to a zero label and a null member pointer, so that row
    // fails.
    const Case cases[HOTKEY_ROW_COUNT] = {
        {TEXT_HOTKEY_CHANGE, 224, 226, &Settings::hkChange, HOTKEY_ID_CHANGE},
        {TEXT_HOTKEY_NEXT, 222, 227, &Settings::hkNext, HOTKEY_ID_NEXT},
        {TEXT_HOTKEY_PREV, 223, 228, &Settings::hkPrev, HOTKEY_ID_PREV},
    };
    for (int row = 0; row < HOTKEY_ROW_COUNT; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cases[row].label, HOTKEY_ROWS[row].labelText);
        EXPECT_EQ(cases[row].hotkey, HOTKEY_ROWS[row].hotkeyControl);
        EXPECT_EQ(cases[row].winKey, HOTKEY_ROWS[row].winKeyBox);
        EXPECT_TRUE(cases[row].setting == HOTKEY_ROWS[row].setting);
        // Bit `row` of the failed registrations is this row's hotkey.
        EXPECT_EQ(cases[row].registeredAs, HOTKEY_ID_CHANGE + row);
    }
}

TEST(HotkeyControlValues, AreTheSettingsZeroExtended) {
    struct Case { HotkeySetting setting; std::uintptr_t hotkey, check; };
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
    // Modifiers follow the code's high byte and the box: Ctrl+Alt 0x06 gives 3, Shift 0x01 with
    // Windows gives 12, and 0xABCD0241 keeps 0x0241 for 2. The check 0x10000 loses its high bits
    // and becomes unchecked.
    const Case cases[] = {
        {"Ctrl+Alt+D", 0x0644, 0, {0x0644, 0, 3, 7}},
        {"Right with the Windows key (extended flag)", 0x0827, 1, {0x0827, 1, 8, 7}},
        {"Shift+A with the Windows key", 0x0141, 1, {0x0141, 1, 12, 7}},
        {"a cleared control", 0, 0, {0, 0, 0, 7}},
        {"the Windows key box alone", 0, 1, {0, 1, 8, 7}},
        {"high bits of the answers dropped", 0xABCD0241, 0x10000, {0x0241, 0, 2, 7}},
    };
    // Only spare is taken from old, so a stale code or modifiers in old never leak into the
    // result.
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
    // Showing a setting and saving it untouched must give it back field for field, including a
    // nonzero spare.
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
    // Bit 0 drops because hkChange has a zero key code, though its Windows box is set; 7 therefore
    // reports 6.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 2}, {4, 4}, {7, 6}, {8, 0}};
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
    // A failed write always shows an error, even with no failed rows. Failed rows alone show a
    // non-error report ending in savedAnyway.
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
