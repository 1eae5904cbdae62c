// The line a failed call is traced with: a debug-output viewer filters on its
// prefix, and the error code says why.
#include "platform/trace.h"

#include <gtest/gtest.h>

namespace moritelda {
namespace {

TEST(Trace, TheLineNamesTheCallItsErrorAndWhatItWasAbout) {
    const struct {
        const char* what;
        unsigned long error;
        std::string detail;
        std::string expected;
    } cases[] = {
        {"RegisterClassExA", 87, "", "moritelda: RegisterClassExA failed (error 87)"},
        {"MoveFileExA", 5, "C:\\moritelda\\moritelda.ini", "moritelda: MoveFileExA failed (error 5): C:\\moritelda\\moritelda.ini"},
        {nullptr, 0, "", "moritelda: ? failed (error 0)"},
        {"ReadFile", 4294967295ul, "", "moritelda: ReadFile failed (error 4294967295)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, TraceLine(c.what, c.error, c.detail));
}

}  // namespace
}  // namespace moritelda
