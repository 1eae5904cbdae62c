// The window list under Wine, as its user sees it: opened from the tray
// icon's menu with the real mouse, its groups seen on the screen, a task of
// another desktop chosen with a click (its desktop shown, the task active),
// in both languages.
#include <gtest/gtest.h>

#include <cstdlib>

#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

constexpr const char* CHANGE_CLASS = "moritelda_keycom";

// moritelda.exe showing the tray icon, started by the host's shell under a
// locale (Wine reads it once, when the process starts), so that it speaks
// that language. Ended through its message loop, or by its id at the end.
class ListedMoritelda {
public:
    explicit ListedMoritelda(const char* locale, const char* settings = "SetSkin 3,0\r\n") : dir_("window-list") {
        dir_.AddProgram("moritelda.exe");
        dir_.Write("moritelda.ini", settings);
        AwaitTheLastRunsEnd();
        id_ = StartUnderLocale(dir_, locale);
        if (id_ != 0) process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id_);
        change_ = WaitForWindow(id_, CHANGE_CLASS, nullptr, WAIT_MS, false);
    }
    ~ListedMoritelda() {
        if (process_ == nullptr) return;
        if (change_ != nullptr) PostThreadMessageA(GetWindowThreadProcessId(change_, nullptr), WM_QUIT, 0, 0);
        if (WaitForSingleObject(process_, WAIT_MS) != WAIT_OBJECT_0) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
    ListedMoritelda(const ListedMoritelda&) = delete;
    ListedMoritelda& operator=(const ListedMoritelda&) = delete;

    DWORD Id() const { return id_; }
    bool Ready() const {
        return change_ != nullptr && WaitForWindow(id_, "DumyWnd", "Dummy!!", WAIT_MS, false) != nullptr;
    }
    // One of the scripting messages; its answer.
    LRESULT Ask(const char* name, WPARAM wParam, LPARAM lParam) const {
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutA(change_, RegisterWindowMessageA(name), wParam, lParam, SMTO_NORMAL, 20000,
                                        &answer))
            << name;
        return static_cast<LRESULT>(answer);
    }
    std::int32_t Desktop() const { return static_cast<std::int32_t>(Ask("WM_MORITELDA_QUERY", 0, 0)); }
    std::int32_t Mask(HWND window) const {
        return static_cast<std::int32_t>(Ask("WM_MORITELDA_QUERY", reinterpret_cast<WPARAM>(window), 0));
    }

private:
    CaseDir dir_;
    DWORD id_ = 0;
    HANDLE process_ = nullptr;
    HWND change_ = nullptr;
};

struct ListLanguage {
    const char* name;
    const char* locale;
    // Desktops 1 and 3 have names, which their headings tell.
    const char* settings;
};

const std::string JAPANESE_NAMES =
    "SetSkin 3,0\r\nDesktopName1=" + Cp932("ホーム") + "\r\nDesktopName3=" + Cp932("仕事, 予定") + "\r\n";
const char ENGLISH_NAMES[] = "SetSkin 3,0\r\nDesktopName1=Home\r\nDesktopName3=Work, plans\r\n";

class WindowList : public ::testing::TestWithParam<ListLanguage> {};

TEST_P(WindowList, FromTheTrayMenuAClickShowsTheTasksDesktopWithTheTaskActive) {
    const ListLanguage& language = GetParam();
    TaskWindows tasks({"List One", "List Three"});
    ASSERT_TRUE(tasks.AllFound());
    const HWND one = tasks[0], three = tasks[1];
    ListedMoritelda app(language.locale, language.settings);
    ASSERT_TRUE(app.Ready());
    ASSERT_EQ(app.Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(three), 3), 1);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(three); }, 5000));

    // Desktop 1 first with "List One", desktop 2 empty, desktop 3 with
    // "List Three", desktop 4 empty: four headings, a line apart where a
    // desktop has no task, two where it has one.
    HWND list = OpenListFromTray();
    ASSERT_NE(list, nullptr);
    std::vector<int> bottoms = ListHeadingBottoms(list);
    ASSERT_EQ(bottoms.size(), 4u);
    const int line = bottoms[2] - bottoms[1];
    EXPECT_GE(line, 16);
    EXPECT_EQ(bottoms[1] - bottoms[0], 2 * line);
    EXPECT_EQ(bottoms[3] - bottoms[2], 2 * line);

    // "List Three" under the third heading, pointed at first (the picture
    // shows it chosen), then clicked: desktop 3 shown, the task active.
    RECT box = {};
    GetWindowRect(list, &box);
    const int threeY = bottoms[2] + line / 2;
    RunHostCommand("xdotool mousemove " + std::to_string(box.left + 40) + " " + std::to_string(threeY));
    Screenshot((std::string("window-list-") + language.name).c_str());
    ASSERT_TRUE(ClickAt(box.left + 40, threeY));
    EXPECT_TRUE(WaitUntil([&] { return app.Desktop() == 3; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(three) && !IsWindowVisible(one); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == three; }, 5000));
}

// With Shift held, the chosen task comes to the desktop shown instead, in
// its state and active there; it leaves the desktop it was chosen under.
TEST(WindowListShift, AChoiceWithShiftBringsTheTaskHere) {
    TaskWindows tasks({"Shift One", "Shift Three"});
    ASSERT_TRUE(tasks.AllFound());
    const HWND one = tasks[0], three = tasks[1];
    ListedMoritelda app("ja_JP.UTF-8");
    ASSERT_TRUE(app.Ready());
    ASSERT_EQ(app.Ask("WM_MORITELDA_MOVE", reinterpret_cast<WPARAM>(three), 3), 1);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(three); }, 5000));

    HWND list = OpenListFromTray();
    ASSERT_NE(list, nullptr);
    const std::vector<int> bottoms = ListHeadingBottoms(list);
    ASSERT_EQ(bottoms.size(), 4u);
    const int line = bottoms[2] - bottoms[1];
    RECT box = {};
    GetWindowRect(list, &box);
    const int x = box.left + 40, y = bottoms[2] + line / 2;
    RunHostCommand("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                   " sleep 0.2 keydown shift sleep 0.3 click 1 sleep 0.3 keyup shift");
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(three) != FALSE; }, 5000));
    EXPECT_EQ(app.Desktop(), 1);
    EXPECT_TRUE(IsWindowVisible(one));
    EXPECT_EQ(app.Mask(three), 0b0001);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == three; }, 5000));
}

// The list also opens at the mouse pointer by its hotkey, and from a middle
// click on the floating switcher; Escape closes it with nothing changed.
TEST(WindowListOpens, ByItsHotkeyAndByAMiddleClickOnTheSwitcher) {
    TaskWindows tasks({"Opened One"});
    ASSERT_TRUE(tasks.AllFound());
    // Ctrl+Alt+L: control flags 6 in the high byte, modifiers 3.
    const std::string settings = "SetSkin 2,0\r\nHKLIST=" + std::to_string(0x0600 | 'L') + ",0,3,0\r\n";
    ListedMoritelda app("ja_JP.UTF-8", settings.c_str());
    ASSERT_TRUE(app.Desktop() == 1);
    HWND switcher = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND window : WindowsOfProcess(app.Id(), "moritelda")) {
            if (IsWindowVisible(window)) switcher = window;
        }
        return switcher != nullptr;
    }));

    RunHostCommand("xdotool mousemove 700 420 sleep 0.2 keydown ctrl keydown alt sleep 0.3 key l sleep 0.1 keyup alt keyup ctrl");
    ASSERT_TRUE(WaitUntil([] { return !ShownMenus().empty(); }, 5000));
    RECT box = {};
    GetWindowRect(ShownMenus()[0], &box);
    EXPECT_LE(std::abs(box.left - 700), 40) << box.left;
    RunHostCommand("xdotool key Escape");
    EXPECT_TRUE(WaitUntil([] { return ShownMenus().empty(); }, 3000));

    RECT cells = {};
    GetWindowRect(switcher, &cells);
    ASSERT_TRUE(ClickAt((cells.left + cells.right) / 2, (cells.top + cells.bottom) / 2, 2));
    EXPECT_TRUE(WaitUntil([] { return !ShownMenus().empty(); }, 5000));
    RunHostCommand("xdotool key Escape");
    EXPECT_TRUE(WaitUntil([] { return ShownMenus().empty(); }, 3000));
    EXPECT_EQ(app.Desktop(), 1);
    EXPECT_TRUE(IsWindowVisible(tasks[0]));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowList,
                         ::testing::Values(ListLanguage{"ja", "ja_JP.UTF-8", JAPANESE_NAMES.c_str()},
                                           ListLanguage{"en", "en_US.UTF-8", ENGLISH_NAMES}),
                         [](const ::testing::TestParamInfo<ListLanguage>& info) { return info.param.name; });

}  // namespace
