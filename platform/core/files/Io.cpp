/*
 * Wraps the system calls under the file code: folder handles, whole reads and writes, syncing. The
 * loops carry on after short transfers and retry on EINTR. ReadAll and WriteAll advance the
 * descriptor's own position; the At variants leave it alone. Failures come back as -1 or false,
 * except that CannotCreate and CannotWrite throw.
 */
#include "platform/core/files/Io.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/core/Errors.h"

namespace platform::files {

// An O_PATH handle needs no read permission on the folder, but serves only as a base for further
// lookups.
int OpenFolderAt(int at, const char* path) { return ::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC); }

// Inode numbers are unique only within one device, so both must match.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool ReadAll(int fd, long long limit, std::string& out) {
    out.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        // Checked before appending: with a limit of 100000, a second full chunk would make 131072,
        // so `out` stays at 65536 bytes.
        if (static_cast<long long>(out.size()) + n > limit) return false;
        out.append(chunk, std::size_t(n));
    }
}

bool ReadAllAt(int fd, std::size_t size, std::string& out) {
    out.assign(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, out.data() + done, size - done, off_t(done));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before `size`; the rest of `out` is still NUL bytes.
        if (got <= 0) return false;
        done += std::size_t(got);
    }
    return true;
}

bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset, std::size_t* written) {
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
    // Set on failure too, so the caller learns how far the write got.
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

bool SyncFolder(int folder) {
    // fsync refuses an O_PATH descriptor, so the folder is reopened for reading.
    const Fd dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder we may write in but not read gives no handle to sync by.
    if (dir.get() < 0) return errno == EACCES;
    // EINVAL: the file system has no sync of folders at all.
    return ::fsync(dir.get()) == 0 || errno == EINVAL;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

namespace {
std::string Replace(std::string pattern, const std::string& what, const std::string& with) {
    const auto at = pattern.find(what);
    if (at != std::string::npos) pattern.replace(at, what.size(), with);
    return pattern;
}
}  // namespace

void CannotCreate(const std::string& shownName) {
    throw EFCreateError(Replace("ﾌｧｲﾙ %s を作成できません", "%s", shownName));
}

void CannotWrite() { throw EWriteError("ｽﾄﾘｰﾑへの書き込みｴﾗｰ"); }

}  // namespace platform::files
