/*
 * Turns register rows into two lists of fixed-width text lines, standards to edit and standards to
 * recalibrate, and lays both out as report lines. For a whole register, control runs from opening
 * the databases, through choosing the local or the shared record as the source of each standard's
 * data, to judging that data against the given day. Dates and periods travel as trimmed text and
 * are parsed only when a standard is judged or printed. Nothing is remembered between calls, so a
 * changed register shows up on the next read.
 */
#include "common/traceability/RecalibrationStatus.h"

#include "common/db/Database.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/StandardSlots.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <cmath>

namespace common::traceability {

using repositories::text;
using repositories::TraceabilityRecord;

namespace {

// Entries that name an optional module of a calibrator, not a standard of its own.
bool isModuleOrNone(const QString& description) {
    return description == schema::kNoStandard || schema::IsCalibratorScopeModuleEntry(description);
}

// Applied to local rows only; a row kept on the server may have a blank description here because
// its data come from the shared record.
bool namesNoStandard(const QString& description) {
    return description.isEmpty() || schema::HasNoUncertaintyFile(description);
}

// Whole days of `weeks` weeks, bounded so that a silly period cannot overflow a date.
qint64 weeksInDays(double weeks) {
    // 52 weeks give 364 days and 0.5 weeks give 3, since 3.5 is cut toward zero. NaN and infinity
    // become 0 before the cast, which has no defined result for them.
    const double days = std::isfinite(weeks) ? std::clamp(weeks * 7.0, -1e7, 1e7) : 0.0;
    return static_cast<qint64>(std::trunc(days));
}

bool isOnServer(const TraceabilityRecord& row) {
    return text(row.Location).trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// Leaves number and onServer at their defaults: examinedStandards sets both from the local row,
// whichever record supplied the rest.
StandardData dataOf(const TraceabilityRecord& row) {
    StandardData d;
    d.description = text(row.INST_DESCRIPTION).trimmed();
    d.serial = text(row.SERIAL_NO).trimmed();
    d.certNo = text(row.CERT_NO).trimmed();
    d.calDate = text(row.CAL_DATE).trimmed();
    d.period = text(row.CAL_PERIOD).trimmed();
    return d;
}

const QString kRule79 = QString(79, QLatin1Char('='));
const QString kRule88 = QString(88, QLatin1Char('-'));
const QString kReportHeader =
    QStringLiteral(" No. Location  Description                     Serial No.    Recal Due   Action");

} // namespace

QDate calibrationDate(const QString& dateText) {
    return text::ReadStoredDate(dateText);
}

// An invalid calibration date stays invalid through addDays, so callers test the date before they
// use the result.
QDate recalibrationDue(const QDate& calibrated, const QString& period) {
    return calibrated.addDays(weeksInDays(text::ReadStoredNumber(period).value));
}

bool dueForRecalibration(const QDate& calibrated, const QString& period, const QDate& today) {
    if (!calibrated.isValid())
        return false;
    // Calibrated on 1 January of a 365-day year with a period of 52, a standard ends its period on
    // 31 December and is due from 17 December on. There is no upper limit, so an overdue one stays
    // listed.
    return today >= recalibrationDue(calibrated, period).addDays(-kNoticeDays);
}

QString statusEntry(const StandardData& s, Action action, const QLocale& locale) {
    const QDate calibrated = calibrationDate(s.calDate);
    // Ten blanks stand in for a missing date so that the action keeps its column.
    const QString due = calibrated.isValid() ? text::ShortDate(recalibrationDue(calibrated, s.period), locale)
                                             : QString(10, QLatin1Char(' '));
    const QString sep = QStringLiteral(" : ");
    // The true arguments cut text that is too long, keeping its beginning: number "1234" prints as
    // "123". With a ten-character date, a "Recal" line is 64 characters of fields and five
    // separators of 3, 79 in all.
    return s.number.rightJustified(3, QLatin1Char(' '), true) + sep +
           (s.onServer ? QStringLiteral("Server") : QStringLiteral("Local ")) + sep +
           s.description.leftJustified(30, QLatin1Char(' '), true) + sep +
           s.serial.leftJustified(10, QLatin1Char(' '), true) + sep + due + sep +
           (action == Action::Edit ? QStringLiteral("Edit") : QStringLiteral("Recal"));
}

StatusLists statusLists(const std::vector<StandardData>& standards, const QDate& today,
                        const QLocale& locale) {
    StatusLists lists;
    for (const StandardData& s : standards) {
        // Tested on the chosen data, so a shared record that names a module is skipped as well as
        // a local one.
        if (isModuleOrNone(s.description))
            continue;
        const bool anyValue = !s.description.isEmpty() || !s.serial.isEmpty() || !s.certNo.isEmpty() ||
                              !s.calDate.isEmpty() || !s.period.isEmpty();
        // A date that reads as none is missing, as the run's check of its standards has it.
        const QDate calibrated = calibrationDate(s.calDate);
        // A missing description does not count, but one alone is enough for anyValue: a standard
        // with only a description is listed for editing, a wholly blank one is not.
        const bool anyMissing =
            s.serial.isEmpty() || s.certNo.isEmpty() || !calibrated.isValid() || s.period.isEmpty();
        if (anyValue && anyMissing)
            lists.incomplete << statusEntry(s, Action::Edit, locale);
        // Independent of the test above: a standard with a valid old date but no serial number
        // appears in both lists.
        if (dueForRecalibration(calibrated, s.period, today))
            lists.due << statusEntry(s, Action::Recal, locale);
    }
    return lists;
}

std::vector<StandardData> examinedStandards(const std::vector<TraceabilityRecord>& localRows,
                                            const ServerLookup& serverRow) {
    std::vector<StandardData> out;
    for (const TraceabilityRecord& row : localRows) {
        const bool onServer = isOnServer(row);
        const QString number = text(row.INST_NO).trimmed();
        StandardData d;
        if (onServer) {
            // Calling an empty std::function would throw, so a caller without a shared register
            // may pass one; its server rows then keep just their local description.
            const auto shared = serverRow ? serverRow(number) : std::nullopt;
            if (shared)
                d = dataOf(*shared);
            else
                d.description = text(row.INST_DESCRIPTION).trimmed();
        } else {
            d = dataOf(row);
            if (namesNoStandard(d.description))
                continue;
        }
        // Number and location come from the local row even when the shared record supplied the
        // data, so the printed line matches the local register.
        d.number = number;
        d.onServer = onServer;
        out.push_back(std::move(d));
    }
    return out;
}

StatusLists readStatusLists(repositories::Connections& databases, const QString& localFolder,
                            const QString& serverFolder, const QDate& today, const QLocale& locale) {
    repositories::SetupRepository local(databases, localFolder);
    if (!local.check().ok())
        return {};
    const auto rows = local.traceability();
    if (!rows)
        return {};
    std::optional<repositories::SetupRepository> server;
    if (!serverFolder.isEmpty()) {
        server.emplace(databases, serverFolder);
        // Dropping a server that fails its check makes the lookup below find nothing; the local
        // rows are still examined.
        if (!server->check().ok())
            server.reset();
    }
    // Captures server by reference, so it must not outlive this call. A failed read and a missing
    // row look the same to examinedStandards.
    const ServerLookup lookup = [&](const QString& number) -> std::optional<TraceabilityRecord> {
        if (!server)
            return std::nullopt;
        auto row = server->traceability(number);
        return row ? std::optional<TraceabilityRecord>(std::move(row).value()) : std::nullopt;
    };
    return statusLists(examinedStandards(rows.value(), lookup), today, locale);
}

std::vector<ReportLine> traceabilityReport(const StatusLists& lists) {
    std::vector<ReportLine> out;
    const auto title = [&](const QString& t) { out.push_back({t, 12, true}); };
    // An empty list still prints its column header and rule.
    const auto list = [&](const QStringList& entries) {
        out.push_back({kReportHeader, 10, true});
        out.push_back({kRule88, 10, true});
        for (const QString& e : entries)
            out.push_back({e, 10, false});
    };
    title(kRule79);
    title(QStringLiteral("Runval - Traceability Report"));
    title(kRule79);
    title(QString());
    title(QStringLiteral("Incomplete Traceable Items"));
    title(QString());
    list(lists.incomplete);
    out.push_back({QString(), 10, false});
    out.push_back({QString(), 10, false});
    title(QStringLiteral("Traceable Items Requiring, or Nearing, Recalibration"));
    title(QString());
    list(lists.due);
    return out;
}

} // namespace common::traceability
