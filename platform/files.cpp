/*
 * Reads and replaces whole files on disk: Win32 file calls on Windows and POSIX calls elsewhere,
 * chosen at compile time. ReadFileBytes tells a missing file from one it could not open or read
 * through, and ReadWholeFile folds that into a bool. ReplaceWholeFile writes path + ".new", then
 * moves it over the target, deleting the temporary on any failure. DiskFileStore forwards each
 * FileStore call to the free function of the same meaning, and DiskFiles hands out one shared
 * instance of it.
 */
#include "platform/files.h"

#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>

#include "platform/owners.h"
#include "platform/trace.h"
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace moritelda {

bool ReadWholeFile(const std::string& path, std::string& content) {
    // ReadFailed counts as success, so the caller keeps the bytes read before the failure; Missing
    // and CannotOpen give false with content empty.
    const FileReadOutcome outcome = ReadFileBytes(path, content);
    return outcome == FileReadOutcome::Read || outcome == FileReadOutcome::ReadFailed;
}

#ifdef _WIN32

FileReadOutcome ReadFileBytes(const std::string& path, std::string& content) {
    // Cleared first, so every path that fails to open, a missing file among them, leaves content
    // empty.
    content.clear();
    // The same sharing as the C library's fopen gives, so that a file another
    // program merely has open still reads; one held without sharing does not.
    const OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        // Only these two errors mean no file; any other, such as a sharing violation or denied
        // access, is traced and reported as CannotOpen.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return FileReadOutcome::Missing;
        TraceFailure("CreateFileA (read)", path);
        return FileReadOutcome::CannotOpen;
    }
    LARGE_INTEGER size;
    // The size only sizes the reserve: an empty file, or one of 2 GiB or more, reserves nothing.
    // The loop reads until ReadFile gives 0 bytes, so a file that changes size meanwhile is still
    // read to its end.
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 31)) {
        content.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    std::vector<char> chunk(1 << 16);
    FileReadOutcome outcome = FileReadOutcome::Read;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            TraceFailure("ReadFile", path);
            outcome = FileReadOutcome::ReadFailed;
            break;
        }
        // A successful ReadFile that gives 0 bytes marks the end of the file.
        if (got == 0) break;
        content.append(chunk.data(), got);
    }
    return outcome;
}

bool ReplaceWholeFile(const std::string& path, const std::string& content, bool flush) {
    // The temporary is in the target's own folder, and CREATE_ALWAYS overwrites one left behind by
    // an earlier failed call.
    const std::string temporary = path + ".new";
    OwnedHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        TraceFailure("CreateFileA (write)", temporary);
        return false;
    }
    DWORD written = 0;
    // A write that stores fewer bytes than asked counts as a failure, like a failed call.
    bool ok = WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
              written == content.size();
    if (!ok) TraceFailure("WriteFile", temporary);
    if (ok && flush && !FlushFileBuffers(file.Get())) {
        TraceFailure("FlushFileBuffers", temporary);
        ok = false;
    }
    // Closed before the move: a file still open cannot replace the target.
    file.Reset();
    // With flush, MOVEFILE_WRITE_THROUGH makes the call return only once the move is on the disk.
    if (ok && !MoveFileExA(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | (flush ? MOVEFILE_WRITE_THROUGH : 0))) {
        TraceFailure("MoveFileExA", path);
        ok = false;
    }
    // The move is the last step, so on any failure the target is as it was and only the temporary
    // needs removing.
    if (!ok) DeleteFileA(temporary.c_str());
    return ok;
}

bool RemoveWholeFile(const std::string& path) {
    if (DeleteFileA(path.c_str())) return true;
    // No folder to hold it (the user's folder before any run needed it) is no
    // file either.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    TraceFailure("DeleteFileA", path);
    return false;
}

bool MakeParentDirectory(const std::string& path) {
    const std::string::size_type end = path.find_last_of("\\/");
    // No separator, or only a leading one such as "\x", leaves no parent to make.
    if (end == std::string::npos || end == 0) return true;
    const std::string directory = path.substr(0, end);
    if (CreateDirectoryA(directory.c_str(), nullptr)) return true;
    // One that is there already is what was asked for.
    if (GetLastError() != ERROR_ALREADY_EXISTS) TraceFailure("CreateDirectoryA", directory);
    // After a failed create, true only when a directory stands there; a file of that name gives
    // false.
    const DWORD attributes = GetFileAttributesA(directory.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string UserDataFile(const std::string& name) {
    std::string folder;
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableA("APPDATA", buffer, sizeof buffer);
    // 0 means APPDATA is unset, and a length of at least the buffer's size means it did not fit;
    // either way the shell's folder is asked instead.
    if (length > 0 && length < sizeof buffer) {
        folder = buffer;
    } else if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, buffer))) {
        folder = buffer;
    }
    if (folder.empty()) return std::string();
    // For example, a folder "C:\Data" gives "C:\Data\moritelda\" followed by name.
    if (folder.back() != '\\') folder += '\\';
    return folder + "moritelda\\" + name;
}

#else

FileReadOutcome ReadFileBytes(const std::string& path, std::string& content) {
    content.clear();
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return errno == ENOENT || errno == ENOTDIR ? FileReadOutcome::Missing : FileReadOutcome::CannotOpen;
    std::vector<char> chunk(1 << 16);
    FileReadOutcome outcome = FileReadOutcome::Read;
    for (;;) {
        const ssize_t got = ::read(file, chunk.data(), chunk.size());
        // A read interrupted by a signal is retried, not taken for a failure.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            outcome = FileReadOutcome::ReadFailed;
            break;
        }
        if (got == 0) break;
        content.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(file);
    return outcome;
}

bool ReplaceWholeFile(const std::string& path, const std::string& content, bool flush) {
    const std::string temporary = path + ".new";
    int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < content.size()) {
        ssize_t wrote = ::write(file, content.data() + done, content.size() - done);
        // A write of 0 bytes also counts as a failure, so the loop cannot spin without progress.
        if (wrote <= 0) ok = false;
        else done += static_cast<std::size_t>(wrote);
    }
    // fsync and close run even after a failed write, so the descriptor is always closed; their
    // results only add to the failure.
    if (flush) ok = (::fsync(file) == 0) && ok;
    ok = (::close(file) == 0) && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

// ENOTDIR: a part of the path that should be a folder is a file, so no file
// can be there either.
bool RemoveWholeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR;
}

bool MakeParentDirectory(const std::string& path) {
    const std::string::size_type end = path.find_last_of('/');
    if (end == std::string::npos || end == 0) return true;
    const std::string directory = path.substr(0, end);
    // EEXIST is taken as the directory being there already.
    return ::mkdir(directory.c_str(), 0755) == 0 || errno == EEXIST;
}

// The native build is the portable core under test; it keeps no journal of
// its own.
std::string UserDataFile(const std::string&) { return std::string(); }

#endif

namespace {

class DiskFileStore final : public FileStore {
public:
    FileReadOutcome Read(const std::string& path, std::string& content) override {
        return ReadFileBytes(path, content);
    }
    bool Replace(const std::string& path, const std::string& content, bool flush) override {
        return ReplaceWholeFile(path, content, flush);
    }
    bool Remove(const std::string& path) override { return RemoveWholeFile(path); }
    bool MakeParentDirectory(const std::string& path) override { return moritelda::MakeParentDirectory(path); }
};

}  // namespace

FileStore& DiskFiles() {
    // Made on the first call and shared by every caller after it.
    static DiskFileStore disk;
    return disk;
}

}  // namespace moritelda
