// The windows that an earlier run of moritelda hid and did not show again
// (it was killed, or ended without its shutdown), named by the journal it
// left behind.
#pragma once

#include <vector>

#include "platform/window_system.h"
#include "storage/hidden_journal.h"

namespace moritelda {

// Shows every window of the journal that still exists, still belongs to the
// same process and class (a handle may have been given to a new window since),
// and is hidden. Returns how many were shown.
int ShowLeftoverWindows(WindowSystem& windows, const std::vector<HiddenWindowEntry>& entries);

}  // namespace moritelda
