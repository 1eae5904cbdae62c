// The shell's parts that moritelda lives in, driven as the user drives
// them: the notification icon, its tip and its menu, the window list opened
// from it, and the popup menus shown.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// The popup menus shown now; closed ones may stay as hidden windows.
std::vector<HWND> ShownMenus();

// The tip of moritelda's notification icon as the shell keeps it: the text
// of a tool of the shell's tip windows that starts with the program's name;
// "(no tip)" when there is none.
std::string TrayTip();

// Where Wine's taskbar shows the notification icon: near its right end.
POINT IconPoint();
// The tray icon's menu, opened by a real right click on the icon; drawn in
// full before it is returned, with the pointer gone from the icon, whose tip
// would cover the menu's last item. Null when no single menu opened.
HWND OpenTrayMenu();
// Closes the menus shown; true once none is.
bool CloseMenus();
// The window list from the tray icon's menu: the icon's menu opens at a real
// right click, its third item ("ウィンドウ一覧", "Window list") is taken with
// the keys, and the list opens where the pointer is. The list's menu
// window, or null.
HWND OpenListFromTray();

// The screen rows of the bottom lines of the window list's headings, top
// first, in screen coordinates: each heading's band ends in a line of the
// shadow colour, read in a column near the list's left edge, left of every
// icon and text (the icon's tip may cover the right edge).
std::vector<int> ListHeadingBottoms(HWND list);

// A popup menu shown now (the first found), or null.
HWND ShownMenu();
// Whether moritelda's notification icon of the tray window is there: the
// shell accepts a change to it.
bool IconPresent(HWND trayWindow);
// The desktop the icon shows, by the colour of its digit; 0 when it shows
// none, -1 when more than one.
int IconDesktop();
// Opens the icon's menu with a real right click, the pointer coming from
// elsewhere, and types the keys into it. False when no menu opened.
bool ChooseFromMenu(const char* keys);

}  // namespace harness
