// The front-ends' pure decisions: which area of a skin a press hits, where
// the switcher sits under the Start button, what a tray menu command does,
// and where the floating switcher may come back. No platform types, so that
// they are tested natively.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"  // PointRecord, RectRecord

namespace moritelda {

// The create parameter that selects the star-button skin.
constexpr std::int32_t SKIN5_MARKER = 555;
// The picture of every skin is this large at 96 DPI, whatever window holds
// it. At the system's DPI each of its pixels is drawn dpi/96 pixels wide and
// tall, and the switcher's window grows with it.
constexpr int SKIN_WIDTH = 60;
constexpr int SKIN_HEIGHT = 30;

// A length of the picture at 96 DPI on the screen at that DPI: the pixels of
// the screen that show its pixels 0 to length - 1.
std::int32_t SkinLengthAt(std::int32_t length, std::uint32_t dpi);

// The skin of a switcher window from its create parameter, compared as a
// plain number: exactly 555 is skin 5, every other value skin 1 (marker 0).
std::int32_t SkinMarkerOf(std::uintptr_t createParam);

enum class SkinArea { None, Desktop, StarButton };
struct SkinHit {
    SkinArea area = SkinArea::None;
    std::int32_t desktop = 0;  // 1 to 4 for SkinArea::Desktop
};

// The area under a press at (x, y) in client coordinates of a picture drawn
// at that DPI: the area of the picture's pixel under it. The areas are a
// little smaller than the drawn cells: a press on a dividing line or on the
// frame hits nothing.
SkinHit HitTestSkin(std::int32_t skinMarker, std::uint32_t x, std::uint32_t y, std::uint32_t dpi);

// The area of desktop 1 to 4's cell in client coordinates at that DPI, right
// and bottom exclusive: exactly the points that HitTestSkin gives to that
// cell, where the cell's tip shows. Empty for any other desktop.
RectRecord SkinCellRect(std::int32_t skinMarker, std::int32_t desktop, std::uint32_t dpi);

// Where the switcher of display type 1 goes in the taskbar, from the heights
// of the taskbar and of its Start button and the button's right edge on the
// screen, all at the system's DPI. fits is false when the taskbar leaves less
// than the picture's height free below the button.
struct UnderStartPlacement {
    bool fits = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
};
UnderStartPlacement PlaceUnderStart(std::int32_t taskbarHeight, std::int32_t buttonHeight, std::int32_t buttonRight,
                                    std::uint32_t dpi);

// What a command of the tray menu does.
enum class TrayAction { None, Quit, OpenSettings, SwitchDesktop, WindowList, Gather };
struct TrayCommand {
    TrayAction action = TrayAction::None;
    std::int32_t desktop = 0;  // 1 to 4 for TrayAction::SwitchDesktop
};
TrayCommand TrayCommandOf(std::int32_t commandId);

// Whether the switcher window of a display type is shown once it is made.
// The tray window of type 3 only owns the icon: shown, it would be a window
// of no size that takes the activation from the settings window.
bool ShowsSwitcherWindow(std::int32_t displayType);

// The icon resource that shows desktop 1 to 4 in the notification area; 0
// for any other number.
std::int32_t TrayIconOf(std::int32_t desktop);

// The desktop whose picture the switcher shows: the current one, or, while
// no desktop is current (as the program ends), the one it showed last.
std::int32_t PictureDesktop(std::int32_t currentDesktop, std::int32_t lastShown);

// The wheel's notches over a switcher. A notch is 120 units of the wheel's
// delta; a high-resolution wheel sends parts of one, which add up here in
// `rest` until they make whole notches. Returns the whole notches of this
// delta with what came before, positive away from the user (up: the previous
// desktop), negative toward the user (down: the next one). A turn the other
// way drops the part of a notch gathered so far.
constexpr std::int32_t WHEEL_NOTCH = 120;
std::int32_t TakeWheelNotches(std::int32_t& rest, std::int32_t delta);

// The desktop that whole notches lead to from `current`, wrapping as the
// hotkeys do.
std::int32_t WheelTarget(std::int32_t current, std::int32_t notches);

// One monitor as the system reports it: its whole area and its work area
// (without the taskbar).
struct MonitorArea {
    RectRecord monitor;
    RectRecord work;
};

// Where the floating switcher comes back. A saved top-left corner that lies
// on a monitor that exists now is kept as it is; one that lies on none (the
// monitor it was saved on is gone, or the screen became smaller) goes to the
// nearest work area, the whole window inside it as far as it fits. The
// system's default position stays the default.
PointRecord KeepOnScreen(PointRecord saved, std::int32_t width, std::int32_t height,
                         const std::vector<MonitorArea>& monitors);

}  // namespace moritelda
