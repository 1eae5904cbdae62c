// The line-record reader over arbitrary bytes: every key and value byte that
// it hands over is read (AddressSanitizer sees any read outside the reader's
// buffer), and nothing of the content is lost or invented on the way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/line_records.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using moritelda::fuzz::Fail;

// Bytes that the syntax may consume between records, as a key's delimiter or
// between values. Every other byte before the first zero byte lands in exactly
// one key or value.
bool IsSyntaxByte(unsigned char byte) {
    return byte == '\n' || byte == '\r' || byte == ' ' || byte == '\t' || byte == '=' || byte == ',';
}

struct Tally {
    std::size_t records = 0;
    std::size_t contentBytes = 0;  // key and value bytes, whatever they are
    std::size_t plainBytes = 0;    // of them, the bytes that are no syntax byte
    std::uint64_t plainSum = 0;    // and the sum of their values
    std::int64_t numbers = 0;      // keeps the conversions from being left out
};

void Count(Tally& tally, unsigned char byte) {
    ++tally.contentBytes;
    if (IsSyntaxByte(byte)) return;
    ++tally.plainBytes;
    tally.plainSum += byte;
}

int TouchEverything(const char* key, const char* const* values, void* context) {
    Tally& tally = *static_cast<Tally*>(context);
    ++tally.records;
    FUZZ_CHECK(key != nullptr && values != nullptr);
    for (const char* at = key; *at != '\0'; ++at) {
        const unsigned char byte = static_cast<unsigned char>(*at);
        // A key ends at the first of these; a comma belongs to it.
        FUZZ_CHECK(byte != '\r' && byte != ' ' && byte != '=' && byte != '\t' && byte != '\n');
        Count(tally, byte);
    }
    const int filled = moritelda::CountLineValues(values);
    FUZZ_CHECK(filled >= 0 && filled <= moritelda::MAX_LINE_VALUES);
    for (int slot = 0; slot < moritelda::MAX_LINE_VALUES; ++slot) {
        const char* value = values[slot];
        FUZZ_CHECK(value != nullptr);
        if (slot >= filled) FUZZ_CHECK(value[0] == '\0');
        for (const char* at = value; *at != '\0'; ++at) {
            const unsigned char byte = static_cast<unsigned char>(*at);
            // A value ends at CR or LF; commas split values, except in the
            // last slot, which keeps the rest of a very long run.
            FUZZ_CHECK(byte != '\r' && byte != '\n');
            if (slot < moritelda::MAX_LINE_VALUES - 1) FUZZ_CHECK(byte != ',');
            Count(tally, byte);
        }
        tally.numbers += moritelda::ToNumber(value);
    }
    const int match = moritelda::MatchKeyword(key, "HKNEXT");
    FUZZ_CHECK(match >= 0 && match <= 2);
    return match != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    Tally tally;
    moritelda::ParseLineRecords(content, TouchEverything, &tally);

    // What the reader sees ends at the first zero byte, and starts after a
    // UTF-8 byte-order mark, which belongs to no record.
    const std::size_t mark = moritelda::LeadingMarkLength(content);
    FUZZ_CHECK(mark == 0 || content.compare(0, 3, "\xEF\xBB\xBF") == 0);
    const std::string seen = content.substr(mark, content.find('\0', mark) - mark);
    std::size_t plainBytes = 0;
    std::uint64_t plainSum = 0;
    for (unsigned char byte : seen) {
        if (IsSyntaxByte(byte)) continue;
        ++plainBytes;
        plainSum += byte;
    }
    FUZZ_CHECK(tally.contentBytes <= seen.size());
    FUZZ_CHECK(tally.records <= seen.size());
    if (tally.plainBytes != plainBytes || tally.plainSum != plainSum) {
        Fail(("bytes lost or invented between the content and the records: " +
              moritelda::fuzz::Escaped(seen)).c_str(), __FILE__, __LINE__);
    }
    return 0;
}
