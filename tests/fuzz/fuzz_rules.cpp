// The rule file over arbitrary bytes: reading it fills the table without
// reading outside the data; the table is written; and reading what was
// written gives the same rules and, written again, the same bytes. A rule
// file that changes each time the program saves it would lose or alter rules
// over a few starts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "storage/rules.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using moritelda::RuleTable;
using moritelda::WindowRule;
using moritelda::fuzz::Escaped;
using moritelda::fuzz::Fail;

bool SameRule(const WindowRule& a, const WindowRule& b) {
    return a.inUse == b.inUse && a.mask == b.mask && a.pattern == b.pattern && a.kind == b.kind && a.mode == b.mode;
}

// Which rules the table holds, in slot order, and which lines it keeps beyond
// its slots: what the next start of the program would find.
bool SameRules(const RuleTable& a, const RuleTable& b) {
    if (a.ruleCount != b.ruleCount || a.overflowLines != b.overflowLines) return false;
    for (int slot = 0; slot < moritelda::MAX_RULES; ++slot) {
        if (!SameRule(a.slots[slot], b.slots[slot])) return false;
    }
    return true;
}

// A table read from a file into an empty one: the rules stand one after the
// other from slot 0, every slot beyond them is free, and lines that found no
// slot are kept only when every slot is taken.
void CheckReadTable(const RuleTable& table) {
    FUZZ_CHECK(table.ruleCount >= 0 && table.ruleCount <= moritelda::MAX_RULES);
    FUZZ_CHECK(!table.changed);
    FUZZ_CHECK(table.fileState == moritelda::RuleFileState::Missing);
    for (int slot = 0; slot < moritelda::MAX_RULES; ++slot) {
        const WindowRule& rule = table.slots[slot];
        FUZZ_CHECK((rule.inUse == 1) == (slot < table.ruleCount));
        if (!rule.inUse) continue;
        FUZZ_CHECK(rule.kind == 'C' || rule.kind == 'T');
        FUZZ_CHECK(rule.pattern.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
    }
    FUZZ_CHECK(table.overflowLines.empty() || table.ruleCount == moritelda::MAX_RULES);
}

void CheckLookups(const RuleTable& table, const std::string& title, const std::string& className) {
    // The first matching rule gives its mask, whatever it is (a rule file
    // may hold the mask -2 as well).
    bool found = false;
    std::int32_t expected = moritelda::NO_RULE;
    int ignored = 0;
    for (int slot = 0; slot < table.ruleCount; ++slot) {
        const WindowRule& rule = table.slots[slot];
        if (!rule.inUse || !moritelda::RuleMatches(rule, title, className)) continue;
        if (!found) expected = rule.mask;
        found = true;
        if (rule.mask == moritelda::RULE_IGNORE) ignored = 1;
    }
    FUZZ_CHECK(moritelda::FindRuleMask(table, title, className) == expected);
    FUZZ_CHECK(moritelda::IsIgnoredWindow(table, title, className) == ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    // Each table is some kilobytes; they live on the heap, where
    // AddressSanitizer watches their edges.
    auto first = std::make_unique<RuleTable>();
    moritelda::ParseRules(content, *first);
    CheckReadTable(*first);
    const std::string written = moritelda::FormatRules(*first);

    auto second = std::make_unique<RuleTable>();
    moritelda::ParseRules(written, *second);
    CheckReadTable(*second);
    if (!SameRules(*first, *second)) {
        Fail(("the written rules read back otherwise; written: " + Escaped(written) +
              "; written again: " + Escaped(moritelda::FormatRules(*second))).c_str(),
             __FILE__, __LINE__);
    }
    const std::string rewritten = moritelda::FormatRules(*second);
    if (rewritten != written) {
        Fail(("a second round trip changed the file; written: " + Escaped(written) + "; written again: " +
              Escaped(rewritten)).c_str(),
             __FILE__, __LINE__);
    }

    // The lookups over the table read, with window texts taken from the data.
    const std::size_t half = content.size() / 2;
    CheckLookups(*first, content.substr(0, half), content.substr(half));
    if (first->ruleCount > 0) {
        const std::string& pattern = first->slots[first->ruleCount - 1].pattern;
        CheckLookups(*first, pattern, pattern);
    }
    return 0;
}
