// Window rules: assign windows to desktops automatically, or keep them out of
// moritelda's care, by their title or class name. Slot order is priority order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>


namespace moritelda {

constexpr int MAX_RULES = 256;
constexpr std::int32_t RULE_IGNORE = -1;
constexpr std::int32_t NO_RULE = -2;

struct WindowRule {
    std::int32_t mask = 0;
    std::string pattern;  // owned by the slot
    char kind = 0;        // 'C' class name, anything else title ('T')
    std::int8_t mode = 0; // 1 equal, 2 contained, other never matches
    std::uint8_t inUse = 0;
};

// What LoadRules found of the rule file. Only a file seen whole (or none at
// all) may be replaced by what the table holds: the rest of a file read in
// part, or a file that could not be read, would be lost.
enum class RuleFileState {
    Missing,     // no file: saving creates it
    ReadWhole,   // every byte was read and parsed
    Unreadable,  // the file is there but could not be opened (locked, no access)
    ReadInPart,  // a zero byte ended the reading, or a read failed: the rest was never seen
};

// The process-wide rule table.
struct RuleTable {
    WindowRule slots[MAX_RULES];
    std::int32_t ruleCount = 0;  // high-water mark
    // Lines of a rule file that did not fit the table, as rule lines without
    // their CR LF; written back after the table's rules by SaveRules, so that
    // no rule of the file is lost.
    std::vector<std::string> overflowLines;
    // Set by AddRule, DeleteRule and SwapRules when they change the rules;
    // LoadRules leaves it as it was, since reading the file changes nothing
    // that the file does not already hold.
    bool changed = false;
    RuleFileState fileState = RuleFileState::Missing;
};

// False when every slot is in use (nothing is added).
bool AddRule(RuleTable& table, const char* pattern, char kind, std::int32_t mask, std::int8_t mode);
// Deleting a free slot, or swapping two free slots, changes nothing.
void DeleteRule(RuleTable& table, int slot);
void SwapRules(RuleTable& table, int first, int second);

// Pure matching of one rule against a window's title and class name.
bool RuleMatches(const WindowRule& rule, const std::string& title, const std::string& className);

// Buffer sizes in which a window's texts are read for the rules: a longer
// title is compared as its first 255 bytes, a class name as its first 99.
constexpr int RULE_TITLE_BUFFER = 256;
constexpr int RULE_CLASS_BUFFER = 100;

// True when some slot holds a rule; without one, no window's texts need to be
// read at all.
bool HasRules(const RuleTable& table);

// The desktop mask of the first in-use rule matching the window's texts, or
// NO_RULE.
std::int32_t FindRuleMask(const RuleTable& table, const std::string& title, const std::string& className);
// 1 when an ignore rule matches the window's texts, wherever it stands.
int IsIgnoredWindow(const RuleTable& table, const std::string& title, const std::string& className);

// "./wndrule.ini" in the working directory, by default. Records in
// table.fileState how much of the file was seen.
//
// A line with more than three values whose last two are numbers held commas
// in its pattern: those two are the mask and the mode, and everything before
// them, commas included, is the pattern. Any other line reads value 0 as the
// pattern, value 1 as the mask and value 2 as the mode.
void LoadRules(RuleTable& table, const char* path = "./wndrule.ini");
// Adds the rules of content, the bytes of a rule file, to the table as
// LoadRules does with the file's bytes; changed and fileState stay as they
// were.
void ParseRules(const std::string& content, RuleTable& table);
// The exact bytes of the rule file for the table.
std::string FormatRules(const RuleTable& table);
// Writes the file unconditionally. False when the file could not be written.
bool SaveRules(const RuleTable& table, const char* path = "./wndrule.ini");

enum class RuleSaveOutcome { Unchanged, Saved, Failed };

// At exit: writes the file only when the table changed, so that a file the
// program did not understand stays as the user left it. Failed when the write
// failed, or was refused because the file on disk was not read whole (it
// would have been replaced by less than it held); the file then stays byte
// for byte. After a save the table counts as unchanged and the file as read
// whole.
RuleSaveOutcome SaveRulesAtExit(RuleTable& table, const char* path = "./wndrule.ini");

}  // namespace moritelda
