// The automatic assignment page: builds a rule from a few controls, lists the
// rules in order of precedence, and deletes and moves them. The rule table
// changes only through AddRule, DeleteRule and SwapRules, so a change counts
// and reaches the rule file at exit.
#include <windows.h>

#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "settingsui/rule_list.h"
#include "settingsui/settings_pages.h"
#include "shell/app.h"

namespace moritelda {

namespace {

constexpr int ID_DELETE_RULE = 231;
constexpr int ID_COPY_TITLE = 232;
constexpr int ID_COPY_CLASS = 233;
constexpr int ID_ADD_RULE = 234;
constexpr int ID_IGNORE = 236;
constexpr int ID_DESKTOP_FIRST = 237;  // 237 to 240: desktops 1 to 4
constexpr int ID_MOVE_UP = 242;
constexpr int ID_MOVE_DOWN = 243;

constexpr int KIND_ITEM_TITLE = 0;
constexpr int KIND_ITEM_CLASS = 1;
constexpr int MODE_ITEM_CONTAINS = 0;

// A copied title or class name, and the pattern as added, are as long as
// what a rule compares (the first 255 bytes of a title, 99 of a class name):
// an "equal" rule copied from a longer title still matches its window.
constexpr int PATTERN_LIMIT = RULE_TITLE_BUFFER;
constexpr int TITLE_BUFFER = 256;

// The page's controls, and the slot that each line of the rule list shows.
// The page exists once per process, as the settings window does.
struct AssignmentPage {
    HWND taskTitles = nullptr;
    HWND kind = nullptr;
    HWND pattern = nullptr;
    HWND mode = nullptr;
    HWND ignore = nullptr;
    HWND desktops[4] = {};
    HWND ruleList = nullptr;
    RuleLineSlots ruleLineSlots;
    // The window each item of the title list names, as at the last fill: the
    // task table may have changed since, and a copy must take the title the
    // user chose, not that of the task now at the same position.
    std::vector<HWND> titleWindows;
};

AssignmentPage page;

HWND MakeControl(App& app, HWND parent, const char* className, const char* text, DWORD style, int x, int y,
                 int width, int height, int id = 0) {
    return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), app.instance, nullptr);
}

HWND MakeLabel(App& app, HWND parent, UINT textId, int x, int y, int width, int height) {
    return MakeControl(app, parent, "STATIC", app.LoadText(textId), 0, x, y, width, height);
}

HWND MakeButton(App& app, HWND parent, UINT textId, int id, int x, int y, int width, int height) {
    return MakeControl(app, parent, "BUTTON", app.LoadText(textId), BS_PUSHBUTTON | WS_TABSTOP, x, y, width, height,
                       id);
}

// A drop-down list with fixed items, the first one selected.
HWND MakeChoice(App& app, HWND parent, UINT firstText, UINT secondText, int x, int y, int width) {
    const HWND combo = MakeControl(app, parent, "COMBOBOX", "",
                                   CBS_DROPDOWNLIST | CBS_DISABLENOSCROLL | WS_BORDER | WS_TABSTOP, x, y, width, 100);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(app.LoadText(firstText)));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(app.LoadText(secondText)));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return combo;
}

int Selection(HWND control, UINT getMessage) {
    return static_cast<int>(SendMessageA(control, getMessage, 0, 0));
}

bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) != BST_UNCHECKED; }

bool CodePageLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

RuleListTexts LoadListTexts(App& app) {
    RuleListTexts texts;
    texts.kindTitle = app.LoadText(TEXT_KIND_TITLE);
    texts.kindClass = app.LoadText(TEXT_KIND_CLASS);
    texts.particle = app.LoadText(TEXT_PARTICLE_GA);
    texts.modeContains = app.LoadText(TEXT_MODE_CONTAINS);
    texts.modeEquals = app.LoadText(TEXT_MODE_EQUALS);
    texts.showOn = app.LoadText(TEXT_SHOW_ON);
    texts.notShown = app.LoadText(TEXT_NOT_SHOWN);
    texts.ignore = app.LoadText(TEXT_IGNORE);
    return texts;
}

// The window of the chosen item of the title list; none when no item is
// chosen or its window has gone since the fill.
HWND ChosenTask() {
    const int k = Selection(page.taskTitles, CB_GETCURSEL);
    if (k < 0 || k >= static_cast<int>(page.titleWindows.size())) return nullptr;
    const HWND window = page.titleWindows[k];
    return IsWindow(window) ? window : nullptr;
}

void CopyFromTask(bool className, int kindItem) {
    const HWND task = ChosenTask();
    if (task == nullptr) return;
    char text[RULE_TITLE_BUFFER] = {};
    if (className) {
        GetClassNameA(task, text, RULE_CLASS_BUFFER);
    } else {
        GetWindowTextA(task, text, RULE_TITLE_BUFFER);
    }
    const std::string pattern = PatternFromWindowText(text);
    SendMessageA(page.pattern, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pattern.c_str()));
    SendMessageA(page.kind, CB_SETCURSEL, kindItem, 0);
}

void AddRuleFromControls(App& app) {
    const char kind = Selection(page.kind, CB_GETCURSEL) != KIND_ITEM_TITLE ? 'C' : 'T';
    char pattern[PATTERN_LIMIT] = {};
    SendMessageA(page.pattern, WM_GETTEXT, PATTERN_LIMIT, reinterpret_cast<LPARAM>(pattern));
    const std::int8_t mode = Selection(page.mode, CB_GETCURSEL) == MODE_ITEM_CONTAINS ? 2 : 1;
    std::int32_t mask = 0;
    if (Checked(page.ignore)) {
        mask = RULE_IGNORE;
    } else {
        for (int desktop = 0; desktop < 4; ++desktop) {
            if (Checked(page.desktops[desktop])) mask |= 1 << desktop;
        }
    }
    if (!AddRule(app.rules, pattern, kind, mask, mode)) {
        // Every slot holds a rule: the user must know that this one is not
        // in force, and how to make room for it.
        std::string text = app.LoadText(TEXT_RULES_FULL);
        const std::string::size_type place = text.find("%d");
        if (place != std::string::npos) text.replace(place, 2, std::to_string(MAX_RULES));
        MessageBoxA(nullptr, text.c_str(), "Message", MB_OK | MB_TASKMODAL | MB_ICONWARNING);
        return;
    }
    FillRuleList(app);
}

// The desktop boxes mean nothing for a rule that ignores its windows; they
// keep their marks while hidden.
void ShowDesktopBoxes() {
    const int show = Checked(page.ignore) ? SW_HIDE : SW_SHOW;
    for (HWND box : page.desktops) ShowWindow(box, show);
}

void ApplyToSelectedLine(App& app, RuleListOutcome (*command)(RuleTable&, const RuleLineSlots&, int)) {
    const int selected = Selection(page.ruleList, LB_GETCURSEL);
    const RuleListOutcome outcome = command(app.rules, page.ruleLineSlots, selected);
    if (!outcome.refill) return;
    FillRuleList(app);
    SendMessageA(page.ruleList, LB_SETCURSEL, static_cast<WPARAM>(outcome.selectLine), 0);
}

}  // namespace

void BuildAssignmentPage(App& app, HWND container) {
    MakeLabel(app, container, TEXT_CURRENT_TASKS, 20, 10, 160, 30);
    page.taskTitles = MakeControl(app, container, "COMBOBOX", "",
                                  CBS_DROPDOWNLIST | CBS_DISABLENOSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 170,
                                  10, 200, 150);
    MakeButton(app, container, TEXT_COPY_TITLE, ID_COPY_TITLE, 385, 10, 100, 25);
    MakeButton(app, container, TEXT_COPY_CLASS, ID_COPY_CLASS, 500, 10, 100, 25);

    page.kind = MakeChoice(app, container, TEXT_KIND_TITLE, TEXT_KIND_CLASS, 20, 60, 100);
    MakeLabel(app, container, TEXT_PARTICLE_GA, 130, 62, 20, 30);
    page.pattern =
        MakeControl(app, container, "EDIT", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 150, 60, 150, 25);
    page.mode = MakeChoice(app, container, TEXT_MODE_CONTAINS, TEXT_MODE_EQUALS, 310, 60, 100);

    page.ignore = MakeControl(app, container, "BUTTON", app.LoadText(TEXT_IGNORE), BS_AUTOCHECKBOX | WS_TABSTOP, 170,
                              95, 50, 30, ID_IGNORE);
    const char* const digits[4] = {"1", "2", "3", "4"};
    for (int desktop = 0; desktop < 4; ++desktop) {
        page.desktops[desktop] = MakeControl(app, container, "BUTTON", digits[desktop], BS_AUTOCHECKBOX | WS_TABSTOP,
                                             235 + 30 * desktop, 95, 30, 30, ID_DESKTOP_FIRST + desktop);
    }
    MakeLabel(app, container, TEXT_SHOW_ON, 355, 95, 100, 20);
    MakeButton(app, container, TEXT_ADD_RULE, ID_ADD_RULE, 430, 60, 180, 50);

    MakeLabel(app, container, TEXT_RULE_LIST_LABEL, 5, 140, 400, 20);
    page.ruleList =
        MakeControl(app, container, "LISTBOX", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP, 50, 160, 400, 150);
    MakeButton(app, container, TEXT_MOVE_UP, ID_MOVE_UP, 470, 200, 100, 30);
    MakeButton(app, container, TEXT_MOVE_DOWN, ID_MOVE_DOWN, 470, 240, 100, 30);
    MakeButton(app, container, TEXT_DELETE, ID_DELETE_RULE, 470, 280, 100, 30);
}

void FillRuleList(App& app) {
    if (page.ruleList == nullptr) return;
    SendMessageA(page.ruleList, LB_RESETCONTENT, 0, 0);
    const RuleListTexts texts = LoadListTexts(app);
    page.ruleLineSlots = ListRuleSlots(app.rules);
    for (int n = 0; n < page.ruleLineSlots.lineCount; ++n) {
        char line[RULE_LINE_SIZE];
        RuleLine(app.rules.slots[page.ruleLineSlots.slot[n]], texts, line, sizeof line, CodePageLeadByte);
        SendMessageA(page.ruleList, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line));
    }
}

void FillTaskTitles(App& app) {
    if (page.taskTitles == nullptr) return;
    SendMessageA(page.taskTitles, CB_RESETCONTENT, 0, 0);
    page.titleWindows.clear();
    for (int k = 0; k < MAX_TASKS && app.desktop.tasks[k]; ++k) {
        const HWND window = reinterpret_cast<HWND>(app.desktop.tasks[k]->hwnd);
        char title[TITLE_BUFFER] = {};
        GetWindowTextA(window, title, sizeof title);
        SendMessageA(page.taskTitles, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(title));
        page.titleWindows.push_back(window);
    }
}

void AssignmentPageCommand(App& app, int id, int notifyCode) {
    if (notifyCode != BN_CLICKED) return;
    switch (id) {
    case ID_COPY_TITLE: CopyFromTask(false, KIND_ITEM_TITLE); break;
    case ID_COPY_CLASS: CopyFromTask(true, KIND_ITEM_CLASS); break;
    case ID_ADD_RULE: AddRuleFromControls(app); break;
    case ID_IGNORE: ShowDesktopBoxes(); break;
    case ID_DELETE_RULE: ApplyToSelectedLine(app, DeleteRuleLine); break;
    case ID_MOVE_UP: ApplyToSelectedLine(app, MoveRuleLineUp); break;
    case ID_MOVE_DOWN: ApplyToSelectedLine(app, MoveRuleLineDown); break;
    default: break;
    }
}

}  // namespace moritelda
