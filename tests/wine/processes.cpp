/*
 * Gives each test case a fresh temporary directory, starts and ends the programs under test, runs
 * host shell commands through Wine and sets APPDATA for a case. CaseDir, Program and
 * UserDataFolder each undo in their destructor what their constructor did, so the case's scope
 * decides how long they last. Program and RunHostCommand both start processes through one helper
 * that retries starts. The end of a host command is seen only through a marker file the command
 * touches. A program started under another locale is found by comparing process snapshots taken
 * before and after the start.
 */
#include "processes.h"

#include <algorithm>
#include <cstdio>

#include <tlhelp32.h>

namespace harness {

std::string BuildDir() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string full(path, length);
    // The directory is everything before the last backslash of this executable's path, so
    // C:\tests\run.exe gives C:\tests.
    return full.substr(0, full.find_last_of('\\'));
}

namespace {

// Removes depth first. Each file is set to normal first, so a read-only one can still be deleted,
// and each subdirectory is emptied by the recursive call. The directory itself goes last, since
// RemoveDirectoryA removes only an empty directory.
void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // These two entries name the directory itself and its parent; following them would
            // recurse without end or climb out of the tree.
            if (name == "." || name == "..") continue;
            const std::string child = dir + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    SetFileAttributesA(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(dir.c_str());
}

// Starts a process. Under a heavy load Wine now and then fails a start with
// ERROR_INTERNAL_ERROR and gives no handle back; such a start is tried again,
// a few times.
bool StartProcess(const char* application, std::string& commandLine, const char* dir, PROCESS_INFORMATION& info) {
    constexpr int TRIES = 5;
    for (int attempt = 1;; ++attempt) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        // Cleared before each try, so the caller sees zeroed fields after a failed start.
        info = PROCESS_INFORMATION{};
        // The command line is passed as &commandLine[0] because CreateProcessA takes a writable
        // buffer; FALSE keeps this process's handles from being inherited.
        if (CreateProcessA(application, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, dir, &startup, &info))
            return true;
        // Only ERROR_INTERNAL_ERROR is retried, at most five starts with 200 ms between them; any
        // other failure returns false at once.
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == TRIES) return false;
        Sleep(200);
    }
}

}  // namespace

CaseDir::CaseDir(const std::string& nameHint) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The counter is shared by every CaseDir in the process. With the process id it gives names
    // ending like 4321-3, and a name that cannot be created makes the loop try the next number.
    static unsigned counter = 0;
    for (;;) {
        char unique[64];
        std::snprintf(unique, sizeof unique, "%lu-%u", GetCurrentProcessId(), ++counter);
        path_ = std::string(temp) + "moritelda " + nameHint + " " + unique;
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    }
}

CaseDir::~CaseDir() { RemoveTree(path_); }

void CaseDir::Write(const std::string& name, const std::string& bytes) const {
    // CREATE_ALWAYS replaces an existing file, so Write sets the whole content and does not
    // append.
    const HANDLE file =
        CreateFileA(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

bool CaseDir::Read(const std::string& name, std::string& bytes) const {
    const HANDLE file = CreateFileA(File(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // The earlier content of bytes is dropped only after the file has opened. The loop below then
    // appends 4 KB chunks until ReadFile reports zero bytes at end of file.
    bytes.clear();
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return true;
}

bool CaseDir::Exists(const std::string& name) const {
    return GetFileAttributesA(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void CaseDir::AddProgram(const std::string& exeName) const {
    // FALSE lets the copy overwrite a program of the same name already in the directory.
    CopyFileA((BuildDir() + "\\" + exeName).c_str(), File(exeName).c_str(), FALSE);
}

Program::Program(const std::string& exePath, const std::string& arguments, const std::string& startDir, bool unquoted) {
    // For C:\a b\m.exe with arguments -x, this gives "C:\a b\m.exe" -x quoted, or C:\a b\m.exe -x
    // unquoted.
    std::string commandLine = unquoted ? exePath : "\"" + exePath + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    const std::string dir = startDir.empty() ? BuildDir() : startDir;
    PROCESS_INFORMATION info = {};
    if (StartProcess(exePath.c_str(), commandLine, dir.c_str(), info)) {
        process_ = info.hProcess;
        processId_ = info.dwProcessId;
        threadId_ = info.dwThreadId;
        // Only the process handle is kept; the thread is reached later only by its id, in
        // PostQuit.
        CloseHandle(info.hThread);
        // Gives the new program up to five seconds to become idle for input before the constructor
        // returns; the result is ignored.
        WaitForInputIdle(process_, 5000);
    }
}

Program::~Program() {
    // A Program whose start failed holds no handle and has nothing to end.
    if (process_ == nullptr) return;
    Kill();
    CloseHandle(process_);
}

DWORD Program::WaitForExit(DWORD timeoutMs) {
    if (process_ == nullptr) return STILL_ACTIVE;
    // A timeout or a failed wait reports STILL_ACTIVE, the same value a program that never started
    // gives.
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

bool Program::Running() const { return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool Program::PostQuit() { return PostThreadMessageA(threadId_, WM_QUIT, 0, 0) != FALSE; }

void Program::Kill() {
    if (Running()) {
        // Ends the process with exit code 1, then waits up to five seconds for it to be gone.
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
}

bool RunHostCommand(const std::string& shellCommand, DWORD timeoutMs) {
    static unsigned counter = 0;
    char marker[96];
    // The process id and a per-process counter make each marker name different for successive
    // commands. The ';' in the command line makes the shell touch the marker after the command
    // whatever the command's status.
    std::snprintf(marker, sizeof marker, "/tmp/moritelda-host-%lu-%u.done", GetCurrentProcessId(), ++counter);
    // Wine's drive Z: is the host's root directory.
    std::string markerDos = std::string("Z:") + marker;
    // /tmp/moritelda-host-12-1.done, for example, is polled as Z:\tmp\moritelda-host-12-1.done.
    std::replace(markerDos.begin(), markerDos.end(), '/', '\\');
    std::string commandLine = "/bin/sh -c \"" + shellCommand + "; touch " + marker + "\"";
    PROCESS_INFORMATION info = {};
    // A null application name lets the first word of the command line, /bin/sh, name the program.
    if (!StartProcess(nullptr, commandLine, nullptr, info)) return false;
    // Wine starts a host program without a Windows process: it reports
    // success with no process handle, and what it leaves in the thread field
    // is no handle of ours (closing it may close one of ours that happens to
    // have the same value, such as the handle of a program under test). Both
    // are closed only when a real process came with them.
    if (info.hProcess != nullptr) {
        CloseHandle(info.hProcess);
        if (info.hThread != nullptr) CloseHandle(info.hThread);
    }
    const bool ended =
        WaitUntil([&] { return GetFileAttributesA(markerDos.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeoutMs);
    // The marker is removed after the wait, whether it appeared or not.
    DeleteFileA(markerDos.c_str());
    return ended;
}

std::set<DWORD> ProcessesNamed(const char* exeName) {
    std::set<DWORD> ids;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // A failed snapshot gives an empty set, the same result as no matching process.
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        // Names are compared case-insensitively, and the set keeps each id once.
        if (lstrcmpiA(entry.szExeFile, exeName) == 0) ids.insert(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

void AwaitTheLastRunsEnd() {
    WaitUntil(
        [] {
            // The wait ends as soon as no mutex of this name can be opened, or after five seconds.
            const HANDLE previous = OpenMutexA(SYNCHRONIZE, FALSE, "moritelda");
            if (previous == nullptr) return true;
            CloseHandle(previous);
            return false;
        },
        5000);
}

DWORD StartUnderLocale(const CaseDir& dir, const char* locale) {
    // The ids running before the start; the new program is an id that appears later and is not
    // among them.
    const std::set<DWORD> before = ProcessesNamed("moritelda.exe");
    // The parentheses and the trailing & put the program in a background subshell, so the shell
    // that RunHostCommand waits for ends right after the start.
    const std::string command = "(cd / && exec env LANG=" + std::string(locale) + " LC_ALL=" + locale +
                                " /usr/lib/wine/wine64 '" + dir.File("moritelda.exe") +
                                "' </dev/null >/dev/null 2>&1 &)";
    if (!RunHostCommand(command)) return 0;
    // Wine's first program under a locale that the session has not used yet
    // may be slow to come up on a busy machine; the wait ends as soon as it
    // is there.
    DWORD started = 0;
    WaitUntil(
        [&] {
            for (DWORD id : ProcessesNamed("moritelda.exe")) {
                // When several new ids appear, the largest one wins, because the set is walked in
                // ascending order.
                if (before.count(id) == 0) started = id;
            }
            return started != 0;
        },
        4 * WAIT_MS);
    // 0 when no new moritelda.exe appeared within four times WAIT_MS.
    return started;
}

UserDataFolder::UserDataFolder(const std::string& path) {
    char old[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableA("APPDATA", old, sizeof old);
    // A value that fits the buffer counts as present. A missing variable (length 0), or one that
    // needs more than MAX_PATH+1 characters, counts as absent.
    hadOld_ = length > 0 && length < sizeof old;
    if (hadOld_) old_ = old;
    SetEnvironmentVariableA("APPDATA", path.c_str());
}

// With no earlier value, the variable is deleted (nullptr) rather than set to an empty string.
UserDataFolder::~UserDataFolder() { SetEnvironmentVariableA("APPDATA", hadOld_ ? old_.c_str() : nullptr); }

}  // namespace harness
