// The hotkey page, which edits and applies the three hotkeys of the settings,
// and the About page with the button that ends the program.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "resources/resource_ids.h"
#include "settingsui/hotkey_values.h"
#include "settingsui/settings_pages.h"
#include "shell/app.h"

namespace moritelda {

namespace {

constexpr int ID_QUIT = 208;

// The hotkey page's container; its controls are found by identifier.
HWND hotkeyPage = nullptr;

HWND MakeControl(App& app, HWND parent, const char* className, const char* text, DWORD style, int x, int y,
                 int width, int height, int id = 0) {
    // Clipped by their siblings, so that the order below alone decides which
    // of the overlapping controls is seen.
    return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x, y, width, height,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), app.instance, nullptr);
}

void ShowRow(const HotkeyRow& row, const HotkeySetting& setting) {
    const HotkeyControlValues values = ControlValuesOf(setting);
    SendMessageA(GetDlgItem(hotkeyPage, row.hotkeyControl), HKM_SETHOTKEY, values.hotkey, 0);
    SendMessageA(GetDlgItem(hotkeyPage, row.winKeyBox), BM_SETCHECK, values.winKeyCheck, 0);
}

// The row labels are 200 pixels tall and the instructions lie across the
// first row, so the controls overlap. From the top down: the controls the
// user works with, the explanation, then each row's label over the label of
// the row above it (whose text it would otherwise cover), and the
// instructions at the bottom. Every text that shows is then whole.
void StackOverlappingControls(HWND instructions, const HWND labels[HOTKEY_ROW_COUNT], HWND explanation,
                              HWND saveButton) {
    HWND topFirst[HOTKEY_ROW_COUNT * 2 + 1 + 1 + HOTKEY_ROW_COUNT + 1];
    int count = 0;
    for (const HotkeyRow& row : HOTKEY_ROWS) {
        topFirst[count++] = GetDlgItem(hotkeyPage, row.hotkeyControl);
        topFirst[count++] = GetDlgItem(hotkeyPage, row.winKeyBox);
    }
    topFirst[count++] = saveButton;
    topFirst[count++] = explanation;
    for (int row = HOTKEY_ROW_COUNT - 1; row >= 0; --row) topFirst[count++] = labels[row];
    topFirst[count++] = instructions;
    for (int i = 0; i < count; ++i) {
        SetWindowPos(topFirst[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

HotkeySaveTexts LoadSaveTexts(App& app) {
    HotkeySaveTexts texts;
    texts.notRegistered = app.LoadText(TEXT_HOTKEYS_NOT_REGISTERED);
    for (int row = 0; row < HOTKEY_ROW_COUNT; ++row) texts.rowLabels[row] = app.LoadText(HOTKEY_ROWS[row].labelText);
    texts.savedAnyway = app.LoadText(TEXT_HOTKEYS_SAVED_ANYWAY);
    texts.notSaved = app.LoadText(TEXT_HOTKEYS_NOT_SAVED);
    return texts;
}

// Applies what the rows show: the settings are written and the hotkeys
// registered again at once. A hotkey that another program holds stays
// without effect, so the user is told which; the settings are saved all the
// same, and a write that failed is told too.
void SaveHotkeys(App& app) {
    Settings& settings = app.settings.settings;
    for (const HotkeyRow& row : HOTKEY_ROWS) {
        const LRESULT hotkey = SendMessageA(GetDlgItem(hotkeyPage, row.hotkeyControl), HKM_GETHOTKEY, 0, 0);
        const LRESULT winKey = SendMessageA(GetDlgItem(hotkeyPage, row.winKeyBox), BM_GETCHECK, 0, 0);
        settings.*row.setting =
            SettingFromControls(settings.*row.setting, static_cast<std::uintptr_t>(hotkey),
                                static_cast<std::uintptr_t>(winKey));
    }
    const bool saved = SaveSettings(settings);
    const unsigned failed = RegisterHotkeys(app);

    const HotkeySaveReport report = ReportHotkeySave(HotkeyRowsToReport(settings, failed), saved,
                                                     app.programDir + "\\moritelda.ini", LoadSaveTexts(app));
    if (!report.show) return;
    const UINT icon = report.error ? MB_ICONERROR : MB_ICONWARNING;
    MessageBoxA(nullptr, report.text.c_str(), report.error ? "ERROR" : "Message", MB_OK | MB_TASKMODAL | icon);
}

}  // namespace

void BuildHotkeyPage(App& app, HWND container) {
    hotkeyPage = container;
    // The instructions stand above the rows: where the first row's label lies
    // over them, they could not be read.
    const HWND instructions = MakeControl(app, container, "STATIC", app.LoadText(TEXT_HOTKEY_HINT), 0, 20, 15, 570, 40);
    HWND labels[HOTKEY_ROW_COUNT] = {};
    const Settings& settings = app.settings.settings;
    for (int i = 0; i < HOTKEY_ROW_COUNT; ++i) {
        const HotkeyRow& row = HOTKEY_ROWS[i];
        const int y = 60 + 40 * i;
        labels[i] = MakeControl(app, container, "STATIC", app.LoadText(row.labelText), 0, 20, y, 450, 200);
        MakeControl(app, container, "msctls_hotkey32", "", WS_TABSTOP, 200, y, 150, 30, row.hotkeyControl);
        MakeControl(app, container, "BUTTON", app.LoadText(TEXT_WITH_WIN_KEY), BS_AUTOCHECKBOX | WS_TABSTOP, 370, y,
                    220, 30, row.winKeyBox);
        ShowRow(row, settings.*row.setting);
    }
    const HWND explanation =
        MakeControl(app, container, "STATIC", app.LoadText(TEXT_HOTKEY_EXPLANATION), 0, 20, 180, 500, 280);
    const HWND saveButton = MakeControl(app, container, "BUTTON", app.LoadText(TEXT_APPLY),
                                        BS_PUSHBUTTON | WS_TABSTOP, 400, 280, 200, 30, ID_HOTKEY_SAVE);
    StackOverlappingControls(instructions, labels, explanation, saveButton);
}

void BuildAboutPage(App& app, HWND container) {
    MakeControl(app, container, "STATIC", app.LoadText(TEXT_ABOUT), 0, 90, 70, 450, 200);
    MakeControl(app, container, "BUTTON", app.LoadText(TEXT_QUIT), BS_PUSHBUTTON | WS_TABSTOP, 400, 280, 200, 30,
                ID_QUIT);
}

void HotkeyPageCommand(App& app, int id) {
    if (id == ID_HOTKEY_SAVE) SaveHotkeys(app);
}

// The quit runs the program's normal end: every window is shown again.
void AboutPageCommand(App&, int id) {
    if (id == ID_QUIT) PostQuitMessage(0);
}

}  // namespace moritelda
