/*
 * Reads screen or memory device contexts into Pixels through a top-down 32-bit DIB section and
 * compares what is drawn. DrawnOutOfOrder samples each listed window at one point that no window
 * above it covers and checks that point against the colour stored in the window's GWLP_USERDATA.
 * ShowsText draws a text in the menu font into memory, trims it to its inked pixels and searches
 * the window's screen area for an exact copy. Screenshot runs ImageMagick's import of the root
 * window on the host, but only when the environment names a directory.
 */
#include "pixels.h"

#include "processes.h"
#include "texts.h"
#include "window_state.h"

#include <algorithm>
#include <cstdio>

namespace harness {

namespace {

BOOL CALLBACK CollectVisible(HWND window, LPARAM context) {
    // EnumWindows lists top-level windows from the top of the z-order down. So the entries before
    // a window in visible are the windows above it.
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

bool Covers(HWND window, POINT point) {
    RECT rect;
    return GetWindowRect(window, &rect) && PtInRect(&rect, point);
}

}  // namespace

std::string DrawnOutOfOrder(const std::vector<HWND>& windows) {
    constexpr int STEP = 7;
    std::vector<HWND> visible;
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&visible));
    const HDC screen = GetDC(nullptr);
    std::string wrong;
    for (HWND window : windows) {
        const auto at = std::find(visible.begin(), visible.end(), window);
        // A window that is not visible, or is minimised, is skipped.
        if (at == visible.end() || IsIconic(window)) continue;
        RECT client;
        GetClientRect(window, &client);
        POINT corner{0, 0};
        ClientToScreen(window, &corner);
        bool looked = false;
        // Samples a grid every 7 pixels, inset 2 pixels from the client edges. For example, a 100
        // by 80 client tries x = 2, 9, ..., 93 and y = 2, 9, ..., 72.
        for (int y = client.top + 2; y < client.bottom - 2 && !looked; y += STEP) {
            for (int x = client.left + 2; x < client.right - 2 && !looked; x += STEP) {
                const POINT point{corner.x + x, corner.y + y};
                // A point covered by any window above is passed over. Setting looked ends both
                // loops at the first uncovered point, so each window is checked at one point only,
                // whether it matches or not.
                if (std::any_of(visible.begin(), at, [&](HWND above) { return Covers(above, point); })) continue;
                looked = true;
                const COLORREF expected = static_cast<COLORREF>(GetWindowLongPtrA(window, GWLP_USERDATA));
                const COLORREF drawn = GetPixel(screen, point.x, point.y);
                if (drawn == expected) continue;
                char line[200];
                // Each mismatch adds "title at (x,y) shows drawn, not its expected; ". The colours
                // are printed in COLORREF order, 0x00BBGGRR.
                std::snprintf(line, sizeof line, "%s at (%ld,%ld) shows %06lx, not its %06lx; ",
                              WindowTextA(window).c_str(), static_cast<long>(point.x), static_cast<long>(point.y),
                              static_cast<unsigned long>(drawn), static_cast<unsigned long>(expected));
                wrong += line;
            }
        }
    }
    ReleaseDC(nullptr, screen);
    return wrong;
}

Pixels Capture(HDC source, int left, int top, int width, int height) {
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.colours.resize(static_cast<std::size_t>(width) * height);
    const HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so index y * width + x in bits matches Pixels::At.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, left, top, SRCCOPY);
    // Flushes GDI's batched calls so the BitBlt has written the bits before they are read.
    GdiFlush();
    const DWORD* words = static_cast<const DWORD*>(bits);
    for (std::size_t i = 0; i < pixels.colours.size(); ++i) {
        // DIB words are 0x00RRGGBB, and RGB reorders them into COLORREF. For example, the word
        // 0x00FF8000 becomes RGB(0xFF, 0x80, 0x00), which is 0x000080FF.
        pixels.colours[i] = RGB((words[i] >> 16) & 0xFF, (words[i] >> 8) & 0xFF, words[i] & 0xFF);
    }
    // The DC's original bitmap is put back first, so the DIB section is no longer selected when it
    // is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

namespace {

// The text as the menu font draws it in that colour on that background,
// cut to the pixels the text touches.
Pixels DrawnText(const std::wstring& text, COLORREF colour, COLORREF background) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ oldFont = SelectObject(memory, font);
    SIZE size = {};
    GetTextExtentPoint32W(memory, text.c_str(), static_cast<int>(text.size()), &size);
    // A 4-pixel margin on each side, with the text drawn at (4, 4), means glyph pixels beyond the
    // measured extent are still captured.
    const int width = size.cx + 8, height = size.cy + 8;
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    RECT all = {0, 0, width, height};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    // Transparent mode draws only the glyphs and leaves the filled background between them.
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, colour);
    TextOutW(memory, 4, 4, text.c_str(), static_cast<int>(text.size()));
    const Pixels drawn = Capture(memory, 0, 0, width, height);
    SelectObject(memory, oldBitmap);
    SelectObject(memory, oldFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    // Finds the bounding box of every pixel that differs from the background. The start values lie
    // outside the bitmap, so the first hit replaces them.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (drawn.At(x, y) == background) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    Pixels cut;
    // A text with no drawn pixels comes back as an empty Pixels of width 0, which ShowsText
    // reports as not shown.
    if (right < 0) return cut;
    cut.width = right - left + 1;
    cut.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) cut.colours.push_back(drawn.At(x, y));
    return cut;
}

}  // namespace

// Whether the window shows the text on the screen now, drawn as a menu
// draws its items: the menu font, that colour, on that background.
bool ShowsText(HWND window, const std::string& utf8, COLORREF colour, COLORREF background) {
    const Pixels text = DrawnText(Wide(utf8), colour, background);
    if (text.width == 0) return false;
    RECT box = {};
    GetWindowRect(window, &box);
    const HDC screen = GetDC(nullptr);
    // Captures the whole window rectangle from the screen, frame included, so pixels of any window
    // above it are read as well.
    const Pixels shown = Capture(screen, box.left, box.top, box.right - box.left, box.bottom - box.top);
    ReleaseDC(nullptr, screen);
    // Tries every offset where the cut text fits. A match must be exact in every pixel, including
    // the colour and smoothing of the glyph edges.
    for (int y = 0; y + text.height <= shown.height; ++y) {
        for (int x = 0; x + text.width <= shown.width; ++x) {
            bool same = true;
            for (int ty = 0; same && ty < text.height; ++ty)
                for (int tx = 0; same && tx < text.width; ++tx) same = shown.At(x + tx, y + ty) == text.At(tx, ty);
            if (same) return true;
        }
    }
    return false;
}

// The tray icon's menu, opened by a real right click on the icon; drawn in
// full before it is returned, with the pointer gone from the icon, whose tip

void Screenshot(const char* name) {
    char directory[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("MORITELDA_SCREENSHOTS", directory, sizeof directory);
    // Nothing is done when the variable is unset, or when its value does not fit in MAX_PATH; in
    // that case GetEnvironmentVariableA returns the size it needs.
    if (length == 0 || length >= sizeof directory) return;
    // Let the last repaint reach the screen first.
    Sleep(300);
    // The directory and name are joined unchanged and wrapped in single quotes on the command
    // line.
    RunHostCommand(std::string("import -window root '") + directory + "/" + name + ".png'");
}

Pixels ScreenArea(int left, int top, int width, int height) {
    const HDC screen = GetDC(nullptr);
    const Pixels pixels = Capture(screen, left, top, width, height);
    ReleaseDC(nullptr, screen);
    return pixels;
}

int ScreenPixels::Count(int x0, int y0, int x1, int y1, COLORREF colour) const {
    int count = 0;
    // Both corners are included, so (0, 0, 1, 1) counts 4 pixels. The coordinates are relative to
    // the captured area and must lie inside it.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += At(x, y) == colour;
    return count;
}

}  // namespace harness
