/*
 * Keeps one fixed table of status letters and answers questions about a letter from it. Callers
 * pass free text, which both lookup functions trim and raise to upper case first, so " e " is read
 * as "E". Whether a calibration may start is decided by its own pair of letters and not by the
 * table's refusal texts.
 */
#include "common/schema/InstrumentStatus.h"

namespace common::schema {

const std::vector<InstrumentStatus>& instrumentStatuses() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. An empty third text does not mean that calibration is allowed: E, I, J and M all have
    // one.
    static const std::vector<InstrumentStatus> statuses = {
        {u'A', QStringLiteral("With customer"), QStringLiteral("With customer")},
        {u'B', QStringLiteral("Requested"), QStringLiteral("Requested for calibration")},
        {u'C', QStringLiteral("Overdue"), QStringLiteral("Requested (Overdue) for calibration")},
        {u'D', QStringLiteral("Lost"), QStringLiteral("Lost")},
        {u'E', QStringLiteral("Received - awaiting cal."), {}},
        {u'F', QStringLiteral("Received - awaiting quote"), QStringLiteral("Received - awaiting quote")},
        {u'G', QStringLiteral("Received - awaiting info. / order"),
         QStringLiteral("Received - awaiting info. / order")},
        {u'H', QStringLiteral("Arrived damaged"), QStringLiteral("Arrived damaged")},
        {u'I', QStringLiteral("Before cal. done - awaiting adj."), {}},
        {u'J', QStringLiteral("Calibration Incomplete"), {}},
        {u'K', QStringLiteral("Sent for repair (OEM)"), QStringLiteral("Out for repair (OEM)")},
        {u'L', QStringLiteral("Sent for repair (Internal)"), QStringLiteral("Out for repair (Internal)")},
        {u'M', QStringLiteral("Cal. done - awaiting paperwork"), {}},
        {u'N', QStringLiteral("In despatch"), QStringLiteral("In despatch")},
        {u'O', QStringLiteral("Requested (Posted)"), QStringLiteral("Requested (Posted)")},
        {u'P', QStringLiteral("OverDue (Posted)"), QStringLiteral("OverDue (Posted)")},
        {u'Q', QStringLiteral("Under Construction"), QStringLiteral("Under Construction")},
        {u'R', QStringLiteral("Allocated to Customer"), QStringLiteral("Allocated to Customer")},
        {u'S', QStringLiteral("In Stock"), QStringLiteral("In Stock")},
        {u'T', QStringLiteral("Awaiting Parts"), QStringLiteral("Awaiting Parts")},
    };
    return statuses;
}

std::optional<InstrumentStatus> instrumentStatus(const QString& letter) {
    // Size is tested after trimming and upper-casing, so "" and "AB" both end here and at(0) below
    // has a character to read. "*" passes the test but matches no entry, so it gives nullopt as
    // well.
    const QString t = letter.trimmed().toUpper();
    if (t.size() != 1)
        return std::nullopt;
    for (const InstrumentStatus& s : instrumentStatuses())
        if (s.letter == t.at(0))
            return s;
    return std::nullopt;
}

bool statusAllowsCalibration(const QString& letter) {
    const QString t = letter.trimmed().toUpper();
    // Compares the whole text, so blank or longer texts give false. A new letter that allows
    // calibration must be added here; an entry in the table is not enough.
    return t == QLatin1String("E") || t == QLatin1String("I");
}

} // namespace common::schema
