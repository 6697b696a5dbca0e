/*
 * Gives the fixed name and version texts; the label's offset 7 skips "Bramik ".
 */
#include "setup/core/ProgramInfo.h"

namespace bramik {

QString ProgramName() {
    return QStringLiteral("Bramik");
}

QString VersionText() {
    return QStringLiteral("Bramik V3.25 : 19/05/2008");
}

QString VersionLabelText() {
    return VersionText().mid(7);
}

} // namespace bramik
