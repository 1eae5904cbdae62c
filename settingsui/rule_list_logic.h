// The assignment page's decisions: the text of a desktop mask, one line of
// the rule list, which slot each line shows, and what delete and the moves
// do to the rule table and to the list's selection. No platform types, so
// that they are tested natively; the page only feeds them its texts and
// controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text_cut.h"
#include "storage/rules.h"

namespace moritelda {

// The buffers in which a mask's text and a list line are built.
constexpr std::size_t MASK_TEXT_SIZE = 20;
constexpr std::size_t RULE_LINE_SIZE = 256;

// The string-table texts of a list line, as the page loads them.
struct RuleListTexts {
    std::string kindTitle;     // "タイトル"
    std::string kindClass;     // "クラス"
    std::string particle;      // "が"
    std::string modeContains;  // "を含む時"
    std::string modeEquals;    // "と一致する時"
    std::string showOn;        // "で表示"
    std::string notShown;      // "表示しない"
    std::string ignore;        // "無視"
};

// "1," to "4," for the desktops of the mask followed by the show-on text; the
// not-shown text alone when the mask is 0 or negative. Written into out
// (size bytes, zero-terminated), cut at a character boundary when it does
// not fit.
void DesktopMaskText(std::int32_t mask, const RuleListTexts& texts, char* out, std::size_t size,
                     LeadByteTest isLead = nullptr);

// The line of one rule in the form %s%s"%s"%s%s: kind, particle, the pattern
// in double quotes, mode and desktops. A pattern too long for the line is
// cut for the display only, at a character boundary, so that the line always
// fits its buffer with its closing quote and the texts after it.
void RuleLine(const WindowRule& rule, const RuleListTexts& texts, char* line, std::size_t size,
              LeadByteTest isLead = nullptr);

// Which slot each line of the list shows: the in-use slots in slot order,
// which is the order of precedence.
struct RuleLineSlots {
    std::uint8_t slot[MAX_RULES] = {};
    int lineCount = 0;
};
RuleLineSlots ListRuleSlots(const RuleTable& table);

// What the page does after a delete or a move of the selected line: fill the
// list again when the table changed, then select selectLine (-1: no line).
struct RuleListOutcome {
    bool refill = false;
    int selectLine = -1;
};

// The selected line is -1 when no line is selected. Without a selection (or
// at the list's end, for the moves) nothing changes and nothing is refilled.
// After a delete the line above is selected (none after the first line); a
// moved rule stays selected.
RuleListOutcome DeleteRuleLine(RuleTable& table, const RuleLineSlots& lines, int selectedLine);
RuleListOutcome MoveRuleLineUp(RuleTable& table, const RuleLineSlots& lines, int selectedLine);
RuleListOutcome MoveRuleLineDown(RuleTable& table, const RuleLineSlots& lines, int selectedLine);

// A window's title or class name as a pattern: without CR and LF, which would
// split the rule's line in the rule file.
std::string PatternFromWindowText(const char* text);

}  // namespace moritelda
