// moritelda's journal of hidden windows, read from outside.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace harness {

// One line of moritelda's journal of hidden windows, "Hidden=" then the
// window's handle, its process id and its class name, as read from outside.
struct JournalEntry {
    std::uint64_t handle = 0;
    DWORD processId = 0;
    std::string className;
};
// The entries of a journal file as it is on disk now; none when there is no
// such file. Lines of another form are left out.
std::vector<JournalEntry> ReadJournalFile(const std::string& path);

}  // namespace harness
