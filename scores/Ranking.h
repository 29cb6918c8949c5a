#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "platform/core/Files.h"

// The ten best clear times of each level and the file that keeps them.
// No windows here; the fields are code page 932 bytes as the file holds them.
namespace scores {

struct rnk {
    std::string Time;
    std::string Name;
    std::string Date;
    bool operator==(const rnk&) const = default;
};

constexpr int kLevels = 3;
constexpr int kPlaces = 10;
// FindRankIndex's answer for a time that wins no place.
constexpr int kNoPlace = 10;

// Ranking[level][place]: level 0 Easy, 1 Normal, 2 Hard; place 0 is first.
using RankingTable = std::array<std::array<rnk, kPlaces>, kLevels>;

// The file lies in the current directory, under this bare name.
inline const QString kRankingFile = QStringLiteral("Zelumo.Rnk");

// The longest name the result dialog takes; a longer name kept from the
// table is cut there, so a win never copies a huge name. A save that would
// pass the read limit cuts every field to this length.
constexpr int kMaxNameLength = 32767;
// The largest ranking file read. Every file a save writes is read back: what
// a loaded file held (each field only moves or drops out) plus at most
// thirty new entries of the longest name, two bytes a character.
constexpr long long kMaxRankingFile = platform::kMaxTextFile + 30LL * (2 * kMaxNameLength + 32);

using DateSource = std::function<std::string()>;
// Today's date text.
std::string Today();

// 60 + 20 * level + 10 * place seconds, "Nuvrak Software", today.
void SetDefaultRanking(RankingTable& ranking, const DateSource& today = Today);

// Reads the 90 lines of the file into the table, or the defaults when the
// file cannot be opened. A file that opens but is short raises the list's
// index error; the fields read before it keep their text.
void LoadRanking(RankingTable& ranking, const QString& fileName = kRankingFile, const DateSource& today = Today);

// Writes all 90 fields, each line ending in CR LF. On failure the old file
// stays as it was and the platform's error is raised.
void SaveRanking(const RankingTable& ranking, const QString& fileName = kRankingFile);

// The first place whose stored time is greater than t, or kNoPlace.
// A stored time that is not a number raises EConvertError; `reached`, when
// given, then holds the place of that entry.
int FindRankIndex(const RankingTable& ranking, int level, std::int32_t t, int* reached = nullptr);

// Pushes the entries from `place` down by one (the tenth drops out) and
// puts the new entry there. A place of kNoPlace or more changes nothing.
void InsertEntry(RankingTable& ranking, int level, int place, std::string time, std::string name, std::string date);

// The ranking file of one run: the file in the folder the game started in,
// held by its handle, the results this run entered, and a save that loses
// neither another copy's results nor a table that could not be read.
class RankingStore {
public:
    // Zelumo.Rnk in the current folder.
    RankingStore();
    // The file at `path`.
    explicit RankingStore(const QString& path);
    RankingStore(platform::Folder folder, std::string name);

    // This run entered results that are not in the file yet.
    bool Unsaved() const { return !entered_.empty(); }

    // LoadRanking, which also notes what was on disk.
    void Load(RankingTable& ranking, const DateSource& today = Today);
    // InsertEntry, which also notes the result for the save.
    void Enter(RankingTable& ranking, int level, int place, std::string time, std::string name, std::string date);
    // SaveRanking under the lock of the file's folder, waiting for another
    // copy's save as long as it lives, up to a bound, calling `keepWaiting`
    // meanwhile: its false gives up the wait (the create error, results
    // kept). When the file changed on disk since it was read, it is read
    // again and this run's results are placed into it anew; an error on that
    // look fails the save. A file that did not load completely is kept as a
    // backup first; without a backup nothing is written; one that could not
    // be read at all is not written when no result was entered.
    // A file that already holds these bytes is left alone. No file larger
    // than the read limit is written: fields longer than kMaxNameLength
    // characters are cut then (the old file kept as a backup first). On
    // success `ranking` is what the file now holds.
    void Save(RankingTable& ranking, const std::function<bool()>& keepWaiting = {});
    // Save without waiting: false, with nothing done, while another copy
    // holds the lock; else as Save. With `giveUp`, a lock still held raises
    // the create error, as a Save whose wait runs out does.
    bool TrySave(RankingTable& ranking, bool giveUp = false);
    // The table in a rescue file of its own; its path, or empty.
    std::string Rescue(const RankingTable& ranking) const;

private:
    // Save's work once the lock is held (or the system has none).
    void SaveLocked(RankingTable& ranking);

    struct Result {
        int level;
        std::string time, name, date;
    };

    platform::Folder folder_;
    std::string name_;
    // What the file was when last read or written (see Fingerprint).
    std::string seen_;
    // The file on disk is one that did not load completely.
    bool keepOld_ = false;
    // Something is at the name whose bytes could not all be read (no right,
    // an error, too large, not a regular file, refused by the system).
    bool unreadable_ = false;
    std::vector<Result> entered_;
};

// The line of the file that holds field (0 Time, 1 Name, 2 Date) of an entry.
constexpr int LineOf(int level, int place, int field) { return 30 * level + 3 * place + field; }

}  // namespace scores
