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
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include "platform/core/Errors.h"
#include "platform/core/Files.h"
#include "platform/core/StringList.h"
#include "scores/Ranking.h"
#include "support/Child.h"
#include "support/DefaultRanking.h"
#include "support/ErrorCapture.h"
#include "support/Traced.h"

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
// The alarm every child runs under; childCheck can read what is left of it.
constexpr unsigned kChildSeconds = 30;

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

// Paths are bytes here: folder names need not be UTF-8.
void Write(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

std::string Read(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return "<unreadable>";
    std::string bytes;
    char chunk[65536];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, std::size_t(n));
    ::close(fd);
    return bytes;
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
// ProtectedSymlinks: root, with fs.protected_symlinks set to 1 for the case.
enum class Needs { Nothing, Root, MountNamespace, ProtectedSymlinks };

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
    // The run wins nothing: the save is the close's with no new result.
    bool nothingWon = false;
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << c.name; }

int RunGame(const PathCase& c, const Place& at) {
    // A start-up that blocks ends at the alarm, and fails the case.
    return testsupport::RunInChild(kChildSeconds, [&] {
        if (c.needs == Needs::MountNamespace) {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return int(kChildSetUpFailed);
        }
        if (c.childSetUp && !c.childSetUp(at)) return int(kChildSetUpFailed);
        if (c.who == Who::Nobody) {
            if (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0)
                return int(kChildSetUpFailed);
        }
        if (chdir(at.folder.c_str()) != 0) return int(kChildSetUpFailed);
        // As the game at start-up: a size limit fails a write, not the run.
        platform::IgnoreFileSizeSignal();
        // As the game: the current folder, held from start-up on.
        scores::RankingStore store;
        scores::RankingTable table;
        Load load = kLoadedFile;
        try {
            store.Load(table, [] { return std::string("2026/12/14"); });
            if (table == testsupport::DefaultTable("2026/12/14")) load = kDefaults;
        } catch (const platform::EFOpenError& e) {
            load = e.Message() == "ﾌｧｲﾙ Zelumo.Rnk は開けません" ? kOpenError : kLoadOther;
        } catch (const platform::EStringListError&) {
            load = kListError;
        } catch (...) {
            load = kLoadOther;
        }
        if (c.between) c.between(at);
        if (!c.nothingWon) store.Enter(table, 0, 0, "001", "Zed", "2026/12/14");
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
        if (c.childCheck && !c.childCheck(at)) return int(kChildCheckFailed);
        return int(Outcome(load, save));
    });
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

// Bytes of every value, the same at every call.
std::string RandomBytes() {
    std::string bytes;
    unsigned state = 20270104;
    for (int i = 0; i < 3000; ++i) {
        state = state * 22695477 + 1;
        bytes += char(state >> 16);
    }
    return bytes;
}

// The file is 90 lines, each ending in CR LF and no other line end, and
// `before` is kept whole as the backup.
void ExpectRepaired(const Place& p, const std::string& before) {
    EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), before);
    const std::string now = Read(p.file);
    int lines = 0;
    for (std::size_t at = 0; at < now.size(); ++at) {
        if (now[at] == '\r' && at + 1 < now.size() && now[at + 1] == '\n') {
            ++lines;
            ++at;
        } else {
            EXPECT_TRUE(now[at] != '\r' && now[at] != '\n' && now[at] != '\0') << "byte " << at;
        }
    }
    EXPECT_EQ(lines, 90);
    EXPECT_EQ(now.size() >= 2 ? now.substr(now.size() - 2) : now, "\r\n");
}

// clang-format off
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
         ASSERT_EQ(::truncate(p.file.c_str(), 24 << 20), 0);
     },
     Outcome(kOpenError, kSaved),
     [](const Place& p) {
         // The big file is kept whole as the backup; the table is new.
         EXPECT_EQ(Stat(p.At("Zelumo.Rnk.bak")).st_size, 24 << 20);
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
     // A file size limit fails the write past byte 100 (the game ignores
     // SIGXFSZ); putting the old bytes back stops there too, and the rest of
     // them were never touched.
     {}, [](const Place&) {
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
    // Another user, who owns the folder above, puts a link to a folder of
    // their choice, or a folder of their own, where the game's folder was:
    // neither is taken for the game's folder.
    {"the folder replaced by another user's link", Needs::Root, Who::Me,
     [](const Place& p) {
         Chown(p.dir, kNobody, kNogroup);
         ASSERT_EQ(::mkdir((p.dir + "/theirs").c_str(), 0777), 0);
         Chown(p.dir + "/theirs", kNobody, kNogroup);
     },
     Outcome(kDefaults, kCreateError),
     [](const Place& p) {
         EXPECT_TRUE(S_ISLNK(Lstat(p.folder).st_mode));
         EXPECT_EQ(QDir(QString::fromStdString(p.dir + "/theirs")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                   QStringList{});
     },
     {},
     [](const Place& p) {
         if (::rmdir(p.folder.c_str()) != 0 || ::symlink("theirs", p.folder.c_str()) != 0 ||
             ::lchown(p.folder.c_str(), kNobody, kNogroup) != 0)
             _exit(kChildSetUpFailed);
     }},
    {"the folder made again by another user", Needs::Root, Who::Me,
     [](const Place& p) { Chown(p.dir, kNobody, kNogroup); }, Outcome(kDefaults, kCreateError),
     [](const Place& p) { EXPECT_FALSE(QFile::exists(QString::fromStdString(p.file))); }, {},
     [](const Place& p) {
         if (::rmdir(p.folder.c_str()) != 0 || ::mkdir(p.folder.c_str(), 0777) != 0 ||
             ::chown(p.folder.c_str(), kNobody, kNogroup) != 0)
             _exit(kChildSetUpFailed);
     }},
    // ---- a table that did not load is kept as the backup ----
    // Too large to load, with a second name: the backup is a copy of its
    // own, and the rewrite in place (the second name sees the new table)
    // never reaches it.
    {"a file far larger than a table, with a second name", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         ASSERT_EQ(::truncate(p.file.c_str(), 24 << 20), 0);
         ASSERT_EQ(::link(p.file.c_str(), (p.dir + "/other-name").c_str()), 0);
     },
     Outcome(kOpenError, kSaved),
     [](const Place& p) {
         const struct stat backup = Lstat(p.At("Zelumo.Rnk.bak"));
         EXPECT_EQ(backup.st_size, 24 << 20);
         EXPECT_EQ(backup.st_nlink, 1u);
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")).substr(0, Table().size()), Table());
         EXPECT_EQ(Lstat(p.file).st_ino, Lstat(p.dir + "/other-name").st_ino);
         EXPECT_TRUE(HoldsTheResult(Read(p.dir + "/other-name")));
         EXPECT_EQ(CountLines(Read(p.file)), 90);
     }},
    // Unreadable, so kept by a second name only, and written in place it
    // would have to be: nothing is written.
    {"a file its owner cannot read, with a second name", Needs::Root, Who::Nobody,
     [](const Place& p) {
         Write(p.file, Lines(20));
         Chown(p.file, kNobody, kNogroup);
         Chmod(p.file, 0200);
         Chown(p.folder, kNobody, kNogroup);
         ASSERT_EQ(::link(p.file.c_str(), (p.dir + "/other-name").c_str()), 0);
     },
     Outcome(kDefaults, kCreateError),
     [](const Place& p) {
         EXPECT_EQ(Read(p.file), Lines(20));
         EXPECT_EQ(Read(p.dir + "/other-name"), Lines(20));
     }},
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
    {"a backup is never overwritten", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.At("Zelumo.Rnk.bak"), Table("Kept"));
         Write(p.file, Lines(10));
     },
     Outcome(kListError, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), Table("Kept"));
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak.2")), Lines(10));
     }},
    {"an older backup is kept beside the new one", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.At("Zelumo.Rnk.bak"), Lines(5));
         Write(p.file, Lines(50));
     },
     Outcome(kListError, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), Lines(5));
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak.2")), Lines(50));
     }},
    {"a backup with the same bytes is not made twice", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.At("Zelumo.Rnk.bak"), Lines(5));
         Write(p.At("Zelumo.Rnk.bak.2"), Lines(50));
         Write(p.file, Lines(50));
     },
     Outcome(kListError, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), Lines(5));
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak.2")), Lines(50));
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak.3"))));
     }},
    // The NUL hides 80 lines from the table; an older, longer-looking backup
    // must not stand in for them.
    {"a NUL before 80 good lines, an older backup beside it", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.At("Zelumo.Rnk.bak"), Lines(45));
         Write(p.file, Lines(10) + std::string(1, '\0') + Lines(80, "good"));
     },
     Outcome(kListError, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak")), Lines(45));
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.bak.2")),
                   Lines(10) + std::string(1, '\0') + Lines(80, "good"));
     }},
    // ---- links: as far as the system follows them, and no further ----
    {"a chain of 40 links", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.dir + "/real.Rnk", Table());
         Symlink("../real.Rnk", p.At("c39"));
         for (int i = 38; i >= 1; --i) Symlink("c" + std::to_string(i + 1), p.At("c" + std::to_string(i)));
         Symlink("c1", p.file);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         EXPECT_TRUE(HoldsTheResult(Read(p.dir + "/real.Rnk")));
         EXPECT_TRUE(S_ISLNK(Lstat(p.file).st_mode));
     }},
    {"a chain of 41 links", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.dir + "/real.Rnk", Table());
         Symlink("../real.Rnk", p.At("c40"));
         for (int i = 39; i >= 1; --i) Symlink("c" + std::to_string(i + 1), p.At("c" + std::to_string(i)));
         Symlink("c1", p.file);
     },
     Outcome(kDefaults, kCreateError),
     [](const Place& p) {
         // Nothing behind the chain is touched, and no backup is made of it.
         EXPECT_EQ(Read(p.dir + "/real.Rnk"), Table());
         EXPECT_TRUE(S_ISLNK(Lstat(p.file).st_mode));
         EXPECT_TRUE(S_ISLNK(Lstat(p.At("c40")).st_mode));
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak"))));
     }},
    // ---- a write that fails leaves the file whole and the game running ----
    {"a file size limit on a replacing write", Needs::Nothing, Who::Me,
     [](const Place& p) { Write(p.file, Table()); }, Outcome(kLoadedFile, kWriteError),
     [](const Place& p) {
         EXPECT_EQ(Read(p.file), Table());
         EXPECT_EQ(Lstat(p.file).st_nlink, 1u);
     },
     {}, [](const Place&) {
         const rlimit limit{100, 100};
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kChildSetUpFailed);
     }},
    // ---- the lock beside the file ----
    {"a folder where the lock goes", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         ASSERT_EQ(::mkdir(p.At("Zelumo.Rnk.lock").c_str(), 0755), 0);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
         EXPECT_TRUE(S_ISDIR(Lstat(p.At("Zelumo.Rnk.lock")).st_mode));
     },
     {}, {},
     // Nothing to wait for: the save does not stand still for a lock that
     // can never be made (it waited five seconds once).
     [](const Place&) { return alarm(0) > kChildSeconds - 3; }},
    {"a read-only folder, the file a link to a writable one", Needs::Root, Who::Nobody,
     [](const Place& p) {
         ASSERT_EQ(::mkdir((p.dir + "/open").c_str(), 0755), 0);
         Chown(p.dir + "/open", kNobody, kNogroup);
         Write(p.dir + "/open/Zelumo.Rnk", Table());
         Chown(p.dir + "/open/Zelumo.Rnk", kNobody, kNogroup);
         Symlink("../open/Zelumo.Rnk", p.file);
         Chown(p.folder, 0, 0);
         Chmod(p.folder, 0555);
     },
     Outcome(kLoadedFile, kSaved), [](const Place& p) { EXPECT_TRUE(HoldsTheResult(Read(p.dir + "/open/Zelumo.Rnk"))); },
     {}, {}, [](const Place&) { return alarm(0) > kChildSeconds - 3; }},
    {"no file: a new one with the umask's mode", Needs::Nothing, Who::Me, [](const Place&) {},
     Outcome(kDefaults, kSaved),
     [](const Place& p) {
         const mode_t mask = ::umask(0);
         ::umask(mask);
         EXPECT_EQ(Lstat(p.file).st_mode & 07777, 0666u & ~mask);
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
     }},
    // ---- the system resolves: what it refuses, the save refuses ----
    {"a link to a file with a trailing slash", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.dir + "/notes.txt", "my notes\n");
         Symlink("../notes.txt/", p.file);
     },
     Outcome(kDefaults, kCreateError),
     [](const Place& p) {
         EXPECT_EQ(Read(p.dir + "/notes.txt"), "my notes\n");
         EXPECT_TRUE(S_ISLNK(Lstat(p.file).st_mode));
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak"))));
     }},
    {"a link to a file with a trailing slash, nothing won", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.dir + "/notes.txt", "my notes\n");
         Symlink("../notes.txt/", p.file);
     },
     Outcome(kDefaults, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.dir + "/notes.txt"), "my notes\n");
         EXPECT_TRUE(S_ISLNK(Lstat(p.file).st_mode));
     },
     {}, {}, {}, true},
    // The kernel does not follow another user's link in a sticky shared
    // folder (fs.protected_symlinks, on by default in Debian): neither does
    // the save, won or not.
    {"another user's link in a sticky folder", Needs::ProtectedSymlinks, Who::Me,
     [](const Place& p) {
         Write(p.dir + "/notes.txt", "my notes\n");
         Chmod(p.folder, 01777);
         Symlink(p.dir + "/notes.txt", p.file);
         Chown(p.file, kNobody, kNogroup);
     },
     Outcome(kDefaults, kCreateError),
     [](const Place& p) {
         EXPECT_EQ(Read(p.dir + "/notes.txt"), "my notes\n");
         EXPECT_EQ(Lstat(p.file).st_uid, kNobody);
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak"))));
     }},
    {"another user's link in a sticky folder, nothing won", Needs::ProtectedSymlinks, Who::Me,
     [](const Place& p) {
         Write(p.dir + "/notes.txt", "my notes\n");
         Chmod(p.folder, 01777);
         Symlink(p.dir + "/notes.txt", p.file);
         Chown(p.file, kNobody, kNogroup);
     },
     Outcome(kDefaults, kSaved),
     [](const Place& p) { EXPECT_EQ(Read(p.dir + "/notes.txt"), "my notes\n"); }, {}, {}, {}, true},
    // ---- nothing won: a damaged file is kept as the backup, then written
    // whole; one that could not be read at all stays as it was ----
    {"a NUL at line 50, nothing won", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, kNul); },
     Outcome(kListError, kSaved), [](const Place& p) { ExpectRepaired(p, kNul); }, {}, {}, {}, true},
    {"89 lines, nothing won", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, Lines(89)); },
     Outcome(kListError, kSaved), [](const Place& p) { ExpectRepaired(p, Lines(89)); }, {}, {}, {}, true},
    {"91 lines, nothing won", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, Lines(91)); },
     Outcome(kLoadedFile, kSaved), [](const Place& p) { ExpectRepaired(p, Lines(91)); }, {}, {}, {}, true},
    {"LF line ends, nothing won", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, Lines(90, "x", "\n")); },
     Outcome(kLoadedFile, kSaved), [](const Place& p) { ExpectRepaired(p, Lines(90, "x", "\n")); }, {}, {}, {}, true},
    {"CR line ends, nothing won", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, Lines(90, "x", "\r")); },
     Outcome(kLoadedFile, kSaved), [](const Place& p) { ExpectRepaired(p, Lines(90, "x", "\r")); }, {}, {}, {}, true},
    {"an empty file, nothing won", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, ""); },
     Outcome(kListError, kSaved), [](const Place& p) { ExpectRepaired(p, ""); }, {}, {}, {}, true},
    {"random bytes, nothing won", Needs::Nothing, Who::Me, [](const Place& p) { Write(p.file, RandomBytes()); },
     Outcome(kListError, kSaved), [](const Place& p) { ExpectRepaired(p, RandomBytes()); }, {}, {}, {}, true},
    {"a file its owner cannot read, nothing won", Needs::Root, Who::Nobody,
     [](const Place& p) {
         Write(p.file, Lines(20));
         Chown(p.file, kNobody, kNogroup);
         Chmod(p.file, 0200);
         Chown(p.folder, kNobody, kNogroup);
     },
     Outcome(kDefaults, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.file), Lines(20));
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak"))));
     },
     {}, {}, {}, true},
    {"a file far larger than a table, nothing won", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         ASSERT_EQ(::truncate(p.file.c_str(), 24 << 20), 0);
     },
     Outcome(kOpenError, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Stat(p.file).st_size, 24 << 20);
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak"))));
     },
     {}, {}, {}, true},
    // ---- the lock: nothing is written for it, whatever the old lock name is ----
    {"the old lock name, a hard link to another file", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         Write(p.At("notes.txt"), "my notes\n");
         ASSERT_EQ(::link(p.At("notes.txt").c_str(), p.At("Zelumo.Rnk.lock").c_str()), 0);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.At("notes.txt")), "my notes\n");
         EXPECT_EQ(Lstat(p.At("notes.txt")).st_nlink, 2u);
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
     }},
    {"the old lock name, a hard link to the table", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         ASSERT_EQ(::link(p.file.c_str(), p.At("Zelumo.Rnk.lock").c_str()), 0);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         // One file of two names, written in place: the table, nothing else.
         EXPECT_EQ(Lstat(p.file).st_ino, Lstat(p.At("Zelumo.Rnk.lock")).st_ino);
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
         EXPECT_EQ(CountLines(Read(p.file)), 90);
         // No backup of anything a lock wrote into it.
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak"))));
     }},
    {"the old lock name, a symlink to another file", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         Write(p.dir + "/notes.txt", "my notes\n");
         Symlink("../notes.txt", p.At("Zelumo.Rnk.lock"));
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.dir + "/notes.txt"), "my notes\n");
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
     }},
    // ---- a rewrite in place that a kill cut short ----
    {"a rewrite's redo record, finished at the start", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Lines(92));  // the new table over the longer old one, not cut yet
         ASSERT_EQ(::link(p.file.c_str(), (p.dir + "/other-name").c_str()), 0);
         Write(p.At("Zelumo.Rnk.redo"), Table("Redone"));
         Chmod(p.At("Zelumo.Rnk.redo"), 0600);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.redo"))));
         const std::string now = Read(p.dir + "/other-name");
         EXPECT_TRUE(HoldsTheResult(now));
         const std::string tail = "190\r\nRedone\r\n1998/05/21\r\n";
         EXPECT_EQ(now.substr(now.size() - tail.size()), tail);
         EXPECT_EQ(CountLines(now), 90);
         EXPECT_FALSE(QFile::exists(QString::fromStdString(p.At("Zelumo.Rnk.bak"))));
     }},
    {"another user's redo record", Needs::Root, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         Write(p.At("Zelumo.Rnk.redo"), Table("Planted"));
         Chmod(p.At("Zelumo.Rnk.redo"), 0600);
         Chown(p.At("Zelumo.Rnk.redo"), kNobody, kNogroup);
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         EXPECT_EQ(Read(p.At("Zelumo.Rnk.redo")), Table("Planted"));
         EXPECT_TRUE(HoldsTheResult(Read(p.file)));
         EXPECT_EQ(Read(p.file).find("Planted"), std::string::npos);
     }},
    // ---- no litter ----
    {"a killed save's temporary file", Needs::Nothing, Who::Me,
     [](const Place& p) {
         Write(p.file, Table());
         // A process that is gone, and one that lives (this test).
         const pid_t gone = fork();
         if (gone == 0) _exit(0);
         ASSERT_GT(gone, 0);
         waitpid(gone, nullptr, 0);
         Write(p.At("Zelumo.Rnk.new-" + std::to_string(gone) + "-abcdefgh"), Table("Killed"));
         Write(p.At("Zelumo.Rnk.new-" + std::to_string(getpid()) + "-abcdefgh"), Table("Living"));
     },
     Outcome(kLoadedFile, kSaved),
     [](const Place& p) {
         const QStringList names = QDir(QString::fromStdString(p.folder)).entryList(QDir::Files | QDir::Hidden);
         EXPECT_EQ(names.filter("Zelumo.Rnk.new-").size(), 1) << names.join(' ').toStdString();
         EXPECT_TRUE(QFile::exists(
             QString::fromStdString(p.At("Zelumo.Rnk.new-" + std::to_string(getpid()) + "-abcdefgh"))));
     }},

};
// clang-format on

class RankingPaths : public ::testing::TestWithParam<PathCase> {};

// Sets fs.protected_symlinks to 1 while it lives, and puts the old value
// back. One at a time on the machine (cases run in parallel): a lock file
// in /tmp is held meanwhile.
class ProtectedSymlinks {
public:
    ProtectedSymlinks() {
        turn_ = ::open("/tmp/zelumo-test-protected-symlinks.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (turn_ >= 0) ::flock(turn_, LOCK_EX);
        old_ = Read(kPath);
        if (old_ == "<unreadable>") return;
        set_ = Put("1\n") && Read(kPath) == "1\n";
    }
    ~ProtectedSymlinks() {
        if (old_ != "<unreadable>") Put(old_);
        if (turn_ >= 0) ::close(turn_);
    }
    bool Set() const { return set_; }

private:
    static constexpr const char* kPath = "/proc/sys/fs/protected_symlinks";
    static bool Put(const std::string& value) {
        const int fd = ::open(kPath, O_WRONLY);
        if (fd < 0) return false;
        const bool ok = ::write(fd, value.data(), value.size()) == ssize_t(value.size());
        ::close(fd);
        return ok;
    }
    int turn_ = -1;
    std::string old_;
    bool set_ = false;
};

TEST_P(RankingPaths, LoadAndSave) {
    const PathCase& c = GetParam();
    if (c.needs != Needs::Nothing && geteuid() != 0)
        GTEST_SKIP() << "needs root (chown, device nodes, another user, a mount namespace, a sysctl)";
    std::optional<ProtectedSymlinks> sysctl;
    if (c.needs == Needs::ProtectedSymlinks) {
        sysctl.emplace();
        if (!sysctl->Set()) GTEST_SKIP() << "cannot set fs.protected_symlinks here (/proc/sys is read-only)";
    }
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
    const QDir folder(QString::fromStdString(at.folder));
    const auto everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    const QStringList before = folder.entryList(everything);
    const int got = RunGame(c, at);
    if (got == kChildSetUpFailed && c.needs == Needs::MountNamespace)
        GTEST_SKIP() << "cannot make a private mount namespace with its own /dev here";
    ASSERT_EQ(got, c.outcome) << "load " << got / 10 << ", save " << got % 10
                              << " (50: the child's own check failed, 51: its set-up, 142: blocked)";
    c.check(at);
    // No temporary file or lock is left behind.
    for (const QString& name : folder.entryList(everything))
        EXPECT_TRUE(before.contains(name) || name == "Zelumo.Rnk" || name.startsWith("Zelumo.Rnk.bak"))
            << name.toStdString();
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

// An older game locked with a file beside the table; such a file, left by
// a copy that died, neither stops the save nor is written or removed.
TEST_F(TwoCopies, ALockLeftByAKilledCopyDoesNotStopTheSave) {
    const QString lockPath = QString::fromStdString(file_ + ".lock");
    const int locked = testsupport::RunInChild(kChildSeconds, [&] {
        // Never unlocked: the child dies holding it.
        auto* lock = new QLockFile(lockPath);
        return lock->lock() ? 0 : 1;
    });
    ASSERT_EQ(locked, 0);
    ASSERT_TRUE(QFile::exists(lockPath));
    const std::string lockBytes = Read(file_ + ".lock");

    scores::RankingStore store(QString::fromStdString(file_));
    scores::RankingTable t;
    store.Load(t, Day);
    store.Enter(t, 1, 0, "010", "After", Day());
    store.Save(t);
    scores::RankingTable file;
    scores::LoadRanking(file, QString::fromStdString(file_), Day);
    EXPECT_EQ(file[1][0].Name, "After");
    EXPECT_EQ(Read(file_ + ".lock"), lockBytes);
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

TEST_F(TwoCopies, ALiveHolderIsWaitedForHoweverLongItsSaveTakes) {
    Write(file_, Table());
    const QString path = QString::fromStdString(file_);
    scores::RankingStore a(path);
    scores::RankingTable ta;
    a.Load(ta, Day);
    a.Enter(ta, 0, 0, "001", "Waited", Day());

    // The other copy, on a slow disk: it holds the lock for eight seconds,
    // then its save lands.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        const platform::Folder folder = platform::Folder::At(dir_.path().toStdString());
        const platform::FileLock lock(folder, "Zelumo.Rnk", std::chrono::seconds(1));
        if (lock.Result() != platform::FileLock::State::Held) _exit(1);
        (void)!::write(ready[1], "x", 1);
        std::this_thread::sleep_for(std::chrono::seconds(8));
        scores::RankingTable theirs;
        scores::LoadRanking(theirs, QString::fromStdString(file_), Day);
        scores::InsertEntry(theirs, 2, 0, "002", "Slow", Day());
        scores::SaveRanking(theirs, QString::fromStdString(file_));
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    int idles = 0;
    a.Save(ta, [&] {
        ++idles;
        return true;
    });
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    scores::RankingTable file;
    scores::LoadRanking(file, path, Day);
    EXPECT_EQ(file[0][0].Name, "Waited");
    EXPECT_EQ(file[2][0].Name, "Slow");
    // The window went on painting meanwhile.
    EXPECT_GT(idles, 0);
}

// The save that does not wait: while another copy holds the lock it does
// nothing and says so (or, told to give up, raises the create error),
// keeping the result for the next try; once the lock is free it saves.
TEST_F(TwoCopies, ASaveThatDoesNotWaitTriesAgainLater) {
    Write(file_, Table());
    const QString path = QString::fromStdString(file_);
    scores::RankingStore store(path);
    scores::RankingTable t;
    store.Load(t, Day);
    store.Enter(t, 0, 0, "001", "Zed", Day());
    std::optional<platform::FileLock> other(std::in_place, platform::Folder::At(dir_.path().toStdString()),
                                            "Zelumo.Rnk", std::chrono::milliseconds(0));
    ASSERT_EQ(other->Result(), platform::FileLock::State::Held);

    EXPECT_FALSE(store.TrySave(t));
    EXPECT_EQ(testsupport::MessageOf<platform::EFCreateError>([&] { store.TrySave(t, true); }),
              "ﾌｧｲﾙ Zelumo.Rnk を作成できません");
    EXPECT_EQ(Read(file_), Table());
    EXPECT_TRUE(store.Unsaved());

    other.reset();
    EXPECT_TRUE(store.TrySave(t));
    EXPECT_TRUE(HoldsTheResult(Read(file_)));
    EXPECT_FALSE(store.Unsaved());
}

TEST_F(TwoCopies, ATableThatHoldsTheSameBytesIsNotWrittenAgain) {
    Write(file_, Table());
    struct stat before = Lstat(file_);
    scores::RankingStore store(QString::fromStdString(file_));
    scores::RankingTable t;
    store.Load(t, Day);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    store.Save(t);
    const struct stat after = Lstat(file_);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Read(file_), Table());
}

// ---- folders named by any bytes, of any depth ----

// Runs the game's load, one result and save in a child whose current folder
// is `folder` (entered one name at a time, so any depth will do). The
// outcome as RunGame gives it.
int RunIn(const std::string& root, const std::vector<std::string>& folder) {
    return testsupport::RunInChild(kChildSeconds, [&] {
        if (chdir(root.c_str()) != 0) return int(kChildSetUpFailed);
        for (const std::string& name : folder)
            if (chdir(name.c_str()) != 0) return int(kChildSetUpFailed);
        scores::RankingStore store;
        scores::RankingTable table;
        int load = kLoadedFile, save = kSaved;
        try {
            store.Load(table, [] { return std::string("2026/12/14"); });
            if (table == testsupport::DefaultTable("2026/12/14")) load = kDefaults;
        } catch (...) {
            load = kLoadOther;
        }
        store.Enter(table, 0, 0, "001", "Zed", "2026/12/14");
        try {
            store.Save(table);
        } catch (const platform::EFCreateError&) {
            save = kCreateError;
        } catch (...) {
            save = kSaveOther;
        }
        return int(Outcome(Load(load), Save(save)));
    });
}

struct FolderName {
    const char* name;
    std::string bytes;
    // A folder of the decoded spelling beside it, which must stay empty.
    std::string decoy;
};

std::ostream& operator<<(std::ostream& out, const FolderName& f) { return out << f.name; }

class StartFolders : public ::testing::TestWithParam<FolderName> {};

TEST_P(StartFolders, TheTableIsReadAndSavedThere) {
    const FolderName& f = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string root = tmp.path().toStdString();
    const std::string folder = root + "/" + f.bytes;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    Write(folder + "/Zelumo.Rnk", Table());
    if (!f.decoy.empty()) {
        ASSERT_EQ(::mkdir((root + "/" + f.decoy).c_str(), 0755), 0);
    }

    ASSERT_EQ(RunIn(root, {f.bytes}), Outcome(kLoadedFile, kSaved));
    EXPECT_TRUE(HoldsTheResult(Read(folder + "/Zelumo.Rnk")));
    EXPECT_EQ(CountLines(Read(folder + "/Zelumo.Rnk")), 90);
    if (!f.decoy.empty()) {
        EXPECT_EQ(Lstat(root + "/" + f.decoy + "/Zelumo.Rnk").st_mode, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, StartFolders,
                         ::testing::Values(FolderName{"Latin1", "caf\xe9", "caf\xef\xbf\xbd"},
                                           // ゲーム in code page 932, its 0x5C trail byte included
                                           FolderName{"ShiftJIS", "\x83\x51\x81\x5b\x83\x80\x95\x5c", ""},
                                           FolderName{"Newline", "two\nlines", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartFolder, DeeperThanAPathCanSay) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string root = tmp.path().toStdString();
    // 24 folders of 200 bytes: a path of some 4,800 bytes.
    const std::vector<std::string> steps(24, std::string(200, 'd'));
    int at = ::open(root.c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(at, 0);
    for (const std::string& step : steps) {
        ASSERT_EQ(::mkdirat(at, step.c_str(), 0755), 0);
        const int next = ::openat(at, step.c_str(), O_PATH | O_DIRECTORY);
        ::close(at);
        at = next;
        ASSERT_GE(at, 0);
    }
    {
        const int fd = ::openat(at, "Zelumo.Rnk", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string table = Table();
        ASSERT_EQ(::write(fd, table.data(), table.size()), ssize_t(table.size()));
        ::close(fd);
    }
    const bool rootHadOne = Lstat("/Zelumo.Rnk").st_mode != 0;

    EXPECT_EQ(RunIn(root, steps), Outcome(kLoadedFile, kSaved));
    const platform::FileRead there =
        platform::ReadFile(platform::Folder::At(root + "/" +
                                                [&] {
                                                    std::string path;
                                                    for (const std::string& step : steps)
                                                        path += (path.empty() ? "" : "/") + step;
                                                    return path;
                                                }()),
                           "Zelumo.Rnk");
    EXPECT_TRUE(there.complete);
    EXPECT_TRUE(HoldsTheResult(there.bytes));
    if (!rootHadOne) {
        EXPECT_EQ(Lstat("/Zelumo.Rnk").st_mode, 0u) << "written to /Zelumo.Rnk";
    }
    ::close(at);
    // QTemporaryDir cannot remove what is deeper than a path can say.
    ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

// ---- two folders whose names link to one file ----

// Copy A's save is slowed (each fsync stalls for two seconds: a slow disk);
// copy B, started from another folder whose name links to the same file,
// saves meanwhile. B waits for A, then places its result into A's table.
TEST_F(TwoCopies, TwoFoldersLinkingToOneFileExcludeEachOther) {
    const std::string root = dir_.path().toStdString();
    for (const char* sub : {"/shared", "/one", "/two"}) ASSERT_EQ(::mkdir((root + sub).c_str(), 0755), 0);
    Write(root + "/shared/Zelumo.Rnk", Table());
    Symlink("../shared/Zelumo.Rnk", root + "/one/Zelumo.Rnk");
    Symlink(root + "/shared/Zelumo.Rnk", root + "/two/Zelumo.Rnk");

    int saving[2];
    ASSERT_EQ(::pipe(saving), 0);
    // B: loads at once, saves once A is inside its save.
    const pid_t b = fork();
    if (b == 0) {
        ::alarm(kChildSeconds);
        ::close(saving[1]);
        scores::RankingStore store(QString::fromStdString(root + "/two/Zelumo.Rnk"));
        scores::RankingTable t;
        store.Load(t, Day);
        char byte = 0;
        if (::read(saving[0], &byte, 1) != 1) _exit(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        store.Enter(t, 2, 0, "002", "B", Day());
        try {
            store.Save(t);
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    ::close(saving[0]);
    const int a = testsupport::RunTraced(
        kChildSeconds, {"-f", "-e", "trace=fsync", "-e", "inject=fsync:delay_enter=2000000"}, [&] {
            scores::RankingStore store(QString::fromStdString(root + "/one/Zelumo.Rnk"));
            scores::RankingTable t;
            store.Load(t, Day);
            store.Enter(t, 0, 0, "001", "A", Day());
            (void)!::write(saving[1], "x", 1);
            store.Save(t);
            return 0;
        });
    ::close(saving[1]);
    int status = 0;
    ::waitpid(b, &status, 0);
    if (a == testsupport::kNoTracer)
        GTEST_SKIP() << "strace cannot trace a child here (not installed, or ptrace refused)";
    ASSERT_EQ(a, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    scores::RankingTable file;
    scores::LoadRanking(file, QString::fromStdString(root + "/shared/Zelumo.Rnk"), Day);
    EXPECT_EQ(file[0][0], (scores::rnk{"001", "A", "2026/12/14"}));
    EXPECT_EQ(file[2][0], (scores::rnk{"002", "B", "2026/12/14"}));
    EXPECT_TRUE(S_ISLNK(Lstat(root + "/one/Zelumo.Rnk").st_mode));
    EXPECT_TRUE(S_ISLNK(Lstat(root + "/two/Zelumo.Rnk").st_mode));
}

// ---- every file a save writes is read back ----

// A table from elsewhere just under the read limit, with huge names, and a
// win with the longest name the dialog takes: the save cuts the stored
// names, keeps the file's bytes as the backup first, and a new start reads
// what it wrote.
TEST_F(TwoCopies, AWinAtTheReadLimitIsReadAgainAtTheNextStart) {
    // Easy's tenth entry is small, so the win that pushes it out adds more
    // than it drops; the other names are huge.
    std::vector<std::string> fields;
    const long long huge = (scores::kMaxRankingFile - 100 * 30) / 29;
    for (int level = 0; level < 3; ++level)
        for (int place = 0; place < 10; ++place) {
            const bool tiny = level == 0 && place == 9;
            fields.push_back(std::to_string(100 + place));
            fields.push_back(tiny ? std::string("x") : std::string(std::size_t(huge), char('a' + level)));
            fields.push_back("1998/05/21");
        }
    std::string foreign;
    for (const std::string& f : fields) foreign += f + "\r\n";
    // Hard's tenth name fills it up to a few bytes under the limit.
    fields[88].append(std::size_t(scores::kMaxRankingFile - 8 - (long long)foreign.size()), 'c');
    foreign.clear();
    for (const std::string& f : fields) foreign += f + "\r\n";
    ASSERT_LE((long long)foreign.size(), scores::kMaxRankingFile);
    ASSERT_GT((long long)foreign.size(), scores::kMaxRankingFile - 16);
    Write(file_, foreign);

    const std::string longest(scores::kMaxNameLength, 'W');
    scores::RankingStore store(QString::fromStdString(file_));
    scores::RankingTable t;
    store.Load(t, Day);
    store.Enter(t, 0, 0, "001", longest, Day());
    ASSERT_NO_THROW(store.Save(t));
    EXPECT_LE(Stat(file_).st_size, scores::kMaxRankingFile);
    EXPECT_EQ(Read(file_ + ".bak"), foreign);

    // A new start.
    scores::RankingStore again(QString::fromStdString(file_));
    scores::RankingTable next;
    ASSERT_NO_THROW(again.Load(next, Day));
    EXPECT_EQ(next[0][0].Name, longest);
    EXPECT_EQ(next[0][1].Name, std::string(scores::kMaxNameLength, 'a'));
    EXPECT_EQ(next[2][9].Name, std::string(scores::kMaxNameLength, 'c'));
    EXPECT_EQ(next, t);
}

// ---- the rescue file always finds a home ----

struct RescueHome {
    const char* name;
    Needs needs;
    // Sets the environment up in the child (under `dir`); gives the folder
    // the rescue file must land in, or empty when it cannot set up.
    std::function<std::string(const std::string& dir)> setUp;
};

std::ostream& operator<<(std::ostream& out, const RescueHome& r) { return out << r.name; }

std::string MadeHome(const std::string& dir) {
    const std::string home = dir + "/home";
    ::mkdir(home.c_str(), 0755);
    ::setenv("HOME", home.c_str(), 1);
    return home + "/.local/state/zelumo";
}

const RescueHome kRescueHomes[] = {
    {"XDG_STATE_HOME", Needs::Nothing,
     [](const std::string& dir) {
         MadeHome(dir);
         ::setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
         return dir + "/state/zelumo";
     }},
    {"XDG_STATE_HOME relative", Needs::Nothing,
     [](const std::string& dir) {
         ::setenv("XDG_STATE_HOME", "state", 1);
         return MadeHome(dir);
     }},
    {"XDG_STATE_HOME a file", Needs::Nothing,
     [](const std::string& dir) {
         Write(dir + "/file", "x");
         ::setenv("XDG_STATE_HOME", (dir + "/file").c_str(), 1);
         return MadeHome(dir);
     }},
    {"XDG_STATE_HOME not writable", Needs::Root,
     [](const std::string& dir) {
         ::mkdir((dir + "/locked").c_str(), 0555);
         ::setenv("XDG_STATE_HOME", (dir + "/locked").c_str(), 1);
         const std::string where = MadeHome(dir);
         if (::chown((dir + "/home").c_str(), kNobody, kNogroup) != 0 || setgroups(0, nullptr) != 0 ||
             setgid(kNogroup) != 0 || setuid(kNobody) != 0)
             return std::string();
         return where;
     }},
    // The home from the password database, made private for the case.
    {"HOME unset", Needs::MountNamespace,
     [](const std::string&) {
         ::unsetenv("HOME");
         ::unsetenv("XDG_STATE_HOME");
         const passwd* me = getpwuid(getuid());
         if (!me || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("tmpfs", me->pw_dir, "tmpfs", 0, "mode=700") != 0)
             return std::string();
         return std::string(me->pw_dir) + "/.local/state/zelumo";
     }},
};

class RescueHomes : public ::testing::TestWithParam<RescueHome> {};

TEST_P(RescueHomes, TheTableLandsThere) {
    const RescueHome& r = GetParam();
    if (r.needs != Needs::Nothing && geteuid() != 0) GTEST_SKIP() << "needs root (another user, a mount namespace)";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    Chmod(tmp.path().toStdString(), 0755);
    const int got = testsupport::RunInChild(kChildSeconds, [&] {
        const std::string where = r.setUp(tmp.path().toStdString());
        if (where.empty()) return int(kChildSetUpFailed);
        scores::RankingTable t;
        scores::SetDefaultRanking(t, [] { return std::string("2026/12/14"); });
        const std::string path =
            scores::RankingStore(QString::fromStdString(tmp.path().toStdString() + "/Zelumo.Rnk")).Rescue(t);
        if (path.rfind(where + "/Zelumo.Rnk.", 0) != 0) {
            std::cerr << "rescued to '" << path << "', not into " << where << "\n";
            return 1;
        }
        return CountLines(Read(path)) == 90 ? 0 : 2;
    });
    if (got == kChildSetUpFailed && r.needs == Needs::MountNamespace)
        GTEST_SKIP() << "cannot make a private mount namespace here";
    EXPECT_EQ(got, 0);
}

INSTANTIATE_TEST_SUITE_P(Homes, RescueHomes, ::testing::ValuesIn(kRescueHomes), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

}  // namespace
