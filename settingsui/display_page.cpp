// The display and startup page: the switcher's display type, the autostart
// mode, a description of the type selected, the desktops' names, and the
// apply that makes the new switcher at once, moves the autostart value,
// saves the settings and has the switcher tell the names.
#include <string>
#include <vector>

#include "platform/notices.h"
#include "platform/owners.h"
#include "platform/resource_texts.h"
#include "platform/trace.h"
#include "resources/control_ids.h"
#include "resources/resource_ids.h"
#include "settingsui/display_logic.h"
#include "settingsui/page_controls.h"
#include "settingsui/settings_pages.h"
#include "settingsui/settings_window.h"

namespace moritelda {

namespace {

constexpr const char* RUN_KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* RUN_VALUE = "moritelda";

struct DisplayEntry {
    UINT name;
    UINT description;
};
// Position p stands for display type p + 1.
constexpr DisplayEntry DISPLAY_ENTRIES[] = {
    {TEXT_TYPE_UNDER_START, TEXT_DESC_UNDER_START},
    {TEXT_TYPE_LAYERED, TEXT_DESC_LAYERED},
    {TEXT_TYPE_TRAY, TEXT_DESC_TRAY},
    {TEXT_TYPE_START_PLACE, TEXT_DESC_START_PLACE},
    {TEXT_TYPE_START_STAR, TEXT_DESC_START_STAR},
};
// Position p stands for start-up mode p + 1.
constexpr UINT START_ENTRIES[] = {TEXT_STARTUP_ALL_USERS, TEXT_STARTUP_THIS_USER, TEXT_STARTUP_NONE};

// The page's controls, in the order of Tab.
const ControlRow DISPLAY_PAGE_CONTROLS[] = {
    {"STATIC", TEXT_DISPLAY_TYPE_LABEL, nullptr, WS_VISIBLE, 20, 30, 120, 20, 0},
    {"STATIC", TEXT_STARTUP_LABEL, nullptr, WS_VISIBLE, 20, 170, 170, 20, 0},
    // Five lines high in the taller Japanese font too.
    {"LISTBOX", 0, nullptr, WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 150, 30, 250, 98, ID_TYPE_LIST},
    {"STATIC", 0, "", WS_VISIBLE, 420, 30, 180, 100, ID_TYPE_DESCRIPTION},
    {"BUTTON", TEXT_APPLY, nullptr, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 400, 294, 200, 30, ID_DISPLAY_APPLY},
    // Three lines high in the taller Japanese font too.
    {"LISTBOX", 0, nullptr, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 200, 168, 300, 62, ID_START_LIST},
    {"STATIC", TEXT_DESKTOP_NAMES_LABEL, nullptr, WS_VISIBLE, 20, 241, 170, 20, 0},
};
// Between the display types and the start-up modes: what happens when a
// window of another desktop calls. The drop-down list's height is that of
// its open list.
const ControlRow WINDOW_CALLS_CONTROLS[] = {
    {"STATIC", TEXT_WINDOW_CALLS_LABEL, nullptr, WS_VISIBLE, 20, 139, 170, 20, 0},
    {"COMBOBOX", 0, nullptr, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 200, 136, 300, 100,
     ID_WINDOW_CALLS},
};
// Position p stands for the choice WINDOW_CALLS_* of value p.
constexpr UINT WINDOW_CALLS_ENTRIES[] = {TEXT_WINDOW_CALLS_LEAVE, TEXT_WINDOW_CALLS_BRING, TEXT_WINDOW_CALLS_SHOW};
// After the names, in the order of Tab: two check boxes one above the
// other, beside the apply button.
const ControlRow CHECK_BOXES[] = {
    {"BUTTON", TEXT_MINIMIZE_ON_HIDE, nullptr, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 20, 291, 370, 18,
     ID_MINIMIZE_ON_HIDE},
    {"BUTTON", TEXT_SWITCH_INDICATOR, nullptr, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 20, 311, 370, 18,
     ID_SWITCH_INDICATOR},
};

void ShowWindowCalls(HWND list, std::int32_t choice) {
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(choice), 0);
}

std::int32_t ChosenWindowCalls(HWND list) {
    const LRESULT position = SendMessageA(list, CB_GETCURSEL, 0, 0);
    return position == WINDOW_CALLS_BRING || position == WINDOW_CALLS_SHOW_DESKTOP ? static_cast<std::int32_t>(position)
                                                                                   : WINDOW_CALLS_LEAVE;
}

void ShowCheck(HWND box, bool checked) { SendMessageA(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }
bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The name boxes stand two by two, each after its desktop's number, in
// reading order.
constexpr int NAME_NUMBER_X[2] = {200, 410};
constexpr int NAME_NUMBER_WIDTH = 16;
constexpr int NAME_BOX_WIDTH[2] = {184, 174};
constexpr int NAME_ROW_Y[2] = {238, 264};
constexpr int NAME_BOX_HEIGHT = 22;

void MakeNameBoxes(SettingsWindow& ui, HWND container) {
    for (int desktop = 0; desktop < NAMED_DESKTOPS; ++desktop) {
        const int column = desktop % 2;
        const int y = NAME_ROW_Y[desktop / 2];
        const std::string number = std::to_string(desktop + 1);
        MakeControl(ui, container,
                    ControlRow{"STATIC", 0, number.c_str(), WS_VISIBLE, NAME_NUMBER_X[column], y + 3, NAME_NUMBER_WIDTH,
                               NAME_BOX_HEIGHT - 3, 0});
        const HWND box = MakeControl(ui, container,
                                     ControlRow{"EDIT", 0, "", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                                                NAME_NUMBER_X[column] + NAME_NUMBER_WIDTH, y, NAME_BOX_WIDTH[column],
                                                NAME_BOX_HEIGHT, ID_DESKTOP_NAME_1 + desktop});
        // A guide for typing: the apply cuts a longer name all the same,
        // since a box may count characters where the file counts bytes.
        SendMessageA(box, EM_LIMITTEXT, MAX_DESKTOP_NAME_BYTES, 0);
        ui.state.desktopNames[desktop] = box;
    }
}

void ShowNames(SettingsWindow& ui) {
    const Settings& settings = ui.context.settings.settings;
    for (int desktop = 0; desktop < NAMED_DESKTOPS; ++desktop) {
        SetWindowTextA(ui.state.desktopNames[desktop], settings.desktopNames[desktop].c_str());
    }
}

// The names as the boxes hold them, each as a desktop keeps it: a line
// break that came in by a paste is taken out, and a name too long is cut
// on a whole character.
DesktopNames NamesOfTheBoxes(SettingsWindow& ui) {
    DesktopNames names;
    for (int desktop = 0; desktop < NAMED_DESKTOPS; ++desktop) {
        const HWND box = ui.state.desktopNames[desktop];
        std::string text(static_cast<std::size_t>(GetWindowTextLengthA(box)) + 1, '\0');
        text.resize(static_cast<std::size_t>(GetWindowTextA(box, &text[0], static_cast<int>(text.size()))));
        names[desktop] = DesktopNameOf(text, SystemLeadByte);
    }
    return names;
}

void SelectPosition(HWND list, std::int32_t value, int entries) {
    if (value >= 1 && value <= entries) SendMessageA(list, LB_SETCURSEL, value - 1, 0);
}

// After an apply the lists show what is in force, not what was asked for: a
// refused registry step keeps the old start-up mode, a switcher that could
// not be made the old display type.
void ShowChoicesInForce(SettingsWindow& ui) {
    const Settings& settings = ui.context.settings.settings;
    SendMessageA(ui.state.typeList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(ui.state.startList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SelectPosition(ui.state.typeList, settings.displayType, 5);
    SelectPosition(ui.state.startList, settings.startMode, 3);
    ShowCheck(ui.state.minimizeOnHide, settings.minimizeOnHide);
    ShowCheck(ui.state.switchIndicator, settings.switchIndicator);
    ShowWindowCalls(ui.state.windowCalls, settings.windowCalls);
    ShowNames(ui);
}

HKEY RootOf(RunKey key) { return key == RunKey::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// The apply's effects on the program's windows, the registry and the
// settings file.
class Win32DisplayEffects : public DisplayApplyEffects {
public:
    explicit Win32DisplayEffects(UiContext& context) : context_(context) {}

    void DestroySwitcher() override {
        const HWND switcher = reinterpret_cast<HWND>(context_.links.switcherWindow);
        if (switcher != nullptr) DestroyWindow(switcher);
        context_.actions.SwitcherGone(switcher);
    }
    bool CreateSwitcher(DisplayType type) override { return context_.actions.MakeSwitcher(type, 0) != nullptr; }
    // Only the right to set values is asked for: a user who may write the
    // Run key need not own it.
    bool WriteRunValue(RunKey key) override {
        OwnedRegKey run;
        const LONG opened =
            RegCreateKeyExA(RootOf(key), RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, run.Out(), nullptr);
        if (opened != ERROR_SUCCESS) {
            TraceError("RegCreateKeyExA", opened, RUN_KEY);
            return false;
        }
        const std::string value = RunValueText(ModulePath(context_.instance));
        const LONG written =
            RegSetValueExA(run.Get(), RUN_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
        if (written != ERROR_SUCCESS) TraceError("RegSetValueExA", written, RUN_VALUE);
        return written == ERROR_SUCCESS;
    }
    bool DeleteRunValue(RunKey key) override {
        OwnedRegKey run;
        const LONG opened = RegOpenKeyExA(RootOf(key), RUN_KEY, 0, KEY_SET_VALUE, run.Out());
        // Without the key there is no value to start the program.
        if (opened == ERROR_FILE_NOT_FOUND) return true;
        if (opened != ERROR_SUCCESS) {
            TraceError("RegOpenKeyExA", opened, RUN_KEY);
            return false;
        }
        const LONG deleted = RegDeleteValueA(run.Get(), RUN_VALUE);
        if (deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND) return true;
        TraceError("RegDeleteValueA", deleted, RUN_VALUE);
        return false;
    }
    bool SaveSettings(const Settings& settings) override { return moritelda::SaveSettings(settings); }

private:
    UiContext& context_;
};

void ReportApply(SettingsWindow& ui, const DisplayApplyResult& result) {
    const std::vector<unsigned> texts = ApplyReportTexts(result);
    if (texts.empty()) return;
    if (texts.front() == TEXT_CHANGES_APPLIED) {
        ShowNotice(nullptr, TEXT_CHANGES_APPLIED, NOTICE_TOPMOST_MESSAGE);
        return;
    }
    if (texts.front() == TEXT_FIRST_RUN) {
        ShowNotice(nullptr, TEXT_FIRST_RUN, NOTICE_TOPMOST_INFORMATION);
        return;
    }
    // The heading, then one line per part that failed.
    std::string report;
    for (unsigned text : texts) {
        if (!report.empty()) report += "\r\n";
        report += ui.context.Text(text);
    }
    ShowNoticeText(nullptr, report, NOTICE_TOPMOST_WARNING);
}

void OnApply(SettingsWindow& ui) {
    // A new switcher refreshes the task table: never inside another engine
    // operation's message box, nor at the end of the run.
    if (!ui.context.switches.Accepting()) return;
    const int typePosition = static_cast<int>(SendMessageA(ui.state.typeList, LB_GETCURSEL, 0, 0));
    const int startPosition = static_cast<int>(SendMessageA(ui.state.startList, LB_GETCURSEL, 0, 0));
    DisplayChecks checks;
    checks.minimizeOnHide = Checked(ui.state.minimizeOnHide);
    checks.switchIndicator = Checked(ui.state.switchIndicator);
    checks.windowCalls = ChosenWindowCalls(ui.state.windowCalls);
    Win32DisplayEffects effects(ui.context);
    const DisplayApplyResult result = ApplyDisplaySettings(ui.context.settings, typePosition, startPosition, checks,
                                                           NamesOfTheBoxes(ui), effects);
    ui.context.actions.SettingsApplied();
    if (!result.noDisplayType) {
        ShowChoicesInForce(ui);
        // The switcher's tips and the tray icon's tell the names in force.
        ui.context.actions.TellSwitcherTheDesktop();
    }
    ReportApply(ui, result);
}

void OnTypeListNotice(SettingsWindow& ui) {
    const LRESULT position = SendMessageA(ui.state.typeList, LB_GETCURSEL, 0, 0);
    if (position < 0 || position >= static_cast<LRESULT>(sizeof DISPLAY_ENTRIES / sizeof DISPLAY_ENTRIES[0])) return;
    SetWindowTextA(ui.state.description, ui.context.Text(DISPLAY_ENTRIES[position].description).c_str());
}

}  // namespace

void BuildDisplayPage(SettingsWindow& ui, HWND container) {
    MakeControls(ui, container, DISPLAY_PAGE_CONTROLS);
    MakeControls(ui, container, WINDOW_CALLS_CONTROLS);
    MakeNameBoxes(ui, container);
    MakeControls(ui, container, CHECK_BOXES);
    ui.state.typeList = GetDlgItem(container, ID_TYPE_LIST);
    ui.state.description = GetDlgItem(container, ID_TYPE_DESCRIPTION);
    ui.state.startList = GetDlgItem(container, ID_START_LIST);
    ui.state.minimizeOnHide = GetDlgItem(container, ID_MINIMIZE_ON_HIDE);
    ui.state.switchIndicator = GetDlgItem(container, ID_SWITCH_INDICATOR);
    ui.state.windowCalls = GetDlgItem(container, ID_WINDOW_CALLS);
    for (UINT text : WINDOW_CALLS_ENTRIES) {
        SendMessageA(ui.state.windowCalls, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ui.context.Text(text).c_str()));
    }

    int position = 0;
    for (const DisplayEntry& entry : DISPLAY_ENTRIES) {
        SendMessageA(ui.state.typeList, LB_INSERTSTRING, position++,
                     reinterpret_cast<LPARAM>(ui.context.Text(entry.name).c_str()));
    }
    position = 0;
    for (UINT text : START_ENTRIES) {
        SendMessageA(ui.state.startList, LB_INSERTSTRING, position++,
                     reinterpret_cast<LPARAM>(ui.context.Text(text).c_str()));
    }
    ShowChoicesInForce(ui);
}

void DisplayPageCommand(SettingsWindow& ui, int id, int notifyCode) {
    if (id == ID_TYPE_LIST) OnTypeListNotice(ui);
    else if (id == ID_DISPLAY_APPLY) OnApply(ui);
}

}  // namespace moritelda
