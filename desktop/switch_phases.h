// The account of the last switch: where its time went and what it asked,
// for the benchmark and the trace.
#pragma once

#include <cstdint>

namespace moritelda {

// Where the time of the last switch went, in microseconds, and how many hang
// probes it sent; for the benchmark.
struct SwitchPhases {
    std::uint64_t walk = 0;        // the taskbar walk and the new records
    std::uint64_t prune = 0;       // the prune with the capture of the desktop left
    std::uint64_t journal = 0;     // both records of the journal
    std::uint64_t ask = 0;         // asking each window for its show command
    std::uint64_t settle = 0;      // waiting until the windows have their states
    std::uint64_t restack = 0;     // the stacking order, with its wait
    std::uint64_t placements = 0;  // placements and topmost states
    std::uint64_t activation = 0;  // the desktop's active window
    std::uint64_t total = 0;
    int probes = 0;
    int asked = 0;      // show commands asked of windows
    int unsettled = 0;  // windows that had not reached their state in time
    // After the answer, outside the total: the switcher's new picture and the
    // tray icon's, which the next request waits for.
    std::uint64_t told = 0;
};

// One figure of the account by its number, in the order of the fields above
// (0 walk ... 8 total, 9 probes, 10 asked, 11 unsettled, 12 told); 0 for any
// other.
inline std::uint64_t SwitchPhaseFigure(const SwitchPhases& phases, std::uintptr_t index) {
    const std::uint64_t figures[] = {phases.walk,
                                     phases.prune,
                                     phases.journal,
                                     phases.ask,
                                     phases.settle,
                                     phases.restack,
                                     phases.placements,
                                     phases.activation,
                                     phases.total,
                                     static_cast<std::uint64_t>(phases.probes),
                                     static_cast<std::uint64_t>(phases.asked),
                                     static_cast<std::uint64_t>(phases.unsettled),
                                     phases.told};
    return index < sizeof figures / sizeof figures[0] ? figures[index] : 0;
}

}  // namespace moritelda
