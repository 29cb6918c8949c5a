#pragma once
#include <string>

#include "platform/core/files/Folder.h"

namespace platform {

// Writes `bytes` as the whole content of the file `name` reaches by the
// system's own lookup (links as the system follows them; a dangling link's
// target is made). Before anything is replaced, the name the system arrived
// at must still be that file. Usually a new file beside it, given the old
// file's owner, group, mode, ACL and user attributes, takes its place once
// all of it is on disk. Where that cannot keep the file as it was (another
// owner, other hard links than its backups, attributes that cannot be
// copied, a refused rename) the file is written in place, and put back as
// it was, bytes and length, if that fails. A character device is written
// to. Raises EFCreateError naming `shownName` when the file cannot be
// reached, created or replaced (refused by the system, read-only, a FIFO,
// socket or folder, changed under the save); EWriteError when writing
// fails. Either way the old file is left as it was.
void WriteFile(const Folder& folder, const std::string& name, const std::string& bytes, const std::string& shownName);

// Finishes a rewrite in place that a kill or a power loss interrupted, from
// the redo record it left beside the file (at most `limit` bytes; one that
// this user did not make, private, is passed over). True when there was
// none or it is done.
bool FinishInterruptedWrite(const Folder& folder, const std::string& name, long long limit);

// The file `name` reaches and its name are on disk (fsync of both). False
// when either fails.
bool MakeDurable(const Folder& folder, const std::string& name);

// A write past a file size limit fails with an error instead of ending the
// process.
void IgnoreFileSizeSignal();

// A write to a peer that went away (the display's socket) fails with EPIPE
// instead of ending the process, so the game still saves on its way out.
void IgnoreBrokenPipeSignal();

}  // namespace platform
