#pragma once
// A database engine that answers "disk full" on a disk with room: while a FullEngine lives,
// every connection opened in the process (the programs' own and the SQL module's) may hold
// no more than `pages` pages, so that a write past them fails as a write to a full disk does
// (SQLITE_FULL), whatever the free space the file system reports.
#include <sqlite3.h>

namespace testsupport {

class FullEngine {
public:
    explicit FullEngine(int pages = 1);
    FullEngine(const FullEngine&) = delete;
    FullEngine& operator=(const FullEngine&) = delete;
    ~FullEngine();
};

} // namespace testsupport
