#pragma once
// Texts that become a file name or a field of a list that is read line by line (the
// procedure registry): a line feed, carriage return, tab or other control character, or the
// line and paragraph separators, would break the name or the list's line without being seen.

#include <QString>
#include <QStringView>

namespace common::text {

// True when `text` holds a control character (U+0000 to U+001F, U+007F to U+009F) or the line
// or paragraph separator (U+2028, U+2029).
bool holdsControlCharacter(QStringView text);

// Why `text` cannot be stored in the field `field` ("MODEL"); empty when it can.
QString controlCharacterRefusal(const QString& field, QStringView text);

} // namespace common::text
