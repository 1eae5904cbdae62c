/*
 * Checks the shell and request logic using plain values: the OS family, the program directory,
 * desktop wrap-around, and how a burst of queued switch hotkeys folds into one target desktop. It
 * also covers message and hotkey directions, the full table from hotkey id to action and to its
 * Settings field, the loop exit code and the modifier bits. The burst cases build their requests
 * through HotkeyActionOf, so they depend on the same id table that the table test checks entry by
 * entry.
 */
#include "shell/shell_logic.h"
#include "ui/request_logic.h"

#include "desktop/task_moves.h"

#include <gtest/gtest.h>

namespace moritelda {
namespace {

// Only platform 2 is told apart: major 5 from minor 1 up is Xp, major 6 is Vista, and everything
// else is Other, including the zeros of a failed query.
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

// The path is cut at the last backslash, which is dropped. A root file keeps "C:", a bare name
// yields "", and a path over 300 characters comes back whole.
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

// Numbers stay within 1 to 4: Next from 4 gives 1, and Previous from 1 gives 4.
TEST(TargetDesktop, WrapsAroundTheFourDesktops) {
    struct Case { std::int32_t current; Direction direction; std::int32_t expected; };
    const Case cases[] = {
        {1, Direction::Next, 2},     {3, Direction::Next, 4},     {4, Direction::Next, 1},
        {1, Direction::Previous, 4}, {2, Direction::Previous, 1}, {4, Direction::Previous, 3},
        {3, Direction::Current, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, TargetDesktop(c.current, c.direction));
}

// BurstTarget applies each queued switch to the result of the one before, so only the end desktop
// is ever shown. For example, three Next steps from 3 go to 4, then 1, then 2, giving 2. A go-to
// sets the desktop outright and later steps count from it, so go4, next, next from 1 passes
// through 4 and 1 and ends on 2.
TEST(Bursts, EachQueuedRequestCountsFromWhereTheOneBeforeLed) {
    const HotkeyAction next = HotkeyActionOf(HOTKEY_ID_NEXT);
    const HotkeyAction previous = HotkeyActionOf(HOTKEY_ID_PREV);
    // None of the ids in the HotkeyActionOf table below yields a switch to the current desktop, so
    // this request is built directly.
    const HotkeyAction stay{HotkeyKind::Switch, Direction::Current, 0, false};
    // Go-to ids are consecutive from HOTKEY_ID_GO_1; the table below shows them as desktops 1 to
    // 4.
    const HotkeyAction go2 = HotkeyActionOf(HOTKEY_ID_GO_1 + 1);
    const HotkeyAction go4 = HotkeyActionOf(HOTKEY_ID_GO_1 + 3);
    struct Case { const char* name; std::int32_t current; std::vector<HotkeyAction> burst; std::int32_t expected; };
    const Case cases[] = {
        {"three steps ahead, never 2 and 3 on the way", 1, {next, next, next}, 4},
        {"steps wrap as single ones do", 3, {next, next, next}, 2},
        {"back and forth", 2, {previous, previous, next}, 1},
        {"the last go-to wins", 1, {go4, go2}, 2},
        {"steps count from a go-to", 1, {go4, next, next}, 2},
        {"the shown desktop again", 3, {stay}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, BurstTarget(c.current, c.burst)) << c.name;
    // A move or the window list is no switch: it ends the burst and is served
    // on its own, after the burst's switch.
    for (int id : {HOTKEY_ID_SEND_NEXT, HOTKEY_ID_TAKE_PREV, HOTKEY_ID_SEND_1 + 2, HOTKEY_ID_LIST, 0}) {
        EXPECT_FALSE(FoldsIntoBurst(HotkeyActionOf(id))) << id;
    }
    for (const HotkeyAction& request : {next, previous, stay, go2}) EXPECT_TRUE(FoldsIntoBurst(request));
}

// -1 asks for the next desktop and -2 for the previous one; anything else asks for the current
// one. CHANGE and NEXT both step forward, and ids outside the program's registrations return no
// value.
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

// Ids 4641 to 4656 each map to one action. Switches carry a direction, while moves and go-tos
// carry a desktop, with MOVE_NEXT or MOVE_PREVIOUS for relative moves. follow is true only for the
// two take hotkeys, and ids outside the range give None.
TEST(HotkeyActionOf, EachHotkeyAsksForItsOwnMove) {
    using K = HotkeyKind;
    struct Case {
        int id;
        HotkeyKind kind;
        Direction direction;
        std::int32_t desktop;
        bool follow;
        // The Settings field that holds the key combination for this id, or nullptr for ids that
        // are not the program's.
        HotkeySetting Settings::*setting;
    };
    // Actions that are not switches carry Direction::Current as their unused direction.
    const Direction none = Direction::Current;
    const Case cases[] = {
        {4641, K::Switch, Direction::Next, 0, false, &Settings::hkChange},
        {4642, K::Switch, Direction::Next, 0, false, &Settings::hkNext},
        {4643, K::Switch, Direction::Previous, 0, false, &Settings::hkPrev},
        {4644, K::Move, none, MOVE_NEXT, false, &Settings::hkSendNext},
        {4645, K::Move, none, MOVE_PREVIOUS, false, &Settings::hkSendPrev},
        {4646, K::Move, none, 1, false, &Settings::hkSend1},
        {4647, K::Move, none, 2, false, &Settings::hkSend2},
        {4648, K::Move, none, 3, false, &Settings::hkSend3},
        {4649, K::Move, none, 4, false, &Settings::hkSend4},
        {4650, K::Move, none, MOVE_NEXT, true, &Settings::hkTakeNext},
        {4651, K::Move, none, MOVE_PREVIOUS, true, &Settings::hkTakePrev},
        {4652, K::Go, none, 1, false, &Settings::hkGo1},
        {4653, K::Go, none, 2, false, &Settings::hkGo2},
        {4654, K::Go, none, 3, false, &Settings::hkGo3},
        {4655, K::Go, none, 4, false, &Settings::hkGo4},
        {4656, K::WindowList, none, 0, false, &Settings::hkList},
        // Registrations that are not the program's ask for nothing.
        {4640, K::None, none, 0, false, nullptr},
        {4657, K::None, none, 0, false, nullptr},
        {0, K::None, none, 0, false, nullptr},
        {-1, K::None, none, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const HotkeyAction action = HotkeyActionOf(c.id);
        EXPECT_EQ(c.kind, action.kind);
        EXPECT_EQ(c.direction, action.direction);
        EXPECT_EQ(c.desktop, action.desktop);
        EXPECT_EQ(c.follow, action.follow);
        // HotkeySettingOf has to agree with HotkeyActionOf on every id, including nullptr for the
        // foreign ones.
        EXPECT_TRUE(c.setting == HotkeySettingOf(c.id));
    }
}

// When GetMessage returns -1 the result is 0, regardless of the unfilled message; when it returns
// 0, the quit value is passed on.
TEST(LoopExitCode, AFailedLoopEndsWithZero) {
    EXPECT_EQ(0, LoopExitCode(0, 0));
    EXPECT_EQ(3, LoopExitCode(0, 3));  // whatever the quit message carried
    // GetMessage failed: the message was never filled, whatever it holds.
    EXPECT_EQ(0, LoopExitCode(-1, 0xCCCCCCCC));
}

// The flag byte maps to modifier bits: 0x06 gives 3, 0x01 gives 4, and 0x08 is ignored, while a
// winKey of 1 or 0x100 adds 8. So 0x0741 with 0x100 gives 15.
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
