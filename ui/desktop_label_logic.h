// The texts by which the program tells the user a desktop, from the names of
// the settings: the switcher's cell tips, the tray icon's tip and menu, the
// window list's headings and the label of a desktop where it stands alone.
// A desktop without a name is told as it always was. No platform types, so
// that they are tested natively.
#pragma once

#include <cstdint>
#include <string>

#include "storage/settings.h"

namespace moritelda {

// The name of desktop 1 to 4; empty for a desktop without one, and for any
// other number.
const std::string& NameOfDesktop(const Settings& settings, std::int32_t desktop);

// A text of the string table with its first "%d" replaced by the desktop's
// number and its first "%s" by name, in whichever order the language puts
// them; every other byte as it stands, so a name's own "%" means nothing.
std::string FillDesktopText(const std::string& format, std::int32_t desktop, const std::string& name);

// The desktop's label where it stands alone, as a switch shows it: its name,
// or, without one, the numbered text (TEXT_LIST_DESKTOP, "Desktop %d")
// filled in.
std::string DesktopLabel(const Settings& settings, std::int32_t desktop, const std::string& numberedFormat);

// A text that tells the desktop by its number and, once it has a name, by
// that too: unnamedFormat filled with the number, or namedFormat with both.
std::string DesktopText(const Settings& settings, std::int32_t desktop, const std::string& unnamedFormat,
                        const std::string& namedFormat);

// The text of a menu item that shows text as it is: a menu takes "&" for the
// mark of the key that chooses the item, and "&&" for the sign itself.
std::string MenuItemText(const std::string& text);

}  // namespace moritelda
