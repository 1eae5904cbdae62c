/*
 * Checks the shell's pure decisions using plain values and no windows: the OS family from version
 * numbers, the program directory from the module path, the desktop a step leads to, the direction
 * a change message or hotkey asks for, the message loop's exit code and the hotkey modifier bits.
 * Each test walks a table of cases and streams the failing input with the assertion.
 */
#include "shell/shell_decisions.h"

#include <gtest/gtest.h>

namespace moritelda {
namespace {

// Only platform 2 is told apart. Major 5 with minor 1 or more is Xp, and major 6 with any minor is
// Vista. Every other major, every other platform, and the zeros of a failed query are Other.
TEST(OsKindFromVersion, TellsTheFamiliesApart) {
    struct Case { std::uint32_t platform, major, minor; OsKind expected; };
    const Case cases[] = {
        {2, 5, 0, OsKindOther},  {2, 5, 1, OsKindXp},    {2, 5, 2, OsKindXp},
        {2, 6, 0, OsKindVista},  {2, 6, 1, OsKindVista}, {2, 6, 3, OsKindVista},
        {2, 4, 0, OsKindOther},  {2, 7, 0, OsKindOther}, {2, 10, 0, OsKindOther},
        {1, 5, 1, OsKindOther},  {0, 0, 0, OsKindOther},  // a failed query leaves zeros
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, OsKindFromVersion(c.platform, c.major, c.minor))
            << c.platform << " " << c.major << "." << c.minor;
    }
}

// The directory is everything before the last backslash, without that backslash, so a file at a
// drive's root gives "C:". A bare file name gives an empty string, and a path longer than 300
// characters comes back whole.
TEST(ProgramDirFromModulePath, TakesTheDirectoryOfTheModule) {
    const std::string longDir = "C:\\" + std::string(300, 'x');
    struct Case { std::string path, expected; };
    const Case cases[] = {
        {"D:\\Tools\\VD\\moritelda.exe", "D:\\Tools\\VD"},
        {"D:\\Program Files\\VD\\moritelda.exe", "D:\\Program Files\\VD"},
        {"C:\\moritelda.exe", "C:"},
        {"\\\\server\\share\\vd\\moritelda.exe", "\\\\server\\share\\vd"},
        {longDir + "\\moritelda.exe", longDir},
        {"moritelda.exe", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, ProgramDirFromModulePath(c.path)) << c.path;
}

// Desktops run from 1 to 4. Next from 4 wraps to 1, Previous from 1 wraps to 4, and Current
// returns the desktop it was given.
TEST(TargetDesktop, WrapsAroundTheFourDesktops) {
    struct Case { std::int32_t current; Direction direction; std::int32_t expected; };
    const Case cases[] = {
        {1, Direction::Next, 2},     {3, Direction::Next, 4},     {4, Direction::Next, 1},
        {1, Direction::Previous, 4}, {2, Direction::Previous, 1}, {4, Direction::Previous, 3},
        {3, Direction::Current, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, TargetDesktop(c.current, c.direction));
}

// Only -1 and -2 carry a direction; every other value asks for the shown desktop. HOTKEY_ID_CHANGE
// and HOTKEY_ID_NEXT both step forward.
TEST(ChangeRequests, DirectionOfMessageAndHotkeys) {
    EXPECT_EQ(Direction::Next, ChangeMessageDirection(-1));
    EXPECT_EQ(Direction::Previous, ChangeMessageDirection(-2));
    for (std::intptr_t other : {0, 1, 3, 99, -3}) EXPECT_EQ(Direction::Current, ChangeMessageDirection(other));
    EXPECT_EQ(Direction::Next, HotkeyDirection(HOTKEY_ID_CHANGE));
    EXPECT_EQ(Direction::Next, HotkeyDirection(HOTKEY_ID_NEXT));
    EXPECT_EQ(Direction::Previous, HotkeyDirection(HOTKEY_ID_PREV));
    // A hotkey of another registration on the window asks for nothing.
    for (int other : {0, 1, 4640, 4644, -1}) EXPECT_FALSE(HotkeyDirection(other).has_value()) << other;
}

// The first argument is GetMessage's result. On 0 the code is the quit message's value; on -1 it
// is 0, whatever the second argument holds.
TEST(LoopExitCode, AFailedLoopEndsWithZero) {
    EXPECT_EQ(0, LoopExitCode(0, 0));
    EXPECT_EQ(3, LoopExitCode(0, 3));  // whatever the quit message carried
    // GetMessage failed: the message was never filled, whatever it holds.
    EXPECT_EQ(0, LoopExitCode(-1, 0xCCCCCCCC));
}

// The high byte of code holds the hot-key control's flags, which become RegisterHotKey bits: shift
// 0x01 gives 4, and control with alt 0x06 gives 3. A winKey of 1 or 0x100 adds 8, and the extended
// flag 0x08 adds nothing. So 0x0741 with winKey 0x100 gives 7 plus 8, which is 15.
TEST(HotkeyModifiers, MapsControlFlagsAndWindowsKey) {
    struct Case { std::uint16_t code, winKey, expected; };
    const Case cases[] = {
        {0x0641, 0, 3},   // Ctrl+Alt
        {0x0141, 1, 12},  // Shift with the Windows key
        {0x0827, 1, 8},   // the extended-key flag is no modifier
        {0x0741, 0x100, 15},
        {0x0000, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, HotkeyModifiers(c.code, c.winKey)) << std::hex << c.code;
}

}  // namespace
}  // namespace moritelda
