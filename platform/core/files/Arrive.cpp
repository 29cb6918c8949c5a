#include "platform/core/files/Arrive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform::files {

bool StillThere(int folder, const std::string& name, const struct stat& st) {
    struct stat now {};
    return ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, st);
}

Arrival Arrive(int dir, const std::string& name, bool make) {
    Arrival a;
    if (dir < 0) return a;
    a.file = Fd(::openat(dir, name.c_str(), O_PATH | O_CLOEXEC));
    if (a.file.get() < 0) {
        if (errno != ENOENT) return a;
        struct stat own {};
        if (::fstatat(dir, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return a;
            a.kind = Arrival::Kind::Missing;
            a.folder = Fd(OpenFolderAt(dir, "."));
            a.name = name;
            if (a.folder.get() < 0) a.kind = Arrival::Kind::Refused;
            return a;
        }
        if (!make) {
            a.kind = Arrival::Kind::Dangling;
            return a;
        }
        // The system makes the target as it makes any file opened this way,
        // with its own rules about where a link may lead.
        a.file = Fd(::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
        if (a.file.get() < 0) return a;
        a.made = true;
    }
    if (::fstat(a.file.get(), &a.st) != 0) return a;
    // Most often the name is the file itself.
    if (StillThere(dir, name, a.st)) {
        a.folder = Fd(OpenFolderAt(dir, "."));
        a.name = name;
    } else {
        // Reached through links: the system names what it arrived at.
        std::string path(PATH_MAX, '\0');
        const ssize_t n = ::readlink(DescriptorPath(a.file.get()).c_str(), path.data(), path.size());
        if (n <= 0 || n >= ssize_t(path.size()) || path.front() != '/') return a;
        path.resize(std::size_t(n));
        const std::size_t slash = path.rfind('/');
        a.name = path.substr(slash + 1);
        a.folder = Fd(OpenFolderAt(AT_FDCWD, slash == 0 ? "/" : path.substr(0, slash).c_str()));
    }
    // And the name found there is that very file (not one put in its place
    // since, nor a file that has lost its name).
    if (a.folder.get() < 0 || a.name.empty()) return a;
    if (!StillThere(a.folder.get(), a.name, a.st)) {
        a.moved = true;
        return a;
    }
    a.kind = Arrival::Kind::Found;
    return a;
}

}  // namespace platform::files
