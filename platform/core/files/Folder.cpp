#include "platform/core/files/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/core/files/Io.h"

namespace platform {

using files::Fd;
using files::OpenFolderAt;

namespace {

// A path of any length, one name at a time where the system would refuse it
// whole.
int OpenFolderPath(const std::string& path) {
    if (path.empty()) return -1;
    // PATH_MAX counts the closing NUL, so a path of exactly that many bytes already goes name by
    // name.
    if (path.size() < PATH_MAX) return OpenFolderAt(AT_FDCWD, path.c_str());
    Fd at(OpenFolderAt(AT_FDCWD, path.front() == '/' ? "/" : "."));
    std::size_t from = 0;
    while (at.get() >= 0 && from < path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        // Empty names are skipped: "/a//b" opens "/", then "a", then "b". The next folder is
        // opened before the assignment closes the one it is looked up in.
        if (to > from) at = Fd(OpenFolderAt(at.get(), path.substr(from, to - from).c_str()));
        from = to + 1;
    }
    return at.Release();
}

// The folder at an absolute `path` only where no name on the way is a
// symbolic link (each one opened without following it), and only if it
// belongs to `owner`: a folder found again by its path must not be one
// that someone else put there, or reached through a link of theirs.
int OpenOwnFolderPath(const std::string& path, uid_t owner) {
    if (path.empty() || path.front() != '/') return -1;
    Fd at(OpenFolderAt(AT_FDCWD, "/"));
    std::size_t from = 1;
    while (at.get() >= 0 && from < path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos) to = path.size();
        if (to > from)
            at = Fd(::openat(at.get(), path.substr(from, to - from).c_str(),
                             O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        from = to + 1;
    }
    struct stat st {};
    if (at.get() < 0 || ::fstat(at.get(), &st) != 0 || st.st_uid != owner) return -1;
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
        if (files::SameFile(parent, self)) break;  // the root
        // closedir closes only the duplicate; `up` is still needed for fstatat and the next step.
        DIR* dir = ::fdopendir(::dup(up.get()));
        if (!dir) return {};
        std::optional<std::string> found;
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            // The entry's own inode number would not do: at a mount point it belongs to the folder
            // underneath.
            if (::fstatat(up.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && files::SameFile(st, self)) {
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
    // Names were gathered from the inside out: c, b, a gives "/a/b/c".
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

}  // namespace

struct Folder::Held {
    explicit Held(int f) : fd(f) {
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0) owner = st.st_uid;
    }
    ~Held() {
        if (fd >= 0) ::close(fd);
    }
    mutable int fd;
    uid_t owner = uid_t(-1);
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
        // Made absolute now, because Handle may look it up after the process has changed its
        // current folder.
        const std::string here = CurrentPath();
        f.path_ = here.empty() ? std::string() : here + "/" + path;
    }
    return f;
}

int Folder::Handle() const {
    if (!held_) return -1;
    struct stat st {};
    const bool gone = held_->fd < 0 || (::fstat(held_->fd, &st) == 0 && st.st_nlink == 0);
    if (gone && !path_.empty() && held_->owner != uid_t(-1)) {
        const int again = OpenOwnFolderPath(path_, held_->owner);
        if (again >= 0) {
            if (held_->fd >= 0) ::close(held_->fd);
            held_->fd = again;
        }
    }
    return held_->fd;
}

}  // namespace platform
