// The automatic assignment page: builds a rule from a few controls, lists the
// rules in order of precedence, and deletes and moves them. The rule table
// changes only through AddRule, DeleteRule and SwapRules, so a change counts
// and reaches the rule file at exit.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/notices.h"
#include "platform/resource_texts.h"
#include "resources/control_ids.h"
#include "resources/resource_ids.h"
#include "settingsui/page_controls.h"
#include "settingsui/rule_list_logic.h"
#include "settingsui/settings_pages.h"
#include "settingsui/settings_window.h"

namespace moritelda {

namespace {

// Positions of the items FillChoice adds: the kind list gets title then class, the mode list
// contains then equals, so position 0 is title or contains.
constexpr int KIND_ITEM_TITLE = 0;
constexpr int KIND_ITEM_CLASS = 1;
constexpr int MODE_ITEM_CONTAINS = 0;

// A copied title or class name, and the pattern as added, are as long as
// what a rule compares (the first 255 bytes of a title, 99 of a class name):
// an "equal" rule copied from a longer title still matches its window.
constexpr int PATTERN_LIMIT = RULE_TITLE_BUFFER;
// Room for the 255 bytes GetWindowTextA copies into a task title, plus the terminating zero.
constexpr int TITLE_BUFFER = 256;

// Shared styles for the page table's buttons, auto check boxes and drop-down lists.
constexpr DWORD BUTTON_STYLE = WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD CHECK_STYLE = WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD CHOICE_STYLE = WS_VISIBLE | CBS_DROPDOWNLIST | CBS_DISABLENOSCROLL | WS_BORDER | WS_TABSTOP;

// The page's controls, in the order of Tab.
const ControlRow ASSIGNMENT_PAGE_CONTROLS[] = {
    {"STATIC", TEXT_CURRENT_TASKS, nullptr, WS_VISIBLE, 20, 10, 160, 30, 0},
    {"COMBOBOX", 0, "", CHOICE_STYLE | WS_VSCROLL, 170, 10, 200, 150, ID_TASK_TITLES},
    {"BUTTON", TEXT_COPY_TITLE, nullptr, BUTTON_STYLE, 385, 10, 100, 25, ID_COPY_TITLE},
    {"BUTTON", TEXT_COPY_CLASS, nullptr, BUTTON_STYLE, 500, 10, 100, 25, ID_COPY_CLASS},
    {"COMBOBOX", 0, "", CHOICE_STYLE, 20, 60, 100, 100, ID_RULE_KIND},
    {"STATIC", TEXT_PARTICLE_GA, nullptr, WS_VISIBLE, 130, 62, 20, 30, 0},
    {"EDIT", 0, "", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 150, 60, 150, 25, ID_RULE_PATTERN},
    {"COMBOBOX", 0, "", CHOICE_STYLE, 310, 60, 100, 100, ID_RULE_MODE},
    {"BUTTON", TEXT_IGNORE, nullptr, CHECK_STYLE, 170, 95, 50, 30, ID_IGNORE},
    {"BUTTON", 0, "1", CHECK_STYLE, 235, 95, 30, 30, ID_DESKTOP_1},
    {"BUTTON", 0, "2", CHECK_STYLE, 265, 95, 30, 30, ID_DESKTOP_1 + 1},
    {"BUTTON", 0, "3", CHECK_STYLE, 295, 95, 30, 30, ID_DESKTOP_1 + 2},
    {"BUTTON", 0, "4", CHECK_STYLE, 325, 95, 30, 30, ID_DESKTOP_1 + 3},
    {"STATIC", TEXT_SHOW_ON, nullptr, WS_VISIBLE, 355, 95, 100, 20, 0},
    {"BUTTON", TEXT_ADD_RULE, nullptr, BUTTON_STYLE, 430, 60, 180, 50, ID_ADD_RULE},
    {"STATIC", TEXT_RULE_LIST_LABEL, nullptr, WS_VISIBLE, 5, 140, 400, 20, 0},
    {"LISTBOX", 0, "", WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 50, 160, 400, 150, ID_RULE_LIST},
    {"BUTTON", TEXT_MOVE_UP, nullptr, BUTTON_STYLE, 470, 200, 100, 30, ID_MOVE_UP},
    {"BUTTON", TEXT_MOVE_DOWN, nullptr, BUTTON_STYLE, 470, 240, 100, 30, ID_MOVE_DOWN},
    {"BUTTON", TEXT_DELETE, nullptr, BUTTON_STYLE, 470, 280, 100, 30, ID_DELETE_RULE},
};

// A drop-down list with fixed items, the first one selected.
void FillChoice(const UiContext& context, HWND combo, UINT firstText, UINT secondText) {
    // Items go in at the end in call order, so position 0 is firstText, and CB_SETCURSEL 0 selects
    // it.
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(context.Text(firstText).c_str()));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(context.Text(secondText).c_str()));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

// Gives -1 when nothing is selected, which CB_GETCURSEL and LB_GETCURSEL both return for no
// selection.
int Selection(HWND control, UINT getMessage) { return static_cast<int>(SendMessageA(control, getMessage, 0, 0)); }

// Any state other than BST_UNCHECKED counts as checked.
bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) != BST_UNCHECKED; }

// The words RuleLine joins into a list line, loaded again from the string table on each fill.
RuleListTexts LoadListTexts(SettingsWindow& ui) {
    RuleListTexts texts;
    texts.kindTitle = ui.context.Text(TEXT_KIND_TITLE);
    texts.kindClass = ui.context.Text(TEXT_KIND_CLASS);
    texts.particle = ui.context.Text(TEXT_PARTICLE_GA);
    texts.modeContains = ui.context.Text(TEXT_MODE_CONTAINS);
    texts.modeEquals = ui.context.Text(TEXT_MODE_EQUALS);
    texts.showOn = ui.context.Text(TEXT_SHOW_ON);
    texts.notShown = ui.context.Text(TEXT_NOT_SHOWN);
    texts.ignore = ui.context.Text(TEXT_IGNORE);
    return texts;
}

// The window of the chosen item of the title list; none when no item is
// chosen or its window has gone since the fill.
HWND ChosenTask(const AssignmentPageState& page) {
    const int k = Selection(page.taskTitles, CB_GETCURSEL);
    if (k < 0 || k >= static_cast<int>(page.titleWindows.size())) return nullptr;
    const HWND window = page.titleWindows[k];
    return IsWindow(window) ? window : nullptr;
}

// kindItem sets the kind list to match what was copied, so copying a class name also turns the
// rule into a class rule. The buffer is zeroed, so a failed read leaves an empty pattern; a class
// name is read into at most RULE_CLASS_BUFFER bytes.
void CopyFromTask(AssignmentPageState& page, bool className, int kindItem) {
    const HWND task = ChosenTask(page);
    if (task == nullptr) return;
    char text[RULE_TITLE_BUFFER] = {};
    if (className) {
        GetClassNameA(task, text, RULE_CLASS_BUFFER);
    } else {
        GetWindowTextA(task, text, RULE_TITLE_BUFFER);
    }
    // The raw title or class goes through PatternFromWindowText before it reaches the pattern box.
    const std::string pattern = PatternFromWindowText(text);
    SendMessageA(page.pattern, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pattern.c_str()));
    SendMessageA(page.kind, CB_SETCURSEL, kindItem, 0);
}

void AddRuleFromControls(SettingsWindow& ui) {
    AssignmentPageState& page = ui.state.assignment;
    // Any position but title gives 'C', so with no selection (-1) the rule is a class rule.
    const char kind = Selection(page.kind, CB_GETCURSEL) != KIND_ITEM_TITLE ? 'C' : 'T';
    char pattern[PATTERN_LIMIT] = {};
    // WM_GETTEXT copies at most PATTERN_LIMIT - 1 bytes plus a zero, cutting a longer typed
    // pattern to the length a rule compares.
    SendMessageA(page.pattern, WM_GETTEXT, PATTERN_LIMIT, reinterpret_cast<LPARAM>(pattern));
    // Contains gives 2; equals, or no selection (-1), gives 1.
    const std::int8_t mode = Selection(page.mode, CB_GETCURSEL) == MODE_ITEM_CONTAINS ? 2 : 1;
    std::int32_t mask = 0;
    // Ignore sets the mask to RULE_IGNORE alone, dropping the desktop marks. Otherwise desktop d +
    // 1 sets bit d: boxes 1 and 3 checked give 1 | 4 = 5, and no box checked leaves 0.
    if (Checked(page.ignore)) {
        mask = RULE_IGNORE;
    } else {
        for (int desktop = 0; desktop < 4; ++desktop) {
            if (Checked(page.desktops[desktop])) mask |= 1 << desktop;
        }
    }
    if (!AddRule(ui.context.rules, pattern, kind, mask, mode)) {
        // Every slot holds a rule: the user must know that this one is not
        // in force, and how to make room for it.
        std::string text = ui.context.Text(TEXT_RULES_FULL);
        // Only the first "%d" is replaced, by MAX_RULES; a text without one is shown as it stands.
        const std::string::size_type place = text.find("%d");
        if (place != std::string::npos) text.replace(place, 2, std::to_string(MAX_RULES));
        ShowNoticeText(nullptr, text, NOTICE_TASK_MODAL_WARNING);
        return;
    }
    // The list is rebuilt only after a successful add, so the new rule shows in its place of
    // precedence.
    FillRuleList(ui);
}

// The desktop boxes mean nothing for a rule that ignores its windows; they
// keep their marks while hidden.
void ShowDesktopBoxes(const AssignmentPageState& page) {
    const int show = Checked(page.ignore) ? SW_HIDE : SW_SHOW;
    for (HWND box : page.desktops) ShowWindow(box, show);
}

// The selected line, or -1, goes to the command with ruleLineSlots from the last fill, which maps
// each line to its table slot. The command alone decides whether the table changed.
void ApplyToSelectedLine(SettingsWindow& ui, RuleListOutcome (*command)(RuleTable&, const RuleLineSlots&, int)) {
    AssignmentPageState& page = ui.state.assignment;
    const int selected = Selection(page.ruleList, LB_GETCURSEL);
    const RuleListOutcome outcome = command(ui.context.rules, page.ruleLineSlots, selected);
    // Nothing changed, so the list and its selection are left as they are.
    if (!outcome.refill) return;
    FillRuleList(ui);
    // Reselecting outcome.selectLine keeps the moved rule selected, so repeated moves carry on
    // from it.
    SendMessageA(page.ruleList, LB_SETCURSEL, static_cast<WPARAM>(outcome.selectLine), 0);
}

}  // namespace

// Handles are fetched by identifier after MakeControls has made every control. The rule list and
// title list are not filled here; until this has run their handles are null and FillRuleList and
// FillTaskTitles return at once.
void BuildAssignmentPage(SettingsWindow& ui, HWND container) {
    AssignmentPageState& page = ui.state.assignment;
    MakeControls(ui, container, ASSIGNMENT_PAGE_CONTROLS);
    page.taskTitles = GetDlgItem(container, ID_TASK_TITLES);
    page.kind = GetDlgItem(container, ID_RULE_KIND);
    page.pattern = GetDlgItem(container, ID_RULE_PATTERN);
    page.mode = GetDlgItem(container, ID_RULE_MODE);
    page.ignore = GetDlgItem(container, ID_IGNORE);
    for (int desktop = 0; desktop < 4; ++desktop) {
        page.desktops[desktop] = GetDlgItem(container, ID_DESKTOP_1 + desktop);
    }
    page.ruleList = GetDlgItem(container, ID_RULE_LIST);
    FillChoice(ui.context, page.kind, TEXT_KIND_TITLE, TEXT_KIND_CLASS);
    FillChoice(ui.context, page.mode, TEXT_MODE_CONTAINS, TEXT_MODE_EQUALS);
}

void FillRuleList(SettingsWindow& ui) {
    AssignmentPageState& page = ui.state.assignment;
    if (page.ruleList == nullptr) return;
    SendMessageA(page.ruleList, LB_RESETCONTENT, 0, 0);
    const RuleListTexts texts = LoadListTexts(ui);
    // The slot map is rebuilt together with the lines, so list line n always stands for slot[n].
    page.ruleLineSlots = ListRuleSlots(ui.context.rules);
    for (int n = 0; n < page.ruleLineSlots.lineCount; ++n) {
        char line[RULE_LINE_SIZE];
        RuleLine(ui.context.rules.slots[page.ruleLineSlots.slot[n]], texts, line, sizeof line, SystemLeadByte);
        // Index -1 appends, so the lines keep the order of the slot map.
        SendMessageA(page.ruleList, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line));
    }
}

void FillTaskTitles(SettingsWindow& ui) {
    AssignmentPageState& page = ui.state.assignment;
    if (page.taskTitles == nullptr) return;
    SendMessageA(page.taskTitles, CB_RESETCONTENT, 0, 0);
    page.titleWindows.clear();
    // The task table ends at its first null entry or after MAX_TASKS entries, whichever comes
    // first.
    for (int k = 0; k < MAX_TASKS && ui.context.desktop.tasks[k]; ++k) {
        const HWND window = reinterpret_cast<HWND>(ui.context.desktop.tasks[k]->hwnd);
        char title[TITLE_BUFFER] = {};
        GetWindowTextA(window, title, sizeof title);
        SendMessageA(page.taskTitles, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(title));
        // Pushed in the order the items are appended, so combo item k and titleWindows[k] name the
        // same window, as ChosenTask expects.
        page.titleWindows.push_back(window);
    }
}

void AssignmentPageCommand(SettingsWindow& ui, int id, int notifyCode) {
    AssignmentPageState& page = ui.state.assignment;
    // Only clicks act; other notifications, such as a changed drop-down selection or edited
    // pattern, are ignored. An auto check box has already toggled when BN_CLICKED arrives, so
    // ShowDesktopBoxes reads the new state.
    if (notifyCode != BN_CLICKED) return;
    switch (id) {
    case ID_COPY_TITLE: CopyFromTask(page, false, KIND_ITEM_TITLE); break;
    case ID_COPY_CLASS: CopyFromTask(page, true, KIND_ITEM_CLASS); break;
    case ID_ADD_RULE: AddRuleFromControls(ui); break;
    case ID_IGNORE: ShowDesktopBoxes(page); break;
    case ID_DELETE_RULE: ApplyToSelectedLine(ui, DeleteRuleLine); break;
    case ID_MOVE_UP: ApplyToSelectedLine(ui, MoveRuleLineUp); break;
    case ID_MOVE_DOWN: ApplyToSelectedLine(ui, MoveRuleLineDown); break;
    default: break;
    }
}

}  // namespace moritelda
