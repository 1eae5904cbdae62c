// The layout of the program's string table and the choice of its language,
// apart from the Win32 calls that find the resources (resource_texts.h), so
// that both can be checked anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace moritelda {

// The resource compiler keeps the texts in blocks of sixteen: the texts
// 16 * (b - 1) to 16 * (b - 1) + 15 form block b, each a count of UTF-16
// units followed by that many units; an identifier without a text has the
// count 0.
constexpr unsigned TEXTS_PER_BLOCK = 16;
constexpr unsigned TextBlockOf(unsigned id) { return id / TEXTS_PER_BLOCK + 1; }

// Where a text lies in its block, in UTF-16 units from the block's start.
struct BlockText {
    bool found = false;  // false when the block ends before the text does
    std::size_t first = 0;
    std::size_t count = 0;
};
// The text of identifier id in a block of the given size in bytes.
BlockText FindInTextBlock(const void* block, std::size_t bytes, unsigned id);

// The languages of the two string tables, as the resource scripts name them.
constexpr std::uint16_t LANGUAGE_JAPANESE = 0x0411;
constexpr std::uint16_t LANGUAGE_ENGLISH = 0x0409;
// The Japanese (Shift-JIS) ANSI code page.
constexpr unsigned CODE_PAGE_JAPANESE = 932;

// Japanese texts where the ANSI code page can show them as they always
// were; English everywhere else, where Japanese would come out as '?'.
std::uint16_t TextLanguageFor(unsigned ansiCodePage);
// The language to look in when the chosen one lacks a text.
std::uint16_t OtherTextLanguage(std::uint16_t language);

}  // namespace moritelda
