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
    if (file.complete) {
        files::Fd fd(::openat(dir, backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) return false;
        // Only the owner's rights: the group bits of a file with an ACL are its
        // mask, and must not become the owning group's.
        (void)::fchmod(fd.get(), file.mode & 0700);
        if (files::WriteAll(fd.get(), file.bytes) && ::fsync(fd.get()) == 0) return true;
        ::unlinkat(dir, backup.c_str(), 0);
        return false;
    }
    // Unreadable or too large to hold: a second name keeps it, as the save
    // then puts a new file in its place.
    const files::Arrival at = files::Arrive(dir, name, false);
    if (at.kind != files::Arrival::Kind::Found || !S_ISREG(at.st.st_mode) || at.st.st_dev != file.device ||
        at.st.st_ino != file.inode)
        return false;
    return ::linkat(at.folder.get(), at.name.c_str(), dir, backup.c_str(), 0) == 0;
}

}  // namespace platform
