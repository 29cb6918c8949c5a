#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "platform/core/files/Folder.h"

namespace platform {

// An exclusive lock on the file `name` reaches, held for as long as the
// object lives. It is the system's lock on the folder that holds the file
// (where the system's lookup arrives, links followed), so copies that reach
// one file by different links exclude each other; nothing is written for
// it. A holder that dies lets go of it at once; a live one is never broken,
// however long it holds on.
class FileLock {
public:
    enum class State { Held, Unavailable, TimedOut, Abandoned };
    // Waits at most `bound` for another holder, calling `keepWaiting` about
    // every 20 ms meanwhile; its false ends the wait at once (Abandoned).
    // Where the system has no locks there (or refuses the name, which the
    // save then meets too) there is nothing to wait for: Unavailable at once.
    FileLock(const Folder& folder, std::string name, std::chrono::milliseconds bound,
             const std::function<bool()>& keepWaiting = {});
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    State Result() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

}  // namespace platform
