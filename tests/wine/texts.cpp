/*
 * Converts texts between UTF-8, UTF-16 and code page 932 with the Windows conversion functions,
 * and writes rectangles out for failure messages.
 */
#include "texts.h"

#include <cstdio>

namespace harness {

std::string Cp932(const char* utf8) {
    // With length -1 the count includes the terminating null; the string is sized to it and the
    // null dropped at the end.
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(wideLength, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], wideLength);
    const int length = WideCharToMultiByte(932, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(length, '\0');
    WideCharToMultiByte(932, 0, wide.c_str(), -1, &bytes[0], length, nullptr, nullptr);
    // For a two-character text length is 3 and 2 bytes stay; a failed conversion gives 0 and an
    // empty string.
    bytes.resize(length > 0 ? length - 1 : 0);
    return bytes;
}

std::wstring Wide(const std::string& utf8) {
    // One UTF-16 unit per UTF-8 byte is always enough; the explicit length means no terminator is
    // counted, and a failure (0) leaves the string empty.
    std::wstring wide(utf8.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0],
                                           static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return wide;
}

std::string RectText(const RECT& rect) {
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(rect.left), static_cast<long>(rect.top),
                  static_cast<long>(rect.right), static_cast<long>(rect.bottom));
    return text;
}

}  // namespace harness
