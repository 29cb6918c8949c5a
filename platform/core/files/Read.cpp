#include "platform/core/files/Read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/core/files/Io.h"

namespace platform {

namespace {

void Note(FileRead& r, const struct stat& st) {
    r.kind = S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
    r.device = st.st_dev;
    r.inode = st.st_ino;
    r.size = st.st_size;
    r.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    r.mode = st.st_mode;
}

}  // namespace

FileRead ReadFile(const Folder& folder, const std::string& name, long long limit) {
    FileRead r;
    const int dir = folder.Handle();
    struct stat st {};
    if (dir < 0) {
        r.kind = FileKind::Unreachable;
        return r;
    }
    if (::fstatat(dir, name.c_str(), &st, 0) != 0) {
        // A dangling link is no file yet; whatever else the system refuses
        // is out of reach.
        r.kind = errno == ENOENT ? FileKind::Missing : FileKind::Unreachable;
        r.failed = errno != ENOENT;
        return r;
    }
    Note(r, st);
    if (r.kind != FileKind::Regular) return r;
    // Without waiting: what turned into a FIFO meanwhile must not block.
    const files::Fd fd(::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened {};
    if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0) {
        r.failed = true;
        return r;
    }
    Note(r, opened);
    if (r.kind != FileKind::Regular) return r;
    r.opened = true;
    if (opened.st_size > limit) return r;
    std::string bytes;
    r.complete = files::ReadAll(fd.get(), limit, bytes);
    if (r.complete) r.bytes = std::move(bytes);
    // A read that failed, unless the file grew past the limit meanwhile.
    struct stat now {};
    r.failed = !r.complete && (::fstat(fd.get(), &now) != 0 || now.st_size <= limit);
    return r;
}

}  // namespace platform
