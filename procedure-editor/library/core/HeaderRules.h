#pragma once
// The rules of a procedure's header that the header editor applies as the user types: the
// certificate type carried as a suffix of the version, the next version of an archived
// procedure, the comment lines, the creation date and the model number.

#include <optional>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace stenrow {

// The five certificate types in the order the header editor lists them, and the suffix of
// each (index 0, the standard certificate, has none).
const QStringList& certificateTypeNames();
QString certTypeSuffix(int typeIndex);
// The type a version stands for: its last two characters, trimmed: "/N" 1, "/C" 2, "/E" 3,
// "/T" 4; anything else 0.
int typeIndexOf(const QString& version);
// The version with the type's suffix: a suffix it ends with is removed, then the type's
// is appended ("1.00/N" with type 4 gives "1.00/T"; "1.00/X" with type 1 "1.00/X/N").
QString versionWithType(const QString& version, int typeIndex);

// The next version: the number of the version (after a prefix that holds no digit, before
// its first "/" or after its last digit) stepped by one unit of its last digit, with the
// prefix and tail kept: "1.00/N" gives "1.01/N", "9.99/C" "10.00/C", "2" "3", "V1.00/N"
// "V1.01/N". A version without a digit gives "1.00/" + the version.
QString IncVersionNo(const QString& version);

// The longest version the procedure and the registry hold.
inline constexpr int kVersionWidth = 10;

// Comment lines hold at most 80 characters.
inline constexpr int kCommentWidth = 80;
// The comment cut to its width; nullopt when it fits.
std::optional<QString> cutComment(const QString& comment);

// A creation date must have at least 7 characters once trimmed ("1/1/01" is refused).
bool dateLongEnough(const QString& date);
// The date box keeps the first 10 characters of what is typed.
QString cutDate(const QString& date);
// "Date Created / Edited" (IDENT_STORES_NUMBER) is stored as dates are stored ("dd/MM/yyyy") and
// shown in the reader's short form. An older row written in its writer's short form shows as the
// date its form tells (ReadWrittenDate: "12/18/2026", "18.12.2026"), one that tells none as it
// stands.
QString shownCreatedDate(const QString& stored, const QLocale& locale = QLocale());
// The field from what the box holds: the box as shown keeps the field as it stands (an older
// row is not written for being read), a date typed in the reader's short form is stored in the
// stored form, any other text as typed.
QString storedCreatedDate(const QString& box, const QString& before, const QLocale& locale = QLocale());

// The model or manufacturer as stored: characters that a file name cannot hold ("/",
// "\", ":" ...) replaced by "_", so that the model never reaches a path unsafe.
QString safeIdentity(const QString& text);

// The five comment lines of an import file: its first five lines, each trimmed and cut to
// 80 characters; lines past the end of the file are empty.
QStringList commentLinesOf(const QString& fileText);

} // namespace stenrow
