/*
 * Keeps an in-memory tree of folders and files for tests, both keyed by a normalized path. Read,
 * Replace, Remove and MakeParentDirectory play the FileStore side and record each request in
 * calls, using the path as given. The other methods let a test set up the disk or inspect it. A
 * key with no '/' in it is a root that always exists, and a file or folder also needs its parent
 * folder for the FileStore side to see it.
 */
#include "fake_file_store.h"

#include <iterator>

namespace moritelda {

// Turns '\' into '/', folds ASCII capitals to lower case, and drops trailing slashes, though never
// the last character. For example "C:\App\" becomes "c:/app".
std::string FakeFileStore::Key(const std::string& path) {
    std::string key;
    for (const char c : path) {
        if (c == '\\') key += '/';
        else if (c >= 'A' && c <= 'Z') key += static_cast<char>(c - 'A' + 'a');
        else key += c;
    }
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// Everything before the last '/', or an empty string when there is none. The empty string counts
// as a root in FolderThere.
std::string FakeFileStore::ParentKey(const std::string& key) {
    const std::string::size_type end = key.find_last_of('/');
    return end == std::string::npos ? std::string() : key.substr(0, end);
}

bool FakeFileStore::FolderThere(const std::string& key) const {
    return key.find('/') == std::string::npos || folders_.count(key) != 0;
}

FileReadOutcome FakeFileStore::Read(const std::string& path, std::string& content) {
    calls.push_back("read " + path);
    // Content is cleared first, so every failure outcome hands back an empty string.
    content.clear();
    const std::string key = Key(path);
    // When the parent folder is missing, the result is Missing even if a file entry under that key
    // survives in files_.
    if (!FolderThere(ParentKey(key))) return FileReadOutcome::Missing;
    if (folders_.count(key) != 0) return FileReadOutcome::CannotOpen;
    const auto file = files_.find(key);
    if (file == files_.end()) return FileReadOutcome::Missing;
    // A read-only file can still be read. Only a file held open without sharing refuses.
    if (file->second.held) return FileReadOutcome::CannotOpen;
    content = file->second.content;
    return FileReadOutcome::Read;
}

// The flush argument is ignored. operator[] creates a new, writable entry only after the folder
// checks have passed.
bool FakeFileStore::Replace(const std::string& path, const std::string& content, bool) {
    calls.push_back("replace " + path);
    const std::string key = Key(path);
    if (!FolderThere(ParentKey(key)) || folders_.count(key) != 0) return false;
    File& file = files_[key];
    if (file.readOnly || file.held) return false;
    file.content = content;
    return true;
}

bool FakeFileStore::Remove(const std::string& path) {
    calls.push_back("remove " + path);
    const std::string key = Key(path);
    // Removing a file whose folder or entry does not exist counts as success.
    if (!FolderThere(ParentKey(key))) return true;
    if (folders_.count(key) != 0) return false;
    const auto file = files_.find(key);
    if (file == files_.end()) return true;
    if (file->second.readOnly || file->second.held) return false;
    files_.erase(file);
    return true;
}

// Makes only a single level. It fails when a file sits at the folder's key or when the folder
// above it is missing.
bool FakeFileStore::MakeParentDirectory(const std::string& path) {
    calls.push_back("mkdir " + path);
    const std::string folder = ParentKey(Key(path));
    if (FolderThere(folder)) return true;
    if (files_.count(folder) != 0 || !FolderThere(ParentKey(folder))) return false;
    folders_.insert(folder);
    return true;
}

void FakeFileStore::MakeFolder(const std::string& folder) {
    // Inserts the folder and each ancestor up to the first key with no '/', which is a root and is
    // never inserted. Any file at one of those keys is erased.
    for (std::string key = Key(folder); key.find('/') != std::string::npos; key = ParentKey(key)) {
        folders_.insert(key);
        files_.erase(key);
    }
}

void FakeFileStore::DeleteFolder(const std::string& folder) {
    const std::string key = Key(folder);
    if (key.find('/') == std::string::npos) return;
    const auto inside = [&key](const std::string& other) {
        // The comparison is against key + "/", so deleting "c:/app" leaves "c:/apple" alone.
        return other == key || other.compare(0, key.size() + 1, key + "/") == 0;
    };
    for (auto it = folders_.begin(); it != folders_.end();) it = inside(*it) ? folders_.erase(it) : std::next(it);
    for (auto it = files_.begin(); it != files_.end();) it = inside(it->first) ? files_.erase(it) : std::next(it);
}

bool FakeFileStore::HasFolder(const std::string& folder) const { return FolderThere(Key(folder)); }

// The parent chain is made only when the parent is not a root. A folder that stood at the file's
// key is replaced.
void FakeFileStore::PutFile(const std::string& path, const std::string& content) {
    const std::string key = Key(path);
    const std::string parent = ParentKey(key);
    if (parent.find('/') != std::string::npos) MakeFolder(parent);
    folders_.erase(key);
    files_[key] = File{content, false, false};
}

std::optional<std::string> FakeFileStore::FileAt(const std::string& path) const {
    const std::string key = Key(path);
    if (!FolderThere(ParentKey(key))) return std::nullopt;
    const auto file = files_.find(key);
    if (file == files_.end()) return std::nullopt;
    return file->second.content;
}

// These two look up the key alone and never check that the parent folder exists.
bool FakeFileStore::SetReadOnly(const std::string& path, bool readOnly) {
    const auto file = files_.find(Key(path));
    if (file == files_.end()) return false;
    file->second.readOnly = readOnly;
    return true;
}

bool FakeFileStore::SetHeld(const std::string& path, bool held) {
    const auto file = files_.find(Key(path));
    if (file == files_.end()) return false;
    file->second.held = held;
    return true;
}

}  // namespace moritelda
