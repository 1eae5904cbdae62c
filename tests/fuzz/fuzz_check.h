// What every fuzz target shares: a failed expectation is a finding, so it
// stops the run with a message and libFuzzer keeps the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace moritelda::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz expectation failed at %s:%d: %s\n", file, line, what);
    std::abort();
}

// Bytes as a C string literal would show them, for messages about texts that
// may hold any byte.
inline std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char byte : bytes) {
        if (byte == '\\') out += "\\\\";
        else if (byte == '\r') out += "\\r";
        else if (byte == '\n') out += "\\n";
        else if (byte >= 0x20 && byte < 0x7F) out += static_cast<char>(byte);
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

// A little-endian value of size bytes, computed here on its own so that the
// decoders under test are checked against something they do not share.
inline std::uint64_t LittleEndian(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
}

}  // namespace moritelda::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::moritelda::fuzz::Fail(#condition, __FILE__, __LINE__))
