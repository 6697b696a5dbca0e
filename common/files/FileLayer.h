#pragma once
// The file layer: every file and folder of the lab tree is found through here.
//  - names match without regard to case when the exact name is absent;
//  - stored Windows paths (backslashes, drive letters) are converted when read;
//  - fixed-length record files keep their byte layout (blank padded; a field's text in
//    Windows-1252 where that code page holds it, else UTF-8: RecordFields.h);
//  - every write of a settings, numbering or record file is atomic.
// Nothing here that finds or reads a file ever creates one.
// Each concern has a file of its own, included here:
//  - FileNames.h: stored paths, names found without regard to case, folder listings;
//  - Windows1252.h: the encoding of stored text;
//  - AtomicWrites.h: files replaced in one step, renames, syncs, stale temporaries;
//  - WholeFiles.h: whole files read and removed;
//  - Disks.h: full disks;
//  - FileLocks.h: locks of files that several programs change;
//  - SharedModes.h: what these programs make in a lab tree shared by a group stays the
//    group's to write, whatever the umask;
//  - TextFiles.h, RecordFile.h, Markers.h: the lab's text, record and marker files (and,
//    included where used, RecordFields.h: a record's fields as texts of their own).

#include "common/files/AtomicWrites.h"
#include "common/files/Disks.h"
#include "common/files/FileLocks.h"
#include "common/files/FileNames.h"
#include "common/files/Markers.h"
#include "common/files/RecordFile.h"
#include "common/files/SharedModes.h"
#include "common/files/TextFiles.h"
#include "common/files/WholeFiles.h"
#include "common/files/Windows1252.h"
