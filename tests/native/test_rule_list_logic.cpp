/*
 * Tests the rule list on the settings page. DesktopMaskText turns a rule's desktop mask into
 * display text, and RuleLine builds a whole list line from a WindowRule. ListRuleSlots maps list
 * lines to table slots, and DeleteRuleLine, MoveRuleLineUp and MoveRuleLineDown apply the list
 * commands, reporting whether to refill the list and which line to select. Every writer runs
 * through Written, which puts guard bytes after the buffer so an overrun or a missing terminator
 * fails the test. The texts come from a code page 932 table whose bytes include backslash trail
 * bytes, so a cut through a two-byte character would show.
 */
#include "settingsui/rule_list_logic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace moritelda {
namespace {

// The page's texts as the string table gives them under a Japanese locale
// (code page 932). "表" ends in 0x5C, the backslash, as a trail byte.
const RuleListTexts CP932_TEXTS = {
    "\x83\x5E\x83\x43\x83\x67\x83\x8B",  // タイトル
    "\x83\x4E\x83\x89\x83\x58",          // クラス
    "\x82\xAA",                          // が
    "\x82\xF0\x8A\xDC\x82\xDE\x8E\x9E",  // を含む時
    "\x82\xC6\x88\xEA\x92\x76\x82\xB7\x82\xE9\x8E\x9E",  // と一致する時
    "\x82\xC5\x95\x5C\x8E\xA6",          // で表示
    "\x95\x5C\x8E\xA6\x82\xB5\x82\xC8\x82\xA2",  // 表示しない
    "\x96\xB3\x8E\x8B",                  // 無視
};
// Each text is copied into a std::string so the expected lines can be built with operator+.
const std::string KIND_TITLE = CP932_TEXTS.kindTitle, KIND_CLASS = CP932_TEXTS.kindClass;
const std::string GA = CP932_TEXTS.particle, CONTAINS = CP932_TEXTS.modeContains, EQUALS = CP932_TEXTS.modeEquals;
const std::string SHOW_ON = CP932_TEXTS.showOn, NOT_SHOWN = CP932_TEXTS.notShown, IGNORE = CP932_TEXTS.ignore;

// In code page 932, a byte in 0x81–0x9F or 0xE0–0xFC starts a two-byte character, so the byte
// after it belongs to that character even when it is a backslash. The writers take this as their
// LeadByteTest.
bool Cp932Lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// True when the text ends on a whole character of code page 932.
bool EndsOnWholeCharacter(const std::string& text) {
    // Steps over whole characters. A lead byte with no trail byte pushes i one past the size, so
    // the check below fails. For example, "\x95" alone ends with i = 2 against a size of 1.
    std::size_t i = 0;
    while (i < text.size()) i += Cp932Lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    return i == text.size();
}

// Runs a writer into a buffer of size bytes with guard bytes behind it, and
// checks that nothing was written past the buffer.
template <typename Write>
std::string Written(std::size_t size, Write write) {
    // Every byte starts as 0x7F, including the 64 guard bytes, so any byte the writer changes at
    // or past size is caught below.
    const std::size_t guard = 64;
    std::vector<char> buffer(size + guard, '\x7F');
    write(buffer.data(), size);
    for (std::size_t i = size; i < buffer.size(); ++i) {
        EXPECT_EQ('\x7F', buffer[i]) << "written past the buffer of " << size << " bytes at " << i;
    }
    // A zero-size buffer has no room for a terminator, so only the guard check applies and the
    // result is empty. Otherwise the terminator must lie within the first size bytes, and the text
    // is read up to it.
    const void* end = size == 0 ? nullptr : std::memchr(buffer.data(), '\0', size);
    EXPECT_TRUE(size == 0 || end != nullptr) << "no terminator inside the buffer";
    return end == nullptr ? std::string() : std::string(buffer.data());
}

// Defaults to the page's real buffer size and texts, so most cases only give a mask.
std::string MaskText(std::int32_t mask, std::size_t size = MASK_TEXT_SIZE, const RuleListTexts& texts = CP932_TEXTS) {
    return Written(size, [&](char* out, std::size_t n) { DesktopMaskText(mask, texts, out, n, Cp932Lead); });
}

// Kind, mask and mode are stored as given, so cases can use values outside the ones the page
// offers.
WindowRule Rule(const std::string& pattern, char kind, std::int32_t mask, std::int8_t mode) {
    WindowRule rule;
    rule.pattern = pattern;
    rule.kind = kind;
    rule.mask = mask;
    rule.mode = mode;
    rule.inUse = 1;
    return rule;
}

// A null lead test means no byte counts as a lead byte, as in a single-byte code page.
std::string Line(const WindowRule& rule, std::size_t size = RULE_LINE_SIZE, LeadByteTest lead = Cp932Lead) {
    return Written(size, [&](char* out, std::size_t n) { RuleLine(rule, CP932_TEXTS, out, n, lead); });
}

TEST(DesktopMaskText, NamesTheDesktopsOfTheMask) {
    struct Case { std::int32_t mask; std::string expected; };
    // Bits 0 to 3 name desktops 1 to 4, each followed by a comma, then showOn. A positive mask
    // without any of those bits shows only showOn. Zero and every negative mask, RULE_IGNORE
    // included, show notShown.
    const Case cases[] = {
        {1, "1," + SHOW_ON},
        {5, "1,3," + SHOW_ON},
        {8, "4," + SHOW_ON},
        {15, "1,2,3,4," + SHOW_ON},  // the longest: 14 bytes and the terminator
        {16, SHOW_ON},               // positive, but no desktop among the four
        {0x7FFFFFFF, "1,2,3,4," + SHOW_ON},
        {0, NOT_SHOWN},
        {RULE_IGNORE, NOT_SHOWN},  // the list names the ignore mark itself
        {-5, NOT_SHOWN},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, MaskText(c.mask)) << c.mask;
}

TEST(DesktopMaskText, IsCutAtTheBufferSizeOnAWholeCharacter) {
    // A text longer than the 20-byte buffer: "1,2,3,4," and 2-byte characters
    // whose trail byte is a backslash.
    RuleListTexts longTexts = CP932_TEXTS;
    // Makes showOn ten two-byte characters of 20 bytes, each with lead 0x95 and a backslash trail.
    longTexts.showOn = std::string(20, '\x95');
    for (std::size_t i = 1; i < longTexts.showOn.size(); i += 2) longTexts.showOn[i] = '\x5C';
    struct Case { std::size_t size; std::string expected; };
    // With the 20-byte buffer, 19 bytes hold text. "1,2,3,4," takes 8 and leaves 11, and 10 of
    // them hold five whole characters. Size 10 leaves one byte after the desktops, too few for a
    // character. Size 5 leaves 4 bytes, "1,2,". Size 1 holds only the terminator.
    const Case cases[] = {
        {MASK_TEXT_SIZE, "1,2,3,4," + longTexts.showOn.substr(0, 10)},  // 11 bytes of room, 5 characters
        {10, "1,2,3,4,"},  // one byte of room: no half character
        {5, "1,2,"},
        {1, ""},
    };
    for (const Case& c : cases) {
        const std::string text = MaskText(15, c.size, longTexts);
        EXPECT_EQ(c.expected, text) << c.size;
        EXPECT_TRUE(EndsOnWholeCharacter(text)) << c.size;
    }
    // With size 0, Written only checks the guard, so the writer must not store even a terminator.
    MaskText(15, 0, longTexts);  // a buffer of no bytes is left alone
}

TEST(RuleLine, ComposesKindParticleQuotedPatternModeAndDesktops) {
    struct Case { WindowRule rule; std::string expected; };
    // A line is kind text, particle, quoted pattern, mode text, then the desktop text, or the
    // ignore text for RULE_IGNORE. Kind 'C' shows the class text and mode 1 the equals text. The
    // last case's pattern ends in a backslash trail byte and must come through whole.
    const Case cases[] = {
        {Rule("Editor", 'T', 5, 2), KIND_TITLE + GA + "\"Editor\"" + CONTAINS + "1,3," + SHOW_ON},
        {Rule("Notepad", 'C', RULE_IGNORE, 1), KIND_CLASS + GA + "\"Notepad\"" + EQUALS + IGNORE},
        {Rule("x", 'C', 0, 1), KIND_CLASS + GA + "\"x\"" + EQUALS + NOT_SHOWN},
        {Rule("", 'T', 2, 2), KIND_TITLE + GA + "\"\"" + CONTAINS + "2," + SHOW_ON},
        // Anything but 'C' compares the title, anything but 1 contains.
        {Rule("a", 'x', 8, 0), KIND_TITLE + GA + "\"a\"" + CONTAINS + "4," + SHOW_ON},
        {Rule("a", 'T', 8, 7), KIND_TITLE + GA + "\"a\"" + CONTAINS + "4," + SHOW_ON},
        {Rule("\x95\x5C", 'T', -3, 1), KIND_TITLE + GA + "\"\x95\x5C\"" + EQUALS + NOT_SHOWN},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Line(c.rule)) << c.rule.pattern;
}

TEST(RuleLine, ALongPatternIsCutForTheDisplayAndTheLineKeepsItsEnd) {
    // The tail (closing quote, mode, desktops) is kept whole, and only the pattern is shortened.
    const std::string tail = "\"" + EQUALS + "1,2,3,4," + SHOW_ON;
    const std::string head = KIND_CLASS + GA + "\"";
    // Room for the pattern is the line buffer less the terminator, the head and the tail.
    const std::size_t room = RULE_LINE_SIZE - 1 - head.size() - tail.size();
    std::string doubleBytes;
    while (doubleBytes.size() < 400) doubleBytes += "\x95\x5C";
    struct Case { std::string name; std::string pattern; LeadByteTest lead; std::string shownPattern; };
    const Case cases[] = {
        {"254 bytes from the edit", std::string(254, 'a'), Cp932Lead, std::string(room, 'a')},
        {"any length from the rule file", std::string(5000, 'b'), Cp932Lead, std::string(5000, 'b').substr(0, room)},
        {"exactly the room", std::string(room, 'c'), Cp932Lead, std::string(room, 'c')},
        // The room is odd: the last whole character stops one byte short.
        {"two-byte characters", doubleBytes, Cp932Lead, doubleBytes.substr(0, room - room % 2)},
        {"single-byte code page", doubleBytes, nullptr, doubleBytes.substr(0, room)},
    };
    // The two-byte case depends on an odd room, so the writer must drop the last byte rather than
    // split a character.
    ASSERT_EQ(1u, room % 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowRule rule = Rule(c.pattern, 'C', 15, 1);
        const std::string line = Line(rule, RULE_LINE_SIZE, c.lead);
        EXPECT_EQ(head + c.shownPattern + tail, line);
        EXPECT_LE(line.size(), RULE_LINE_SIZE - 1);
        // The rule passed in keeps its full pattern; only the written line is shortened.
        EXPECT_EQ(c.pattern, rule.pattern);  // only the display is cut
    }
}

TEST(RuleLine, NeverPassesItsBufferWhateverItsSize) {
    // 300 lead bytes pair up into characters, so any cut inside the pattern must fall on an even
    // offset. The sizes probe empty, tiny and boundary buffers.
    const WindowRule rule = Rule(std::string(300, '\x95'), 'T', 15, 2);
    for (std::size_t size : {0, 1, 2, 7, 8, 9, 19, 20, 21, 32, 255, 256}) {
        SCOPED_TRACE(size);
        const std::string line = Line(rule, size);
        // Size 0 gives an empty result, so the length bound applies only when there is room for a
        // terminator.
        if (size > 0) {
            EXPECT_LE(line.size(), size - 1);
        }
        EXPECT_TRUE(EndsOnWholeCharacter(line));
    }
}

// --- lines, slots and the commands on the list -----------------------------

std::unique_ptr<RuleTable> TableOf(const std::vector<std::string>& patterns) {
    auto table = std::make_unique<RuleTable>();
    // Each pattern becomes a title rule with mask 1 and mode 2, in slots 0, 1, 2 and so on, in
    // order.
    for (const std::string& pattern : patterns) AddRule(*table, pattern.c_str(), 'T', 1, 2);
    return table;
}

// The patterns in list order.
std::vector<std::string> Listed(const RuleTable& table) {
    const RuleLineSlots lines = ListRuleSlots(table);
    std::vector<std::string> patterns;
    // lines.slot[n] is the table slot shown on list line n.
    for (int n = 0; n < lines.lineCount; ++n) patterns.push_back(table.slots[lines.slot[n]].pattern);
    return patterns;
}

// Rules A to E in slots 0 to 4, with slots 1 and 3 freed: lines A, C, E.
std::unique_ptr<RuleTable> TableWithFreedSlots() {
    auto table = TableOf({"A", "B", "C", "D", "E"});
    DeleteRule(*table, 1);
    DeleteRule(*table, 3);
    // Cleared so each test sees only whether the command under test marks the table changed.
    table->changed = false;
    return table;
}

TEST(RuleLineSlots, ListsTheRulesInUseInSlotOrder) {
    auto table = TableWithFreedSlots();
    const RuleLineSlots lines = ListRuleSlots(*table);
    ASSERT_EQ(3, lines.lineCount);
    EXPECT_EQ(0, lines.slot[0]);
    EXPECT_EQ(2, lines.slot[1]);
    EXPECT_EQ(4, lines.slot[2]);
    // A default table has no rules in use, so no lines.
    EXPECT_EQ(0, ListRuleSlots(RuleTable{}).lineCount);

    // The last of 256 slots is line 255, slot 255.
    auto full = std::make_unique<RuleTable>();
    // Fills every slot, so the slot list runs to its last entry.
    for (int i = 0; i < MAX_RULES; ++i) AddRule(*full, "r", 'T', 1, 2);
    const RuleLineSlots all = ListRuleSlots(*full);
    EXPECT_EQ(MAX_RULES, all.lineCount);
    EXPECT_EQ(255, all.slot[255]);
}

enum class Command { Delete, Up, Down };

TEST(RuleListCommands, MoveOverFreedSlotsAndSelectAsTheUserExpects) {
    // selected is the line selected before the command; select is the line to select afterwards,
    // with -1 for none; listed is the expected order afterwards.
    struct Case {
        const char* name;
        Command command;
        int selected;
        bool refill;
        int select;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"up over a freed slot", Command::Up, 2, true, 1, {"A", "E", "C"}},
        {"up to the top", Command::Up, 1, true, 0, {"C", "A", "E"}},
        {"down over a freed slot", Command::Down, 0, true, 1, {"C", "A", "E"}},
        {"down to the bottom", Command::Down, 1, true, 2, {"A", "E", "C"}},
        {"delete selects the line above", Command::Delete, 2, true, 1, {"A", "C"}},
        {"delete of the first line selects none", Command::Delete, 0, true, -1, {"C", "E"}},
        {"up on the first line", Command::Up, 0, false, -1, {"A", "C", "E"}},
        {"down on the last line", Command::Down, 2, false, -1, {"A", "C", "E"}},
        {"up without a selection", Command::Up, -1, false, -1, {"A", "C", "E"}},
        {"down without a selection", Command::Down, -1, false, -1, {"A", "C", "E"}},
        {"delete without a selection", Command::Delete, -1, false, -1, {"A", "C", "E"}},
        {"a line past the list", Command::Delete, 3, false, -1, {"A", "C", "E"}},
        {"up from past the list", Command::Up, 3, false, -1, {"A", "C", "E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = TableWithFreedSlots();
        const RuleLineSlots lines = ListRuleSlots(*table);
        RuleListOutcome outcome;
        switch (c.command) {
        case Command::Delete: outcome = DeleteRuleLine(*table, lines, c.selected); break;
        case Command::Up: outcome = MoveRuleLineUp(*table, lines, c.selected); break;
        case Command::Down: outcome = MoveRuleLineDown(*table, lines, c.selected); break;
        }
        EXPECT_EQ(c.refill, outcome.refill);
        // selectLine is checked only when the list is refilled.
        if (c.refill) {
            EXPECT_EQ(c.select, outcome.selectLine);
        }
        EXPECT_EQ(c.listed, Listed(*table));
        // The table counts as changed, and is written at exit, exactly when
        // a command changed it.
        EXPECT_EQ(c.refill, table->changed);
    }
}

TEST(RuleListCommands, TheRuleMovedOverAFreedSlotTakesTheOtherRulesSlot) {
    auto table = TableWithFreedSlots();
    MoveRuleLineUp(*table, ListRuleSlots(*table), 2);
    // The two rules swap slots 2 and 4 instead of E moving into the freed slot 3.
    EXPECT_EQ("E", table->slots[2].pattern);
    EXPECT_EQ("C", table->slots[4].pattern);
    EXPECT_FALSE(table->slots[3].inUse);  // the freed slot between stays free
}

TEST(RuleListCommands, ARuleAddedAfterADeleteIsListedInTheFreedPlace) {
    auto table = TableOf({"A", "B", "C"});
    const RuleListOutcome outcome = DeleteRuleLine(*table, ListRuleSlots(*table), 1);
    EXPECT_EQ(0, outcome.selectLine);
    // AddRule takes the freed slot 1, so N is listed between A and C.
    AddRule(*table, "N", 'C', 2, 1);
    EXPECT_EQ((std::vector<std::string>{"A", "N", "C"}), Listed(*table));
}

TEST(PatternFromWindowText, DropsLineBreaksThatWouldSplitTheRuleLine) {
    struct Case { const char* text; std::string expected; };
    const Case cases[] = {
        {"Untitled - Editor", "Untitled - Editor"},
        {"two\r\nlines", "twolines"},
        {"a\nb\rc", "abc"},
        {"\r\n", ""},
        {"", ""},
        {"\x95\x5C\r\n\x8E\xA6", "\x95\x5C\x8E\xA6"},  // trail bytes are never CR or LF
    };
    // The text is printed on failure to name the case.
    for (const Case& c : cases) EXPECT_EQ(c.expected, PatternFromWindowText(c.text)) << c.text;
}

}  // namespace
}  // namespace moritelda
