// How a desktop is told to the user: by its number as always, and by its
// name once it has one, in the words of either language's string table.
#include <gtest/gtest.h>

#include <string>

#include "ui/desktop_label_logic.h"

namespace moritelda {
namespace {

Settings Named() {
    Settings settings;
    settings.desktopNames[1] = "Mail, 100% & more";
    settings.desktopNames[3] = "\x8E\x64\x8E\x96";  // "仕事" in code page 932
    return settings;
}

TEST(DesktopLabels, ANamedDesktopIsToldByItsNameAnUnnamedOneAsAlways) {
    const Settings settings = Named();
    const struct {
        std::int32_t desktop;
        std::string label;    // the switch indicator's
        std::string heading;  // the window list's
        std::string name;     // the switcher cell's tip: none without a name
    } cases[] = {
        {1, "Desktop 1", "Desktop 1", ""},
        {2, "Mail, 100% & more", "Desktop 2: Mail, 100% & more", "Mail, 100% & more"},
        {3, "Desktop 3", "Desktop 3", ""},
        {4, "\x8E\x64\x8E\x96", "Desktop 4: \x8E\x64\x8E\x96", "\x8E\x64\x8E\x96"},
        {0, "Desktop 0", "Desktop 0", ""},
        {5, "Desktop 5", "Desktop 5", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopLabel(settings, c.desktop, "Desktop %d"), c.label) << c.desktop;
        EXPECT_EQ(DesktopText(settings, c.desktop, "Desktop %d", "Desktop %d: %s"), c.heading) << c.desktop;
        EXPECT_EQ(NameOfDesktop(settings, c.desktop), c.name) << c.desktop;
    }
}

TEST(DesktopLabels, TheTextIsFilledInTheLanguagesOrderAndTheNameIsTakenAsItStands) {
    const struct {
        const char* format;
        std::string name;
        std::string text;
    } cases[] = {
        {"%d: %s", "Work", "2: Work"},
        {"%s (%d)", "Work", "Work (2)"},
        {"moritelda - %s", "a %d %s %%", "moritelda - a %d %s %%"},
        {"%d%%", "", "2%%"},
        {"100%", "", "100%"},
        {"", "Work", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FillDesktopText(c.format, 2, c.name), c.text) << c.format;
}

TEST(DesktopLabels, AMenuItemShowsEveryAmpersandOfTheName) {
    EXPECT_EQ(MenuItemText("2: R&D && QA"), "2: R&&D &&&& QA");
    EXPECT_EQ(MenuItemText("\x8E\x64\x8E\x96"), "\x8E\x64\x8E\x96");
}

}  // namespace
}  // namespace moritelda
