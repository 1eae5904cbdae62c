// The one way a page makes its controls: each page lists them in a table, in
// the order of Tab, and MakeControls creates them in its container. The
// table's places and sizes are those of 96 DPI; the controls are made at the
// DPI the settings window is laid out for, and each keeps its place at 96 DPI
// so that the window can be laid out again at another.
#pragma once

#include <windows.h>

#include <cstddef>

#include "settingsui/settings_state.h"

namespace moritelda {

class SettingsWindow;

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

// Null when the control could not be made.
HWND MakeControl(SettingsWindow& ui, HWND container, const ControlRow& row);

// The control's place and size in its container at the DPI.
RECT PlaceAtDpi(const PlacedControl& placed, UINT dpi);

template <std::size_t N>
void MakeControls(SettingsWindow& ui, HWND container, const ControlRow (&rows)[N]) {
    for (const ControlRow& row : rows) MakeControl(ui, container, row);
}

}  // namespace moritelda
