/*
 * Draws the top of a certificate page and works out which result columns the page carries.
 * printPageHeader is the entry point: it draws the title box, then either the cover's issue block
 * or the results heading, and calls pageBox and columnTitles for the rest. On a results page the
 * stored option gives a layout number, the layout picks a row of X positions, and both numbers go
 * back to the caller. Colour, weight and font are state kept by the canvas, so each step sets what
 * it needs before it draws.
 */
#include "certificate-print/certificate/PageHeader.h"

#include "common/db/Database.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QLocale>

namespace tolmere {

using common::repositories::Text;

namespace {

// The fallback stands in for Null only: a stored blank title comes back as an empty text and is
// printed as such.
QString trimmedOr(const Text& value, const QString& fallback) {
    return value ? value->trimmed() : fallback;
}

// The box of the certificate number and the page line.
void pageBox(common::canvas::PageCanvas& canvas, const PageHeaderInput& in, bool isCover) {
    const auto& c = in.certificate;
    canvas.setBold(false);
    // This colour serves the top rule alone; the label and the number below it set their own.
    canvas.setColour(isCover && in.blueCoverTopRule ? common::canvas::kLabelBlue : Qt::black);
    canvas.line({158, 20}, {196, 20});
    canvas.setColour(common::canvas::kLabelBlue);
    canvas.text({158, 23}, in.captions(captions::CertificateNumber));
    canvas.setColour(Qt::black);
    if (c.calibration.Cert_No)
        canvas.text({158, 28}, *c.calibration.Cert_No);
    canvas.line({158, 33}, {196, 33});
    const QString page = QString::number(c.CertPageNo);
    const QString count = QString::number(c.CertPageCount);
    QString pageLine;
    if (in.english) {
        pageLine = QStringLiteral("Page ") + page + QStringLiteral(" of ") + count + QStringLiteral(" Pages");
    } else {
        // A caption that the language leaves empty gives its English part.
        const auto part = [&](const CertCaption& caption, const QString& english, const QString& translated) {
            // Each caption is tested by itself, so one line can mix translated and English parts.
            return in.captions(caption).trimmed().isEmpty() ? english : translated;
        };
        // The captions are trimmed because the joining spaces are added below; a caption's own
        // spaces would double them.
        const QString pageWord = in.captions(captions::Page).trimmed();
        const QString ofWord = in.captions(captions::Of).trimmed();
        const QString pagesWord = in.captions(captions::Pages).trimmed();
        // For page 2 of 5 with the captions "Seite", "von" and an empty third one, the parts are
        // "Seite 2", " von 5" and " Pages", giving "Seite 2 von 5 Pages".
        pageLine = part(captions::Page, QStringLiteral("Page ") + page, pageWord + QLatin1Char(' ') + page) +
                   part(captions::Of, QStringLiteral(" of ") + count,
                        QLatin1Char(' ') + ofWord + QLatin1Char(' ') + count) +
                   part(captions::Pages, QStringLiteral(" Pages"), QLatin1Char(' ') + pagesWord);
    }
    canvas.text({158, 37}, pageLine);
    canvas.line({158, 42}, {196, 42});
}

// X of each column title by layout (index 0 unused); -1: not printed.
struct ColumnXs {
    int tolerance, applied, reading, result, uncertainties;
};
// The row number is the value resultLayoutFor returns, so the two must change together. Rows 5 to
// 8, the accredited ones, have neither a tolerance nor a result column. Applied value and reading
// have a place in each of rows 1 to 8, which is why columnTitles draws them without a test.
const ColumnXs& columnXs(int layout) {
    static const ColumnXs table[] = {
        {},
        {51, 73, 105, 137, 169},
        {46, 83, 120, 157, -1},
        {46, 83, 120, -1, 157},
        {56, 103, 150, -1, -1},
        {-1, 54, 99, -1, 144},
        {-1, 69, 129, -1, -1},
        {-1, 69, 129, -1, 150},
        {-1, 75, 141, -1, -1},
    };
    // The clamp keeps the index inside the table and off row 0, whose zeros would pass as real
    // positions.
    return table[std::clamp(layout, 1, 8)];
}

void columnTitles(common::canvas::PageCanvas& canvas, const PageHeaderInput& in,
                  const PageHeaderResult& layout) {
    const auto& row = in.certificate.calibration;
    const ColumnXs& x = columnXs(layout.ResultLayout);
    // In English the certificate's own title wins over the standard one; in another language the
    // caption is used and the certificate's own title is ignored.
    const auto title = [&](const CertCaption& caption, const Text& own) {
        return in.english ? trimmedOr(own, caption.english) : in.captions(caption);
    };
    canvas.setColour(common::canvas::kLabelBlue);
    canvas.setBold(false);
    canvas.text({9, 47}, in.captions(captions::TestTitle));
    if (x.tolerance >= 0)
        canvas.text({static_cast<double>(x.tolerance), 47}, title(captions::Tolerance, row.Tol_Title));
    canvas.text({static_cast<double>(x.applied), 47}, title(captions::AppliedValue, row.Test_Val_Title));
    canvas.text({static_cast<double>(x.reading), 47}, title(captions::Reading, row.Reading_Title));
    if (x.result >= 0) {
        // An option other than 1, 2 or 3 leaves the column without a title, even where the layout
        // keeps a place for it.
        const CertCaption* result = layout.ResultOption == 1   ? &captions::PercentOfSpec
                                    : layout.ResultOption == 2 ? &captions::Error
                                    : layout.ResultOption == 3 ? &captions::PassFail
                                                               : nullptr;
        if (result)
            canvas.text({static_cast<double>(x.result), 47}, in.captions(*result));
    }
    if (x.uncertainties >= 0)
        canvas.text({static_cast<double>(x.uncertainties), 47}, in.captions(captions::Uncertainties));
    canvas.line({9, 51}, {196, 51});
    canvas.setColour(Qt::black);
}

} // namespace

// Null or blank means pass or fail (3), while a text that yields no whole number in range gives 0:
// "40000" becomes 0, not 3.
int resultOptionOf(const Text& resultOpt) {
    if (!resultOpt || resultOpt->trimmed().isEmpty())
        return 3;
    // A 16-bit whole number: one outside it is an option without a result title, as 0 is.
    constexpr common::text::WholeRange<int> option{-32768, 32767};
    return common::text::ReadStoredNumber(*resultOpt, common::text::AfterNumber::Nothing)
        .wholeNumber<int>(option)
        .value_or(0);
}

int resultLayoutFor(int resultOption, bool hasUncertainties, bool accredited) {
    // Only option 4 drops the result column; 0 or an unknown option still gets a layout of the
    // first group.
    const int base = resultOption == 4 ? 3 : 1;
    // Option 4 without uncertainties on an accredited certificate gives 3 + 1 + 4 = 8; option 2
    // with uncertainties and no accreditation gives 1 + 0 + 0 = 1.
    return base + (hasUncertainties ? 0 : 1) + (accredited ? 4 : 0);
}

// Replaces every dot without checking that the text is a date.
QString dotsToSlashes(const QString& date) {
    QString out = date;
    return out.replace(QLatin1Char('.'), QLatin1Char('/'));
}

namespace {
// A stored date is read day first, with dots or slashes between its parts.
QDate headerStoredDate(const QString& date) {
    return common::text::ReadStoredDate(date);
}
} // namespace

QString longDate(const QString& date) {
    const QDate d = headerStoredDate(date);
    if (!d.isValid())
        return date;
    // The order day, month, year is fixed here; only the month's name follows the default locale.
    return QLocale().toString(d, QStringLiteral("dd MMMM yyyy"));
}

QString systemLongDate(const QString& date) {
    const QDate d = headerStoredDate(date);
    if (!d.isValid())
        return date;
    // Here the locale decides the order and punctuation too, not just the names.
    return QLocale().toString(d, QLocale::LongFormat);
}

PageHeaderResult printPageHeader(common::canvas::PageCanvas& canvas, const PageHeaderInput& in, bool isCover,
                                 ResultMode mode) {
    const auto& c = in.certificate;
    const auto& row = c.calibration;
    // A cover returns the defaults untouched, since only the results branch fills these in.
    PageHeaderResult out;

    // The width is not set again in this function, so it is also the one in force when the page
    // box and the column title rule are drawn.
    canvas.setLineWidth(2);
    canvas.setColour(Qt::black);
    canvas.box(QRectF(9, 7, 145, 35));

    canvas.setFont(QStringLiteral("Times New Roman"), 24);
    canvas.setBold(true);
    canvas.setItalic(false);
    const QString type = common::repositories::text(row.Calibration_Required);
    const QString& certNo = c.PrintCertNo;
    // The number's prefix counts whatever the type is, so an "ET" number of type "E" still gets
    // the electrical title. "ET" alone is too short to count; "ET5" is enough.
    if (type == QLatin1String("D") || (certNo.size() > 2 && certNo.startsWith(QLatin1String("ET"))))
        canvas.text({11, 11}, in.captions(captions::ElectricalTestCertificate));
    else if (type == QLatin1String("E"))
        canvas.text({11, 11}, QStringLiteral(" T E S T   C E R T I F I C A T E"));
    else
        canvas.text({14, 11}, in.captions(captions::CertificateOfCalibration));
    canvas.setFont(QStringLiteral("ARIAL"), 10);

    if (isCover) {
        canvas.setColour(common::canvas::kLabelBlue);
        canvas.setBold(true);
        canvas.text({14, 29}, in.captions(captions::IssuedBy));
        canvas.setColour(Qt::black);
        canvas.setBold(false);
        // No place is passed, so the value relies on the label drawn just before it; keep the two
        // calls together.
        if (row.Cert_Title)
            canvas.text(*row.Cert_Title);
        canvas.setColour(common::canvas::kLabelBlue);
        canvas.setBold(true);
        canvas.text({14, 35}, in.captions(captions::DateOfIssue));
        canvas.setColour(Qt::black);
        canvas.setBold(false);
        if (row.Cal_Date) {
            const QString stored = row.Cal_Date->trimmed();
            canvas.text(in.systemLongDates ? systemLongDate(stored) : longDate(stored));
        }
        // An accredited cover shows its number in the title box and skips pageBox, so it has no
        // page line and blueCoverTopRule has no effect on it.
        if (c.CertAccredited) {
            canvas.setColour(common::canvas::kLabelBlue);
            canvas.setBold(true);
            canvas.text({90, 29}, in.captions(captions::CertificateNumber));
            canvas.setColour(Qt::black);
            canvas.setBold(false);
            canvas.text(common::repositories::text(row.Cert_No));
        } else {
            pageBox(canvas, in, true);
        }
    } else {
        if (c.CertAccredited) {
            canvas.setColour(common::canvas::kLabelBlue);
            canvas.setBold(true);
            canvas.text({14, 31}, in.captions(captions::AccreditedLabNo));
            // Dashes mark a Null laboratory number, in the same bold blue as the label.
            canvas.text(row.Lab_Number.value_or(QStringLiteral("-----")));
            canvas.setColour(Qt::black);
        }
        QString heading;
        switch (mode) {
        case ResultMode::AsFound:
            // Plain as-found results get a heading only if the after-adjustment set is complete or
            // the certificate is accredited; otherwise the text stays empty and nothing is drawn.
            if (c.AfterComplete || c.CertAccredited)
                heading = in.captions(captions::AsFoundResults);
            break;
        case ResultMode::Both:
            heading = QStringLiteral("AS FOUND & AFTER ADJUSTMENT RESULTS");
            break;
        case ResultMode::After:
            heading = in.captions(captions::AfterAdjustmentResults);
            break;
        case ResultMode::Unset:
            break;
        }
        if (!heading.isEmpty()) {
            canvas.setBold(true);
            canvas.setItalic(true);
            canvas.setColour(common::canvas::kHeadingRed);
            canvas.text({14, 35}, heading);
        }
        // Undoes the heading's style, and the bold of the accreditation line when there was no
        // heading. pageBox resets bold but not italic, so italic must be cleared before it.
        canvas.setColour(Qt::black);
        canvas.setBold(false);
        canvas.setItalic(false);
        pageBox(canvas, in, false);
        // The order matters: the layout is computed from the option, and columnTitles reads both
        // from the result.
        out.ResultOption = resultOptionOf(row.Result_Opt);
        out.ResultLayout = resultLayoutFor(out.ResultOption, c.CertHasUncertainties, c.CertAccredited);
        columnTitles(canvas, in, out);
    }
    canvas.setFont(QStringLiteral("ARIAL"), 10);
    canvas.setBold(false);
    canvas.setItalic(false);
    canvas.setColour(Qt::black);
    return out;
}

} // namespace tolmere
