#include "platform/core/files/Write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "platform/core/files/Arrive.h"
#include "platform/core/files/Backup.h"
#include "platform/core/files/Io.h"

namespace platform {

namespace {

using files::Arrival;
using files::CannotCreate;
using files::CannotWrite;
using files::Fd;

bool SameAttributes(const struct stat& a, const struct stat& b) {
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid && (a.st_mode & 07777) == (b.st_mode & 07777);
}

// The attributes a copy of the file must carry: its ACL and the user's own.
bool Kept(const std::string& name) { return name == "system.posix_acl_access" || name.rfind("user.", 0) == 0; }

// Copies the ACL and user attributes of `from` (a path) to `to`. False when
// one of them could not be read or set.
bool CopyAttributes(const std::string& from, int to) {
    std::vector<char> names;
    for (;;) {
        const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        names.resize(std::size_t(size));
        const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(std::size_t(got));
            break;
        }
        if (errno != ERANGE) return false;
    }
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (!Kept(name)) continue;
        std::vector<char> value;
        ssize_t got = -1;
        for (int tries = 0; tries < 3 && got < 0; ++tries) {
            const ssize_t size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) return false;
            value.resize(std::size_t(size));
            got = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
            if (got < 0 && errno != ERANGE) return false;
        }
        if (got < 0 || ::fsetxattr(to, name.c_str(), value.data(), std::size_t(got), 0) != 0) return false;
    }
    return true;
}

// Gives the new file the old one's owner, group, ACL, user attributes, mode
// and special bits. A system without owners or modes (FAT) refuses to
// change them, but then it gives every file the same ones and there is
// nothing to keep.
bool TakeOver(int fd, const struct stat& old, const std::string& oldPath) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) (void)::fchown(fd, old.st_uid, old.st_gid);
    // The ACL sets the mode's group bits to its mask; the mode after it
    // gives the same mask back, and restores the set-id bits a change of
    // owner cleared.
    if (!CopyAttributes(oldPath, fd)) return false;
    if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) != (old.st_mode & 07777))
        (void)::fchmod(fd, old.st_mode & 07777);
    return ::fstat(fd, &now) == 0 && SameAttributes(now, old);
}

// A character device takes the text as a stream; it is never replaced.
void WriteDevice(const Arrival& at, const std::string& bytes, const std::string& shownName) {
    const Fd fd(::openat(at.folder.get(), at.name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !files::SameFile(st, at.st)) CannotCreate(shownName);
    if (!files::WriteAll(fd.get(), bytes)) CannotWrite();
}

std::string RandomSuffix() {
    // Drawn afresh each time: a forked copy must not repeat its parent's names.
    std::mt19937_64 random{(std::uint64_t(std::random_device{}()) << 32) ^ std::uint64_t(::getpid())};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 8; ++i) s += digits[random() % 36];
    return s;
}

// A named temporary file carries its maker's pid: name.new-PID-XXXXXXXX.
std::string TemporaryPrefix(const std::string& name) { return name + ".new-"; }

// Removes the named temporary files that saves killed on the way left
// beside `name`, once the process that made each is gone.
void RemoveLeftovers(int folder, const std::string& name) {
    const Fd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.get() < 0) return;
    DIR* dir = ::fdopendir(::dup(listing.get()));
    if (!dir) return;
    const std::string prefix = TemporaryPrefix(name);
    std::vector<std::string> gone;
    while (dirent* entry = ::readdir(dir)) {
        const std::string found = entry->d_name;
        if (found.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = found.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash > 10 || rest.size() - dash - 1 != 8) continue;
        if (rest.find_first_not_of("0123456789") != dash) continue;
        const long pid = std::stol(rest.substr(0, dash));
        if (pid <= 0 || pid == ::getpid() || pid > INT32_MAX) continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        gone.push_back(found);
    }
    ::closedir(dir);
    for (const std::string& leftover : gone) {
        struct stat st {};
        if (::fstatat(folder, leftover.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(folder, leftover.c_str(), 0);
    }
}

// The new file: nameless until it is whole where the system allows it
// (O_TMPFILE), else under a name that carries our pid.
struct Temporary {
    Fd fd;
    std::string name;    // its name once it has one
    bool named = false;  // it has one

    void Drop(int folder) {
        if (named) ::unlinkat(folder, name.c_str(), 0);
        named = false;
        fd.Reset();
    }
    // Gives a nameless file its name.
    bool Name(int folder) {
        if (named) return true;
        if (::linkat(AT_FDCWD, files::DescriptorPath(fd.get()).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        named = true;
        return true;
    }
};

// `mode`: a new file's, before the umask; a copy of an old file starts
// private and takes the old file's mode later.
Temporary MakeTemporary(int folder, const std::string& name, mode_t mode) {
    Temporary t;
    for (int attempt = 0; attempt < 100; ++attempt) {
        t.name = TemporaryPrefix(name) + std::to_string(::getpid()) + "-" + RandomSuffix();
        struct stat st {};
        if (::fstatat(folder, t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
        break;
    }
    if (::access("/proc/self/fd", X_OK) == 0) {
        t.fd = Fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (t.fd.get() >= 0) return t;
    }
    t.fd = Fd(::openat(folder, t.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    t.named = t.fd.get() >= 0;
    return t;
}

// The redo record of a rewrite in place: the new table whole under a name
// of its own, made durable before the file is touched, removed once the
// file is. A start or a save that finds one finishes the rewrite.
std::string RecordName(const std::string& name) { return name + ".redo"; }

// Writes `bytes` over the open file `fd` and cuts it to their length.
bool Overwrite(int fd, const std::string& bytes) {
    return files::WriteAllAt(fd, bytes.data(), bytes.size(), 0) && ::ftruncate(fd, off_t(bytes.size())) == 0 &&
           ::fsync(fd) == 0;
}

// Makes the record for `bytes` beside `name`: whole and on disk, its name
// too, or not there at all.
bool MakeRecord(int folder, const std::string& name, const std::string& bytes) {
    const std::string record = RecordName(name);
    Temporary t = MakeTemporary(folder, name, 0600);
    if (t.fd.get() < 0) return false;
    if (!files::WriteAll(t.fd.get(), bytes) || ::fsync(t.fd.get()) != 0 || !t.Name(folder) ||
        ::renameat(folder, t.name.c_str(), folder, record.c_str()) != 0) {
        t.Drop(folder);
        return false;
    }
    t.named = false;
    if (!files::SyncFolder(folder)) {
        ::unlinkat(folder, record.c_str(), 0);
        return false;
    }
    return true;
}

bool DropRecord(int folder, const std::string& name) {
    if (::unlinkat(folder, RecordName(name).c_str(), 0) != 0 && errno != ENOENT) return false;
    return files::SyncFolder(folder);
}

// Writes over the file itself, after its redo record is on disk. On a
// failure the old bytes and length are put back; if even that fails, the
// record stays, and the next start or save finishes the new table.
void WriteInPlace(const Arrival& at, const std::string& bytes, const std::string& shownName) {
    const int flags = O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
    Fd fd(::openat(at.folder.get(), at.name.c_str(), O_RDWR | flags));
    const bool readable = fd.get() >= 0;
    if (!readable) fd = Fd(::openat(at.folder.get(), at.name.c_str(), O_WRONLY | flags));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !files::SameFile(st, at.st))
        CannotCreate(shownName);
    std::string old;
    const bool kept = readable && files::ReadAllAt(fd.get(), std::size_t(st.st_size), old);
    // Room first where the system can promise it (many cannot: FAT, FUSE),
    // without changing the length a crash could then leave.
    if (off_t(bytes.size()) > st.st_size) {
        if (::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 &&
            (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            CannotWrite();
    }
    RemoveLeftovers(at.folder.get(), at.name);
    if (!MakeRecord(at.folder.get(), at.name, bytes)) CannotWrite();
    if (Overwrite(fd.get(), bytes)) {
        if (!DropRecord(at.folder.get(), at.name)) CannotWrite();
        return;
    }
    // Back as it was: every old byte, and the old length.
    if (kept && Overwrite(fd.get(), old)) DropRecord(at.folder.get(), at.name);
    CannotWrite();
}

}  // namespace

void WriteFile(const Folder& folder, const std::string& name, const std::string& bytes, const std::string& shownName) {
    const int dir = folder.Handle();
    if (dir < 0) CannotCreate(shownName);
    Arrival at = files::Arrive(dir, name, true);
    if (at.kind != Arrival::Kind::Found && at.kind != Arrival::Kind::Missing) CannotCreate(shownName);
    const bool exists = at.kind == Arrival::Kind::Found;
    // A file the lookup made just now is taken away again if the save fails.
    struct Made {
        Arrival* at;
        bool armed;
        ~Made() {
            struct stat st {};
            if (armed && ::fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                files::SameFile(st, at->st) && st.st_size == 0)
                ::unlinkat(at->folder.get(), at->name.c_str(), 0);
        }
    } made{&at, at.made};
    if (exists) {
        if (S_ISCHR(at.st.st_mode)) {
            WriteDevice(at, bytes, shownName);
            made.armed = false;
            return;
        }
        if (!S_ISREG(at.st.st_mode)) CannotCreate(shownName);
        // A read-only file stays as it is, whoever runs us (root ignores modes).
        if (!(at.st.st_mode & S_IWUSR)) CannotCreate(shownName);
    }
    // A read-only folder keeps its files, even one we could write itself.
    if (::faccessat(at.folder.get(), ".", W_OK | X_OK, 0) != 0) CannotCreate(shownName);
    const std::string oldPath = exists ? files::DescriptorPath(at.file.get()) : std::string();
    // A backup that is this very file (a second name) must never be
    // written: then the file is only ever replaced.
    const nlink_t backups = exists ? files::BackupLinks(dir, name, at.st) : 0;
    const auto inPlace = [&] {
        if (backups > 0) CannotCreate(shownName);
        WriteInPlace(at, bytes, shownName);
        made.armed = false;
    };
    if (exists) {
        const nlink_t links = at.st.st_nlink - backups;
        const bool ours = ::geteuid() == 0 || at.st.st_uid == ::geteuid();
        if (links > 1 || !ours) return inPlace();
    }

    RemoveLeftovers(at.folder.get(), at.name);
    Temporary temporary = MakeTemporary(at.folder.get(), at.name, exists ? 0600 : 0666);
    if (temporary.fd.get() < 0) CannotCreate(shownName);
    if (exists && !TakeOver(temporary.fd.get(), at.st, oldPath)) {
        temporary.Drop(at.folder.get());
        return inPlace();
    }
    if (!files::WriteAll(temporary.fd.get(), bytes) || ::fsync(temporary.fd.get()) != 0) {
        temporary.Drop(at.folder.get());
        CannotWrite();
    }
    if (!temporary.Name(at.folder.get())) {
        temporary.Drop(at.folder.get());
        CannotCreate(shownName);
    }
    temporary.fd.Reset();
    // Nothing replaces what the system did not arrive at: the name must
    // still be that file (or still be free).
    struct stat now {};
    const bool unchanged =
        exists ? files::StillThere(at.folder.get(), at.name, at.st)
               : ::fstatat(at.folder.get(), at.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    if (!unchanged) {
        temporary.Drop(at.folder.get());
        CannotCreate(shownName);
    }
    if (::renameat(at.folder.get(), temporary.name.c_str(), at.folder.get(), at.name.c_str()) != 0) {
        temporary.Drop(at.folder.get());
        // The folder refuses the rename (another user's file in a sticky
        // folder, a file mounted over): the file itself may still take it.
        if (exists && ::faccessat(at.folder.get(), at.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) == 0) return inPlace();
        CannotCreate(shownName);
    }
    made.armed = false;
    // Not saved until the new name is on disk too.
    if (!files::SyncFolder(at.folder.get())) CannotWrite();
}

bool FinishInterruptedWrite(const Folder& folder, const std::string& name, long long limit) {
    const int dir = folder.Handle();
    const Arrival at = files::Arrive(dir, name, false);
    if (at.kind == Arrival::Kind::Refused || at.kind == Arrival::Kind::Dangling) return true;
    const std::string record = RecordName(at.name);
    struct stat rs {};
    if (::fstatat(at.folder.get(), record.c_str(), &rs, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    // Only a record of our own making: no one else's bytes reach the file,
    // and what someone else left there stops nothing.
    if (!S_ISREG(rs.st_mode) || rs.st_uid != ::geteuid() || rs.st_nlink != 1 || (rs.st_mode & 077) != 0) return true;
    if (rs.st_size > limit) return false;
    // The file it was for is gone: the record has nothing left to do.
    if (at.kind == Arrival::Kind::Missing) return DropRecord(at.folder.get(), at.name);
    const Fd in(::openat(at.folder.get(), record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    std::string bytes;
    if (in.get() < 0 || ::fstat(in.get(), &opened) != 0 || !files::SameFile(opened, rs) ||
        !files::ReadAll(in.get(), limit, bytes))
        return false;
    const Fd fd(::openat(at.folder.get(), at.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !files::SameFile(st, at.st))
        return false;
    return Overwrite(fd.get(), bytes) && DropRecord(at.folder.get(), at.name);
}

bool MakeDurable(const Folder& folder, const std::string& name) {
    const Arrival at = files::Arrive(folder.Handle(), name, false);
    if (at.kind != Arrival::Kind::Found) return false;
    if (!S_ISREG(at.st.st_mode)) return true;
    Fd fd(::openat(at.folder.get(), at.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        fd = Fd(::openat(at.folder.get(), at.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && files::SameFile(st, at.st) && ::fsync(fd.get()) == 0 &&
           files::SyncFolder(at.folder.get());
}

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

void IgnoreBrokenPipeSignal() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
