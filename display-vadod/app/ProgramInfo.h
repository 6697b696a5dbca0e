#pragma once
// Name and version of the display tweak tool.

#include <QString>

namespace zuriv {

// The program's file name; Runval starts it from its programs folder.
inline QString ProgramName() {
    return QStringLiteral("Runval-Zuriv");
}
// Version text shown in the main window's caption and on the splash.
inline QString VersionText() {
    return QStringLiteral("V3.10 : 31/01/2008");
}
// Caption of the main window: "Runval Zuriv" followed by a blank and the version text.
inline QString MainCaption() {
    return QStringLiteral("Runval Zuriv ") + VersionText();
}

} // namespace zuriv
