// What the screen shows: pixels read in one copy, a text found where a menu
// would draw it, windows drawn in their stacking order, and screenshots.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// The pixels of an area of a device context (the screen's, or a memory
// one), read in one copy; At(x, y) relative to the area's top-left corner.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;
    COLORREF At(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};
Pixels Capture(HDC source, int left, int top, int width, int height);
// Whether the window shows the text (UTF-8) on the screen now, drawn as a
// menu draws its items: the menu font, that colour, on that background.
bool ShowsText(HWND window, const std::string& utf8, COLORREF colour, COLORREF background);

// The windows among these (task windows with the "painted:" prefix) that the
// screen does not show where the reported stacking order says it should: for
// each, a point of its client area that no visible window above it covers
// must have its colour. Empty when every one is drawn in its place; a window
// covered wholly by those above it is not looked at.
std::string DrawnOutOfOrder(const std::vector<HWND>& windows);

// When MORITELDA_SCREENSHOTS names a directory of the host, saves what the
// user sees now as NAME.png there (the README's pictures come from the
// tests); otherwise does nothing.
void Screenshot(const char* name);

// The pixels of an area of the screen as the user sees it now.
Pixels ScreenArea(int left, int top, int width, int height);

// The pixels of a screen area, read in one copy, to be looked at and counted
// by colour.
class ScreenPixels {
public:
    ScreenPixels(int left, int top, int width, int height) : pixels_(ScreenArea(left, top, width, height)) {}
    // At (x, y) relative to the area's top-left corner.
    COLORREF At(int x, int y) const { return pixels_.At(x, y); }
    // The pixels of that colour in the rectangle, corners included.
    int Count(int x0, int y0, int x1, int y1, COLORREF colour) const;

private:
    Pixels pixels_;
};

}  // namespace harness
