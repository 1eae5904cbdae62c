// The hotkeys that send the active window to another desktop, take it along,
// or go straight to a desktop, pressed on the virtual screen as the user
// presses them; the desktop and the windows' desktops are asked of the
// running program through its query message. Also: a send refused while the
// settings window is shown, such a hotkey set on the hotkey page, saved and
// used, one that another program holds, and the new rows in both languages.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "harness.h"
#include "resources/control_ids.h"
#include "ui/request_logic.h"

using namespace harness;

namespace {

constexpr const char* CHANGE_CLASS = "moritelda_keycom";
constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";
constexpr int TAB_HOTKEYS = 3;
// The further hotkeys' controls, in the order of their file lines.
constexpr int ID_HOTKEY_SEND_2 =
    moritelda::ID_HOTKEY_FURTHER + moritelda::HOTKEY_ID_SEND_1 + 1 - moritelda::HOTKEY_ID_SEND_NEXT;
constexpr int ID_HOTKEY_GO_2 =
    moritelda::ID_HOTKEY_FURTHER + moritelda::HOTKEY_ID_GO_1 + 1 - moritelda::HOTKEY_ID_SEND_NEXT;
constexpr int ID_WINKEY_GO_2 =
    moritelda::ID_WINKEY_FURTHER + moritelda::HOTKEY_ID_GO_1 + 1 - moritelda::HOTKEY_ID_SEND_NEXT;

// Hotkey values as the file holds them: Ctrl+Alt with a key (control flags 6
// in the high byte, modifiers 3), or the Windows key with a key.
std::string CtrlAlt(char key) { return std::to_string(0x0600 | key) + ",0,3,0"; }
std::string WithWindowsKey(char key) { return std::to_string(key) + ",1,8,0"; }

bool Host(const std::string& command) { return RunHostCommand(command); }

// Holds the modifiers while the key is tapped: a short tap of all three
// together can be missed.
bool PressCtrlAlt(char key) {
    const std::string name(1, static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key));
    return Host("xdotool keydown ctrl keydown alt; sleep 0.3; xdotool key " + name +
                "; sleep 0.1; xdotool keyup alt keyup ctrl");
}
bool PressWithWindowsKey(char key) {
    return Host(std::string("xdotool keydown super; sleep 0.3; xdotool key ") + key +
                "; sleep 0.1; xdotool keyup super");
}

void Activate(HWND window) {
    SwitchToThisWindow(window, TRUE);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; })) << WindowTextA(window);
}

bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Clicks the hotkey control and presses the combination on it.
bool TypeHotkey(HWND control, const char* keys, LRESULT expected) {
    if (control == nullptr || !ClickCentre(control)) return false;
    if (!Host(std::string("sleep 0.2; xdotool key ") + keys)) return false;
    return WaitUntil([&] { return SendMessageA(control, HKM_GETHOTKEY, 0, 0) == expected; }, 5000);
}

// The texts of the static controls of the page that holds control, in their
// order of creation.
std::string StaticTexts(HWND control) {
    std::string texts;
    for (HWND child = GetWindow(GetParent(control), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiA(ClassNameA(child).c_str(), "Static") == 0) texts += WindowTextA(child) + "|";
    }
    return texts;
}

const char FIVE_LINES[] = "SetSkin 2,0\r\nStart=3\r\nHKCHG=0,0,0,0\r\nHKNEXT=0,0,0,0\r\nHKPREV=0,0,0,0\r\n";

TEST(MoveHotkeys, EachSendsTakesOrGoesAsPressed) {
    const std::string settings = std::string("SetSkin 3,0\r\n") + "HKSEND3=" + CtrlAlt('3') + "\r\n" +
                                 "HKSENDPREV=" + CtrlAlt('P') + "\r\n" + "HKTAKENEXT=" + CtrlAlt('T') + "\r\n" +
                                 "HKGO1=" + WithWindowsKey('1') + "\r\n" + "HKGO3=" + CtrlAlt('G') + "\r\n";
    Moritelda app(settings);
    ASSERT_TRUE(app.StartReady());
    TaskWindows tasks({"Hotkey A", "Hotkey B"});
    ASSERT_TRUE(tasks.AllFound());
    const HWND a = tasks[0], b = tasks[1];
    EXPECT_EQ(1, app.Query());

    // Send to desktop 3: the active window leaves, the user stays.
    Activate(a);
    ASSERT_TRUE(PressCtrlAlt('3'));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(a); }, 5000));
    EXPECT_EQ(0b0100, app.Query(a));
    EXPECT_EQ(1, app.Query());
    EXPECT_TRUE(IsWindowVisible(b));

    // Take to the next desktop: the user goes along, with the window active.
    Activate(b);
    ASSERT_TRUE(PressCtrlAlt('T'));
    EXPECT_TRUE(app.DesktopBecomes(2));
    EXPECT_EQ(0b0010, app.Query(b));
    EXPECT_TRUE(IsWindowVisible(b));
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == b; }, 3000));

    // Straight to desktop 1 (with the Windows key), where nothing is left,
    // then to desktop 3, where A waits.
    ASSERT_TRUE(PressWithWindowsKey('1'));
    EXPECT_TRUE(app.DesktopBecomes(1));
    EXPECT_FALSE(IsWindowVisible(a) || IsWindowVisible(b));
    ASSERT_TRUE(PressCtrlAlt('G'));
    EXPECT_TRUE(app.DesktopBecomes(3));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(a); }, 5000));
    EXPECT_FALSE(IsWindowVisible(b));

    // Send to the previous desktop: A goes on to desktop 2, the user stays.
    Activate(a);
    ASSERT_TRUE(PressCtrlAlt('P'));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(a); }, 5000));
    EXPECT_EQ(0b0010, app.Query(a));
    EXPECT_EQ(3, app.Query());

    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 200));
    EXPECT_EQ(0u, app.Quit());
    EXPECT_TRUE(IsWindowVisible(a) && IsWindowVisible(b));
}

// While the settings window is shown the task table may not change: a send
// is refused with the notice a switch gives, and nothing moves. Once the
// window is closed the same key sends.
TEST(MoveHotkeys, ASendWhileTheSettingsAreShownIsRefusedAloudAndMovesNothing) {
    Moritelda app(std::string("SetSkin 2,0\r\nHKSEND3=") + CtrlAlt('3') + "\r\n");
    ASSERT_TRUE(app.StartReady());
    TaskWindows tasks({"Hotkey refused"});
    ASSERT_TRUE(tasks.AllFound());
    const HWND task = tasks[0];
    const HWND settings = app.OpenSettings();
    ASSERT_NE(nullptr, settings);

    Activate(task);
    ASSERT_TRUE(PressCtrlAlt('3'));
    EXPECT_EQ(Cp932("設定画面表示時はデスクトップを変更できません。"), ExpectBox(app.Id(), "information"));
    EXPECT_TRUE(IsWindowVisible(task));
    EXPECT_EQ(0b0001, app.Query(task));

    ASSERT_TRUE(ClickCloseBox(settings));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(settings); }));
    Activate(task);
    ASSERT_TRUE(PressCtrlAlt('3'));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(task); }, 5000));
    EXPECT_EQ(0b0100, app.Query(task));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 200));
    EXPECT_EQ(0u, app.Quit());
    EXPECT_TRUE(IsWindowVisible(task));
}

// Set on the hotkey page and saved: one more line in moritelda.ini, and the
// hotkey works at once. One that another program holds is named, and saved
// all the same.
TEST(MoveHotkeys, OneSetOnThePageIsSavedAndWorksAndOneHeldElsewhereIsTold) {
    Moritelda app(FIVE_LINES);
    ASSERT_TRUE(app.StartReady());
    TaskWindows tasks({"Page A"});
    ASSERT_TRUE(tasks.AllFound());
    const HWND settings = app.OpenSettings();
    ASSERT_NE(nullptr, settings);
    ASSERT_TRUE(ClickTab(settings, TAB_HOTKEYS));

    const HWND send2 = FindControl(settings, ID_HOTKEY_SEND_2, HOTKEY_CLASSA);
    ASSERT_NE(nullptr, send2);
    EXPECT_TRUE(IsWindowVisible(send2));
    ASSERT_TRUE(TypeHotkey(send2, "ctrl+alt+s", (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | 'S'));
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_HOTKEY_SAVE)));
    EXPECT_TRUE(WaitUntil([&] { return app.File("moritelda.ini").size() > sizeof FIVE_LINES - 1; }));
    EXPECT_EQ(std::string(FIVE_LINES) + "HKSEND2=" + CtrlAlt('S') + "\r\n", app.File("moritelda.ini"));
    EXPECT_TRUE(NoMessageBoxFor(app.Id(), 500));

    // Another program holds Ctrl+Alt+Y: going to desktop 2 with it is named
    // in the report, and is saved all the same.
    ASSERT_TRUE(TypeHotkey(FindControl(settings, ID_HOTKEY_GO_2, HOTKEY_CLASSA), "ctrl+alt+y",
                           (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | 'Y'));
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, 'Y'));
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_HOTKEY_SAVE)));
    EXPECT_EQ(
        Cp932("次のホットキーは登録できませんでした。ほかのソフトが使っているか、同じ組み合わせが二つあります：") +
            "\r\n\r\n" + Cp932("デスクトップ2へ：") + "\r\n\r\n" +
            Cp932("設定は保存されました。組み合わせを変えて、もう一度「変更反映」を押してください。"),
        ExpectBox(app.Id(), "Message"));
    EXPECT_NE(std::string::npos, app.File("moritelda.ini").find("\r\nHKGO2=" + CtrlAlt('Y') + "\r\n"));
    ASSERT_TRUE(UnregisterHotKey(nullptr, 1));
    ASSERT_TRUE(ClickCloseBox(settings));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(settings); }));

    // The saved hotkey sends the active window to desktop 2.
    Activate(tasks[0]);
    ASSERT_TRUE(PressCtrlAlt('S'));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(tasks[0]); }, 5000));
    EXPECT_EQ(0b0010, app.Query(tasks[0]));
    EXPECT_EQ(1, app.Query());

    EXPECT_EQ(0u, app.Quit());
    EXPECT_TRUE(IsWindowVisible(tasks[0]));
}

// --- the new rows in both languages ------------------------------------------

struct RowTexts {
    const char* locale;
    bool japanese;
    const char* texts;  // the page's static texts after the instructions, "|" after each
    const char* winBox;
};

TEST(MoveHotkeys, TheNewRowsReadInEitherLanguage) {
    const RowTexts languages[] = {
        {"en_US.UTF-8", false,
         "Go there|Send the window|Take the window|Next desktop:|Previous desktop:|Desktop 1:|Desktop 2:|"
         "Desktop 3:|Desktop 4:|Switch desktops:|Window list:|",
         "Win"},
        {"ja_JP.UTF-8", true,
         "切り替える|ウインドウを送る|ウインドウと移動|次のデスクトップへ：|前のデスクトップへ：|"
         "デスクトップ1へ：|デスクトップ2へ：|デスクトップ3へ：|デスクトップ4へ：|デスクトップ切り替え：|"
         "ウインドウ一覧：|",
         "Win"},
    };
    for (const RowTexts& language : languages) {
        SCOPED_TRACE(language.locale);
        CaseDir dir("move hotkeys language");
        dir.AddProgram("moritelda.exe");
        dir.Write("moritelda.ini", FIVE_LINES);
        const DWORD id = StartUnderLocale(dir, language.locale);
        ASSERT_NE(0u, id);
        const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
        const HWND switcher = WaitForWindow(id, "moritelda");
        ASSERT_NE(nullptr, switcher);
        ASSERT_TRUE(ClickInWindow(switcher, 15, 8, 3));
        const HWND settings = WaitForWindow(id, SETTINGS_CLASS);
        ASSERT_NE(nullptr, settings);
        ASSERT_TRUE(ClickTab(settings, TAB_HOTKEYS));
        if (!language.japanese) Screenshot("settings-hotkeys-en");

        const HWND go2 = FindControl(settings, ID_HOTKEY_GO_2, HOTKEY_CLASSA);
        ASSERT_NE(nullptr, go2);
        const std::string texts = StaticTexts(go2);
        const std::string expected = language.japanese ? Cp932(language.texts) : language.texts;
        const std::string::size_type place = texts.find("|");  // past the instructions
        EXPECT_EQ(expected, texts.substr(place + 1, expected.size()));
        EXPECT_EQ(language.winBox, WindowTextA(FindControl(settings, ID_WINKEY_GO_2)));
        EXPECT_FALSE(Checked(FindControl(settings, ID_WINKEY_GO_2)));

        const HWND requests = WaitForWindow(id, CHANGE_CLASS, nullptr, WAIT_MS, false);
        PostThreadMessageA(GetWindowThreadProcessId(requests, nullptr), WM_QUIT, 0, 0);
        if (WaitForSingleObject(process, WAIT_MS) != WAIT_OBJECT_0) TerminateProcess(process, 1);
        CloseHandle(process);
    }
}

}  // namespace
