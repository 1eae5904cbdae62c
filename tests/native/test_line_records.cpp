/*
 * Tests the line-record reader, which splits text into a key and comma-separated values and hands
 * each line to a callback. The Collect callback turns each line into a Record, and Parse also
 * checks that no slot past the filled values holds text. The case table covers separators, line
 * endings, zero bytes, a leading UTF-8 mark and a line with too many values. Further tests cover a
 * handler that ends the reading, the settings, rule and journal readers facing a leading mark,
 * reading files from disk, MatchKeyword and ToNumber.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/hidden_journal.h"
#include "storage/line_records.h"
#include "storage/rules.h"
#include "storage/settings.h"
#include "storage_test_support.h"

namespace moritelda {
namespace {

// One line as the tests compare it: only the filled values are kept, so a key with no filled
// values compares equal to an empty vector.
struct Record {
    std::string key;
    std::vector<std::string> values;  // the values the line filled
    bool operator==(const Record& other) const { return key == other.key && values == other.values; }
};

// gtest finds this overload by name, so a failing comparison prints records as {"key", "value",
// ...} instead of raw bytes.
void PrintTo(const Record& record, std::ostream* out) {
    *out << "{\"" << record.key << "\"";
    for (const std::string& value : record.values) *out << ", \"" << value << "\"";
    *out << "}";
}

struct Collected {
    std::vector<Record> records;
    // Starts true and is only ever cleared, so a single bad slot in any line of a parse fails the
    // check in Parse.
    bool unfilledSlotsEmpty = true;
};

// The values array is read through all MAX_LINE_VALUES slots, whatever the count. Returning 1
// keeps the reading going.
int Collect(const char* key, const char* const* values, void* context) {
    auto& collected = *static_cast<Collected*>(context);
    const int count = CountLineValues(values);
    Record record{key, {}};
    // Slots below the count become values; the rest must be empty strings. For example, "Key\r\n"
    // gives a count of 1 and the values {""}, while "Key" at the end gives a count of 0.
    for (int i = 0; i < MAX_LINE_VALUES; ++i) {
        if (i < count) record.values.push_back(values[i]);
        else if (values[i][0] != '\0') collected.unfilledSlotsEmpty = false;
    }
    collected.records.push_back(record);
    return 1;
}

std::vector<Record> Parse(const std::string& content) {
    Collected collected;
    ParseLineRecords(content, Collect, &collected);
    // Because this check sits in Parse, every case in the table also proves that the unfilled
    // slots were cleared.
    EXPECT_TRUE(collected.unfilledSlotsEmpty) << content;
    return collected.records;
}

struct ParseCase {
    const char* name;
    std::string content;
    std::vector<Record> expected;
};

// Builds "K=0,1,...,104", which is 105 values, five more than the slots can hold separately.
std::string ManyValues() {
    std::string line = "K=0";
    for (int i = 1; i <= 104; ++i) line += "," + std::to_string(i);
    return line + "\r\n";
}

// Slots 0 to 98 hold "0" to "98" one by one. The hundredth slot keeps the rest joined with their
// commas, as "99,100,101,102,103,104".
std::vector<std::string> ManyValuesExpected() {
    std::vector<std::string> values;
    for (int i = 0; i < 99; ++i) values.push_back(std::to_string(i));
    std::string last = "99";
    for (int i = 100; i <= 104; ++i) last += "," + std::to_string(i);
    values.push_back(last);
    return values;
}

TEST(LineRecords, SplitsRecordsAsTheFilesAreWritten) {
    const std::vector<ParseCase> cases = {
        {"empty file", "", {}},
        {"blank lines only", "\r\n  \r\n\t\n\n", {}},
        {"equals", "Start=1\r\n", {{"Start", {"1"}}}},
        {"space", "Start 1\r\n", {{"Start", {"1"}}}},
        {"tab", "Start\t1\r\n", {{"Start", {"1"}}}},
        {"spaced equals belongs to the value", "Start = 1\r\n", {{"Start", {"= 1"}}}},
        {"empty values", "HKCHG=1,,3,\r\n", {{"HKCHG", {"1", "", "3", ""}}}},
        {"last line without newline", "A=1\r\nB=2,3", {{"A", {"1"}}, {"B", {"2", "3"}}}},
        {"key alone at the end", "A=1\r\nKey", {{"A", {"1"}}, {"Key", {}}}},
        {"key alone with CR LF", "Key\r\nB=2\r\n", {{"Key", {""}}, {"B", {"2"}}}},
        {"key alone with bare LF eats the next line", "Key\nB=2,3\r\nC=4\r\n",
         {{"Key", {"B=2", "3"}}, {"C", {"4"}}}},
        {"bare LF lines", "A=1\nB=2\n", {{"A", {"1"}}, {"B", {"2"}}}},
        {"bare CR lines", "A=1\rB=2", {{"A", {"1"}}, {"B", {"2"}}}},
        {"leading blanks", "  \t Start=1\r\n", {{"Start", {"1"}}}},
        {"equals at line start gives an empty key", "=5\r\n", {{"", {"5"}}}},
        {"spaces and equals inside a value", "AddTitle A = B,1,2\r\n", {{"AddTitle", {"A = B", "1", "2"}}}},
        {"double-byte text passes", "AddTitle \x83\x65\x83\x58\x83\x67,1,2\r\n",
         {{"AddTitle", {"\x83\x65\x83\x58\x83\x67", "1", "2"}}}},
        {"zero byte in a value ends the data", std::string("A=1\r\nB=2\0C=3\r\n", 14), {{"A", {"1"}}, {"B", {"2"}}}},
        {"zero byte at a line start ends the data", std::string("A=1\r\n\0B=2\r\n", 11), {{"A", {"1"}}}},
        {"zero byte in a key ends the data", std::string("A=1\r\nB\0=2\r\n", 11), {{"A", {"1"}}, {"B", {}}}},
        {"values beyond the 100th stay joined in the last slot", ManyValues(), {{"K", ManyValuesExpected()}}},
        {"a UTF-8 mark at the start is no part of the first key", "\xEF\xBB\xBFStart=1\r\nA=2\r\n",
         {{"Start", {"1"}}, {"A", {"2"}}}},
        {"a UTF-8 mark alone", "\xEF\xBB\xBF", {}},
        {"a UTF-8 mark further on is text", "A=1\r\n\xEF\xBB\xBF" "B=2\r\n", {{"A", {"1"}}, {"\xEF\xBB\xBF" "B", {"2"}}}},
        {"half a mark is text", "\xEF\xBBStart=1", {{"\xEF\xBBStart", {"1"}}}},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(Parse(c.content), c.expected) << c.name;
    }
}

// A file saved as UTF-8 by an editor starts with a byte-order mark; each
// file's reader takes its first line as if the mark were not there.
// A handler that has what it needs ends the reading: no record after that
// one is handed over, whatever follows.
TEST(LineRecords, AHandlerCanEndTheReading) {
    // Ends the reading on the second key it receives, so "C" and the key-only "D" never reach it.
    const auto stopAtSecond = [](const char* key, const char* const*, void* context) {
        auto& keys = *static_cast<std::vector<std::string>*>(context);
        keys.push_back(key);
        return keys.size() == 2 ? STOP_LINE_RECORDS : 1;
    };
    std::vector<std::string> keys;
    ParseLineRecords("A=1\r\nB=2\r\nC=3\r\nD", stopAtSecond, &keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B"}));
}

// Each reader's formatted result must not change when UTF8_MARK is put in front. Dropping the
// first line must change it, which shows the first line was really parsed and not skipped with the
// mark.
TEST(LineRecords, EveryFileReaderSkipsALeadingUtf8Mark) {
    struct Case {
        const char* file;
        std::string (*read)(const std::string& content);
        std::string content;
    };
    const Case cases[] = {
        {"moritelda.ini",
         [](const std::string& content) {
             Settings settings;
             ParseSettings(content, settings);
             return FormatSettings(settings);
         },
         "SetSkin 3,0\r\nHKNEXT=2087,1,8,0\r\n"},
        {"wndrule.ini",
         [](const std::string& content) {
             RuleTable rules;
             ParseRules(content, rules);
             return FormatRules(rules);
         },
         "AddTitle Editor,2,1\r\nAddClass Notepad,4,0\r\n"},
        {"hiddenwnd.dat", [](const std::string& content) { return FormatJournal(ParseJournal(content)); },
         "Hidden=4096,42,Notepad\r\nHidden=8192,42,Notepad\r\n"},
    };
    for (const Case& c : cases) {
        const std::string plain = c.read(c.content);
        EXPECT_EQ(c.read(UTF8_MARK + c.content), plain) << c.file;
        // The first line counts: without it the two would differ.
        EXPECT_NE(c.read(c.content.substr(c.content.find('\n') + 1)), plain) << c.file;
    }
}

// ReadLineRecords returns 0 for a missing file and 1 for a file it could read, even an empty one.
// The same Collected is reused, so the final records come only from two.ini.
TEST(LineRecords, ReadsFilesAndTellsAMissingOne) {
    storagetest::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    Collected collected;

    EXPECT_EQ(ReadLineRecords(dir.File("missing.ini").c_str(), Collect, &collected), 0);
    EXPECT_TRUE(collected.records.empty());

    dir.Write("empty.ini", "");
    EXPECT_EQ(ReadLineRecords(dir.File("empty.ini").c_str(), Collect, &collected), 1);
    EXPECT_TRUE(collected.records.empty());

    dir.Write("two.ini", "SetSkin 2,0\r\nStart=3");
    EXPECT_EQ(ReadLineRecords(dir.File("two.ini").c_str(), Collect, &collected), 1);
    EXPECT_EQ(collected.records, (std::vector<Record>{{"SetSkin", {"2", "0"}}, {"Start", {"3"}}}));
}

// A result of 1 means an exact match. A result of 2 means every byte pair is equal or 32 apart as
// unsigned bytes, with the same length. A result of 0 means anything else, for example '3' and 'S'
// differ by 32 and so match as 2.
TEST(LineRecords, MatchKeywordTellsExactFromCaseVariants) {
    struct Case {
        const char* text;
        const char* keyword;
        int expected;
    };
    const Case cases[] = {
        {"Start", "Start", 1},
        {"start", "Start", 2},
        {"START", "Start", 2},
        {"Starts", "Start", 0},
        {"Star", "Start", 0},
        {"3TART", "Start", 2},  // any pair 32 apart counts, not only letters
        {"\x40", "\x60", 2},
        {"\x90", "\x70", 0},  // 32 apart only when read unsigned
        {"Stbrt", "Start", 0},
        {"", "", 1},
        {"", "Start", 0},
        {"Start", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchKeyword(c.text, c.keyword), c.expected) << '"' << c.text << "\" vs \"" << c.keyword << '"';
    }
}

// Skips leading whitespace, takes one optional sign, then reads decimal digits up to the first
// other character, wrapping modulo 2^32. So 4294967297 gives 1, 2147483648 gives INT32_MIN, and
// "0x10" stops at 'x' with 0.
TEST(LineRecords, ToNumberWrapsAndStopsAtTheFirstNonDigit) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {" -5x", -5},
        {"", 0},
        {"4294967297", 1},
        {"4294967295", -1},
        {"2147483648", INT32_MIN},
        {"+7", 7},
        {" \t\n\v\f\r12", 12},
        {"12a3", 12},
        {"= 1", 0},
        {"-", 0},
        {"+-1", 0},
        {"0x10", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToNumber(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace moritelda
