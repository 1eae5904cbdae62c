// The taskbar's records as read out of the shell's process, in the layouts of
// a 32-bit and of a 64-bit shell: the decoders read only inside one record and
// take each field from its place in the record, and a tab request holds its
// two masks and zeros elsewhere.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "desktop/taskbar_records.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using moritelda::fuzz::LittleEndian;

// Field offsets of the records, from the Win32 layouts of TBBUTTON and
// TCITEMA with 4-byte or 8-byte pointers.
struct Layout {
    bool shell64;
    std::size_t buttonSize, buttonData;
    std::size_t tabSize, tabParam;
    std::size_t handleSize;
};
constexpr Layout LAYOUTS[] = {
    {false, 20, 12, 28, 24, 4},
    {true, 32, 16, 40, 32, 8},
};

void CheckLayout(const Layout& layout, const std::uint8_t* data, std::size_t size) {
    FUZZ_CHECK(moritelda::ButtonRecordSize(layout.shell64) == layout.buttonSize);
    FUZZ_CHECK(moritelda::TabRecordSize(layout.shell64) == layout.tabSize);
    FUZZ_CHECK(moritelda::HandleSize(layout.shell64) == layout.handleSize);
    FUZZ_CHECK(layout.buttonSize <= moritelda::REMOTE_BUFFER_SIZE && layout.tabSize <= moritelda::REMOTE_BUFFER_SIZE);

    // Each record in a heap block of exactly its size, so that a read past its
    // end is reported.
    if (size >= layout.buttonSize) {
        const std::vector<std::uint8_t> record(data, data + layout.buttonSize);
        const moritelda::TaskbarButton button = moritelda::DecodeButton(record.data(), layout.shell64);
        FUZZ_CHECK(button.state == record[8]);
        FUZZ_CHECK(button.data == LittleEndian(record.data() + layout.buttonData, layout.handleSize));
    }
    if (size >= layout.tabSize) {
        const std::vector<std::uint8_t> record(data, data + layout.tabSize);
        const moritelda::TaskbarTab tab = moritelda::DecodeTab(record.data(), layout.shell64);
        FUZZ_CHECK(tab.state == LittleEndian(record.data() + 4, 4));
        FUZZ_CHECK(tab.param == LittleEndian(record.data() + layout.tabParam, layout.handleSize));
    }
    if (size >= layout.handleSize) {
        const std::vector<std::uint8_t> handle(data, data + layout.handleSize);
        FUZZ_CHECK(moritelda::DecodeAddress(handle.data(), handle.size()) == LittleEndian(handle.data(), handle.size()));
    }

    const std::uint32_t mask = size >= 4 ? static_cast<std::uint32_t>(LittleEndian(data, 4)) : 0;
    const std::uint32_t stateMask = size >= 8 ? static_cast<std::uint32_t>(LittleEndian(data + 4, 4)) : 0;
    const std::vector<std::uint8_t> request = moritelda::EncodeTabRequest(layout.shell64, mask, stateMask);
    FUZZ_CHECK(request.size() == layout.tabSize);
    FUZZ_CHECK(LittleEndian(request.data(), 4) == mask);
    FUZZ_CHECK(LittleEndian(request.data() + 8, 4) == stateMask);
    for (std::size_t at = 0; at < request.size(); ++at) {
        if (at < 4 || (at >= 8 && at < 12)) continue;
        FUZZ_CHECK(request[at] == 0);
    }
    const moritelda::TaskbarTab unanswered = moritelda::DecodeTab(request.data(), layout.shell64);
    FUZZ_CHECK(unanswered.state == 0 && unanswered.param == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const Layout& layout : LAYOUTS) CheckLayout(layout, data, size);
    return 0;
}
