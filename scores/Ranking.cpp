#include "scores/Ranking.h"

#include <sys/stat.h>

#include <optional>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include "game/Texts.h"
#include "platform/Errors.h"
#include "platform/NumbersAndDates.h"
#include "platform/StringList.h"

namespace scores {

namespace {

std::string& Field(rnk& entry, int field) {
    return field == 0 ? entry.Time : field == 1 ? entry.Name : entry.Date;
}

const std::string& Field(const rnk& entry, int field) {
    return field == 0 ? entry.Time : field == 1 ? entry.Name : entry.Date;
}

// How a file loaded: not at all (the defaults), into all 90 fields with
// lines to spare (more than a save writes back), or exactly.
enum class Loaded { Defaults, WithMore, Whole };

Loaded LoadFrom(RankingTable& ranking, const QString& fileName, const QString& shownName, const DateSource& today) {
    ranking = RankingTable{};
    // Only a file we cannot open at all means "no table yet"; a FIFO, a
    // device or a folder is no table either.
    if (!platform::CanOpenRegularFile(fileName)) {
        SetDefaultRanking(ranking, today);
        return Loaded::Defaults;
    }
    platform::TStringList lines;
    lines.LoadFromFile(fileName, shownName);
    for (int level = 0; level < kLevels; ++level)
        for (int place = 0; place < kPlaces; ++place)
            for (int field = 0; field < 3; ++field)
                Field(ranking[level][place], field) = lines[LineOf(level, place, field)];
    return lines.Count() > kLevels * kPlaces * 3 ? Loaded::WithMore : Loaded::Whole;
}

platform::TStringList Lines(const RankingTable& ranking) {
    platform::TStringList lines;
    for (int level = 0; level < kLevels; ++level)
        for (int place = 0; place < kPlaces; ++place)
            for (int field = 0; field < 3; ++field) lines.Add(Field(ranking[level][place], field));
    return lines;
}

// Enough to tell whether the file changed: its content where it can be
// read, else which file it is and when it was last written.
std::string Fingerprint(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return "none";
    if (const auto bytes = platform::ReadRegularFile(path))
        return "data:" + QCryptographicHash::hash(QByteArrayView(bytes->data(), qsizetype(bytes->size())),
                                                  QCryptographicHash::Sha256)
                             .toHex()
                             .toStdString();
    return "other:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
           ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
           std::to_string(st.st_mode);
}

bool IsRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

int LineCount(const std::string& bytes) {
    platform::TStringList lines;
    lines.SetText(bytes);
    return std::min(lines.Count(), kLevels * kPlaces * 3);
}

}  // namespace

std::string Today() { return platform::DateText(); }

void SetDefaultRanking(RankingTable& ranking, const DateSource& today) {
    for (int level = 0; level < kLevels; ++level) {
        for (int place = 0; place < kPlaces; ++place) {
            rnk& entry = ranking[level][place];
            entry.Time = game::TimeText(60 + 20 * level + 10 * place);
            entry.Name = "Nuvrak Software";
            entry.Date = today();
        }
    }
}

void LoadRanking(RankingTable& ranking, const QString& fileName, const DateSource& today) {
    LoadFrom(ranking, fileName, fileName, today);
}

void SaveRanking(const RankingTable& ranking, const QString& fileName) { Lines(ranking).SaveToFile(fileName); }

int FindRankIndex(const RankingTable& ranking, int level, std::int32_t t, int* reached) {
    for (int place = 0; place < kPlaces; ++place) {
        if (reached) *reached = place;
        if (t < platform::StrToInt(ranking[level][place].Time)) return place;
    }
    if (reached) *reached = kNoPlace;
    return kNoPlace;
}

void InsertEntry(RankingTable& ranking, int level, int place, std::string time, std::string name, std::string date) {
    if (place < 0 || place >= kPlaces) return;
    auto& table = ranking[level];
    for (int q = kPlaces - 1; q > place; --q) table[q] = table[q - 1];
    table[place] = rnk{std::move(time), std::move(name), std::move(date)};
}

RankingStore::RankingStore() : RankingStore(QDir::current().absoluteFilePath(kRankingFile)) {}

RankingStore::RankingStore(QString path) : path_(std::move(path)) {}

void RankingStore::Load(RankingTable& ranking, const DateSource& today) {
    entered_.clear();
    seen_ = Fingerprint(path_);
    // Until the table is read whole, the file holds more than we would
    // write: lines after the 90th (CR CR LF ends make twice as many) too.
    keepOld_ = IsRegularFile(path_);
    keepOld_ = LoadFrom(ranking, path_, kRankingFile, today) != Loaded::Whole && keepOld_;
}

void RankingStore::Enter(RankingTable& ranking, int level, int place, std::string time, std::string name,
                         std::string date) {
    if (place < 0 || place >= kPlaces) return;
    entered_.push_back({level, time, name, date});
    InsertEntry(ranking, level, place, std::move(time), std::move(name), std::move(date));
}

void RankingStore::Save(RankingTable& ranking) {
    // Another copy of the game saving at the same moment waits its turn; a
    // lock left by a killed copy is stale at once and taken over.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    lock.tryLock(5000);  // without it (a read-only folder) the save still runs

    RankingTable out = ranking;
    bool keep = keepOld_;
    const std::string now = Fingerprint(path_);
    if (now != seen_) {
        // Someone else wrote the file since: take theirs and put ours in.
        RankingTable theirs;
        std::optional<Loaded> loaded;
        try {
            loaded = LoadFrom(theirs, path_, kRankingFile, [] { return std::string(); });
        } catch (const platform::Exception&) {
        }
        keep = loaded != Loaded::Whole && now != "none";
        if (loaded && *loaded != Loaded::Defaults) {
            for (const Result& r : entered_) {
                int place = 0;
                int reached = 0;
                try {
                    place = FindRankIndex(theirs, r.level, platform::StrToInt(r.time), &reached);
                } catch (const platform::EConvertError&) {
                    // A stored time that is no number: placed where the search stopped.
                    place = reached;
                }
                InsertEntry(theirs, r.level, place, r.time, r.name, r.date);
            }
            out = theirs;
        }
    }
    if (keep) KeepBackup();
    Lines(out).SaveToFile(path_, kRankingFile, BackupPath());
    ranking = out;
    entered_.clear();
    keepOld_ = false;
    seen_ = Fingerprint(path_);
}

void RankingStore::KeepBackup() const {
    const QString backup = BackupPath();
    const QString target = platform::FollowLinks(path_);
    if (!IsRegularFile(target)) return;
    struct stat st {};
    const bool backupExists = ::lstat(QFile::encodeName(backup).constData(), &st) == 0;
    if (const auto bytes = platform::ReadRegularFile(target)) {
        // Never a worse copy over a better one.
        if (backupExists) {
            const auto kept = platform::ReadRegularFile(backup);
            if (!kept || LineCount(*kept) >= LineCount(*bytes)) return;
        }
        try {
            platform::WriteWholeFile(backup, *bytes);
        } catch (const platform::Exception&) {
            // No room for a copy: the save itself will tell.
        }
    } else if (!backupExists) {
        // Unreadable or too large to copy: a second name keeps it, as the
        // save then puts a new file in its place.
        (void)::link(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData());
    }
}

}  // namespace scores
