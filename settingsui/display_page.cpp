// The display and startup page: the switcher's display type, the autostart
// mode, a description of the type selected, and the apply that makes the new
// switcher at once, moves the autostart value and saves the settings.
#include <string>
#include <vector>

#include "frontends/switcher_decisions.h"
#include "resources/resource_ids.h"
#include "settingsui/display_apply.h"
#include "settingsui/settings_pages.h"
#include "shell/app.h"

namespace moritelda {

namespace {

constexpr int ID_TYPE_LIST = 209;
constexpr int ID_APPLY = 210;
constexpr int ID_MINIMIZE_ON_HIDE = 211;
constexpr const char* RUN_KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* RUN_VALUE = "moritelda";

struct DisplayEntry {
    UINT name;
    UINT description;
};
// Position p stands for display type p + 1.
constexpr DisplayEntry DISPLAY_ENTRIES[] = {
    {TEXT_TYPE_UNDER_START, TEXT_DESC_UNDER_START}, {TEXT_TYPE_LAYERED, TEXT_DESC_LAYERED},
    {TEXT_TYPE_TRAY, TEXT_DESC_TRAY},               {TEXT_TYPE_START_PLACE, TEXT_DESC_START_PLACE},
    {TEXT_TYPE_START_STAR, TEXT_DESC_START_STAR},
};
// Position p stands for start-up mode p + 1.
constexpr UINT START_ENTRIES[] = {TEXT_STARTUP_ALL_USERS, TEXT_STARTUP_THIS_USER, TEXT_STARTUP_NONE};

HWND CreateControl(App& app, HWND parent, const char* className, const char* text, DWORD style, int x, int y,
                   int width, int height, int id) {
    return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), app.instance, nullptr);
}

void SelectPosition(HWND list, std::int32_t value, int entries) {
    if (value >= 1 && value <= entries) SendMessageA(list, LB_SETCURSEL, value - 1, 0);
}

// After an apply the lists show what is in force, not what was asked for: a
// refused registry step keeps the old start-up mode, a switcher that could
// not be made the old display type.
void ShowChoicesInForce(App& app) {
    const SettingsWindowState& ui = app.settingsUi;
    const Settings& settings = app.settings.settings;
    SendMessageA(ui.typeList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(ui.startList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SelectPosition(ui.typeList, settings.displayType, 5);
    SelectPosition(ui.startList, settings.startMode, 3);
    SendMessageA(ui.minimizeOnHide, BM_SETCHECK, settings.minimizeOnHide ? BST_CHECKED : BST_UNCHECKED, 0);
}

HKEY RootOf(RunKey key) { return key == RunKey::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// The apply's effects on the program's windows, the registry and the
// settings file.
class Win32DisplayEffects : public DisplayApplyEffects {
public:
    explicit Win32DisplayEffects(App& app) : app_(app) {}

    void DestroySwitcher() override {
        const HWND switcher = reinterpret_cast<HWND>(app_.links.switcherWindow);
        if (switcher != nullptr) DestroyWindow(switcher);
        app_.links.switcherWindow = NO_WINDOW;
    }
    bool CreateSwitcher(DisplayType type) override {
        const HWND switcher = CreateSwitcherWindow(app_, type, 0);
        app_.links.switcherWindow = reinterpret_cast<WindowHandle>(switcher);
        if (switcher == nullptr) return false;
        if (ShowsSwitcherWindow(type)) {
            ShowWindow(switcher, SW_SHOW);
            UpdateWindow(switcher);
        }
        return true;
    }
    // Only the right to set values is asked for: a user who may write the
    // Run key need not own it.
    bool WriteRunValue(RunKey key) override {
        HKEY run = nullptr;
        if (RegCreateKeyExA(RootOf(key), RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &run, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        const std::string value = RunValueText(ModulePath(app_.instance));
        const LONG written = RegSetValueExA(run, RUN_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                            static_cast<DWORD>(value.size() + 1));
        RegCloseKey(run);
        return written == ERROR_SUCCESS;
    }
    bool DeleteRunValue(RunKey key) override {
        HKEY run = nullptr;
        const LONG opened = RegOpenKeyExA(RootOf(key), RUN_KEY, 0, KEY_SET_VALUE, &run);
        // Without the key there is no value to start the program.
        if (opened == ERROR_FILE_NOT_FOUND) return true;
        if (opened != ERROR_SUCCESS) return false;
        const LONG deleted = RegDeleteValueA(run, RUN_VALUE);
        RegCloseKey(run);
        return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
    }
    bool SaveSettings(const Settings& settings) override { return moritelda::SaveSettings(settings); }

private:
    App& app_;
};

void ReportApply(App& app, const DisplayApplyResult& result) {
    const std::vector<unsigned> texts = ApplyReportTexts(result);
    if (texts.empty()) return;
    if (texts.front() == TEXT_CHANGES_APPLIED) {
        MessageBoxA(nullptr, app.LoadText(TEXT_CHANGES_APPLIED), "Message",
                    MB_TOPMOST | MB_TASKMODAL | MB_ICONINFORMATION);
        return;
    }
    if (texts.front() == TEXT_FIRST_RUN) {
        MessageBoxA(nullptr, app.LoadText(TEXT_FIRST_RUN), "Information", MB_TOPMOST | MB_TASKMODAL);
        return;
    }
    // The heading, then one line per part that failed.
    std::string report;
    for (unsigned text : texts) {
        if (!report.empty()) report += "\r\n";
        report += app.LoadText(text);
    }
    MessageBoxA(nullptr, report.c_str(), "Message", MB_TOPMOST | MB_TASKMODAL | MB_ICONWARNING);
}

void OnApply(App& app) {
    // A new switcher refreshes the task table: never inside another engine
    // operation's message box, nor at the end of the run.
    if (!app.switches.Accepting()) return;
    SettingsWindowState& ui = app.settingsUi;
    const int typePosition = static_cast<int>(SendMessageA(ui.typeList, LB_GETCURSEL, 0, 0));
    const int startPosition = static_cast<int>(SendMessageA(ui.startList, LB_GETCURSEL, 0, 0));
    const bool minimizeOnHide = SendMessageA(ui.minimizeOnHide, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Win32DisplayEffects effects(app);
    const DisplayApplyResult result = ApplyDisplaySettings(app.settings, typePosition, startPosition, minimizeOnHide,
                                                           effects);
    app.links.minimizeBeforeHide = app.settings.settings.minimizeOnHide;
    if (!result.noDisplayType) ShowChoicesInForce(app);
    ReportApply(app, result);
}

void OnTypeListNotice(App& app) {
    SettingsWindowState& ui = app.settingsUi;
    const LRESULT position = SendMessageA(ui.typeList, LB_GETCURSEL, 0, 0);
    if (position < 0 || position >= static_cast<LRESULT>(sizeof DISPLAY_ENTRIES / sizeof DISPLAY_ENTRIES[0])) return;
    SetWindowTextA(ui.description, app.LoadText(DISPLAY_ENTRIES[position].description));
}

}  // namespace

void BuildDisplayPage(App& app, HWND container) {
    SettingsWindowState& ui = app.settingsUi;
    CreateControl(app, container, "STATIC", app.LoadText(TEXT_DISPLAY_TYPE_LABEL), 0, 20, 30, 120, 20, 0);
    CreateControl(app, container, "STATIC", app.LoadText(TEXT_STARTUP_LABEL), 0, 20, 170, 170, 20, 0);
    ui.typeList = CreateControl(app, container, "LISTBOX", nullptr, WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 150, 30, 250,
                                110, ID_TYPE_LIST);
    ui.description = CreateControl(app, container, "STATIC", "", 0, 420, 30, 180, 130, 0);
    CreateControl(app, container, "BUTTON", app.LoadText(TEXT_APPLY), WS_TABSTOP | BS_PUSHBUTTON, 400, 280, 200, 30,
                  ID_APPLY);
    ui.startList = CreateControl(app, container, "LISTBOX", nullptr, WS_BORDER | WS_TABSTOP, 200, 170, 300, 100, 0);
    ui.minimizeOnHide = CreateControl(app, container, "BUTTON", app.LoadText(TEXT_MINIMIZE_ON_HIDE),
                                      WS_TABSTOP | BS_AUTOCHECKBOX, 20, 285, 370, 20, ID_MINIMIZE_ON_HIDE);

    int position = 0;
    for (const DisplayEntry& entry : DISPLAY_ENTRIES) {
        SendMessageA(ui.typeList, LB_INSERTSTRING, position++, reinterpret_cast<LPARAM>(app.LoadText(entry.name)));
    }
    position = 0;
    for (UINT text : START_ENTRIES) {
        SendMessageA(ui.startList, LB_INSERTSTRING, position++, reinterpret_cast<LPARAM>(app.LoadText(text)));
    }
    const Settings& settings = app.settings.settings;
    SelectPosition(ui.typeList, settings.displayType, 5);
    SelectPosition(ui.startList, settings.startMode, 3);
    SendMessageA(ui.minimizeOnHide, BM_SETCHECK, settings.minimizeOnHide ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DisplayPageCommand(App& app, int id, int notifyCode) {
    if (id == ID_TYPE_LIST) OnTypeListNotice(app);
    else if (id == ID_APPLY) OnApply(app);
}

}  // namespace moritelda
