#pragma once
#include <string>

namespace platform {

// Writes `bytes` to a new file named after `stem` and the date and time in
// the user's state folder, zelumo/ under $XDG_STATE_HOME, or ~/.local/state
// where that is unset, relative, not a folder or not writable (the home
// from the password database where HOME is unset), and returns its path;
// empty when even that fails.
std::string WriteRescueFile(const std::string& stem, const std::string& bytes);

}  // namespace platform
