#include "platform/core/files/Lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/core/files/Arrive.h"
#include "platform/core/files/Io.h"

namespace platform {

namespace {

using files::Arrival;
using files::Fd;

// What the lock is taken on: the folder that holds the file, opened to be
// read (flock takes no O_PATH handle). A folder we may not read gives the
// file itself instead.
struct Target {
    Fd fd;
    struct stat st {};
    // The name changed while it was looked up: look again.
    bool moved = false;
    // The system refuses the name: the save would meet that too.
    bool refused = false;
};

Target LockTarget(int dir, const std::string& name) {
    Target t;
    const Arrival at = files::Arrive(dir, name, false);
    if (at.kind == Arrival::Kind::Refused) {
        t.moved = at.moved;
        t.refused = !at.moved;
        return t;
    }
    // A dangling link: its target's folder is not known before the save
    // makes it, so the link's own folder stands in.
    const int folder = at.kind == Arrival::Kind::Found || at.kind == Arrival::Kind::Missing ? at.folder.get() : dir;
    t.fd = Fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (t.fd.get() < 0 && at.kind == Arrival::Kind::Found)
        t.fd = Fd(::open(files::DescriptorPath(at.file.get()).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (t.fd.get() >= 0 && ::fstat(t.fd.get(), &t.st) != 0) t.fd.Reset();
    return t;
}

// The file system keeps no locks: flock's own answers for that.
bool NoLocksHere(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

}  // namespace

FileLock::FileLock(const Folder& folder, std::string name, std::chrono::milliseconds bound,
                   const std::function<bool()>& keepWaiting) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const auto pause = [&] {
        if (std::chrono::steady_clock::now() >= deadline) {
            state_ = State::TimedOut;
            return false;
        }
        if (keepWaiting && !keepWaiting()) {
            state_ = State::Abandoned;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    };
    for (int moves = 0;;) {
        const int dir = folder.Handle();
        Target target = LockTarget(dir, name);
        if (target.moved) {
            // Another copy's new file took the name just now: that is no
            // answer about locks. Look again, at once the first few times;
            // a name that never holds still is refused.
            if (++moves > 256) {
                state_ = State::Failed;
                return;
            }
            if (moves % 16 == 0 && !pause()) return;
            continue;
        }
        moves = 0;
        if (target.refused) {
            state_ = State::Failed;
            return;
        }
        // Neither the folder nor the file can be opened to hold a lock on.
        if (target.fd.get() < 0) {
            state_ = State::Unavailable;
            return;
        }
        if (::flock(target.fd.get(), LOCK_EX | LOCK_NB) == 0) {
            // While we waited, the name may have come to reach another
            // folder (a link changed): then this lock guards nothing.
            const Target now = LockTarget(dir, name);
            if (now.fd.get() >= 0 && files::SameFile(now.st, target.st)) {
                fd_ = target.fd.Release();
                state_ = State::Held;
                return;
            }
            continue;
        }
        const int error = errno;
        if (error == EINTR) continue;
        if (NoLocksHere(error)) {
            state_ = State::Unavailable;
            return;
        }
        if (error != EWOULDBLOCK) {
            state_ = State::Failed;
            return;
        }
        target.fd.Reset();
        if (!pause()) return;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
