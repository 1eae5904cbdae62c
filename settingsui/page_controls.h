// The one way a page makes its controls: each page lists them in a table, in
// the order of Tab, and MakeControls creates them in its container. The
// table's places and sizes are those of 96 DPI; the controls are made at the
// system's DPI.
#pragma once

#include <windows.h>

#include <cstddef>

#include "ui/ui_context.h"

namespace moritelda {

struct ControlRow {
    const char* className;
    // The control's text: a text of the string table, or (textId 0) the
    // literal text, which may be empty.
    UINT textId;
    const char* text;
    DWORD style;  // besides WS_CHILD
    int x, y, width, height;
    int id;  // 0 for a control that sends nothing
};

HWND MakeControl(const UiContext& context, HWND container, const ControlRow& row);

template <std::size_t N>
void MakeControls(const UiContext& context, HWND container, const ControlRow (&rows)[N]) {
    for (const ControlRow& row : rows) MakeControl(context, container, row);
}

}  // namespace moritelda
