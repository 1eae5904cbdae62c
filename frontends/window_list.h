// The window list: a menu of every task grouped by desktop, the current
// desktop's group first. Choosing a task shows its desktop with the task
// active; with Shift held the task comes to the desktop shown instead.
#pragma once

#include "frontends/window_list_logic.h"
#include "ui/ui_context.h"

namespace moritelda {

class WindowList : public WindowObject {
public:
    explicit WindowList(UiContext& context);

    // Opens the list at the mouse pointer and carries out the choice.
    // Nothing opens while another request is under way (the list would show
    // a table that is being changed).
    void OpenAtPointer();

    // The kept looks of the tasks, for those whose program stops answering,
    // with the list's own copies of their icons; closed windows are
    // forgotten at each opening.
    TaskLookCache looks;
};

}  // namespace moritelda
