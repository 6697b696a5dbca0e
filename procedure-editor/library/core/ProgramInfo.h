#pragma once
// Name and version texts of the procedure editor.

#include <QString>

namespace stenrow {

// The program's name: the main window's caption, the quit question's title.
QString ProgramName();
// The full build text, "Stenrow V3.25 : 09/06/2008".
QString VersionText();
// What the splash box's version label shows: the build text without its first 8
// characters ("V3.25 : 09/06/2008").
QString VersionLabelText();

} // namespace stenrow
