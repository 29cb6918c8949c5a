#pragma once
#include <string>
#include <vector>

#include "scores/Ranking.h"

namespace testsupport {

// The table a first run makes, written out here and not taken from scores/:
// the tests' own reference to hold the program's against.
inline constexpr const char* kDefaultTimes[3][10] = {
    {"060", "070", "080", "090", "100", "110", "120", "130", "140", "150"},  // Easy
    {"080", "090", "100", "110", "120", "130", "140", "150", "160", "170"},  // Normal
    {"100", "110", "120", "130", "140", "150", "160", "170", "180", "190"},  // Hard
};
inline constexpr const char* kDefaultName = "Nuvrak Software";

inline std::string DefaultTime(int level, int place) { return kDefaultTimes[level][place]; }

// Every entry dated `day`.
inline scores::RankingTable DefaultTable(const std::string& day) {
    scores::RankingTable table;
    for (int level = 0; level < 3; ++level)
        for (int place = 0; place < 10; ++place) table[level][place] = {DefaultTime(level, place), kDefaultName, day};
    return table;
}

// The same as the file's 90 lines, in file order: time, name, date.
inline std::vector<std::string> DefaultLines(const std::string& day) {
    std::vector<std::string> lines;
    for (int level = 0; level < 3; ++level)
        for (int place = 0; place < 10; ++place) {
            lines.push_back(DefaultTime(level, place));
            lines.push_back(kDefaultName);
            lines.push_back(day);
        }
    return lines;
}

}  // namespace testsupport
