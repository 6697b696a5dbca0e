#include "calibration-run/run-flow/start/PriorityLists.h"

#include "common/lang/LanguageTable.h"
#include "common/text/EngValue.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <QHash>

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
    const QDate received = common::text::ParseShortDate(receiptDate.trimmed());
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

// The lines of one list with the days each shows, put in the screen's order by counting the
// lines of each day: the days shown have at most five digits, so a list of any length is
// ordered in one pass over it and one over the days, where a sort would compare its lines
// over and over.
class PriorityDayBuckets {
public:
    enum class Order { FewestFirstFirstListedFirst, MostFirstLastListedFirst };

    void add(int shown, PriorityLists::Line line) {
        days_.push_back(shown);
        lines_.push_back(line);
        lowest_ = std::min(lowest_, shown);
        highest_ = std::max(highest_, shown);
    }

    std::vector<PriorityLists::Line> sorted(Order order) const {
        std::vector<PriorityLists::Line> out(lines_.size());
        if (lines_.empty())
            return out;
        const bool most = order == Order::MostFirstLastListedFirst;
        // Where each day's lines start in `out`, the days in the list's order.
        std::vector<size_t> start(static_cast<size_t>(highest_ - lowest_) + 2, 0);
        const auto bucket = [&](int shown) {
            return static_cast<size_t>(most ? highest_ - shown : shown - lowest_);
        };
        for (const int shown : days_)
            ++start[bucket(shown) + 1];
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        // Ties keep the listing order, or its reverse for the overdue lines.
        for (size_t k = 0; k < lines_.size(); ++k) {
            const size_t i = most ? lines_.size() - 1 - k : k;
            out[start[bucket(days_[i])]++] = lines_[i];
        }
        return out;
    }

private:
    std::vector<int> days_;
    std::vector<PriorityLists::Line> lines_;
    int lowest_ = std::numeric_limits<int>::max();
    int highest_ = std::numeric_limits<int>::min();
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
    return static_cast<int>(
        common::text::LeadingNumberValue(priorityLineOverdue(line) ? line.mid(14, 5) : line.mid(12, 5)));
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
    // The screen inserts each line in turn: an overdue one below the last line overdue by
    // more days (so above those overdue by as many), a due one above the first line due in
    // more days (so below those due in as many). Sorting gives the same order at once: due
    // lines by their days, ties in listing order; overdue lines by their days, most first,
    // ties in the reverse of the listing order. The days are those the line shows.
    PriorityDayBuckets overdue;
    PriorityDayBuckets due;
    PriorityLists lists;
    lists.units = std::move(listed);
    const common::repositories::PriorityUnitRows& units = *lists.units;
    // Units received on one day share their date text: it is read once. The keys are views
    // of the units' own bytes, which the lists keep.
    QHash<QByteArrayView, QDate> dates;
    for (size_t k = 0; k < units.size(); ++k) {
        const QByteArrayView received = units.recDateBytes(k);
        auto known = dates.constFind(received);
        if (known == dates.cend())
            known =
                dates.insert(received, common::text::ParseShortDate(QString::fromUtf8(received).trimmed()));
        std::optional<int> days;
        if (known->isValid())
            days = static_cast<int>(today.daysTo(known->addDays(units.calDuration(k).value_or(0))));
        if (!days) {
            lists.unreadableDates << units.instId(k).trimmed();
            continue;
        }
        (*days < 0 ? overdue : due).add(shownDays(*days), {k, *days});
    }
    lists.overdue = overdue.sorted(PriorityDayBuckets::Order::MostFirstLastListedFirst);
    lists.due = due.sorted(PriorityDayBuckets::Order::FewestFirstFirstListedFirst);
    return lists;
}

PriorityLists buildPriorityLists(const std::vector<common::repositories::PriorityUnit>& units,
                                 const QDate& today) {
    return buildPriorityLists(common::repositories::PriorityUnitRows(units), today);
}

} // namespace runval
