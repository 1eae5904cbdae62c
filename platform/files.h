// Whole-file reads and whole-file replacement for moritelda's data files.
//
// Every data file of moritelda is read whole and written whole. A write goes
// to a temporary file beside the target, which then replaces the target in one
// step, so that a crash or a power loss in the middle leaves either the old
// file or the new one, never a torn one.
#pragma once

#include <string>

namespace moritelda {

// How a read of a whole file ended.
enum class FileReadOutcome {
    Read,        // content holds every byte of the file
    Missing,     // there is no such file
    CannotOpen,  // the file exists but could not be opened (locked, no access)
    ReadFailed,  // opened, but a read failed; content holds what came before
};

// Reads the whole file into content and tells a missing file from one that is
// there but could not be read, so that a caller never takes a file it did not
// see for an empty one.
FileReadOutcome ReadFileBytes(const std::string& path, std::string& content);

// Reads the whole file into content. False when it cannot be opened (missing
// or not openable); a read that fails part way gives what came before it.
bool ReadWholeFile(const std::string& path, std::string& content);

// Replaces path with exactly the bytes of content. False when the file could
// not be written (read-only directory, locked file, full disk); the old file,
// if any, is then left as it was. flush: wait until the bytes are on the disk
// before the old file is replaced, for files that must survive a power loss.
bool ReplaceWholeFile(const std::string& path, const std::string& content, bool flush = true);

// Deletes the file. True when it is gone, also when there was none, nor even
// the folder that would hold it.
bool RemoveWholeFile(const std::string& path);

// Makes the directory that would hold path, one level only (its own parent
// must exist). True when it is there afterwards.
bool MakeParentDirectory(const std::string& path);

// The full path of name in moritelda's folder among the user's application
// data (the folder named by APPDATA, else the shell's), a place the user can
// write when the program's own directory cannot be written. Empty when there
// is none.
std::string UserDataFile(const std::string& name);

// The same whole-file operations behind one door, for code that must also run
// over a file layer of the tests' making (tests/support/fake_file_store.h),
// where a missing folder, a read-only file or a file another program holds
// can be brought about at any moment. Each answers as the free function of
// the same meaning above.
class FileStore {
public:
    virtual ~FileStore() = default;
    virtual FileReadOutcome Read(const std::string& path, std::string& content) = 0;
    virtual bool Replace(const std::string& path, const std::string& content, bool flush) = 0;
    virtual bool Remove(const std::string& path) = 0;
    virtual bool MakeParentDirectory(const std::string& path) = 0;
};

// The real disk, through the free functions above.
FileStore& DiskFiles();

}  // namespace moritelda
