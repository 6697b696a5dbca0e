#include "calibration-run/run-flow/start/PriorityLists.h"

#include "common/lang/LanguageTable.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace runval {

namespace {

// Appends the first five characters of the days, "]" and five blanks.
void appendBracket(QString& line, int days) {
    char text[16];
    char* end = std::to_chars(text, text + sizeof text - 1, days).ptr;
    *end++ = ']';
    const qsizetype start = line.size();
    line.append(QLatin1StringView(text, std::min<qsizetype>(end - text, 5)));
    line.resize(start + 5, QLatin1Char(' '));
}

} // namespace

QStringList priorityStatuses(PriorityKind kind) {
    switch (kind) {
    case PriorityKind::ActiveJobs:
    case PriorityKind::Customer:
        return {QStringLiteral("E"), QStringLiteral("I")};
    case PriorityKind::AwaitingCalibration:
        return QStringList{QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"),
                           QStringLiteral("H"), QStringLiteral("I"), QStringLiteral("J"),
                           QStringLiteral("K"), QStringLiteral("L"), QStringLiteral("T")};
    case PriorityKind::AwaitingRepair:
        return {QStringLiteral("K"), QStringLiteral("L")};
    case PriorityKind::AwaitingQuote:
        return {QStringLiteral("F")};
    }
    return {};
}

QString priorityCategoryText(PriorityKind kind, const QString& pattern) {
    const QString cr = QStringLiteral("\r");
    const QString e = QStringLiteral("* Status Code E : Received - Awaiting Calibration");
    const QString f = QStringLiteral("* Status Code F : Received - Awaiting Quote");
    const QString i = QStringLiteral("* Status Code I : Before Cal. Done - Awaiting After Adj.");
    const QString k = QStringLiteral("* Status Code K : Sent For Repair (OEM)");
    const QString l = QStringLiteral("* Status Code L : Sent For Repair (Internal)");
    switch (kind) {
    case PriorityKind::ActiveJobs:
        return e + cr + i;
    case PriorityKind::AwaitingCalibration:
        return e + cr + f + cr + QStringLiteral("* Status Code G : Received - Awaiting Info / Order") + cr +
               QStringLiteral("* Status Code H : Arrived Damaged") + cr + i + cr + k + cr + l + cr;
    case PriorityKind::AwaitingRepair:
        return k + cr + l + cr;
    case PriorityKind::AwaitingQuote:
        return f;
    case PriorityKind::Customer:
        return QStringLiteral("* All Instruments For Customer '") + pattern + QLatin1Char('\'');
    }
    return {};
}

QString priorityStatusLegend() {
    const QString dashes(55, QLatin1Char('-'));
    const QStringList lines{QStringLiteral("Status Code Definitions"),
                            dashes,
                            QStringLiteral("A : With customer"),
                            QStringLiteral("B : Requested"),
                            QStringLiteral("C : Overdue"),
                            QStringLiteral("D : Lost / Dead"),
                            QStringLiteral("E : Received - awaiting cal."),
                            QStringLiteral("F : Received - awaiting quote"),
                            QStringLiteral("G : Received - awaiting info. / order"),
                            QStringLiteral("H : Arrived damaged"),
                            QStringLiteral("I  : Before cal. done- awaiting adj."),
                            QStringLiteral("J  : B.E.R."),
                            QStringLiteral("K : Sent for repair (OEM)"),
                            QStringLiteral("L  : Sent for repair (Internal)"),
                            QStringLiteral("M : Cal. done - awaiting paperwork"),
                            QStringLiteral("N : In despatch"),
                            QStringLiteral("O : Requested (Posted)"),
                            QStringLiteral("P : Overdue (Posted)"),
                            dashes,
                            QStringLiteral("Q : Under Construction"),
                            QStringLiteral("R : Allocated to Customer"),
                            QStringLiteral("S : In Stock"),
                            QStringLiteral("T : Awaiting Parts")};
    return lines.join(QLatin1Char('\r'));
}

void PriorityTexts::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    *this = PriorityTexts();
    const auto lang =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 15"));
    if (!lang.loaded())
        return;
    english = false;
    lang.apply({{&cancel, "Cancel"},
                {&refresh, "Refresh List"},
                {&calibrate, "Calibrate Instrument"},
                {&headers[0], "Date of Receipt"},
                {&headers[1], "Customer Name"},
                {&headers[2], "Status"},
                {&headers[3], "Model Number"},
                {&headers[4], "Serial Number"},
                {&headers[5], "Job Number"},
                {&caption, "Instrument Calibration Priority List"},
                {&overdue, "OVERDUE"},
                {&due, "DUE"},
                {&selectInstrument, "SelectInstrumentMsg"},
                {&legendTitle, "StatusTitle"}});
    // The legend: its heading, then each letter with its text; I, J and L take two blanks.
    const QString dashes(55, QLatin1Char('-'));
    QStringList lines{lang.text(QStringLiteral("StatusCodes"), QString()), dashes};
    for (char letter = 'A'; letter <= 'T'; ++letter) {
        if (letter == 'Q')
            lines << dashes;
        const QString field =
            letter == 'T' ? QStringLiteral("Statust") : QStringLiteral("Status") + QLatin1Char(letter);
        const QString text = lang.text(field, QString());
        const bool wide = letter == 'I' || letter == 'J' || letter == 'L';
        lines << QString(QLatin1Char(letter)) + (wide ? QStringLiteral("  : ") : QStringLiteral(" : ")) +
                     text;
    }
    legend = lines.join(QLatin1Char('\r')) + QLatin1Char('\r');
}

std::optional<int> priorityDueDays(const QString& receiptDate, std::optional<int> duration,
                                   const QDate& today) {
    const QDate received = common::text::ReadStoredDate(receiptDate);
    if (!received.isValid())
        return std::nullopt;
    return static_cast<int>(today.daysTo(received.addDays(duration.value_or(0))));
}

namespace {

// Appends `text` cut to `width` and blank-padded to it.
void appendPadded(QString& line, QStringView text, qsizetype width) {
    const qsizetype start = line.size();
    line.append(text.left(width));
    line.resize(start + width, QLatin1Char(' '));
}

QStringView trimmedRightView(const std::optional<QString>& text) {
    if (!text)
        return {};
    QStringView v(*text);
    while (!v.isEmpty() && v.back() == QLatin1Char(' '))
        v.chop(1);
    return v;
}

// The days as the line shows them: the first five digits of the number.
int shownDays(int days) {
    qint64 shown = days < 0 ? -qint64(days) : qint64(days);
    while (shown >= 100000)
        shown /= 10;
    return static_cast<int>(shown);
}

// Where the lines of one list go in the screen's order, found by counting the lines of each
// day they show: the days shown have at most five digits, so a list of any length is ordered
// in two passes over its units and one over its days, where a sort would compare its lines
// over and over.
class PriorityDayCounts {
public:
    // `mostFirst`: the most days first (the overdue list); else the fewest first.
    explicit PriorityDayCounts(bool mostFirst) : mostFirst_(mostFirst) {}

    // The first pass: the days of each line of the list.
    void note(int shown) {
        ++size_;
        lowest_ = std::min(lowest_, shown);
        highest_ = std::max(highest_, shown);
    }
    size_t size() const { return size_; }

    // The second pass: each line counted to its day; then the days' places in the list.
    void startCounting() {
        if (size_ > 0)
            starts_.assign(static_cast<size_t>(highest_ - lowest_) + 2, 0);
    }
    void count(int shown) { ++starts_[bucket(shown) + 1]; }
    void endCounting() {
        for (size_t b = 1; b < starts_.size(); ++b)
            starts_[b] += starts_[b - 1];
    }
    // The third pass, over the lines in the order that ties keep: the place of the next line
    // of the day.
    size_t place(int shown) { return starts_[bucket(shown)]++; }

private:
    size_t bucket(int shown) const {
        return static_cast<size_t>(mostFirst_ ? highest_ - shown : shown - lowest_);
    }

    bool mostFirst_;
    size_t size_ = 0;
    int lowest_ = std::numeric_limits<int>::max();
    int highest_ = std::numeric_limits<int>::min();
    std::vector<size_t> starts_;
};

} // namespace

// Columns: 1-10 date of receipt; 11-12 " ["; 13-19 due days ("n]" padded) or "OD" and the
// overdue days; 20-48 customer; 49-54 status; 55-67 model; then serial number and job number;
// the last 20 the system ID.
QString priorityLine(const common::repositories::PriorityUnit& unit, int dueDays) {
    QString line;
    line.reserve(150);
    appendPadded(line, unit.Rec_Date ? QStringView(*unit.Rec_Date) : QStringView(), 10);
    line += QStringLiteral(" [");
    if (dueDays >= 0) {
        appendBracket(line, dueDays);
        line += QStringLiteral("  ");
    } else {
        line += QStringLiteral("OD");
        appendBracket(line, -dueDays);
    }
    const QStringView customer = trimmedRightView(unit.Cust_Name);
    if (customer.size() > 18) {
        appendPadded(line, customer, 25);
        line += QStringLiteral(" >  ");
    } else {
        appendPadded(line, customer, 26);
        line += QStringLiteral("   ");
    }
    line += QStringLiteral("  ");
    line += trimmedRightView(unit.Status);
    line += QStringLiteral("   ");
    const QStringView model = trimmedRightView(unit.Model_no);
    if (model.size() > 15) {
        line += model.left(11);
        line += QStringLiteral("> ");
    } else {
        appendPadded(line, model, 12);
        line += QLatin1Char(' ');
    }
    const QStringView serial = trimmedRightView(unit.Serial_no);
    if (serial.size() > 10) {
        line += serial.left(9);
        line += QStringLiteral(" >    ");
    } else {
        appendPadded(line, serial, 16);
    }
    const QStringView job = unit.Job_no ? QStringView(*unit.Job_no).trimmed() : QStringView();
    if (job.size() > 10) {
        line += job.left(9);
        line += QStringLiteral(" >      ");
    } else {
        appendPadded(line, job, 18);
    }
    appendPadded(line, QStringView(unit.Inst_ID).trimmed(), 20);
    return line;
}

QString priorityLineInstId(const QString& line) {
    return line.right(20).trimmed();
}
QString priorityLineModel(const QString& line) {
    return line.mid(54, 12).trimmed();
}
bool priorityLineOverdue(const QString& line) {
    return line.mid(12, 2) == QLatin1String("OD");
}
int priorityLineDays(const QString& line) {
    return common::text::ReadStoredNumber(priorityLineOverdue(line) ? line.mid(14, 5) : line.mid(12, 5))
        .truncated<int>()
        .value_or(0);
}

QString PriorityLists::text(const Line& line) const {
    return priorityLine((*units)[line.unit], line.dueDays);
}

QStringList PriorityLists::overdueLines() const {
    QStringList out;
    for (const Line& line : overdue)
        out << text(line);
    return out;
}

QStringList PriorityLists::dueLines() const {
    QStringList out;
    for (const Line& line : due)
        out << text(line);
    return out;
}

PriorityLists buildPriorityLists(common::repositories::PriorityUnitRows listed, const QDate& today) {
    return buildPriorityLists(
        std::make_shared<const common::repositories::PriorityUnitRows>(std::move(listed)), today);
}

PriorityLists buildPriorityLists(std::shared_ptr<const common::repositories::PriorityUnitRows> listed,
                                 const QDate& today) {
    PriorityLists lists;
    buildPriorityLists(lists, std::move(listed), today);
    return lists;
}

void PriorityLists::clear() {
    units.reset();
    overdue.clear();
    due.clear();
    unreadableDates.clear();
}

void buildPriorityLists(PriorityLists& lists,
                        std::shared_ptr<const common::repositories::PriorityUnitRows> listed,
                        const QDate& today) {
    // The screen inserts each line in turn: an overdue one below the last line overdue by
    // more days (so above those overdue by as many), a due one above the first line due in
    // more days (so below those due in as many). Counting gives the same order at once: due
    // lines by their days, ties in listing order; overdue lines by their days, most first,
    // ties in the reverse of the listing order. The days are those the line shows.
    lists.clear();
    lists.units = std::move(listed);
    const common::repositories::PriorityUnitRows& units = *lists.units;
    // Each date of receipt is read once: its day, or none when it is no date.
    std::vector<std::optional<qint64>> received;
    received.reserve(units.recDates().size());
    for (const QByteArray& text : units.recDates()) {
        const QDate date = common::text::ReadStoredDate(QString::fromUtf8(text));
        received.push_back(date.isValid() ? std::optional<qint64>(date.toJulianDay()) : std::nullopt);
    }
    // As today.daysTo(received.addDays(duration)): none for an unknown today.
    const qint64 todayDay = today.isValid() ? today.toJulianDay() : 0;
    const auto dueDays = [&](size_t k) -> std::optional<int> {
        const std::optional<qint64>& day = received[units.recDateIndex(k)];
        if (!day)
            return std::nullopt;
        if (!today.isValid())
            return 0;
        return static_cast<int>(*day + units.calDuration(k).value_or(0) - todayDay);
    };
    PriorityDayCounts overdue(true);
    PriorityDayCounts due(false);
    for (size_t k = 0; k < units.size(); ++k) {
        if (const auto days = dueDays(k))
            (*days < 0 ? overdue : due).note(shownDays(*days));
        else
            lists.unreadableDates << units.instId(k).trimmed();
    }
    overdue.startCounting();
    due.startCounting();
    for (size_t k = 0; k < units.size(); ++k)
        if (const auto days = dueDays(k))
            (*days < 0 ? overdue : due).count(shownDays(*days));
    overdue.endCounting();
    due.endCounting();
    lists.overdue.resize(overdue.size());
    lists.due.resize(due.size());
    for (size_t k = 0; k < units.size(); ++k)
        if (const auto days = dueDays(k); days && *days >= 0)
            lists.due[due.place(shownDays(*days))] = {k, *days};
    for (size_t k = units.size(); k-- > 0;)
        if (const auto days = dueDays(k); days && *days < 0)
            lists.overdue[overdue.place(shownDays(*days))] = {k, *days};
}

PriorityLists buildPriorityLists(const std::vector<common::repositories::PriorityUnit>& units,
                                 const QDate& today) {
    return buildPriorityLists(common::repositories::PriorityUnitRows(units), today);
}

} // namespace runval
