#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/Errors.h"

namespace platform {

namespace {

// The system follows at most this many links in one lookup.
constexpr int kMaxLinks = 40;

// A descriptor closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = other.Release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::string Replace(std::string pattern, const std::string& what, const std::string& with) {
    const auto at = pattern.find(what);
    if (at != std::string::npos) pattern.replace(at, what.size(), with);
    return pattern;
}

[[noreturn]] void CannotCreate(const std::string& shownName) {
    throw EFCreateError(Replace("ﾌｧｲﾙ %s を作成できません", "%s", shownName));
}

[[noreturn]] void CannotWrite() { throw EWriteError("ｽﾄﾘｰﾑへの書き込みｴﾗｰ"); }

int OpenFolderAt(int at, const char* path) { return ::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC); }

// A path of any length, one name at a time where the system would refuse it
// whole.
int OpenFolderPath(const std::string& path) {
    if (path.empty()) return -1;
    if (path.size() < PATH_MAX) return OpenFolderAt(AT_FDCWD, path.c_str());
    Fd at(OpenFolderAt(AT_FDCWD, path.front() == '/' ? "/" : "."));
    std::size_t from = 0;
    while (at.get() >= 0 && from < path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        if (to > from) at = Fd(OpenFolderAt(at.get(), path.substr(from, to - from).c_str()));
        from = to + 1;
    }
    return at.Release();
}

// The path of the folder `fd` holds, found by walking up through its
// parents: the system gives no path deeper than a page.
std::string WalkUp(int fd) {
    std::vector<std::string> names;
    Fd here(OpenFolderAt(fd, "."));
    for (int depth = 0; here.get() >= 0 && depth < 65536; ++depth) {
        struct stat self {};
        if (::fstat(here.get(), &self) != 0) return {};
        Fd up(::openat(here.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat parent {};
        if (up.get() < 0 || ::fstat(up.get(), &parent) != 0) return {};
        if (parent.st_dev == self.st_dev && parent.st_ino == self.st_ino) break;  // the root
        DIR* dir = ::fdopendir(::dup(up.get()));
        if (!dir) return {};
        std::optional<std::string> found;
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (::fstatat(up.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == self.st_dev &&
                st.st_ino == self.st_ino) {
                found = name;
                break;
            }
        }
        ::closedir(dir);
        if (!found) return {};
        names.push_back(*found);
        here = Fd(OpenFolderAt(up.get(), "."));
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + *it;
    return path.empty() ? "/" : path;
}

std::string CurrentPath() {
    if (char* cwd = ::getcwd(nullptr, 0)) {
        std::string path = cwd;
        std::free(cwd);
        if (!path.empty() && path.front() == '/') return path;
    }
    const Fd here(OpenFolderAt(AT_FDCWD, "."));
    return here.get() < 0 ? std::string() : WalkUp(here.get());
}

bool ReadAll(int fd, long long limit, std::string& out) {
    out.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (static_cast<long long>(out.size()) + n > limit) return false;
        out.append(chunk, std::size_t(n));
    }
}

bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset, std::size_t* written = nullptr) {
    std::size_t done = 0;
    bool ok = true;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    if (written) *written = done;
    return ok;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Where a name leads: the folder that holds the last name of its chain of
// links, and that name. Followed as the system does, so a chain it refuses
// is refused here too.
struct Target {
    Fd folder;
    std::string name;
    FileKind kind = FileKind::Missing;
    struct stat st {};
};

Target Reach(int folder, const std::string& name) {
    Target t;
    t.folder = Fd(OpenFolderAt(folder, "."));
    t.name = name;
    if (t.folder.get() < 0) {
        t.kind = FileKind::Unreachable;
        return t;
    }
    for (int links = 0;; ++links) {
        if (::fstatat(t.folder.get(), t.name.c_str(), &t.st, AT_SYMLINK_NOFOLLOW) != 0) {
            t.kind = errno == ENOENT ? FileKind::Missing : FileKind::Unreachable;
            return t;
        }
        if (!S_ISLNK(t.st.st_mode)) {
            t.kind = S_ISREG(t.st.st_mode) ? FileKind::Regular : FileKind::Other;
            return t;
        }
        if (links == kMaxLinks) {
            t.kind = FileKind::Unreachable;
            return t;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlinkat(t.folder.get(), t.name.c_str(), target.data(), target.size());
        if (n <= 0 || n >= ssize_t(target.size())) {
            t.kind = FileKind::Unreachable;
            return t;
        }
        target.resize(std::size_t(n));
        while (target.size() > 1 && target.back() == '/') target.pop_back();
        const std::size_t slash = target.rfind('/');
        const std::string last = slash == std::string::npos ? target : target.substr(slash + 1);
        if (last.empty() || last == "." || last == "..") {
            // A link to a folder.
            t.kind = FileKind::Other;
            return t;
        }
        if (slash != std::string::npos) {
            const std::string up = slash == 0 ? std::string("/") : target.substr(0, slash);
            Fd next(OpenFolderAt(up.front() == '/' ? AT_FDCWD : t.folder.get(), up.c_str()));
            if (next.get() < 0) {
                t.kind = FileKind::Unreachable;
                return t;
            }
            t.folder = std::move(next);
        }
        t.name = last;
    }
}

// The names a file's backups take: name.bak, name.bak.2, name.bak.3 …
std::string BackupName(const std::string& name, int n) {
    return name + ".bak" + (n == 1 ? std::string() : "." + std::to_string(n));
}
constexpr int kMaxBackups = 999;

// Links to the file that are its own backups, not another name someone gave it.
nlink_t BackupLinks(int folder, const std::string& name, const struct stat& file) {
    nlink_t links = 0;
    for (int n = 1; n <= kMaxBackups; ++n) {
        struct stat st {};
        if (::fstatat(folder, BackupName(name, n).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) break;
        if (st.st_dev == file.st_dev && st.st_ino == file.st_ino) ++links;
    }
    return links;
}

bool SameAttributes(const struct stat& a, const struct stat& b) {
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid && (a.st_mode & 07777) == (b.st_mode & 07777);
}

// Gives the new file the old one's owner, group, mode and special bits. A
// system without owners or modes (FAT) refuses to change them, but then it
// gives every file the same ones and there is nothing to keep.
bool TakeOver(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (SameAttributes(now, old)) return true;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) (void)::fchown(fd, old.st_uid, old.st_gid);
    // After the owner: a change of owner clears the set-id bits.
    if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) != (old.st_mode & 07777))
        (void)::fchmod(fd, old.st_mode & 07777);
    return ::fstat(fd, &now) == 0 && SameAttributes(now, old);
}

void SyncFolder(int folder) {
    const Fd dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// Writes over the file itself; on failure, what was changed is put back.
void WriteInPlace(const Target& t, const std::string& bytes, const std::string& shownName) {
    Fd fd(::openat(t.folder.get(), t.name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    bool readable = fd.get() >= 0;
    if (!readable) fd = Fd(::openat(t.folder.get(), t.name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) CannotCreate(shownName);
    std::optional<std::string> old;
    if (readable) {
        std::string before(std::size_t(st.st_size), '\0');
        std::size_t done = 0;
        while (done < before.size()) {
            const ssize_t got = ::pread(fd.get(), before.data() + done, before.size() - done, off_t(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += std::size_t(got);
        }
        if (done == before.size()) old = std::move(before);
    }
    const off_t oldSize = st.st_size;
    const off_t newSize = off_t(bytes.size());
    // Room first where the system can promise it; many cannot (FAT, FUSE).
    if (newSize > oldSize) {
        const int err = ::posix_fallocate(fd.get(), 0, newSize);
        if (err == ENOSPC || err == EDQUOT || err == EFBIG) CannotWrite();
    }
    std::size_t written = 0;
    if (WriteAllAt(fd.get(), bytes.data(), bytes.size(), 0, &written) &&
        (newSize == oldSize || ::ftruncate(fd.get(), newSize) == 0) && ::fsync(fd.get()) == 0)
        return;
    // Back as it was: the part overwritten, and the old length.
    if (old) {
        WriteAllAt(fd.get(), old->data(), std::min(written, old->size()), 0);
        if (newSize > oldSize || written > old->size()) (void)::ftruncate(fd.get(), oldSize);
        ::fsync(fd.get());
    }
    CannotWrite();
}

// A character device takes the text as a stream; it is never replaced.
void WriteDevice(const Target& t, const std::string& bytes, const std::string& shownName) {
    const Fd fd(::openat(t.folder.get(), t.name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) CannotCreate(shownName);
    if (!WriteAll(fd.get(), bytes)) CannotWrite();
}

std::string RandomSuffix() {
    // Drawn afresh each time: a forked copy must not repeat its parent's names.
    std::mt19937_64 random{(std::uint64_t(std::random_device{}()) << 32) ^ std::uint64_t(::getpid())};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 8; ++i) s += digits[random() % 36];
    return s;
}

}  // namespace

struct Folder::Held {
    explicit Held(int f) : fd(f) {}
    ~Held() {
        if (fd >= 0) ::close(fd);
    }
    mutable int fd;
};

Folder Folder::Current() {
    Folder f;
    f.held_ = std::make_shared<Held>(OpenFolderAt(AT_FDCWD, "."));
    if (f.held_->fd >= 0) f.path_ = CurrentPath();
    return f;
}

Folder Folder::At(const std::string& path) {
    Folder f;
    f.held_ = std::make_shared<Held>(OpenFolderPath(path));
    f.path_ = path;
    if (!path.empty() && path.front() != '/') {
        const std::string here = CurrentPath();
        f.path_ = here.empty() ? std::string() : here + "/" + path;
    }
    return f;
}

int Folder::Handle() const {
    if (!held_) return -1;
    struct stat st {};
    const bool gone = held_->fd < 0 || (::fstat(held_->fd, &st) == 0 && st.st_nlink == 0);
    if (gone && !path_.empty()) {
        const int again = OpenFolderPath(path_);
        if (again >= 0) {
            if (held_->fd >= 0) ::close(held_->fd);
            held_->fd = again;
        }
    }
    return held_->fd;
}

FileRead ReadFile(const Folder& folder, const std::string& name, long long limit) {
    FileRead r;
    const int dir = folder.Handle();
    struct stat st {};
    if (dir < 0) {
        r.kind = FileKind::Unreachable;
        return r;
    }
    if (::fstatat(dir, name.c_str(), &st, 0) != 0) {
        // A dangling link is no file yet; a chain too long is refused.
        r.kind = errno == ENOENT ? FileKind::Missing : FileKind::Unreachable;
        return r;
    }
    r.kind = S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
    r.device = st.st_dev;
    r.inode = st.st_ino;
    r.size = st.st_size;
    r.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    r.mode = st.st_mode;
    if (r.kind != FileKind::Regular) return r;
    // Without waiting: what turned into a FIFO meanwhile must not block.
    const Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened {};
    if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0) return r;
    if (!S_ISREG(opened.st_mode)) {
        r.kind = FileKind::Other;
        return r;
    }
    r.opened = true;
    r.device = opened.st_dev;
    r.inode = opened.st_ino;
    r.size = opened.st_size;
    r.modifiedNs = static_cast<long long>(opened.st_mtim.tv_sec) * 1000000000LL + opened.st_mtim.tv_nsec;
    r.mode = opened.st_mode;
    r.complete = opened.st_size <= limit && ReadAll(fd.get(), limit, r.bytes);
    if (!r.complete) r.bytes.clear();
    return r;
}

void WriteFile(const Folder& folder, const std::string& name, const std::string& bytes, const std::string& shownName) {
    const int dir = folder.Handle();
    if (dir < 0) CannotCreate(shownName);
    const Target t = Reach(dir, name);
    if (t.kind == FileKind::Unreachable) CannotCreate(shownName);
    const bool exists = t.kind != FileKind::Missing;
    if (exists) {
        if (S_ISCHR(t.st.st_mode)) return WriteDevice(t, bytes, shownName);
        if (t.kind != FileKind::Regular) CannotCreate(shownName);
        // A read-only file stays as it is, whoever runs us (root ignores modes).
        if (!(t.st.st_mode & S_IWUSR)) CannotCreate(shownName);
    }
    // A read-only folder keeps its files, even one we could write itself.
    if (::faccessat(t.folder.get(), ".", W_OK | X_OK, 0) != 0) CannotCreate(shownName);
    if (exists) {
        const nlink_t links = t.st.st_nlink - BackupLinks(dir, name, t.st);
        const bool ours = ::geteuid() == 0 || t.st.st_uid == ::geteuid();
        if (links > 1 || !ours) return WriteInPlace(t, bytes, shownName);
    }

    std::string temporary;
    Fd fd;
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        temporary = t.name + ".new-" + RandomSuffix();
        fd = Fd(::openat(t.folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         0666));
        if (fd.get() < 0 && errno != EEXIST) break;
    }
    if (fd.get() < 0) CannotCreate(shownName);
    const auto drop = [&] { ::unlinkat(t.folder.get(), temporary.c_str(), 0); };
    if (exists && !TakeOver(fd.get(), t.st)) {
        drop();
        return WriteInPlace(t, bytes, shownName);
    }
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        drop();
        CannotWrite();
    }
    fd.Reset();
    if (::renameat(t.folder.get(), temporary.c_str(), t.folder.get(), t.name.c_str()) != 0) {
        drop();
        // The folder refuses the rename (another user's file in a sticky
        // folder, a file mounted over): the file itself may still take it.
        if (exists && ::faccessat(t.folder.get(), t.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) == 0)
            return WriteInPlace(t, bytes, shownName);
        CannotCreate(shownName);
    }
    SyncFolder(t.folder.get());
}

bool KeepBackup(const Folder& folder, const std::string& name, const FileRead& file) {
    const int dir = folder.Handle();
    if (dir < 0) return false;
    int free = 0;
    for (int n = 1; n <= kMaxBackups; ++n) {
        const std::string backup = BackupName(name, n);
        struct stat st {};
        if (::fstatat(dir, backup.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) continue;
            if (free == 0) free = n;
            // The series ends at the first gap that is not taken later.
            struct stat next {};
            if (::fstatat(dir, BackupName(name, n + 1).c_str(), &next, AT_SYMLINK_NOFOLLOW) != 0) break;
            continue;
        }
        if (st.st_dev == file.device && st.st_ino == file.inode) return true;
        if (file.complete && S_ISREG(st.st_mode) && st.st_size == file.size) {
            const FileRead kept = ReadFile(folder, backup, file.size);
            if (kept.complete && kept.bytes == file.bytes) return true;
        }
    }
    if (free == 0) return false;
    const std::string backup = BackupName(name, free);
    if (file.complete) {
        Fd fd(::openat(dir, backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) return false;
        (void)::fchmod(fd.get(), file.mode & 0777);
        if (WriteAll(fd.get(), file.bytes) && ::fsync(fd.get()) == 0) return true;
        ::unlinkat(dir, backup.c_str(), 0);
        return false;
    }
    // Unreadable or too large to hold: a second name keeps it, as the save
    // then puts a new file in its place.
    const Target t = Reach(dir, name);
    if (t.kind != FileKind::Regular) return false;
    return ::linkat(t.folder.get(), t.name.c_str(), dir, backup.c_str(), 0) == 0;
}

FileLock::FileLock(const Folder& folder, std::string name, std::chrono::milliseconds bound,
                   const std::function<bool()>& keepWaiting)
    : folder_(folder), name_(std::move(name)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const int dir = folder_.Handle();
        Fd fd(dir < 0 ? -1
                      : ::openat(dir, name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                                 0644));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            state_ = State::Unavailable;
            return;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            // The holder before us may have removed the name as it let go:
            // then this is a lock on nothing, and we try again.
            struct stat named {};
            if (::fstatat(dir, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
                named.st_ino == st.st_ino) {
                // Who holds it, in the form other programs' lock files use.
                char host[256] = {};
                ::gethostname(host, sizeof host - 1);
                const std::string text = std::to_string(::getpid()) + "\nZelumo\n" + host + "\n";
                if (::ftruncate(fd.get(), 0) == 0) WriteAllAt(fd.get(), text.data(), text.size(), 0);
                fd_ = fd.Release();
                state_ = State::Held;
                return;
            }
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // No locks on this file system: nothing to wait for.
            state_ = State::Unavailable;
            return;
        }
        fd.Reset();
        if (std::chrono::steady_clock::now() >= deadline) {
            state_ = State::TimedOut;
            return;
        }
        if (keepWaiting && !keepWaiting()) {
            state_ = State::Abandoned;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FileLock::~FileLock() {
    if (fd_ < 0) return;
    // Removed while still held, so nobody takes a name that is going away.
    const int dir = folder_.Handle();
    struct stat mine {}, named {};
    if (dir >= 0 && ::fstat(fd_, &mine) == 0 &&
        ::fstatat(dir, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && mine.st_dev == named.st_dev &&
        mine.st_ino == named.st_ino)
        ::unlinkat(dir, name_.c_str(), 0);
    ::close(fd_);
}

std::string WriteRescueFile(const std::string& stem, const std::string& bytes) {
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/state";
    } else {
        return {};
    }
    std::string dir;
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t next = base.find('/', at + 1);
        dir = base.substr(0, next);
        ::mkdir(dir.c_str(), 0700);
        at = next;
    }
    dir = base + "/zelumo";
    ::mkdir(dir.c_str(), 0700);

    char when[32] = {};
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 1000; ++n) {
        const std::string path =
            dir + "/" + stem + "." + when + (n == 1 ? std::string() : "-" + std::to_string(n));
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        if (WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0) return path;
        ::unlink(path.c_str());
        return {};
    }
    return {};
}

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
