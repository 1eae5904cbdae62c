// An in-memory disk of folders and files for the native tests of code that
// takes a FileStore (the journal of hidden windows). It answers as Windows
// does, and a test brings about or ends each fault a user's disk can have, on
// any path, at any moment:
//
//     FakeFileStore disk;
//     disk.MakeFolder("C:/app");  // and every folder above it
//     JournalFile journal({"C:/app/hiddenwnd.dat", "C:/data/moritelda/hiddenwnd.dat"}, nullptr, disk);
//     journal.Record(entries);
//     disk.SetReadOnly("C:/app/hiddenwnd.dat", true);
//     journal.Record(others);
//     std::optional<std::string> bytes = disk.FileAt("C:/app/hiddenwnd.dat");  // what is on disk
//
// | fault                                 | made by               | Read       | Replace | Remove   |
// |---------------------------------------|-----------------------|------------|---------|----------|
// | the folder is missing                 | DeleteFolder          | Missing    | fails   | gone     |
// | a read-only file                      | SetReadOnly           | Read       | fails   | fails    |
// | a folder where the file should be     | MakeFolder(file path) | CannotOpen | fails   | fails    |
// | a file another program holds open     | SetHeld               | CannotOpen | fails   | fails    |
// |   without sharing                     |                       |            |         |          |
//
// MakeParentDirectory makes a missing folder when the folder above it is
// there. A path with no separator in its folder part ("C:", or none at all)
// is a root, which is always there. Paths take '/' and '\' alike and match
// without regard to ASCII letter case, as on Windows. calls lists every
// operation asked of the store, as "read P", "replace P", "remove P" and
// "mkdir P" with P as given.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace moritelda {

class FakeFileStore : public FileStore {
public:
    FileReadOutcome Read(const std::string& path, std::string& content) override;
    bool Replace(const std::string& path, const std::string& content, bool flush) override;
    bool Remove(const std::string& path) override;
    bool MakeParentDirectory(const std::string& path) override;

    // The folder and every folder above it; a file in their place is taken
    // away.
    void MakeFolder(const std::string& folder);
    // The folder and everything in it; nothing for a root.
    void DeleteFolder(const std::string& folder);
    bool HasFolder(const std::string& folder) const;
    // A file with these bytes, as another program or an earlier run left it,
    // its folders made as needed; neither read-only nor held.
    void PutFile(const std::string& path, const std::string& content);
    // The bytes of the file at path, or nothing when there is no file.
    std::optional<std::string> FileAt(const std::string& path) const;
    // Each acts on a file that is there, and says whether there was one.
    bool SetReadOnly(const std::string& path, bool readOnly);
    bool SetHeld(const std::string& path, bool held);

    std::vector<std::string> calls;

private:
    struct File {
        std::string content;
        bool readOnly = false;
        bool held = false;
    };
    static std::string Key(const std::string& path);
    static std::string ParentKey(const std::string& key);
    bool FolderThere(const std::string& key) const;

    std::set<std::string> folders_;
    std::map<std::string, File> files_;
};

}  // namespace moritelda
