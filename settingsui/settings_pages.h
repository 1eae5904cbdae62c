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

struct App;

void BuildTaskPage(App& app, HWND container);
void BuildHotkeyPage(App& app, HWND container);
void BuildAssignmentPage(App& app, HWND container);
void BuildAboutPage(App& app, HWND container);
void BuildDisplayPage(App& app, HWND container);

// The lists, filled again at every open of the window.
void FillTaskList(App& app);
void FillRuleList(App& app);
void FillTaskTitles(App& app);

// A WM_COMMAND: the control's identifier and its notification code.
void TaskPageCommand(App& app, int id);
void AssignmentPageCommand(App& app, int id, int notifyCode);
void DisplayPageCommand(App& app, int id, int notifyCode);
void HotkeyPageCommand(App& app, int id);
void AboutPageCommand(App& app, int id);

// The task list is owner-drawn, and a press on it toggles a check cell.
void DrawTaskRow(App& app, const DRAWITEMSTRUCT& item);
void ToggleTaskCheck(App& app, HWND listView);

}  // namespace moritelda
