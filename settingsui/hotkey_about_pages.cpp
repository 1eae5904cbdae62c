// The hotkey page and the About page: to be built.
#include "settingsui/settings_pages.h"

namespace moritelda {

void BuildHotkeyPage(App&, HWND) {}
void BuildAboutPage(App&, HWND) {}
void HotkeyPageCommand(App&, int) {}
void AboutPageCommand(App&, int) {}

}  // namespace moritelda
