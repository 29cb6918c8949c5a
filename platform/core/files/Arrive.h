#pragma once
#include <sys/stat.h>

#include <string>

#include "platform/core/files/Io.h"

// Where the system's own lookup of a name arrives. The game follows no link
// by hand: it opens the name as the system does, so every refusal of the
// system (links it does not follow, a trailing slash on a file, a chain too
// long, no access) binds the game too, then learns which folder holds what
// was reached and under which name. Not for use outside platform/files.
namespace platform::files {

struct Arrival {
    enum class Kind {
        // Nothing at the name: a new file takes it in `folder`, as `name`.
        Missing,
        // A link to nothing yet: the system would make its target.
        Dangling,
        // `file` was reached: `folder` holds it as `name`, `st` tells how it is.
        Found,
        // The system refuses the name, or what it reached cannot be named.
        Refused,
    };
    Kind kind = Kind::Refused;
    Fd file;    // O_PATH, or the descriptor that made the file
    Fd folder;  // O_PATH | O_DIRECTORY
    std::string name;
    struct stat st {};
    // The lookup made the file (through a dangling link): it is empty.
    bool made = false;
    // Refused only because the name changed while it was looked at (another
    // file renamed over it): looking again will do.
    bool moved = false;
};

// `make`: a dangling link's target is made, as opening it for writing would.
Arrival Arrive(int dir, const std::string& name, bool make);

// The name in `folder` is still the file `st` describes, itself, not a link.
bool StillThere(int folder, const std::string& name, const struct stat& st);

}  // namespace platform::files
