// The pixels moritelda works in. A program that is not aware of the DPI of
// the monitors is given scaled coordinates of the windows of programs that
// are, and has its own windows stretched as pictures: the placements it took
// and gave back would not be those on the screen. Aware of each monitor's
// DPI, it reads and sets every window in the pixels of the screen.
#pragma once

#include <windows.h>

namespace moritelda {

// Makes the process aware of each monitor's DPI where the system knows of
// it, else of the system's DPI; does nothing where the manifest has done it
// already, and nothing on systems that know neither (before Vista). Called
// before the first window is made. Every function is looked up at run time.
void BecomeDpiAware();

// The DPI of the system's fonts: a control that keeps the font the system
// gives it draws its text at this DPI, so a window of such controls is laid
// out for it. It stays the same for the life of the process.
UINT SystemDpi();

// Sent to a top-level window when it is moved to a monitor of another scale,
// or the scale of its monitor changes: the new DPI in both words of wParam,
// and in lParam the RECT the system suggests for the window at that DPI.
// Systems before Windows 8.1 never send it.
constexpr UINT DPI_CHANGED_MESSAGE = 0x02E0;

// The new DPI that DPI_CHANGED_MESSAGE tells.
inline UINT DpiOfChange(WPARAM wParam) { return HIWORD(wParam); }

// A length of a layout made for 96 DPI (100 %), at that DPI.
int ScaledForDpi(int length, UINT dpi);

// The DPI a window on the monitor is laid out for: the monitor's own where
// the system scales each monitor by itself (Windows 8.1 on), else the
// system's; 96 where nothing tells.
UINT MonitorDpi(HMONITOR monitor);

}  // namespace moritelda
