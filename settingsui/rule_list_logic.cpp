#include "settingsui/rule_list_logic.h"

namespace moritelda {

namespace {

// text into a buffer of size bytes (a line's or a mask's, far below INT_MAX),
// zero-terminated, cut where it must be.
void CopyBounded(const std::string& text, char* out, std::size_t size, LeadByteTest isLead) {
    CopyTextCut(text, out, static_cast<int>(size), isLead);
}

std::string MaskPieces(std::int32_t mask, const RuleListTexts& texts) {
    std::string text;
    const char* const pieces[4] = {"1,", "2,", "3,", "4,"};
    for (int desktop = 0; desktop < 4; ++desktop) {
        if (mask & (1 << desktop)) text += pieces[desktop];
    }
    // Only a positive mask is listed with its desktops; 0 and the negative
    // masks (a rule file may hold any) read as not shown.
    if (mask > 0) return text + texts.showOn;
    return texts.notShown;
}

}  // namespace

void DesktopMaskText(std::int32_t mask, const RuleListTexts& texts, char* out, std::size_t size,
                     LeadByteTest isLead) {
    CopyBounded(MaskPieces(mask, texts), out, size, isLead);
}

void RuleLine(const WindowRule& rule, const RuleListTexts& texts, char* line, std::size_t size,
              LeadByteTest isLead) {
    if (size == 0) return;
    std::string desktops;
    if (rule.mask == RULE_IGNORE) {
        desktops = texts.ignore;
    } else {
        char maskText[MASK_TEXT_SIZE];
        DesktopMaskText(rule.mask, texts, maskText, sizeof maskText, isLead);
        desktops = maskText;
    }
    const std::string& mode = rule.mode == 1 ? texts.modeEquals : texts.modeContains;
    const std::string& kind = rule.kind == 'C' ? texts.kindClass : texts.kindTitle;

    // The form %s%s"%s"%s%s. Only the pattern gives way: the texts around it
    // say what the rule does, and the quotes show where the pattern ends.
    const std::string head = kind + texts.particle + "\"";
    const std::string tail = "\"" + mode + desktops;
    const std::size_t fixed = head.size() + tail.size();
    const std::size_t room = fixed < size - 1 ? size - 1 - fixed : 0;
    const std::size_t patternBytes = FittingBytes(rule.pattern, room, isLead);
    CopyBounded(head + rule.pattern.substr(0, patternBytes) + tail, line, size, isLead);
}

RuleLineSlots ListRuleSlots(const RuleTable& table) {
    RuleLineSlots lines;
    const int end = table.ruleCount < MAX_RULES ? table.ruleCount : MAX_RULES;
    for (int slot = 0; slot < end; ++slot) {
        if (table.slots[slot].inUse) lines.slot[lines.lineCount++] = static_cast<std::uint8_t>(slot);
    }
    return lines;
}

RuleListOutcome DeleteRuleLine(RuleTable& table, const RuleLineSlots& lines, int selectedLine) {
    if (selectedLine < 0 || selectedLine >= lines.lineCount) return {};
    DeleteRule(table, lines.slot[selectedLine]);
    return {true, selectedLine - 1};
}

// Two neighbouring lines may stand for slots with freed slots between them:
// the move exchanges the rules of the two lines, not of the neighbouring
// slots, so the rule passes the one listed next to it.
RuleListOutcome MoveRuleLineUp(RuleTable& table, const RuleLineSlots& lines, int selectedLine) {
    if (selectedLine <= 0 || selectedLine >= lines.lineCount) return {};
    SwapRules(table, lines.slot[selectedLine - 1], lines.slot[selectedLine]);
    return {true, selectedLine - 1};
}

RuleListOutcome MoveRuleLineDown(RuleTable& table, const RuleLineSlots& lines, int selectedLine) {
    if (selectedLine < 0 || selectedLine >= lines.lineCount - 1) return {};
    SwapRules(table, lines.slot[selectedLine], lines.slot[selectedLine + 1]);
    return {true, selectedLine + 1};
}

std::string PatternFromWindowText(const char* text) {
    std::string pattern;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '\r' && *p != '\n') pattern += *p;
    }
    return pattern;
}

}  // namespace moritelda
