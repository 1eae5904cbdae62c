/*
 * Measures and reads texts through a ruler window in another process, by sending it registered
 * messages and checking its answers against the controls of a window under test. TextSize asks the
 * ruler to measure one control's text and unpacks the answer into a size. TextsThatDoNotFit and
 * NoticeMisfits enumerate a window's controls, measure each shown text and build one report string
 * of the texts that need more room than the control's client area gives; an empty string means
 * every text fits. MenuTextOf has the ruler clear its window, then draw a title, and reads the
 * drawn pixels back from the screen once they have settled.
 */
#include "text_fit.h"

#include <cstdio>
#include <vector>

#include "harness.h"

using namespace harness;

namespace text_fit {

namespace {

// True only when every colour equals colour; an empty Pixels also gives true, so a zero-sized area
// counts as cleared.
bool AllOf(const Pixels& pixels, COLORREF colour) {
    for (COLORREF each : pixels.colours) {
        if (each != colour) return false;
    }
    return true;
}

}  // namespace

SIZE TextSize(HWND ruler, HWND control, int wrapWidth, UINT layoutDpi) {
    // Registered once, on the first call; the same name gives the same message number in the
    // ruler's process, which is how both sides agree on it.
    static const UINT measureMessage = RegisterWindowMessageA("MoriteldaTaskMeasure");
    static const UINT measureForDpiMessage = RegisterWindowMessageA("MoriteldaTaskMeasureForDpi");
    DWORD_PTR size = 0;
    // Without a layout DPI the wrap width is the whole lParam; with one, width and DPI are packed
    // into lParam's two words, so each must fit in 16 bits.
    if (layoutDpi == 0) {
        SendMessageTimeoutA(ruler, measureMessage, reinterpret_cast<WPARAM>(control), wrapWidth, SMTO_ABORTIFHUNG,
                            WAIT_MS, &size);
    } else {
        SendMessageTimeoutA(ruler, measureForDpiMessage, reinterpret_cast<WPARAM>(control),
                            MAKELPARAM(wrapWidth, layoutDpi), SMTO_ABORTIFHUNG, WAIT_MS, &size);
    }
    // The answer carries the width in its low word and the height in its high word; a send that
    // times out leaves size at 0, so the result is 0x0, which the callers report as a misfit.
    return {LOWORD(size), HIWORD(size)};
}

std::string TextsThatDoNotFit(HWND settings, HWND ruler, UINT dpi, UINT layoutDpi) {
    std::vector<HWND> controls;
    // EnumChildWindows visits descendants at every depth, not only direct children; the lambda
    // captures nothing, so it converts to the callback pointer and reaches the vector through
    // LPARAM.
    EnumChildWindows(
        settings,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    std::string misfits;
    for (HWND control : controls) {
        const std::string text = WindowTextA(control);
        // Hidden controls and controls without text are not checked.
        if (!IsWindowVisible(control) || text.empty()) continue;
        const bool isStatic = OfClass(control, "Static");
        // Only Static and Button controls are measured; edits, lists and the rest are skipped.
        if (!isStatic && !OfClass(control, "Button")) continue;
        // A control with a font of its own would be measured with another.
        // (Under Wine another process is always told of none: the font of
        // a window laid out again for another DPI is not seen here.)
        if (layoutDpi == 0 && SendMessageA(control, WM_GETFONT, 0, 0) != 0) {
            // Reported without measuring, and no size is given for it.
            misfits += "'" + text + "' has a font of its own; ";
            continue;
        }
        RECT client{};
        GetClientRect(control, &client);
        const LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
        // Only plain and automatic check boxes lose the room of their box; radio buttons and
        // three-state boxes are treated as push buttons here.
        const bool checkBox = !isStatic && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX);
        // A static text wraps at its width; a button's text stands on one
        // line inside its 2-px edges; a check box's beside its box, 13 px
        // and a gap of 3 at 100 %.
        const SIZE need = TextSize(ruler, control, isStatic ? client.right : 0, layoutDpi);
        // For a check box 100 px wide at dpi 144, MulDiv(16, 144, 96) is 24, so the text has 76
        // px; a push button loses 2 px of edge on each side.
        const LONG room = isStatic ? client.right : checkBox ? client.right - MulDiv(16, dpi, 96) : client.right - 4;
        // Push buttons also lose 2 px top and bottom; statics and check boxes keep their full
        // client height.
        const LONG height = isStatic || checkBox ? client.bottom : client.bottom - 4;
        // A width of 0 means the ruler gave no answer or measured nothing, and counts as a misfit.
        if (need.cx == 0 || need.cx > room || need.cy > height) {
            char line[128];
            std::snprintf(line, sizeof line, " (id %d) needs %ldx%ld in %ldx%ld; ", GetDlgCtrlID(control),
                          static_cast<long>(need.cx), static_cast<long>(need.cy), static_cast<long>(room),
                          static_cast<long>(height));
            misfits += "'" + text + "'" + line;
        }
    }
    return misfits;
}

Pixels MenuTextOf(HWND ruler, HWND titled, bool heading) {
    static const UINT drawMessage = RegisterWindowMessageA("MoriteldaTaskDrawMenuText");
    RECT client = {};
    GetClientRect(ruler, &client);
    POINT origin = {0, 0};
    ClientToScreen(ruler, &origin);
    // The colour the ruler's cleared window is expected to show on the screen.
    const COLORREF cleared = GetSysColor(COLOR_MENU);
    DWORD_PTR size = 0;
    // The first request carries no window, and the whole client area must then read as the menu
    // colour, so that text left by an earlier call is not taken for the new one.
    if (!SendMessageTimeoutA(ruler, drawMessage, 0, 1, SMTO_ABORTIFHUNG, WAIT_MS, &size) ||
        !WaitUntil([&] { return AllOf(ScreenArea(origin.x, origin.y, client.right, client.bottom), cleared); }, 3000)) {
        return {};
    }
    // lParam 2 asks for a heading's colours, 0 for a task's line; the answer's low and high words
    // are the drawn text's width and height.
    if (!SendMessageTimeoutA(ruler, drawMessage, reinterpret_cast<WPARAM>(titled), heading ? 2 : 0, SMTO_ABORTIFHUNG,
                             WAIT_MS, &size)) {
        return {};
    }
    Pixels text;
    const bool came = WaitUntil(
        [&] {
            // Only the area the text took is read, from the client area's origin on the screen.
            text = ScreenArea(origin.x, origin.y, LOWORD(size), HIWORD(size));
            if (AllOf(text, cleared)) return false;
            Sleep(100);
            // A second read 100 ms later must match the first, so a frame still being painted is
            // not returned.
            return ScreenArea(origin.x, origin.y, LOWORD(size), HIWORD(size)).colours == text.colours;
        },
        3000);
    return came ? text : Pixels{};
}

std::string NoticeMisfits(const MessageBoxView& box, HWND ruler) {
    static const UINT measureMessage = RegisterWindowMessageA("MoriteldaTaskMeasureMessageFont");
    std::vector<HWND> controls;
    EnumChildWindows(
        box.window,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    std::string misfits;
    // Counts the shown static texts, so that a box with none is reported rather than passing.
    int texts = 0;
    for (HWND control : controls) {
        if (!OfClass(control, "Static") || WindowTextA(control).empty() || !IsWindowVisible(control)) continue;
        ++texts;
        RECT client{};
        GetClientRect(control, &client);
        DWORD_PTR size = 0;
        // Measured in the message font, wrapped at the control's client width.
        SendMessageTimeoutA(ruler, measureMessage, reinterpret_cast<WPARAM>(control), client.right, SMTO_ABORTIFHUNG,
                            WAIT_MS, &size);
        const LONG width = LOWORD(size), height = HIWORD(size);
        if (width == 0 || width > client.right || height > client.bottom) {
            char line[96];
            std::snprintf(line, sizeof line, "needs %ldx%ld in %ldx%ld; ", static_cast<long>(width),
                          static_cast<long>(height), static_cast<long>(client.right), static_cast<long>(client.bottom));
            misfits += line;
        }
    }
    if (texts == 0) misfits += "no text control; ";
    return misfits;
}

}  // namespace text_fit
