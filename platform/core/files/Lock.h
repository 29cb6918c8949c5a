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
    // Unavailable: the file system keeps no locks there (flock says so), or
    // neither the folder nor the file can be opened to hold one. Failed: the
    // system refuses the name, or flock fails otherwise.
    enum class State { Held, Unavailable, TimedOut, Abandoned, Failed };
    // Waits at most `bound` for another holder, calling `keepWaiting` about
    // every 20 ms meanwhile; its false ends the wait at once (Abandoned). A
    // name that another file took while it was looked up is looked up
    // again; where the system has no locks there is nothing to wait for.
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
