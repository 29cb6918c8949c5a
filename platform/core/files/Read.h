#pragma once
#include <sys/types.h>

#include <string>

#include "platform/core/files/Folder.h"

namespace platform {

// No text file of ours comes near this; a larger one is refused unread.
constexpr long long kMaxTextFile = 16LL << 20;

// What lies at a name: nothing, a regular file, something else (a FIFO, a
// device, a folder), or something the system refuses to reach (a chain of
// links too long, a link it does not follow, a trailing slash on a file).
enum class FileKind { Missing, Regular, Other, Unreachable };

// A file read through its name, by the system's own lookup.
struct FileRead {
    FileKind kind = FileKind::Missing;
    // Opened for reading (a FIFO never blocks, a device is not read).
    bool opened = false;
    // All of it was read, within the limit.
    bool complete = false;
    // The system answered with an error (not "no such file", not the
    // limit): what is there is not known.
    bool failed = false;
    std::string bytes;
    // Which file it was and how it stood, to tell a later change.
    dev_t device = 0;
    ino_t inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    mode_t mode = 0;
};

FileRead ReadFile(const Folder& folder, const std::string& name, long long limit = kMaxTextFile);

}  // namespace platform
