// The window list's decisions, without the window system: which lines the
// list has and in which order, what a chosen line asks for, how a title is
// cut for it, and what is listed for a task whose program does not answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/text_cut.h"
#include "platform/window_system.h"

namespace moritelda {

// A listed title has at most this many bytes; a longer one is cut on a whole
// character and ends in "...".
constexpr std::size_t LIST_TITLE_BYTES = 60;
// The least height of a line of the list, in pixels at 100 % (96 DPI): room
// for a small icon. A larger menu font makes the lines taller.
constexpr int LIST_LINE_HEIGHT = 20;
// The menu command of line i is FIRST_LIST_COMMAND + i; 0 means none chosen.
constexpr int FIRST_LIST_COMMAND = 1;

// A task as the list sees it: its window and the desktops it is on (bit 0
// for desktop 1 up to bit 3 for desktop 4).
struct ListedTask {
    WindowHandle window = NO_WINDOW;
    std::int32_t desktopMask = 0;
};

// One line of the list: the heading of a desktop (window NO_WINDOW), or a
// task under the heading of that desktop.
struct ListLine {
    std::int32_t desktop = 0;
    WindowHandle window = NO_WINDOW;
    bool operator==(const ListLine& other) const { return desktop == other.desktop && window == other.window; }
};

// Every desktop's heading followed by its tasks in table order, the current
// desktop's group first, then the others from 1 to 4. A task on several
// desktops is under each of them.
std::vector<ListLine> WindowListLines(const std::vector<ListedTask>& tasks, std::int32_t currentDesktop);

// What choosing a line asks for: show its desktop with the task active, or,
// with Shift held, bring the task from that desktop to the current one.
struct ListChoice {
    WindowHandle window = NO_WINDOW;  // none: nothing to do
    std::int32_t desktop = 0;
    bool bring = false;
};
// The choice behind a menu command; nothing for 0 (the menu closed), a
// heading, or a command of no line.
ListChoice WindowListChoice(const std::vector<ListLine>& lines, int command, bool shiftHeld);

// The title as the list shows it: cut to LIST_TITLE_BYTES on a whole
// character, with "..." at the end when it was cut.
std::string ListTitle(const std::string& title, LeadByteTest isLead);

// What the list shows of a task: its title and its icon (a handle of the
// window system, 0 for none).
struct TaskLook {
    std::string title;
    std::uintptr_t icon = 0;
};

// The last look each task answered with, so that a task whose program hangs
// is still listed as it was, without waiting for it. An icon handle that a
// program gives stays its program's: it may destroy it, or end, and the
// handle then names nothing or another icon. So the cache keeps its own copy
// of each icon, made when the task answered, and frees the copies it drops.
class TaskLookCache {
public:
    // Makes the list's own copy of a program's icon (0 when none can be
    // made), and frees a copy; without them the handles are kept as given.
    using CopyIcon = std::function<std::uintptr_t(std::uintptr_t)>;
    using FreeIcon = std::function<void(std::uintptr_t)>;
    TaskLookCache() = default;
    TaskLookCache(CopyIcon copy, FreeIcon free) : copy_(std::move(copy)), free_(std::move(free)) {}
    ~TaskLookCache();
    TaskLookCache(const TaskLookCache&) = delete;
    TaskLookCache& operator=(const TaskLookCache&) = delete;

    // A task that answered: what it gave is listed and kept. The icon it gave
    // may be 0; then the one kept is listed, or the fallback.
    TaskLook Answered(WindowHandle window, const TaskLook& now, std::uintptr_t fallbackIcon);
    // A task that did not answer in time: what it gave last, with the title
    // read now when it gave none then, and the fallback icon when it never
    // gave one.
    TaskLook Silent(WindowHandle window, const std::string& titleNow, std::uintptr_t fallbackIcon) const;
    // Forgets every window but these (the tasks of the table now).
    void KeepOnly(const std::vector<WindowHandle>& windows);
    std::size_t Size() const { return kept_.size(); }

private:
    void Free(std::uintptr_t icon) const {
        if (icon != 0 && free_) free_(icon);
    }

    std::map<WindowHandle, TaskLook> kept_;
    CopyIcon copy_;
    FreeIcon free_;
};

}  // namespace moritelda
