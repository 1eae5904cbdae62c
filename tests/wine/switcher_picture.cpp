/*
 * Reads the skin switcher's picture from the screen and tells which of its four cells is marked. A
 * 60 by 30 capture taken at the switcher's client origin is checked at fixed frame and divider
 * pixels, and then each cell's colours are counted. CellCentre gives a cell's click point from the
 * same layout.
 */
#include "switcher_picture.h"

#include "harness.h"

using namespace harness;

namespace frontend {

namespace {

constexpr int SKIN_WIDTH = 60;
constexpr int SKIN_HEIGHT = 30;
constexpr COLORREF DARK_GREY = RGB(128, 128, 128);
constexpr COLORREF LIGHT_GREY = RGB(192, 192, 192);
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);

}  // namespace

const SkinLayout SKIN1 = {2, 30, {{3, 3, 29, 13}, {31, 3, 56, 13}, {3, 15, 29, 25}, {31, 15, 56, 25}}};
const SkinLayout SKIN5 = {21, 39, {{22, 3, 38, 13}, {40, 3, 56, 13}, {22, 15, 38, 25}, {40, 15, 56, 25}}};

int MarkedCell(HWND switcher, const SkinLayout& skin, bool star) {
    POINT origin = {0, 0};
    ClientToScreen(switcher, &origin);
    const ScreenPixels picture(origin.x, origin.y, SKIN_WIDTH, SKIN_HEIGHT);
    const bool lines = picture.At(skin.frameLeft, 2) == DARK_GREY && picture.At(57, 26) == DARK_GREY &&
                       picture.At(skin.middleX, 8) == DARK_GREY && picture.At(skin.frameLeft + 5, 14) == DARK_GREY &&
                       picture.At(0, 0) == LIGHT_GREY;
    if (!lines) return 0;
    if (star && picture.Count(4, 9, 16, 19, BLACK) < 10) return 0;
    int marked = 0;
    for (int n = 1; n <= 4; ++n) {
        const CellBox& c = skin.cells[n - 1];
        // Corners are inclusive, so SKIN1's first cell {3,3,29,13} covers 27 by 11 = 297 pixels.
        const int area = (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1);
        const int dark = picture.Count(c.x0, c.y0, c.x1, c.y1, DARK_GREY);
        const int white = picture.Count(c.x0, c.y0, c.x1, c.y1, WHITE);
        const int light = picture.Count(c.x0, c.y0, c.x1, c.y1, LIGHT_GREY);
        const int black = picture.Count(c.x0, c.y0, c.x1, c.y1, BLACK);
        // Only the first cell that is wholly dark and white is marked; a second such cell, or a
        // cell not wholly light and black, fails the picture.
        if (white > 0 && dark + white == area && marked == 0) marked = n;
        else if (!(black > 0 && light + black == area)) return 0;
    }
    return marked;
}

POINT CellCentre(const SkinLayout& skin, int n) {
    const CellBox& c = skin.cells[n - 1];
    // Integer midpoint: SKIN1 cell 1 gives (16, 8).
    return POINT{(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
}

}  // namespace frontend
