#pragma once
#include <sys/stat.h>

#include <string>

#include "platform/core/files/Folder.h"
#include "platform/core/files/Read.h"

namespace platform {

// Keeps `file` (as read just before) as a backup beside `name`: the first
// free one of name.bak, name.bak.2, name.bak.3 …, unless one of them
// already holds exactly those bytes (or is that very file). A backup is
// never overwritten. A file too large to hold is copied piece by piece; one
// that cannot be read at all is kept by a second name, which the save then
// never writes through. The backup and its name are on disk before this
// returns true; false when no backup could be made.
bool KeepBackup(const Folder& folder, const std::string& name, const FileRead& file);

namespace files {
// How many of the file's links are its own backups beside `name`.
nlink_t BackupLinks(int folder, const std::string& name, const struct stat& file);
}  // namespace files

}  // namespace platform
