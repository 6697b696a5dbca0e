/*
 * Converts what is typed into the editor's boxes to the text the test's fields store, and stored
 * text to what the boxes show. Two constant tables drive it: one ties a control to its field and
 * length limit, the other lists the boxes that hold a number. storedNumberOfBox reads the number,
 * writes it without an exponent and shortens it where the field is narrow. numberBoxRefusal runs
 * the same conversion to judge a text, and storedTextOfBox falls back to the typed text when the
 * conversion refuses it. Lookups go by object name, so renaming a control means renaming its rows
 * here.
 */
#include "procedure-editor/editor/core/EditorControls.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

namespace stenrow {

using common::repositories::TestInformation;
using Kind = BoundControl::Kind;

namespace {

// Several controls can stand for one field: QUESTEXT, BEFPROMTEXT and COMTITTEXT share
// BEFORE_TEST_PROMPT, and DMMRNGLIST and COUNTEXT share METER_RANGE, so a new value from one
// replaces the value of the others. A member's name is no guide to its content: NegAccText, an
// accuracy, is kept in OUTPUT_TO_5051. Rows without a length get 0, which means no limit.
const BoundControl kBound[] = {
    {"TITLTEXT", Kind::Box, &TestInformation::TEST_TITLE, 20},
    {"TVALTEXT", Kind::List, &TestInformation::TEST_VALUE},
    {"DPText_0", Kind::List, &TestInformation::NUMBER_OF_DECIMAL_PLACES},
    {"DPText_1", Kind::List, &TestInformation::Read_DP},
    {"DMMRNGLIST", Kind::List, &TestInformation::METER_RANGE},
    {"VoltageList", Kind::List, &TestInformation::Noise},
    {"FREQTEXT", Kind::Box, &TestInformation::FREQUENCY, 6},
    {"COUNTEXT", Kind::Box, &TestInformation::METER_RANGE, 15},
    {"TotAccText", Kind::Box, &TestInformation::TOLERANCE_PLUS_VALUE, 15},
    {"UNCERTEXT", Kind::Box, &TestInformation::UNCERTAINTIES, 10},
    {"QUESTEXT", Kind::Box, &TestInformation::BEFORE_TEST_PROMPT, 80},
    {"PERVALTEXT", Kind::Box, &TestInformation::PCT_READING, 15},
    {"PERFSTEXT", Kind::Box, &TestInformation::PCT_FULL_SCALE, 15},
    {"INSTZEROTEXT", Kind::Box, &TestInformation::INST_ZERO, 15},
    {"NegAccText", Kind::Box, &TestInformation::OUTPUT_TO_5051, 15},
    {"BEFSCANTEXT", Kind::Box, &TestInformation::BEFORE_TEST_SCAN_TEXT, 20},
    {"BEFPROMTEXT", Kind::Box, &TestInformation::BEFORE_TEST_PROMPT, 80},
    {"CALSCANTEXT", Kind::Box, &TestInformation::CALIBRATION_SCAN_TEXT, 20},
    {"CALPROMTEXT", Kind::Box, &TestInformation::CALIBRATION_PROMPT, 80},
    {"SPEECHPROMTEXT", Kind::Box, &TestInformation::BLASTER_TEXT, 10},
    {"IEEE1TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_1, 30},
    {"IEEE2TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_2, 30},
    {"IEEE3TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_3, 30},
    {"IEEE4TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_4, 30},
    {"IEEE5TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_5, 30},
    {"IEEE6TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_6, 30},
    {"IEEE7TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_7, 30},
    {"IEEE8TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_8, 30},
    {"IEEE9TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_9, 30},
    {"IEEE10TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_10, 30},
    {"RS2321TEXT", Kind::Box, &TestInformation::RS232_TO_INST_1, 30},
    {"RS2322TEXT", Kind::Box, &TestInformation::RS232_TO_INST_2, 30},
    {"CALCOMTEXT", Kind::Box, &TestInformation::IEEE_CAL_COMMAND, 30},
    {"PreComText", Kind::Lines, &TestInformation::Pre_Com},
    {"PostComText", Kind::Lines, &TestInformation::Post_Com},
    {"FORMTEXT", Kind::Box, &TestInformation::FORMULATION, 50},
    {"MEASDELTEXT", Kind::Box, &TestInformation::DELAY_BEFORE_MEASUREMENT, 3},
    {"Text2", Kind::Box, &TestInformation::MinNoSamp, 5},
    {"Text3", Kind::Box, &TestInformation::ExtConProg, 80},
    {"Text1", Kind::Box, &TestInformation::ExtCalProg, 80},
    {"Text4", Kind::Box, &TestInformation::ExtCalPerSpec, 5},
    {"COMTITTEXT", Kind::Box, &TestInformation::BEFORE_TEST_PROMPT, 80},
};

// INSTRNGLIST, AMPFREQLIST, POPLIMIT, GRATLIST and PreTestText have no row in kBound, so their
// numbers are read and refused like the others but never shortened or checked for length.
const NumberBox kNumberBoxes[] = {
    {"TVALTEXT", "Test Value"},
    {"INSTRNGLIST", "Instrument Range"},
    {"DMMRNGLIST", "DMM Range"},
    {"COUNTEXT", "Display Counts"},
    {"TotAccText", "Accuracy (+)"},
    {"NegAccText", "Accuracy (-)"},
    {"PERVALTEXT", "% of Reading"},
    {"PERFSTEXT", "% of Range"},
    {"INSTZEROTEXT", "Instrument Zero"},
    {"FREQTEXT", "Frequency"},
    {"AMPFREQLIST", "Amplitude Frequency"},
    {"VoltageList", "Voltage"},
    {"DPText_0", "Number of D.P. (Test Value)"},
    {"DPText_1", "Number of D.P. (Reading)"},
    {"POPLIMIT", "Proceed on pass limit"},
    {"GRATLIST", "Graticule height"},
    {"SPEECHPROMTEXT", "Coil turns"},
    {"PreTestText", "Pre-test stability"},
    {"MEASDELTEXT", "Delay before measurement"},
    {"Text2", "Minimum number of samples"},
    {"Text4", "External calibration % of specification"},
};

// A number in its one form ("-1.0005E3") written without its exponent ("-1000.5"), as the
// editor's rules and the older programs read a value: the digits moved past the decimal sign.
QString withoutExponent(const QString& number) {
    // Only a capital E is found, so a caller with a number in another form must put it in capitals
    // first.
    const qsizetype e = number.indexOf(QLatin1Char('E'));
    if (e < 0)
        return number;
    const std::optional<int> power = common::text::StoredWholeNumber<int>(QStringView(number).mid(e + 1));
    QString mantissa = number.left(e);
    QString sign;
    // The sign is set aside so that the positions below count digits alone; it goes back on at the
    // end.
    if (mantissa.startsWith(QLatin1Char('-')) || mantissa.startsWith(QLatin1Char('+'))) {
        sign = mantissa.left(1);
        mantissa.remove(0, 1);
    }
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const QString digits = QString(mantissa).remove(QLatin1Char('.'));
    // The place of the decimal sign among the digits once the power is applied. "1.0005E3" has
    // digits "10005" and at = 1 + 3 = 4, giving "1000.5"; "1.5E-3" has at = -2, giving "0.0015";
    // "1.5E3" has at = 4 with two digits, giving "1500".
    const qsizetype at = (point < 0 ? mantissa.size() : point) + power.value_or(0);
    QString out;
    if (at <= 0)
        out = QStringLiteral("0.") + QString(-at, QLatin1Char('0')) + digits;
    else if (at >= digits.size())
        out = digits + QString(at - digits.size(), QLatin1Char('0'));
    else
        out = digits.left(at) + QLatin1Char('.') + digits.mid(at);
    // Zeros before the first digit of the whole part go, one stays before the decimal sign.
    while (out.size() > 1 && out.front() == QLatin1Char('0') && out[1] != QLatin1Char('.'))
        out.remove(0, 1);
    return sign + out;
}

// The row of a table of controls that has the object name, or null.
template <class Row, std::size_t N> const Row* rowNamed(const Row (&table)[N], const QString& name) {
    // The match is exact, capitals included, and the first row with the name wins. The row
    // returned lives in a constant table, so the pointer stays valid for the whole run.
    for (const Row& row : table)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

QStringList names(std::span<const char* const> of) {
    QStringList out;
    for (const char* name : of)
        out << QString::fromLatin1(name);
    return out;
}

} // namespace

std::span<const BoundControl> boundControls() {
    return kBound;
}

const BoundControl* boundControl(const QString& name) {
    return rowNamed(kBound, name);
}

std::span<const NumberBox> numberBoxes() {
    return kNumberBoxes;
}

const NumberBox* numberBox(const QString& name) {
    return rowNamed(kNumberBoxes, name);
}

std::optional<QString> storedNumberOfBox(const QString& control, const QString& typed) {
    if (!numberBox(control))
        return typed;
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(typed, common::text::AfterNumber::Unit);
    // Three outcomes are kept apart: a refused number gives nullopt, a text that is not read as a
    // number passes through as typed, and a number read whole goes on to be rewritten.
    if (read.refused())
        return std::nullopt;
    if (!read.whole())
        return typed;
    const QString stored = withoutExponent(read.number) + read.rest;
    // Where the field is narrower, the number's shortest form ("1" for "1.000") when that fits.
    const BoundControl* bound = boundControl(control);
    // The length counts the whole stored text, with whatever follows the number. A row with length
    // 0 is left alone.
    if (bound && bound->length > 0 && stored.size() > bound->length) {
        // FREQTEXT holds 6 characters, so "1.00000" (7) becomes "1". The capitals are needed
        // because QString::number writes a small "e", which withoutExponent would not find. If the
        // shortest form is still too long, the longer text is returned below and numberBoxRefusal
        // reports it.
        const QString shortest = withoutExponent(QString::number(read.value, 'g', 15).toUpper()) + read.rest;
        if (shortest.size() <= bound->length)
            return shortest;
    }
    return stored;
}

QString numberBoxRefusal(const QString& control, const QString& typed) {
    const NumberBox* box = numberBox(control);
    if (!box)
        return {};
    const QString caption = QString::fromLatin1(box->caption);
    const std::optional<QString> stored = storedNumberOfBox(control, typed);
    // The conversion gives no reason with its nullopt, so the text is read again, with the same
    // arguments, to get the wording of the refusal.
    if (!stored)
        return caption + QStringLiteral(": ") +
               common::text::ReadTypedNumber(typed, common::text::AfterNumber::Unit).refusal();
    const BoundControl* bound = boundControl(control);
    // The stored form is measured, not the typed one: a long text that shortens to fit is
    // accepted. The message still quotes what the user typed.
    if (bound && bound->length > 0 && stored->size() > bound->length)
        return QStringLiteral("%1: \"%2\" is longer than the %3 characters its field holds.")
            .arg(caption, typed.trimmed())
            .arg(bound->length);
    return {};
}

QString storedTextOfBox(const QString& control, const QString& typed) {
    // Keeping the refused text, rather than an empty one, leaves the check something to refuse
    // when it is given this text later.
    return storedNumberOfBox(control, typed).value_or(typed);
}

QString shownTextOfField(const QString& control, const QString& stored) {
    return numberBox(control) ? common::text::ShownNumberText(stored) : stored;
}

const std::vector<QStringList>& optionGroups() {
    // Built once, on the first call; later calls get the same list, so the reference stays good.
    // The groups taken from the header's arrays follow changes made there, while the two-button
    // groups are written out here.
    static const std::vector<QStringList> groups{
        names(kInputOptions),
        names(kPassAnswers),
        {QStringLiteral("BefPromYesOpt"), QStringLiteral("BefPromNoOpt")},
        {QStringLiteral("POPYesOpt"), QStringLiteral("POPNoOpt")},
        {QStringLiteral("IEEEDEF"), QStringLiteral("IEEECUST")},
        names(kStabilityOptions),
        names(kPrintOptions),
    };
    return groups;
}

} // namespace stenrow
