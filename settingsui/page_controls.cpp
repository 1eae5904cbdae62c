/*
 * Creates a page's controls from their rows at the settings window's DPI. Each control's 96-DPI
 * place is recorded in the window state, so that PlaceAtDpi can place it again at another DPI.
 */
#include "settingsui/page_controls.h"

#include <string>

#include "platform/dpi_awareness.h"
#include "platform/trace.h"
#include "settingsui/settings_window.h"

namespace moritelda {

HWND MakeControl(SettingsWindow& ui, HWND container, const ControlRow& row) {
    // A nonzero textId wins over the literal, and a null literal becomes an empty text.
    const std::string text = row.textId != 0 ? ui.context.Text(row.textId) : std::string(row.text ? row.text : "");
    // The rows are laid out for 96 DPI; the controls grow with the DPI the
    // window is laid out for, as their font does.
    PlacedControl placed = {nullptr, row.x, row.y, row.width, row.height};
    const RECT at = PlaceAtDpi(placed, ui.state.dpi);
    const HWND control = CreateWindowExA(0, row.className, text.c_str(), WS_CHILD | row.style, at.left, at.top,
                                         at.right - at.left, at.bottom - at.top, container,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), ui.context.instance,
                                         nullptr);
    // A control that could not be made is traced and kept out of the placed list, so a later
    // layout never touches it.
    if (control == nullptr) {
        TraceFailure("CreateWindowExA", row.className);
        return nullptr;
    }
    const HFONT font = ui.state.font.Get();
    if (font != nullptr) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    placed.control = control;
    ui.state.placed.push_back(placed);
    return control;
}

RECT PlaceAtDpi(const PlacedControl& placed, UINT dpi) {
    const int left = ScaledForDpi(placed.x, dpi);
    const int top = ScaledForDpi(placed.y, dpi);
    // Width and height are scaled on their own rather than taken from the scaled far edges, so a
    // control's size does not depend on where it sits.
    return RECT{left, top, left + ScaledForDpi(placed.width, dpi), top + ScaledForDpi(placed.height, dpi)};
}

}  // namespace moritelda
