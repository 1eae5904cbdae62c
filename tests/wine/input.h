// Real mouse input on the virtual screen, as the user gives it.
#pragma once

#include <windows.h>

namespace harness {

// Real mouse input on the virtual screen, as the user gives it (xdotool):
// a click of the button (1 left, 3 right) at a screen point, at a point of a
// window's client area, at its centre, on the close box of a caption that has
// only one, and on a line of a list box (lines of equal height).
bool ClickAt(int x, int y, int button = 1);
bool ClickInWindow(HWND window, int x, int y, int button = 1);
bool ClickCentre(HWND window);
bool ClickCloseBox(HWND window);
bool ClickListLine(HWND list, int position);

// A click on a tab of the settings window; true once that tab is selected.
bool ClickTab(HWND settings, int index);

// Notches of the real wheel (X button 4 up, 5 down) at the middle of a
// window, the pointer brought there first.
bool TurnWheelOver(HWND over, int button, int notches);

}  // namespace harness
