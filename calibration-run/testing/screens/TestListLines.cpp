/*
 * Builds the text of a test list from the results table and checks which record may be picked in
 * it. ListSections maps between record numbers, which start at 1, and list indexes, which start at
 * 0, for the section that runs. TestListLine makes a stored record's line and LiveTestListLine
 * that of the reading in progress; both use the same padding helpers, so that their columns line
 * up. CheckListPick judges a pick against the same sections, and ListPickRefusal gives the words
 * for a refusal.
 */
#include "calibration-run/testing/screens/TestListLines.h"

#include "calibration-run/testing/screens/ReadingText.h"
#include "common/text/EngValue.h"

#include <cmath>

namespace runval {

// Sections 1 and 3 share the default: both list the records from 1 to asFoundEnd.
int ListSections::first() const {
    switch (testSection) {
    case 2:
        return adjustmentStart;
    case 4:
        return mainsStart;
    default:
        return 1;
    }
}

int ListSections::last() const {
    switch (testSection) {
    case 2:
        return adjustmentEnd;
    case 4:
        return mainsEnd;
    default:
        return asFoundEnd;
    }
}

// The inverse of recordAt() within one section. With adjustmentStart at 12, record 14 has index 2
// in section 2, and recordAt(2) gives 14 again. Neither checks that the record lies in the
// section.
int ListSections::indexOf(int record) const {
    switch (testSection) {
    case 2:
        return record - adjustmentStart;
    case 4:
        return record - mainsStart;
    default:
        return record - 1;
    }
}

int ListSections::recordAt(int index) const {
    switch (testSection) {
    case 2:
        return index + adjustmentStart;
    case 4:
        return index + mainsStart;
    default:
        return index + 1;
    }
}

namespace {

// Only fills up and never cuts: a text longer than its column stays whole and moves the columns
// after it. A caller that needs a fixed width cuts first, as valueField does.
QString padded(const QString& text, int width) {
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

// A value as the locale shows it, in its column of 13.
QString valueField(const QString& text) {
    return padded(common::text::ShownNumberText(text).left(13), 13);
}

// Leading blanks are dropped first, so that stored per-cents start at the same column whatever
// padding they carry.
QString perCentField(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return padded(text.mid(i), 5);
}

const QString kSixBlanks = QStringLiteral("      ");

} // namespace

QString ListNumberField(int record) {
    const QString number = QString::number(record);
    return padded(number, 4);
}

QString TestListLine(const ResultRow& row, int record, const ListSections& s) {
    QString line = ListNumberField(record);
    const QString& title = row[ResultRow::Test_Title];
    // A format line has no values: it is the number field and the title, set between 27 dashes for
    // code 6 or 27 macrons for code 7, and bare for other codes.
    if (row[ResultRow::Test_Status] == TestStatus::FormatLine) {
        const QString& code = row[ResultRow::Prn_Type];
        if (code == QLatin1String("6")) {
            const QString dashes(27, QLatin1Char('-'));
            return line + dashes + QLatin1Char(' ') + title + QLatin1Char(' ') + dashes;
        }
        if (code == QLatin1String("7")) {
            const QString macrons(27, QChar(0x00AF));
            return line + macrons + QLatin1Char(' ') + title + QLatin1Char(' ') + macrons;
        }
        return line + title;
    }
    line += padded(title, 22);
    const bool swapped = row[ResultRow::APV_Swap] == QLatin1String("1");
    // Section 1 takes its values from the B columns, and so does section 4 for the calibration
    // sections 10, 11 and 16. Otherwise the A columns are shown.
    const bool asFoundValues =
        s.testSection == 1 ||
        (s.testSection == 4 && (s.calSection == 10 || s.calSection == 11 || s.calSection == 16));
    const QString& applied = row[asFoundValues ? ResultRow::Applied_Value_B : ResultRow::Applied_Value_A];
    const QString& reading = row[asFoundValues ? ResultRow::Result_Value_B : ResultRow::Result_Value_A];
    line += swapped ? valueField(reading) + valueField(applied) : valueField(applied) + valueField(reading);
    // Sections 2 and 3 show both per-cents, in opposite order: section 2 puts A first, section 3
    // puts B first. In both, six blanks part them.
    switch (s.testSection) {
    case 1:
        return line + perCentField(row[ResultRow::Per_Spec_B]);
    case 2:
        return line + perCentField(row[ResultRow::Per_Spec_A]) + kSixBlanks +
               perCentField(row[ResultRow::Per_Spec_B]);
    case 3:
        return line + perCentField(row[ResultRow::Per_Spec_B]) + kSixBlanks +
               perCentField(row[ResultRow::Per_Spec_A]);
    default:
        if (asFoundValues)
            return line + perCentField(row[ResultRow::Per_Spec_B]);
        return line + perCentField(row[ResultRow::Per_Spec_A]) + row[ResultRow::Result_A].left(4);
    }
}

QStringList TestListLines(const RunResultsTable& results, const ListSections& s) {
    QStringList lines;
    // The section's ends are held to the records the table has. A section left at its default ends
    // of -1 gives first 1 and last -1, hence no lines.
    const int first = std::max(1, s.first());
    const int last = std::min(results.rowCount(), s.last());
    if (last >= first)
        lines.reserve(last - first + 1);
    for (int r = first; r <= last; ++r)
        lines.push_back(TestListLine(results.row(r), r, s));
    return lines;
}

QString LiveTestListLine(const LiveLine& in, const ListSections& s) {
    QString line = ListNumberField(in.testNumber) + padded(in.title, 22);
    const bool outOfRange = in.readingText == QLatin1String("-");
    const QString unit = in.riseTime ? QStringLiteral("MHz") : in.readingUnit;
    if (!in.swapped) {
        line += valueField(in.nominalText);
        if (outOfRange) {
            line += in.perSpec < 0 ? QStringLiteral("<UNDERRANGE>  ") : QStringLiteral("<OVERRANGE>  ");
        } else {
            const QString reading = (PatternTextOf(in.readingText, in.readingPattern) + unit).trimmed();
            line += reading.left(13);
            if (reading.size() < 13)
                line += QString(13 - reading.size(), QLatin1Char(' '));
        }
    } else {
        if (outOfRange) {
            line += QStringLiteral("<OVERRANGE>  ");
        } else {
            line += common::text::ShownNumberText((in.readingText + in.readingUnit).trimmed()).left(13);
            const QString formatted =
                (PatternTextOf(in.readingText, in.valuePattern) + in.readingUnit).trimmed();
            if (formatted.size() < 13)
                line += QString(13 - formatted.size(), QLatin1Char(' '));
        }
        line += valueField(in.nominalText);
    }
    // In these sections the row's earlier per-cent stands before the live one, so the live figure
    // moves 11 columns to the right of where section 1 has it, as long as the earlier one fits its
    // five.
    if (s.testSection >= 2 && s.testSection <= 4)
        line += perCentField(in.previousPerSpec) + kSixBlanks;
    line += perCentField(PerCentOfSpecText(in.perSpec));
    return line;
}

ListPick CheckListPick(const RunResultsTable& results, int testNumber, const ListSections& s) {
    // Must come first, as the checks below read the row.
    if (testNumber == 0 || !results.hasRow(testNumber))
        return ListPick::NoTest;
    const ResultRow& row = results.row(testNumber);
    // A record titled "Adjustment Tests" counts as a heading whatever its status. The mark "<Q>"
    // in the title, in either letter case, makes the pick a comment to edit and not a refusal.
    if (row[ResultRow::Test_Status] == TestStatus::FormatLine ||
        row[ResultRow::Test_Title] == QLatin1String("Adjustment Tests"))
        return row[ResultRow::Test_Title].contains(QLatin1String("<Q>"), Qt::CaseInsensitive)
                   ? ListPick::CommentLine
                   : ListPick::FormatLine;
    // With asFoundEnd at 20, record 21 is refused in sections 1 and 3 and record 20 in section 2.
    // Section 4 has no such bound and accepts any test record.
    if ((s.testSection == 1 || s.testSection == 3) && testNumber > s.asFoundEnd)
        return ListPick::OutsideBeforeAfter;
    if (s.testSection == 2 && testNumber <= s.asFoundEnd)
        return ListPick::OutsideCalibration;
    return ListPick::Accepted;
}

QString ListPickRefusal(ListPick pick) {
    switch (pick) {
    case ListPick::NoTest:
        return QStringLiteral("Select a test from the list.");
    case ListPick::FormatLine:
        return QStringLiteral("Unable to repeat a title or print format test.");
    case ListPick::OutsideBeforeAfter:
        return QStringLiteral("A test from the before or after test list must be selected");
    case ListPick::OutsideCalibration:
        return QStringLiteral("A test from the calibration test list must be selected");
    default:
        return {};
    }
}

} // namespace runval
