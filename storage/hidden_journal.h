// The journal of hidden windows: which windows moritelda has hidden, kept in
// a small file in its directory while any is hidden. If the program ends
// without showing them (it was killed, or the system lost it), the next start
// shows them again, so that no window stays hidden for good.
//
// The file holds one line per window: "Hidden=" then its handle, its process
// id and its class name, separated by commas. A handle alone is not enough:
// once a window is gone, the system may give its handle to a new window of
// another program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace moritelda {

struct HiddenWindowEntry {
    std::uint64_t handle = 0;
    std::uint32_t processId = 0;
    std::string className;

    bool operator==(const HiddenWindowEntry& other) const {
        return handle == other.handle && processId == other.processId && className == other.className;
    }
};

constexpr const char* JOURNAL_PATH = "./hiddenwnd.dat";

// The most entries a run writes to one place: its task table holds at most
// 127 windows (128 slots), and it carries over at most as many leftovers of
// the run before it. A longer file was damaged or made by someone else; what
// it names beyond these is passed over, so that it cannot hold up the start.
constexpr std::size_t MOST_JOURNAL_ENTRIES = 2 * 128;

// The exact bytes of the journal file.
std::string FormatJournal(const std::vector<HiddenWindowEntry>& entries);
// The entries of a journal file; lines it does not understand are skipped.
// Once most entries are read, the lines after them are passed over.
std::vector<HiddenWindowEntry> ParseJournal(const std::string& content, std::size_t most = SIZE_MAX);

// Where the engine records the windows it is about to hide. An empty list
// means none is hidden any more.
class HiddenJournal {
public:
    virtual ~HiddenJournal() = default;
    virtual void Record(const std::vector<HiddenWindowEntry>& entries) = 0;
    // The list once the windows of a switch have been shown: at most the
    // list recorded before the shows, less the windows shown since. A journal
    // may go on naming those until the next change (after a kill they would
    // only be shown once more), so one that already names every window of it
    // need not be written again.
    virtual void Narrow(const std::vector<HiddenWindowEntry>& entries) { Record(entries); }
    // What an earlier run left in a place that could not be read at the
    // start (another program held the file) and can be read now; each entry
    // is given once, and is the caller's to show and to name from then on.
    virtual std::vector<HiddenWindowEntry> TakeLateLeftovers() { return {}; }
};

// The journal in its file. Each change replaces the file whole; an empty
// list removes it. Nothing is written when the list did not change and its
// file still holds it (read back, since someone may have deleted the file or
// its folder meanwhile).
//
// The file may live in more than one place, the program's directory first:
// when a place cannot be written (a directory of that name, a full disk, no
// rights), the next one holds the journal, so that windows hidden then still
// come back after a kill. A file left in another place is removed once the
// journal is written, so no place keeps entries that are no longer true.
class JournalFile : public HiddenJournal {
public:
    // Told once per run, with the first place, when no place could be written.
    using UnwritableNotice = std::function<void(const std::string& place)>;

    explicit JournalFile(std::string path = JOURNAL_PATH) : JournalFile(std::vector<std::string>{std::move(path)}) {}
    // places: where the journal may be kept, the preferred one first; empty
    // paths are left out. files: where those places are, the disk but in
    // tests.
    explicit JournalFile(std::vector<std::string> places, UnwritableNotice unwritable = nullptr,
                         FileStore& files = DiskFiles());

    void Record(const std::vector<HiddenWindowEntry>& entries) override;
    // Writes nothing while the file written last names every window of the
    // list, so that a switch writes its journal once; an empty list still
    // removes the file.
    void Narrow(const std::vector<HiddenWindowEntry>& entries) override;
    // The entries that an earlier run left behind, in any of the places;
    // each window once, at most MOST_JOURNAL_ENTRIES of each place. Learns
    // which places hold no file, so that they are not asked to remove one.
    std::vector<HiddenWindowEntry> ReadLeftover();
    // A place that could not be read then is neither replaced nor removed
    // until it has been: what it names is written with every list, and
    // given here, once it can be read.
    std::vector<HiddenWindowEntry> TakeLateLeftovers() override;
    // Forgets the file, after its windows were shown again; the entries read
    // late and not taken yet stay.
    void Remove();
    // Deletes the file in every place and does nothing else: no memory is
    // taken or given back, so that it can run after a crash.
    void RemoveAtCrash() const;

private:
    struct Place {
        std::string path;
        bool mayHoldFile = true;  // unknown until the leftovers are read
        // Its file was there at the start and could not be opened: what it
        // names is not known yet.
        bool unread = false;
    };
    // Reads the places that could not be read before into late_.
    void ReadUnreadPlaces();
    // The list with the entries read late and not taken yet.
    std::vector<HiddenWindowEntry> WithLate(const std::vector<HiddenWindowEntry>& entries) const;
    void Write(const std::vector<HiddenWindowEntry>& entries);
    // Removes the file of every place but keep that may hold one and has
    // been read.
    void RemoveOthers(int keep);

    FileStore* files_;
    std::vector<Place> places_;
    UnwritableNotice unwritable_;
    bool told_ = false;
    std::vector<HiddenWindowEntry> written_;
    // The place whose file holds written_, or -1.
    int writtenPlace_ = -1;
    std::vector<HiddenWindowEntry> late_;
};

}  // namespace moritelda
