// The one cut of the program's texts: never half a two-byte character.
#include "platform/text_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace moritelda {
namespace {

// Lead-byte test for a Shift-JIS page: a byte from 0x81 to 0x9F or from 0xE0 to 0xFC starts a
// two-byte character, and any other byte is a character on its own.
bool ShiftJisLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// Here size is the whole buffer, terminating zero included, and the returned count leaves the zero
// out. For "Apply" with size 5 there is room for 4 bytes, so "Appl" is copied and 4 is returned.
TEST(TextCut, CopiesWhatFitsWithoutSplittingACharacter) {
    // "ab" then two two-byte characters (Shift-JIS).
    const std::string mixed = "ab\x90\xdd\x92\xe8";
    const struct {
        const char* what;
        std::string text;
        int size;
        bool twoByte;
        std::string expected;
    } cases[] = {
        {"fits", "Apply", 16, false, "Apply"},
        {"fits exactly", "Apply", 6, false, "Apply"},
        {"one byte short", "Apply", 5, false, "Appl"},
        {"only the zero", "Apply", 1, false, ""},
        {"two-byte fits", mixed, 7, true, mixed},
        {"cut after a whole character", mixed, 6, true, "ab\x90\xdd"},
        {"no half character", mixed, 5, true, "ab\x90\xdd"},
        {"no half character at the first", mixed, 4, true, "ab"},
        {"single-byte page cuts anywhere", mixed, 4, false, "ab\x90"},
        {"lone lead byte at the end", "ab\x90", 8, true, "ab\x90"},
    };
    for (const auto& c : cases) {
        // The buffer is larger than every case's size, so buffer[c.size] is always a byte the call
        // may not touch.
        char buffer[32];
        // Filling with '#' shows any write past the given size: the byte at buffer[c.size] must
        // still be '#' afterwards.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        // A null lead test stands for a single-byte code page, where a cut may fall after any
        // byte.
        const int copied = CopyTextCut(c.text, buffer, c.size, c.twoByte ? ShiftJisLead : nullptr);
        EXPECT_EQ(c.expected, std::string(buffer)) << c.what;
        EXPECT_EQ(static_cast<int>(c.expected.size()), copied) << c.what;
        EXPECT_EQ('#', buffer[c.size]) << c.what << ": wrote past the buffer";
    }
    char untouched = '#';
    // A size of zero leaves no room even for the terminating zero, so nothing at all is written
    // and 0 comes back.
    EXPECT_EQ(0, CopyTextCut("Apply", &untouched, 0, nullptr));
    EXPECT_EQ('#', untouched);
}

// Here room counts text bytes only, with no terminator. With "\x81\x81\x81\x81" and room 3, bytes
// 0 and 1 form one character, and byte 2 is a lead whose trail byte would fall past the room, so
// the result is 2. This shows the text is paired off from its start and not judged byte by byte. A
// lead byte with no trail at the very end of the text counts as one whole byte.
TEST(TextCut, FittingBytesEndsOnACharacterBoundary) {
    // "ab" then two two-byte characters (Shift-JIS).
    const std::string mixed = "ab\x90\xdd\x92\xe8";
    // Four bytes that are two characters, each trail byte in the lead range.
    const std::string leadLikeTrails = "\x81\x81\x81\x81";
    const struct {
        const char* what;
        std::string text;
        std::size_t room;
        LeadByteTest isLead;
        std::size_t expected;
    } cases[] = {
        {"empty", "", 0, ShiftJisLead, 0},
        {"no room", "Apply", 0, ShiftJisLead, 0},
        {"fits exactly", "Apply", 5, ShiftJisLead, 5},
        {"more room than text", "Apply", 50, ShiftJisLead, 5},
        {"whole characters fit", mixed, 4, ShiftJisLead, 4},
        {"half a character left out", mixed, 5, ShiftJisLead, 4},
        {"before the first two-byte character", mixed, 3, ShiftJisLead, 2},
        {"single-byte page cuts anywhere", mixed, 5, nullptr, 5},
        {"a trail byte is no lead", leadLikeTrails, 3, ShiftJisLead, 2},
        {"lone lead byte at the end", "ab\x90", 3, ShiftJisLead, 3},
        {"lone lead byte past the room", "ab\x90", 2, ShiftJisLead, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, FittingBytes(c.text, c.room, c.isLead)) << c.what;
}

}  // namespace
}  // namespace moritelda
