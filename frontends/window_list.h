// The window list: a menu of the tasks of every desktop, opened at the mouse
// pointer by its hotkey; choosing a task goes to it.
#pragma once

namespace moritelda {

struct App;

// Opens the window list where the mouse pointer is.
void OpenWindowListAtPointer(App& app);

}  // namespace moritelda
