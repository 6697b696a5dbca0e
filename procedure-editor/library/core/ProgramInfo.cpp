/*
 * Fixed name and version texts; the label's cut of 8 equals the length of "Stenrow ".
 */
#include "procedure-editor/library/core/ProgramInfo.h"

namespace stenrow {

QString ProgramName() {
    return QStringLiteral("Stenrow");
}

QString VersionText() {
    return QStringLiteral("Stenrow V3.25 : 09/06/2008");
}

QString VersionLabelText() {
    return VersionText().mid(8);
}

} // namespace stenrow
