#include "storage/settings.h"

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "storage/line_records.h"

namespace moritelda {

const ExtraHotkeyLine EXTRA_HOTKEYS[EXTRA_HOTKEY_LINES] = {
    {"HKSENDNEXT", &Settings::hkSendNext}, {"HKSENDPREV", &Settings::hkSendPrev},
    {"HKSEND1", &Settings::hkSend1},       {"HKSEND2", &Settings::hkSend2},
    {"HKSEND3", &Settings::hkSend3},       {"HKSEND4", &Settings::hkSend4},
    {"HKTAKENEXT", &Settings::hkTakeNext}, {"HKTAKEPREV", &Settings::hkTakePrev},
    {"HKGO1", &Settings::hkGo1},           {"HKGO2", &Settings::hkGo2},
    {"HKGO3", &Settings::hkGo3},           {"HKGO4", &Settings::hkGo4},
    {"HKLIST", &Settings::hkList},
};

namespace {

const char* const DESKTOP_NAME_KEYS[NAMED_DESKTOPS] = {"DesktopName1", "DesktopName2", "DesktopName3", "DesktopName4"};

// What the settings reader needs besides the record.
struct SettingsReading {
    Settings& settings;
    LeadByteTest isLead;
};

// The values of a line joined again by the commas that split them: the
// whole text after the key's delimiter, to the end of the line.
std::string WholeValue(const char* const* values) {
    std::string text;
    const int count = CountLineValues(values);
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += values[i];
    }
    return text;
}

// The text without the bytes that end a line of the file (a zero byte ends
// the data).
std::string WithoutLineBreaks(const std::string& text) {
    std::string kept;
    for (char byte : text) {
        if (byte != '\r' && byte != '\n' && byte != '\0') kept += byte;
    }
    return kept;
}

void ReadHotkey(HotkeySetting& hotkey, const char* const* values) {
    hotkey.hotkeyCode = static_cast<std::uint16_t>(ToNumber(values[0]));
    hotkey.winKey = static_cast<std::uint16_t>(ToNumber(values[1]));
    hotkey.modifiers = static_cast<std::uint16_t>(ToNumber(values[2]));
    hotkey.spare = static_cast<std::uint16_t>(ToNumber(values[3]));
}

int SettingsLineHandler(const char* key, const char* const* values, void* context) {
    const SettingsReading& reading = *static_cast<SettingsReading*>(context);
    Settings& settings = reading.settings;
    if (MatchKeyword(key, "SetSkin")) {
        settings.displayType = ToNumber(values[0]);
        settings.skinParam = ToNumber(values[1]);
    } else if (MatchKeyword(key, "Start")) {
        settings.startMode = ToNumber(values[0]);
    } else if (MatchKeyword(key, "HKCHG")) {
        ReadHotkey(settings.hkChange, values);
    } else if (MatchKeyword(key, "HKNEXT")) {
        ReadHotkey(settings.hkNext, values);
    } else if (MatchKeyword(key, "HKPREV")) {
        ReadHotkey(settings.hkPrev, values);
    } else if (MatchKeyword(key, "MinimizeOnHide")) {
        settings.minimizeOnHide = ToNumber(values[0]) != 0;
    } else if (MatchKeyword(key, "SwitchIndicator")) {
        settings.switchIndicator = ToNumber(values[0]) != 0;
    } else if (MatchKeyword(key, "WindowCalls")) {
        // A value no choice has leaves the window where it is.
        const std::int32_t choice = ToNumber(values[0]);
        settings.windowCalls =
            choice == WINDOW_CALLS_BRING || choice == WINDOW_CALLS_SHOW_DESKTOP ? choice : WINDOW_CALLS_LEAVE;
    } else {
        for (const ExtraHotkeyLine& line : EXTRA_HOTKEYS) {
            if (!MatchKeyword(key, line.key)) continue;
            ReadHotkey(settings.*line.setting, values);
            return 1;
        }
        for (int desktop = 0; desktop < NAMED_DESKTOPS; ++desktop) {
            if (!MatchKeyword(key, DESKTOP_NAME_KEYS[desktop])) continue;
            // A name written by hand may be longer than any the program
            // keeps.
            settings.desktopNames[desktop] = DesktopNameOf(WholeValue(values), reading.isLead);
            return 1;
        }
        return 0;
    }
    return 1;
}

void SetHotkey(HotkeySetting& hotkey, std::uint16_t code, std::uint16_t winKey, std::uint16_t modifiers) {
    hotkey.hotkeyCode = code;
    hotkey.winKey = winKey;
    hotkey.modifiers = modifiers;
}

void PutLittleEndian(std::string& bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

std::int32_t GetLittleEndian(const std::string& bytes, std::size_t offset) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<std::int32_t>(bits);
}

}  // namespace

int LoadSettings(Settings& settings, const char* path, LeadByteTest isLead) {
    // startMode keeps its value: a file without a "Start" line leaves it alone.
    settings.displayType = -1;
    settings.skinParam = 0;
    settings.hkChange = HotkeySetting{};
    settings.hkNext = HotkeySetting{};
    settings.hkPrev = HotkeySetting{};
    for (const ExtraHotkeyLine& line : EXTRA_HOTKEYS) settings.*line.setting = HotkeySetting{};
    settings.minimizeOnHide = true;
    settings.switchIndicator = false;
    settings.windowCalls = WINDOW_CALLS_LEAVE;
    for (std::string& name : settings.desktopNames) name.clear();
    std::string content;
    if (!ReadWholeFile(path, content)) return 0;
    ParseSettings(content, settings, isLead);
    return 1;
}

void ParseSettings(const std::string& content, Settings& settings, LeadByteTest isLead) {
    SettingsReading reading{settings, isLead};
    ParseLineRecords(content, SettingsLineHandler, &reading);
}

std::string DesktopNameOf(const std::string& text, LeadByteTest isLead) {
    const std::string name = WithoutLineBreaks(text);
    return name.substr(0, FittingBytes(name, MAX_DESKTOP_NAME_BYTES, isLead));
}

bool ApplyFirstRunDefaults(SettingsState& state) {
    Settings& settings = state.settings;
    if (settings.displayType > 0) return false;
    state.firstRun = 1;
    // The spare fields keep what the file had.
    SetHotkey(settings.hkChange, 0, 0, 0);
    SetHotkey(settings.hkNext, 0x0827, 1, 8);  // Windows+Right
    SetHotkey(settings.hkPrev, 0x0825, 1, 8);  // Windows+Left
    return true;
}

std::string FormatSettings(const Settings& s) {
    char text[256];
    const int length = std::snprintf(
        text, sizeof text,
        "SetSkin %d,%d\r\nStart=%d\r\nHKCHG=%d,%d,%d,%d\r\nHKNEXT=%d,%d,%d,%d\r\nHKPREV=%d,%d,%d,%d\r\n",
        s.displayType, s.skinParam, s.startMode,
        s.hkChange.hotkeyCode, s.hkChange.winKey, s.hkChange.modifiers, s.hkChange.spare,
        s.hkNext.hotkeyCode, s.hkNext.winKey, s.hkNext.modifiers, s.hkNext.spare,
        s.hkPrev.hotkeyCode, s.hkPrev.winKey, s.hkPrev.modifiers, s.hkPrev.spare);
    std::string file(text, static_cast<std::size_t>(length));
    // A further hotkey without a key takes no line, so that a file in which
    // none was chosen is the five lines that every reader knows.
    for (const ExtraHotkeyLine& line : EXTRA_HOTKEYS) {
        const HotkeySetting& hotkey = s.*line.setting;
        if (hotkey.hotkeyCode == 0) continue;
        std::snprintf(text, sizeof text, "%s=%d,%d,%d,%d\r\n", line.key, hotkey.hotkeyCode, hotkey.winKey,
                      hotkey.modifiers, hotkey.spare);
        file += text;
    }
    // Only a choice other than the default takes a line: older readers pass
    // over it, and a file with the defaults stays as it always was.
    if (!s.minimizeOnHide) file += "MinimizeOnHide=0\r\n";
    if (s.switchIndicator) file += "SwitchIndicator=1\r\n";
    if (s.windowCalls != WINDOW_CALLS_LEAVE) file += "WindowCalls=" + std::to_string(s.windowCalls) + "\r\n";
    // The name stands as it is to the end of its line; a line break in it
    // would end the line early and start a record of its own.
    for (int desktop = 0; desktop < NAMED_DESKTOPS; ++desktop) {
        const std::string name = WithoutLineBreaks(s.desktopNames[desktop]);
        if (name.empty()) continue;
        file += DESKTOP_NAME_KEYS[desktop];
        file += '=';
        file += name;
        file += "\r\n";
    }
    return file;
}

bool SaveSettings(const Settings& settings, const char* path) {
    return ReplaceWholeFile(path, FormatSettings(settings));
}

PointRecord LoadSwitcherPosition(const char* path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return PointRecord{DEFAULT_POSITION, DEFAULT_POSITION};
    return DecodeSwitcherPosition(bytes);
}

PointRecord DecodeSwitcherPosition(const std::string& bytes) {
    // Without a stored left and top the system places the window.
    if (bytes.size() < 8) return PointRecord{DEFAULT_POSITION, DEFAULT_POSITION};
    return PointRecord{GetLittleEndian(bytes, 0), GetLittleEndian(bytes, 4)};
}

std::string EncodeSwitcherPosition(const RectRecord& rect) {
    std::string bytes;
    PutLittleEndian(bytes, rect.left);
    PutLittleEndian(bytes, rect.top);
    PutLittleEndian(bytes, rect.right);
    PutLittleEndian(bytes, rect.bottom);
    return bytes;
}

bool SaveSwitcherPosition(const RectRecord& rect, const char* path) {
    return ReplaceWholeFile(path, EncodeSwitcherPosition(rect));
}

}  // namespace moritelda
