// The skin switcher's picture on the screen: where its cells are, and which
// one it marks as the desktop shown.
#pragma once

#include <windows.h>

namespace frontend {

// The cells of a skin in picture coordinates, corners included.
struct CellBox {
    int x0, y0, x1, y1;
};
struct SkinLayout {
    int frameLeft, middleX;
    CellBox cells[4];
};
extern const SkinLayout SKIN1;
extern const SkinLayout SKIN5;

// Reads the switcher's picture on the screen: the frame and dividing lines,
// the marked cell dark with a white digit, the others light with black
// digits, and for skin 5 the star button. The marked cell, or 0 when the
// picture is not right.
int MarkedCell(HWND switcher, const SkinLayout& skin, bool star);

// The point of a cell to click, in the switcher's client coordinates.
POINT CellCentre(const SkinLayout& skin, int n);

}  // namespace frontend
