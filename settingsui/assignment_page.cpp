// The automatic assignment page: to be built.
#include "settingsui/settings_pages.h"

namespace moritelda {

void BuildAssignmentPage(App&, HWND) {}
void FillRuleList(App&) {}
void FillTaskTitles(App&) {}
void AssignmentPageCommand(App&, int, int) {}

}  // namespace moritelda
