#pragma once
// Every file call of the program, one job to a header: a folder held by its
// handle, reading a file, writing or replacing it, its lock, its backups,
// and the rescue file.
#include "platform/core/files/Backup.h"
#include "platform/core/files/Folder.h"
#include "platform/core/files/Lock.h"
#include "platform/core/files/Read.h"
#include "platform/core/files/Rescue.h"
#include "platform/core/files/Write.h"
