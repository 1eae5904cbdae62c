// The settings file over arbitrary bytes: whatever it holds, reading it gives
// a record that the writer formats, and reading what was written gives back
// the very same record, so that a save never changes a setting.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/settings.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using moritelda::HotkeySetting;
using moritelda::Settings;

bool SameHotkey(const HotkeySetting& a, const HotkeySetting& b) {
    return a.hotkeyCode == b.hotkeyCode && a.winKey == b.winKey && a.modifiers == b.modifiers && a.spare == b.spare;
}

bool SameSettings(const Settings& a, const Settings& b) {
    return a.displayType == b.displayType && a.skinParam == b.skinParam && a.startMode == b.startMode &&
           SameHotkey(a.hkChange, b.hkChange) && SameHotkey(a.hkNext, b.hkNext) && SameHotkey(a.hkPrev, b.hkPrev) &&
           a.minimizeOnHide == b.minimizeOnHide && a.switchIndicator == b.switchIndicator &&
           a.windowCalls == b.windowCalls &&
           std::equal(a.desktopNames, a.desktopNames + moritelda::NAMED_DESKTOPS, b.desktopNames);
}

// The lead bytes of code page 932, so that the cut of a long name meets
// two-byte characters.
bool ShiftJisLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// A record in which every field differs from the zeros of a fresh one, so
// that a line the reader failed to apply shows.
Settings Marked() {
    Settings settings;
    settings.displayType = 77;
    settings.skinParam = 78;
    settings.startMode = 79;
    settings.hkChange = HotkeySetting{1, 2, 3, 4};
    settings.hkNext = HotkeySetting{5, 6, 7, 8};
    settings.hkPrev = HotkeySetting{9, 10, 11, 12};
    // minimizeOnHide, switchIndicator, windowCalls and the desktop names
    // keep their defaults: the file names them only when they differ, so a
    // written file without their lines reads back as the defaults.
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    Settings settings;
    moritelda::ParseSettings(content, settings, ShiftJisLead);
    // Whatever the line said, the choice for a calling window is one there is.
    FUZZ_CHECK(settings.windowCalls == moritelda::WINDOW_CALLS_LEAVE ||
               settings.windowCalls == moritelda::WINDOW_CALLS_BRING ||
               settings.windowCalls == moritelda::WINDOW_CALLS_SHOW_DESKTOP);
    // A name is one line of the file, within its bound.
    for (const std::string& name : settings.desktopNames) {
        FUZZ_CHECK(name.size() <= moritelda::MAX_DESKTOP_NAME_BYTES);
        FUZZ_CHECK(name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
    }

    const std::string written = moritelda::FormatSettings(settings);
    // Five lines, one more for each further hotkey that has a key, one when
    // windows are hidden without minimizing, one when the switch indicator is
    // on, one when a calling window is not left where it is, and one for each
    // named desktop,
    // each ended by CR LF, and nothing after the last.
    FUZZ_CHECK(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
    std::size_t lines = 0;
    for (std::size_t at = written.find("\r\n"); at != std::string::npos; at = written.find("\r\n", at + 2)) ++lines;
    std::size_t expected = settings.minimizeOnHide ? 5u : 6u;
    if (settings.switchIndicator) ++expected;
    if (settings.windowCalls != moritelda::WINDOW_CALLS_LEAVE) ++expected;
    for (const moritelda::ExtraHotkeyLine& line : moritelda::EXTRA_HOTKEYS) {
        if ((settings.*line.setting).hotkeyCode != 0) ++expected;
    }
    for (const std::string& name : settings.desktopNames) expected += name.empty() ? 0u : 1u;
    FUZZ_CHECK(lines == expected);
    FUZZ_CHECK(written.find('\0') == std::string::npos);

    // Every field of the written file is read back, whatever was there before.
    Settings reread = Marked();
    moritelda::ParseSettings(written, reread, ShiftJisLead);
    if (!SameSettings(settings, reread)) {
        moritelda::fuzz::Fail(("the written settings read back otherwise: " + moritelda::fuzz::Escaped(written)).c_str(),
                              __FILE__, __LINE__);
    }
    FUZZ_CHECK(moritelda::FormatSettings(reread) == written);

    // The first-run rule looks only at the display type read.
    moritelda::SettingsState state;
    state.settings = settings;
    const bool firstRun = moritelda::ApplyFirstRunDefaults(state);
    FUZZ_CHECK(firstRun == (settings.displayType <= 0));
    FUZZ_CHECK(state.firstRun == (firstRun ? 1 : 0));
    FUZZ_CHECK(state.settings.hkNext.spare == settings.hkNext.spare);
    return 0;
}
