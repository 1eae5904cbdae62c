// The two string tables and the loader's view of them: every text has its
// Japanese and its English version, the English ones stay within the Western
// code page, the languages the scripts declare are the ones the loader asks
// for, and a block of the table is walked to the right text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/string_block.h"

using namespace moritelda;

namespace {

std::string ReadSource(const std::string& name) {
    std::ifstream file(std::string(MORITELDA_RESOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The quoted text that starts at quote, with "" read as one quote; false when
// it does not close.
bool QuotedText(const std::string& line, std::size_t quote, std::string& text, std::size_t& end) {
    text.clear();
    for (std::size_t at = quote + 1; at < line.size(); ++at) {
        if (line[at] != '"') {
            text += line[at];
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
            text += '"';
            ++at;
        } else {
            end = at + 1;
            return true;
        }
    }
    return false;
}

// A resource script's string table, and the language it declares for it.
struct Table {
    std::map<std::string, std::string> texts;  // identifier name -> text
    std::vector<std::string> duplicates;
    std::vector<std::string> malformed;
    int primaryLanguage = -1;
    int subLanguage = -1;
};

Table ReadTable(const std::string& name) {
    Table table;
    bool inside = false;
    for (const std::string& raw : Lines(ReadSource(name))) {
        const std::string line = Trimmed(raw);
        if (line.rfind("LANGUAGE", 0) == 0) {
            std::sscanf(line.c_str(), "LANGUAGE %i , %i", &table.primaryLanguage, &table.subLanguage);
        } else if (line == "STRINGTABLE") {
            inside = true;
        } else if (line == "END") {
            inside = false;
        } else if (inside && line != "BEGIN" && !line.empty() && line.rfind("//", 0) != 0) {
            const std::size_t quote = line.find('"');
            std::string text;
            std::size_t end = 0;
            if (quote == std::string::npos || !QuotedText(line, quote, text, end)) {
                table.malformed.push_back(line);
                continue;
            }
            // Nothing but a comment may follow the text.
            const std::string rest = Trimmed(line.substr(end));
            if (!rest.empty() && rest.rfind("//", 0) != 0) {
                table.malformed.push_back(line);
                continue;
            }
            const std::string id = Trimmed(line.substr(0, quote));
            if (!table.texts.emplace(id, text).second) table.duplicates.push_back(id);
        }
    }
    return table;
}

// The TEXT_ identifiers of resource_ids.h by name.
std::map<std::string, int> TextIdentifiers() {
    std::map<std::string, int> ids;
    for (const std::string& line : Lines(ReadSource("resource_ids.h"))) {
        char name[64] = {};
        int value = 0;
        if (std::sscanf(line.c_str(), "#define %63s %d", name, &value) == 2 && std::string(name).rfind("TEXT_", 0) == 0) {
            ids[name] = value;
        }
    }
    return ids;
}

std::set<std::string> Names(const std::map<std::string, std::string>& texts) {
    std::set<std::string> names;
    for (const auto& entry : texts) names.insert(entry.first);
    return names;
}

// The names missing from table and those it has beyond expected, for the
// failure message; empty when the two agree.
std::string Difference(const std::set<std::string>& expected, const std::set<std::string>& table) {
    std::string report;
    for (const std::string& name : expected) {
        if (table.count(name) == 0) report += " missing " + name;
    }
    for (const std::string& name : table) {
        if (expected.count(name) == 0) report += " unknown " + name;
    }
    return report;
}

int CountOf(const std::string& text, const std::string& piece) {
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

std::uint16_t LanguageId(int primary, int sub) { return static_cast<std::uint16_t>(primary | (sub << 10)); }

TEST(StringTables, EveryTextIdentifierHasAJapaneseAndAnEnglishText) {
    const std::map<std::string, int> ids = TextIdentifiers();
    const Table japanese = ReadTable("strings.rc");
    const Table english = ReadTable("strings_en.rc");
    // The ids run from 101 into the 190s; a parse that found few is broken.
    ASSERT_GE(ids.size(), 70u);
    std::set<std::string> idNames;
    for (const auto& entry : ids) idNames.insert(entry.first);

    EXPECT_EQ("", Difference(idNames, Names(japanese.texts))) << "strings.rc";
    EXPECT_EQ("", Difference(idNames, Names(english.texts))) << "strings_en.rc";
    EXPECT_TRUE(japanese.duplicates.empty()) << japanese.duplicates.front();
    EXPECT_TRUE(english.duplicates.empty()) << english.duplicates.front();
    EXPECT_TRUE(japanese.malformed.empty()) << japanese.malformed.front();
    EXPECT_TRUE(english.malformed.empty()) << english.malformed.front();
}

TEST(StringTables, TheScriptsDeclareTheLanguagesTheLoaderAsksFor) {
    const Table japanese = ReadTable("strings.rc");
    const Table english = ReadTable("strings_en.rc");
    EXPECT_EQ(LANGUAGE_JAPANESE, LanguageId(japanese.primaryLanguage, japanese.subLanguage));
    EXPECT_EQ(LANGUAGE_ENGLISH, LanguageId(english.primaryLanguage, english.subLanguage));
}

TEST(StringTables, EnglishTextsArePlainAndKeepTheJapanesePlaceholders) {
    const Table japanese = ReadTable("strings.rc");
    const Table english = ReadTable("strings_en.rc");
    for (const auto& entry : english.texts) {
        const std::string& text = entry.second;
        SCOPED_TRACE(entry.first + ": " + text);
        // Code page 1252 shows ASCII everywhere; anything beyond it would
        // turn into '?' on some systems.
        bool ascii = true;
        for (unsigned char byte : text) ascii = ascii && byte >= 0x20 && byte < 0x7F;
        EXPECT_TRUE(ascii);
        EXPECT_FALSE(Trimmed(text).empty());
        const auto original = japanese.texts.find(entry.first);
        if (original == japanese.texts.end()) continue;
        EXPECT_EQ(CountOf(original->second, "%"), CountOf(text, "%"));
        EXPECT_EQ(CountOf(original->second, "%s"), CountOf(text, "%s"));
    }
    // The window name is also the name of the mutex, the tray tip and the
    // switcher's title, which other programs and a second copy look for.
    EXPECT_EQ("moritelda", english.texts.at("TEXT_WINDOW_NAME"));
    EXPECT_EQ(japanese.texts.at("TEXT_WINDOW_NAME"), english.texts.at("TEXT_WINDOW_NAME"));
}

TEST(StringTables, TheNoticeCaptionsAndTheProgramsOwnNoticesAreTheSameInBothLanguages) {
    // Users and their scripts know these boxes by these words.
    const Table japanese = ReadTable("strings.rc");
    const Table english = ReadTable("strings_en.rc");
    const std::pair<const char*, const char*> cases[] = {
        {"TEXT_CAPTION_ERROR", "ERROR"},
        {"TEXT_CAPTION_MESSAGE", "Message"},
        {"TEXT_CAPTION_INFORMATION", "Information"},
        {"TEXT_CAPTION_INFORMATION_SMALL", "information"},
        {"TEXT_WINDOW_NOT_CREATED", "Can't create Wnd!!"},
        {"TEXT_TASK_BUTTON_NOT_FOUND", "Task Button NOT Found!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.second, japanese.texts.at(c.first));
        EXPECT_EQ(c.second, english.texts.at(c.first));
    }
}

// The items of each MENU_TRAY menu of moritelda.rc, in order: command names
// (or SEPARATOR) with their texts.
std::vector<std::vector<std::pair<std::string, std::string>>> TrayMenus() {
    std::vector<std::vector<std::pair<std::string, std::string>>> menus;
    bool inside = false;
    int depth = 0;
    for (const std::string& raw : Lines(ReadSource("moritelda.rc"))) {
        const std::string line = Trimmed(raw);
        if (line == "MENU_TRAY MENU") {
            menus.emplace_back();
            inside = true;
            depth = 0;
        } else if (inside && line == "BEGIN") {
            ++depth;
        } else if (inside && line == "END") {
            if (--depth == 0) inside = false;
        } else if (inside && line.rfind("MENUITEM", 0) == 0) {
            const std::size_t quote = line.find('"');
            std::string text;
            std::size_t end = 0;
            if (quote == std::string::npos || !QuotedText(line, quote, text, end)) {
                menus.back().emplace_back(Trimmed(line.substr(8)), "");
            } else {
                const std::size_t comma = line.find(',', end);
                menus.back().emplace_back(Trimmed(line.substr(comma + 1)), text);
            }
        }
    }
    return menus;
}

TEST(StringTables, TheTrayMenuHasAnEnglishTwinWithTheSameCommands) {
    const auto menus = TrayMenus();
    ASSERT_EQ(2u, menus.size());
    ASSERT_EQ(menus[0].size(), menus[1].size());
    ASSERT_GE(menus[0].size(), 7u);
    for (std::size_t item = 0; item < menus[0].size(); ++item) {
        SCOPED_TRACE(menus[1][item].second);
        EXPECT_EQ(menus[0][item].first, menus[1][item].first);
        for (unsigned char byte : menus[1][item].second) EXPECT_LT(byte, 0x80);
    }
}

// --- the block walk ---------------------------------------------------------

// A block as the resource compiler writes it, from the texts at positions 0
// to 15 (empty: no text); extra units at the end, or a count cut short,
// make damaged blocks.
std::vector<unsigned char> Block(const std::vector<std::u16string>& texts) {
    std::vector<unsigned char> bytes;
    auto put = [&bytes](std::uint16_t unit) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    };
    for (const std::u16string& text : texts) {
        put(static_cast<std::uint16_t>(text.size()));
        for (char16_t unit : text) put(static_cast<std::uint16_t>(unit));
    }
    return bytes;
}

std::u16string TextAt(const std::vector<unsigned char>& block, const BlockText& where) {
    std::u16string text;
    for (std::size_t unit = where.first; unit < where.first + where.count; ++unit) {
        text += static_cast<char16_t>(block[2 * unit] | (block[2 * unit + 1] << 8));
    }
    return text;
}

TEST(StringBlock, IdentifiersMapToTheirBlocks) {
    const struct {
        unsigned id;
        unsigned block;
    } cases[] = {{0, 1}, {15, 1}, {16, 2}, {101, 7}, {111, 7}, {112, 8}, {174, 11}, {190, 12}, {192, 13}};
    for (const auto& c : cases) EXPECT_EQ(c.block, TextBlockOf(c.id)) << c.id;
}

TEST(StringBlock, FindsEachTextOfAFullBlockAndNoneInADamagedOne) {
    std::vector<std::u16string> texts(TEXTS_PER_BLOCK);
    texts[0] = u"first";
    texts[5] = u"\u8a2d\u5b9a";  // two Japanese characters
    texts[6] = u"";
    texts[7] = u"x";
    texts[15] = u"last one";
    const std::vector<unsigned char> block = Block(texts);

    for (unsigned position = 0; position < TEXTS_PER_BLOCK; ++position) {
        // The same position of block 1 and of block 8 (ids 112 to 127).
        for (unsigned id : {position, 112 + position}) {
            const BlockText where = FindInTextBlock(block.data(), block.size(), id);
            ASSERT_TRUE(where.found) << id;
            EXPECT_EQ(texts[position], TextAt(block, where)) << id;
        }
    }

    const struct {
        const char* what;
        std::size_t bytes;
        unsigned id;
    } damaged[] = {
        {"no block", 0, 3},
        {"ends inside the last text", block.size() - 2, 15},
        {"ends before the last count", block.size() - 2 * 9, 15},
        {"odd size within a text", block.size() - 1, 15},
    };
    for (const auto& d : damaged) {
        EXPECT_FALSE(FindInTextBlock(d.bytes == 0 ? nullptr : block.data(), d.bytes, d.id).found) << d.what;
    }
    // A text before the cut is still found.
    EXPECT_TRUE(FindInTextBlock(block.data(), block.size() - 2, 7).found);
}

TEST(StringBlock, AnOddlyPlacedBlockIsReadBytewise) {
    std::vector<std::u16string> texts(TEXTS_PER_BLOCK);
    texts[1] = u"ab";
    const std::vector<unsigned char> block = Block(texts);
    std::vector<unsigned char> shifted(block.size() + 1);
    std::copy(block.begin(), block.end(), shifted.begin() + 1);
    const BlockText where = FindInTextBlock(shifted.data() + 1, block.size(), 1);
    ASSERT_TRUE(where.found);
    EXPECT_EQ(2u, where.count);
    EXPECT_EQ('a', shifted[1 + 2 * where.first]);
}

// --- the language -------------------------------------------------

TEST(TextLanguage, JapaneseOnlyWhereTheCodePageIsTheJapaneseOne) {
    const struct {
        unsigned codePage;
        std::uint16_t language;
    } cases[] = {{932, LANGUAGE_JAPANESE}, {1252, LANGUAGE_ENGLISH}, {936, LANGUAGE_ENGLISH},
                 {949, LANGUAGE_ENGLISH},  {1251, LANGUAGE_ENGLISH},  {65001, LANGUAGE_ENGLISH},
                 {437, LANGUAGE_ENGLISH},  {0, LANGUAGE_ENGLISH}};
    for (const auto& c : cases) EXPECT_EQ(c.language, TextLanguageFor(c.codePage)) << c.codePage;
    EXPECT_EQ(LANGUAGE_ENGLISH, OtherTextLanguage(LANGUAGE_JAPANESE));
    EXPECT_EQ(LANGUAGE_JAPANESE, OtherTextLanguage(LANGUAGE_ENGLISH));
}

}  // namespace
