// The task page's rows as they reach the task table: each row names its
// window and carries the user's check marks for desktops 1 to 4.
#pragma once

#include <vector>

#include "desktop/desktop_state.h"

namespace moritelda {

struct TaskRow {
    WindowHandle hwnd = NO_WINDOW;
    // Entry d - 1: the task is to be shown on desktop d.
    bool marks[4] = {};
};

// Writes the rows into the task table: the records take the order of the
// rows, and each gets its marks as show commands. A row is matched to its
// record by window handle, so a record that left the table since the list was
// filled is never written back; records the rows do not name (tasks found
// since the fill) keep their show commands and follow in their own order.
// A mark on a desktop where the task already shows (maximized, minimized or
// shown) keeps that show command; a new mark shows it without activation; a
// cleared mark hides it there.
void ReflectTaskRows(DesktopState& state, const std::vector<TaskRow>& rows);

}  // namespace moritelda
