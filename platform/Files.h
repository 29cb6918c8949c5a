#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// Every file call of the program: a folder held by its handle, names as
// bytes, and the reads, writes, locks and backups of one file in it.
namespace platform {

// No text file of ours comes near this; a larger one is refused unread.
constexpr long long kMaxTextFile = 16LL << 20;

// A folder held open from the moment it is taken, so that a rename of it, or
// of any folder above it, changes nothing; names inside it are bytes.
class Folder {
public:
    Folder() = default;
    // The process's current folder. Its path, as the system gives it, is
    // kept too: if the folder is deleted and made again, that path finds
    // the new one.
    static Folder Current();
    // The folder at `path` (bytes), relative to the current one unless it
    // starts with "/"; of any length.
    static Folder At(const std::string& path);

    // The handle, or -1 when the folder could not be opened. A folder that
    // was deleted is looked up again by its path first.
    int Handle() const;
    const std::string& Path() const { return path_; }

private:
    struct Held;
    std::shared_ptr<Held> held_;
    std::string path_;
};

// What lies at a name: nothing, a regular file, something else (a FIFO, a
// device, a folder), or a chain of links the system refuses to follow.
enum class FileKind { Missing, Regular, Other, Unreachable };

// A file read through its name, following links as the system does.
struct FileRead {
    FileKind kind = FileKind::Missing;
    // Opened for reading (a FIFO never blocks, a device is not read).
    bool opened = false;
    // All of it was read, within the limit.
    bool complete = false;
    std::string bytes;
    // Which file it was and how it stood, to tell a later change.
    dev_t device = 0;
    ino_t inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    mode_t mode = 0;
};

FileRead ReadFile(const Folder& folder, const std::string& name, long long limit = kMaxTextFile);

// Writes `bytes` as the whole content of the file `name` names, following
// links as the system does (at most 40). Usually a new file beside it, given
// the old file's owner, group and mode, takes its place once all of it is
// on disk. Where that cannot keep the file as it was (another owner, other
// hard links than its backups, a refused rename) the file is written in
// place, and put back as it was if that fails. A character device is
// written to. Raises EFCreateError naming `shownName` when the file cannot
// be created or replaced (read-only, a FIFO, socket or folder, a chain of
// links the system refuses); EWriteError when writing fails. Either way the
// old file is left as it was.
void WriteFile(const Folder& folder, const std::string& name, const std::string& bytes, const std::string& shownName);

// Keeps `file` (as read just before) as a backup beside `name`: the first
// free one of name.bak, name.bak.2, name.bak.3 …, unless one of them
// already holds exactly those bytes (or is that very file). A backup is
// never overwritten. A file that could not be read whole is kept by a
// second name. False when no backup could be made.
bool KeepBackup(const Folder& folder, const std::string& name, const FileRead& file);

// An exclusive lock: the file `name` in the folder, held with the system's
// lock for as long as the object lives. A holder that dies lets go of it at
// once; a live one is never broken, however long it holds on.
class FileLock {
public:
    enum class State { Held, Unavailable, TimedOut, Abandoned };
    // Waits at most `bound` for another holder, calling `keepWaiting` about
    // every 20 ms meanwhile; its false ends the wait at once (Abandoned). Where the lock file cannot be made at all (a
    // read-only folder, a folder of that name) there is nothing to wait for:
    // Unavailable at once.
    FileLock(const Folder& folder, std::string name, std::chrono::milliseconds bound,
             const std::function<bool()>& keepWaiting = {});
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    State Result() const { return state_; }

private:
    Folder folder_;
    std::string name_;
    int fd_ = -1;
    State state_ = State::Unavailable;
};

// Writes `bytes` to a new file named after `stem` and the date and time in
// ${XDG_STATE_HOME:-~/.local/state}/zelumo/, and returns its path; empty
// when even that fails.
std::string WriteRescueFile(const std::string& stem, const std::string& bytes);

// A write past a file size limit fails with an error instead of ending the
// process.
void IgnoreFileSizeSignal();

}  // namespace platform
