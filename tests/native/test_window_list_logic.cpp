// The window list's decisions: the lines and their order, what a chosen line
// asks for, the cut of a long title, and what is listed of a task that does
// not answer.
#include "frontends/window_list_logic.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

namespace moritelda {
namespace {

bool ShiftJisLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

TEST(WindowList, LinesAreGroupedByDesktopWithTheCurrentOneFirst) {
    const std::vector<ListedTask> tasks = {{11, 0b0001}, {12, 0b0101}, {13, 0b1000}, {14, 0}};
    // Desktop 3 is current: its group comes first; a task on desktops 1 and 3
    // is under both; desktop 2 has its heading and nothing under it; a task on
    // no desktop is not listed.
    const std::vector<ListLine> expected = {{3, 0}, {3, 12}, {1, 0}, {1, 11}, {1, 12}, {2, 0}, {4, 0}, {4, 13}};
    EXPECT_EQ(WindowListLines(tasks, 3), expected);
    const std::vector<ListLine> fromOne = {{1, 0}, {1, 11}, {1, 12}, {2, 0}, {3, 0}, {3, 12}, {4, 0}, {4, 13}};
    EXPECT_EQ(WindowListLines(tasks, 1), fromOne);
}

TEST(WindowList, AChosenLineNamesItsTaskAndDesktop) {
    const std::vector<ListLine> lines = WindowListLines({{11, 0b0001}, {12, 0b0101}}, 1);
    // 1: heading 1, 2: task 11, 3: task 12, 4: heading 2, 5: heading 3, 6: task 12 on 3.
    struct Case {
        int command;
        bool shift;
        WindowHandle window;
        std::int32_t desktop;
    };
    const Case cases[] = {
        {FIRST_LIST_COMMAND + 1, false, 11, 1}, {FIRST_LIST_COMMAND + 5, false, 12, 3},
        {FIRST_LIST_COMMAND + 5, true, 12, 3},  {FIRST_LIST_COMMAND + 0, false, NO_WINDOW, 0},  // a heading
        {0, false, NO_WINDOW, 0},  // closed without a choice
        {FIRST_LIST_COMMAND + 7, false, NO_WINDOW, 0}, {-5, true, NO_WINDOW, 0},
    };
    for (const Case& c : cases) {
        const ListChoice choice = WindowListChoice(lines, c.command, c.shift);
        EXPECT_EQ(choice.window, c.window) << c.command;
        EXPECT_EQ(choice.desktop, c.desktop) << c.command;
        EXPECT_EQ(choice.bring, c.window != NO_WINDOW && c.shift) << c.command;
    }
}

TEST(WindowList, ALongTitleIsCutOnAWholeCharacter) {
    const std::string kanji = "\x88\x9f";  // one two-byte character
    const std::string exact(LIST_TITLE_BYTES, 'a');
    EXPECT_EQ(ListTitle(exact, ShiftJisLead), exact);
    EXPECT_EQ(ListTitle("", ShiftJisLead), "");
    EXPECT_EQ(ListTitle(exact + "b", ShiftJisLead), std::string(LIST_TITLE_BYTES - 3, 'a') + "...");
    // 56 bytes of text and a two-byte character across the cut at 57: the
    // character goes whole.
    std::string mixed(LIST_TITLE_BYTES - 4, 'a');
    for (int i = 0; i < 10; ++i) mixed += kanji;
    EXPECT_EQ(ListTitle(mixed, ShiftJisLead), std::string(LIST_TITLE_BYTES - 4, 'a') + "...");
    std::string kanjiOnly;
    for (int i = 0; i < 40; ++i) kanjiOnly += kanji;
    const std::string cut = ListTitle(kanjiOnly, ShiftJisLead);
    EXPECT_EQ(cut.size(), 56u + 3u);
    EXPECT_EQ(cut.substr(0, 56), kanjiOnly.substr(0, 56));
}

TEST(WindowList, ATaskThatDoesNotAnswerIsListedAsItLastAnswered) {
    TaskLookCache cache;
    constexpr std::uintptr_t CLASS_ICON = 900;
    // Never answered: the title read now and the class icon.
    EXPECT_EQ(cache.Silent(5, "Editor", CLASS_ICON).title, "Editor");
    EXPECT_EQ(cache.Silent(5, "Editor", CLASS_ICON).icon, CLASS_ICON);

    EXPECT_EQ(cache.Answered(5, {"Editor - a.txt", 77}, CLASS_ICON).icon, 77u);
    // An answer without an icon keeps the one it gave before.
    const TaskLook again = cache.Answered(5, {"Editor - b.txt", 0}, CLASS_ICON);
    EXPECT_EQ(again.title, "Editor - b.txt");
    EXPECT_EQ(again.icon, 77u);
    // Now it hangs: its last look, whatever is read now.
    const TaskLook hung = cache.Silent(5, "", CLASS_ICON);
    EXPECT_EQ(hung.title, "Editor - b.txt");
    EXPECT_EQ(hung.icon, 77u);
    EXPECT_EQ(cache.Answered(6, {"Viewer", 0}, CLASS_ICON).icon, CLASS_ICON);

    // Closed windows are forgotten, so a new window with a reused handle does
    // not inherit a look.
    cache.KeepOnly({6});
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Silent(5, "New", CLASS_ICON).title, "New");
    EXPECT_EQ(cache.Silent(5, "New", CLASS_ICON).icon, CLASS_ICON);
}

// A program may destroy the icon it gave, or end, and its handle then names
// nothing or another program's icon: what is kept across openings is the
// list's own copy, freed once it is dropped.
TEST(WindowList, TheIconsKeptAreTheListsOwnCopiesFreedWhenDropped) {
    std::vector<std::uintptr_t> freed;
    {
        TaskLookCache cache([](std::uintptr_t icon) { return icon + 1000; },
                            [&](std::uintptr_t icon) { freed.push_back(icon); });
        EXPECT_EQ(cache.Answered(5, {"Editor", 77}, 900).icon, 1077u);
        EXPECT_EQ(cache.Silent(5, "", 900).icon, 1077u);  // the program's 77 may be gone by now
        EXPECT_EQ(cache.Answered(5, {"Editor", 78}, 900).icon, 1078u);
        EXPECT_EQ(freed, std::vector<std::uintptr_t>{1077});
        EXPECT_EQ(cache.Answered(5, {"Editor", 0}, 900).icon, 1078u);
        cache.Answered(6, {"Viewer", 66}, 900);
        cache.KeepOnly({6});  // the editor's program ended
        EXPECT_EQ(freed, (std::vector<std::uintptr_t>{1077, 1078}));
    }
    EXPECT_EQ(freed, (std::vector<std::uintptr_t>{1077, 1078, 1066}));
}

}  // namespace
}  // namespace moritelda
