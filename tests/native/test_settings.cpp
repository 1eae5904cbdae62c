#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/settings.h"
#include "storage_test_support.h"

// The cases spell out the record's first fields only; the further hotkeys
// and the hiding choice keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace moritelda {
namespace {

using storagetest::TempDir;

const std::string EXAMPLE_FILE =
    "SetSkin 2,0\r\nStart=3\r\nHKCHG=0,0,0,0\r\nHKNEXT=2087,1,8,0\r\nHKPREV=2085,1,8,0\r\n";

// The whole record in the file's words, so that a failed comparison names the
// field; the file's bytes themselves are checked on their own below.
std::string Fields(const Settings& settings) { return FormatSettings(settings); }

// A record whose every field differs from what a load or the defaults set.
Settings Stale() {
    Settings settings;
    settings.displayType = 77;
    settings.skinParam = 77;
    settings.startMode = 77;
    settings.hkChange = settings.hkNext = settings.hkPrev = HotkeySetting{77, 77, 77, 77};
    for (const ExtraHotkeyLine& line : EXTRA_HOTKEYS) settings.*line.setting = HotkeySetting{77, 77, 77, 77};
    for (std::string& name : settings.desktopNames) name = "stale";
    return settings;
}

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    std::string Ini() const { return dir.File("moritelda.ini"); }
    TempDir dir;
};

TEST_F(SettingsFiles, LoadReadsEachKeyOverFreshValues) {
    struct Case {
        const char* name;
        std::string content;
        Settings expected;
    };
    const std::vector<Case> cases = {
        {"written file", EXAMPLE_FILE, {2, 0, 3, {0, 0, 0, 0}, {2087, 1, 8, 0}, {2085, 1, 8, 0}}},
        {"keys in any case and order", "hkprev=5,0,1,2\r\nsETsKIN 3,0\r\nSTART=1\r\n",
         {3, 0, 1, {}, {}, {5, 0, 1, 2}}},
        {"odd spacing: values end only at commas", "  SetSkin\t4 , 7\r\nStart = 2\r\n", {4, 7, 0, {}, {}, {}}},
        {"hotkey fields are cut to 16 bits", "HKNEXT=" + std::to_string(2087 + 65536) + ",65537,8,65535\r\n",
         {-1, 0, 77, {}, {2087, 1, 8, 65535}, {}}},
        {"missing hotkey values read as 0", "HKCHG=5,1\r\nHKNEXT=\r\n", {-1, 0, 77, {5, 1, 0, 0}, {}, {}}},
        {"the last of two lines wins", "SetSkin 1,0\r\nSetSkin 5,2\r\n", {5, 2, 77, {}, {}, {}}},
        {"unknown keys change nothing", "Skin 4,4\r\nStartup=1\r\n", {-1, 0, 77, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        dir.Write("moritelda.ini", c.content);
        Settings settings = Stale();
        EXPECT_EQ(LoadSettings(settings, Ini().c_str()), 1) << c.name;
        EXPECT_EQ(Fields(settings), Fields(c.expected)) << c.name;
    }
}

TEST_F(SettingsFiles, MissingFileLeavesTheResetValuesAndStartMode) {
    Settings settings = Stale();
    EXPECT_EQ(LoadSettings(settings, Ini().c_str()), 0);
    EXPECT_EQ(Fields(settings), Fields(Settings{-1, 0, 77, {}, {}, {}}));
}

TEST_F(SettingsFiles, FirstRunDefaultsOnlyWithoutADisplayType) {
    struct Case {
        const char* name;
        const char* content;  // null: no settings file
        bool firstRun;
        Settings expected;
    };
    const HotkeySetting next{2087, 1, 8, 0};
    const HotkeySetting prev{2085, 1, 8, 0};
    const std::vector<Case> cases = {
        {"no file", nullptr, true, {-1, 0, 0, {}, next, prev}},
        {"no SetSkin line", "Start=2\r\n", true, {-1, 0, 2, {}, next, prev}},
        {"display type 0 keeps start mode, skin value and spare fields",
         "SetSkin 0,5\r\nStart=2\r\nHKCHG=65,1,2,3\r\nHKNEXT=1,0,0,9\r\n", true,
         {0, 5, 2, {0, 0, 0, 3}, {2087, 1, 8, 9}, prev}},
        {"negative display type", "SetSkin -3,0\r\n", true, {-3, 0, 0, {}, next, prev}},
        {"display type 6 is no first run", "SetSkin 6,0\r\nHKNEXT=65,0,2,0\r\n", false,
         {6, 0, 0, {}, {65, 0, 2, 0}, {}}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Ini());
        if (c.content != nullptr) dir.Write("moritelda.ini", c.content);
        SettingsState state;
        LoadSettings(state.settings, Ini().c_str());
        // True asks the shell for the first-run notice.
        EXPECT_EQ(ApplyFirstRunDefaults(state), c.firstRun) << c.name;

        EXPECT_EQ(state.firstRun, c.firstRun ? 1 : 0) << c.name;
        EXPECT_EQ(Fields(state.settings), Fields(c.expected)) << c.name;
    }
}

TEST_F(SettingsFiles, FirstRunThenChosenDisplayTypeWritesTheFiveExampleLines) {
    SettingsState state;
    LoadSettings(state.settings, Ini().c_str());
    ApplyFirstRunDefaults(state);
    state.settings.displayType = 2;
    state.settings.skinParam = 0;
    state.settings.startMode = 3;
    // A longer old file must not leave its tail behind.
    dir.Write("moritelda.ini", std::string(400, 'x'));

    ASSERT_TRUE(SaveSettings(state.settings, Ini().c_str()));
    EXPECT_EQ(dir.Read("moritelda.ini"), EXAMPLE_FILE);

    Settings reread;
    ASSERT_EQ(LoadSettings(reread, Ini().c_str()), 1);
    EXPECT_EQ(FormatSettings(reread), EXAMPLE_FILE);
}

TEST(SettingsFormat, SignedWideFieldsAndUnsignedNarrowOnes) {
    const Settings settings{INT32_MIN, -1, 2147483647, {65535, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 32768}};
    EXPECT_EQ(FormatSettings(settings),
              "SetSkin -2147483648,-1\r\nStart=2147483647\r\nHKCHG=65535,1,2,3\r\n"
              "HKNEXT=4,5,6,7\r\nHKPREV=8,9,10,32768\r\n");
}

TEST_F(SettingsFiles, FailedSaveSaysSoAndLeavesWhatWasThere) {
    Settings settings;
    settings.displayType = 2;

    EXPECT_FALSE(SaveSettings(settings, dir.File("no-such-directory/moritelda.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.File("no-such-directory")));

    // A directory in the file's place cannot be replaced by a file.
    std::filesystem::create_directory(Ini());
    dir.Write("moritelda.ini/kept", "old");
    EXPECT_FALSE(SaveSettings(settings, Ini().c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(Ini()));
    EXPECT_EQ(dir.Read("moritelda.ini/kept"), "old");
}

TEST_F(SettingsFiles, PositionFileGivesLeftAndTopOrTheDefault) {
    const std::string offScreen("\x7c\xfc\xff\xff\x2c\x01\x00\x00\xb8\xfc\xff\xff\x4a\x01\x00\x00", 16);
    struct Case {
        const char* name;
        const char* content;  // null: no file
        std::size_t length;
        PointRecord expected;
    };
    const Case cases[] = {
        {"no file", nullptr, 0, {DEFAULT_POSITION, DEFAULT_POSITION}},
        {"negative left on a removed monitor", offScreen.data(), 16, {-900, 300}},
        {"left and top alone", offScreen.data(), 8, {-900, 300}},
        {"too short for a top", offScreen.data(), 7, {DEFAULT_POSITION, DEFAULT_POSITION}},
        {"empty", "", 0, {DEFAULT_POSITION, DEFAULT_POSITION}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.File("defskin2.set"));
        if (c.content != nullptr) dir.Write("defskin2.set", std::string(c.content, c.length));
        const PointRecord position = LoadSwitcherPosition(dir.File("defskin2.set").c_str());
        EXPECT_EQ(position.x, c.expected.x) << c.name;
        EXPECT_EQ(position.y, c.expected.y) << c.name;
    }

    std::filesystem::remove(dir.File("defskin2.set"));
    ASSERT_TRUE(SaveSwitcherPosition(RectRecord{-900, 300, -840, 330}, dir.File("defskin2.set").c_str()));
    EXPECT_EQ(dir.Read("defskin2.set"), offScreen);

    EXPECT_FALSE(SaveSwitcherPosition(RectRecord{1, 2, 3, 4}, dir.File("no-such-directory/defskin2.set").c_str()));
}

TEST_F(SettingsFiles, TheChoiceToHideWithoutMinimizingIsOneMoreLineOnlyWhenMade) {
    const struct {
        const char* name;
        const char* line;  // after the five example lines
        bool minimizeOnHide;
        const char* written;  // what follows the five lines when saved again
    } cases[] = {
        {"no line: the default", "", true, ""},
        {"off", "MinimizeOnHide=0\r\n", false, "MinimizeOnHide=0\r\n"},
        {"on, as an older file might say it", "MinimizeOnHide=1\r\n", true, ""},
        {"any letter case and a blank", "minimizeonhide 0\r\n", false, "MinimizeOnHide=0\r\n"},
    };
    for (const auto& c : cases) {
        Settings settings = Stale();
        settings.minimizeOnHide = !c.minimizeOnHide;
        dir.Write("moritelda.ini", EXAMPLE_FILE + c.line);
        ASSERT_EQ(LoadSettings(settings, Ini().c_str()), 1) << c.name;
        EXPECT_EQ(settings.minimizeOnHide, c.minimizeOnHide) << c.name;
        ASSERT_TRUE(SaveSettings(settings, Ini().c_str())) << c.name;
        EXPECT_EQ(dir.Read("moritelda.ini"), EXAMPLE_FILE + c.written) << c.name;
    }
    // A file without the line, read over a record that had it off, is the
    // default again.
    Settings off;
    off.minimizeOnHide = false;
    dir.Write("moritelda.ini", EXAMPLE_FILE);
    LoadSettings(off, Ini().c_str());
    EXPECT_TRUE(off.minimizeOnHide);
}

// The switch indicator is off unless a line turns it on, and only "on"
// takes a line, after the choice about minimizing and before the names.
TEST_F(SettingsFiles, TheSwitchIndicatorIsOneMoreLineOnlyWhenOn) {
    const struct {
        const char* name;
        const char* lines;  // after the five example lines
        bool switchIndicator;
        const char* written;  // what follows the five lines when saved again
    } cases[] = {
        {"no line: off", "", false, ""},
        {"on", "SwitchIndicator=1\r\n", true, "SwitchIndicator=1\r\n"},
        {"off, written by hand", "SwitchIndicator=0\r\n", false, ""},
        {"any letter case and a blank", "switchindicator 1\r\n", true, "SwitchIndicator=1\r\n"},
        {"among the other lines, in their order", "DesktopName2=Mail\r\nSwitchIndicator=1\r\nMinimizeOnHide=0\r\n",
         true, "MinimizeOnHide=0\r\nSwitchIndicator=1\r\nDesktopName2=Mail\r\n"},
    };
    for (const auto& c : cases) {
        Settings settings = Stale();
        settings.switchIndicator = !c.switchIndicator;
        dir.Write("moritelda.ini", EXAMPLE_FILE + c.lines);
        ASSERT_EQ(LoadSettings(settings, Ini().c_str()), 1) << c.name;
        EXPECT_EQ(settings.switchIndicator, c.switchIndicator) << c.name;
        ASSERT_TRUE(SaveSettings(settings, Ini().c_str())) << c.name;
        EXPECT_EQ(dir.Read("moritelda.ini"), EXAMPLE_FILE + c.written) << c.name;
    }
}

// What happens when a window of another desktop calls: leaving it is the
// default and takes no line, so a file without the line stays as it was;
// the other two choices are one line after the switch indicator's, before
// the names. A value that is no choice is read as the default.
TEST_F(SettingsFiles, TheChoiceForACallingWindowIsOneLineOnlyWhenNotTheDefault) {
    const struct {
        const char* name;
        const char* lines;  // after the five example lines
        std::int32_t windowCalls;
        const char* written;  // what follows the five lines when saved again
    } cases[] = {
        {"no line: leave it", "", WINDOW_CALLS_LEAVE, ""},
        {"bring it", "WindowCalls=1\r\n", WINDOW_CALLS_BRING, "WindowCalls=1\r\n"},
        {"show its desktop", "WindowCalls=2\r\n", WINDOW_CALLS_SHOW_DESKTOP, "WindowCalls=2\r\n"},
        {"leave it, written by hand", "WindowCalls=0\r\n", WINDOW_CALLS_LEAVE, ""},
        {"no such choice", "WindowCalls=7\r\n", WINDOW_CALLS_LEAVE, ""},
        {"a negative number", "WindowCalls=-1\r\n", WINDOW_CALLS_LEAVE, ""},
        {"any letter case and a blank", "windowcalls 2\r\n", WINDOW_CALLS_SHOW_DESKTOP, "WindowCalls=2\r\n"},
        {"among the other lines, in their order",
         "DesktopName2=Mail\r\nWindowCalls=1\r\nSwitchIndicator=1\r\nMinimizeOnHide=0\r\n", WINDOW_CALLS_BRING,
         "MinimizeOnHide=0\r\nSwitchIndicator=1\r\nWindowCalls=1\r\nDesktopName2=Mail\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings = Stale();
        // Read over a record that held another choice.
        settings.windowCalls = c.windowCalls == WINDOW_CALLS_BRING ? WINDOW_CALLS_SHOW_DESKTOP : WINDOW_CALLS_BRING;
        dir.Write("moritelda.ini", EXAMPLE_FILE + c.lines);
        ASSERT_EQ(LoadSettings(settings, Ini().c_str()), 1);
        EXPECT_EQ(settings.windowCalls, c.windowCalls);
        ASSERT_TRUE(SaveSettings(settings, Ini().c_str()));
        EXPECT_EQ(dir.Read("moritelda.ini"), EXAMPLE_FILE + c.written);
    }
}

// The further hotkeys: each its own line after the five, in a fixed order,
// and only once it has a key.
TEST_F(SettingsFiles, FurtherHotkeysAreLinesOfTheirOwnOnlyWhenTheyHaveAKey) {
    Settings settings;
    settings.displayType = 2;
    settings.startMode = 3;
    settings.hkNext = {2087, 1, 8, 0};
    settings.hkPrev = {2085, 1, 8, 0};
    std::string lines;
    std::uint16_t code = 0x0631;
    for (const ExtraHotkeyLine& line : EXTRA_HOTKEYS) {
        // Every field its own value, the spare one and the full 16 bits too.
        settings.*line.setting = HotkeySetting{code, 1, 11, 65535};
        lines += std::string(line.key) + "=" + std::to_string(code) + ",1,11,65535\r\n";
        ++code;
    }
    ASSERT_TRUE(SaveSettings(settings, Ini().c_str()));
    const std::string expected = EXAMPLE_FILE + lines;
    EXPECT_EQ(dir.Read("moritelda.ini"), expected);
    EXPECT_NE(std::string::npos, expected.find("HKSENDNEXT=1585,1,11,65535\r\nHKSENDPREV=1586,"));
    EXPECT_NE(std::string::npos, expected.find("\r\nHKLIST=1597,1,11,65535\r\n"));

    Settings reread = Stale();
    ASSERT_EQ(LoadSettings(reread, Ini().c_str()), 1);
    EXPECT_EQ(Fields(reread), expected);

    // A hotkey without a key writes nothing, whatever its other fields say;
    // with none chosen the file is the five lines.
    for (const ExtraHotkeyLine& line : EXTRA_HOTKEYS) settings.*line.setting = HotkeySetting{0, 1, 8, 5};
    ASSERT_TRUE(SaveSettings(settings, Ini().c_str()));
    EXPECT_EQ(dir.Read("moritelda.ini"), EXAMPLE_FILE);
}

TEST_F(SettingsFiles, FurtherHotkeyLinesAmongUnknownOnesAreRead) {
    // Lines of a later version, and near misses of the keys, are passed over;
    // the known lines around them still count, in any letter case.
    dir.Write("moritelda.ini", "HKSEND5=1,1,1,1\r\nSetSkin 2,0\r\nhkgo3 1604,0,3,0\r\nHKGO=9,9,9,9\r\n"
                               "HKSEND=9,9,9,9\r\nFutureKey=1\r\nHKLIST=2087,1,8,0\r\nHKTAKEPREVX=9\r\n"
                               "Start=3\r\n");
    Settings settings = Stale();
    ASSERT_EQ(LoadSettings(settings, Ini().c_str()), 1);
    Settings expected{2, 0, 3, {}, {}, {}};
    expected.hkGo3 = {1604, 0, 3, 0};
    expected.hkList = {2087, 1, 8, 0};
    EXPECT_EQ(Fields(settings), Fields(expected));
}

// --- desktop names ---------------------------------------------------------------

// The lead bytes of code page 932.
bool ShiftJisLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// "仕事" and "予定" in code page 932; the second byte of "予" (0x5C) is a
// backslash.
const std::string WORK = "\x8E\x64\x8E\x96";
const std::string PLANS = "\x97\x5C\x92\xE8";

TEST_F(SettingsFiles, DesktopNamesReadBackExactlyAsTheyStandToTheEndOfTheirLines) {
    struct Case {
        const char* what;
        std::string name;
    };
    const Case cases[] = {
        {"double-byte characters", WORK + " " + PLANS},
        {"commas", "mail, chat,,news,"},
        {"equals signs", "=a=b="},
        {"blanks at both ends and a tab inside", "  spaced\tout  "},
        {"a whole line's look", "SetSkin 5,0"},
        {"percent signs and quotes", "100% \"done\""},
        {"exactly the bound", std::string(MAX_DESKTOP_NAME_BYTES, 'n')},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.displayType = 2;
        settings.startMode = 3;
        settings.hkNext = {2087, 1, 8, 0};
        settings.hkPrev = {2085, 1, 8, 0};
        // Desktop 3 has the name, its neighbours names of their own, and
        // desktop 1 none.
        settings.desktopNames[1] = "two";
        settings.desktopNames[2] = c.name;
        settings.desktopNames[3] = "four";
        ASSERT_TRUE(SaveSettings(settings, Ini().c_str())) << c.what;
        EXPECT_EQ(dir.Read("moritelda.ini"),
                  EXAMPLE_FILE + "DesktopName2=two\r\nDesktopName3=" + c.name + "\r\nDesktopName4=four\r\n")
            << c.what;

        Settings reread = Stale();
        ASSERT_EQ(LoadSettings(reread, Ini().c_str(), ShiftJisLead), 1) << c.what;
        EXPECT_EQ(reread.desktopNames[0], "") << c.what;
        EXPECT_EQ(reread.desktopNames[1], "two") << c.what;
        EXPECT_EQ(reread.desktopNames[2], c.name) << c.what;
        EXPECT_EQ(reread.desktopNames[3], "four") << c.what;
        EXPECT_EQ(Fields(reread), Fields(settings)) << c.what;
    }
}

TEST_F(SettingsFiles, AFileWithoutNamesIsSavedAgainByteForByte) {
    const std::string file = EXAMPLE_FILE + "HKGO2=1586,1,11,0\r\nMinimizeOnHide=0\r\n";
    dir.Write("moritelda.ini", file);
    Settings settings = Stale();
    ASSERT_EQ(LoadSettings(settings, Ini().c_str(), ShiftJisLead), 1);
    for (const std::string& name : settings.desktopNames) EXPECT_EQ(name, "");
    ASSERT_TRUE(SaveSettings(settings, Ini().c_str()));
    EXPECT_EQ(dir.Read("moritelda.ini"), file);
}

TEST_F(SettingsFiles, NamesWrittenByHandAreReadAsTheProgramKeepsThem) {
    // Forty bytes of code page 932 that end in the middle of a character:
    // one ASCII byte, then two-byte characters.
    std::string kanjiRun = "a";
    while (kanjiRun.size() < MAX_DESKTOP_NAME_BYTES + 4) kanjiRun += "\x95\x5C";  // 表
    struct Case {
        const char* what;
        std::string line;
        std::string name;  // of desktop 1
    };
    const Case cases[] = {
        {"any letter case, a blank for the equals sign", "desktopname1 Work\r\n", "Work"},
        {"the key alone", "DesktopName1=\r\n", ""},
        {"the key alone at the end of the file", "DesktopName1", ""},
        {"the last line without its line break", "DesktopName1= last ", " last "},
        {"a bare LF ends it", "DesktopName1=one\nStart=2\r\n", "one"},
        {"cut on a whole double-byte character", "DesktopName1=" + kanjiRun + "\r\n",
         kanjiRun.substr(0, MAX_DESKTOP_NAME_BYTES - 1)},
        {"more commas than a line has values", "DesktopName1=" + std::string(150, ',') + "\r\n",
         std::string(MAX_DESKTOP_NAME_BYTES, ',')},
        {"a near miss of the key", "DesktopName5=x\r\nDesktopName=y\r\nDesktopName1x=z\r\n", ""},
    };
    for (const Case& c : cases) {
        dir.Write("moritelda.ini", EXAMPLE_FILE + c.line);
        Settings settings = Stale();
        ASSERT_EQ(LoadSettings(settings, Ini().c_str(), ShiftJisLead), 1) << c.what;
        EXPECT_EQ(settings.desktopNames[0], c.name) << c.what;
        EXPECT_EQ(settings.displayType, 2) << c.what;
        for (int desktop = 1; desktop < NAMED_DESKTOPS; ++desktop) EXPECT_EQ(settings.desktopNames[desktop], "");
    }
}

TEST(DesktopNames, ANameKeepsItsTextWithoutLineBreaksCutOnAWholeCharacter) {
    std::string kanji;
    for (std::size_t i = 0; i < MAX_DESKTOP_NAME_BYTES / 2 + 1; ++i) kanji += WORK.substr(0, 2);
    const struct {
        const char* what;
        std::string text;
        LeadByteTest isLead;
        std::string name;
    } cases[] = {
        {"as given", " a, =b ", ShiftJisLead, " a, =b "},
        {"line breaks taken out", "Work\r\nStuff\rmore\n", ShiftJisLead, "WorkStuffmore"},
        {"two-byte characters within the bound", kanji, ShiftJisLead, kanji.substr(0, MAX_DESKTOP_NAME_BYTES)},
        {"one byte off puts the last character out", "x" + kanji, ShiftJisLead,
         "x" + kanji.substr(0, MAX_DESKTOP_NAME_BYTES - 2)},
        {"a single-byte code page cuts at the bound", "x" + kanji, nullptr,
         ("x" + kanji).substr(0, MAX_DESKTOP_NAME_BYTES)},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopNameOf(c.text, c.isLead), c.name) << c.what;

    // A name set without that care still never breaks the file's lines.
    Settings settings;
    settings.displayType = 2;
    settings.desktopNames[0] = "a\r\nSetSkin 5,0";
    settings.desktopNames[1] = "\r\n";
    const std::string written = FormatSettings(settings);
    EXPECT_NE(std::string::npos, written.find("\r\nDesktopName1=aSetSkin 5,0\r\n"));
    EXPECT_EQ(std::string::npos, written.find("DesktopName2"));
    Settings reread;
    ParseSettings(written, reread);
    EXPECT_EQ(reread.displayType, 2);
    EXPECT_EQ(reread.desktopNames[0], "aSetSkin 5,0");
}

TEST(SettingsBytes, ParsingReadsOverTheRecordWithoutAReset) {
    // Unlike a load, which first resets the record, parsing leaves the fields
    // of the keys the bytes lack as they were.
    Settings settings = Stale();
    ParseSettings("HKNEXT=2087,1,8\r\nStart", settings);
    Settings expected = Stale();
    expected.hkNext = HotkeySetting{2087, 1, 8, 0};
    expected.startMode = 0;
    EXPECT_EQ(Fields(settings), Fields(expected));
}

TEST(SettingsBytes, PositionBytesDecodeAndEncode) {
    const std::string offScreen("\x7c\xfc\xff\xff\x2c\x01\x00\x00\xb8\xfc\xff\xff\x4a\x01\x00\x00", 16);
    EXPECT_EQ(EncodeSwitcherPosition(RectRecord{-900, 300, -840, 330}), offScreen);
    const PointRecord position = DecodeSwitcherPosition(offScreen);
    EXPECT_EQ(position.x, -900);
    EXPECT_EQ(position.y, 300);
    const PointRecord tooShort = DecodeSwitcherPosition(offScreen.substr(0, 7));
    EXPECT_EQ(tooShort.x, DEFAULT_POSITION);
    EXPECT_EQ(tooShort.y, DEFAULT_POSITION);
}

}  // namespace
}  // namespace moritelda
