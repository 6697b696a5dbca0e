#pragma once
// Text files: a first line, and the items of a comma-separated line or list.

#include <optional>
#include <QString>
#include <QStringList>

namespace common::files {

// First line of a text file (UTF-8 where its bytes are valid UTF-8, else Windows-1252:
// common/text/StoredText.h; a line ends at CR LF, LF or CR), found without
// regard to case; "" for an empty file, nullopt when the file is missing or a folder.
std::optional<QString> readFirstLine(const QString& path);
// The first field of a line as a comma-separated reader returns it: leading blanks skipped,
// a field in double quotes ends at the closing quote, any other ends at the first comma
// (its trailing blanks dropped).
QString firstItem(const QString& line);
// The items of a list file's text (comment lines, parts): an item ends at a comma or a line
// end; one in double quotes may hold commas and loses its quotes.
QStringList listItems(const QString& text);

} // namespace common::files
