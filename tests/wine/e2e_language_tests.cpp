// moritelda.exe in its two languages: started under an American locale (ANSI
// code page 1252) it speaks English, from the first-run notice to the
// settings window's tabs and the engine's refusal to switch; started under
// the Japanese locale (code page 932) the same places show the Japanese
// bytes they always had. And the released program, as a user unpacks it
// from its archive, starts and quits cleanly.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"
#include "resources/control_ids.h"

using namespace harness;

namespace {

constexpr const char* SETTINGS_CLASS = "MORITELDA_SETUP";
constexpr const char* CHANGE_CLASS = "moritelda_keycom";
constexpr int TAB_COUNT = 5;
constexpr int DISPLAY_TYPE_COUNT = 5;

// What the user reads in one language; Japanese texts as UTF-8, turned into
// the program's code page bytes where they are compared.
struct Language {
    const char* name;    // for the test's name and the screenshots
    const char* locale;  // of the host, read by Wine when the process starts
    bool japanese;
    const char* firstRun;
    const char* settingsTitle;
    const char* tabs[TAB_COUNT];
    const char* displayTypes[DISPLAY_TYPE_COUNT];
    const char* noAutostart;
    const char* floatingDescription;
    const char* applied;
    const char* switchRefused;
};

const Language LANGUAGES[] = {
    {"English",
     "en_US.UTF-8",
     false,
     "Please choose your settings first.",
     "moritelda Settings",
     {"Tasks", "Rules", "Settings", "Hotkeys", "About"},
     {"Below the Start button", "Floating window", "Tray icon", "In place of the Start button",
      "In place of Start, with a star"},
     "No autostart",
     "Switches desktops from a small window of its own.",
     "The changes have been applied.",
     "Desktops cannot be switched while the settings window is open."},
    {"Japanese",
     "ja_JP.UTF-8",
     true,
     "[設定]をしてください",
     "moritelda詳細ウインドウ",
     {"タスク情報", "自動振り分け", "設定", "ホットキー", "About"},
     {"スタートの下に寄宿", "レイヤーウインドウ", "タスクアイコン", "スタートメニューを消して……",
      "スタートメニューを消すけど……"},
     "スタートアップしない",
     "新たに小さなウインドウをつくり、そこで切り替えます。",
     "変更が反映されました。",
     "設定画面表示時はデスクトップを変更できません。"},
};

// Test names and failure messages name the language, not its bytes.
void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

std::string Shown(const Language& language, const char* text) {
    return language.japanese ? Cp932(text) : std::string(text);
}

// moritelda.exe of a case directory, started under a locale of the host.
// Ended by its id at the end of the case if it still runs.
class UnderLocale {
public:
    UnderLocale(const CaseDir& dir, const char* locale) : processId_(StartUnderLocale(dir, locale)) {
        if (processId_ != 0) {
            process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, processId_);
        }
    }
    ~UnderLocale() {
        if (process_ == nullptr) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
    UnderLocale(const UnderLocale&) = delete;
    UnderLocale& operator=(const UnderLocale&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD Id() const { return processId_; }
    bool Ready() const { return WaitForWindow(processId_, CHANGE_CLASS, nullptr, WAIT_MS, false) != nullptr; }
    // Ends the message loop as the program's own quit commands do; its exit
    // code, or STILL_ACTIVE when it did not end within the wait.
    DWORD Quit() {
        const HWND change = WaitForWindow(processId_, CHANGE_CLASS, nullptr, WAIT_MS, false);
        if (change == nullptr) return STILL_ACTIVE;
        PostThreadMessageA(GetWindowThreadProcessId(change, nullptr), WM_QUIT, 0, 0);
        if (WaitForSingleObject(process_, WAIT_MS) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_, &code);
        return code;
    }

private:
    DWORD processId_ = 0;
    HANDLE process_ = nullptr;
};

// The texts of a tab control of another process: its items are read through
// a buffer in that process, since the message carries a pointer.
std::vector<std::string> TabTexts(HWND tabs) {
    std::vector<std::string> texts;
    DWORD processId = 0;
    GetWindowThreadProcessId(tabs, &processId);
    const HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) return texts;
    constexpr SIZE_T TEXT_ROOM = 128;
    char* const remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, sizeof(TCITEMA) + TEXT_ROOM, MEM_COMMIT, PAGE_READWRITE));
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; remote != nullptr && index < count; ++index) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = remote + sizeof(TCITEMA);
        item.cchTextMax = TEXT_ROOM;
        char text[TEXT_ROOM] = {};
        WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
        WriteProcessMemory(process, remote + sizeof(TCITEMA), text, sizeof text, nullptr);
        SendMessageA(tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote + sizeof(TCITEMA), text, sizeof text - 1, nullptr);
        texts.push_back(text);
    }
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return texts;
}

// A line of a list box of another process, in this process's code page
// (932, as the Japanese program's). Wine hands a list box's line to another
// process in UTF-16 whichever form of the message is sent, so the line is
// asked for in that form.
std::string ListLine(HWND list, int line) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, line, 0);
    if (length == LB_ERR) return "(no line)";
    std::vector<WCHAR> wide(static_cast<std::size_t>(length) + 1);
    SendMessageW(list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(wide.data()));
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return "(unconvertible)";
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, &text[0], needed, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(needed) - 1);
    return text;
}

// The static control right of the type list that describes the chosen type.
HWND DescriptionBox(HWND typeList) {
    const HWND page = GetParent(typeList);
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect = {};
        GetWindowRect(child, &rect);
        POINT at = {rect.left, rect.top};
        ScreenToClient(page, &at);
        if (lstrcmpiA(ClassNameA(child).c_str(), "Static") == 0 && at.x == 420) return child;
    }
    return nullptr;
}

std::string ScreenshotName(const Language& language, const char* picture) {
    return std::string(picture) + (language.japanese ? "-ja" : "-en");
}

class InLanguage : public ::testing::TestWithParam<Language> {};

// A first run: the notice, the settings window on its display page with its
// title, tabs, lists and descriptions, and the notice that the choice was
// applied, all in the language of the locale.
TEST_P(InLanguage, AFirstRunFromTheNoticeToTheAppliedSettings) {
    const Language& language = GetParam();
    CaseDir dir("language first run");
    dir.AddProgram("moritelda.exe");
    UnderLocale app(dir, language.locale);
    ASSERT_TRUE(app.Started());

    MessageBoxView notice;
    ASSERT_TRUE(WaitForMessageBox(app.Id(), notice));
    EXPECT_EQ("Message", notice.caption);
    EXPECT_EQ(Shown(language, language.firstRun), notice.text);
    if (!language.japanese) Screenshot(ScreenshotName(language, "first-run-notice").c_str());
    AnswerMessageBox(notice);

    const HWND settings = WaitForWindow(app.Id(), SETTINGS_CLASS);
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(Shown(language, language.settingsTitle), WindowTextA(settings));
    const std::vector<std::string> tabs = TabTexts(FindControl(settings, 0, WC_TABCONTROLA));
    ASSERT_EQ(static_cast<std::size_t>(TAB_COUNT), tabs.size());
    for (int tab = 0; tab < TAB_COUNT; ++tab) EXPECT_EQ(Shown(language, language.tabs[tab]), tabs[tab]) << tab;

    const HWND typeList = FindControl(settings, moritelda::ID_TYPE_LIST, "ListBox");
    ASSERT_NE(nullptr, typeList);
    const HWND startList = FindControl(GetParent(typeList), moritelda::ID_START_LIST, "ListBox");
    ASSERT_NE(nullptr, startList);
    const HWND description = DescriptionBox(typeList);
    ASSERT_NE(nullptr, description);
    ASSERT_EQ(DISPLAY_TYPE_COUNT, SendMessageA(typeList, LB_GETCOUNT, 0, 0));
    for (int type = 0; type < DISPLAY_TYPE_COUNT; ++type) {
        EXPECT_EQ(Shown(language, language.displayTypes[type]), ListLine(typeList, type)) << type;
    }
    EXPECT_EQ(Shown(language, language.noAutostart), ListLine(startList, 2));

    // The floating switcher, and no autostart, so that the case leaves the
    // registry as it found it.
    ASSERT_TRUE(ClickListLine(typeList, 1));
    const std::string floating = Shown(language, language.floatingDescription);
    EXPECT_TRUE(WaitUntil([&] { return WindowTextA(description) == floating; })) << WindowTextA(description);
    ASSERT_TRUE(ClickListLine(startList, 2));
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(startList, LB_GETCURSEL, 0, 0) == 2; }));
    ASSERT_TRUE(ClickCentre(FindControl(settings, moritelda::ID_DISPLAY_APPLY)));
    EXPECT_EQ(Shown(language, language.applied), ExpectBox(app.Id(), "Message"));
    EXPECT_NE(nullptr, WaitForWindow(app.Id(), "moritelda"));

    EXPECT_EQ(0u, app.Quit());
}

// A switch by request hides a desktop's window and brings it back; while the
// settings window is open the engine refuses, in the language of the locale.
TEST_P(InLanguage, AQuickSwitchWorksAndIsRefusedWhileTheSettingsAreOpen) {
    const Language& language = GetParam();
    TaskWindows witness({std::string("language witness ") + language.name});
    ASSERT_TRUE(witness.AllFound());
    CaseDir dir("language switch");
    dir.AddProgram("moritelda.exe");
    dir.Write("moritelda.ini", "SetSkin 2,0\r\n");
    UnderLocale app(dir, language.locale);
    ASSERT_TRUE(app.Started());
    ASSERT_TRUE(app.Ready());

    ASSERT_TRUE(SendChange(app.Id(), -1));
    EXPECT_FALSE(IsWindowVisible(witness[0]));
    ASSERT_TRUE(SendChange(app.Id(), -2));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(witness[0]) != FALSE; }));

    // A right press on the switcher opens the settings window.
    const HWND switcher = WaitForWindow(app.Id(), "moritelda");
    ASSERT_NE(nullptr, switcher);
    ASSERT_TRUE(ClickInWindow(switcher, 15, 8, 3));
    const HWND settings = WaitForWindow(app.Id(), SETTINGS_CLASS);
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(Shown(language, language.settingsTitle), WindowTextA(settings));
    ASSERT_TRUE(PostChange(app.Id(), -1));
    EXPECT_EQ(Shown(language, language.switchRefused), ExpectBox(app.Id(), "information"));
    EXPECT_TRUE(IsWindowVisible(witness[0]));

    ASSERT_TRUE(ClickCloseBox(settings));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(settings); }));
    EXPECT_EQ(0u, app.Quit());
    EXPECT_TRUE(IsWindowVisible(witness[0]));
}

INSTANTIATE_TEST_SUITE_P(Locales, InLanguage, ::testing::ValuesIn(LANGUAGES),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

// --- the released program ----------------------------------------------------

// The folder that scripts/package.sh unpacks the 64-bit archive into, beside
// the build trees: BUILD/packages/unpacked-win64/moritelda-VERSION-win64.
std::string UnpackedFolder() {
    const std::string root = BuildDir() + "\\..\\..\\packages\\unpacked-win64";
    WIN32_FIND_DATAA found = {};
    const HANDLE search = FindFirstFileA((root + "\\moritelda-*-win64").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return "";
    FindClose(search);
    return root + "\\" + found.cFileName;
}

std::string FileVersion(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return "(no version resource)";
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return "(unreadable)";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr) {
        return "(no fixed part)";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16,
                  fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
    return text;
}

TEST(Release, TheUnpackedProgramStartsAndQuitsWithExitCodeZero) {
    const std::string folder = UnpackedFolder();
    if (folder.empty()) GTEST_SKIP() << "no unpacked archive; scripts/package.sh makes it";
    // The folder's name, moritelda-VERSION-win64, carries the version that
    // both programs declare.
    const std::string name = folder.substr(folder.rfind('\\') + 1);
    const std::string prefix = "moritelda-";
    const std::string suffix = "-win64";
    ASSERT_GT(name.size(), prefix.size() + suffix.size());
    const std::string version = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    EXPECT_EQ(version, FileVersion(folder + "\\moritelda.exe"));
    EXPECT_EQ(version, FileVersion(folder + "\\keywatch.exe"));

    // Started where it was unpacked would leave its files in the build tree;
    // the unpacked program itself is copied to a fresh directory.
    CaseDir dir("release");
    ASSERT_TRUE(CopyFileA((folder + "\\moritelda.exe").c_str(), dir.File("moritelda.exe").c_str(), FALSE));
    dir.Write("moritelda.ini", "SetSkin 2,0\r\n");
    Program app(dir.File("moritelda.exe"));
    ASSERT_TRUE(app.Started());
    EXPECT_NE(nullptr, WaitForWindow(app.ProcessId(), CHANGE_CLASS, nullptr, WAIT_MS, false));
    EXPECT_NE(nullptr, WaitForWindow(app.ProcessId(), "moritelda"));
    EXPECT_TRUE(NoMessageBoxFor(app.ProcessId(), 300));
    ASSERT_TRUE(app.PostQuit());
    EXPECT_EQ(0u, app.WaitForExit());
}

}  // namespace
