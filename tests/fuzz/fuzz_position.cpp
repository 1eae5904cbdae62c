// The position file of the floating switcher over arbitrary bytes: left and
// top are the first two little-endian numbers when the file holds them, the
// system's choice otherwise, and writing a rectangle gives exactly the 16
// bytes that read back to it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/settings.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::int32_t Number(const std::uint8_t* data, std::size_t offset) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(moritelda::fuzz::LittleEndian(data + offset, 4)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const moritelda::PointRecord position = moritelda::DecodeSwitcherPosition(bytes);
    if (size < 8) {
        FUZZ_CHECK(position.x == moritelda::DEFAULT_POSITION && position.y == moritelda::DEFAULT_POSITION);
        return 0;
    }
    FUZZ_CHECK(position.x == Number(data, 0));
    FUZZ_CHECK(position.y == Number(data, 4));

    moritelda::RectRecord rect{position.x, position.y, 0, 0};
    if (size >= 16) {
        rect.right = Number(data, 8);
        rect.bottom = Number(data, 12);
    }
    const std::string written = moritelda::EncodeSwitcherPosition(rect);
    FUZZ_CHECK(written.size() == 16);
    if (size >= 16) FUZZ_CHECK(written == bytes.substr(0, 16));
    const moritelda::PointRecord reread = moritelda::DecodeSwitcherPosition(written);
    FUZZ_CHECK(reread.x == position.x && reread.y == position.y);
    return 0;
}
