// The window list: a menu of every task grouped by desktop, the current
// desktop's group first. Choosing a task shows its desktop with the task
// active; with Shift held the task comes to the desktop shown instead.
#pragma once

namespace moritelda {

struct App;

// Opens the list at the mouse pointer and carries out the choice. Nothing
// opens while another request is under way (the list would show a table
// that is being changed).
void OpenWindowListAtPointer(App& app);

}  // namespace moritelda
