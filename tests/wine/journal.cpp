/*
 * Reads a journal file whole and turns its lines of the "Hidden=" form into entries. The file is
 * opened with every share mode, so it can be read while another process still has it open for
 * writing or deleting. A missing or unopenable file gives no entries.
 */
#include "journal.h"

#include <cstdio>

namespace harness {

std::vector<JournalEntry> ReadJournalFile(const std::string& path) {
    std::vector<JournalEntry> entries;
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return entries;
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // A CR is stripped from each line, so a file with CRLF line ends parses the same as one
        // with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        static const char KEY[] = "Hidden=";
        if (line.compare(0, sizeof KEY - 1, KEY) != 0) continue;
        unsigned long long handle = 0;
        unsigned long processId = 0;
        int classAt = 0;
        // %n records how many characters the scan used, and it does not count toward the return
        // value. For example, "Hidden=1234,56,Notepad" gives handle 1234, process 56, classAt 8
        // and the class "Notepad". If the second comma is missing, classAt stays 0 and the line is
        // dropped.
        if (std::sscanf(line.c_str() + sizeof KEY - 1, "%llu,%lu,%n", &handle, &processId, &classAt) < 2 ||
            classAt == 0) {
            continue;
        }
        entries.push_back({handle, static_cast<DWORD>(processId), line.substr(sizeof KEY - 1 + classAt)});
    }
    return entries;
}

}  // namespace harness
