// The switch indicator: after a switch, when the settings turn it on, a
// small window tells the desktop now shown (its number and its label) in the
// middle of the monitor the user works on, for about a second. It never
// takes the activation or the keyboard, lets the mouse through to the window
// below, and has no taskbar button; with no title it is no task to the
// engine either.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/owners.h"
#include "ui/ui_context.h"

namespace moritelda {

class SwitchIndicator : public WindowObject {
public:
    using WindowObject::WindowObject;

    // The desktop shown at the start of the run, against which the first
    // switch is told.
    void Follow(std::int32_t desktop) { toldDesktop_ = desktop; }
    // The outcome of a request, once the switch is done: shows the desktop
    // when it is another than the one told last and the indicator is on; a
    // new switch replaces what the indicator showed, at once.
    void AfterSwitch(std::int32_t desktop);
    // The timer's end: the indicator goes.
    void Hide();
    // The colours of the indicator's texts.
    HBRUSH ColourText(HDC dc) const;

private:
    bool Create();
    void Place();

    std::int32_t toldDesktop_ = 1;
    // The fonts live as long as the windows that use them, so they are
    // given back after them.
    GdiOwner<HFONT> numberFont_;
    GdiOwner<HFONT> labelFont_;
    // Never shown: as an owned window the indicator gets no taskbar button.
    OwnedWindow owner_;
    HWND window_ = nullptr;
    HWND number_ = nullptr;
    HWND label_ = nullptr;
};

}  // namespace moritelda
