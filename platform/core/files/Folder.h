#pragma once
#include <memory>
#include <string>

namespace platform {

// A folder held open from the moment it is taken, so that a rename of it, or
// of any folder above it, changes nothing; names inside it are bytes.
class Folder {
public:
    Folder() = default;
    // The process's current folder. Its path, as the system gives it, is
    // kept too: if the folder is deleted and made again by its owner, that
    // path finds the new one, where no name on it is a symbolic link.
    static Folder Current();
    // The folder at `path` (bytes), relative to the current one unless it
    // starts with "/"; of any length.
    static Folder At(const std::string& path);

    // The handle, or -1 when the folder could not be opened. A folder that
    // was deleted is looked up again by its path first: only a folder of
    // the same owner, reached without following any symbolic link.
    int Handle() const;
    const std::string& Path() const { return path_; }

private:
    struct Held;
    std::shared_ptr<Held> held_;
    std::string path_;
};

}  // namespace platform
