#include "scores/Ranking.h"

#include <QCryptographicHash>
#include <QFile>

#include "game/Texts.h"
#include "platform/core/Errors.h"
#include "platform/core/NumbersAndDates.h"
#include "platform/core/StringList.h"

namespace scores {

namespace {

constexpr int kLines = kLevels * kPlaces * 3;

std::string& Field(rnk& entry, int field) { return field == 0 ? entry.Time : field == 1 ? entry.Name : entry.Date; }

const std::string& Field(const rnk& entry, int field) {
    return field == 0 ? entry.Time : field == 1 ? entry.Name : entry.Date;
}

[[noreturn]] void CannotOpen(const std::string& name) { throw platform::EFOpenError("ﾌｧｲﾙ " + name + " は開けません"); }
[[noreturn]] void CannotCreate(const std::string& name) {
    throw platform::EFCreateError("ﾌｧｲﾙ " + name + " を作成できません");
}

// The table from a file's bytes. A short file raises the list's index
// error; the fields read before it keep their text.
void Fill(RankingTable& ranking, const std::string& bytes) {
    platform::TStringList lines;
    lines.SetText(bytes);
    for (int level = 0; level < kLevels; ++level)
        for (int place = 0; place < kPlaces; ++place)
            for (int field = 0; field < 3; ++field)
                Field(ranking[level][place], field) = lines[LineOf(level, place, field)];
}

// The table gives these bytes back, line ends aside: nothing in them is
// lost by a save (no NUL, no lines beyond the 90th; CR CR LF makes twice
// as many lines).
bool LoadsWhole(const std::string& bytes) {
    if (bytes.find('\0') != std::string::npos) return false;
    platform::TStringList lines;
    lines.SetText(bytes);
    return lines.Count() == kLines;
}

platform::TStringList Lines(const RankingTable& ranking) {
    platform::TStringList lines;
    for (int level = 0; level < kLevels; ++level)
        for (int place = 0; place < kPlaces; ++place)
            for (int field = 0; field < 3; ++field) lines.Add(Field(ranking[level][place], field));
    return lines;
}

// A save of the table these bytes hold writes them back unchanged: nothing
// in them (a NUL, lines short or beyond the 90th, other line ends) would
// be lost or changed.
bool RoundTrips(const std::string& bytes) {
    if (!LoadsWhole(bytes)) return false;
    RankingTable table;
    Fill(table, bytes);
    return Lines(table).Text() == bytes;
}

// Enough to tell whether the file changed: its content where it could be
// read, else which file it is and when it was last written.
std::string Fingerprint(const platform::FileRead& file) {
    switch (file.kind) {
    case platform::FileKind::Missing: return "none";
    case platform::FileKind::Unreachable: return "unreachable";
    default: break;
    }
    if (file.complete)
        return "data:" + QCryptographicHash::hash(QByteArrayView(file.bytes.data(), qsizetype(file.bytes.size())),
                                                  QCryptographicHash::Sha256)
                             .toHex()
                             .toStdString();
    return "other:" + std::to_string(file.device) + ":" + std::to_string(file.inode) + ":" + std::to_string(file.size) +
           ":" + std::to_string(file.modifiedNs) + ":" + std::to_string(file.mode);
}

// Cuts a field to kMaxNameLength characters, a double-byte character of
// code page 932 counting as one and never split. True when it was longer.
bool Cut(std::string& field) {
    std::size_t at = 0;
    for (int chars = 0; at < field.size() && chars < kMaxNameLength; ++chars) {
        const unsigned char c = static_cast<unsigned char>(field[at]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        at += lead && at + 1 < field.size() ? 2 : 1;
    }
    if (at >= field.size()) return false;
    field.resize(at);
    return true;
}

// The last name of a path and the folder it is in.
std::pair<platform::Folder, std::string> Split(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    const int slash = bytes.lastIndexOf('/');
    if (slash < 0) return {platform::Folder::Current(), bytes.toStdString()};
    return {platform::Folder::At(slash == 0 ? std::string("/") : bytes.left(slash).toStdString()),
            bytes.mid(slash + 1).toStdString()};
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
    RankingStore(fileName).Load(ranking, today);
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

RankingStore::RankingStore() : RankingStore(platform::Folder::Current(), kRankingFile.toStdString()) {}

RankingStore::RankingStore(const QString& path) {
    auto [folder, name] = Split(path);
    folder_ = std::move(folder);
    name_ = std::move(name);
}

RankingStore::RankingStore(platform::Folder folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)) {}

void RankingStore::Load(RankingTable& ranking, const DateSource& today) {
    entered_.clear();
    ranking = RankingTable{};
    {
        // A rewrite that a kill or a power loss cut short is finished
        // first, unless another copy is saving just now.
        const platform::FileLock lock(folder_, name_, std::chrono::milliseconds(0));
        if (lock.Result() == platform::FileLock::State::Held || lock.Result() == platform::FileLock::State::Unavailable)
            platform::FinishInterruptedWrite(folder_, name_, kMaxRankingFile);
    }
    const platform::FileRead file = platform::ReadFile(folder_, name_, kMaxRankingFile);
    seen_ = Fingerprint(file);
    // Until the table is read whole, the file holds more than a save would
    // write back.
    keepOld_ = file.kind == platform::FileKind::Regular;
    // Its bytes cannot be kept: it is left as it is unless a result is won.
    unreadable_ = file.kind != platform::FileKind::Missing && !file.complete;
    // Only a file we cannot open at all means "no table yet"; a FIFO, a
    // device, a folder or a chain of links the system refuses is no table
    // either.
    if (!file.opened) {
        SetDefaultRanking(ranking, today);
        return;
    }
    if (!file.complete) CannotOpen(name_);
    Fill(ranking, file.bytes);
    keepOld_ = !RoundTrips(file.bytes);
}

void RankingStore::Enter(RankingTable& ranking, int level, int place, std::string time, std::string name,
                         std::string date) {
    if (place < 0 || place >= kPlaces) return;
    entered_.push_back({level, time, name, date});
    InsertEntry(ranking, level, place, std::move(time), std::move(name), std::move(date));
}

void RankingStore::Save(RankingTable& ranking, const std::function<bool()>& keepWaiting) {
    // Nothing won: a file that could not be read stays as it was. One that
    // was read but did not load whole is kept as a backup and written anew.
    if (entered_.empty() && unreadable_) return;
    // Another copy saving at the same moment goes first, however long it
    // takes while it lives; one that died has let go already. Where the
    // system has no locks the save goes on without.
    const platform::FileLock lock(folder_, name_, std::chrono::seconds(30), keepWaiting);
    if (lock.Result() != platform::FileLock::State::Held && lock.Result() != platform::FileLock::State::Unavailable)
        CannotCreate(name_);
    SaveLocked(ranking);
}

bool RankingStore::TrySave(RankingTable& ranking, bool giveUp) {
    if (entered_.empty() && unreadable_) return true;
    const platform::FileLock lock(folder_, name_, std::chrono::milliseconds(0));
    if (lock.Result() == platform::FileLock::State::TimedOut) {
        if (giveUp) CannotCreate(name_);
        return false;
    }
    if (lock.Result() != platform::FileLock::State::Held && lock.Result() != platform::FileLock::State::Unavailable)
        CannotCreate(name_);
    SaveLocked(ranking);
    return true;
}

void RankingStore::SaveLocked(RankingTable& ranking) {
    if (!platform::FinishInterruptedWrite(folder_, name_, kMaxRankingFile)) CannotCreate(name_);
    const platform::FileRead file = platform::ReadFile(folder_, name_, kMaxRankingFile);
    RankingTable out = ranking;
    bool keep = keepOld_;
    if (Fingerprint(file) != seen_) {
        // An error on this look tells nothing: not whether someone wrote the
        // file since, nor whether its bytes need keeping.
        if (file.failed) CannotCreate(name_);
        // Someone else wrote the file since: take theirs and put ours in.
        keep = file.kind == platform::FileKind::Regular && !(file.complete && RoundTrips(file.bytes));
        if (file.complete) {
            RankingTable theirs;
            bool filled = true;
            try {
                Fill(theirs, file.bytes);
            } catch (const platform::Exception&) {
                filled = false;
            }
            if (filled) {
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
    }
    std::string bytes = Lines(out).Text();
    // Every file a save writes is read back: past the read limit, fields
    // longer than a name can be typed are cut, the file's own bytes kept in
    // the backups first.
    if (static_cast<long long>(bytes.size()) > kMaxRankingFile) {
        for (auto& level : out)
            for (rnk& entry : level)
                for (int field = 0; field < 3; ++field) Cut(Field(entry, field));
        bytes = Lines(out).Text();
        keep = true;
    }
    if (!(file.complete && file.bytes == bytes)) {
        if (keep && file.kind == platform::FileKind::Regular && !platform::KeepBackup(folder_, name_, file))
            CannotCreate(name_);
        platform::WriteFile(folder_, name_, bytes, name_);
    } else if (!entered_.empty() && !platform::MakeDurable(folder_, name_)) {
        // The bytes are there (an earlier save that failed at its end), but
        // results are only saved once they are on disk.
        throw platform::EWriteError("ｽﾄﾘｰﾑへの書き込みｴﾗｰ");
    }
    ranking = out;
    entered_.clear();
    keepOld_ = false;
    unreadable_ = false;
    seen_ = Fingerprint(platform::ReadFile(folder_, name_, kMaxRankingFile));
}

std::string RankingStore::Rescue(const RankingTable& ranking) const {
    return platform::WriteRescueFile(kRankingFile.toStdString(), Lines(ranking).Text());
}

}  // namespace scores
