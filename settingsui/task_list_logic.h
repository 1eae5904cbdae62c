// The task page's decisions, without the window system: which rows a move
// button exchanges, which check column a click falls into, and the exchange
// of two rows.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "resources/control_ids.h"

namespace moritelda {

// Two rows to exchange (a <= b) and the row to select afterwards.
struct RowMove {
    int a;
    int b;
    int select;
};

// The exchange a move button (ID_ROW_UP to ID_ROW_BOTTOM) asks for with row selected of rowCount rows
// selected; none when it changes nothing (the first row up, the last row
// down, no such row). The top and bottom buttons exchange the selected row
// with the first or last one: the rows in between keep their places.
std::optional<RowMove> PlanRowMove(int command, int selected, int rowCount);

// Exchanges rows a and b (a <= b, both within the rows); false, and nothing
// changed, outside those bounds.
template <typename Row>
bool ExchangeRows(std::vector<Row>& rows, int a, int b) {
    if (a < 0 || a > b || b >= static_cast<int>(rows.size())) return false;
    std::swap(rows[a], rows[b]);
    return true;
}

// The check column (desktop 1 to 4) under client x, given the widths of the
// columns 0 to 4; 0 for the task column, a border between two columns, or
// right of the last one.
int CheckColumnAt(int x, const int (&widths)[5]);

}  // namespace moritelda
