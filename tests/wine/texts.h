// Texts as the cases compare and report them: the program's ANSI bytes
// under the Japanese code page, UTF-16 for the wide functions, and
// rectangles written out for failure messages.
#pragma once

#include <windows.h>

#include <string>

namespace harness {

// The bytes of a UTF-8 text in code page 932, as the program's ANSI texts
// read under the Japanese locale.
std::string Cp932(const char* utf8);

// The UTF-16 of a UTF-8 text.
std::wstring Wide(const std::string& utf8);
// "(left,top)-(right,bottom)", for messages and comparisons.
std::string RectText(const RECT& rect);

}  // namespace harness
