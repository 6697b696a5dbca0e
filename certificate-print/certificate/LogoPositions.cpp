/*
 * Stores where each logo goes on its page and paints it there. A position is kept as two short
 * texts in the first record of a small file per logo; typed input is checked to fit such a text,
 * and paintLogo turns the stored texts back into millimetres, with a default place for each axis.
 */
#include "certificate-print/certificate/LogoPositions.h"

#include "common/files/FileLayer.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace tolmere {

namespace {

// Two fields of 5 take 10 of the 11 characters. Changing the field width would make files already
// written read wrongly.
constexpr int kRecordLength = 11;
constexpr int kFieldWidth = 5;
constexpr double kScreenDotsPerMm = 96 / 25.4;

QString recordPath(const QString& folder, LogoKind kind) {
    return common::files::resolveForWrite(folder, QLatin1String(logoFile(kind).file));
}

// A position on the page in whole millimetres (the longer side of an A4 page at most); any
// other reads as 0, which places the logo where it goes by default.
int wholeMm(const QString& text) {
    // "56.4" gives 56, while "300" is off the page and gives 0.
    constexpr common::text::WholeRange<int> onPage{0, 297};
    return common::text::checkedInteger<int>(std::nearbyint(common::text::ReadStoredNumber(text).value),
                                             onPage)
        .value_or(0);
}

common::text::NumberReading typedPosition(const QString& typed, const QLocale& locale) {
    return common::text::ReadTypedNumber(typed, common::text::AfterNumber::Nothing, locale);
}

} // namespace

std::optional<QString> storedLogoPosition(const QString& typed, const QLocale& locale) {
    // An empty text is an accepted answer, meaning the default place; nullopt means the input is
    // refused.
    if (typed.trimmed().isEmpty())
        return QString();
    const common::text::NumberReading read = typedPosition(typed, locale);
    const QString shortest = read.whole() ? QString::number(read.value, 'g', 15) : QString();
    // A longer text would be cut by writeLogoTexts into another number: "123.45" would become
    // "123.4".
    if (shortest.isEmpty() || shortest.size() > kFieldWidth)
        return std::nullopt;
    return shortest;
}

QString logoPositionRefusal(const QString& typed, const QLocale& locale) {
    const common::text::NumberReading read = typedPosition(typed, locale);
    const QString rule =
        QStringLiteral("A position is a number of millimetres of at most %1 characters, such as 56.")
            .arg(kFieldWidth);
    // A number that was read but does not fit is quoted back; otherwise the reader's own reason
    // comes first.
    return read.whole() ? QLatin1Char('"') + typed.trimmed() + QStringLiteral("\": ") + rule
                        : read.refusal() + QStringLiteral("\n\n") + rule;
}

const LogoFile& logoFile(LogoKind kind) {
    static const LogoFile files[] = {
        {"RVSet.DAT", "LOGO.Bmp", {9, 56}, "Adjust Logo Positioning (Certificate Cover)"},
        {"ULSet.DAT", "NAMAS.Bmp", {163, 7}, "Adjust Logo Positioning (UKAS Logo)"},
        {"CCSet.DAT", "LOGO.Bmp", {20, 47}, "Adjust Logo Positioning (Certificate of Conformance)"},
    };
    // LogoKind values must start at 1 and follow the order of this table.
    return files[static_cast<int>(kind) - 1];
}

LogoTexts readLogoTexts(const QString& folder, LogoKind kind) {
    const QString record = common::files::RecordFile(recordPath(folder, kind), kRecordLength).read(1);
    return LogoTexts{record.mid(0, kFieldWidth).trimmed(), record.mid(kFieldWidth, kFieldWidth).trimmed()};
}

bool writeLogoTexts(const QString& folder, LogoKind kind, const LogoTexts& texts, QString* error) {
    const auto field = [](const QString& t) {
        // Padding keeps y at the sixth character: "56" and "7" become "56   7    ".
        return t.left(kFieldWidth).leftJustified(kFieldWidth, QLatin1Char(' '));
    };
    common::files::RecordFile file(recordPath(folder, kind), kRecordLength);
    return file.write(field(texts.x) + field(texts.y), 1, error);
}

QPoint logoPlace(LogoKind kind, const LogoTexts& texts) {
    const QPoint fallback = logoFile(kind).fallback;
    const int x = wholeMm(texts.x);
    const int y = wholeMm(texts.y);
    // Each axis falls back alone: with the fallback {9, 56}, texts "0" and "30" give (9, 30).
    return QPoint(x == 0 ? fallback.x() : x, y == 0 ? fallback.y() : y);
}

QSizeF pictureSizeMm(const QImage& image) {
    // A picture without a resolution is taken as 96 dots an inch, so 378 pixels are about 100 mm.
    const double xPerMm = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() / 1000.0 : kScreenDotsPerMm;
    const double yPerMm = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() / 1000.0 : kScreenDotsPerMm;
    return QSizeF(image.width() / xPerMm, image.height() / yPerMm);
}

void paintLogo(common::canvas::PageCanvas& canvas, const QString& folder, LogoKind kind) {
    const auto picture = common::files::resolve(folder, QLatin1String(logoFile(kind).picture));
    if (!picture)
        return;
    const QImage image(*picture);
    if (image.isNull())
        return; // an unreadable picture leaves the page without it, as a missing one does
    const QPoint at = logoPlace(kind, readLogoTexts(folder, kind));
    canvas.picture(QRectF(at, pictureSizeMm(image)), image);
}

} // namespace tolmere
