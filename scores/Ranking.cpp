#include "scores/Ranking.h"

#include <cstdio>

#include <QFile>

#include "game/Texts.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace scores {

namespace {

std::string& Field(rnk& entry, int field) {
    return field == 0 ? entry.Time : field == 1 ? entry.Name : entry.Date;
}

const std::string& Field(const rnk& entry, int field) {
    return field == 0 ? entry.Time : field == 1 ? entry.Name : entry.Date;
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
    ranking = RankingTable{};
    // Only a file we cannot open at all means "no table yet".
    if (std::FILE* probe = std::fopen(QFile::encodeName(fileName).constData(), "r"))
        std::fclose(probe);
    else
        return SetDefaultRanking(ranking, today);

    platform::TStringList lines;
    lines.LoadFromFile(fileName);
    for (int level = 0; level < kLevels; ++level)
        for (int place = 0; place < kPlaces; ++place)
            for (int field = 0; field < 3; ++field)
                Field(ranking[level][place], field) = lines[LineOf(level, place, field)];
}

void SaveRanking(const RankingTable& ranking, const QString& fileName) {
    platform::TStringList lines;
    for (int level = 0; level < kLevels; ++level)
        for (int place = 0; place < kPlaces; ++place)
            for (int field = 0; field < 3; ++field) lines.Add(Field(ranking[level][place], field));
    lines.SaveToFile(fileName);
}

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

}  // namespace scores
