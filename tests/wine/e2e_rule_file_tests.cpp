// moritelda.exe under Wine: a rule file that the user did not change through
// the program in a run is, after the run, byte for byte what it was, however
// little of it the program understood.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

// A text literal with the zero bytes inside it, without its terminating one.
template <std::size_t N>
std::string WithZeros(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// Lines of notes that hold no rule, about size bytes in all.
std::string TextWithoutRules(std::size_t size) {
    std::string text;
    text.reserve(size + 100);
    for (int line = 0; text.size() < size; ++line) {
        text += "; notes of my own, line " + std::to_string(line) + ": Report plan, desktop 2\r\n";
    }
    return text;
}

// Bytes of every value, zero bytes among them, in a fixed pseudo-random order.
std::string BinaryBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(RuleFile, ARunWithoutRuleChangesLeavesTheFileByteForByte) {
    struct Case {
        const char* name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"10 MB without a rule", TextWithoutRules(10 << 20)},
        {"binary bytes", BinaryBytes(1 << 16)},
        {"a zero byte inside a pattern", WithZeros("AddTitle a\0b,1,1\r\n")},
        {"a pattern of commas", "AddTitle ,,,,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaseDir dir("rule file");
        dir.AddProgram("moritelda.exe");
        // A display type without a switcher window, and no first-run notice.
        dir.Write("moritelda.ini", "SetSkin 6,0\r\n");
        dir.Write("wndrule.ini", c.file);

        Program program(dir.File("moritelda.exe"));
        ASSERT_TRUE(WaitForWindow(program.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false));
        EXPECT_TRUE(NoMessageBoxFor(program.ProcessId(), 300));
        ASSERT_TRUE(program.PostQuit());
        // A message box at exit would keep the program from ending.
        EXPECT_EQ(0u, program.WaitForExit());

        std::string bytes;
        ASSERT_TRUE(dir.Read("wndrule.ini", bytes));
        EXPECT_EQ(c.file.size(), bytes.size());
        EXPECT_TRUE(bytes == c.file);
        EXPECT_FALSE(dir.Exists("wndrule.ini.new"));
    }
}

}  // namespace
