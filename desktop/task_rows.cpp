/*
 * Reorders the task table to follow the rows and writes each row's marks as show commands; records
 * no row names keep their commands and go after the rows' records, in their old order.
 */
#include "desktop/task_rows.h"

#include <memory>

namespace moritelda {

void ReflectTaskRows(DesktopState& state, const std::vector<TaskRow>& rows) {
    std::unique_ptr<TaskRecord> ordered[MAX_TASKS];
    std::int32_t count = 0;
    for (const TaskRow& row : rows) {
        for (std::int32_t i = 0; i < state.taskCount; ++i) {
            // A record taken leaves a null slot, so a second row naming the same window matches
            // nothing and each record is placed only once.
            if (!state.tasks[i] || state.tasks[i]->hwnd != row.hwnd) continue;
            TaskRecord& record = *state.tasks[i];
            for (int d = 1; d <= 4; ++d) {
                if (!row.marks[d - 1]) record.show[d] = SHOW_HIDE;
                else if (record.show[d] == SHOW_HIDE) record.show[d] = SHOW_NOACTIVATE;
            }
            ordered[count++] = std::move(state.tasks[i]);
            break;
        }
    }
    for (std::int32_t i = 0; i < state.taskCount; ++i) {
        if (state.tasks[i]) ordered[count++] = std::move(state.tasks[i]);
    }
    for (std::int32_t i = 0; i < count; ++i) state.tasks[i] = std::move(ordered[i]);
    state.taskCount = count;
}

}  // namespace moritelda
