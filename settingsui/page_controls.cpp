#include "settingsui/page_controls.h"

#include <string>

#include "platform/trace.h"

namespace moritelda {

HWND MakeControl(const UiContext& context, HWND container, const ControlRow& row) {
    const std::string text = row.textId != 0 ? context.Text(row.textId) : std::string(row.text ? row.text : "");
    const HWND control =
        CreateWindowExA(0, row.className, text.c_str(), WS_CHILD | row.style, row.x, row.y, row.width, row.height,
                        container, reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), context.instance, nullptr);
    if (control == nullptr) TraceFailure("CreateWindowExA", row.className);
    return control;
}

}  // namespace moritelda
