// The journal of hidden windows over arbitrary bytes, and over arbitrary
// entries: whatever a journal file holds, reading it gives entries that are
// written and read back unchanged; and every entry the engine could record
// comes back from the file as it was written, since a window whose entry
// reads back otherwise is not shown again by the next start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/hidden_journal.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using moritelda::HiddenWindowEntry;
using moritelda::fuzz::Escaped;
using moritelda::fuzz::Fail;
using moritelda::fuzz::LittleEndian;

// Entries as the engine records them, made from the data: a handle that is
// not 0, a process id, and a class name of at most 256 bytes as the system
// gives it, without a zero byte; line ends and "%" included, which the
// journal escapes.
std::vector<HiddenWindowEntry> EntriesFrom(const std::uint8_t* data, std::size_t size) {
    std::vector<HiddenWindowEntry> entries;
    std::size_t at = 0;
    while (size - at >= 13) {
        HiddenWindowEntry entry;
        entry.handle = LittleEndian(data + at, 8);
        entry.processId = static_cast<std::uint32_t>(LittleEndian(data + at + 8, 4));
        std::size_t length = data[at + 12];
        at += 13;
        if (length > size - at) length = size - at;
        for (std::size_t i = 0; i < length; ++i) {
            const char byte = static_cast<char>(data[at + i]);
            entry.className += byte == '\0' ? '?' : byte;
        }
        at += length;
        if (entry.handle == 0) entry.handle = 1;
        entries.push_back(entry);
    }
    return entries;
}

void CheckRoundTrip(const std::vector<HiddenWindowEntry>& entries, const char* what) {
    const std::string written = moritelda::FormatJournal(entries);
    const std::vector<HiddenWindowEntry> reread = moritelda::ParseJournal(written);
    if (reread != entries) {
        Fail((std::string(what) + " read back otherwise: " + Escaped(written)).c_str(), __FILE__, __LINE__);
    }
    FUZZ_CHECK(moritelda::FormatJournal(reread) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::vector<HiddenWindowEntry> read = moritelda::ParseJournal(content);
    for (const HiddenWindowEntry& entry : read) {
        FUZZ_CHECK(entry.handle != 0);
    }
    CheckRoundTrip(read, "the entries of a journal file");
    CheckRoundTrip(EntriesFrom(data, size), "the entries the engine recorded");
    return 0;
}
