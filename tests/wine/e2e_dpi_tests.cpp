// moritelda.exe under Wine with the screen scaled: at 150 % (144 DPI) the
// windows of a program aware of the DPI and of one that declares nothing come
// back from another desktop at exactly the pixels they had, and the floating
// switcher is drawn and pressed at that scale; at 100, 150 and 200 % every
// text of the settings window fits its control, and every line of the window
// list shows its whole text within its row; at 150 and 200 % the notices show
// their whole texts. A settings window and a floating switcher made at 100 %
// and told that they were moved to a monitor at 150 % take the place the
// system suggests and are laid out for that scale.
//
// Measured under Wine 8: the DPI is the "LogPixels" value of the user's
// "Control Panel\Desktop" key, read by each program when it starts (the
// programs started before keep theirs). Wine runs every program aware of
// each monitor's DPI, whatever its manifest or its calls ask, and neither
// scales the coordinates it reports nor stretches a window; so here the
// unaware program's windows are in the same pixels as the aware one's, and
// the case checks the whole path of a switch at that DPI (hiding, showing,
// restacking, placements) rather than the system's scaling of coordinates.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "text_fit.h"

using namespace harness;
using namespace text_fit;

namespace {

constexpr LPARAM NEXT = -1;
constexpr LPARAM PREVIOUS = -2;
// A display type without a first-run notice; its switcher adds no window.
const char QUIET_SETTINGS[] = "SetSkin 3,0\r\n";
const char DESKTOP_KEY[] = "Control Panel\\Desktop";
const char DPI_VALUE[] = "LogPixels";

std::string Where(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const WindowState state = StateOf(window);
    return RectText(rect) + (state.zoomed ? " maximized" : "") + (state.iconic ? " minimized" : "") +
           (state.visible ? "" : " hidden");
}

// The DPI that the task program of the window was given.
LRESULT DpiOfProgram(HWND window) {
    static const UINT dpiMessage = RegisterWindowMessageA("MoriteldaTaskDpi");
    DWORD_PTR dpi = 0;
    if (!SendMessageTimeoutA(window, dpiMessage, 0, 0, SMTO_ABORTIFHUNG, WAIT_MS, &dpi)) return 0;
    return static_cast<LRESULT>(dpi);
}

// The programs started while it lives run at the given DPI; those of every
// other case at the DPI the session had, which comes back whatever happens.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, DESKTOP_KEY, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            return;
        }
        DWORD type = 0, size = sizeof old_;
        hadOld_ =
            RegQueryValueExA(key, DPI_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(&old_), &size) == ERROR_SUCCESS &&
            type == REG_DWORD;
        set_ = RegSetValueExA(key, DPI_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
               ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~ScreenDpi() {
        HKEY key = nullptr;
        if (!set_ || RegOpenKeyExA(HKEY_CURRENT_USER, DESKTOP_KEY, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
        if (hadOld_) {
            RegSetValueExA(key, DPI_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
        } else {
            RegDeleteValueA(key, DPI_VALUE);
        }
        RegCloseKey(key);
    }
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;
    bool Set() const { return set_; }

private:
    bool set_ = false;
    bool hadOld_ = false;
    DWORD old_ = 0;
};

TEST(At144Dpi, WindowsOfAwareAndUnawareProgramsComeBackToThePixel) {
    const ScreenDpi screen(144);
    ASSERT_TRUE(screen.Set());
    CaseDir dir("dpi");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", QUIET_SETTINGS);
    Program app(dir.File("moritelda.exe"));
    ASSERT_NE(WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false), nullptr);
    TaskWindows aware({"dpiaware:Aware normal", "dpiaware:Aware maximized", "dpiaware:Aware minimized"});
    TaskWindows unaware({"Unaware normal", "Unaware maximized", "Unaware minimized"});
    ASSERT_TRUE(aware.AllFound());
    ASSERT_TRUE(unaware.AllFound());
    ASSERT_EQ(DpiOfProgram(aware[0]), 144);
    ASSERT_EQ(DpiOfProgram(unaware[0]), 144);

    // Sizes and places that no scale by 2/3 or 3/2 keeps whole.
    const UINT PLACE = SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(aware[0], nullptr, 101, 77, 601, 451, PLACE);
    SetWindowPos(unaware[0], nullptr, 523, 211, 437, 313, PLACE);
    for (TaskWindows* program : {&aware, &unaware}) {
        ShowWindow((*program)[1], SW_SHOWMAXIMIZED);
        ShowWindow((*program)[2], SW_SHOWMINNOACTIVE);
    }
    std::vector<HWND> windows(aware.All());
    windows.insert(windows.end(), unaware.All().begin(), unaware.All().end());
    for (HWND window : windows) ASSERT_TRUE(ThreadCaughtUp(window));
    std::vector<std::string> before;
    for (HWND window : windows) before.push_back(Where(window));
    ASSERT_EQ(before[0], "(101,77)-(702,528)");
    ASSERT_EQ(before[3], "(523,211)-(960,524)");

    ASSERT_TRUE(SendChange(app.ProcessId(), NEXT));
    ASSERT_TRUE(NoneVisible(windows));
    ASSERT_TRUE(SendChange(app.ProcessId(), PREVIOUS));
    for (HWND window : windows) ASSERT_TRUE(ThreadCaughtUp(window));

    for (std::size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(Where(windows[i]), before[i]) << WindowTextA(windows[i]);
    }
    EXPECT_TRUE(NoMessageBoxFor(app.ProcessId(), 100));
    EXPECT_TRUE(app.PostQuit());
    EXPECT_EQ(0u, app.WaitForExit());
}

// The desktop that moritelda shows, as its query message tells; 0 when it
// does not answer.
LRESULT ShownDesktop(HWND keycom) {
    DWORD_PTR desktop = 0;
    if (!SendMessageTimeoutA(keycom, RegisterWindowMessageA("WM_MORITELDA_QUERY"), 0, 0, SMTO_ABORTIFHUNG, WAIT_MS,
                             &desktop)) {
        return 0;
    }
    return static_cast<LRESULT>(desktop);
}

// The floating switcher at 150 %: its picture of 60 x 30 pixels drawn at
// 90 x 45, and a press on each cell switches to its desktop; then the
// program ends as always.
void ExpectDrawnAndPressedAt150Percent(Program& app, HWND keycom, HWND switcher) {
    RECT client{};
    GetClientRect(switcher, &client);
    EXPECT_GE(client.right, 90);
    EXPECT_GE(client.bottom, 45);
    // The centres of the cells at 150 %. At 100 % they are (16, 8), (43, 8),
    // (16, 20) and (43, 20): a press at 150 % there, or at these at 100 %,
    // would hit other cells or none.
    const POINT centres[] = {{24, 12}, {64, 12}, {24, 30}, {64, 30}};
    for (const int desktop : {2, 4, 3, 1}) {
        const POINT at = centres[desktop - 1];
        ASSERT_TRUE(ClickInWindow(switcher, at.x, at.y));
        EXPECT_TRUE(WaitUntil([&] { return ShownDesktop(keycom) == desktop; }, 5000))
            << "desktop " << desktop << " shows " << ShownDesktop(keycom);
    }
    EXPECT_TRUE(NoMessageBoxFor(app.ProcessId(), 100));
    EXPECT_TRUE(app.PostQuit());
    EXPECT_EQ(0u, app.WaitForExit());
}

// The floating switcher's picture of 60 x 30 pixels at 100 % is drawn at
// 90 x 45 at 150 %, and a press on each cell there switches to its desktop.
TEST(At144Dpi, TheFloatingSwitcherIsDrawnAndPressedAtTheScreensScale) {
    const ScreenDpi screen(144);
    ASSERT_TRUE(screen.Set());
    CaseDir dir("dpi switcher");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", "SetSkin 2,0\r\n");
    Program app(dir.File("moritelda.exe"));
    const HWND keycom = WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false);
    ASSERT_NE(keycom, nullptr);
    const HWND switcher = WaitForWindow(app.ProcessId(), "moritelda");
    ASSERT_NE(switcher, nullptr);
    ExpectDrawnAndPressedAt150Percent(app, keycom, switcher);
}

// The switch indicator, 440 x 116 pixels at 100 %, is 660 x 174 at 150 %, in
// the middle of the screen, its number and name each as wide as it, and the
// name shown whole.
TEST(At144Dpi, TheSwitchIndicatorIsAsLargeAsAt100Percent) {
    const ScreenDpi screen(144);
    ASSERT_TRUE(screen.Set());
    CaseDir dir("dpi indicator");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", "SetSkin 3,0\r\nSwitchIndicator=1\r\nDesktopName2=Mail, chat and calendar\r\n");
    Program app(dir.File("moritelda.exe"));
    const HWND keycom = WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false);
    ASSERT_NE(keycom, nullptr);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(keycom, RegisterWindowMessageA("WM_MORITELDA_GOTO"), 0, 2, SMTO_ABORTIFHUNG,
                                    WAIT_MS, &answer));
    ASSERT_EQ(answer, 2u);
    HWND indicator = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            indicator = nullptr;
            EnumWindows(
                [](HWND window, LPARAM found) {
                    if ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0 && IsWindowVisible(window) &&
                        (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0) {
                        *reinterpret_cast<HWND*>(found) = window;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&indicator));
            return indicator != nullptr;
        },
        5000));
    RECT place{};
    GetWindowRect(indicator, &place);
    EXPECT_EQ(place.right - place.left, 660);
    EXPECT_EQ(place.bottom - place.top, 174);
    EXPECT_NEAR((place.left + place.right) / 2, 640, 2);
    int texts = 0;
    for (HWND text = GetWindow(indicator, GW_CHILD); text != nullptr; text = GetWindow(text, GW_HWNDNEXT)) {
        RECT box{};
        GetWindowRect(text, &box);
        EXPECT_EQ(box.right - box.left, 660) << WindowTextA(text);
        ++texts;
    }
    EXPECT_EQ(texts, 2);
    Screenshot("switch-indicator-144");
    EXPECT_TRUE(NoMessageBoxFor(app.ProcessId(), 100));
    EXPECT_TRUE(app.PostQuit());
    EXPECT_EQ(0u, app.WaitForExit());
}

class SettingsAtDpi : public ::testing::TestWithParam<UINT> {};

TEST_P(SettingsAtDpi, EveryTextFitsItsControlOnEveryPage) {
    const UINT dpi = GetParam();
    const ScreenDpi screen(dpi);
    ASSERT_TRUE(screen.Set());
    TaskWindows ruler({"dpi ruler"});
    ASSERT_TRUE(ruler.AllFound());
    ASSERT_EQ(DpiOfProgram(ruler[0]), static_cast<LRESULT>(dpi));
    // A first run: the notice, then the settings window.
    CaseDir dir("dpi texts");
    dir.AddProgram("moritelda.exe");
    Program app(dir.File("moritelda.exe"));
    EXPECT_EQ(Cp932("[設定]をしてください"), ExpectBox(app.ProcessId(), "Message"));
    const HWND settings = WaitForWindow(app.ProcessId(), "MORITELDA_SETUP");
    ASSERT_NE(settings, nullptr);
    constexpr int PAGES = 5;
    constexpr int HOTKEY_PAGE = 3;
    for (int page = 0; page < PAGES; ++page) {
        ASSERT_TRUE(ClickTab(settings, page)) << "page " << page;
        EXPECT_EQ(TextsThatDoNotFit(settings, ruler[0], dpi), "") << "page " << page;
        if (dpi == 144 && page == HOTKEY_PAGE) Screenshot("settings-hotkeys-144");
    }
    EXPECT_TRUE(app.PostQuit());
    app.WaitForExit();
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsAtDpi, ::testing::Values(96u, 144u, 192u),
                         [](const ::testing::TestParamInfo<UINT>& info) { return "At" + std::to_string(info.param); });

std::string DpiName(const ::testing::TestParamInfo<UINT>& info) { return "At" + std::to_string(info.param); }

// --- the window list ----------------------------------------------------------

// Where the pattern's pixels stand in the picture, all of them: its top-left
// corner, or (-1, -1) when they stand nowhere.
POINT Find(const Pixels& picture, const Pixels& pattern) {
    for (int y = 0; y + pattern.height <= picture.height; ++y) {
        for (int x = 0; x + pattern.width <= picture.width; ++x) {
            bool same = true;
            for (int py = 0; same && py < pattern.height; ++py)
                for (int px = 0; same && px < pattern.width; ++px)
                    same = picture.At(x + px, y + py) == pattern.At(px, py);
            if (same) return {x, y};
        }
    }
    return {-1, -1};
}

// The size of a small icon at the ruler's DPI.
SIZE SmallIconOf(HWND ruler) {
    DWORD_PTR size = 0;
    SendMessageTimeoutA(ruler, RegisterWindowMessageA("MoriteldaTaskSmallIcon"), 0, 0, SMTO_ABORTIFHUNG, WAIT_MS,
                        &size);
    return {LOWORD(size), HIWORD(size)};
}

// The longest title the list shows whole (60 bytes), and one that it cuts
// after 57 bytes, with "..." in place of the rest.
const std::string LONGEST_WHOLE = "Quarterly figures of every branch, checked - Spreadsheet 2.x";
const std::string CUT = LONGEST_WHOLE + " (read-only copy)";

class WindowListAtDpi : public ::testing::TestWithParam<UINT> {};

// Every task on desktop 1, the list opened from the tray icon: each heading
// and each task's line shows its text whole, as a program at the same DPI
// draws it in the menu font, inside a row of its own, and each row has room
// for a small icon of that DPI.
TEST_P(WindowListAtDpi, EveryLineShowsItsWholeTextInARowOfItsOwn) {
    const UINT dpi = GetParam();
    const ScreenDpi screen(dpi);
    ASSERT_TRUE(screen.Set());
    ASSERT_EQ(LONGEST_WHOLE.size(), 60u);
    TaskWindows tasks({"Mail", Cp932("議事録（第３回） - メモ帳"), LONGEST_WHOLE, CUT});
    ASSERT_TRUE(tasks.AllFound());
    TaskWindows ruler({"dpi ruler"});
    ASSERT_TRUE(ruler.AllFound());
    ASSERT_EQ(DpiOfProgram(ruler[0]), static_cast<LRESULT>(dpi));
    // Room for the longest text, above every other window.
    SetWindowPos(ruler[0], HWND_TOP, 0, 0, 1200, 200, SWP_NOACTIVATE);
    ASSERT_TRUE(ThreadCaughtUp(ruler[0]));

    // A task's line, or the heading of a desktop.
    struct Line {
        std::string text;
        Pixels pixels;
        int desktop = 0;
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i + 1 < tasks.All().size(); ++i) {
        lines.push_back({WindowTextA(tasks[i]), MenuTextOf(ruler[0], tasks[i])});
    }
    const std::string cut = CUT.substr(0, 57) + "...";
    SetWindowTextA(ruler[0], cut.c_str());
    lines.push_back({cut, MenuTextOf(ruler[0], ruler[0])});
    for (int desktop = 1; desktop <= 4; ++desktop) {
        const std::string heading = Cp932("デスクトップ ") + std::to_string(desktop);
        SetWindowTextA(ruler[0], heading.c_str());
        lines.push_back({heading, MenuTextOf(ruler[0], ruler[0], true), desktop});
    }
    for (const Line& line : lines) ASSERT_GT(line.pixels.width, 0) << line.text;
    const SIZE icon = SmallIconOf(ruler[0]);
    // Hidden, the ruler is no task of the list.
    ShowWindow(ruler[0], SW_HIDE);

    CaseDir dir("dpi list");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", QUIET_SETTINGS);
    Program app(dir.File("moritelda.exe"));
    ASSERT_NE(WaitForWindow(app.ProcessId(), "DumyWnd", "Dummy!!", WAIT_MS, false), nullptr);
    const HWND list = OpenListFromTray();
    ASSERT_NE(list, nullptr);
    RECT box = {};
    GetWindowRect(list, &box);
    // The pointer rests on the first heading, which no pointer highlights,
    // away from the tip of the tray icon.
    RunHostCommand("xdotool mousemove " + std::to_string(box.left + 40) + " " + std::to_string(box.top + 4));
    Sleep(500);
    const std::vector<int> bottoms = ListHeadingBottoms(list);
    ASSERT_EQ(bottoms.size(), 4u);
    // Every task is on desktop 1, whose group comes first: the heading of
    // each other desktop follows the one before it a line below.
    const int line = bottoms[3] - bottoms[2];
    EXPECT_EQ(bottoms[2] - bottoms[1], line);
    ASSERT_GT(line, 0);
    ASSERT_EQ((bottoms[1] - bottoms[0]) % line, 0) << bottoms[0] << " " << bottoms[1] << " " << line;
    const int taskRows = (bottoms[1] - bottoms[0]) / line - 1;
    EXPECT_GE(taskRows, static_cast<int>(tasks.All().size()) - 1);
    EXPECT_GE(line, icon.cy);
    if (dpi == 144) Screenshot("window-list-144");

    const Pixels shown = ScreenArea(box.left, box.top, box.right - box.left, box.bottom - box.top);
    std::set<int> taken;
    for (const Line& expected : lines) {
        const POINT at = Find(shown, expected.pixels);
        if (at.x < 0) {
            ADD_FAILURE() << "'" << expected.text << "' is not shown whole";
            continue;
        }
        const int top = box.top + at.y;
        if (expected.desktop != 0) {
            // A heading's band ends in its line, one row high.
            const int bottom = bottoms[expected.desktop - 1];
            EXPECT_GT(top, bottom - line) << "'" << expected.text << "' at " << top;
            EXPECT_LE(top + expected.pixels.height, bottom) << "'" << expected.text << "' crosses its band";
            continue;
        }
        // The rows of desktop 1's tasks: line after line below its heading.
        const int row = (top - bottoms[0] - 1) / line;
        const int rowTop = bottoms[0] + 1 + row * line;
        EXPECT_TRUE(top > bottoms[0] && row < taskRows) << "'" << expected.text << "' at " << top;
        EXPECT_LE(top + expected.pixels.height, rowTop + line) << "'" << expected.text << "' crosses its row";
        EXPECT_TRUE(taken.insert(row).second) << "'" << expected.text << "' shares row " << row;
    }
    EXPECT_TRUE(CloseMenus());
    EXPECT_TRUE(app.PostQuit());
    app.WaitForExit();
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowListAtDpi, ::testing::Values(96u, 144u, 192u), DpiName);

// --- the notices ------------------------------------------------------------

class NoticesAtDpi : public ::testing::TestWithParam<UINT> {};

// The refusal of the display type under the Start button in Wine's low
// taskbar, in both languages, and the longest notice, the journal written
// nowhere with its path, in Japanese.
TEST_P(NoticesAtDpi, TheLongestNoticesShowTheirWholeTexts) {
    const UINT dpi = GetParam();
    const ScreenDpi screen(dpi);
    ASSERT_TRUE(screen.Set());
    TaskWindows ruler({"dpi ruler"});
    ASSERT_TRUE(ruler.AllFound());
    ASSERT_EQ(DpiOfProgram(ruler[0]), static_cast<LRESULT>(dpi));

    for (const char* locale : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(locale);
        CaseDir dir("dpi notice");
        dir.AddProgram("moritelda.exe");
        dir.Write("moritelda.ini", "SetSkin 1,0\r\n");
        AwaitTheLastRunsEnd();
        const DWORD id = StartUnderLocale(dir, locale);
        ASSERT_NE(id, 0u);
        MessageBoxView box;
        ASSERT_TRUE(WaitForMessageBox(id, box));
        EXPECT_EQ(NoticeMisfits(box, ruler[0]), "") << box.text;
        if (dpi == 144 && std::string(locale) == "en_US.UTF-8") Screenshot("notice-en-144");
        AnswerMessageBox(box);
        const HWND keycom = WaitForWindow(id, "moritelda_keycom", nullptr, WAIT_MS, false);
        ASSERT_NE(keycom, nullptr);
        PostThreadMessageA(GetWindowThreadProcessId(keycom, nullptr), WM_QUIT, 0, 0);
        const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
        if (process != nullptr) {
            EXPECT_EQ(WaitForSingleObject(process, WAIT_MS), WAIT_OBJECT_0);
            CloseHandle(process);
        }
    }

    CaseDir dir("dpi journal notice");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", QUIET_SETTINGS);
    ASSERT_TRUE(CreateDirectoryA(dir.File("hiddenwnd.dat").c_str(), nullptr));
    // The user's folder is a file: nothing can be made under it.
    dir.Write("appdata", "not a folder");
    const UserDataFolder appdata(dir.File("appdata"));
    AwaitTheLastRunsEnd();
    Program app(dir.File("moritelda.exe"));
    ASSERT_NE(WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false), nullptr);
    TaskWindows tasks({"Journal nowhere"});
    ASSERT_TRUE(tasks.AllFound());
    ASSERT_TRUE(PostChange(app.ProcessId(), NEXT));
    MessageBoxView box;
    ASSERT_TRUE(WaitForMessageBox(app.ProcessId(), box));
    EXPECT_NE(box.text.find(dir.File("hiddenwnd.dat")), std::string::npos) << box.text;
    EXPECT_EQ(NoticeMisfits(box, ruler[0]), "") << box.text;
    AnswerMessageBox(box);
    ASSERT_TRUE(SendChange(app.ProcessId(), PREVIOUS));
    EXPECT_TRUE(app.PostQuit());
    app.WaitForExit();
}

INSTANTIATE_TEST_SUITE_P(Screens, NoticesAtDpi, ::testing::Values(144u, 192u), DpiName);

// --- a window moved to a monitor of another scale ---------------------------

// Wine tells no window that it was moved to a monitor of another scale: the
// cases tell it as Windows does when the user drags it onto one, with the new
// DPI and the window's rectangle the system suggests there. Wine hands this
// message's pointer to another process as it is, so the rectangle is written
// into the window's own process.
constexpr UINT DPI_CHANGED = 0x02E0;

bool TellDpiChanged(HWND window, UINT dpi, const RECT& suggested) {
    const RemoteMemory memory(window, sizeof suggested);
    DWORD_PTR answer = 0;
    return memory.Write(0, &suggested, sizeof suggested) &&
           SendMessageTimeoutA(window, DPI_CHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(memory.At(0)),
                               SMTO_ABORTIFHUNG, WAIT_MS, &answer) != 0;
}

// The window's rectangle grown from its top-left corner by dpi / 96, as the
// system suggests it for a window of a program aware of each monitor's DPI.
RECT GrownFor(const RECT& rect, UINT dpi) {
    return {rect.left, rect.top, rect.left + MulDiv(rect.right - rect.left, static_cast<int>(dpi), 96),
            rect.top + MulDiv(rect.bottom - rect.top, static_cast<int>(dpi), 96)};
}

// Every descendant's place in the window, in the order of the windows.
std::string PlacesIn(HWND window) {
    struct Walk {
        HWND top;
        std::string places;
    } walk{window, ""};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) {
            Walk& w = *reinterpret_cast<Walk*>(data);
            RECT rect = WindowRect(child);
            MapWindowPoints(nullptr, w.top, reinterpret_cast<POINT*>(&rect), 2);
            // A list view places its heading itself, by its font.
            if (ClassNameA(child) != "SysHeader32") w.places += ClassNameA(child) + RectText(rect) + " ";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.places;
}

// The window's first descendant of the class, or null.
HWND FirstOfClass(HWND window, const char* className) {
    struct Search {
        const char* className;
        HWND found;
    } search{className, nullptr};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) {
            Search& s = *reinterpret_cast<Search*>(data);
            if (!OfClass(child, s.className)) return TRUE;
            s.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A part of the first row of the settings window's task list, as the list
// lays it out (LVIR_ICON: the icon, in the size of its image list's icons;
// LVIR_BOUNDS: the whole row); empty when there is no row.
RECT FirstTaskRowPart(HWND settings, LONG part) {
    RECT rect = {part, 0, 0, 0};
    const HWND list = FirstOfClass(settings, "SysListView32");
    if (list == nullptr || SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 0) return RECT{};
    const RemoteMemory memory(list, sizeof rect);
    if (!memory.Write(0, &rect, sizeof rect) ||
        !SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(memory.At(0))) ||
        !memory.Read(0, &rect, sizeof rect)) {
        return RECT{};
    }
    return rect;
}

int HeightOf(HWND window) {
    const RECT rect = WindowRect(window);
    return rect.bottom - rect.top;
}

// Opened at 100 %, the settings window is told it now stands on a monitor at
// 150 %: it takes the rectangle suggested, and on every page each text fits
// its control in the system's font made for 150 %, the task list's heading
// has grown with that font, and its rows' icons are 24 pixels. Told it is
// back at 100 %, every control is where it was made, and each text fits it
// in the system's font.
TEST(MovedToAnotherScale, TheSettingsWindowIsLaidOutForTheMonitorsDpi) {
    const ScreenDpi screen(96);
    ASSERT_TRUE(screen.Set());
    TaskWindows ruler({"dpi ruler"});
    ASSERT_TRUE(ruler.AllFound());
    ASSERT_EQ(DpiOfProgram(ruler[0]), 96);
    CaseDir dir("dpi moved settings");
    dir.AddProgram("moritelda.exe");
    Program app(dir.File("moritelda.exe"));
    EXPECT_EQ(Cp932("[設定]をしてください"), ExpectBox(app.ProcessId(), "Message"));
    const HWND settings = WaitForWindow(app.ProcessId(), "MORITELDA_SETUP");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(ClickTab(settings, 0));
    const RECT made = WindowRect(settings);
    const std::string madePlaces = PlacesIn(settings);
    const HWND heading = FirstOfClass(settings, "SysHeader32");
    ASSERT_NE(heading, nullptr);
    const int madeHeading = HeightOf(heading);
    // The task rows' icons are in the small icon's size of the DPI.
    const RECT madeIcon = FirstTaskRowPart(settings, LVIR_ICON);
    EXPECT_EQ(madeIcon.right - madeIcon.left, 16);

    const RECT suggested = GrownFor(made, 144);
    ASSERT_TRUE(TellDpiChanged(settings, 144, suggested));
    EXPECT_EQ(RectText(WindowRect(settings)), RectText(suggested));
    EXPECT_GE(HeightOf(heading), MulDiv(madeHeading, 3, 2));
    const RECT grownIcon = FirstTaskRowPart(settings, LVIR_ICON);
    const RECT grownRow = FirstTaskRowPart(settings, LVIR_BOUNDS);
    EXPECT_EQ(grownIcon.right - grownIcon.left, 24);
    EXPECT_GE(grownRow.bottom - grownRow.top, 24);
    constexpr int PAGES = 5;
    for (int page = 0; page < PAGES; ++page) {
        ASSERT_TRUE(ClickTab(settings, page)) << "page " << page;
        EXPECT_EQ(TextsThatDoNotFit(settings, ruler[0], 144, 144), "") << "page " << page;
    }

    ASSERT_TRUE(ClickTab(settings, 0));
    ASSERT_TRUE(TellDpiChanged(settings, 96, made));
    EXPECT_EQ(RectText(WindowRect(settings)), RectText(made));
    EXPECT_EQ(PlacesIn(settings), madePlaces);
    const RECT shrunkIcon = FirstTaskRowPart(settings, LVIR_ICON);
    EXPECT_EQ(shrunkIcon.right - shrunkIcon.left, 16);
    for (int page = 0; page < PAGES; ++page) {
        ASSERT_TRUE(ClickTab(settings, page)) << "page " << page;
        EXPECT_EQ(TextsThatDoNotFit(settings, ruler[0], 96), "") << "page " << page;
    }
    EXPECT_TRUE(NoMessageBoxFor(app.ProcessId(), 100));
    EXPECT_TRUE(app.PostQuit());
    app.WaitForExit();
}

// Made at 100 %, the floating switcher is told it now stands on a monitor at
// 150 %: it takes the rectangle suggested, its picture of 60 x 30 pixels is
// drawn at 90 x 45, and a press on each cell at that scale switches to its
// desktop.
TEST(MovedToAnotherScale, TheFloatingSwitcherIsDrawnAndPressedAtTheMonitorsScale) {
    const ScreenDpi screen(96);
    ASSERT_TRUE(screen.Set());
    CaseDir dir("dpi moved switcher");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", "SetSkin 2,0\r\n");
    Program app(dir.File("moritelda.exe"));
    const HWND keycom = WaitForWindow(app.ProcessId(), "moritelda_keycom", nullptr, WAIT_MS, false);
    ASSERT_NE(keycom, nullptr);
    const HWND switcher = WaitForWindow(app.ProcessId(), "moritelda");
    ASSERT_NE(switcher, nullptr);
    const RECT made = WindowRect(switcher);
    RECT client{};
    GetClientRect(switcher, &client);
    ASSERT_LT(client.right, 90);

    const RECT suggested = GrownFor(made, 144);
    ASSERT_TRUE(TellDpiChanged(switcher, 144, suggested));
    EXPECT_EQ(RectText(WindowRect(switcher)), RectText(suggested));
    ExpectDrawnAndPressedAt150Percent(app, keycom, switcher);
}

}  // namespace
