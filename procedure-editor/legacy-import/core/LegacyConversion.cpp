/*
 * Turns one procedure held as fixed records of three older instrument kinds into a header row,
 * registry values and numbered test rows. ReadLegacyProcedure reads the header, then takes the
 * paired test records in order through the converter of the kind, and fitToFields finally checks
 * the result against the table widths. Converters append to the shared row and notice lists, so a
 * problem with one field is reported and the conversion goes on. They also carry state from one
 * test to the next (row numbers for formulas, the last tolerance prefix), so a procedure needs one
 * converter and its tests in their original order.
 */
#include "procedure-editor/legacy-import/core/LegacyConversion.h"

#include "common/schema/Schema.h"
#include "common/schema/TestCodes.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <initializer_list>

namespace stenrow::legacy {

using common::repositories::Text;
using Member = Text TestInformation::*;
using common::schema::code;
using common::schema::TestType;

namespace {

// Assigning this makes a field present but empty, which is not the same as std::nullopt: the rules
// and fitRecord use nullopt for a field that is left out.
const QString kBlank;

// The shortest decimal text of a number, "." as decimal sign.
QString numberText(double value) {
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 gives "0.3". Below
    // 0.0001 the 'g' format changes to an exponent: 0.00001 gives "1e-05".
    return QString::number(value, 'g', 15);
}

void setAll(TestInformation& row, std::initializer_list<Member> members, const QString& value) {
    for (Member m : members)
        row.*m = value;
}

// The array order is the command order: element 0 goes to IEEE_TO_INST_1 and element 5 to
// IEEE_TO_INST_6.
void setCommands(TestInformation& row, const std::array<QString, 6>& commands) {
    const Member members[] = {&TestInformation::IEEE_TO_INST_1, &TestInformation::IEEE_TO_INST_2,
                              &TestInformation::IEEE_TO_INST_3, &TestInformation::IEEE_TO_INST_4,
                              &TestInformation::IEEE_TO_INST_5, &TestInformation::IEEE_TO_INST_6};
    for (int n = 0; n < 6; ++n)
        row.*members[n] = commands[static_cast<size_t>(n)];
}

void blankCommands(TestInformation& row) {
    // The empty braces give six empty strings, so the commands are written as empty fields and not
    // left out.
    setCommands(row, {});
}

// The fields every converter writes empty for a row that carries no measurement.
void blankUnused(TestInformation& row) {
    using T = TestInformation;
    // Must run before a converter fills in its own values: the oscilloscope conversion later sets
    // PCT_READING, WAVEFORM and GRATICULE_HEIGHT, and a later call would wipe them.
    setAll(row,
           {&T::UNCERTAINTIES, &T::WAVEFORM, &T::GRATICULE_HEIGHT, &T::INST_RANGE, &T::PCT_READING,
            &T::PCT_FULL_SCALE, &T::BEFORE_TEST_SCAN_TEXT, &T::CALIBRATION_SCAN_TEXT, &T::BLASTER_TEXT,
            &T::OUTPUT_TO_5051, &T::CAL_INSTRUMENT},
           kBlank);
}

// A line of only blanks and empty fields: the title, blank-line and page-break rows.
void blankRow(TestInformation& row) {
    using T = TestInformation;
    // Leaves TEST_NUMBER as addRow set it and does not touch TEST_TYPE or PRINT_RESULTS, which the
    // caller has to set. Any prompt text must also be written after this call.
    blankUnused(row);
    blankCommands(row);
    setAll(row,
           {&T::TEST_FUNCTION, &T::TEST_TITLE, &T::TEST_VALUE, &T::INPUT_METHOD, &T::FREQUENCY,
            &T::TOLERANCE_PCT, &T::TOLERANCE_PLUS_VALUE, &T::TOLERANCE_MINUS_VALUE, &T::INST_ZERO,
            &T::PROMPT_BEFORE_TEST, &T::BEFORE_TEST_PROMPT, &T::CALIBRATION_PROMPT,
            &T::DELAY_BEFORE_MEASUREMENT, &T::PROCEED_ON_PASS, &T::NUMBER_OF_DECIMAL_PLACES, &T::METER_RANGE,
            &T::FORMULATION},
           kBlank);
}

// Numbers the row by the size of the list after it is added, so numbering starts at 1 and has no
// gaps. The returned reference is valid only until the next addRow, because the vector may then
// move its rows.
TestInformation& addRow(std::vector<TestInformation>& rows) {
    TestInformation& row = rows.emplace_back();
    row.TEST_NUMBER = QString::number(rows.size());
    return row;
}

// The decades of the automatic tolerance and decimal places, from the top; each limit is
// compared in single precision.
struct Decade {
    // Serves both as the lower bound of the decade and as the factor of its prefix: 0.001 starts
    // "m" and is also what "m" multiplies by.
    double limit;
    const char* prefix;
};
// Must stay in descending order, since decadeOf takes the first limit that the value reaches. The
// entry with the empty prefix covers 1 up to, but not including, 1000.
constexpr Decade kDecades[] = {
    {1e18, "E"},  {1e15, "P"}, {1e12, "T"}, {1e9, "G"},   {1e6, "M"},   {1000, "k"},  {1, ""},
    {0.001, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}, {1e-18, "a"},
};

const Decade* decadeOf(float value) {
    for (const Decade& d : kDecades)
        if (value >= static_cast<float>(d.limit))
            return &d;
    // Reached by zero, negative values and anything below 1e-18; callers must handle the null
    // pointer.
    return nullptr;
}

// Codes 1 to 3 pass through unchanged and anything else becomes the fallback. A general test with
// code 4 to 7 therefore prints with "1", its special code having gone into the format row before
// it.
QString printCode(const QString& print, const QString& otherwise = QStringLiteral("1")) {
    return print == u"1" || print == u"2" || print == u"3" ? print : otherwise;
}

} // namespace

// Only builds the notice; the caller appends it and carries on. The detail, if there is one,
// follows after a blank line, with "\r" as the line break.
Notice recoverableError(const QString& detail) {
    QString text = QStringLiteral("A recoverable error has occurred.\rClick O.K. to continue.");
    if (!detail.isEmpty())
        text += QStringLiteral("\r\r") + detail;
    return {QStringLiteral("Recoverable error detected"), text, common::MsgIcon::Information};
}

Notice unrecoverableError(const QString& dataSet) {
    QString text = QStringLiteral("An unrecoverable error has occurred.\rCannot convert procedure.");
    if (!dataSet.isEmpty())
        text += QStringLiteral("\r\r") + dataSet;
    return {QStringLiteral("Unrecoverable error detected"), text, common::MsgIcon::Information};
}

// ---- rules ----

std::optional<QString> delayRule(const QString& field) {
    // The field is in milliseconds and the result in seconds. A delay of zero or less is left out,
    // and the negated comparison would catch NaN too.
    const double ms = numericValue(field);
    if (!(ms > 0))
        return std::nullopt;
    // Dropping the leading zero leaves room for two decimals in the three characters kept: 250 ms
    // gives "0.25", then ".25", while 1234 ms gives "1.234", then "1.2".
    QString seconds = numberText(ms / 1000);
    if (seconds.startsWith(QStringLiteral("0.")))
        seconds.remove(0, 1);
    const QString cut = seconds.left(3);
    // A short delay can lose all its digits in the cut: 5 ms becomes ".005", then ".00", and is
    // written as "0". It stays a present field, unlike a delay of zero.
    return numericValue(cut) > 0 ? cut : QStringLiteral("0");
}

// Gives resistances the unit letter R: "10kOHMS" becomes "10kR" and "4.7kO" becomes "4.7kR". The
// match is case-sensitive, and other values are only trimmed.
QString valueRule(const QString& field) {
    const QString v = field.trimmed();
    if (v.endsWith(QStringLiteral("OHMS")))
        return v.chopped(4) + QLatin1Char('R');
    if (v.endsWith(QLatin1Char('O')))
        return v.chopped(1) + QLatin1Char('R');
    return v;
}

// For resistance the last character is replaced by R whatever it was, so "20kO" becomes "20kR".
// Other functions keep the range as it stands, with its outer blanks when `whole` is set.
std::optional<QString> rangeRule(const QString& range, const QString& functionWord, bool whole) {
    const QString r = range.trimmed();
    if (functionWord.trimmed() == u"OHMS") {
        // An empty range has no unit letter to replace, and chopping one character from an empty
        // string is not allowed. The caller turns the nullopt into a notice.
        if (r.isEmpty())
            return std::nullopt;
        return r.chopped(1) + QLatin1Char('R');
    }
    return whole ? range : r;
}

// Rewrites a value in place with the number of decimals its meter range calls for. The minus sign
// is taken off first and put back last, so scaling and mask work on the bare number. Text that
// does not end in V, A or O keeps its digits as they are.
void FormatRangeValue(QChar rangeLetter, QString& value) {
    bool negative = false;
    if (value.startsWith(QLatin1Char('-'))) {
        value.remove(0, 1);
        negative = true;
    }
    // The row comes from the range letter and the column from the size of the number. Row r,
    // column c gives 3 + r - c decimals, so moving right trades one decimal for one more whole
    // digit.
    static const char* const kMasks[][3] = {
        {"0000.000", "00000.00", "000000.0"},
        {"0000.0000", "00000.000", "000000.00"},
        {"000.00000", "0000.0000", "00000.000"},
        {"000.000000", "0000.00000", "00000.0000"},
    };
    // Letters without a case below, including a null character, use the last row, which has the
    // most decimals.
    int set = 3;
    switch (rangeLetter.toLatin1()) {
    case 'A':
    case 'D':
        set = 0;
        break;
    case 'B':
    case 'E':
        set = 1;
        break;
    case 'C':
        set = 2;
        break;
    default:
        break;
    }
    // Reads `value` by reference at each call, so after a value has been rescaled it sees the new
    // prefix. A text shorter than two characters gives a null character, which oneOf rejects.
    const auto before = [&]() -> QChar { return value.size() >= 2 ? value.at(value.size() - 2) : QChar(); };
    const auto oneOf = [](QChar c, const char* letters) {
        return !c.isNull() && QByteArray(letters).contains(static_cast<char>(c.toLatin1()));
    };
    QString unit;
    const QChar last = value.isEmpty() ? QChar() : value.back();
    if (last == QLatin1Char('V')) {
        const double number = numericValue(value);
        // A voltage below 1 without a prefix is restated in millivolts, so "0.05V" becomes "50mV"
        // and "0V" becomes "0mV". The unit must be read after this step to pick up the new "m".
        if (!oneOf(before(), "kmu") && std::fabs(number) < 1)
            value = numberText(number * 1000) + QStringLiteral("mV");
        unit = oneOf(before(), "kmu") ? QString(before()) + QLatin1Char('V') : QStringLiteral("V");
    } else if (last == QLatin1Char('A')) {
        const double number = numericValue(value);
        if (!oneOf(before(), "nmu")) {
            // The smaller limit has to be tested first, because such a current is below 1 as well:
            // 0.0005 A becomes "500uA" and 0.02 A becomes "20mA".
            if (std::fabs(number) < 0.001)
                value = numberText(number * 1000000) + QStringLiteral("uA");
            else if (std::fabs(number) < 1)
                value = numberText(number * 1000) + QStringLiteral("mA");
        }
        unit = oneOf(before(), "nmu") ? QString(before()) + QLatin1Char('A') : QStringLiteral("A");
    } else if (last == QLatin1Char('O')) {
        // Resistances are not rescaled; the prefix already there is kept for the unit.
        unit = oneOf(before(), "MkG") ? QString(before()) + QLatin1Char('O') : QStringLiteral("O");
    }
    if (!unit.isEmpty()) {
        const double number = numericValue(value);
        const double size = std::fabs(number);
        // Works on the number after rescaling. For letter A, 5 gets three decimals, 50 two and 250
        // one. The first limit is 9.9, so 9.95 already takes the middle mask.
        const char* mask = kMasks[set][size < 9.9 ? 0 : size < 99 ? 1 : 2];
        QString text = numberText(number);
        // The C locale keeps "." as the decimal sign whatever the user's settings, which
        // meterDecimals relies on when it looks for the point.
        value = common::text::FormatLocal(text, QLatin1String(mask), QLocale::c()) + unit;
        while (value.startsWith(QLatin1Char(' ')))
            value.remove(0, 1);
    }
    if (negative) {
        // Needed for a value without a recognised unit, which skipped the blank removal above: the
        // sign must stand directly before the number.
        while (value.startsWith(QLatin1Char(' ')))
            value.remove(0, 1);
        value.prepend(QLatin1Char('-'));
    }
}

// Counts the digits after the first point and ignores the unit: "50.00mV" gives "2", while "100V"
// and an empty value give "0".
QString meterDecimals(const QString& value) {
    const QString d = value.trimmed();
    const qsizetype point = d.indexOf(QLatin1Char('.'));
    if (d.isEmpty() || point < 0)
        return QStringLiteral("0");
    int digits = 0;
    for (qsizetype n = point + 1; n < d.size(); ++n)
        if (d.at(n).isDigit())
            ++digits;
    return QString::number(digits);
}

// Collects everything after the last digit: "4.7kR" gives "kR" and "5mV/Div" gives "mV/Div". The
// blank put in front stops the loop when there is no digit at all, so "V" gives "V".
QString unitText(const QString& value) {
    QString s = QLatin1Char(' ') + value;
    QString unit;
    while (s != u" " && !s.isEmpty() && !s.back().isDigit()) {
        unit.prepend(s.back());
        s.chop(1);
    }
    return unit;
}

// Looks at the first character only and is case-sensitive: "mV" gives 0.001, "MR" gives 1e6, and
// "A" is not taken for the prefix "a". The decade without a prefix is skipped, and a unit without
// a prefix gives 1.
double prefixMultiplier(const QString& unit) {
    // A prefix letter multiplies by the limit of its decade.
    for (const Decade& d : kDecades)
        if (!unit.isEmpty() && *d.prefix && unit.front() == QLatin1Char(*d.prefix))
            return d.limit;
    return 1;
}

// ---- general tests ----

void GeneralConverter::convert(const Record& cali, const Record& inst, int j,
                               std::vector<TestInformation>& rows, Notices& notices) {
    using T = TestInformation;
    // Print codes 4 to 7 put a format row before the test, so one old test may become two rows.
    // The format row is finished before the next addRow can invalidate its reference.
    const QString c = cali.whole(u"print");
    if (c == u"4" || c == u"5" || c == u"6" || c == u"7") {
        TestInformation& format = addRow(rows);
        blankRow(format);
        format.TEST_TYPE = code(TestType::CertificateFormat);
        format.PRINT_RESULTS = c == u"4" ? QStringLiteral("6") : QStringLiteral("7");
    }
    TestInformation& row = addRow(rows);
    // Maps the old position to the new row number, which differs once format rows have been
    // inserted. If test 1 has print code 4, its format row is number 1 and the test number 2, so
    // position 1 maps to 2. Text rows are recorded too, since this comes before their early
    // return.
    if (j >= 1 && j <= 240)
        positions_[static_cast<size_t>(j)] =
            common::text::StoredWholeNumber<int>(*row.TEST_NUMBER).value_or(0);

    const QString kind = cali.whole(u"kind");
    if (kind == u"T") {
        blankRow(row);
        row.TEST_TYPE = code(TestType::CertificateFormat);
        row.BEFORE_TEST_PROMPT = cali.trimmed(u"title");
        row.PRINT_RESULTS = QStringLiteral("5");
        return;
    }
    // Kinds other than T, D and C all count as measurements.
    const bool passFail = kind == u"D";
    const bool general = kind == u"C";
    const bool measurement = !passFail && !general;
    const QString functionWord = inst.trimmed(u"function");

    blankUnused(row);
    row.TEST_TYPE = code(passFail ? TestType::PassFail : general ? TestType::General : TestType::Measurement);
    if (!measurement) {
        row.TEST_FUNCTION = kBlank;
    } else {
        static const std::pair<const char*, const char*> kFunctions[] = {
            {"DCV", "1"},  {"DCI", "2"}, {"ACV", "3"}, {"ACI", "4"},
            {"OHMS", "5"}, {"CAP", "6"}, {"IND", "7"}, {"FREQ", "9"},
        };
        // A function word outside the table leaves TEST_FUNCTION untouched, not blank as for the
        // other test types.
        for (const auto& [word, function] : kFunctions)
            if (functionWord == QLatin1String(word))
                row.TEST_FUNCTION = QLatin1String(function);
    }
    // The cut comes before the trim, so leading blanks count towards the 20 characters.
    row.TEST_TITLE = cali.whole(u"title").left(20).trimmed();
    // A pass/fail test keeps its expected answer in the old tolerance field, which is why its
    // tolerance fields are blanked below.
    row.TEST_VALUE = passFail ? inst.trimmed(u"tolerance") : valueRule(inst.whole(u"value"));
    row.INPUT_METHOD = measurement ? QStringLiteral("3") : QStringLiteral("2");
    row.FREQUENCY = measurement ? QStringLiteral("1000") : kBlank;
    if (passFail) {
        setAll(row, {&T::TOLERANCE_PCT, &T::TOLERANCE_MINUS_VALUE, &T::TOLERANCE_PLUS_VALUE, &T::INST_ZERO},
               kBlank);
    } else {
        row.TOLERANCE_PLUS_VALUE = valueRule(inst.whole(u"tolerance"));
        row.INST_ZERO = row.TOLERANCE_PLUS_VALUE;
    }
    setCommands(row, {inst.whole(u"command1"), inst.whole(u"command2"), inst.whole(u"command3"),
                      inst.whole(u"command4"), inst.whole(u"command5"), inst.whole(u"command6")});
    const QString prompt = cali.whole(u"prompt");
    row.PROMPT_BEFORE_TEST = prompt == u"1" || prompt == u"2" ? QStringLiteral("1") : QStringLiteral("2");
    row.BEFORE_TEST_PROMPT = cali.trimmed(u"beforeTest");
    row.CALIBRATION_PROMPT = general ? cali.whole(u"calibration") : cali.trimmed(u"calibration");
    row.DELAY_BEFORE_MEASUREMENT = delayRule(cali.whole(u"delay"));
    row.PROCEED_ON_PASS = measurement && cali.whole(u"proceed").startsWith(QLatin1Char('Y'))
                              ? QStringLiteral("Y")
                              : QStringLiteral("N");
    row.PRINT_RESULTS = printCode(c);
    row.NUMBER_OF_DECIMAL_PLACES = passFail ? kBlank : cali.whole(u"decimals").left(1);
    if (passFail) {
        row.METER_RANGE = kBlank;
    } else {
        // Yields nothing only for a resistance with an empty range; the row is kept without a
        // meter range and the user is told.
        row.METER_RANGE = rangeRule(inst.whole(u"range"), functionWord, measurement);
        if (!row.METER_RANGE)
            notices.push_back(recoverableError(
                QStringLiteral("Test %1: the resistance range is empty; the meter range is left out.")
                    .arg(j)));
    }

    // Formula: a reference to an earlier test of the slot by its position.
    const QString reference = cali.trimmed(u"formula");
    row.FORMULATION = kBlank;
    if (!reference.isEmpty()) {
        // Rounded to the nearest whole position. The range check must come before the conversion
        // to an index; NaN fails both comparisons and ends in the notice.
        const double position = std::nearbyint(numericValue(reference));
        if (position >= 1 && position <= 240)
            row.FORMULATION =
                QStringLiteral("X-T") + QString::number(positions_[static_cast<size_t>(position)]);
        else
            notices.push_back(recoverableError(
                QStringLiteral("Test %1: the formula refers to test \"%2\", outside 1 to 240; "
                               "the formula is left empty.")
                    .arg(j)
                    .arg(reference)));
    }
}

// ---- multimeter ----

void MeterConverter::convert(const Record& caldate, const Record& caldaie, std::vector<TestInformation>& rows,
                             Notices& notices) {
    using T = TestInformation;
    TestInformation& row = addRow(rows);
    const QString testCode = caldaie.whole(u"code");
    const QString print = caldaie.whole(u"print");
    const QString title = caldate.trimmed(u"title");
    blankUnused(row);
    blankCommands(row);
    setAll(row, {&T::TOLERANCE_PCT, &T::DELAY_BEFORE_MEASUREMENT}, kBlank);

    // Codes 5, 7 and 8 carry only a title. All measuring fields are blanked first, then code 5
    // fills in a pass/fail question answered by "YES", while 7 and 8 become certificate format
    // rows.
    if (testCode == u"5" || testCode == u"7" || testCode == u"8") {
        setAll(row,
               {&T::TEST_FUNCTION, &T::TEST_VALUE, &T::INPUT_METHOD, &T::FREQUENCY, &T::TOLERANCE_PLUS_VALUE,
                &T::INST_ZERO, &T::TOLERANCE_MINUS_VALUE, &T::PROMPT_BEFORE_TEST, &T::CALIBRATION_PROMPT,
                &T::PROCEED_ON_PASS, &T::NUMBER_OF_DECIMAL_PLACES, &T::METER_RANGE, &T::FORMULATION},
               kBlank);
        row.BEFORE_TEST_PROMPT = title;
        if (testCode == u"5") {
            row.TEST_TYPE = code(TestType::PassFail);
            row.TEST_TITLE = title;
            row.TEST_VALUE = QStringLiteral("YES");
            row.INPUT_METHOD = QStringLiteral("2");
            row.PRINT_RESULTS = QStringLiteral("1");
        } else {
            row.TEST_TYPE = code(TestType::CertificateFormat);
            row.TEST_TITLE = kBlank;
            row.PRINT_RESULTS = testCode == u"7" ? QStringLiteral("5") : QStringLiteral("4");
        }
        return;
    }

    const bool general = testCode == u"6";
    const QString rawValue = caldate.trimmed(u"value");
    row.TEST_TYPE = code(general ? TestType::General : TestType::Meter);
    if (general) {
        row.TEST_FUNCTION = kBlank;
    } else if (!rawValue.isEmpty()) {
        // The last letter of the value selects the quantity, and for V and A code "0" selects
        // between the two functions. An empty value or another letter leaves the function
        // untouched, and the input method then falls to "1".
        const QChar unit = rawValue.back();
        if (unit == QLatin1Char('V'))
            row.TEST_FUNCTION = testCode == u"0" ? QStringLiteral("1") : QStringLiteral("3");
        else if (unit == QLatin1Char('A'))
            row.TEST_FUNCTION = testCode == u"0" ? QStringLiteral("2") : QStringLiteral("4");
        else if (unit == QLatin1Char('O'))
            row.TEST_FUNCTION = QStringLiteral("5");
    }
    row.TEST_TITLE = title;

    QString v = rawValue;
    // The star has to go before formatting, because FormatRangeValue looks for a minus sign in the
    // first place only.
    if (!general && v.startsWith(QLatin1Char('*')))
        v.remove(0, 1);
    FormatRangeValue(rangeLetter_, v);
    // O becomes R only now, since FormatRangeValue recognises resistances by the O.
    row.TEST_VALUE = v.endsWith(QLatin1Char('O')) ? v.chopped(1) + QLatin1Char('R') : v;
    row.INPUT_METHOD = general                                    ? QStringLiteral("2")
                       : row.TEST_FUNCTION == QStringLiteral("5") ? QStringLiteral("4")
                                                                  : QStringLiteral("1");
    const QString frequency = caldate.whole(u"frequency");
    row.FREQUENCY = frequency.endsWith(QStringLiteral("Hz")) ? frequency.left(3) : frequency;
    // Must follow the assignment of TEST_VALUE, from which the number and unit of the tolerance
    // are taken.
    tolerance(caldate, row, notices);
    row.PROMPT_BEFORE_TEST = QStringLiteral("1");
    row.BEFORE_TEST_PROMPT = caldate.trimmed(u"beforeTest");
    row.CALIBRATION_PROMPT = caldaie.trimmed(u"calibration");
    row.PROCEED_ON_PASS = QStringLiteral("N");
    row.PRINT_RESULTS = printCode(print);
    row.NUMBER_OF_DECIMAL_PLACES = meterDecimals(v);
}

// Works out the tolerance as a percentage of the value and writes it with the prefix that suits
// its own size. "5.000V" at 2 percent gives 0.1, in the "m" decade, and so "100mV". Without a
// value the tolerance fields are not written at all.
void MeterConverter::tolerance(const Record& caldate, TestInformation& row, Notices& notices) {
    if (caldate.trimmed(u"value").isEmpty()) {
        notices.push_back({QStringLiteral("Auto Tolerance Calculation"),
                           QStringLiteral("Not enough information to calculate tolerance"),
                           common::MsgIcon::Exclamation});
        return;
    }
    const QString value = row.TEST_VALUE.value_or(QString());
    const QString unit = unitText(value);
    const double m = prefixMultiplier(unit);
    const double number = numericValue(value);
    // The prefix factor brings the value to base units before the percentage is taken. Single
    // precision matches the comparison in decadeOf.
    float t = number == 0
                  ? 0.0f
                  : static_cast<float>(std::fabs(number * m / 100 * numericValue(caldate.whole(u"percent"))));
    double divisor = 1;
    // lastPrefix_ outlives this call: a tolerance too small for any decade is set to zero and
    // written with the prefix of the last test that had one.
    if (const Decade* d = decadeOf(t)) {
        lastPrefix_ = QLatin1String(d->prefix);
        divisor = d->limit;
    } else {
        t = 0;
    }
    QString n = numberText(static_cast<double>(t) / divisor);
    n = common::text::FormatLocal(n, QStringLiteral("0000000000.0"), QLocale::c());
    while (n.startsWith(QLatin1Char(' ')))
        n.remove(0, 1);
    if (n.endsWith(QStringLiteral(".0")))
        n.chop(2);
    static const QString kPrefixes = QStringLiteral("EPTGMkmunpf");
    // The value's own prefix must go, or two would stand together: "50.00kR" at 1 percent is 500,
    // has no prefix in its decade, and gives "500R".
    const bool prefixed = !unit.isEmpty() && kPrefixes.contains(unit.front());
    const QString text = (n + lastPrefix_ + (prefixed ? unit.mid(1) : unit)).trimmed();
    row.TOLERANCE_PLUS_VALUE = text;
    row.INST_ZERO = text;
    if (t == 0)
        notices.push_back(
            {QStringLiteral("Error - accuracy calculated as zero"),
             QStringLiteral("The calculated accuracy value is zero\rand should be corrected as soon "
                            "as possible."),
             common::MsgIcon::Exclamation});
}

// ---- oscilloscope ----

void ScopeConverter::convert(const Record& oscdata, const Record& oscdatb, std::vector<TestInformation>& rows,
                             Notices& notices) {
    using T = TestInformation;
    TestInformation& row = addRow(rows);
    const QString kind = oscdata.whole(u"kind");
    const bool passFail = kind == u"M";
    const bool general = kind == u"C";
    const QString value = oscdata.trimmed(u"value");
    blankUnused(row);
    blankCommands(row);
    setAll(row,
           {&T::TOLERANCE_PCT, &T::TOLERANCE_PLUS_VALUE, &T::INST_ZERO, &T::DELAY_BEFORE_MEASUREMENT,
            &T::METER_RANGE, &T::FORMULATION},
           kBlank);
    row.TEST_TITLE = oscdata.trimmed(u"title");
    row.PCT_READING = numberText(numericValue(oscdata.whole(u"percent")));
    row.PROMPT_BEFORE_TEST = QStringLiteral("2");
    row.BEFORE_TEST_PROMPT = oscdata.trimmed(u"beforeTest");
    row.CALIBRATION_PROMPT = oscdatb.trimmed(u"calibration");
    row.PROCEED_ON_PASS = QStringLiteral("N");
    row.PRINT_RESULTS = QStringLiteral("1");

    // Pass/fail tests return from this branch, as they have no decimals; general tests go on to
    // the decimal places at the end.
    if (passFail || general) {
        row.TEST_TYPE = code(passFail ? TestType::PassFail : TestType::General);
        row.TEST_FUNCTION = kBlank;
        row.TEST_VALUE = passFail ? QStringLiteral("PASS") : value;
        row.INPUT_METHOD = QStringLiteral("2");
        setAll(row, {&T::FREQUENCY, &T::WAVEFORM, &T::GRATICULE_HEIGHT, &T::TOLERANCE_MINUS_VALUE}, kBlank);
        if (passFail) {
            row.NUMBER_OF_DECIMAL_PLACES = kBlank;
            return;
        }
    } else {
        row.TEST_TYPE = code(TestType::Oscilloscope);
        // The sensitivity and time base values get "/Div" added, with a final S of the time base
        // made lower case: "1mS" becomes "1ms/Div". A kind not handled here leaves function, value
        // and input method untouched.
        if (kind == u"A") {
            row.TEST_FUNCTION = QStringLiteral("1");
            row.TEST_VALUE = value + QStringLiteral("/Div");
            row.INPUT_METHOD = QStringLiteral("1");
        } else if (kind == u"T") {
            row.TEST_FUNCTION = QStringLiteral("2");
            row.TEST_VALUE =
                (value.endsWith(QLatin1Char('S')) ? value.chopped(1) + QLatin1Char('s') : value) +
                QStringLiteral("/Div");
            row.INPUT_METHOD = QStringLiteral("1");
        } else if (kind == u"F" || kind == u"B") {
            row.TEST_FUNCTION = kind == u"F" ? QStringLiteral("3") : QStringLiteral("4");
            row.TEST_VALUE = value;
            row.INPUT_METHOD = kind == u"F" ? QStringLiteral("2") : QStringLiteral("1");
        }
        const QString frequency = oscdatb.trimmed(u"frequency");
        // Codes without a case of their own, including an empty field, fall to "1000"; the
        // waveform below falls to "3" in the same way.
        row.FREQUENCY = frequency == u"1"   ? QStringLiteral("20")
                        : frequency == u"2" ? QStringLiteral("100")
                        : frequency == u"4" ? QStringLiteral("10000")
                                            : QStringLiteral("1000");
        const QString waveform = oscdatb.trimmed(u"waveform");
        row.WAVEFORM = waveform == u"6"   ? QStringLiteral("4")
                       : waveform == u"7" ? QStringLiteral("1")
                                          : QStringLiteral("3");
        row.GRATICULE_HEIGHT = oscdatb.trimmed(u"graticule");
    }

    // Decimal places from the size of a division's value.
    if (value.isEmpty()) {
        notices.push_back({QStringLiteral("Decimal Places"),
                           QStringLiteral("Decimal place calculation not possible, setting to zero."),
                           common::MsgIcon::Exclamation});
        row.NUMBER_OF_DECIMAL_PLACES = QStringLiteral("0");
        return;
    }
    const double m = prefixMultiplier(unitText(row.TEST_VALUE.value_or(QString())));
    const double p = numericValue(oscdata.whole(u"value")) * m;
    const double g = numericValue(oscdatb.whole(u"graticule"));
    // The full signal is the value per division times the graticule height; without a height the
    // value alone is used.
    const float a = static_cast<float>(p == 0 ? 0 : g == 0 ? p : std::fabs(p * g));
    const Decade* d = decadeOf(a);
    // Scales the signal to its decade, or to the value's own prefix when no decade fits, such as
    // for zero. 5 mV over 6 divisions is 0.03, so 30 in "m" and two decimals. Rounding comes
    // first, so 999.6 counts as 1000 and gets none.
    const double r = std::nearbyint(static_cast<double>(a) / (d ? d->limit : m));
    row.NUMBER_OF_DECIMAL_PLACES = r < 10     ? QStringLiteral("3")
                                   : r < 100  ? QStringLiteral("2")
                                   : r < 1000 ? QStringLiteral("1")
                                              : QStringLiteral("0");
}

// ---- a whole slot ----

int testCapacity(Kind kind, const Record& header) {
    // Gives the upper limit of tests in a slot. A general header is judged by the last character
    // of its capacity field, a meter header by the whole field, and a scope slot has a fixed size.
    switch (kind) {
    case Kind::General:
        return header.whole(u"capacity").right(1) == u"1" ? 120 : 240;
    case Kind::Meter:
        return header.whole(u"capacity") == u"1" ? 60 : 120;
    case Kind::Scope:
        return 120;
    }
    return 120;
}

// Test j of the slot is record first + j, so `first` is the index just before the slot's first
// test. Header and comments are read before any test, because capacity and range letter come from
// the header.
LegacyProcedure ReadLegacyProcedure(Kind kind, const Folder& folder, int k, int i, int first) {
    const KindInfo& about = info(kind);
    LegacyProcedure out;
    const Record header = folder.read(*about.header, k, i);
    const Record comments = about.comments ? folder.read(*about.comments, k, i) : Record();
    InstrumentInformation& h = out.header;
    switch (kind) {
    case Kind::General:
        h.INSTRUMENT_DESCRIPTION = header.whole(u"description");
        h.MODEL_NUMBER = header.whole(u"model");
        h.VERSION_NUMBER = header.whole(u"version");
        h.IDENT_STORES_NUMBER = header.whole(u"identity");
        h.CUSTOM_UNCERT = kBlank;
        out.registry.idNumber = header.whole(u"identity");
        break;
    case Kind::Meter:
        h.INSTRUMENT_DESCRIPTION = QStringLiteral("Multimeter");
        h.MODEL_NUMBER = header.whole(u"model");
        h.VERSION_NUMBER = header.whole(u"version");
        h.IDENT_STORES_NUMBER = QStringLiteral("----");
        h.CUSTOM_UNCERT = QStringLiteral("01234-----");
        break;
    case Kind::Scope:
        h.INSTRUMENT_DESCRIPTION = QStringLiteral("Oscilloscope");
        h.MODEL_NUMBER = header.whole(u"model");
        h.VERSION_NUMBER = QStringLiteral("---");
        h.IDENT_STORES_NUMBER = kBlank;
        h.CUSTOM_UNCERT = kBlank;
        break;
    }
    h.MANUFACTURER = header.whole(u"manufacturer");
    h.IEEE_INTERPRETER_FILE = kBlank;
    if (about.comments) {
        // A missing comment file, or a slot past its end, reads as blank lines.
        h.COMM_1 = comments.trimmed(u"comment1");
        h.COMM_2 = comments.trimmed(u"comment2");
        h.COMM_3 = comments.trimmed(u"comment3");
        h.COMM_4 = comments.trimmed(u"comment4");
        h.COMM_5 = comments.trimmed(u"comment5");
    }
    // Each case above must have set description, model and version, since an empty optional must
    // not be dereferenced. The copy is made before fitToFields, which may empty a long header
    // field but only shortens its registry copy.
    out.registry.description = *h.INSTRUMENT_DESCRIPTION;
    out.registry.manufacturer = *h.MANUFACTURER;
    out.registry.model = *h.MODEL_NUMBER;
    out.registry.version = *h.VERSION_NUMBER;
    if (header.hadControlBytes() || comments.hadControlBytes())
        out.notices.push_back(recoverableError(QStringLiteral(
            "The header of the data set holds bytes that are not text; they are read as blanks.")));

    const int capacity = testCapacity(kind, header);
    // Never past the end of the first test file, whatever the capacity says.
    const int available = folder.recordCount(*about.tests, k) - first;
    // May be zero or negative when the file ends before the slot; the loop then does not run and
    // the procedure has no tests.
    const int last = std::min(capacity, available);
    // Made outside the loop so that row positions and the last prefix carry over between tests,
    // and made anew per call so that nothing leaks into the next procedure.
    GeneralConverter generalConverter;
    MeterConverter meterConverter(kind == Kind::Meter ? header.whole(u"rangeLetter").front() : QChar());
    ScopeConverter scopeConverter;
    for (int j = 1; j <= last; ++j) {
        const Record tests = folder.read(*about.tests, k, first + j);
        // A title starting with ".." ends the list early; that record makes no row and those after
        // it are not read.
        if (tests.whole(u"title").startsWith(QStringLiteral("..")))
            break;
        // The two files are joined by record number alone, so both must be read at the same index.
        const Record more = folder.read(*about.testsMore, k, first + j);
        if (tests.hadControlBytes() || more.hadControlBytes())
            out.notices.push_back(recoverableError(
                QStringLiteral("Test %1 holds bytes that are not text; they are read as blanks.").arg(j)));
        switch (kind) {
        case Kind::General:
            generalConverter.convert(tests, more, j, out.tests, out.notices);
            break;
        case Kind::Meter:
            meterConverter.convert(tests, more, out.tests, out.notices);
            break;
        case Kind::Scope:
            scopeConverter.convert(tests, more, out.tests, out.notices);
            break;
        }
    }
    // Runs last, when the rows have their final text and numbers.
    fitToFields(out);
    return out;
}

namespace {

template <class R>
void fitRecord(R& record, const common::db::TableDef& table, const QString& where, Notices& notices) {
    for (const common::db::FieldDef& field : table.fields) {
        if (field.type != common::db::FieldType::Text)
            continue;
        // Finds the record's field by its column name; columns the record does not have, and
        // fields left out, are skipped. Text of exactly the column width fits.
        Text R::*member = common::repositories::RecordLayout<R>::member(field.name);
        if (!member || !(record.*member) || (record.*member)->size() <= field.width)
            continue;
        // The notice quotes the text, so it has to be built before the field is emptied.
        notices.push_back(
            recoverableError(QStringLiteral("%1: \"%2\" is longer than the %3 characters of %4; "
                                            "the field is left empty.")
                                 .arg(where, (record.*member)->trimmed())
                                 .arg(field.width)
                                 .arg(field.name)));
        record.*member = std::nullopt;
    }
}

// Registry values are cut and not emptied, so a long description still shows its beginning.
void fitText(QString& value, int width, const QString& name, Notices& notices) {
    if (value.size() <= width)
        return;
    notices.push_back(recoverableError(
        QStringLiteral("Registry: \"%1\" is longer than the %2 characters of %3; it is cut to fit.")
            .arg(value.trimmed())
            .arg(width)
            .arg(name)));
    value = value.left(width);
}

} // namespace

void fitToFields(LegacyProcedure& procedure) {
    fitRecord(procedure.header, common::schema::instrumentInformationTable(), QStringLiteral("Header"),
              procedure.notices);
    // Fetched once for the whole loop and not for each row.
    const common::db::TableDef tests = common::schema::testInformationTable();
    for (TestInformation& row : procedure.tests)
        fitRecord(row, tests, QStringLiteral("Test ") + row.TEST_NUMBER.value_or(QString()),
                  procedure.notices);
    for (const common::db::FieldDef& field : common::schema::registryTable().fields) {
        RegistryValues& r = procedure.registry;
        // Registry columns other than these five have no value here and are passed over.
        QString* value = field.name == u"DESCRIPTION"    ? &r.description
                         : field.name == u"MANUFACTURER" ? &r.manufacturer
                         : field.name == u"MODEL"        ? &r.model
                         : field.name == u"VERSION"      ? &r.version
                         : field.name == u"IDNUMBER"     ? &r.idNumber
                                                         : nullptr;
        if (value)
            fitText(*value, field.width, field.name, procedure.notices);
    }
}

} // namespace stenrow::legacy
