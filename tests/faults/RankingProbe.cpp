// The ranking file's load and save as the game runs them, for the scripts
// that record a save's system calls and start the loader on every state a
// crash can leave. In the current folder:
//   ranking_probe save [N]   loads, enters N results (1 by default; 0 is a
//                            close with nothing won) and saves
//   ranking_probe load       loads (finishing an interrupted rewrite)
// Between the load and the save it asks access() about the path
// "ranking_probe: save", a mark for traces.
// Exit status: 0 done, 1 the load raised, 2 the save raised.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Errors.h"
#include "platform/core/Files.h"
#include "scores/Ranking.h"

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    const std::string mode = argc > 1 ? argv[1] : "";
    const int results = argc > 2 ? std::atoi(argv[2]) : 1;
    scores::RankingStore store;
    scores::RankingTable table;
    const auto day = [] { return std::string("2027/01/04"); };
    int loaded = 0;
    try {
        store.Load(table, day);
    } catch (const platform::Exception& e) {
        std::fprintf(stderr, "load: %s\n", e.what());
        loaded = 1;
    }
    if (mode == "load") return loaded;
    if (mode != "save") return 3;
    // A mark in a trace between the load's calls and the save's.
    (void)::access("ranking_probe: save", F_OK);
    for (int i = 0; i < results; ++i)
        store.Enter(table, 0, 0, "00" + std::to_string(i + 1), "Probe " + std::to_string(i), day());
    try {
        store.Save(table);
    } catch (const platform::Exception& e) {
        std::fprintf(stderr, "save: %s\n", e.what());
        return 2;
    }
    return 0;
}
