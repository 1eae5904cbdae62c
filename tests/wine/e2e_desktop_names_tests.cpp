// The desktops' names under Wine, in both languages, as their user gives and
// sees them: typed into the settings window and kept in moritelda.ini; told
// by the switcher's cell tips, the tray icon's tip and its menu, and the
// window list's headings. Tips are read from the tip windows themselves;
// the menus draw their items, so their texts are found on the screen, drawn
// here in the same font and colours.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"
#include "resources/control_ids.h"

using namespace harness;

namespace {

constexpr const char* CHANGE_CLASS = "moritelda_keycom";
constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";
constexpr int TAB_SETTINGS = 2;

// What the user gives and reads in one language; texts as UTF-8.
struct Language {
    const char* name;
    const char* locale;
    bool japanese;
    const char* applied;       // the notice of an apply
    const char* heading;       // the window list's heading of a desktop, "%d" its number
    const char* namedHeading;  // of a named desktop, "%s" its name
    const char* menuItem;      // the tray menu's item of a named desktop
    // The name of desktop 4: two-byte characters where the code page has
    // them.
    const char* fourthName;
};

const Language LANGUAGES[] = {
    {"English", "en_US.UTF-8", false, "The changes have been applied.", "Desktop %d", "Desktop %d: %s", "%d: %s",
     "R&D 100%"},
    {"Japanese", "ja_JP.UTF-8", true, "変更が反映されました。", "デスクトップ %d", "デスクトップ %d：%s", "%d：%s",
     "仕事・予定"},
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

// A text of the language with its "%d" and "%s" filled in.
std::string Filled(const char* format, int desktop, const std::string& name = "") {
    std::string text = format;
    text.replace(text.find("%d"), 2, std::to_string(desktop));
    const std::size_t place = text.find("%s");
    if (place != std::string::npos) text.replace(place, 2, name);
    return text;
}

// The bytes of a UTF-8 text in the program's code page.
std::string Bytes(const Language& language, const std::string& utf8) {
    return language.japanese ? Cp932(utf8.c_str()) : utf8;
}

// moritelda.exe of a fresh directory with the settings file given, started
// under a locale of the host; ended through its message loop, or by its id.
class NamedMoritelda {
public:
    NamedMoritelda(const Language& language, const std::string& settings) : language_(language), dir_("names") {
        dir_.AddProgram("moritelda.exe");
        dir_.Write("moritelda.ini", settings);
    }
    ~NamedMoritelda() { Stop(); }
    NamedMoritelda(const NamedMoritelda&) = delete;
    NamedMoritelda& operator=(const NamedMoritelda&) = delete;

    bool Start() {
        AwaitTheLastRunsEnd();
        id_ = StartUnderLocale(dir_, language_.locale);
        if (id_ != 0) process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, id_);
        // The first program of a session under another locale than the last
        // one's may take Wine well beyond the usual wait to start.
        change_ = WaitForWindow(id_, CHANGE_CLASS, nullptr, 4 * WAIT_MS, false);
        return change_ != nullptr;
    }
    // Ends the message loop as the program's quit commands do; its exit code.
    DWORD Quit() {
        DWORD code = STILL_ACTIVE;
        if (process_ == nullptr) return code;
        PostThreadMessageA(GetWindowThreadProcessId(change_, nullptr), WM_QUIT, 0, 0);
        if (WaitForSingleObject(process_, WAIT_MS) == WAIT_OBJECT_0) GetExitCodeProcess(process_, &code);
        Stop();
        return code;
    }
    DWORD Id() const { return id_; }
    const CaseDir& Dir() const { return dir_; }
    std::string File() const {
        std::string bytes;
        return dir_.Read("moritelda.ini", bytes) ? bytes : "(no file)";
    }
    HWND Switcher() const { return WaitForWindow(id_, "moritelda"); }
    bool GoTo(int desktop) const {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutA(change_, RegisterWindowMessageA("WM_MORITELDA_GOTO"), 0, desktop, SMTO_NORMAL,
                                   WAIT_MS, &answer) != 0 &&
               static_cast<int>(answer) == desktop;
    }

private:
    void Stop() {
        if (process_ == nullptr) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
        process_ = nullptr;
    }

    const Language& language_;
    CaseDir dir_;
    DWORD id_ = 0;
    HANDLE process_ = nullptr;
    HWND change_ = nullptr;
};

// --- reading tips -------------------------------------------------------------

// The texts of the switcher's cell tips, by desktop; "(none)" for a cell
// without a tool.
std::vector<std::string> CellTips(DWORD processId, HWND switcher) {
    std::vector<std::string> texts(4, "(none)");
    for (const TipTool& tool : TipToolsOfProcess(processId)) {
        if (tool.window == switcher && tool.id >= 1 && tool.id <= 4) texts[tool.id - 1] = tool.text;
    }
    return texts;
}

// A tip window of the process shown now, or null.
HWND ShownTip(DWORD processId) {
    for (HWND tips : WindowsOfProcess(processId, TOOLTIPS_CLASSA)) {
        if (IsWindowVisible(tips)) return tips;
    }
    return nullptr;
}

// The pointer moved onto a point of a window's client area, from elsewhere,
// as a user's hand moves it there.
bool PointAt(HWND window, int x, int y) {
    POINT at = {x, y};
    ClientToScreen(window, &at);
    return RunHostCommand("xdotool mousemove 640 400 sleep 0.2 mousemove " + std::to_string(at.x - 3) + " " +
                          std::to_string(at.y) + " sleep 0.1 mousemove " + std::to_string(at.x) + " " +
                          std::to_string(at.y));
}

// --- the settings window ---------------------------------------------------------

// The settings window opened by a right press on the floating switcher, on
// its "Settings" page.
HWND OpenSettingsPage(const NamedMoritelda& app) {
    const HWND switcher = app.Switcher();
    if (switcher == nullptr || !ClickInWindow(switcher, 15, 8, 3)) return nullptr;
    const HWND settings = WaitForWindow(app.Id(), SETTINGS_CLASS);
    if (settings == nullptr || !WaitUntil([&] { return IsWindowVisible(settings) != FALSE; })) return nullptr;
    return ClickTab(settings, TAB_SETTINGS) ? settings : nullptr;
}

HWND NameBox(HWND settings, int desktop) {
    return FindControl(settings, moritelda::ID_DESKTOP_NAME_1 + desktop - 1, "Edit");
}

// A name box's text in the program's code page (the one of this process
// for the Japanese program; plain ASCII in the English cases).
std::string BoxText(HWND box) {
    char text[256] = {};
    SendMessageA(box, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

class DesktopNames : public ::testing::TestWithParam<Language> {};

// Names given in the settings window: typed on the keyboard, with commas,
// an equals sign and blanks at both ends; pasted with a line break (taken
// out); two-byte characters where the language has them. The apply writes
// them to the file as they stand; the switcher's cell tips tell them at once
// and the window list's headings with their numbers; the next run shows
// them in the boxes again.
TEST_P(DesktopNames, GoFromTheSettingsWindowIntoTheFileTheSwitcherTheListAndBack) {
    const Language& language = GetParam();
    const std::string typed = " Mail, chat = news ";
    const std::string pasted = "Notes &\r\n more";
    const std::string fourth = language.fourthName;
    NamedMoritelda app(language, "SetSkin 2,0\r\nStart=3\r\n");
    ASSERT_TRUE(app.Start());
    HWND settings = OpenSettingsPage(app);
    ASSERT_NE(nullptr, settings);
    for (int desktop = 1; desktop <= 4; ++desktop) EXPECT_EQ("", BoxText(NameBox(settings, desktop))) << desktop;

    ASSERT_TRUE(ClickCentre(NameBox(settings, 2)));
    ASSERT_TRUE(RunHostCommand("sleep 0.3; xdotool type --delay 30 '" + typed + "'"));
    EXPECT_TRUE(WaitUntil([&] { return BoxText(NameBox(settings, 2)) == typed; }, 5000))
        << BoxText(NameBox(settings, 2));
    SendMessageA(NameBox(settings, 1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pasted.c_str()));
    const std::string fourthHere = Bytes(language, fourth);
    SendMessageA(NameBox(settings, 4), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fourthHere.c_str()));
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_DISPLAY_APPLY)));
    EXPECT_EQ(Bytes(language, language.applied), ExpectBox(app.Id(), "Message"));

    const std::string names =
        "DesktopName1=Notes & more\r\nDesktopName2=" + typed + "\r\nDesktopName4=" + Bytes(language, fourth) + "\r\n";
    const std::string file = app.File();
    ASSERT_NE(std::string::npos, file.find("DesktopName")) << file;
    EXPECT_EQ(names, file.substr(file.find("DesktopName")));
    EXPECT_EQ(0u, file.find("SetSkin 2,0\r\nStart=3\r\n")) << file;
    EXPECT_EQ("Notes & more", BoxText(NameBox(settings, 1)));

    // The cells' tips, for the names in force.
    const HWND switcher = app.Switcher();
    ASSERT_NE(nullptr, switcher);
    const std::vector<std::string> tips = {"Notes & more", typed, "", fourth};
    EXPECT_TRUE(WaitUntil([&] { return CellTips(app.Id(), switcher) == tips; }, 5000));
    ASSERT_TRUE(ClickCloseBox(settings));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(settings); }));

    // The pointer resting on a named cell shows its tip; on an unnamed one,
    // none.
    ASSERT_TRUE(PointAt(switcher, 16, 20));  // desktop 3
    EXPECT_FALSE(WaitUntil([&] { return ShownTip(app.Id()) != nullptr; }, 1500));
    ASSERT_TRUE(PointAt(switcher, 43, 20));  // desktop 4
    EXPECT_TRUE(WaitUntil([&] { return ShownTip(app.Id()) != nullptr; }, 5000));
    if (language.japanese) Screenshot("display-type-2");
    ASSERT_TRUE(RunHostCommand("xdotool mousemove 640 400"));

    // The window list from a middle press on the switcher: each heading
    // with its number, and the name after it where there is one.
    RECT cells = {};
    GetWindowRect(switcher, &cells);
    ASSERT_TRUE(ClickAt(cells.left + 15, cells.bottom - 15, 2));
    ASSERT_TRUE(WaitUntil([] { return ShownMenus().size() == 1; }, 5000));
    Sleep(300);
    const HWND list = ShownMenus()[0];
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), band = GetSysColor(COLOR_BTNFACE);
    EXPECT_TRUE(ShowsText(list, Filled(language.namedHeading, 1, "Notes & more"), text, band));
    EXPECT_TRUE(ShowsText(list, Filled(language.namedHeading, 2, typed), text, band));
    EXPECT_TRUE(ShowsText(list, Filled(language.heading, 3), text, band));
    EXPECT_FALSE(ShowsText(list, Filled(language.namedHeading, 3), text, band));
    EXPECT_TRUE(ShowsText(list, Filled(language.namedHeading, 4, fourth), text, band));
    ASSERT_TRUE(CloseMenus());
    EXPECT_EQ(0u, app.Quit());

    // The next run reads them back into the boxes, byte for byte.
    ASSERT_TRUE(app.Start());
    settings = OpenSettingsPage(app);
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ("Notes & more", BoxText(NameBox(settings, 1)));
    EXPECT_EQ(typed, BoxText(NameBox(settings, 2)));
    EXPECT_EQ("", BoxText(NameBox(settings, 3)));
    EXPECT_EQ(fourthHere, BoxText(NameBox(settings, 4)));
    Screenshot(language.japanese ? "settings-display-names" : "settings-display-names-en");
    EXPECT_EQ(0u, app.Quit());
    EXPECT_EQ(names, app.File().substr(app.File().find("DesktopName")));
}

// The tray icon's tip tells the name of the desktop shown, and only the
// program's name on a desktop without one; its menu tells every name after
// the desktop's number.
TEST_P(DesktopNames, AreToldByTheTrayIconsTipAndMenu) {
    const Language& language = GetParam();
    const std::string fourth = language.fourthName;
    NamedMoritelda app(language, "SetSkin 3,0\r\nDesktopName1=Home\r\nDesktopName2=Mail, chat\r\nDesktopName4=" +
                                     Bytes(language, fourth) + "\r\n");
    ASSERT_TRUE(app.Start());
    ASSERT_NE(nullptr, WaitForWindow(app.Id(), "DumyWnd", "Dummy!!", WAIT_MS, false));
    EXPECT_TRUE(WaitUntil([] { return TrayTip() == "moritelda - Home"; }, 5000)) << TrayTip();
    ASSERT_TRUE(app.GoTo(3));
    EXPECT_TRUE(WaitUntil([] { return TrayTip() == "moritelda"; }, 5000)) << TrayTip();
    ASSERT_TRUE(app.GoTo(4));
    EXPECT_TRUE(WaitUntil([&] { return TrayTip() == "moritelda - " + fourth; }, 5000)) << TrayTip();

    const HWND menu = OpenTrayMenu();
    ASSERT_NE(nullptr, menu);
    const COLORREF text = GetSysColor(COLOR_MENUTEXT), background = GetSysColor(COLOR_MENU);
    EXPECT_TRUE(ShowsText(menu, Filled(language.menuItem, 1, "Home"), text, background));
    EXPECT_TRUE(ShowsText(menu, Filled(language.menuItem, 2, "Mail, chat"), text, background));
    EXPECT_TRUE(ShowsText(menu, "3", text, background));
    EXPECT_FALSE(ShowsText(menu, Filled(language.menuItem, 3), text, background));
    EXPECT_TRUE(ShowsText(menu, Filled(language.menuItem, 4, fourth), text, background));
    if (language.japanese) Screenshot("display-type-3");
    // The second item from the bottom is desktop 2's: chosen, it is shown.
    ASSERT_TRUE(RunHostCommand("xdotool key Up Up Return"));
    EXPECT_TRUE(WaitUntil([] { return TrayTip() == "moritelda - Mail, chat"; }, 5000)) << TrayTip();
    EXPECT_EQ(0u, app.Quit());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DesktopNames, ::testing::ValuesIn(LANGUAGES),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace
