// Saving the ranking file when the system fails under it: the disk fills up
// part-way through the write, or the process is killed in the middle. Each
// save runs in a child process, so the faults are real ones: a file size
// limit (RLIMIT_FSIZE), a full tmpfs, SIGKILL from outside, and an fsync
// that fails (strace's fault injection).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <QDir>
#include <QFile>

#include "platform/core/Errors.h"
#include "scores/Ranking.h"
#include "support/Child.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/Traced.h"

using scores::RankingTable;

namespace {

// The child's verdicts on a save.
enum Outcome { kSaved = 0, kCreateError = 1, kWriteError = 2, kOtherError = 3, kCannotSetUp = 77 };

int SaveOutcome(const RankingTable& table, const QString& file = scores::kRankingFile) {
    try {
        scores::SaveRanking(table, file);
        return kSaved;
    } catch (const platform::EFCreateError&) {
        return kCreateError;
    } catch (const platform::EWriteError&) {
        return kWriteError;
    } catch (...) {
        return kOtherError;
    }
}

// A table whose every field is `stem` and its line number, padded to `width`.
RankingTable Table(const std::string& stem, std::size_t width) {
    RankingTable t;
    int n = 0;
    for (auto& level : t)
        for (auto& e : level)
            for (std::string* field : {&e.Time, &e.Name, &e.Date}) {
                *field = stem + std::to_string(n++);
                // Code page 932 bytes (表), trail byte 0x5C included.
                while (field->size() < width) *field += "\x95\x5c";
            }
    return t;
}

class SaveFaults : public testsupport::InTempDir {
protected:
    void SetUp() override {
        InTempDir::SetUp();
        ASSERT_TRUE(QDir(DirPath()).mkdir("ref"));
    }
    // The bytes a successful save of `t` writes.
    std::string BytesOf(const RankingTable& t) {
        const QString ref = Path("ref/Zelumo.Rnk");
        scores::SaveRanking(t, ref);
        return ReadBytes(ref);
    }
    QStringList Others() const {
        QStringList names = Entries();
        names.removeAll("ref");
        names.removeAll("Zelumo.Rnk");
        return names;
    }
};

TEST_F(SaveFaults, DiskFullAtEveryByteKeepsTheOldFileWhole) {
    const RankingTable oldTable = Table("old", 6), newTable = Table("new", 24);
    const std::string oldBytes = BytesOf(oldTable), newBytes = BytesOf(newTable);
    ASSERT_GT(newBytes.size(), 2000u);

    const long long size = static_cast<long long>(newBytes.size());
    std::vector<long long> limits;
    for (long long n = 0; n < size + 2; n += (n < 64 || n > size - 64) ? 1 : 13) limits.push_back(n);
    for (const long long n : limits) {
        SCOPED_TRACE("file size limit " + std::to_string(n) + " of " + std::to_string(size));
        WriteBytes(Path("Zelumo.Rnk"), oldBytes);
        const int outcome = testsupport::RunInChild(20, [&] {
            const testsupport::FileSizeLimit limit{rlim_t(n)};
            if (!limit.Set()) return int(kCannotSetUp);
            return SaveOutcome(newTable);
        });
        if (n < size) {
            ASSERT_EQ(outcome, kWriteError);
            ASSERT_EQ(ReadBytes(Path("Zelumo.Rnk")), oldBytes);
        } else {
            ASSERT_EQ(outcome, kSaved);
            ASSERT_EQ(ReadBytes(Path("Zelumo.Rnk")), newBytes);
        }
        ASSERT_EQ(Others(), QStringList{});
    }
}

// A tmpfs of a few pages in a mount namespace of the child's own: the disk
// really fills up. Page by page, since that is how tmpfs counts.
TEST_F(SaveFaults, FullTmpfsKeepsTheOldFileWhole) {
    const RankingTable oldTable = Table("old", 6), newTable = Table("new", 120);
    const std::string oldBytes = BytesOf(oldTable), newBytes = BytesOf(newTable);
    const long page = sysconf(_SC_PAGESIZE);
    const long pagesNeeded = long(newBytes.size() + std::size_t(page) - 1) / page;
    ASSERT_GE(pagesNeeded, 3);
    ASSERT_TRUE(QDir(DirPath()).mkdir("tmpfs"));
    const std::string mountPoint = Path("tmpfs").toStdString();

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const int code = testsupport::RunInChild(30, [&] {
        close(report[0]);
        auto say = [&](const std::string& text) { (void)!write(report[1], text.data(), text.size()); };
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
            return int(kCannotSetUp);
        if (chdir(mountPoint.c_str()) != 0) return int(kCannotSetUp);
        for (long freePages = 0; freePages <= pagesNeeded; ++freePages) {
            const std::string trace = "with " + std::to_string(freePages) + " pages free: ";
            WriteBytes("Zelumo.Rnk", oldBytes);
            // Fill the disk, then give back the pages the save may have.
            const int filler = open("filler", O_CREAT | O_TRUNC | O_WRONLY, 0600);
            const std::string block(std::size_t(page), 'x');
            off_t filled = 0;
            for (ssize_t w; (w = write(filler, block.data(), block.size())) > 0;) filled += w;
            if (ftruncate(filler, filled - freePages * page) != 0) return int(kCannotSetUp);
            close(filler);
            const int outcome = SaveOutcome(newTable);
            const bool fits = freePages >= pagesNeeded;
            if (outcome != (fits ? kSaved : kWriteError)) say(trace + "outcome " + std::to_string(outcome) + "\n");
            if (ReadBytes("Zelumo.Rnk") != (fits ? newBytes : oldBytes)) say(trace + "the file is neither whole\n");
            QStringList names = QDir(".").entryList(QDir::Files | QDir::Hidden);
            names.sort();
            if (names != QStringList({"Zelumo.Rnk", "filler"}))
                say(trace + "left behind: " + names.join(' ').toStdString() + "\n");
            unlink("filler");
        }
        return 0;
    });
    close(report[1]);
    std::string problems;
    char buffer[512];
    for (ssize_t r; (r = read(report[0], buffer, sizeof buffer)) > 0;) problems.append(buffer, std::size_t(r));
    close(report[0]);
    if (code == kCannotSetUp) GTEST_SKIP() << "cannot mount a tmpfs in a mount namespace here (needs CAP_SYS_ADMIN)";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(problems, "");
}

// SIGKILL at random moments while a child saves two tables in turn, over
// and over: the file is always one of the two, whole.
TEST_F(SaveFaults, KilledAtRandomMomentsLeavesOneWholeTable) {
    const RankingTable a = Table("a", 8), b = Table("b", 20);
    const std::string aBytes = BytesOf(a), bBytes = BytesOf(b);
    WriteBytes(Path("Zelumo.Rnk"), aBytes);

    // How long one save takes here, to spread the kills over several.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) scores::SaveRanking(i % 2 ? a : b, Path("ref/Zelumo.Rnk"));
    const auto perSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0) / 5;
    std::mt19937 random(20261214);
    std::uniform_int_distribution<long> delay(0, 300 + 6 * perSave.count());

    int kills = 0, sawA = 0, sawB = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (kills < 400 && (kills < 100 || std::chrono::steady_clock::now() < deadline)) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (;;) {
                scores::SaveRanking(b);
                scores::SaveRanking(a);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child ended by itself";
        ++kills;
        const std::string now = ReadBytes(Path("Zelumo.Rnk"));
        if (now == aBytes)
            ++sawA;
        else if (now == bBytes)
            ++sawB;
        else
            FAIL() << "after kill " << kills << " the file is neither table whole (" << now.size() << " bytes)";
    }
    const int left = int(Others().size());
    std::cout << kills << " kills: " << sawA << " times the one table, " << sawB << " times the other; " << left
              << " temporary files left by killed saves (until the next save)\n";
    RecordProperty("kills", kills);
    RecordProperty("temporary_files_left", left);
    // Kills landed on both sides of a replacement, so they hit saves at work.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);

    // The next save works as ever, and takes away what the killed ones left.
    scores::SaveRanking(b);
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")), bBytes);
    RankingTable loaded;
    scores::LoadRanking(loaded);
    EXPECT_EQ(loaded, b);
    EXPECT_EQ(Others(), QStringList{});
}

// A file with a second name is written in place. When the fsync after the
// write fails (the disk reports an error), a shorter table has already cut
// the file: every old byte and the old length come back.
TEST_F(SaveFaults, AFailingFsyncInPlacePutsBackTheWholeOldFile) {
    const RankingTable oldTable = Table("old", 24), newTable = Table("new", 6);
    const std::string oldBytes = BytesOf(oldTable);
    ASSERT_LT(BytesOf(newTable).size(), oldBytes.size());
    WriteBytes(Path("Zelumo.Rnk"), oldBytes);
    ASSERT_EQ(::link(Path("Zelumo.Rnk").toLocal8Bit().constData(), Path("second").toLocal8Bit().constData()), 0);
    const int outcome = testsupport::RunTraced(20, {"-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=1"},
                                               [&] { return SaveOutcome(newTable); });
    if (outcome == testsupport::kNoTracer)
        GTEST_SKIP() << "strace cannot trace a child here (not installed, or ptrace refused)";
    EXPECT_EQ(outcome, kWriteError);
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")), oldBytes);
    EXPECT_EQ(ReadBytes(Path("second")), oldBytes);
}

}  // namespace
