// What a script asks of a running moritelda: the move message's value and
// the command line of a second copy.
#include "shell/script_logic.h"

#include <gtest/gtest.h>

namespace moritelda {
namespace {

// DecodeMoveRequest reads a target of 1 to 4, or -1 and -2 for next and previous, with follow
// marked by 0x100 added to it: 4 + 0x100 = 0x104, and -1 + 0x100 = 0xFF, so 0xFF and 0xFE mean
// follow while a plain -1 and -2 do not.
TEST(ScriptRequests, MoveMessageValues) {
    struct Case {
        std::intptr_t lParam;
        bool valid;
        std::int32_t target;
        bool follow;
    };
    // Zero, 5, -3, 0x100 with no target, 0x105 and the higher bit of 0x201 all decode to nothing.
    const Case cases[] = {
        {1, true, 1, false},       {4, true, 4, false},     {-1, true, -1, false}, {-2, true, -2, false},
        {0x101, true, 1, true},    {0x104, true, 4, true},  {0xFF, true, -1, true}, {0xFE, true, -2, true},
        {0, false, 0, false},      {5, false, 0, false},    {-3, false, 0, false}, {0x100, false, 0, false},
        {0x105, false, 0, false},  {0x201, false, 0, false},
    };
    for (const Case& c : cases) {
        const auto move = DecodeMoveRequest(c.lParam);
        // ASSERT ends the test on a mismatch, so the lines below never reach into an empty
        // optional.
        ASSERT_EQ(move.has_value(), c.valid) << c.lParam;
        if (!move) continue;
        EXPECT_EQ(move->target, c.target) << c.lParam;
        EXPECT_EQ(move->follow, c.follow) << c.lParam;
    }
}

TEST(ScriptRequests, CommandLines) {
    struct Case {
        const char* line;  // after the program's path
        bool request;
        bool bad;
        ScriptRequest::Kind kind;
        std::intptr_t lParam;
    };
    // Words before the first option, such as an unquoted path split at its blank, are passed over.
    // An option with a missing, out-of-range or extra argument is bad and gives no request: --goto
    // takes only 1 to 4.
    const Case cases[] = {
        {"", false, false, ScriptRequest::Goto, 0},
        {"Files\\moritelda\\moritelda.exe", false, false, ScriptRequest::Goto, 0},  // a path without quotes
        {"--goto 3", true, false, ScriptRequest::Goto, 3},
        {"--next", true, false, ScriptRequest::Change, -1},
        {"--prev", true, false, ScriptRequest::Change, -2},
        {"--current", true, false, ScriptRequest::Current, 0},
        {"--move 2", true, false, ScriptRequest::Move, 2},
        {"--move 4 --follow", true, false, ScriptRequest::Move, 0x104},
        {"--move next --follow", true, false, ScriptRequest::Move, 0xFF},
        {"--move prev", true, false, ScriptRequest::Move, -2},
        {"--gather", true, false, ScriptRequest::Gather, 0},
        {"--gather 2", false, true, ScriptRequest::Goto, 0},
        {"Files\\moritelda.exe --goto 1", true, false, ScriptRequest::Goto, 1},
        {"--goto 5", false, true, ScriptRequest::Goto, 0},
        {"--goto", false, true, ScriptRequest::Goto, 0},
        {"--goto 12", false, true, ScriptRequest::Goto, 0},
        {"--next 2", false, true, ScriptRequest::Goto, 0},
        {"--move", false, true, ScriptRequest::Goto, 0},
        {"--move 3 --stay", false, true, ScriptRequest::Goto, 0},
        {"--help", false, true, ScriptRequest::Goto, 0},
    };
    for (const Case& c : cases) {
        // Each line stands for the text after the program's path, so it is split and parsed as the
        // arguments alone.
        const ParsedCommandLine parsed = ParseScriptArguments(SplitCommandLine(c.line));
        EXPECT_EQ(parsed.request.has_value(), c.request) << c.line;
        EXPECT_EQ(parsed.bad, c.bad) << c.line;
        if (!parsed.request) continue;
        EXPECT_EQ(parsed.request->kind, c.kind) << c.line;
        EXPECT_EQ(parsed.request->lParam, c.lParam) << c.line;
    }
    // Quotes join a path that has blanks and are dropped, and a run of blanks splits only once.
    EXPECT_EQ(SplitCommandLine("\"C:\\Program Files\\m\\moritelda.exe\"  --goto \"2\""),
              (std::vector<std::string>{"C:\\Program Files\\m\\moritelda.exe", "--goto", "2"}));

    // Current hands back the desktop number as the exit code, and 0 becomes a refusal.
    EXPECT_EQ(ExitCodeForAnswer(ScriptRequest::Current, 3), 3);
    EXPECT_EQ(ExitCodeForAnswer(ScriptRequest::Current, 0), EXIT_REFUSED);
    EXPECT_EQ(ExitCodeForAnswer(ScriptRequest::Goto, 2), EXIT_DONE);
    EXPECT_EQ(ExitCodeForAnswer(ScriptRequest::Goto, 0), EXIT_REFUSED);
    EXPECT_EQ(ExitCodeForAnswer(ScriptRequest::Move, 1), EXIT_DONE);
    // A gather answers the number of windows brought, none included.
    EXPECT_EQ(ExitCodeForAnswer(ScriptRequest::Gather, 0), EXIT_DONE);
    EXPECT_EQ(ExitCodeForAnswer(ScriptRequest::Gather, 3), EXIT_DONE);
    EXPECT_EQ(ExitCodeForAnswer(ScriptRequest::Gather, -1), EXIT_REFUSED);
}

}  // namespace
}  // namespace moritelda
