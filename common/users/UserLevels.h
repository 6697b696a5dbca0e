#pragma once
// What a program lets the logged-in user's level do: each program states its rule once
// (LevelRule), and every reading of a level goes through it: the main window's commands, the
// view-only settings windows, the recall of certificates.

#include <QString>
#include <QStringList>

namespace common::users {

enum class LevelRights {
    Full,    // every command of the program
    Limited, // the program's level-bound commands are off
    Refused, // the program may not be used at this level
};

// A program's rule. A level is read without its surrounding blanks and without regard to
// letter case, as the login stores and shows it.
struct LevelRule {
    QStringList full;           // levels with every command; empty: each level not otherwise named
    QStringList limited;        // levels that lose the level-bound commands
    bool othersRefused = false; // a level named in neither list may not use the program
    LevelRights rightsOf(const QString& level) const;

    // The programs' rules. Runval: an OPERATOR is not offered the recall of certificates.
    // Stenrow: an OPERATOR loses the editing commands, the Utilities menu and the tool
    // buttons. Bramik: an ADMINISTRATOR has everything, an ENGINEER sees the settings
    // view-only without the user administration, any other level is refused.
    static LevelRule runval();
    static LevelRule stenrow();
    static LevelRule bramik();
};

} // namespace common::users
