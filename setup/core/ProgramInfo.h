#pragma once
// Name and version texts of the setup utility.

#include <QString>

namespace bramik {

// The program's name: window captions, the quit question, the default box title.
QString ProgramName();
// The full version text, "Bramik V3.25 : 19/05/2008".
QString VersionText();
// What the splash window's version label shows: the version text without its first 7
// characters ("V3.25 : 19/05/2008").
QString VersionLabelText();

} // namespace bramik
