#include "settingsui/page_controls.h"

#include <string>

#include "platform/trace.h"

namespace moritelda {

HWND MakeControl(const UiContext& context, HWND container, const ControlSpec& spec) {
    const std::string text = spec.textId != 0 ? context.Text(spec.textId) : std::string(spec.text ? spec.text : "");
    const HWND control =
        CreateWindowExA(0, spec.className, text.c_str(), WS_CHILD | spec.style, spec.x, spec.y, spec.width, spec.height,
                        container, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), context.instance, nullptr);
    if (control == nullptr) TraceFailure("CreateWindowExA", spec.className);
    return control;
}

}  // namespace moritelda
