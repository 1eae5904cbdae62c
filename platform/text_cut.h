// Cutting a text of the ANSI code page to the room it has, never in the
// middle of a two-byte character. Every text the program cuts (a loaded
// text, a list line, a listed title) is cut here. No platform types, so that
// it is tested natively.
#pragma once

#include <cstddef>
#include <string>

namespace moritelda {

// Whether a byte of the code page starts a two-byte character; none means a
// single-byte code page.
using LeadByteTest = bool (*)(unsigned char byte);

// How many bytes of text fit in room bytes without splitting a two-byte
// character. A lead byte at the very end, with no byte after it, counts as
// one.
std::size_t FittingBytes(const std::string& text, std::size_t room, LeadByteTest isLead);

// Copies text into a buffer of size bytes, zero-terminated, as much of it as
// fits without splitting a two-byte character. Returns the bytes copied
// (without the zero); nothing is written when size is 0.
int CopyTextCut(const std::string& text, char* buffer, int size, LeadByteTest isLead);

}  // namespace moritelda
