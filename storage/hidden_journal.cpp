#include "storage/hidden_journal.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

#include "platform/files.h"
#include "storage/line_records.h"

namespace moritelda {

namespace {

// Digits only, so that a damaged line is skipped rather than misread.
bool ParseDecimal(const char* text, std::uint64_t& value) {
    if (*text == '\0') return false;
    value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(*text - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// A class name may hold any byte but zero, line ends among them, which would
// end its line early: a name cut short would no longer match its window, and
// what followed the line end would be read as an entry of its own. CR, LF,
// zero and "%" are written as "%" and two hex digits.
std::string EscapeClassName(const std::string& name) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : name) {
        if (byte == '\r' || byte == '\n' || byte == '\0' || byte == '%') {
            const auto value = static_cast<unsigned char>(byte);
            text += '%';
            text += HEX[value >> 4];
            text += HEX[value & 0x0F];
        } else {
            text += byte;
        }
    }
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string UnescapeClassName(const std::string& text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            name += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            name += text[i];
        }
    }
    return name;
}

struct ParsedEntries {
    std::vector<HiddenWindowEntry> entries;
    std::size_t most;
};

int JournalLineHandler(const char* key, const char* const* values, void* context) {
    auto& parsed = *static_cast<ParsedEntries*>(context);
    if (parsed.entries.size() >= parsed.most) return STOP_LINE_RECORDS;
    if (MatchKeyword(key, "Hidden") != 1) return 0;
    const int count = CountLineValues(values);
    HiddenWindowEntry entry;
    std::uint64_t processId = 0;
    if (count < 3 || !ParseDecimal(values[0], entry.handle) || !ParseDecimal(values[1], processId) ||
        processId > UINT32_MAX || entry.handle == 0) {
        return 0;
    }
    entry.processId = static_cast<std::uint32_t>(processId);
    // A class name may hold commas of its own.
    std::string className = values[2];
    for (int i = 3; i < count; ++i) {
        className += ',';
        className += values[i];
    }
    entry.className = UnescapeClassName(className);
    parsed.entries.push_back(entry);
    return parsed.entries.size() < parsed.most ? 1 : STOP_LINE_RECORDS;
}

bool Holds(FileStore& files, const std::string& path, const std::string& text) {
    std::string content;
    return files.Read(path, content) == FileReadOutcome::Read && content == text;
}

}  // namespace

std::string FormatJournal(const std::vector<HiddenWindowEntry>& entries) {
    std::string text;
    for (const HiddenWindowEntry& entry : entries) {
        text += "Hidden=" + std::to_string(entry.handle) + "," + std::to_string(entry.processId) + "," +
                EscapeClassName(entry.className) + "\r\n";
    }
    return text;
}

std::vector<HiddenWindowEntry> ParseJournal(const std::string& content, std::size_t most) {
    ParsedEntries parsed{{}, most};
    ParseLineRecords(content, JournalLineHandler, &parsed);
    return std::move(parsed.entries);
}

JournalFile::JournalFile(std::vector<std::string> places, UnwritableNotice unwritable, FileStore& files)
    : files_(&files), unwritable_(std::move(unwritable)) {
    for (std::string& path : places)
        if (!path.empty()) places_.push_back({std::move(path), true});
}

void JournalFile::Record(const std::vector<HiddenWindowEntry>& entries) {
    ReadUnreadPlaces();
    Write(WithLate(entries));
}

void JournalFile::Write(const std::vector<HiddenWindowEntry>& entries) {
    if (entries.empty()) {
        Remove();
        return;
    }
    const std::string text = FormatJournal(entries);
    if (writtenPlace_ >= 0 && entries == written_ && Holds(*files_, places_[writtenPlace_].path, text)) {
        RemoveOthers(writtenPlace_);
        return;
    }
    written_.clear();
    writtenPlace_ = -1;
    // No flush to the disk: the journal guards against the end of this
    // program, not of the system, and it is written at every switch.
    for (std::size_t i = 0; i < places_.size(); ++i) {
        Place& place = places_[i];
        // A file not read yet may name windows that nothing else names.
        if (place.unread) continue;
        // A place other than the first may be a folder of its own that no
        // run has needed yet.
        if (i > 0) files_->MakeParentDirectory(place.path);
        if (!files_->Replace(place.path, text, /*flush=*/false)) continue;
        place.mayHoldFile = true;
        written_ = entries;
        writtenPlace_ = static_cast<int>(i);
        RemoveOthers(writtenPlace_);
        return;
    }
    // The windows are hidden all the same; a kill now would leave them so.
    if (!told_ && unwritable_ && !places_.empty()) {
        told_ = true;
        unwritable_(places_.front().path);
    }
}

void JournalFile::Narrow(const std::vector<HiddenWindowEntry>& entries) {
    ReadUnreadPlaces();
    const std::vector<HiddenWindowEntry> all = WithLate(entries);
    bool named = !all.empty() && writtenPlace_ >= 0;
    for (const HiddenWindowEntry& entry : all) {
        named = named && std::find(written_.begin(), written_.end(), entry) != written_.end();
    }
    if (!named) Write(all);
}

void JournalFile::RemoveOthers(int keep) {
    for (std::size_t i = 0; i < places_.size(); ++i) {
        Place& other = places_[i];
        if (static_cast<int>(i) == keep || other.unread) continue;
        if (other.mayHoldFile && files_->Remove(other.path)) other.mayHoldFile = false;
    }
}

void JournalFile::ReadUnreadPlaces() {
    for (Place& place : places_) {
        if (!place.unread) continue;
        std::string content;
        const FileReadOutcome outcome = files_->Read(place.path, content);
        if (outcome == FileReadOutcome::CannotOpen) continue;
        place.unread = false;
        place.mayHoldFile = outcome != FileReadOutcome::Missing;
        for (HiddenWindowEntry& entry : ParseJournal(content, MOST_JOURNAL_ENTRIES)) {
            if (std::find(late_.begin(), late_.end(), entry) == late_.end()) late_.push_back(std::move(entry));
        }
    }
}

std::vector<HiddenWindowEntry> JournalFile::WithLate(const std::vector<HiddenWindowEntry>& entries) const {
    std::vector<HiddenWindowEntry> all = entries;
    for (const HiddenWindowEntry& entry : late_) {
        if (std::find(all.begin(), all.end(), entry) == all.end()) all.push_back(entry);
    }
    return all;
}

std::vector<HiddenWindowEntry> JournalFile::TakeLateLeftovers() {
    ReadUnreadPlaces();
    return std::move(late_);
}

std::vector<HiddenWindowEntry> JournalFile::ReadLeftover() {
    using Key = std::tuple<std::uint64_t, std::uint32_t, std::string>;
    std::vector<HiddenWindowEntry> entries;
    std::set<Key> seen;
    for (Place& place : places_) {
        std::string content;
        const FileReadOutcome outcome = files_->Read(place.path, content);
        // A file that is there but cannot be read may still have to go, once
        // what it names is known.
        place.mayHoldFile = outcome != FileReadOutcome::Missing;
        place.unread = outcome == FileReadOutcome::CannotOpen;
        if (outcome != FileReadOutcome::Read && outcome != FileReadOutcome::ReadFailed) continue;
        for (HiddenWindowEntry& entry : ParseJournal(content, MOST_JOURNAL_ENTRIES)) {
            if (seen.insert(Key{entry.handle, entry.processId, entry.className}).second) {
                entries.push_back(std::move(entry));
            }
        }
    }
    return entries;
}

void JournalFile::Remove() {
    ReadUnreadPlaces();
    if (!late_.empty()) {
        Write(late_);
        return;
    }
    for (Place& place : places_) {
        if (!place.unread && place.mayHoldFile && files_->Remove(place.path)) place.mayHoldFile = false;
    }
    // Once the file that held the list is gone, the same list must be written
    // again, whatever other place kept a file that could not be removed.
    if (writtenPlace_ >= 0 && !places_[writtenPlace_].mayHoldFile) {
        written_.clear();
        writtenPlace_ = -1;
    }
}

void JournalFile::RemoveAtCrash() const {
    // Entries read late and not shown yet, or a file not read, keep every
    // file for the next start.
    if (!late_.empty()) return;
    for (const Place& place : places_) {
        if (!place.unread) files_->Remove(place.path);
    }
}

}  // namespace moritelda
