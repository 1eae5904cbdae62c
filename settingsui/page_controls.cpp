#include "settingsui/page_controls.h"

#include <string>

#include "platform/dpi_awareness.h"
#include "platform/trace.h"

namespace moritelda {

HWND MakeControl(const UiContext& context, HWND container, const ControlRow& row) {
    const std::string text = row.textId != 0 ? context.Text(row.textId) : std::string(row.text ? row.text : "");
    // The rows are laid out for 96 DPI; the controls keep the system's font,
    // which grows with the system's DPI, and grow with it.
    const UINT dpi = SystemDpi();
    const HWND control = CreateWindowExA(
        0, row.className, text.c_str(), WS_CHILD | row.style, ScaledForDpi(row.x, dpi), ScaledForDpi(row.y, dpi),
        ScaledForDpi(row.width, dpi), ScaledForDpi(row.height, dpi), container,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), context.instance, nullptr);
    if (control == nullptr) TraceFailure("CreateWindowExA", row.className);
    return control;
}

}  // namespace moritelda
