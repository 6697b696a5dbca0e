#pragma once
// Where the certificate's logos stand on the page: one 11-byte record per position file (X and
// Y in millimetres, each a text of 5 characters), the defaults for a field that reads as 0,
// and the painters that draw a logo at its place.

#include "common/canvas/PageCanvas.h"

#include <optional>
#include <QImage>
#include <QLocale>
#include <QPoint>
#include <QString>

namespace tolmere {

enum class LogoKind { Cover = 1, Accredited = 2, Conformance = 3 };

struct LogoFile {
    const char* file;    // position file in the programs folder
    const char* picture; // picture in the programs folder
    QPoint fallback;     // place (mm) for a coordinate that reads as 0
    const char* caption; // LogoForm's caption
};
const LogoFile& logoFile(LogoKind kind);

// The two texts of a position record, trimmed.
struct LogoTexts {
    QString x;
    QString y;
};

// A position typed in `locale` as the record stores it: blank (the default place), or a number
// read whole, in its shortest form, that the field's 5 characters hold; nullopt for any other
// text (logoPositionRefusal says why, naming it).
std::optional<QString> storedLogoPosition(const QString& typed, const QLocale& locale = QLocale());
QString logoPositionRefusal(const QString& typed, const QLocale& locale = QLocale());

// The record of `kind` in `folder` (blanks when there is no file).
LogoTexts readLogoTexts(const QString& folder, LogoKind kind);
// Writes the record: each text left-justified and blank-padded (or cut) to 5 characters,
// atomically. False with `error` set when it cannot be written.
bool writeLogoTexts(const QString& folder, LogoKind kind, const LogoTexts& texts, QString* error = nullptr);
// The place of the logo in whole millimetres: each text read as a number and rounded (halves to
// even); 0 gives the default of its coordinate.
QPoint logoPlace(LogoKind kind, const LogoTexts& texts);

// Draws the logo of `kind` from `folder` at its own size at its place; nothing when its picture
// is missing or unreadable.
void paintLogo(common::canvas::PageCanvas& canvas, const QString& folder, LogoKind kind);
// The size of a picture in millimetres by its own resolution (96 dpi when it has none).
QSizeF pictureSizeMm(const QImage& image);

} // namespace tolmere
