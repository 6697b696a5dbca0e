#pragma once
// A laboratory tree is shared by the users of one group: its folders are the group's to
// write (mode 2775 or 0775), and what one user's programs make there must stay the others' to
// write, whatever that user's umask (the common 022 leaves a file 0644 and a folder 0755, which
// lock the group out). A file, lock file or folder these programs make takes the group of the
// folder it is made in (where this user is a member of it) and, where that folder's group may
// write the folder, the group's read and write (and search, for a folder). Nothing else of its
// mode changes: a folder its group may not write shares nothing more than the umask gives.

#include <QString>

namespace common::files {

// The file or folder open as `fd`, just made by this program in `folder`, shared as that
// folder is. `groupWrites`: its group may write it whatever the folder says (a lock file
// serving a file its group may write).
void shareLikeFolder(int fd, const QString& folder, bool groupWrites = false);
// The same by path, for a file or folder made by another part (a PDF writer, QDir).
void shareLikeFolder(const QString& path);

// Makes the one folder `path` in its existing parent, shared as the parent is. False with
// errno set when it could not be made (EEXIST when something is there).
bool makeFolder(const QString& path);
// Makes the folder `path` and any missing folder above it, each shared as the folder it is
// made in. True when the folder exists at the end; false with `error` saying which folder could
// not be made and why (errno kept).
bool makeFolders(const QString& path, QString* error = nullptr);

} // namespace common::files
