/*
 * Loads the run's string-table texts, fills in a path placeholder, labels desktops, and finds the
 * program's own path, growing its buffer until the path fits.
 */
#include "ui/ui_context.h"

#include <vector>

#include "platform/resource_texts.h"
#include "resources/resource_ids.h"
#include "ui/desktop_label_logic.h"

namespace moritelda {

std::string UiContext::Text(UINT id) const {
    // The longest text of the tables, the About text, is far shorter.
    char buffer[1024] = {};
    LoadUserText(instance, id, buffer, sizeof buffer);
    return buffer;
}

std::string UiContext::TextWith(UINT id, const std::string& detail) const {
    std::string text = Text(id);
    const std::string::size_type place = text.find("%s");
    // Only the first "%s" is replaced. A text without one is returned unchanged, and a "%s" inside
    // detail stays as it is.
    if (place != std::string::npos) text.replace(place, 2, detail);
    return text;
}

std::string UiContext::DesktopLabel(std::int32_t desktop) const {
    // The generic desktop text is passed along for the label of a desktop without a name.
    return moritelda::DesktopLabel(settings.settings, desktop, Text(TEXT_LIST_DESKTOP));
}

std::string ModulePath(HINSTANCE instance) {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(instance, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        // When the path is cut off, GetModuleFileNameA returns the full buffer size. A shorter
        // length means the whole path fit; otherwise the buffer doubles, 260 to 520 to 1040, and
        // the call is tried again.
        if (length < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace moritelda
