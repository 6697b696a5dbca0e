#pragma once
// The recalibration status of the laboratory's register of standards: which entries lack
// calibration data (to be edited) and which standards are due, or within two weeks of
// being due, for recalibration. Each listed standard is one fixed-width text line; the
// printed report puts both lists under their headings. Runval shows the lists after the
// login, Bramik checks the register with them.

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"

#include <functional>
#include <optional>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace common::traceability {

// The data of one standard as the lists read them, all trimmed.
struct StandardData {
    QString number; // INST_NO
    bool onServer = false;
    QString description, serial, certNo, calDate, period;
};

// What the lists say of one standard.
enum class Action { Edit, Recal };

struct StatusLists {
    QStringList incomplete; // "Edit" entries, in register order
    QStringList due;        // "Recal" entries, in register order
    bool empty() const { return incomplete.isEmpty() && due.isEmpty(); }
};

// Days of notice before a standard's period ends.
inline constexpr int kNoticeDays = 14;

// The calibration date of a register text, in its stored form whatever the locale (dots read
// as slashes); invalid when it is none.
QDate calibrationDate(const QString& text);
// The end of the period: the calibration date plus 7 days for each week of `period`.
QDate recalibrationDue(const QDate& calibrated, const QString& period);
// True from two weeks before the end of the period on.
bool dueForRecalibration(const QDate& calibrated, const QString& period, const QDate& today);

// One list line: number (3 wide, right-aligned), "Server" or "Local ", description (30),
// serial (10), due date (or 10 blanks) and the action, joined by " : ".
QString statusEntry(const StandardData& standard, Action action, const QLocale& locale);

// Both lists from the data of each examined standard, in register order.
StatusLists statusLists(const std::vector<StandardData>& standards, const QDate& today,
                        const QLocale& locale);

// The standards the lists examine: the local register's rows in INST_NO order, without the
// local rows that name no standard ("", "DEMO MODE", "** NONE **"); a row whose Location is
// "S" takes its data from `serverRow` of its number. A shared row that cannot be found
// leaves only the local description, so that the standard is listed for editing.
using ServerLookup = std::function<std::optional<repositories::TraceabilityRecord>(const QString& number)>;
std::vector<StandardData> examinedStandards(const std::vector<repositories::TraceabilityRecord>& localRows,
                                            const ServerLookup& serverRow);

// The lists of the register in `localFolder`'s setup database, the shared rows from the
// one in `serverFolder` (empty: none). An unreadable database leaves the lists empty.
StatusLists readStatusLists(repositories::Connections& databases, const QString& localFolder,
                            const QString& serverFolder, const QDate& today, const QLocale& locale);

// One line of the printed report in its font.
struct ReportLine {
    QString text;
    int pointSize = 10;
    bool bold = false;
};
// The "Traceability Report": title, the incomplete entries, the entries due, each list
// under its heading and column header.
std::vector<ReportLine> traceabilityReport(const StatusLists& lists);

} // namespace common::traceability
