#include "settingsui/page_controls.h"

#include <string>

namespace moritelda {

HWND MakeControl(const UiContext& context, HWND container, const ControlSpec& spec) {
    const std::string text = spec.textId != 0 ? context.Text(spec.textId) : std::string(spec.text ? spec.text : "");
    // A list box made with a text of nullptr and one made with "" are alike.
    return CreateWindowExA(0, spec.className, text.c_str(), WS_CHILD | spec.style, spec.x, spec.y, spec.width,
                           spec.height, container, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)),
                           context.instance, nullptr);
}

}  // namespace moritelda
