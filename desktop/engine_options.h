// What the user's settings ask of the engine, in the engine's own terms. The
// settings become options in one place (EngineOptionsOf), and the program
// hands them to the engine in one place, at the start and at every apply of
// the settings window, so that a setting can be followed from the file to
// where it acts.
#pragma once

#include "desktop/calls.h"
#include "storage/settings.h"

namespace moritelda {

struct EngineOptions {
    // A window that leaves the screen is minimized before it is hidden, so
    // that it comes back through a restore; the user may choose to hide it
    // as it is.
    bool minimizeBeforeHide = true;
    // What a call from a desktop not shown leads to besides its mark.
    CallAction calls = CallAction::Leave;
};

EngineOptions EngineOptionsOf(const Settings& settings);

}  // namespace moritelda
