// Copies of the game saving at the same moment, slowed by strace: one of
// them on a slow disk with slow lookups, or all of them a little: each
// copy loads the table, enters a result of its own, and all save at once.
// Every copy's result must be in the file at the end, round after round;
// a copy that took another's new file for a file system without locks
// lost results here within a few rounds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "scores/Ranking.h"
#include "support/TempDir.h"
#include "support/Traced.h"

namespace {

std::string Day() { return "2026/12/14"; }

std::string Table() {
    std::string text;
    for (int level = 0; level < 3; ++level)
        for (int place = 0; place < 10; ++place)
            text += std::to_string(100 + 10 * place) + "\r\nPlayer\r\n1998/05/21\r\n";
    return text;
}

class Copies : public testsupport::InTempDir {
protected:
    // One round: `copies` copies load, wait at the gate, then all save;
    // copy 0 runs traced with `slow` when it is not empty. How many
    // results were lost (-1 when a copy failed, kNoTracer when strace
    // could not trace).
    int Round(int copies, const std::vector<std::string>& slow) {
        WriteBytes(Path("Zelumo.Rnk"), Table());
        int ready[2], gate[2];
        if (::pipe(ready) != 0 || ::pipe(gate) != 0) return -1;
        const QString path = Path("Zelumo.Rnk");
        const auto copy = [&](int i) {
            scores::RankingStore store(path);
            scores::RankingTable t;
            store.Load(t, Day);
            const int time = i + 1;
            store.Enter(t, 0, scores::FindRankIndex(t, 0, time), "00" + std::to_string(time),
                        "copy " + std::to_string(i), Day());
            (void)!::write(ready[1], "r", 1);
            char byte = 0;
            (void)!::read(gate[0], &byte, 1);
            // The slowed copy first, the others spread over its first saves.
            if (i > 0) ::usleep(useconds_t(1000 * (i * 7 % 30)));
            try {
                store.Save(t);
            } catch (...) {
                return 1;
            }
            return 0;
        };
        std::vector<pid_t> pids;
        for (int i = 0; i < copies; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(gate[1]);
                ::alarm(60);
                if (i == 0 && !slow.empty()) {
                    const int code = testsupport::RunTraced(60, slow, [&] { return copy(i); });
                    ::_exit(code == testsupport::kNoTracer ? 99 : code);
                }
                ::_exit(copy(i));
            }
            pids.push_back(pid);
        }
        ::close(ready[1]);
        ::close(gate[0]);
        char byte = 0;
        int arrived = 0;
        while (arrived < copies && ::read(ready[0], &byte, 1) == 1) ++arrived;
        ::close(ready[0]);
        ::close(gate[1]);  // all at once
        bool failed = false, untraced = false;
        for (const pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 99)
                untraced = true;
            else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failed = true;
        }
        if (untraced) return testsupport::kNoTracer;
        if (failed) return -1;
        scores::RankingTable file;
        scores::LoadRanking(file, path, Day);
        int lost = 0;
        for (int i = 0; i < copies; ++i) {
            bool found = false;
            for (const scores::rnk& e : file[0]) found = found || e.Name == "copy " + std::to_string(i);
            lost += found ? 0 : 1;
        }
        return lost;
    }

    // Rounds in turn: one copy with slow lookups (about 10 ms to every
    // fstatat) and a slow disk (20 ms to every fsync); then every copy
    // traced, as on a loaded machine where each system call waits a little.
    void Rounds(int copies, int rounds) {
        const std::vector<std::string> slowOne{"-e", "trace=newfstatat,fsync",
                                               "-e", "inject=newfstatat:delay_enter=10000",
                                               "-e", "inject=fsync:delay_enter=20000"};
        const std::vector<std::string> slowAll{"-f", "-e", "trace=newfstatat,openat,renameat,flock,fsync"};
        int lost = 0, failed = 0;
        for (int round = 0; round < rounds; ++round) {
            int got = 0;
            if (round % 2 == 0) {
                got = Round(copies, slowOne);
            } else {
                got = testsupport::RunTraced(120, slowAll, [&] {
                    const int n = Round(copies, {});
                    return n < 0 ? 100 : n;
                });
                if (got == 100) got = -1;
            }
            if (got == testsupport::kNoTracer) GTEST_SKIP() << "strace cannot trace a child here";
            if (got < 0)
                ++failed;
            else
                lost += got;
        }
        std::cout << copies << " copies, " << rounds << " rounds: " << lost << " results lost, " << failed
                  << " rounds with a failed save\n";
        RecordProperty("results_lost", lost);
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(failed, 0);
    }
};

TEST_F(Copies, TwoSavingAtOnceKeepBothResults) { Rounds(2, 16); }

TEST_F(Copies, TenSavingAtOnceKeepEveryResult) { Rounds(10, 30); }

}  // namespace
