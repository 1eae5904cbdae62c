// STAND-IN for the window list, which its own front-end brings: until then
// its hotkey is registered and dispatched, and opens nothing.
#include "frontends/window_list.h"

namespace moritelda {

void OpenWindowListAtPointer(App&) {}

}  // namespace moritelda
