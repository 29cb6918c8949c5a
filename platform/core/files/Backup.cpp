#include "platform/core/files/Backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/files/Arrive.h"
#include "platform/core/files/Io.h"

namespace platform {

namespace {

// The names a file's backups take: name.bak, name.bak.2, name.bak.3 …
std::string BackupName(const std::string& name, int n) {
    return name + ".bak" + (n == 1 ? std::string() : "." + std::to_string(n));
}
constexpr int kMaxBackups = 999;

}  // namespace

nlink_t files::BackupLinks(int folder, const std::string& name, const struct stat& file) {
    nlink_t links = 0;
    for (int n = 1; n <= kMaxBackups; ++n) {
        struct stat st {};
        if (::fstatat(folder, BackupName(name, n).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) break;
        if (SameFile(st, file)) ++links;
    }
    return links;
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
    const auto made = [&](bool ok) {
        // Kept only once its name is on disk too, before the table is replaced.
        if (ok && files::SyncFolder(dir)) return true;
        ::unlinkat(dir, backup.c_str(), 0);
        return false;
    };
    if (file.complete) {
        files::Fd fd(::openat(dir, backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) return false;
        // Only the owner's rights: the group bits of a file with an ACL are its
        // mask, and must not become the owning group's.
        (void)::fchmod(fd.get(), file.mode & 0700);
        return made(files::WriteAll(fd.get(), file.bytes) && ::fsync(fd.get()) == 0);
    }
    const files::Arrival at = files::Arrive(dir, name, false);
    if (at.kind != files::Arrival::Kind::Found || !S_ISREG(at.st.st_mode) || at.st.st_dev != file.device ||
        at.st.st_ino != file.inode)
        return false;
    // Too large to hold: copied a piece at a time, so that the backup is a
    // file of its own, which no save ever writes.
    const files::Fd in(::openat(at.folder.get(), at.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (in.get() >= 0 && ::fstat(in.get(), &st) == 0 && files::SameFile(st, at.st)) {
        files::Fd out(::openat(dir, backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (out.get() < 0) return false;
        (void)::fchmod(out.get(), file.mode & 0700);
        bool ok = true;
        std::string chunk(1 << 20, '\0');
        for (;;) {
            const ssize_t n = ::read(in.get(), chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            if (!files::WriteAll(out.get(), chunk.substr(0, std::size_t(n)))) {
                ok = false;
                break;
            }
        }
        return made(ok && ::fsync(out.get()) == 0);
    }
    // Unreadable: only a second name keeps it. The save then never writes
    // that file, it only puts a new one in its place.
    return made(::linkat(at.folder.get(), at.name.c_str(), dir, backup.c_str(), 0) == 0);
}

}  // namespace platform
