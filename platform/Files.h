#pragma once
// Every file call of the program, one job to a header: a folder held by its
// handle, reading a file, writing or replacing it, its lock, its backups,
// and the rescue file.
#include "platform/files/Backup.h"
#include "platform/files/Folder.h"
#include "platform/files/Lock.h"
#include "platform/files/Read.h"
#include "platform/files/Rescue.h"
#include "platform/files/Write.h"
