// Whether the texts of moritelda's windows fit their controls, measured by a
// ruler: a task window (task_windows.exe) of a program started at the same
// DPI as moritelda, which measures and draws texts as the system does for
// it.
#pragma once

#include <windows.h>

#include <string>

#include "message_boxes.h"
#include "pixels.h"

namespace text_fit {

// The size of the control's text as a task program (started at the same DPI
// as the control's program) draws it in the system's font: wrapped at that
// width, or on one line for 0. With a layout DPI other than 0, in the
// system's font made for that DPI, as a window laid out again for a monitor
// of another scale gives it its controls.
SIZE TextSize(HWND ruler, HWND control, int wrapWidth, UINT layoutDpi = 0);

// Every static text, push button and check box shown on the page, whose text
// does not fit the control: each with what it needs and what it has. The
// window is laid out for the DPI; the ruler is a program started at the same
// DPI as the window's program, and measures in the system's font, or, where
// the window's DPI is another (layoutDpi), in that font made for it.
std::string TextsThatDoNotFit(HWND settings, HWND ruler, UINT dpi, UINT layoutDpi = 0);

// The title of the window as a menu item of a program at the ruler's DPI
// draws it (in the colours of a heading of the window list, or of a task's
// line): drawn by the ruler in its own window and read from the screen once
// it is there. A window's drawing reaches the screen a moment later, so the
// ruler's window is cleared first and the text read once it has come and
// stays. Empty when the ruler did not answer or nothing came.
harness::Pixels MenuTextOf(HWND ruler, HWND titled, bool heading = false);

// The text controls of a message box whose text does not fit them as the
// system's message font draws it at the ruler's DPI (the message box's own
// font), wrapped at the control's width: each with what it needs and has.
// A box without a text control is a misfit too.
std::string NoticeMisfits(const harness::MessageBoxView& box, HWND ruler);

}  // namespace text_fit
