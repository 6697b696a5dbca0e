/*
 * Turns units read from the results database into the fixed-width lines, captions and messages of
 * the instrument lists. Each line is joined from padded fields, so the position of a field in the
 * line is what identifies it later. ResumeListPages reads a long list in pages, carrying the last
 * system ID shown and an end flag from one call to the next, and passes each page through the same
 * line builder as a whole list.
 */
#include "calibration-run/run-flow/procedure/InstrumentLists.h"

#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "common/text/ControlChars.h"

#include <algorithm>

namespace runval {

using common::repositories::ListedUnit;
using common::repositories::Text;

namespace {

// Cuts first and pads second, so the result has exactly `width` characters whatever comes in. With
// width 5, "AB" becomes "AB" and three blanks, "ABCDEFG" becomes "ABCDE", and a Null becomes five
// blanks.
QString field(const Text& value, int width) {
    return value.value_or(QString()).left(width).leftJustified(width, QLatin1Char(' '));
}
QString field(const QString& value, int width) {
    return field(Text(value), width);
}
// The model column: at most 13 characters, so that a blank always follows it.
QString model(const ListedUnit& unit) {
    return field(Text(unit.Model_no.value_or(QString()).left(13)), 14);
}

template <QString (*Line)(const ListedUnit&)> QStringList lines(const std::vector<ListedUnit>& units) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(units.size()));
    for (const ListedUnit& unit : units)
        out << Line(unit);
    return out;
}

} // namespace

QString resumeListLine(const ListedUnit& unit) {
    return field(unit.Inst_ID, 21) + field(unit.Job_no, 14) + field(unit.Manufacturer, 21) + model(unit) +
           field(unit.Serial_no, 21);
}

QString repairListLine(const ListedUnit& unit) {
    // The system ID must stay last and exactly 20 wide, because it is read back from the end of
    // the line. The fields before it take 21+21+14+21+10 = 87 characters, which puts it at column
    // 88.
    return field(unit.Job_no, 21) + field(unit.Manufacturer, 21) + model(unit) + field(unit.Serial_no, 21) +
           QString(10, QLatin1Char(' ')) + field(unit.Inst_ID, 20);
}

QStringList resumeListLines(const std::vector<ListedUnit>& units) {
    return lines<resumeListLine>(units);
}

QStringList repairListLines(const std::vector<ListedUnit>& units) {
    return lines<repairListLine>(units);
}

ResumeListPages::ResumeListPages(std::shared_ptr<common::repositories::Connections> databases,
                                 QString resultsPath, bool incompleteOnly)
    : databases_(std::move(databases)), resultsPath_(std::move(resultsPath)),
      incompleteOnly_(incompleteOnly) {}

QStringList ResumeListPages::next(int count) {
    // A count of zero or less returns nothing but does not end the list.
    if (finished_ || count <= 0)
        return {};
    // Ended first, so that a read that throws is not tried again.
    finished_ = true;
    // `last_` is the position to go on from; it is still empty on the first read.
    const auto units = common::repositories::ResultsRepository(*databases_, resultsPath_)
                           .unitsWithCalibrations(incompleteOnly_, last_, count);
    if (!units)
        throw units.error().toDbError();
    if (units.value().empty())
        return {};
    // A short page is the last one. With 100 units and a count of 50, the second page is full, so
    // the list stays open until a third read comes back empty.
    finished_ = units.value().size() < static_cast<size_t>(count);
    last_ = units.value().back().Inst_ID;
    return resumeListLines(units.value());
}

QString resumeListCaption(int listKind) {
    return listKind == 1 ? QStringLiteral("Choose an instrument from the list")
                         : QStringLiteral("Select an Incomplete Calibration");
}

QString listCaptionWithCount(const QString& caption, int count) {
    return ProcedureSearch::captionWithCount(caption, count) + QStringLiteral(" found");
}

QString fillingListCaption(const QString& caption, int count) {
    return listCaptionWithCount(caption, count) + QStringLiteral(" - still filling...");
}

QString unitListErrorTitle() {
    return QStringLiteral("Problem Detected During instrument List Generation");
}

QString unitListErrorText(const QString& description) {
    return QStringLiteral("Runval has detected the following error :") + common::CR + common::CR +
           description;
}

QString repairNotFoundQuestion(int searchKind, const QString& text) {
    static const char* const starts[] = {"No instruments found with serial number '",
                                         "No instruments found with job number '",
                                         "No instruments found with system ID '"};
    // Kinds outside 1 to 3 are clamped to keep the index inside the array: 0 asks about a serial
    // number, 7 about a system ID.
    return QString::fromLatin1(starts[std::clamp(searchKind, 1, 3) - 1]) + text +
           QStringLiteral("' - do you want to list all instruments?");
}

QString repairTitle() {
    return QStringLiteral("Repair An Instrument");
}

QString repairNoneFoundText() {
    return QStringLiteral("No instruments found.");
}

} // namespace runval
