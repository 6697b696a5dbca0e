/*
 * Turns the display counts of a meter into what its tests need: the ranges offered, a test value
 * inside a range, the spin of that value and the routing text of a workstation. The leading digit
 * of the counts is reduced to a range digit, which is put in front of decade endings such as
 * "00mV" to build the voltage and current lists. A chosen range is later split into number and
 * unit, and the number decides where the decimal point falls in the test value. The functions keep
 * no state beyond constant tables, so results depend on the arguments alone.
 */
#include "procedure-editor/wizards/core/MeterTables.h"

#include "common/text/ControlChars.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/ValueScanning.h"

#include <algorithm>

namespace stenrow::wizards {

namespace {

QString txt(const char* text) {
    return QString::fromUtf8(text);
}

// The last `n` characters of `text`; none for n below 1.
QString lastOf(const QString& text, int n) {
    // Callers subtract from the tail length and may arrive below 1. QString::right would give the
    // whole text for a negative length, so that case is cut off here.
    return n <= 0 ? QString() : text.right(n);
}

QString zeroRun(int n) {
    return QString(std::max(n, 0), u'0');
}

// The character at `i`, or nothing past the end.
QString charAt(const QString& text, int i) {
    return i >= 0 && i < text.size() ? QString(text[i]) : QString();
}

// The blank entry takes index 0, so the first real range of a list stands at index 1.
QStringList withBlank(QStringList entries) {
    entries.prepend(QString());
    return entries;
}

// The order is ascending, because the low and high choices are indexes into this list and the
// tests step from one to the other. Digit "2" gives 20mV, 200mV, 2V, 20V, 200V, then 750V with the
// AC limit, and 1000V.
QStringList voltageRanges(const QString& d, bool withAcLimit) {
    QStringList out{d + txt("0mV"), d + txt("00mV"), d + txt("V"), d + txt("0V"), d + txt("00V")};
    if (withAcLimit)
        out << txt("750V");
    out << txt("1000V");
    return out;
}

// Digit "2" gives 200uA, 2mA, 20mA, 200mA and 2A; the closing 10A does not depend on the digit.
QStringList currentRanges(const QString& d) {
    return {d + txt("00uA"), d + txt("mA"), d + txt("0mA"), d + txt("00mA"), d + txt("A"), txt("10A")};
}

const QStringList kOhms{"10R", "100R", "1kR", "10kR", "100kR", "1MR", "10MR", "100MR", "1GR"};
const QStringList kCaps{"1nF", "10nF", "20nF", "100nF", "1uF", "10uF", "100uF"};
const QStringList kFreq{"1Hz", "10Hz", "100Hz", "1000Hz", "10000Hz"};

// The source lists end at the second decade while the digit is at most 2, else at 20.
bool smallDigit(const QString& d) {
    // A digit that cannot be read counts as 0 and so as small.
    return common::text::StoredWholeNumber<int>(d).value_or(0) <= 2;
}

// The ranges of these sections are the same for any range digit, so meterTestValue gives them
// values from constant digits instead of the Actual Test Value. "LIN" is not among them, even when
// resistance or frequency is swept.
bool isFixedSection(const QString& section) {
    return section == u"OHMS" || section == u"CAPS" || section == u"FREQ";
}

} // namespace

const std::array<MeterRowInfo, kMeterRows>& meterRows() {
    // The rows must keep the order of MeterRowId, as meterRow uses the id as an index. The seven
    // measuring rows must also come first, since loops bounded by kMeasuringRows rely on it.
    static const std::array<MeterRowInfo, kMeterRows> rows{{
        {MeterRowId::DCV, "DCV", "1", "DC Voltage", "DC Voltage", "D.C. Voltage", true, false, true, false,
         "DCVLIN"},
        {MeterRowId::ACV, "ACV", "3", "AC Voltage", "AC Voltage", "A.C. Voltage", true, true, true, false,
         "ACVLIN"},
        {MeterRowId::DCI, "DCI", "2", "DC Current", "DC Current", "D.C. Current", true, false, true, false,
         "DCILIN"},
        {MeterRowId::ACI, "ACI", "4", "AC Current", "AC Current", "A.C. Current", true, true, true, false,
         "ACILIN"},
        {MeterRowId::OHMS, "OHMS", "5", "Resistance", "Resistance", "Resistance", true, false, true, false,
         "OHMSLIN"},
        {MeterRowId::CAPS, "CAPS", "6", "Capacitance", "Capacitance", "Capacitance", true, false, false,
         false, ""},
        {MeterRowId::FREQ, "FREQ", "9", "Frequency", "Frequency", "Frequency", true, false, true, false,
         "FREQLIN"},
        {MeterRowId::DCVS, "DCVS", "1", "DC Voltage Measure", "DCVoltageMeasure", "DCV Measure", false, false,
         false, true, ""},
        {MeterRowId::DCIS, "DCIS", "1", "DC Current Measure", "DCCurrentMeasure", "DCI Measure", false, false,
         false, true, ""},
    }};
    return rows;
}

const MeterRowInfo& meterRow(MeterRowId id) {
    return meterRows()[static_cast<size_t>(id)];
}

const QStringList& displayCounts() {
    static const QStringList counts{"999",    "1999",   "2999",    "3999",    "4999",    "9999",   "19999",
                                    "29999",  "39999",  "49999",   "99999",   "199999",  "299999", "399999",
                                    "499999", "999999", "1999999", "2999999", "3999999", "4999999"};
    return counts;
}

std::optional<QString> rangeDigitOf(const QString& counts) {
    if (!displayCounts().contains(counts))
        return std::nullopt;
    // The membership test above makes front() valid here, as a listed text is not empty. The digit
    // is the one that follows the first digit of the counts, with 9 rolling over to 1: "3999"
    // gives "4", "9999" gives "1".
    switch (counts.front().unicode()) {
    case u'9':
        return txt("1");
    case u'1':
        return txt("2");
    case u'2':
        return txt("3");
    case u'3':
        return txt("4");
    case u'4':
        return txt("5");
    default:
        return std::nullopt;
    }
}

QStringList rangeEntries(MeterRowId row, const QString& d) {
    switch (row) {
    case MeterRowId::DCV:
        return withBlank(voltageRanges(d, false));
    case MeterRowId::ACV:
        return withBlank(voltageRanges(d, true));
    case MeterRowId::DCI:
    case MeterRowId::ACI:
        return withBlank(currentRanges(d));
    case MeterRowId::OHMS:
        return withBlank(kOhms);
    case MeterRowId::CAPS:
        return withBlank(kCaps);
    case MeterRowId::FREQ:
        return withBlank(kFreq);
    // Digit "2" ends in 20V and digit "4" gives 40mV, 400mV, 4V and then 20V, so the list does not
    // run past 20V for a larger digit.
    case MeterRowId::DCVS:
        return withBlank(
            {d + txt("0mV"), d + txt("00mV"), d + txt("V"), smallDigit(d) ? d + txt("0V") : txt("20V")});
    case MeterRowId::DCIS:
        return withBlank({d + txt("00uA"), d + txt("mA"), smallDigit(d) ? d + txt("0mA") : txt("20mA")});
    }
    return withBlank({});
}

QStringList linearityRanges(MeterRowId row, const QString& d) {
    switch (row) {
    case MeterRowId::DCV:
    case MeterRowId::ACV:
    case MeterRowId::DCI:
    case MeterRowId::ACI:
    case MeterRowId::OHMS:
    case MeterRowId::FREQ:
        return rangeEntries(row, d);
    // Capacitance and the two sources have no sweep and get just the blank entry.
    default:
        return withBlank({});
    }
}

QStringList linearitySteps(MeterRowId row) {
    switch (row) {
    case MeterRowId::DCV:
    case MeterRowId::ACV:
        return withBlank({"1mV", "10mV", "100mV", "1V", "10V", "100V"});
    case MeterRowId::DCI:
    case MeterRowId::ACI:
        return withBlank({"10uA", "100uA", "1mA", "10mA", "100mA", "1A"});
    case MeterRowId::OHMS:
        return withBlank({"1R", "10R", "100R", "1kR", "10kR", "100kR", "1MR", "10MR"});
    case MeterRowId::FREQ:
        return withBlank(kFreq);
    default:
        return withBlank({});
    }
}

RangeParts splitRange(const QString& range) {
    // Scanning from the end keeps any digits and signs before the last digit in the number, so
    // "200mV" splits into "200" and "mV".
    qsizetype end = range.size();
    while (end > 0 && !range[end - 1].isDigit())
        --end;
    return {range.left(end), range.mid(end)};
}

std::optional<MeterValue> meterTestValue(const RangeParts& range, const QString& section, const QString& lead,
                                         int tail, const QString& actual) {
    const QString& h = range.number;
    const bool fixed = isFixedSection(section);
    const bool leadSet = !lead.isEmpty();
    const int n = tail;
    // One digit stands before the point and the whole tail after it. Counts "1999" with "1900"
    // have lead "1" and tail 3, so 2V gets "1.900"; counts "999" with "900" have no lead, so 1V
    // gets "0.900".
    if (h.size() == 1 && h >= u"1" && h <= u"5") {
        if (fixed)
            return MeterValue{(leadSet ? txt("1.") : txt("0.")) + lastOf(txt("100000"), n), n};
        return MeterValue{(leadSet ? lead : txt("0")) + u'.' + lastOf(actual, n), n};
    }
    if (h == u"10" || h == u"20" || h == u"30" || h == u"40" || h == u"50") {
        // This has to come before the general cases: the 10A range is tested at 10 whatever the
        // counts, while "1900" would otherwise give "19.00". With a tail of 3 the value is "10.00"
        // with 2 decimals.
        if ((section == u"DCI" || section == u"ACI") && range.unit == u"A")
            return MeterValue{txt("10.") + zeroRun(n - 1), n - 1};
        if (fixed)
            return MeterValue{txt("10.") + lastOf(txt("00000"), n - 1), n - 1};
        // The second digit moves in front of the point, which costs one decimal: "1900" gives
        // "19.00" on 20V. Without a lead the first digit stands alone, so "900" gives "9.00" on
        // 10V.
        if (leadSet)
            return MeterValue{lead + charAt(actual, 1) + u'.' + lastOf(actual, n - 1), n - 1};
        return MeterValue{charAt(actual, 0) + u'.' + lastOf(actual, n - 1), n - 1};
    }
    if (h == u"100" || h == u"200" || h == u"300" || h == u"400" || h == u"500") {
        if (fixed)
            return MeterValue{txt("100.") + lastOf(txt("00000"), n - 2), n - 2};
        // Two digits of the Actual Test Value follow the lead, so "1900" gives "190.0" on 200mV.
        // Without a lead "900" gives "90.0" on 100mV.
        if (leadSet)
            return MeterValue{lead + actual.mid(1, 2) + u'.' + lastOf(actual, n - 2), n - 2};
        return MeterValue{actual.left(2) + u'.' + lastOf(actual, n - 2), n - 2};
    }
    // These ranges are tested at their full number, with zeros after the point once the tail is
    // longer than three digits: "1000" stays "1000" for a tail of 3 and becomes "1000.0" for 4.
    const struct {
        const char* number;
        int places; // the digits before the point beyond the third
    } whole[] = {{"750", 0}, {"1000", 0}, {"10000", 1}};
    for (const auto& w : whole) {
        if (h != QLatin1String(w.number))
            continue;
        if (n <= 3)
            return MeterValue{h, 0};
        return MeterValue{h + u'.' + zeroRun(n - 3 - w.places), n - 3 - w.places};
    }
    return std::nullopt;
}

int spinStep(const QString& multiplier) {
    if (multiplier == u"x1")
        return 1;
    if (multiplier == u"x10")
        return 10;
    if (multiplier == u"x100")
        return 100;
    // A text other than the first three counts as "x1000", so callers pass the text through
    // normalisedMultiplier first.
    return 1000;
}

QString spinTestValue(const QString& value, const QString& counts, int step, bool up) {
    qlonglong v = common::text::StoredWholeNumber<qlonglong>(value).value_or(0);
    const qlonglong limit = common::text::StoredWholeNumber<qlonglong>(counts).value_or(0);
    // The upper limit may be reached but 0 may not. With counts "1999" a step of 100 leaves "1900"
    // unchanged, since 2000 is too high, and "0100" does not go down to 0.
    if (up && v + step <= limit)
        v += step;
    else if (!up && v - step > 0)
        v -= step;
    // The width must stay that of the counts, because the digits are later picked by position: 90
    // under "1999" becomes "0090".
    return QString::number(v).rightJustified(counts.size(), u'0');
}

QString normalisedMultiplier(const QString& text) {
    static const QStringList allowed{"x1", "x10", "x100", "x1000"};
    return allowed.contains(text) ? text : txt("x1");
}

QString workstationCommands(const QString& section, const QString& testValue) {
    QStringList lines;
    if (section == u"DCV" || section == u"ACV" || section == u"OHMS" || section == u"FREQ" ||
        section == u"LIN") {
        lines << txt("@01 p65536>CR");
    } else if (section == u"DCI" || section == u"ACI" || section == u"CAPS") {
        lines << txt("@01 p131072>CR");
    } else if (section == u"DCVS") {
        // The source range from the value in volts, compared in single precision as the
        // workstation's driver does.
        const float volts = static_cast<float>(SplitValueUnits(testValue).number);
        // The limits are tested in rising order, so the smallest source range that holds the value
        // wins. Above 20 no source lines are added and just the release line remains.
        if (volts <= 0.2f)
            lines << txt("@01 #200mV Range>CR") << txt("@01 p548864>CR");
        else if (volts <= 2.0f)
            lines << txt("@01 #2V Range>CR") << txt("@01 p540672>CR");
        else if (volts <= 20.0f)
            lines << txt("@01 #20V Range>CR") << txt("@01 p532480>CR");
    } else if (section == u"DCIS") {
        lines << txt("@01 #20mA Range>CR") << txt("@01 p1081344>CR");
    }
    QString out;
    // The ">CR" inside the commands is plain text; the real line ending is appended here. The
    // release line goes last and carries no line ending.
    for (const QString& line : lines)
        out += line + common::CR + common::LF;
    return out + txt("@01 p0>CR");
}

} // namespace stenrow::wizards
