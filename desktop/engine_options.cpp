#include "desktop/engine_options.h"

namespace moritelda {

// The file keeps the call choice as a number; the engine's choice is the same
// number, and stays so.
static_assert(static_cast<std::int32_t>(CallAction::Leave) == WINDOW_CALLS_LEAVE);
static_assert(static_cast<std::int32_t>(CallAction::Bring) == WINDOW_CALLS_BRING);
static_assert(static_cast<std::int32_t>(CallAction::ShowDesktop) == WINDOW_CALLS_SHOW_DESKTOP);

EngineOptions EngineOptionsOf(const Settings& settings) {
    EngineOptions options;
    options.minimizeBeforeHide = settings.minimizeOnHide;
    switch (settings.windowCalls) {
    case WINDOW_CALLS_BRING: options.calls = CallAction::Bring; break;
    case WINDOW_CALLS_SHOW_DESKTOP: options.calls = CallAction::ShowDesktop; break;
    default: options.calls = CallAction::Leave; break;
    }
    return options;
}

}  // namespace moritelda
