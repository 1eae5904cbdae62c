// The program's own storage code on the Windows file system, under Wine: the
// files it writes, byte for byte, and a write that cannot be done.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "harness.h"
#include "platform/files.h"
#include "storage/rules.h"
#include "storage/settings.h"

using namespace harness;
using namespace moritelda;

namespace {

// Runs the case inside its own fresh directory, as the program runs in its own.
struct InCaseDir : ::testing::Test {
    InCaseDir() {
        char previous[MAX_PATH];
        GetCurrentDirectoryA(sizeof previous, previous);
        before = previous;
        SetCurrentDirectoryA(dir.Path().c_str());
    }
    ~InCaseDir() override { SetCurrentDirectoryA(before.c_str()); }
    CaseDir dir{"storage"};
    std::string before;
};

TEST_F(InCaseDir, FirstRunThenChosenTypeWritesTheFiveLines) {
    SettingsState state;
    EXPECT_EQ(0, LoadSettings(state.settings));
    EXPECT_TRUE(ApplyFirstRunDefaults(state));

    // What the display page stores when the user picks the floating switcher
    // and no automatic start.
    state.settings.displayType = 2;
    state.settings.skinParam = 0;
    state.settings.startMode = 3;
    ASSERT_TRUE(SaveSettings(state.settings));

    std::string bytes;
    ASSERT_TRUE(dir.Read("moritelda.ini", bytes));
    EXPECT_EQ("SetSkin 2,0\r\nStart=3\r\nHKCHG=0,0,0,0\r\nHKNEXT=2087,1,8,0\r\nHKPREV=2085,1,8,0\r\n", bytes);
    EXPECT_FALSE(dir.Exists("moritelda.ini.new"));

    Settings again;
    EXPECT_EQ(1, LoadSettings(again));
    EXPECT_EQ(2, again.displayType);
    EXPECT_EQ(2087, again.hkNext.hotkeyCode);
}

TEST_F(InCaseDir, AFailedSaveIsReportedAndKeepsTheOldFile) {
    dir.Write("moritelda.ini", "SetSkin 3,0\r\n");
    // Another program holds the file open without sharing it.
    const HANDLE lock = CreateFileA(dir.File("moritelda.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    Settings settings;
    settings.displayType = 2;
    EXPECT_FALSE(SaveSettings(settings));
    CloseHandle(lock);
    EXPECT_FALSE(dir.Exists("moritelda.ini.new"));
    std::string bytes;
    ASSERT_TRUE(dir.Read("moritelda.ini", bytes));
    EXPECT_EQ("SetSkin 3,0\r\n", bytes);
}

TEST_F(InCaseDir, RulesAndPositionRoundTrip) {
    RuleTable rules;
    AddRule(rules, "Report plan", 'T', 6, 2);
    AddRule(rules, "a, b", 'T', 2, 2);
    AddRule(rules, "ExampleFrame", 'C', RULE_IGNORE, 1);
    ASSERT_TRUE(SaveRules(rules));
    std::string bytes;
    ASSERT_TRUE(dir.Read("wndrule.ini", bytes));
    EXPECT_EQ("AddTitle Report plan,6,2\r\nAddTitle a, b,2,2\r\nAddClass ExampleFrame,-1,1\r\n", bytes);
    RuleTable again;
    LoadRules(again);
    ASSERT_EQ(3, again.ruleCount);
    EXPECT_EQ("a, b", again.slots[1].pattern);
    EXPECT_EQ(2, again.slots[1].mask);

    ASSERT_TRUE(SaveSwitcherPosition(RectRecord{-900, 300, -840, 330}));
    ASSERT_TRUE(dir.Read("defskin2.set", bytes));
    EXPECT_EQ(16u, bytes.size());
    const PointRecord position = LoadSwitcherPosition();
    EXPECT_EQ(-900, position.x);
    EXPECT_EQ(300, position.y);
}

// What LoadRules saw of the rule file on the Windows file system, and what a
// changed table may then do to that file at exit.
TEST_F(InCaseDir, AChangedTableReplacesOnlyARuleFileThatWasSeenWhole) {
    const std::string old = "AddTitle old,1,1\r\n";
    const char hiddenText[] = "AddTitle old,1,1\r\n\0AddTitle hidden,4,2\r\n";
    const std::string hidden(hiddenText, sizeof hiddenText - 1);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        RuleFileState state;
        RuleSaveOutcome outcome;
        std::string savedFile;  // after a save; a refused one leaves the file as it was
    };
    const std::vector<Case> cases = {
        {"no file", [] {}, RuleFileState::Missing, RuleSaveOutcome::Saved, "AddClass Frame,2,1\r\n"},
        {"a file read whole", [&] { dir.Write("wndrule.ini", old); }, RuleFileState::ReadWhole,
         RuleSaveOutcome::Saved, old + "AddClass Frame,2,1\r\n"},
        {"rules behind a zero byte", [&] { dir.Write("wndrule.ini", hidden); }, RuleFileState::ReadInPart,
         RuleSaveOutcome::Failed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA("wndrule.ini");
        c.prepare();
        std::string before;
        const bool existed = dir.Read("wndrule.ini", before);
        RuleTable rules;
        LoadRules(rules);
        EXPECT_EQ(c.state, rules.fileState);
        ASSERT_TRUE(AddRule(rules, "Frame", 'C', 2, 1));
        EXPECT_EQ(c.outcome, SaveRulesAtExit(rules));
        std::string after;
        EXPECT_TRUE(dir.Read("wndrule.ini", after) || !existed);
        EXPECT_EQ(c.outcome == RuleSaveOutcome::Failed ? before : c.savedFile, after);
        EXPECT_FALSE(dir.Exists("wndrule.ini.new"));
    }
}

// Another program held the rule file without sharing it while the rules were
// read, so the program never saw it: its rules would be lost if the exit save
// replaced it, while it is still held and once it is free again alike.
TEST_F(InCaseDir, ARuleFileLockedWhenTheRulesWereReadIsNeverReplaced) {
    const std::string file = "AddTitle Report plan,6,2\r\n; my notes\r\nAddClass ExampleFrame,-1,1\r\n";
    dir.Write("wndrule.ini", file);
    const HANDLE lock = CreateFileA(dir.File("wndrule.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    RuleTable rules;
    LoadRules(rules);
    EXPECT_EQ(RuleFileState::Unreadable, rules.fileState);
    EXPECT_EQ(0, rules.ruleCount);
    // Untouched, the table asks for no save at all.
    EXPECT_EQ(RuleSaveOutcome::Unchanged, SaveRulesAtExit(rules));

    AddRule(rules, "Editor", 'T', 2, 2);
    EXPECT_EQ(RuleSaveOutcome::Failed, SaveRulesAtExit(rules));
    CloseHandle(lock);
    EXPECT_EQ(RuleSaveOutcome::Failed, SaveRulesAtExit(rules));

    std::string bytes;
    ASSERT_TRUE(dir.Read("wndrule.ini", bytes));
    EXPECT_EQ(file, bytes);
    EXPECT_FALSE(dir.Exists("wndrule.ini.new"));
}

// The user's folder before any run has made moritelda's folder in it: the
// journal there is gone, as it is when only the file is missing. A file in the
// folder's place holds no file either.
TEST_F(InCaseDir, AFileWhoseFolderIsNotThereIsGone) {
    dir.Write("plain", "a file");
    for (const char* name : {"hiddenwnd.dat", "no such folder\\hiddenwnd.dat", "plain\\hiddenwnd.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(RemoveWholeFile(dir.File(name)));
        std::string content;
        EXPECT_EQ(FileReadOutcome::Missing, ReadFileBytes(dir.File(name), content));
    }
}

}  // namespace
