// The skin switcher: a 60 x 30 picture of the four desktops that switches on
// a click, under the Start button (display type 1), floating (type 2) or in
// the place of the Start button (types 4 and 5).
#pragma once

#include <windows.h>

#include <cstdint>

namespace moritelda {

struct App;

// Each returns the new window, or null. The first tells the user why it made
// none; the others report nothing.
HWND CreateUnderStartSwitcher(App& app);
HWND CreateLayeredSwitcher(App& app);
// createParam 555 selects the star-button skin.
HWND CreateStartPlaceSwitcher(App& app, std::int32_t createParam);

// The shell has made a new taskbar ("TaskbarCreated"): a switcher of type 1,
// 4 or 5 lived in the old one and died with it, so it is made again in the
// new one. Other display types keep their window.
void RecreateSwitcherInNewTaskbar(App& app);

}  // namespace moritelda
