/*
 * Reads from a test record the standard slot that serves it, its frequency in hertz and the name
 * of its default template. Slot and frequency go through one conversion, which yields a whole
 * number or 0 and reports a field it cannot use to the caller. The trimmed test type chooses where
 * the frequency is read and which template applies; for the slot it counts only when the tolerance
 * field gives none. The functions keep no state between calls.
 */
#include "calibration-run/uncertainty/budget/LineLookup.h"

#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <QRegularExpression>

namespace runval::uncertainty {

using common::repositories::text;

namespace {

// The whole number of `value` that T holds and, for a field with one, that lies in `range`; or
// 0 with the field named in `unusable`.
template <class T>
T wholeOr0(double value, const char* field, const QString& text, UnusableField* unusable,
           std::optional<common::text::WholeRange<int>> range = std::nullopt) {
    // The range comes in int and is restated in T; without one, only the limits of T apply.
    const std::optional<T> whole =
        range ? common::text::checkedInteger<T>(value,
                                                common::text::WholeRange<T>{range->lowest, range->highest})
              : common::text::checkedInteger<T>(value);
    if (whole)
        return *whole;
    // Written on failure only and not cleared on success, so a struct reused for several lookups
    // still holds the last failure.
    if (unusable)
        *unusable = {QLatin1String(field), text, range};
    return 0;
}

} // namespace

int TestStandardNumber(const common::repositories::TestInformation& test, UnusableField* unusable) {
    if (test.TOLERANCE_MINUS_VALUE) {
        const int slot =
            wholeOr0<int>(common::text::ReadStoredNumber(*test.TOLERANCE_MINUS_VALUE).valueForCheck(),
                          "TOLERANCE(-VALUE)", *test.TOLERANCE_MINUS_VALUE, unusable, kStandardSlots);
        // A stored 0 and an unusable number both go on to the type. With 40000 in the field, a
        // type 2 test returns slot 1 and the field is still named in `unusable`.
        if (slot != 0)
            return slot;
    }
    const QString type = text(test.TEST_TYPE).trimmed();
    if (type == QLatin1String("2"))
        return 1;
    if (type == QLatin1String("3"))
        return 2;
    if (type == QLatin1String("1"))
        return 3;
    if (type == QLatin1String("7") || type == QLatin1String("8") || type == QLatin1String("9") ||
        type == QLatin1String("A"))
        return 4;
    if (type == QLatin1String("B"))
        return 6;
    return 0;
}

long TestFrequency(const common::repositories::TestInformation& test, UnusableField* unusable) {
    if (text(test.TEST_TYPE).trimmed() != QLatin1String("3"))
        return test.FREQUENCY
                   ? wholeOr0<long>(common::text::ReadStoredNumber(*test.FREQUENCY).valueForCheck(),
                                    "FREQUENCY", *test.FREQUENCY, unusable)
                   : 0;
    // The number (point or comma) before the first "Hz", an optional blank and multiplier.
    static const QRegularExpression before(QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s?([kKMG]?)Hz"));
    const QString title = text(test.TEST_TITLE);
    const qsizetype hz = title.indexOf(QLatin1String("Hz"));
    if (hz < 0)
        return 0;
    // The title is cut right behind the first "Hz", so a later frequency is not considered. "10V
    // at 1,5 kHz" matches "1,5" and "k"; a first "Hz" without a number before it gives 0.
    const auto match = before.match(title.left(hz + 2));
    if (!match.hasMatch() || match.capturedEnd() != hz + 2)
        return 0;
    const QString number = match.captured(1);
    const QString prefix = match.captured(2);
    // "k" counts in either case, "M" only as a capital. The expression lets nothing else through
    // but "G", which is the last branch.
    const double multiplier = prefix.isEmpty()                                               ? 1
                              : prefix.compare(QLatin1String("k"), Qt::CaseInsensitive) == 0 ? 1e3
                              : prefix == QLatin1String("M")                                 ? 1e6
                                                                                             : 1e9;
    // Rounded before the whole number check, so "50.4 Hz" gives 50 instead of being refused. Where
    // long has 32 bits, "3GHz" does not fit: the result is 0 and the whole title is named.
    return wholeOr0<long>(std::round(common::text::ReadStoredNumber(number).value * multiplier), "TEST_TITLE",
                          title, unusable);
}

QString TemplateNameForTest(const common::repositories::TestInformation& test) {
    const QString type = text(test.TEST_TYPE).trimmed();
    // A missing or unreadable function becomes 0, which no entry below uses, so the name stays
    // empty.
    const int function = common::text::StoredWholeNumber(text(test.TEST_FUNCTION)).value_or(0);
    // Function 5 of types 2 and 3 is not in the table, because its name depends on a trailing "4".
    // A type 2 test looks for it in TEST_VALUE, a type 3 test in METER_RANGE: "100R4" gives the
    // OHMS4 name.
    const auto fourWire = [](const common::repositories::Text& t) {
        return text(t).endsWith(QLatin1Char('4'));
    };
    struct Entry {
        const char* type;
        int function;
        const char* name;
    };
    // clang-format off
    static const Entry entries[] = {
        {"2", 1, "DCV Source"}, {"2", 2, "DCI Source"}, {"2", 3, "ACV Source"}, {"2", 4, "ACI Source"},
        {"2", 6, "CAP Source"}, {"2", 7, "IND Source"}, {"2", 9, "FREQ Source"}, {"2", 10, "TEMP Source"},
        {"2", 21, "PT100 Source"}, {"2", 23, "RPM Source"},
        {"3", 1, "DCV Measure"}, {"3", 2, "DCI Measure"}, {"3", 3, "ACV Measure"}, {"3", 4, "ACI Measure"},
        {"3", 6, "CAP Measure"}, {"3", 7, "IND Measure"}, {"3", 9, "FREQ Measure"}, {"3", 10, "TEMP Measure"},
        {"7", 1, "Continuity Resistance"}, {"7", 2, "Insulation Resistance"}, {"7", 3, "Insulation Test Voltage"},
        {"7", 4, "ACV Output"}, {"7", 5, "Continuity Current"},
        {"8", 1, "Earth Bond Resistance"}, {"8", 2, "Earth Bond Current"}, {"8", 3, "Insulation Resistance"},
        {"8", 4, "Load Testing"}, {"8", 5, "Leakage Current"}, {"8", 6, "Flash Voltage"}, {"8", 7, "Flash Voltage"},
        {"8", 9, "Flash Voltage"}, {"8", 10, "Flash Voltage"}, {"8", 8, "Flash Current"}, {"8", 11, "Flash Current"},
        {"9", 1, "RCD Current"}, {"9", 2, "RCD Time"}, {"9", 3, "ACV Output"},
        {"A", 1, "Loop Resistance"}, {"A", 2, "ACV Output"}};
    // clang-format on
    if (function == 5 && type == QLatin1String("2"))
        return fourWire(test.TEST_VALUE) ? QStringLiteral("OHMS4 Source") : QStringLiteral("OHMS2 Source");
    if (function == 5 && type == QLatin1String("3"))
        return fourWire(test.METER_RANGE) ? QStringLiteral("OHMS4 Measure") : QStringLiteral("OHMS2 Measure");
    // No pair of type and function occurs twice in the table, so the order of the entries does not
    // matter. A new entry must keep it so, as the first match wins.
    for (const Entry& e : entries)
        if (type == QLatin1String(e.type) && function == e.function)
            return QString::fromLatin1(e.name);
    return {};
}

} // namespace runval::uncertainty
