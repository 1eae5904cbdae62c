/*
 * Locates a text inside one block of the string table and picks the table's language from the ANSI
 * code page; the lookup reports not found rather than read past the block's end.
 */
#include "platform/string_block.h"

namespace moritelda {

namespace {

std::uint16_t UnitAt(const unsigned char* block, std::size_t unit) {
    // The block may sit at any address (a test's buffer), so it is read
    // bytewise; the resource data is little-endian.
    return static_cast<std::uint16_t>(block[2 * unit] | (block[2 * unit + 1] << 8));
}

}  // namespace

BlockText FindInTextBlock(const void* block, std::size_t bytes, unsigned id) {
    BlockText text;
    if (block == nullptr) return text;
    const auto* data = static_cast<const unsigned char*>(block);
    const std::size_t units = bytes / 2;
    std::size_t at = 0;
    // Each earlier entry is skipped by its count plus one unit for the count itself: for id 35, 35
    // % 16 is 3, so three entries are passed.
    for (unsigned skip = id % TEXTS_PER_BLOCK; skip > 0; --skip) {
        if (at >= units) return text;
        at += 1 + UnitAt(data, at);
    }
    if (at >= units) return text;
    const std::size_t count = UnitAt(data, at);
    // A count running past the block's last unit means a cut block, and the text stays not found.
    if (count > units - at - 1) return text;
    text.found = true;
    text.first = at + 1;
    text.count = count;
    return text;
}

std::uint16_t TextLanguageFor(unsigned ansiCodePage) {
    return ansiCodePage == CODE_PAGE_JAPANESE ? LANGUAGE_JAPANESE : LANGUAGE_ENGLISH;
}

std::uint16_t OtherTextLanguage(std::uint16_t language) {
    return language == LANGUAGE_JAPANESE ? LANGUAGE_ENGLISH : LANGUAGE_JAPANESE;
}

}  // namespace moritelda
