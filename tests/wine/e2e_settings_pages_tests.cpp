// The assignment, hotkey and About pages of the settings window under Wine,
// used as their user uses them: the real mouse on tabs, lists and buttons,
// keys typed into the hotkey controls, message boxes read by their texts, and
// the rule and settings files read back.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "harness.h"
#include "resources/control_ids.h"

using namespace harness;

namespace {

constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";
constexpr const char* TASK_CLASS = "MoriteldaTaskWindow";

constexpr int TAB_ASSIGNMENT = 1;
constexpr int TAB_HOTKEYS = 3;
constexpr int TAB_ABOUT = 4;

bool Host(const std::string& command) { return RunHostCommand(command); }

// A control of a page by its class and its place in the page.
HWND ControlAt(HWND page, const char* className, int x, int y) {
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect = {};
        GetWindowRect(child, &rect);
        POINT at = {rect.left, rect.top};
        ScreenToClient(page, &at);
        if (at.x == x && at.y == y && lstrcmpiA(ClassNameA(child).c_str(), className) == 0) return child;
    }
    return nullptr;
}

bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::string ControlText(HWND control) {
    char text[512] = {};
    SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// A list's item in the program's code page. Wine passes these texts
// between processes in UTF-16 only, so they are read as such.
std::string ItemText(HWND control, UINT lengthMessage, UINT textMessage, int item) {
    const LRESULT length = SendMessageW(control, lengthMessage, item, 0);
    if (length < 0) return "(no item)";
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(control, textMessage, item, reinterpret_cast<LPARAM>(&wide[0]));
    wide.resize(lstrlenW(wide.c_str()));
    std::string text(wide.size() * 2 + 1, '\0');
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), &text[0],
                                          static_cast<int>(text.size()), nullptr, nullptr);
    text.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
    return text;
}

std::string ListLine(HWND list, int line) { return ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, line); }
std::string ComboItem(HWND combo, int item) { return ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, item); }

const char LAYERED_SWITCHER[] = "SetSkin 2,0\r\n";

// --- the automatic assignment page -------------------------------------------

struct AssignmentPage {
    explicit AssignmentPage(HWND settings)
        : copyClass(FindControl(settings, moritelda::ID_COPY_CLASS)),
          page(GetParent(copyClass)),
          tasks(FindControl(page, moritelda::ID_TASK_TITLES, "ComboBox")),
          kind(FindControl(page, moritelda::ID_RULE_KIND, "ComboBox")),
          pattern(FindControl(page, moritelda::ID_RULE_PATTERN, "Edit")),
          ignore(FindControl(page, moritelda::ID_IGNORE)),
          desktop2(FindControl(page, moritelda::ID_DESKTOP_1 + 1)),
          add(FindControl(page, moritelda::ID_ADD_RULE)),
          rules(FindControl(page, moritelda::ID_RULE_LIST, "ListBox")),
          up(FindControl(page, moritelda::ID_MOVE_UP)),
          remove(FindControl(page, moritelda::ID_DELETE_RULE)),
          copyTitle(FindControl(page, moritelda::ID_COPY_TITLE)),
          mode(FindControl(page, moritelda::ID_RULE_MODE, "ComboBox")),
          down(FindControl(page, moritelda::ID_MOVE_DOWN)) {}
    bool Complete() const {
        for (HWND control :
             {copyClass, page, tasks, kind, pattern, ignore, desktop2, add, rules, up, remove, copyTitle, mode, down}) {
            if (control == nullptr) return false;
        }
        return true;
    }
    int RuleLines() const { return static_cast<int>(SendMessageA(rules, LB_GETCOUNT, 0, 0)); }
    int SelectedLine() const { return static_cast<int>(SendMessageA(rules, LB_GETCURSEL, 0, 0)); }

    HWND copyClass, page, tasks, kind, pattern, ignore, desktop2, add, rules, up, remove, copyTitle, mode, down;
};

// Drops a combo box's list down and clicks its item.
bool ChooseItem(DWORD processId, HWND combo, int item) {
    if (!ClickCentre(combo)) return false;
    const HWND dropped = WaitForWindow(processId, "ComboLBox", nullptr, 5000);
    if (dropped == nullptr || !ClickListLine(dropped, item)) return false;
    return WaitUntil([&] { return SendMessageA(combo, CB_GETCURSEL, 0, 0) == item; }, 5000);
}

// Drops the list of current tasks down and clicks the task's title in it.
bool ChooseTask(DWORD processId, const AssignmentPage& page, const std::string& title) {
    int item = -1;
    const int count = static_cast<int>(SendMessageA(page.tasks, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (ComboItem(page.tasks, i) == title) item = i;
    }
    return item >= 0 && ChooseItem(processId, page.tasks, item);
}

TEST(AssignmentPage, ARuleFromARunningWindowsClassPlacesTheNextWindowOfThatClass) {
    TaskWindows first({"assignment first"});
    ASSERT_TRUE(first.AllFound());
    Moritelda app(LAYERED_SWITCHER);
    ASSERT_TRUE(app.StartReady());
    const HWND settings = app.OpenSettings();
    ASSERT_NE(nullptr, settings);
    ASSERT_TRUE(ClickTab(settings, TAB_ASSIGNMENT));
    const AssignmentPage page(settings);
    ASSERT_TRUE(page.Complete());
    EXPECT_TRUE(IsWindowVisible(page.rules));
    EXPECT_EQ(0, page.RuleLines());

    // The class name of the running window, for desktop 2.
    ASSERT_TRUE(ChooseTask(app.Id(), page, "assignment first"));
    ASSERT_TRUE(ClickCentre(page.copyClass));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(page.pattern) == TASK_CLASS; }));
    EXPECT_EQ(1, SendMessageA(page.kind, CB_GETCURSEL, 0, 0));  // "クラス"
    ASSERT_TRUE(ClickCentre(page.desktop2));
    ASSERT_TRUE(WaitUntil([&] { return Checked(page.desktop2); }));
    ASSERT_TRUE(ClickCentre(page.add));
    ASSERT_TRUE(WaitUntil([&] { return page.RuleLines() == 1; }));
    const std::string placeLine = Cp932("クラスが") + "\"" + TASK_CLASS + "\"" + Cp932("を含む時2,で表示");
    EXPECT_EQ(placeLine, ListLine(page.rules, 0));

    // The same pattern, ignored: the desktop boxes go while "無視" is ticked.
    ASSERT_TRUE(ClickCentre(page.ignore));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(page.desktop2); }));
    ASSERT_TRUE(ClickCentre(page.add));
    ASSERT_TRUE(WaitUntil([&] { return page.RuleLines() == 2; }));
    const std::string ignoreLine = Cp932("クラスが") + "\"" + TASK_CLASS + "\"" + Cp932("を含む時無視");
    EXPECT_EQ(ignoreLine, ListLine(page.rules, 1));
    Screenshot("settings-rules");

    // Moved up, it stays selected; deleted, the first line leaves none.
    ASSERT_TRUE(ClickListLine(page.rules, 1));
    ASSERT_TRUE(WaitUntil([&] { return page.SelectedLine() == 1; }));
    ASSERT_TRUE(ClickCentre(page.up));
    ASSERT_TRUE(WaitUntil([&] { return ListLine(page.rules, 0) == ignoreLine; }));
    EXPECT_EQ(placeLine, ListLine(page.rules, 1));
    EXPECT_EQ(0, page.SelectedLine());
    ASSERT_TRUE(ClickCentre(page.remove));
    ASSERT_TRUE(WaitUntil([&] { return page.RuleLines() == 1; }));
    EXPECT_EQ(placeLine, ListLine(page.rules, 0));
    EXPECT_EQ(LB_ERR, page.SelectedLine());

    // Cleared again, "無視" gives the boxes back with their marks.
    ASSERT_TRUE(ClickCentre(page.ignore));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(page.desktop2) != FALSE; }));
    EXPECT_TRUE(Checked(page.desktop2));
    ASSERT_TRUE(app.CloseSettings(settings));

    // The next window of that class, found by the next switch, joins
    // desktop 2 as well as the desktop on which it was first seen; the first
    // window, tracked before the rule, stays on desktop 1 alone.
    TaskWindows second({"assignment second"});
    ASSERT_TRUE(second.AllFound());
    ASSERT_TRUE(SendChange(app.Id(), -1));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(first[0]); }, 5000));
    EXPECT_TRUE(IsWindowVisible(second[0]));
    ASSERT_TRUE(SendChange(app.Id(), -2));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(first[0]) != FALSE; }, 5000));
    EXPECT_TRUE(IsWindowVisible(second[0]));

    ASSERT_TRUE(app.Process().PostQuit());
    EXPECT_EQ(0u, app.Process().WaitForExit());
    EXPECT_TRUE(IsWindowVisible(first[0]));
    EXPECT_EQ(std::string("AddClass ") + TASK_CLASS + ",2,2\r\n", app.File("wndrule.ini"));
}

// A title longer than the 255 bytes of it that a rule compares; the two
// differ within those bytes.
std::string LongTitle(char n) { return std::string("long title ") + n + " " + std::string(287, 'x'); }

TEST(AssignmentPage, TheTitleCopyTakesTheChosenWindowAsFarAsARuleComparesItsTitle) {
    std::unique_ptr<ThreadWindows> made[2] = {
        std::make_unique<ThreadWindows>(std::vector<std::string>{LongTitle('1')}),
        std::make_unique<ThreadWindows>(std::vector<std::string>{LongTitle('2')})};
    ASSERT_TRUE(made[0]->AllMade());
    ASSERT_TRUE(made[1]->AllMade());
    // A first run: the window is built and its lists filled at start, before
    // a display type is chosen.
    Moritelda app("Start=3\r\n");
    app.Start();
    EXPECT_EQ(Cp932("[設定]をしてください"), ExpectBox(app.Id(), "Message"));
    const HWND settings = WaitForWindow(app.Id(), SETTINGS_CLASS);
    ASSERT_NE(nullptr, settings);
    const AssignmentPage page(settings);
    ASSERT_TRUE(page.Complete());

    // Of the two windows, the one the title list shows first goes, so that
    // the other one moves up a place in the task table whatever order Wine's
    // taskbar gave them; the title list keeps its items until it is filled
    // again.
    int items[2] = {-1, -1};
    for (int i = 0; i < static_cast<int>(SendMessageA(page.tasks, CB_GETCOUNT, 0, 0)); ++i) {
        for (int w = 0; w < 2; ++w) {
            if (ComboItem(page.tasks, i) == LongTitle('1' + w).substr(0, 255)) items[w] = i;
        }
    }
    ASSERT_GE(items[0], 0);
    ASSERT_GE(items[1], 0);
    const int goes = items[0] < items[1] ? 0 : 1;
    const int goneItem = items[goes], keptItem = items[1 - goes];
    const std::string keptTitle = LongTitle(static_cast<char>('1' + (1 - goes)));
    const std::string compared = keptTitle.substr(0, 255);
    const HWND kept = (*made[1 - goes])[0];
    made[goes].reset();

    // The floating switcher, made by the display page, refreshes the task
    // table.
    ASSERT_TRUE(ClickListLine(FindControl(settings, moritelda::ID_TYPE_LIST, "ListBox"), 1));
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_DISPLAY_APPLY)));
    EXPECT_EQ(Cp932("変更が反映されました。"), ExpectBox(app.Id(), "Message"));
    ASSERT_NE(nullptr, WaitForWindow(app.Id(), "moritelda"));
    ASSERT_TRUE(ClickTab(settings, TAB_ASSIGNMENT));
    ASSERT_EQ(compared, ComboItem(page.tasks, keptItem));

    // The chosen window's title, all 255 bytes of it.
    ASSERT_TRUE(ChooseItem(app.Id(), page.tasks, keptItem));
    ASSERT_TRUE(ClickCentre(page.copyTitle));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(page.pattern) == compared; }, 5000))
        << "the pattern is \"" << ControlText(page.pattern) << "\"";
    EXPECT_EQ(0, SendMessageA(page.kind, CB_GETCURSEL, 0, 0));  // "タイトル"

    // A window that has gone gives nothing, not the task now at its place;
    // the press on "無視" after the copy shows that the copy was handled.
    ASSERT_TRUE(ChooseItem(app.Id(), page.tasks, goneItem));
    ASSERT_TRUE(ClickCentre(page.copyClass));
    ASSERT_TRUE(ClickCentre(page.ignore));
    ASSERT_TRUE(WaitUntil([&] { return Checked(page.ignore); }, 5000));
    EXPECT_EQ(compared, ControlText(page.pattern));
    EXPECT_EQ(0, SendMessageA(page.kind, CB_GETCURSEL, 0, 0));
    ASSERT_TRUE(ClickCentre(page.ignore));
    ASSERT_TRUE(WaitUntil([&] { return !Checked(page.ignore); }, 5000));

    // An equal rule from it places the next window of that title on
    // desktop 2.
    ASSERT_TRUE(ChooseItem(app.Id(), page.mode, 1));  // "と一致する時"
    ASSERT_TRUE(ClickCentre(page.desktop2));
    ASSERT_TRUE(WaitUntil([&] { return Checked(page.desktop2); }));
    ASSERT_TRUE(ClickCentre(page.add));
    ASSERT_TRUE(WaitUntil([&] { return page.RuleLines() == 1; }));
    ASSERT_TRUE(app.CloseSettings(settings));

    const ThreadWindows again({keptTitle});
    ASSERT_TRUE(again.AllMade());
    ASSERT_TRUE(SendChange(app.Id(), -1));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(kept); }, 5000));
    EXPECT_TRUE(IsWindowVisible(again[0]));

    ASSERT_TRUE(app.Process().PostQuit());
    EXPECT_EQ(0u, app.Process().WaitForExit());
    EXPECT_EQ("AddTitle " + compared + ",2,1\r\n", app.File("wndrule.ini"));
}

// The control that has the keyboard focus in the program's thread.
HWND FocusOf(const Program& program) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(program.ThreadId(), &info) ? info.hwndFocus : nullptr;
}

TEST(AssignmentPage, TabReachesEveryControlAndAFullTableRefusesARuleAloud) {
    // One slot is left free.
    std::string file;
    for (int i = 0; i < 255; ++i) file += "AddTitle rule " + std::to_string(i) + ",1,2\r\n";
    Moritelda app(LAYERED_SWITCHER);
    app.Dir().Write("wndrule.ini", file);
    ASSERT_TRUE(app.StartReady());
    const HWND settings = app.OpenSettings();
    ASSERT_NE(nullptr, settings);
    ASSERT_TRUE(ClickTab(settings, TAB_ASSIGNMENT));
    const AssignmentPage page(settings);
    ASSERT_TRUE(page.Complete());
    ASSERT_EQ(255, page.RuleLines());

    // "▼" passes the first rule under the second, and it stays selected.
    const auto line = [](const char* pattern) {
        return Cp932("タイトルが") + "\"" + pattern + "\"" + Cp932("を含む時1,で表示");
    };
    ASSERT_TRUE(ClickListLine(page.rules, 0));
    ASSERT_TRUE(WaitUntil([&] { return page.SelectedLine() == 0; }));
    ASSERT_TRUE(ClickCentre(page.down));
    EXPECT_TRUE(WaitUntil([&] { return ListLine(page.rules, 0) == line("rule 1"); }, 5000));
    EXPECT_EQ(line("rule 0"), ListLine(page.rules, 1));
    EXPECT_EQ(1, page.SelectedLine());

    // With no desktop ticked the rule shows its windows nowhere.
    ASSERT_TRUE(ClickCentre(page.add));
    ASSERT_TRUE(WaitUntil([&] { return page.RuleLines() == 256; }, 5000));
    EXPECT_EQ(Cp932("タイトルが") + "\"\"" + Cp932("を含む時表示しない"), ListLine(page.rules, 255));

    // The table is full: the next rule is refused, and the user is told.
    ASSERT_TRUE(ClickCentre(page.add));
    EXPECT_EQ(Cp932("ルールは256個までです。このルールは追加されませんでした。ほかのルールを削除してから、もう一度追加"
                    "してください。"),
              ExpectBox(app.Id(), "Message"));
    EXPECT_EQ(256, page.RuleLines());

    // Tab goes round every control of the page in the order in which they
    // stand, from the pattern back to the pattern.
    ASSERT_TRUE(ClickCentre(page.pattern));
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app.Process()) == page.pattern; }, 5000));
    const std::vector<HWND> expected = {page.mode,
                                        page.ignore,
                                        FindControl(page.page, moritelda::ID_DESKTOP_1),
                                        page.desktop2,
                                        FindControl(page.page, moritelda::ID_DESKTOP_1 + 2),
                                        FindControl(page.page, moritelda::ID_DESKTOP_1 + 3),
                                        page.add,
                                        page.rules,
                                        page.up,
                                        page.down,
                                        page.remove,
                                        page.tasks,
                                        page.copyTitle,
                                        page.copyClass,
                                        page.kind,
                                        page.pattern};
    std::vector<HWND> reached;
    for (int press = 0; press < 25 && (reached.empty() || reached.back() != page.pattern); ++press) {
        const HWND before = FocusOf(app.Process());
        ASSERT_TRUE(Host("xdotool key Tab"));
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(app.Process()) != before; }, 5000)) << "press " << press;
        const HWND focus = FocusOf(app.Process());
        if (GetParent(focus) == page.page) reached.push_back(focus);
    }
    EXPECT_EQ(expected, reached);

    ASSERT_TRUE(app.Process().PostQuit());
    EXPECT_EQ(0u, app.Process().WaitForExit());
    const std::string saved = app.File("wndrule.ini");
    EXPECT_EQ(0u, saved.find("AddTitle rule 1,1,2\r\nAddTitle rule 0,1,2\r\nAddTitle rule 2,1,2\r\n"));
    const std::string last = "AddTitle ,0,2\r\n";
    EXPECT_EQ(saved.size() - last.size(), saved.rfind(last));
}

// --- the hotkey page -----------------------------------------------------------

// Windows+Right next and Windows+Left previous, no hotkey for a change.
const char FIRST_RUN_HOTKEYS[] =
    "SetSkin 2,0\r\nStart=3\r\nHKCHG=0,0,0,0\r\nHKNEXT=2087,1,8,0\r\nHKPREV=2085,1,8,0\r\n";

LRESULT Hotkey(HWND control) { return SendMessageA(control, HKM_GETHOTKEY, 0, 0); }

// Clicks the hotkey control and presses the combination on it.
bool TypeHotkey(HWND control, const char* keys, LRESULT expected) {
    if (!ClickCentre(control)) return false;
    if (!Host(std::string("sleep 0.2; xdotool key ") + keys)) return false;
    return WaitUntil([&] { return Hotkey(control) == expected; }, 5000);
}

constexpr LRESULT CTRL_ALT = (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8;

TEST(HotkeyPage, CtrlAltDTypedIntoTheFirstRowSwitchesAfterSaving) {
    TaskWindows witness({"hotkey witness"});
    ASSERT_TRUE(witness.AllFound());
    Moritelda app(FIRST_RUN_HOTKEYS);
    ASSERT_TRUE(app.StartReady());
    const HWND settings = app.OpenSettings();
    ASSERT_NE(nullptr, settings);
    ASSERT_TRUE(ClickTab(settings, TAB_HOTKEYS));
    Screenshot("settings-hotkeys");

    // The rows show the settings: no key in the first, the arrows with the
    // Windows key in the others.
    const HWND change = FindControl(settings, moritelda::ID_HOTKEY_CHANGE, HOTKEY_CLASSA);
    ASSERT_NE(nullptr, change);
    EXPECT_TRUE(IsWindowVisible(change));
    EXPECT_EQ(0, Hotkey(change));
    EXPECT_FALSE(Checked(FindControl(settings, moritelda::ID_WINKEY_CHANGE)));
    EXPECT_EQ(0x0827, Hotkey(FindControl(settings, moritelda::ID_HOTKEY_NEXT)));
    EXPECT_TRUE(Checked(FindControl(settings, moritelda::ID_WINKEY_NEXT)));
    EXPECT_EQ(0x0825, Hotkey(FindControl(settings, moritelda::ID_HOTKEY_PREV)));
    EXPECT_TRUE(Checked(FindControl(settings, moritelda::ID_WINKEY_PREV)));

    ASSERT_TRUE(TypeHotkey(change, "ctrl+alt+d", CTRL_ALT | 'D'));
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_HOTKEY_SAVE)));
    EXPECT_TRUE(WaitUntil([&] { return app.File("moritelda.ini").find("HKCHG=1604,0,3,0\r\n") != std::string::npos; }));
    EXPECT_EQ("SetSkin 2,0\r\nStart=3\r\nHKCHG=1604,0,3,0\r\nHKNEXT=2087,1,8,0\r\nHKPREV=2085,1,8,0\r\n",
              app.File("moritelda.ini"));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 500));
    ASSERT_TRUE(app.CloseSettings(settings));

    // The keys, pressed with the X focus on a Wine window, reach the program.
    ASSERT_TRUE(
        Host("xdotool keydown ctrl keydown alt; sleep 0.3; xdotool key d; sleep 0.1; xdotool keyup alt keyup ctrl"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(witness[0]); }, 5000));

    ASSERT_TRUE(app.Process().PostQuit());
    EXPECT_EQ(0u, app.Process().WaitForExit());
    EXPECT_TRUE(IsWindowVisible(witness[0]));
}

TEST(HotkeyPage, TheSaveTellsWhichHotkeysAreHeldElsewhereAndWhenTheFileCannotBeWritten) {
    Moritelda app(FIRST_RUN_HOTKEYS);
    ASSERT_TRUE(app.StartReady());
    const HWND settings = app.OpenSettings();
    ASSERT_NE(nullptr, settings);
    ASSERT_TRUE(ClickTab(settings, TAB_HOTKEYS));
    const HWND save = FindControl(settings, moritelda::ID_HOTKEY_SAVE);
    ASSERT_NE(nullptr, save);

    ASSERT_TRUE(
        TypeHotkey(FindControl(settings, moritelda::ID_HOTKEY_PREV, HOTKEY_CLASSA), "ctrl+alt+e", CTRL_ALT | 'E'));
    const HWND winKeyBox = FindControl(settings, moritelda::ID_WINKEY_PREV);
    ASSERT_TRUE(ClickCentre(winKeyBox));
    ASSERT_TRUE(WaitUntil([&] { return !Checked(winKeyBox); }));
    // Meanwhile another program takes Ctrl+Alt+E.
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, 'E'));
    ASSERT_TRUE(ClickCentre(save));

    const std::string notRegistered =
        Cp932("次のホットキーは登録できませんでした。ほかのソフトが使っているか、同じ組み合わせが二つあります：") +
        "\r\n\r\n" + Cp932("前のデスクトップへ：") + "\r\n\r\n";
    EXPECT_EQ(notRegistered + Cp932("設定は保存されました。組み合わせを変えて、もう一度「変更反映」を押してください。"),
              ExpectBox(app.Id(), "Message"));
    // Saved all the same.
    EXPECT_NE(std::string::npos, app.File("moritelda.ini").find("HKPREV=1605,0,3,0\r\n"));

    // A settings file that cannot be written is told, and nothing claims
    // that it was saved.
    ASSERT_TRUE(CreateDirectoryA(app.Dir().File("moritelda.ini.new").c_str(), nullptr));
    ASSERT_TRUE(ClickCentre(save));
    const std::string notSaved =
        Cp932("ホットキーの設定を「") + app.Dir().File("moritelda.ini") + Cp932("」に保存できませんでした。");
    EXPECT_EQ(notRegistered + notSaved, ExpectBox(app.Id(), "ERROR"));

    // The combination is free again: it is registered, and nothing is said
    // but what the file still refuses.
    ASSERT_TRUE(UnregisterHotKey(nullptr, 1));
    ASSERT_TRUE(ClickCentre(save));
    EXPECT_EQ(notSaved, ExpectBox(app.Id(), "ERROR"));
    ASSERT_TRUE(RemoveDirectoryA(app.Dir().File("moritelda.ini.new").c_str()));
    ASSERT_TRUE(ClickCentre(save));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 500));

    ASSERT_TRUE(app.Process().PostQuit());
    EXPECT_EQ(0u, app.Process().WaitForExit());
}

// --- the About page ------------------------------------------------------------

TEST(AboutPage, TheQuitButtonEndsWithZeroAndEveryWindowShown) {
    TaskWindows witness({"about witness"});
    ASSERT_TRUE(witness.AllFound());
    Moritelda app(LAYERED_SWITCHER);
    ASSERT_TRUE(app.StartReady());
    ASSERT_TRUE(SendChange(app.Id(), -1));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(witness[0]); }, 5000));

    const HWND settings = app.OpenSettings();
    ASSERT_NE(nullptr, settings);
    ASSERT_TRUE(ClickTab(settings, TAB_ABOUT));
    Screenshot("settings-about");
    const HWND quit = FindControl(settings, moritelda::ID_QUIT);
    ASSERT_NE(nullptr, quit);
    EXPECT_TRUE(IsWindowVisible(quit));
    EXPECT_EQ(Cp932("このソフトを終了"), WindowTextA(quit));
    const HWND about = ControlAt(GetParent(quit), "Static", 90, 70);
    ASSERT_NE(nullptr, about);
    const std::string version = Cp932("仮想デスクトップシステム：「moritelda」 ver 1.5") + "\r\n\r\n";
    const std::string text = WindowTextA(about);
    EXPECT_EQ(version, text.substr(0, version.size()));
    EXPECT_GT(text.size(), version.size());  // the maker's line
    EXPECT_EQ(std::string::npos, text.find("\r\n", version.size()));

    ASSERT_TRUE(ClickCentre(quit));
    EXPECT_EQ(0u, app.Process().WaitForExit());
    EXPECT_TRUE(IsWindowVisible(witness[0]));
}

}  // namespace
