#pragma once
// Folders listed once for a burst of look-ups through the file layer (a program's start-up,
// one menu refresh).

namespace common::files {

// While one lives, on the thread that made it, a folder that a look-up lists to find a name
// without regard to case is listed once: later look-ups there are answered from that
// listing. A name is still looked for on the disk as written first, so a file made since
// under the name as written is found; one made under another spelling, or one removed, is
// seen once the listings are forgotten. They are forgotten when the last one ends and
// whenever the file layer writes, renames or removes something (the folder may have
// changed); forget() does so for a caller that waited on something else, such as a user,
// or that made a file or folder in another way (a database created, a folder made).
// Nested ones share the outer one's listings.
class KeptListings {
public:
    KeptListings();
    ~KeptListings();
    KeptListings(const KeptListings&) = delete;
    KeptListings& operator=(const KeptListings&) = delete;

    static void forget();
};

} // namespace common::files
