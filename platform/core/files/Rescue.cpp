/*
 * Saves bytes under a fresh name in the first state folder that will take them. Each candidate
 * gets the full sequence of making the folders, creating the file, writing and syncing; a failure
 * at any step moves on to the next candidate. A path is returned only after the sync has
 * succeeded.
 */
#include "platform/core/files/Rescue.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/core/files/Io.h"

namespace platform {

namespace {

// The state folders to try, best first.
std::vector<std::string> StateFolders() {
    std::vector<std::string> folders;
    // An empty or relative value is passed over, so the result does not depend on the current
    // folder.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') folders.push_back(state);
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        folders.push_back(std::string(home) + "/.local/state");
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir == '/')
        folders.push_back(std::string(found->pw_dir) + "/.local/state");
    return folders;
}

// Makes `path` and the folders above it, as private ones.
bool MakeFolders(const std::string& path) {
    for (std::size_t at = 1; at != std::string::npos;) {
        // Searching from at + 1 skips the leading slash: "/a/b" makes "/a", then finds no further
        // slash and makes "/a/b" whole, which ends the loop.
        at = path.find('/', at + 1);
        if (::mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the end result is checked.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WriteIn(const std::string& dir, const std::string& stem, const std::string& bytes) {
    if (!MakeFolders(dir)) return {};
    char when[32] = {};
    const std::time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
    // Two rescues within one second share a time stamp: O_EXCL refuses the taken name, and the
    // second file ends in "-2".
    for (int n = 1; n < 1000; ++n) {
        const std::string path = dir + "/" + stem + "." + when + (n == 1 ? std::string() : "-" + std::to_string(n));
        files::Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        if (files::WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0) return path;
        ::unlink(path.c_str());
        return {};
    }
    return {};
}

}  // namespace

std::string WriteRescueFile(const std::string& stem, const std::string& bytes) {
    for (const std::string& base : StateFolders()) {
        const std::string path = WriteIn(base + "/zelumo", stem, bytes);
        if (!path.empty()) return path;
    }
    return {};
}

}  // namespace platform
