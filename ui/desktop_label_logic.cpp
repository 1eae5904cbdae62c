/*
 * Builds the texts that name a desktop from the settings and a format of the string table.
 * NameOfDesktop bounds the desktop number before reading the names; DesktopLabel and DesktopText
 * choose between the name and a format, and FillDesktopText puts the number and name into that
 * format. MenuItemText doubles ampersands so a menu shows them.
 */
#include "ui/desktop_label_logic.h"

namespace moritelda {

const std::string& NameOfDesktop(const Settings& settings, std::int32_t desktop) {
    // A static empty string, so a reference can be returned for numbers outside the names.
    static const std::string none;
    if (desktop < 1 || desktop > NAMED_DESKTOPS) return none;
    // Desktop 1 is index 0.
    return settings.desktopNames[desktop - 1];
}

std::string FillDesktopText(const std::string& format, std::int32_t desktop, const std::string& name) {
    std::string text;
    bool numberPut = false;
    bool namePut = false;
    for (std::size_t at = 0; at < format.size(); ++at) {
        // A "%" as the last byte is copied as it stands.
        if (format[at] == '%' && at + 1 < format.size()) {
            const char kind = format[at + 1];
            // With "%d: %s", 2 and "Work" the text is "2: Work"; in "%d %d" the second "%d" stays
            // as it is.
            if (kind == 'd' && !numberPut) {
                text += std::to_string(desktop);
                numberPut = true;
                ++at;
                continue;
            }
            if (kind == 's' && !namePut) {
                text += name;
                namePut = true;
                ++at;
                continue;
            }
        }
        text += format[at];
    }
    return text;
}

std::string DesktopLabel(const Settings& settings, std::int32_t desktop, const std::string& numberedFormat) {
    const std::string& name = NameOfDesktop(settings, desktop);
    return name.empty() ? FillDesktopText(numberedFormat, desktop, "") : name;
}

std::string DesktopText(const Settings& settings, std::int32_t desktop, const std::string& unnamedFormat,
                        const std::string& namedFormat) {
    const std::string& name = NameOfDesktop(settings, desktop);
    return FillDesktopText(name.empty() ? unnamedFormat : namedFormat, desktop, name);
}

std::string MenuItemText(const std::string& text) {
    std::string item;
    for (char byte : text) {
        item += byte;
        // "A&B" becomes "A&&B".
        if (byte == '&') item += '&';
    }
    return item;
}

}  // namespace moritelda
