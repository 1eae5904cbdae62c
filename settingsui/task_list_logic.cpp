/*
 * Works out, from row numbers and column widths alone, which two task rows a move button exchanges
 * and which check column a click falls into.
 */
#include "settingsui/task_list_logic.h"

namespace moritelda {

std::optional<RowMove> PlanRowMove(int command, int selected, int rowCount) {
    if (selected < 0 || selected >= rowCount) return std::nullopt;
    switch (command) {
    case ID_ROW_UP:
        if (selected == 0) return std::nullopt;
        return RowMove{selected - 1, selected, selected - 1};
    case ID_ROW_DOWN:
        if (selected + 1 >= rowCount) return std::nullopt;
        return RowMove{selected, selected + 1, selected + 1};
    // With row 0 selected this plans an exchange of row 0 with itself, which changes nothing.
    case ID_ROW_TOP: return RowMove{0, selected, 0};
    case ID_ROW_BOTTOM: return RowMove{selected, rowCount - 1, rowCount - 1};
    default: return std::nullopt;
    }
}

int CheckColumnAt(int x, const int (&widths)[5]) {
    int start = widths[0];
    // With widths {380, 20, 20, 20, 20}, x = 390 gives column 1, while x = 400, the border between
    // columns 1 and 2, gives 0.
    if (x <= start) return 0;
    for (int d = 1; d <= 4; ++d) {
        // Both borders belong to no column.
        if (start < x && x < start + widths[d]) return d;
        start += widths[d];
    }
    return 0;
}

}  // namespace moritelda
