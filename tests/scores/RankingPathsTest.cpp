// What may lie at the ranking file's path, and what a run of the game does
// to it: each case sets the path up, then a child process loads the table
// as the game does at start-up, enters one result and saves it as the game
// does on closing. The child runs under an alarm, so a start-up that would
// block shows as a failure, not a hung test; where a case needs it, it runs
// as an ordinary user or in a private mount namespace. The parent then looks
// at what is left: the bytes, owner, mode, links, backup, device.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include "platform/Errors.h"
#include "platform/StringList.h"
#include "scores/Ranking.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// What the child saw: how the load went and how the save went.
enum Load { kLoadedFile = 0, kDefaults = 1, kOpenError = 2, kListError = 3, kLoadOther = 9 };
enum Save { kSaved = 0, kCreateError = 1, kWriteError = 2, kSaveOther = 9 };
constexpr int Outcome(Load l, Save s) { return 10 * l + s; }
// The child's own check failed, or it could not set itself up.
constexpr int kChildCheckFailed = 50;
constexpr int kChildSetUpFailed = 51;

std::string Lines(int count, const std::string& stem = "line", const std::string& end = "\r\n") {
    std::string text;
    for (int i = 0; i < count; ++i) text += stem + std::to_string(i) + end;
    return text;
}

// A valid table: 90 lines, times that are numbers.
std::string Table(const std::string& name = "Player") {
    std::string text;
    for (int level = 0; level < 3; ++level)
        for (int place = 0; place < 10; ++place)
            text += std::to_string(100 + 10 * place) + "\r\n" + name + "\r\n1998/05/21\r\n";
    return text;
}

void Write(const std::string& path, const std::string& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::string Read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), std::size_t(b.size()));
}

struct stat Lstat(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) st.st_mode = 0;
    return st;
}

struct stat Stat(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) st.st_mode = 0;
    return st;
}

// The file a save of the one entered result gives on top of `before`.
bool HoldsTheResult(const std::string& bytes) { return bytes.rfind("001\r\nZed\r\n2026/12/14\r\n", 0) == 0; }

int CountLines(const std::string& bytes) {
    platform::TStringList l;
    l.SetText(bytes);
    return l.Count();
}

// Where a case runs: `dir` is a fresh folder (readable by all), `folder`
// the game's current folder inside it, `file` the ranking file's path.
struct Place {
    std::string dir, folder, file;
    std::string At(const std::string& name) const { return folder + "/" + name; }
};

enum class Who { Me, Nobody };
enum class Needs { Nothing, Root, MountNamespace };

struct PathCase {
    const char* name;
    Needs needs;
    Who who;
    std::function<void(const Place&)> setUp;  // in the test, before the run
    int outcome;                              // Outcome(load, save) of the run
    std::function<void(const Place&)> check;  // in the test, after the run
    // In the child, before the load (after entering a namespace), and
    // between load and save; the child fails with kChildCheckFailed when
    // childCheck says no.
    std::function<bool(const Place&)> childSetUp = {};
    std::function<void(const Place&)> between = {};
    std::function<bool(const Place&)> childCheck = {};
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << c.name; }

int RunGame(const PathCase& c, const Place& at) {
    const pid_t pid = fork();
    if (pid == 0) {
        // A start-up that blocks ends here, and fails the case.
        alarm(30);
        if (c.needs == Needs::MountNamespace) {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                _exit(kChildSetUpFailed);
        }
        if (c.childSetUp && !c.childSetUp(at)) _exit(kChildSetUpFailed);
        if (c.who == Who::Nobody) {
            if (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0) _exit(kChildSetUpFailed);
        }
        if (chdir(at.folder.c_str()) != 0) _exit(kChildSetUpFailed);
        // As the game: the current folder, by the path it had at start-up.
        scores::RankingStore store;
        scores::RankingTable table;
        Load load = kLoadedFile;
        try {
            store.Load(table, [] { return std::string("2026/12/14"); });
            if (table[0][0].Name == "Nuvrak Software") load = kDefaults;
        } catch (const platform::EFOpenError& e) {
            load = e.Message() == "ﾌｧｲﾙ Zelumo.Rnk は開けません" ? kOpenError : kLoadOther;
        } catch (const platform::EStringListError&) {
            load = kListError;
        } catch (...) {
            load = kLoadOther;
        }
        if (c.between) c.between(at);
        store.Enter(table, 0, 0, "001", "Zed", "2026/12/14");
        Save save = kSaved;
        try {
            store.Save(table);
        } catch (const platform::EFCreateError& e) {
            save = e.Message() == "ﾌｧｲﾙ Zelumo.Rnk を作成できません" ? kCreateError : kSaveOther;
        } catch (const platform::EWriteError&) {
            save = kWriteError;
        } catch (...) {
            save = kSaveOther;
        }
        if (c.childCheck && !c.childCheck(at)) _exit(kChildCheckFailed);
        _exit(Outcome(load, save));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Chown(const std::string& path, uid_t uid, gid_t gid) { ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path; }
void Chmod(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }
void Symlink(const std::string& target, const std::string& path) {
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
}

// A listening-free Unix socket left in the file system.
void MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}

const std::string kNul = Lines(50) + std::string(1, '\0') + Lines(40, "after");

const PathCase kCases[] = {
    // ---- start-up never blocks; what is no regular file is no table ----
    {"fifo", Needs::Nothing, Who::Me, [](const Place& p) { ASSERT_EQ(::mkfifo(p.file.c_str(), 0644), 0); },
     Outcome(kDefaults, kCreateError),
     [](const Place& p) {
         EXPECT_TRUE(S_ISFIFO(Lstat(p.file).st_mode));
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak"))));
     }},
    {"socket", Needs::Nothing, Who::Me, [](const Place& p) { MakeSocket(p.file); },
     Outcome(kDefaults, kCreateError), [](const Place& p) { EXPECT_TRUE(S_ISSOCK(Lstat(p.file).st_mode)); }},
    {"folder", Needs::Nothing, Who::Me, [](const Place& p) { ASSERT_EQ(::mkdir(p.file.c_str(), 0755), 0); },
     Outcome(kDefaults, kCreateError), [](const Place& p) { EXPECT_TRUE(S_ISDIR(Lstat(p.file).st_mode)); }},
    {"link to /dev/zero", Needs::Nothing, Who::Me, [](const Place& p) { Symlink("/dev/zero", p.file); },
     Outcome(kDefaults, kSaved),
     [](const Place& p) {
         EXPECT_TRUE(S_ISLNK(Lstat(p.file).st_mode));
         EXPECT_TRUE(S_ISCHR(Lstat("/dev/zero").st_mode));
     }},
    {"file far larger than a table", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         ASSERT_EQ(::truncate(p.file.c_str(), 17 << 20), 0);
     },
     Outcome(kOpenError, kSaved),
     [](const Place& p) {
         // The big file is kept whole as the backup; the table is new.
         EXPECT_EQ(Stat(p.At("Zelumo.Rnk.bak")).st_size, 17 << 20);
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
         EXPECT_EQ(CountLines(Read(p.file)), 90);
     }},
    // ---- devices are written to, never replaced ----
    {"link to /dev/null, ordinary user", Needs::Root, Who::Nobody,
     [](const Place& p) { Symlink("/dev/null", p.file); }, Outcome(kDefaults, kSaved),
     [](const Place& p) {
         EXPECT_TRUE(S_ISLNK(Lstat(p.file).st_mode));
         EXPECT_TRUE(S_ISCHR(Lstat("/dev/null").st_mode));
     }},
    {"link to /dev/null, root, private /dev", Needs::MountNamespace, Who::Me,
     [](const Place& p) { Symlink("/dev/null", p.file); }, Outcome(kDefaults, kSaved),
     [](const Place& p) {
         EXPECT_TRUE(S_ISLNK(Lstat(p.file).st_mode));
         EXPECT_TRUE(S_ISCHR(Lstat("/dev/null").st_mode));
     },
     // A /dev of our own, so that a fault cannot touch the machine's.
     [](const Place&) {
         return mount("tmpfs", "/dev", "tmpfs", 0, "mode=755") == 0 &&
                mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)) == 0;
     },
     {},
     [](const Place&) {
         const struct stat st = Lstat("/dev/null");
         return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
     }},
    {"device node at the path", Needs::Root, Who::Me,
     [](const Place& p) { ASSERT_EQ(::mknod(p.file.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); },
     Outcome(kDefaults, kSaved),
     [](const Place& p) {
         const struct stat st = Lstat(p.file);
         EXPECT_TRUE(S_ISCHR(st.st_mode));
         EXPECT_EQ(st.st_rdev, makedev(1, 3));
     }},
    // ---- links are followed; other owners, modes and names are kept ----
    {"link to a table in another folder", Needs::Nothing, Who::Me,
     [](const Place& p) {
         ASSERT_EQ(::mkdir((p.dir + "/synced").c_str(), 0755), 0);
         Write(p.dir + "/synced/Zelumo.Rnk", Table());
         Symlink("../synced/Zelumo.Rnk", p.file);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         EXPECT_TRUE(S_ISLNK(Lstat(p.file).st_mode));
         EXPECT_TRUE(HoldsTheResult(Read(p.dir + "/synced/Zelumo.Rnk")));
     }},
    {"link to a table not there yet", Needs::Nothing, Who::Me,
     [](const Place& p) {
         ASSERT_EQ(::mkdir((p.dir + "/synced").c_str(), 0755), 0);
         Symlink(p.dir + "/synced/Zelumo.Rnk", p.file);
     },
     Outcome(kDefaults, kSaved),
     [](const Place& p) {
         EXPECT_TRUE(S_ISLNK(Lstat(p.file).st_mode));
         EXPECT_TRUE(HoldsTheResult(Read(p.dir + "/synced/Zelumo.Rnk")));
     }},
    {"another user's file, setgid, saved by root", Needs::Root, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         Chown(p.file, kNobody, kNogroup);
         Chmod(p.file, 02664);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         const struct stat st = Lstat(p.file);
         EXPECT_EQ(st.st_uid, kNobody);
         EXPECT_EQ(st.st_gid, kNogroup);
         EXPECT_EQ(st.st_mode & 07777, 02664u);
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
     }},
    {"a file with a second name, saved by root", Needs::Root, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         Chown(p.file, kNobody, kNogroup);
         ASSERT_EQ(::link(p.file.c_str(), (p.dir + "/other-name").c_str()), 0);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Lstat(p.file).st_nlink, 2u);
         EXPECT_EQ(Lstat(p.file).st_ino, Lstat(p.dir + "/other-name").st_ino);
         EXPECT_EQ(Lstat(p.file).st_uid, kNobody);
         EXPECT_TRUE(HoldsTheResult(Read(p.dir + "/other-name")));
     }},
    {"a file with a second name, its write fails part-way", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         ASSERT_EQ(::link(p.file.c_str(), (p.dir + "/other-name").c_str()), 0);
     },
     Outcome(kLoadedFile, kWriteError),
     [](const Place& p) {
         EXPECT_EQ(Read(p.file), Table());
         EXPECT_EQ(Lstat(p.file).st_nlink, 2u);
     },
     // A file size limit fails the write past byte 100; putting the old
     // bytes back stops there too, and the rest of them were never touched.
     {}, [](const Place&) {
         signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{100, 100};
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kChildSetUpFailed);
     }},
    {"another user's 0666 file in a sticky shared folder", Needs::Root, Who::Nobody,
     [](const Place& p) {
         Write(p.file, Table());
         Chmod(p.file, 0666);
         Chmod(p.folder, 01777);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Lstat(p.file).st_uid, 0u);
         EXPECT_EQ(Lstat(p.file).st_mode & 07777, 0666u);
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
     }},
    // ---- the folder the game started in ----
    {"the folder deleted and made again", Needs::Nothing, Who::Me, [](const Place&) {},
     Outcome(kDefaults, kSaved), [](const Place& p) { EXPECT_TRUE(HoldsTheResult(Read(p.file))); }, {},
     [](const Place& p) {
         if (::rmdir(p.folder.c_str()) != 0 || ::mkdir(p.folder.c_str(), 0755) != 0) _exit(kChildSetUpFailed);
     }},
    // ---- a table that did not load is kept as the backup ----
    {"a file its owner cannot read", Needs::Root, Who::Nobody,
     [](const Place& p) {
         Write(p.file, Table());
         Chown(p.file, kNobody, kNogroup);
         Chmod(p.file, 0200);
         Chown(p.folder, kNobody, kNogroup);
     },
     Outcome(kDefaults, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), Table());
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
         EXPECT_EQ(Lstat(p.file).st_mode & 07777, 0200u);
     }},
    {"a NUL at line 50", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, kNul); },
     Outcome(kListError, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), kNul);
         EXPECT_EQ(CountLines(Read(p.file)), 90);
     }},
    {"CR CR LF line ends", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, Lines(90, "x", "\r\r\n")); },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) { EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), Lines(90, "x", "\r\r\n")); }},
    {"a whole table needs no backup", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, Table()); },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) { EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak")))); }},
    {"a better backup is not overwritten", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.At("Zelumo.Rnk.bak"), Table("Kept"));
         Write(p.file, Lines(10));
     },
     Outcome(kListError, kSaved), [](const Place& p) { EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), Table("Kept")); }},
    {"a worse backup gives way", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.At("Zelumo.Rnk.bak"), Lines(5));
         Write(p.file, Lines(50));
     },
     Outcome(kListError, kSaved), [](const Place& p) { EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), Lines(50)); }},
};

class RankingPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(RankingPaths, LoadAndSave) {
    const PathCase& c = GetParam();
    if (c.needs != Needs::Nothing && geteuid() != 0)
        GTEST_SKIP() << "needs root (chown, device nodes, another user, a mount namespace)";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    Place at;
    at.dir = tmp.path().toStdString();
    at.folder = at.dir + "/game";
    at.file = at.folder + "/Zelumo.Rnk";
    Chmod(at.dir, 0755);
    ASSERT_EQ(::mkdir(at.folder.c_str(), 0755), 0);
    if (c.who == Who::Nobody) Chown(at.folder, kNobody, kNogroup);
    c.setUp(at);
    if (HasFatalFailure()) return;
    const int got = RunGame(c, at);
    if (got == kChildSetUpFailed && c.needs == Needs::MountNamespace)
        GTEST_SKIP() << "cannot make a private mount namespace with its own /dev here";
    ASSERT_EQ(got, c.outcome) << "load " << got / 10 << ", save " << got % 10
                              << " (50: the child's own check failed, 51: its set-up, 142: blocked)";
    c.check(at);
    // No temporary file or lock is left behind.
    const QStringList left = QDir(QString::fromStdString(at.folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : left)
        EXPECT_TRUE(name == "Zelumo.Rnk" || name == "Zelumo.Rnk.bak") << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RankingPaths, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// ---- two copies of the game in one folder ----

class TwoCopies : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath("Zelumo.Rnk").toStdString();
    }
    static std::string Day() { return "2026/12/14"; }
    QTemporaryDir dir_;
    std::string file_;
};

TEST_F(TwoCopies, EachKeepsTheOthersResults) {
    Write(file_, Table());
    const QString path = QString::fromStdString(file_);
    scores::RankingStore a(path), b(path);
    scores::RankingTable ta, tb;
    a.Load(ta, Day);
    b.Load(tb, Day);
    // A wins 2nd place on Easy and 1st on Hard; B wins 1st on Easy.
    a.Enter(ta, 0, scores::FindRankIndex(ta, 0, 105), "105", "A one", "2026/12/13");
    a.Enter(ta, 2, scores::FindRankIndex(ta, 2, 50), "050", "A two", "2026/12/13");
    b.Enter(tb, 0, scores::FindRankIndex(tb, 0, 90), "090", "B", "2026/12/14");
    a.Save(ta);
    b.Save(tb);
    // A saves again later: nothing of B's is lost either.
    a.Save(ta);

    scores::RankingTable file;
    scores::LoadRanking(file, path, Day);
    EXPECT_EQ(file[0][0], (scores::rnk{"090", "B", "2026/12/14"}));
    EXPECT_EQ(file[0][1], (scores::rnk{"100", "Player", "1998/05/21"}));
    EXPECT_EQ(file[0][2], (scores::rnk{"105", "A one", "2026/12/13"}));
    EXPECT_EQ(file[0][3], (scores::rnk{"110", "Player", "1998/05/21"}));
    EXPECT_EQ(file[2][0], (scores::rnk{"050", "A two", "2026/12/13"}));
    EXPECT_EQ(file[1][0], (scores::rnk{"100", "Player", "1998/05/21"}));
    // Each run's table is what the file holds after its save.
    EXPECT_EQ(ta, file);
    EXPECT_EQ(tb[2][0].Name, "A two");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file_ + ".bak")));
}

TEST_F(TwoCopies, ALockLeftByAKilledCopyDoesNotStopTheSave) {
    const QString lockPath = QString::fromStdString(file_ + ".lock");
    const pid_t pid = fork();
    if (pid == 0) {
        QLockFile lock(lockPath);
        _exit(lock.lock() ? 0 : 1);  // dies holding it
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(lockPath));

    scores::RankingStore store(QString::fromStdString(file_));
    scores::RankingTable t;
    store.Load(t, Day);
    store.Enter(t, 1, 0, "010", "After", Day());
    store.Save(t);
    scores::RankingTable file;
    scores::LoadRanking(file, QString::fromStdString(file_), Day);
    EXPECT_EQ(file[1][0].Name, "After");
    EXPECT_FALSE(QFile::exists(lockPath));
}

TEST_F(TwoCopies, TheOtherCopysDamagedFileIsKeptAsTheBackup) {
    Write(file_, Table());
    const QString path = QString::fromStdString(file_);
    scores::RankingStore store(path);
    scores::RankingTable t;
    store.Load(t, Day);
    store.Enter(t, 0, 0, "001", "Zed", Day());
    Write(file_, Lines(20));  // something else cut it short meanwhile
    store.Save(t);
    EXPECT_EQ(Read(file_ + ".bak"), Lines(20));
    EXPECT_TRUE(HoldsTheResult(Read(file_)));
}

}  // namespace
