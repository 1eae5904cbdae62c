// What the settings window's frame asks of its five pages. Each page builds
// its controls in its container once, when the window is created; the frame
// forwards each command to the page that owns its control identifier.
//
//   201-207  task page         TaskPageCommand
//   208      About page        AboutPageCommand
//   209-210  display page      DisplayPageCommand
//   222-228  hotkey page       HotkeyPageCommand
//   231-243  assignment page   AssignmentPageCommand
#pragma once

#include <windows.h>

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

// The task list is owner-drawn, and a press on it toggles a check cell.
void DrawTaskRow(SettingsWindow& ui, const DRAWITEMSTRUCT& item);
void ToggleTaskCheck(SettingsWindow& ui, HWND listView);

}  // namespace moritelda
