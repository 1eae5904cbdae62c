#include "storage/rules.h"

#include <utility>

#include "platform/files.h"
#include "storage/line_records.h"

namespace moritelda {

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < MAX_RULES; }

// One line of the rule file, without its CR LF.
std::string FormatRuleLine(char kind, const std::string& pattern, std::int32_t mask, std::int8_t mode) {
    std::string line = kind == 'C' ? "AddClass " : "AddTitle ";
    line += pattern;
    line += ',';
    line += std::to_string(mask);
    line += ',';
    line += std::to_string(static_cast<int>(mode));
    return line;
}

// A value that the program itself could have written as a mask or a mode:
// optional blanks, an optional sign, at least one digit, nothing else.
bool IsNumberText(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t digits = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > digits && at == text.size();
}

int RuleLineHandler(const char* key, const char* const* values, void* context) {
    RuleTable& table = *static_cast<RuleTable*>(context);
    char kind;
    if (MatchKeyword(key, "AddClass")) kind = 'C';
    else if (MatchKeyword(key, "AddTitle")) kind = 'T';
    else return 0;

    std::string pattern;
    std::int32_t mask;
    std::int8_t mode;
    const int count = CountLineValues(values);
    if (count <= 3) {
        pattern = values[0];
        mask = ToNumber(values[1]);
        mode = static_cast<std::int8_t>(ToNumber(values[2]));
    } else {
        // The last slot keeps its commas, so rejoining gives back the line's
        // values exactly.
        std::string run = values[0];
        for (int i = 1; i < count; ++i) {
            run += ',';
            run += values[i];
        }
        const std::size_t modeComma = run.rfind(',');
        const std::size_t maskComma = run.rfind(',', modeComma - 1);
        const std::string maskText = run.substr(maskComma + 1, modeComma - maskComma - 1);
        const std::string modeText = run.substr(modeComma + 1);
        if (IsNumberText(maskText) && IsNumberText(modeText)) {
            // The pattern held commas, as the program writes a rule whose text
            // has them: mask and mode are the last two values.
            pattern = run.substr(0, maskComma);
            mask = ToNumber(maskText.c_str());
            mode = static_cast<std::int8_t>(ToNumber(modeText.c_str()));
        } else {
            // Not a line the program wrote for such a rule: the further values
            // are ignored, and no comma run is taken for a pattern.
            pattern = values[0];
            mask = ToNumber(values[1]);
            mode = static_cast<std::int8_t>(ToNumber(values[2]));
        }
    }
    if (!AddRule(table, pattern.c_str(), kind, mask, mode)) {
        table.overflowLines.push_back(FormatRuleLine(kind, pattern, mask, mode));
    }
    return 1;
}

}  // namespace

bool AddRule(RuleTable& table, const char* pattern, char kind, std::int32_t mask, std::int8_t mode) {
    // The lowest free slot: a rule added after a delete stands where the
    // deleted one stood.
    int slot = 0;
    while (slot < MAX_RULES && table.slots[slot].inUse) ++slot;
    if (slot == MAX_RULES) return false;

    WindowRule& rule = table.slots[slot];
    rule.mask = mask;
    rule.kind = kind;
    rule.pattern = pattern;
    rule.mode = mode;
    rule.inUse = 1;
    if (slot >= table.ruleCount) table.ruleCount = slot + 1;
    table.changed = true;
    return true;
}

void DeleteRule(RuleTable& table, int slot) {
    if (!ValidSlot(slot)) return;
    if (table.slots[slot].inUse) table.changed = true;
    // ruleCount stays: it is the high-water mark, not the number of rules.
    table.slots[slot] = WindowRule{};
}

void SwapRules(RuleTable& table, int first, int second) {
    if (!ValidSlot(first) || !ValidSlot(second) || first == second) return;
    if (table.slots[first].inUse || table.slots[second].inUse) table.changed = true;
    std::swap(table.slots[first], table.slots[second]);
}

bool RuleMatches(const WindowRule& rule, const std::string& title, const std::string& className) {
    const std::string& text = rule.kind == 'C' ? className : title;
    if (rule.mode == 1) return text == rule.pattern;
    if (rule.mode == 2) return text.find(rule.pattern) != std::string::npos;
    return false;
}

bool HasRules(const RuleTable& table) {
    for (int slot = 0; slot < table.ruleCount; ++slot) {
        if (table.slots[slot].inUse) return true;
    }
    return false;
}

std::int32_t FindRuleMask(const RuleTable& table, const std::string& title, const std::string& className) {
    for (int slot = 0; slot < table.ruleCount; ++slot) {
        const WindowRule& rule = table.slots[slot];
        if (rule.inUse && RuleMatches(rule, title, className)) return rule.mask;
    }
    return NO_RULE;
}

int IsIgnoredWindow(const RuleTable& table, const std::string& title, const std::string& className) {
    // An ignore rule wins wherever it stands in the list.
    for (int slot = 0; slot < table.ruleCount; ++slot) {
        const WindowRule& rule = table.slots[slot];
        if (rule.inUse && rule.mask == RULE_IGNORE && RuleMatches(rule, title, className)) return 1;
    }
    return 0;
}

void LoadRules(RuleTable& table, const char* path) {
    std::string content;
    switch (ReadFileBytes(path, content)) {
    case FileReadOutcome::Missing:
        table.fileState = RuleFileState::Missing;
        return;
    case FileReadOutcome::CannotOpen:
        table.fileState = RuleFileState::Unreadable;
        return;
    case FileReadOutcome::ReadFailed:
        table.fileState = RuleFileState::ReadInPart;
        break;
    case FileReadOutcome::Read:
        // A zero byte ends the records, so whatever follows it is never seen.
        table.fileState = content.find('\0') == std::string::npos ? RuleFileState::ReadWhole
                                                                    : RuleFileState::ReadInPart;
        break;
    }
    ParseRules(content, table);
}

void ParseRules(const std::string& content, RuleTable& table) {
    // The rules read here are what the file already holds, not a change.
    const bool changedBefore = table.changed;
    ParseLineRecords(content, RuleLineHandler, &table);
    table.changed = changedBefore;
}

std::string FormatRules(const RuleTable& table) {
    // In slot order without the free slots, so the next start finds the same
    // rules in the same order.
    std::string text;
    for (int slot = 0; slot < table.ruleCount; ++slot) {
        const WindowRule& rule = table.slots[slot];
        if (!rule.inUse) continue;
        text += FormatRuleLine(rule.kind, rule.pattern, rule.mask, rule.mode);
        text += "\r\n";
    }
    for (const std::string& line : table.overflowLines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool SaveRules(const RuleTable& table, const char* path) {
    return ReplaceWholeFile(path, FormatRules(table));
}

RuleSaveOutcome SaveRulesAtExit(RuleTable& table, const char* path) {
    // A file the user left alone in this run stays as it is, whatever it
    // holds that the program did not understand.
    if (!table.changed) return RuleSaveOutcome::Unchanged;
    // A file written back never holds less than it held because the program
    // could not see all of it.
    if (table.fileState == RuleFileState::Unreadable || table.fileState == RuleFileState::ReadInPart) {
        return RuleSaveOutcome::Failed;
    }
    if (!SaveRules(table, path)) return RuleSaveOutcome::Failed;
    table.changed = false;
    table.fileState = RuleFileState::ReadWhole;
    return RuleSaveOutcome::Saved;
}

}  // namespace moritelda
