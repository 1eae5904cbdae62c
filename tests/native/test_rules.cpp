/*
 * Tests the rule table and its file. AddRule fills the first free slot, up to MAX_RULES.
 * DeleteRule frees a slot without lowering ruleCount, and SwapRules exchanges two slots.
 * RuleMatches, FindRuleMask and IsIgnoredWindow decide which rules apply to a window's title and
 * class. Rules go to and from "AddTitle"/"AddClass" lines of pattern, mask and mode through
 * LoadRules, ParseRules, FormatRules and SaveRules. LoadRules also records a fileState and keeps
 * lines the full table cannot hold in overflowLines, and SaveRulesAtExit uses fileState and the
 * changed flag to decide whether to write, skip or refuse. File tests run in a TempDir.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/rules.h"
#include "storage_test_support.h"

namespace moritelda {
namespace {

using storagetest::TempDir;

// A text literal with the zero bytes inside it, without its terminating one.
template <std::size_t N>
std::string WithZeros(const char (&text)[N]) {
    // N counts the terminator, so N - 1 keeps every byte, including embedded zeros, which a const
    // char* constructor would stop at.
    return std::string(text, N - 1);
}

// The table is large; each test builds a fresh one as at process start.
std::unique_ptr<RuleTable> FreshTable() { return std::make_unique<RuleTable>(); }

// Lists slots 0 to ruleCount - 1 and marks freed slots "<free>", so the high-water mark and any
// gaps show.
std::vector<std::string> Patterns(const RuleTable& table) {
    std::vector<std::string> patterns;
    for (int slot = 0; slot < table.ruleCount; ++slot) {
        patterns.push_back(table.slots[slot].inUse ? table.slots[slot].pattern : "<free>");
    }
    return patterns;
}

// A deleted slot has its mask and kind cleared. The next AddRule fills it rather than growing
// ruleCount, and FormatRules writes slots in order, kind 'C' as AddClass.
TEST(RuleTable, DeletedSlotIsReusedInPlaceAndTheHighWaterMarkStays) {
    auto table = FreshTable();
    ASSERT_TRUE(AddRule(*table, "A", 'T', 1, 2));
    ASSERT_TRUE(AddRule(*table, "B", 'T', 2, 2));
    ASSERT_TRUE(AddRule(*table, "C", 'C', 4, 1));
    DeleteRule(*table, 1);
    EXPECT_EQ(Patterns(*table), (std::vector<std::string>{"A", "<free>", "C"}));
    EXPECT_EQ(table->slots[1].mask, 0);
    EXPECT_EQ(table->slots[1].kind, 0);

    ASSERT_TRUE(AddRule(*table, "D", 'T', 8, 2));
    EXPECT_EQ(Patterns(*table), (std::vector<std::string>{"A", "D", "C"}));
    EXPECT_EQ(table->ruleCount, 3);

    SwapRules(*table, 0, 2);
    EXPECT_EQ(FormatRules(*table), "AddClass C,4,1\r\nAddTitle D,8,2\r\nAddTitle A,1,2\r\n");
    EXPECT_EQ(table->ruleCount, 3);
}

TEST(RuleTable, FullTableRefusesAndAFreedSlotTakesTheNextRule) {
    auto table = FreshTable();
    // Each pattern is its slot index, so slot 255 holds "255".
    for (int i = 0; i < MAX_RULES; ++i) ASSERT_TRUE(AddRule(*table, std::to_string(i).c_str(), 'T', 1, 1));
    EXPECT_FALSE(AddRule(*table, "one too many", 'T', 2, 2));
    EXPECT_EQ(table->ruleCount, MAX_RULES);
    EXPECT_EQ(table->slots[MAX_RULES - 1].pattern, "255");

    // Freeing slot 10 of a full table lets the next rule in, into that slot.
    DeleteRule(*table, 10);
    EXPECT_TRUE(AddRule(*table, "late", 'C', 2, 2));
    EXPECT_EQ(table->slots[10].pattern, "late");
}

TEST(RuleMatching, ModeAndKindDecideWhatIsCompared) {
    struct Case {
        char kind;
        const char* pattern;
        int mode;
        const char* title;
        const char* className;
        bool matches;
    };
    // Kind 'C' compares the class and any other kind the title. Mode 1 needs the whole text equal
    // and mode 2 a case-sensitive substring; other modes never match. An empty pattern in mode 2
    // is found in any text, while in mode 1 it fails against "Frame".
    const Case cases[] = {
        {'T', "Report", 2, "Monthly Report - Editor", "Frame", true},
        {'T', "Report", 1, "Monthly Report - Editor", "Frame", false},
        {'T', "report", 2, "Monthly Report - Editor", "Frame", false},
        {'T', "report", 1, "report", "Frame", true},
        {'T', "Frame", 2, "Monthly Report - Editor", "Frame", false},  // a title rule ignores the class
        {'X', "Editor", 2, "Monthly Report - Editor", "Frame", true},   // any kind but 'C' is a title rule
        {'C', "Frame", 1, "Frame", "FrameWnd", false},                  // a class rule ignores the title
        {'C', "Frame", 2, "", "FrameWnd", true},
        {'C', "", 2, "", "Frame", true},
        {'C', "", 1, "", "Frame", false},
        {'T', "", 2, "", "Frame", true},
        {'T', "Editor", 0, "Editor", "Frame", false},
        {'T', "Editor", 3, "Editor", "Frame", false},
        {'T', "Editor", -1, "Editor", "Frame", false},
    };
    for (const Case& c : cases) {
        WindowRule rule;
        rule.kind = c.kind;
        rule.pattern = c.pattern;
        // The rule holds mode as 8 bits; the cases stay within that range.
        rule.mode = static_cast<std::int8_t>(c.mode);
        rule.inUse = 1;
        EXPECT_EQ(RuleMatches(rule, c.title, c.className), c.matches)
            << c.kind << " '" << c.pattern << "' mode " << c.mode << " vs '" << c.title << "' / '" << c.className << "'";
    }
}

class RuleLookup : public ::testing::Test {
protected:
    struct Texts {
        std::string title;
        std::string className;
    };
    // Fixed window texts; each test's table starts empty, built by the member initializer below.
    const Texts EDITOR{"Monthly Report - Editor", "EditorFrame"};
    const Texts OTHER{"Calculator", "CalcFrame"};
    // What a window that is gone answers.
    const Texts GONE{"", ""};

    std::int32_t Mask(const Texts& texts) const { return FindRuleMask(*table, texts.title, texts.className); }
    int Ignored(const Texts& texts) const { return IsIgnoredWindow(*table, texts.title, texts.className); }

    std::unique_ptr<RuleTable> table = FreshTable();
};

// Slot order decides the mask. "Nothing like it" misses and "Editor" is the first hit, giving 2.
// "Calc" with mask 0 still counts as a match, so the calculator gets 0 rather than NO_RULE. An
// empty title matches none of these patterns.
TEST_F(RuleLookup, FirstMatchingRuleGivesTheMaskAndIgnoreRulesWinAnywhere) {
    AddRule(*table, "Nothing like it", 'T', 1, 2);
    AddRule(*table, "Editor", 'T', 2, 2);
    AddRule(*table, "Report", 'T', 4, 2);
    AddRule(*table, "Calc", 'T', 0, 2);

    EXPECT_EQ(Mask(EDITOR), 2);
    EXPECT_EQ(Mask(OTHER), 0);  // a mask of 0 is a match all the same
    EXPECT_EQ(Mask(GONE), NO_RULE);
    EXPECT_EQ(Ignored(EDITOR), 0);

    // Fill the table up to its last slot, which holds the ignore rule.
    while (AddRule(*table, "Editor", 'T', 2, 2) && table->ruleCount < MAX_RULES - 1) {
    }
    ASSERT_EQ(table->ruleCount, MAX_RULES - 1);
    ASSERT_TRUE(AddRule(*table, "EditorFrame", 'C', RULE_IGNORE, 1));
    EXPECT_EQ(Ignored(EDITOR), 1);
    EXPECT_EQ(Ignored(OTHER), 0);
    // The first matching rule still sets the mask with the ignore rule present.
    EXPECT_EQ(Mask(EDITOR), 2);

    DeleteRule(*table, 1);  // the first placing rule goes; an identical one further down takes over
    // With slot 1 freed, "Report" in slot 2 is the next match in slot order, before the added
    // copies from slot 4 on.
    EXPECT_EQ(Mask(EDITOR), 4);

    // Freeing every slot leaves ruleCount at MAX_RULES, yet no rule matches and none ignores.
    for (int slot = 0; slot < MAX_RULES; ++slot) DeleteRule(*table, slot);
    EXPECT_EQ(table->ruleCount, MAX_RULES);
    EXPECT_EQ(Mask(EDITOR), NO_RULE);
    EXPECT_EQ(Ignored(EDITOR), 0);
}

TEST_F(RuleLookup, LongTitleIsComparedAsItsFirst255Bytes) {
    // The engine reads a title into RULE_TITLE_BUFFER bytes.
    const std::string title(300, 't');
    // The window's title reaches the lookup already cut to RULE_TITLE_BUFFER - 1 bytes.
    const Texts longTitle{title.substr(0, RULE_TITLE_BUFFER - 1), "Frame"};
    AddRule(*table, title.c_str(), 'T', 2, 1);
    // A mode 1 rule holding the full 300-byte title cannot equal the cut title.
    EXPECT_EQ(Mask(longTitle), NO_RULE);
    // A 255-byte pattern, the length the test name gives for the cut title, equals it.
    AddRule(*table, title.substr(0, 255).c_str(), 'T', 4, 1);
    EXPECT_EQ(Mask(longTitle), 4);
}

class RuleFiles : public ::testing::Test {
protected:
    // Fails the test early if the temporary directory could not be made.
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    std::string Path() const { return dir.File("wndrule.ini"); }
    TempDir dir;
};

TEST_F(RuleFiles, WritesEveryInUseRuleInSlotOrder) {
    auto table = FreshTable();
    // "gone" is deleted so its slot is skipped. "odd" has kind 'X', written as AddTitle, and a
    // negative mode written as is. RULE_IGNORE is written as -1.
    AddRule(*table, "Report plan", 'T', 6, 2);
    AddRule(*table, "gone", 'T', 1, 1);
    AddRule(*table, "ExampleFrame", 'C', RULE_IGNORE, 1);
    AddRule(*table, "odd", 'X', 0, -3);
    DeleteRule(*table, 1);
    // A longer old file shows the save replaces the whole file rather than writing over its start.
    dir.Write("wndrule.ini", std::string(2000, 'x'));

    ASSERT_TRUE(SaveRules(*table, Path().c_str()));
    EXPECT_EQ(dir.Read("wndrule.ini"),
              "AddTitle Report plan,6,2\r\nAddClass ExampleFrame,-1,1\r\nAddTitle odd,0,-3\r\n");

    // With every slot freed, the save writes an empty file.
    for (int slot = 0; slot < table->ruleCount; ++slot) DeleteRule(*table, slot);
    ASSERT_TRUE(SaveRules(*table, Path().c_str()));
    EXPECT_EQ(dir.Read("wndrule.ini"), "");

    // A path in a missing directory cannot be opened, and SaveRules reports false.
    EXPECT_FALSE(SaveRules(*table, dir.File("no-such-directory/wndrule.ini").c_str()));
}

TEST_F(RuleFiles, ReadsRuleLinesAndWritesThemBack) {
    struct Expected {
        std::string pattern;
        char kind;
        std::int32_t mask;
        int mode;
    };
    struct Case {
        const char* name;
        std::string file;
        std::vector<Expected> rules;
        std::string writtenBack;
    };
    // A pattern with 150 commas, far more commas than a line has values.
    const std::string manyCommas = "x" + std::string(150, ',') + "y";
    // A key matches in any case and is followed by a space or '='; the rest of the line splits at
    // commas. When the last two fields are numbers, everything before them is the pattern.
    // Otherwise the fields are pattern, mask and mode, each read from its leading digits, so "3x"
    // and "3 " give 3 and "-" gives 0. Missing values are 0, and the mode keeps 8 bits, so 258
    // gives 2 and 255 gives -1. Fields after the third are dropped.
    const std::vector<Case> cases = {
        {"pattern with a comma", "AddTitle a, b,2,2\r\n", {{"a, b", 'T', 2, 2}}, "AddTitle a, b,2,2\r\n"},
        {"pattern of commas only", "AddClass ,,,-1,1\r\n", {{",,", 'C', -1, 1}}, "AddClass ,,,-1,1\r\n"},
        {"more commas than value slots", "AddTitle " + manyCommas + ",4,2\r\n", {{manyCommas, 'T', 4, 2}},
         "AddTitle " + manyCommas + ",4,2\r\n"},
        {"leading space", "AddTitle  x,1,2\r\n", {{" x", 'T', 1, 2}}, "AddTitle  x,1,2\r\n"},
        {"no values", "AddTitle x\r\n", {{"x", 'T', 0, 0}}, "AddTitle x,0,0\r\n"},
        {"no values, no newline", "AddClass x", {{"x", 'C', 0, 0}}, "AddClass x,0,0\r\n"},
        {"no mode", "AddTitle x,5\r\n", {{"x", 'T', 5, 0}}, "AddTitle x,5,0\r\n"},
        {"mode cut to 8 bits", "AddTitle x,1,258\r\nAddTitle y,1,255\r\n", {{"x", 'T', 1, 2}, {"y", 'T', 1, -1}},
         "AddTitle x,1,2\r\nAddTitle y,1,-1\r\n"},
        {"keys in any case, unknown keys skipped",
         "addtitle y,3,1\r\nFoo bar,1,1\r\nADDCLASS Z,1,2\r\nAddWindow w,1,1\r\n",
         {{"y", 'T', 3, 1}, {"Z", 'C', 1, 2}}, "AddTitle y,3,1\r\nAddClass Z,1,2\r\n"},
        {"equals and spaces inside a pattern", "AddTitle=A = B,8,1\r\n", {{"A = B", 'T', 8, 1}},
         "AddTitle A = B,8,1\r\n"},
        // Commas are rejoined into the pattern only when the last two values
        // are numbers, as the program writes them; otherwise the line is the
        // plain form and values after the mode are ignored.
        {"values after the mode are ignored", "AddTitle Foo,1,2,extra\r\n", {{"Foo", 'T', 1, 2}},
         "AddTitle Foo,1,2\r\n"},
        {"empty values are no numbers", "AddTitle ,,,,\r\n", {{"", 'T', 0, 0}}, "AddTitle ,0,0\r\n"},
        {"numbers with blanks and signs rejoin", "AddClass a,b, 3,\t-1\r\nAddClass c,d,+4,2\r\n",
         {{"a,b", 'C', 3, -1}, {"c,d", 'C', 4, 2}}, "AddClass a,b,3,-1\r\nAddClass c,d,4,2\r\n"},
        {"a sign alone is no number", "AddTitle a,b,-,2\r\n", {{"a", 'T', 0, 0}}, "AddTitle a,0,0\r\n"},
        {"a number with text after it is no number", "AddTitle a,b,3x,2\r\n", {{"a", 'T', 0, 3}},
         "AddTitle a,0,3\r\n"},
        {"a blank after the digits is no number", "AddTitle a,b,3 ,2\r\n", {{"a", 'T', 0, 3}},
         "AddTitle a,0,3\r\n"},
        {"only the mode a number", "AddTitle a,b,x,2\r\n", {{"a", 'T', 0, 0}}, "AddTitle a,0,0\r\n"},
        {"a zero byte ends the pattern and the file", WithZeros("AddTitle a\0b,1,1\r\nAddTitle c,1,1\r\n"),
         {{"a", 'T', 0, 0}}, "AddTitle a,0,0\r\n"},
    };
    for (const Case& c : cases) {
        dir.Write("wndrule.ini", c.file);
        auto table = FreshTable();
        LoadRules(*table, Path().c_str());
        // ruleCount equals the number of rules parsed, since each lands in the next slot of a
        // fresh table.
        ASSERT_EQ(table->ruleCount, static_cast<int>(c.rules.size())) << c.name;
        for (std::size_t i = 0; i < c.rules.size(); ++i) {
            const WindowRule& rule = table->slots[i];
            EXPECT_EQ(rule.inUse, 1) << c.name;
            EXPECT_EQ(rule.pattern, c.rules[i].pattern) << c.name;
            EXPECT_EQ(rule.kind, c.rules[i].kind) << c.name;
            EXPECT_EQ(rule.mask, c.rules[i].mask) << c.name;
            EXPECT_EQ(rule.mode, c.rules[i].mode) << c.name;
        }
        // The writer always adds both values and CRLF, so the text written back can differ from
        // the file read.
        EXPECT_EQ(FormatRules(*table), c.writtenBack) << c.name;
    }
}

TEST_F(RuleFiles, RulesFromTheRulesPageComeBackIdentical) {
    // Patterns that could confuse the reader: commas at either end, one that looks like values, an
    // empty one, a leading blank and two-byte text.
    const char* patterns[] = {"a, b", ",", ",x", "x,", "a,1,2", "", " lead", "\x83\x65\x83\x58\x83\x67 - Memo"};
    auto saved = FreshTable();
    // Masks start at RULE_IGNORE and rise by one per pattern. Odd masks, -1 included, make class
    // rules with mode 2, and even masks make title rules with mode 1.
    std::int32_t mask = RULE_IGNORE;
    for (const char* pattern : patterns) {
        AddRule(*saved, pattern, mask % 2 ? 'C' : 'T', mask, static_cast<std::int8_t>(1 + (mask & 1)));
        ++mask;
    }
    ASSERT_TRUE(SaveRules(*saved, Path().c_str()));

    auto loaded = FreshTable();
    LoadRules(*loaded, Path().c_str());
    ASSERT_EQ(loaded->ruleCount, saved->ruleCount);
    for (int slot = 0; slot < saved->ruleCount; ++slot) {
        EXPECT_EQ(loaded->slots[slot].pattern, saved->slots[slot].pattern);
        EXPECT_EQ(loaded->slots[slot].kind, saved->slots[slot].kind);
        EXPECT_EQ(loaded->slots[slot].mask, saved->slots[slot].mask);
        EXPECT_EQ(loaded->slots[slot].mode, saved->slots[slot].mode);
    }
}

TEST_F(RuleFiles, MissingFileLeavesTheTableEmpty) {
    auto table = FreshTable();
    LoadRules(*table, Path().c_str());
    EXPECT_EQ(table->ruleCount, 0);
    // No file gives no rules and no held-over lines.
    EXPECT_TRUE(table->overflowLines.empty());
}

TEST_F(RuleFiles, NothingIsLostBeyondTheTableOrBeyondAnyBufferSize) {
    struct Case {
        const char* name;
        int lines;
        std::size_t patternLength;
    };
    const Case cases[] = {
        {"more lines than slots", 300, 8},
        {"long patterns, far beyond 1024 bytes in all", 12, 600},
    };
    for (const Case& c : cases) {
        std::string file;
        for (int i = 0; i < c.lines; ++i) {
            std::string pattern = std::to_string(i);
            // Each pattern starts with its index and is padded to the length, with commas on even
            // lines and 'p' on odd ones.
            pattern.resize(c.patternLength, i % 2 ? 'p' : ',');
            file += (i % 3 ? "AddTitle " : "AddClass ") + pattern + "," + std::to_string(i % 16) + "," +
                    std::to_string(1 + i % 2) + "\r\n";
        }
        dir.Write("wndrule.ini", file);
        auto table = FreshTable();
        LoadRules(*table, Path().c_str());
        EXPECT_EQ(table->ruleCount, std::min(c.lines, MAX_RULES)) << c.name;
        // Lines past MAX_RULES are kept in overflowLines, for example 44 of 300.
        EXPECT_EQ(table->overflowLines.size(), static_cast<std::size_t>(std::max(0, c.lines - MAX_RULES))) << c.name;

        // The old file is removed first, so the written file can only come from the table and its
        // overflowLines.
        std::filesystem::remove(Path());
        ASSERT_TRUE(SaveRules(*table, Path().c_str())) << c.name;
        // The save writes the rules, then the held-over lines, and the bytes match the original
        // file.
        EXPECT_EQ(dir.Read("wndrule.ini"), file) << c.name;
    }
}

// Lines of notes that hold no rule, about size bytes in all.
std::string TextWithoutRules(std::size_t size) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) {
        // Each line starts with ';' and has no AddTitle or AddClass key, so no rule is read.
        text += "; notes of my own, line " + std::to_string(line) + ": Report plan, desktop 2\r\n";
    }
    return text;
}

// Bytes of every value in a fixed pseudo-random order; without zero bytes
// when asked, so that the reader sees all of them.
std::string BinaryBytes(std::size_t size, bool withZeros) {
    std::string bytes(size, '\0');
    // A fixed seed and multiplier make the same bytes on every run; each byte is the top 8 bits of
    // the state.
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
        // Zero bytes become 1, so the reader sees every byte.
        if (!withZeros && byte == '\0') byte = '\x01';
    }
    return bytes;
}

std::string ManyRuleLines(int count, const char* newline) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "AddTitle r" + std::to_string(i) + ",1,2" + newline;
    return lines;
}

TEST_F(RuleFiles, AFileTheUserDidNotChangeInTheRunStaysByteForByte) {
    struct Case {
        const char* name;
        std::string file;
        RuleFileState state;
    };
    const std::vector<Case> cases = {
        {"a large file without rules", TextWithoutRules(1 << 20), RuleFileState::ReadWhole},
        {"binary bytes", BinaryBytes(1 << 16, true), RuleFileState::ReadInPart},
        {"binary bytes without a zero byte", BinaryBytes(1 << 16, false), RuleFileState::ReadWhole},
        {"a zero byte inside a pattern", WithZeros("AddTitle a\0b,1,1\r\n"), RuleFileState::ReadInPart},
        {"a zero byte at the very end", WithZeros("AddTitle a,1,1\r\n\0"), RuleFileState::ReadInPart},
        {"a pattern of commas", "AddTitle ,,,,\r\n", RuleFileState::ReadWhole},
        {"a pattern with a comma and a blank", "AddTitle a, b,2,2\r\n", RuleFileState::ReadWhole},
        {"rules among notes, bare LF, no last newline",
         "; mine\r\naddtitle  x,1,2\nAddTitle Foo,1,2,extra\r\nAddClass Frame,-1,1", RuleFileState::ReadWhole},
        {"more rules than slots, bare LF", ManyRuleLines(MAX_RULES + 5, "\n"), RuleFileState::ReadWhole},
        {"an empty file", "", RuleFileState::ReadWhole},
    };
    for (const Case& c : cases) {
        dir.Write("wndrule.ini", c.file);
        auto table = FreshTable();
        LoadRules(*table, Path().c_str());
        EXPECT_EQ(table->fileState, c.state) << c.name;
        EXPECT_FALSE(table->changed) << c.name;  // reading is no change
        EXPECT_EQ(SaveRulesAtExit(*table, Path().c_str()), RuleSaveOutcome::Unchanged) << c.name;
        EXPECT_TRUE(dir.Read("wndrule.ini") == c.file) << c.name;
        // No file named with ".new" after the rule file's name is left behind.
        EXPECT_FALSE(std::filesystem::exists(Path() + ".new")) << c.name;
    }

    // No file, no change: none is created either.
    std::filesystem::remove(Path());
    auto table = FreshTable();
    LoadRules(*table, Path().c_str());
    EXPECT_EQ(table->fileState, RuleFileState::Missing);
    EXPECT_EQ(SaveRulesAtExit(*table, Path().c_str()), RuleSaveOutcome::Unchanged);
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(RuleFiles, OnlyEditsThatChangeTheRulesMarkTheTableChanged) {
    const std::string file = "AddTitle A,1,1\r\nAddTitle B,2,2\r\nAddClass C,4,1\r\n";
    struct Case {
        const char* name;
        std::function<void(RuleTable&)> edit;
        bool changes;
    };
    // An edit counts only if the rules end up in different slots. Deleting a free slot, swapping a
    // slot with itself or two free slots, and indexes outside the table change nothing. Swapping a
    // rule with a free slot moves the rule, so it counts.
    const std::vector<Case> cases = {
        {"nothing", [](RuleTable&) {}, false},
        {"loading the file again", [this](RuleTable& t) { LoadRules(t, Path().c_str()); }, false},
        {"add", [](RuleTable& t) { AddRule(t, "D", 'T', 8, 2); }, true},
        {"delete a rule", [](RuleTable& t) { DeleteRule(t, 1); }, true},
        {"delete a free slot", [](RuleTable& t) { DeleteRule(t, 7); }, false},
        {"delete beyond the table", [](RuleTable& t) { DeleteRule(t, MAX_RULES); }, false},
        {"swap two rules", [](RuleTable& t) { SwapRules(t, 0, 2); }, true},
        {"swap a rule with a free slot", [](RuleTable& t) { SwapRules(t, 2, 5); }, true},
        {"swap a slot with itself", [](RuleTable& t) { SwapRules(t, 1, 1); }, false},
        {"swap two free slots", [](RuleTable& t) { SwapRules(t, 5, 6); }, false},
        {"swap beyond the table", [](RuleTable& t) { SwapRules(t, 0, -1); }, false},
    };
    for (const Case& c : cases) {
        dir.Write("wndrule.ini", file);
        auto table = FreshTable();
        LoadRules(*table, Path().c_str());
        c.edit(*table);
        EXPECT_EQ(table->changed, c.changes) << c.name;
        // An unchanged table leaves the file as loaded, and a changed one writes exactly
        // FormatRules.
        const std::string expected = c.changes ? FormatRules(*table) : file;
        EXPECT_EQ(SaveRulesAtExit(*table, Path().c_str()),
                  c.changes ? RuleSaveOutcome::Saved : RuleSaveOutcome::Unchanged)
            << c.name;
        EXPECT_EQ(dir.Read("wndrule.ini"), expected) << c.name;
    }

    // A rule that does not fit a full table is no change either.
    dir.Write("wndrule.ini", ManyRuleLines(MAX_RULES, "\r\n"));
    auto table = FreshTable();
    LoadRules(*table, Path().c_str());
    EXPECT_FALSE(AddRule(*table, "one too many", 'T', 1, 1));
    EXPECT_FALSE(table->changed);
}

TEST_F(RuleFiles, AChangedTableReplacesOnlyAFileThatWasSeenWhole) {
    const std::string old = "AddTitle old,1,1\r\n";
    const std::string added = "AddTitle new, too,2,1\r\n";
    // A rule behind a zero byte that the loader never saw; replacing the file would lose it.
    const std::string hidden = WithZeros("AddTitle old,1,1\r\n\0AddTitle hidden,4,2\r\n");
    struct Case {
        const char* name;
        std::function<void()> prepare;  // the rule file as found at load
        RuleFileState state;
        RuleSaveOutcome outcome;
        std::string savedFile;  // after a save; a refused one leaves the file as it was
    };
    // A table from a missing file or one read whole is saved. A file read only in part or not
    // readable at all is refused, so what the loader did not see stays on disk.
    const std::vector<Case> cases = {
        {"no file", [] {}, RuleFileState::Missing, RuleSaveOutcome::Saved, added},
        {"a file read whole", [&] { dir.Write("wndrule.ini", old); }, RuleFileState::ReadWhole,
         RuleSaveOutcome::Saved, old + added},
        {"rules behind a zero byte", [&] { dir.Write("wndrule.ini", hidden); }, RuleFileState::ReadInPart,
         RuleSaveOutcome::Failed, ""},
        // A name that cannot be opened: the link leads back to itself. (As
        // root, no permission keeps a file from being read.)
        {"a file that cannot be opened", [this] { std::filesystem::create_symlink("wndrule.ini", Path()); },
         RuleFileState::Unreadable, RuleSaveOutcome::Failed, ""},
    };
    // What is at the rule file's name: a link's target or the file's bytes.
    const auto onDisk = [this] {
        // A link is described by its target, so a refused save is seen not to replace the link.
        return std::filesystem::is_symlink(Path()) ? "link to " + std::filesystem::read_symlink(Path()).string()
                                                   : dir.Read("wndrule.ini");
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Path());
        c.prepare();
        const std::string before = onDisk();
        auto table = FreshTable();
        LoadRules(*table, Path().c_str());
        EXPECT_EQ(table->fileState, c.state) << c.name;
        ASSERT_TRUE(AddRule(*table, "new, too", 'T', 2, 1)) << c.name;
        EXPECT_EQ(SaveRulesAtExit(*table, Path().c_str()), c.outcome) << c.name;
        if (c.outcome == RuleSaveOutcome::Failed) {
            EXPECT_EQ(onDisk(), before) << c.name;
            // A refused save keeps changed set.
            EXPECT_TRUE(table->changed) << c.name;  // the rules of this run are still unsaved
        } else {
            EXPECT_EQ(onDisk(), c.savedFile) << c.name;
            // Saved once, the table matches its file again.
            EXPECT_FALSE(table->changed) << c.name;
            // A second save at exit finds nothing to write.
            EXPECT_EQ(SaveRulesAtExit(*table, Path().c_str()), RuleSaveOutcome::Unchanged) << c.name;
        }
        EXPECT_FALSE(std::filesystem::exists(Path() + ".new")) << c.name;
    }
    std::filesystem::remove(Path());

    // A read that fails part way: a directory opens but gives no bytes.
    std::filesystem::create_directory(Path());
    auto table = FreshTable();
    LoadRules(*table, Path().c_str());
    EXPECT_EQ(table->fileState, RuleFileState::ReadInPart);
    std::filesystem::remove(Path());

    // A file that cannot be written.
    const std::string unwritable = dir.File("no-such-directory/wndrule.ini");
    table = FreshTable();
    LoadRules(*table, unwritable.c_str());
    AddRule(*table, "x", 'T', 1, 1);
    EXPECT_EQ(SaveRulesAtExit(*table, unwritable.c_str()), RuleSaveOutcome::Failed);
}

TEST(RuleBytes, ParsingAddsTheRulesAndLeavesTheTablesStateAlone) {
    auto table = FreshTable();
    ASSERT_TRUE(AddRule(*table, "kept", 'C', 1, 1));
    table->changed = false;
    table->fileState = RuleFileState::Unreadable;
    // ParseRules appends after the rule already in slot 0. "addclass x" has no values, so its mask
    // and mode are 0.
    ParseRules("AddTitle a, b,2,2\r\naddclass x\r\n", *table);
    EXPECT_EQ(Patterns(*table), (std::vector<std::string>{"kept", "a, b", "x"}));
    EXPECT_EQ(table->slots[1].mask, 2);
    EXPECT_EQ(table->slots[2].kind, 'C');
    EXPECT_EQ(table->slots[2].mode, 0);
    // Reading bytes is neither an edit nor a look at the file.
    EXPECT_FALSE(table->changed);
    EXPECT_EQ(table->fileState, RuleFileState::Unreadable);
    EXPECT_EQ(FormatRules(*table), "AddClass kept,1,1\r\nAddTitle a, b,2,2\r\nAddClass x,0,0\r\n");
}

}  // namespace
}  // namespace moritelda
