// What the settings window's frame asks of its five pages. Each page builds
// its controls in its container once, when the window is created; the frame
// forwards each command to the page whose range of control identifiers
// (resources/control_ids.h) holds it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "resources/control_ids.h"

namespace moritelda {

class SettingsWindow;

void BuildTaskPage(SettingsWindow& ui, HWND container);
void BuildHotkeyPage(SettingsWindow& ui, HWND container);
void BuildAssignmentPage(SettingsWindow& ui, HWND container);
void BuildAboutPage(SettingsWindow& ui, HWND container);
void BuildDisplayPage(SettingsWindow& ui, HWND container);

// The lists, filled again at every open of the window.
void FillTaskList(SettingsWindow& ui);
void FillRuleList(SettingsWindow& ui);
void FillTaskTitles(SettingsWindow& ui);

// A WM_COMMAND: the control's identifier and its notification code.
void TaskPageCommand(SettingsWindow& ui, int id);
void AssignmentPageCommand(SettingsWindow& ui, int id, int notifyCode);
void DisplayPageCommand(SettingsWindow& ui, int id, int notifyCode);
void HotkeyPageCommand(SettingsWindow& ui, int id);
void AboutPageCommand(int id);

// The notification the task list's own procedure sends its page for a press
// that it handled: the code of an item activation, which has no point.
constexpr UINT TASK_LIST_ACTIVATE = LVN_ITEMACTIVATE;

// The task list's columns at the DPI the window is laid out for.
void LayOutTaskList(SettingsWindow& ui);

// The task list is owner-drawn, and a press on it toggles a check cell.
void DrawTaskRow(SettingsWindow& ui, const DRAWITEMSTRUCT& item);
void ToggleTaskCheck(SettingsWindow& ui, HWND listView);

}  // namespace moritelda
