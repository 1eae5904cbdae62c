// Registering the program's window classes.
#pragma once

#include <windows.h>

namespace moritelda {

// Registers the class. A class of that name that this module registered
// already counts as registered (a window made again, a second front-end);
// any other failure is traced and answers false.
bool RegisterWindowClass(const WNDCLASSEXA& windowClass);

}  // namespace moritelda
