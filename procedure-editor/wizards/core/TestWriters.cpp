/*
 * Builds a wizard's test records in memory and works out the tolerance texts that go into them.
 * The Create functions and PageBreak get a numbered record from NewRecord and fill it through
 * SetField, which checks each text against the width the schema declares. SetUpProgress has to run
 * before the first counted record when progress is kept, because advance compares against the
 * totals it sets. The two tolerance calculators differ only in their absolute part and share one
 * sum, which toleranceText turns into a number with prefix and unit. The last functions read typed
 * boxes and format numbers for storage.
 */
#include "procedure-editor/wizards/core/TestWriters.h"

#include "common/schema/Schema.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/TypedValue.h"
#include "procedure-editor/library/core/ValueScanning.h"

#include <array>
#include <cmath>

namespace stenrow::wizards {

using common::repositories::RecordLayout;
using common::repositories::Text;

namespace {

// The declared width of each TEST_INFORMATION field, in the order of the record's members
// (0: no limit).
const std::vector<int>& fieldWidths() {
    // Built once, on the first call. Fields are matched by name without regard to case, and one
    // that is missing from the table or is not of type Text keeps 0, so SetField does not limit
    // it.
    static const std::vector<int> widths = [] {
        const auto names = RecordLayout<TestInformation>::names();
        const auto table = common::schema::testInformationTable();
        std::vector<int> out(names.size(), 0);
        for (size_t i = 0; i < names.size(); ++i)
            for (const auto& field : table.fields)
                if (field.name.compare(names[i], Qt::CaseInsensitive) == 0 &&
                    field.type == common::db::FieldType::Text)
                    out[i] = field.width;
        return out;
    }();
    return widths;
}

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// A text's number and its unit suffix: the characters after the last digit. The value's
// suffix loses every blank, the others their leading blanks.
struct Suffixed {
    double number = 0;
    QString suffix;
};
// Scans back from the end to the last digit, so "100 mA" gives 100 and "mA", and a text ending in
// a digit gives an empty suffix.
Suffixed suffixed(const QString& text, bool removeBlanks) {
    int end = static_cast<int>(text.size());
    while (end > 0 && !(text[end - 1] >= u'0' && text[end - 1] <= u'9'))
        --end;
    Suffixed out;
    out.suffix = text.mid(end);
    if (removeBlanks)
        out.suffix.remove(QLatin1Char(' '));
    else
        while (out.suffix.startsWith(QLatin1Char(' ')))
            out.suffix.remove(0, 1);
    out.number = common::text::ReadStoredNumber(text).value;
    return out;
}

// Numbers above this count as 0 in unitPart and valuePart. It lies below the largest float, about
// 3.4e38, which matters because unitPart casts to float.
constexpr double kLargest = 1e38;

// The range or absolute part: its scaled magnitude in single precision, 0 without a unit.
float unitPart(const Suffixed& part) {
    if (part.suffix.isEmpty() || part.number > kLargest)
        return 0;
    return static_cast<float>(std::fabs(part.number * UnitPrefixFactor(part.suffix)));
}

// The tolerance text of a sum in the value's unit.
QString toleranceText(double tolerance, const QString& valueSuffix) {
    struct Step {
        float limit;
        double divisor;
        const char* prefix;
    };
    static const std::array<Step, 13> steps{{{1e18f, 1e18, "E"},
                                             {1e15f, 1e15, "P"},
                                             {1e12f, 1e12, "T"},
                                             {1e9f, 1e9, "G"},
                                             {1e6f, 1e6, "M"},
                                             {1e3f, 1e3, "k"},
                                             {1.0f, 1.0, ""},
                                             {1e-3f, 1e-3, "m"},
                                             {1e-6f, 1e-6, "u"},
                                             {1e-9f, 1e-9, "n"},
                                             {1e-12f, 1e-12, "p"},
                                             {1e-15f, 1e-15, "f"},
                                             {1e-18f, 1e-18, "a"}}};
    // Compared in single precision, like the limits, so a sum that double arithmetic leaves a hair
    // under 0.001 still takes the "m" step instead of falling to "u".
    const float magnitude = static_cast<float>(std::fabs(tolerance));
    for (const Step& step : steps) {
        if (magnitude < step.limit)
            continue;
        QString number = common::text::FormatLocal(QString::number(tolerance / step.divisor, 'g', 15),
                                                   QStringLiteral("00000000.0"), QLocale::c());
        if (number.endsWith(QLatin1String(".0")))
            number.chop(2);
        if (common::text::ReadStoredNumber(number).value == 0)
            return {};
        // The value's own prefix is already multiplied into the sum, so it is dropped before the
        // step's prefix goes on: for a value in "mA" a sum of 0.0059 picks "m", leaves "A" and
        // gives "5.9mA".
        QString unit = valueSuffix;
        if (!unit.isEmpty() && QStringLiteral("TGMkmunpf").contains(unit.front()))
            unit.remove(0, 1);
        return number + QString::fromUtf8(step.prefix) + unit;
    }
    // Reached when the sum is below the smallest step, zero included; the tolerance is then an
    // empty text.
    return {};
}

double valuePart(const Suffixed& value) {
    return value.number > kLargest ? 0 : std::fabs(value.number * UnitPrefixFactor(value.suffix));
}

// Adds the three parts in the base unit. For "100mA" at 2 % of reading, a range of "200mA" at 1 %
// and an absolute of 0.005, that is 0.002 + 0.002 + 0.005 = 0.009, written "9mA". A range without
// a unit adds nothing.
QString tolerance(const QString& value, const QString& range, float absolutePart, const QString& pctReading,
                  const QString& pctRange) {
    const Suffixed v = suffixed(value, true);
    const double total = valuePart(v) / 100 * common::text::ReadStoredNumber(pctReading).value +
                         static_cast<double>(unitPart(suffixed(range, false))) / 100 *
                             common::text::ReadStoredNumber(pctRange).value +
                         static_cast<double>(absolutePart);
    return toleranceText(total, v.suffix);
}

} // namespace

// The first step is added here, ahead of any record. A count of 40 gives a BuildStep of 2.5, a
// BuildStepRounded of 2 (half to even), a first mark of 2 and a total of 2.5. The lower bound of 1
// keeps the mark moving when there are more than 200 tests.
void WizardRecords::SetUpProgress(int count) {
    BuildProgressTotal = 0;
    BuildStep = 100.0 / count;
    BuildStepRounded = std::max(1, static_cast<int>(common::text::RoundHalfEven(100.0 / count, 0)));
    ProgressValue = BuildStepRounded;
    BuildProgressTotal += BuildStep;
}

void WizardRecords::advance() {
    if (!keepsProgress_)
        return;
    BuildProgressTotal += BuildStep;
    // At most one mark is taken per record, and none from 100 up. With 40 tests the first counted
    // record brings the total to 5 and takes mark 2, the second brings it to 7.5 and takes mark 4.
    if (BuildProgressTotal >= ProgressValue && ProgressValue < 100) {
        pendingMark_ = ProgressValue;
        ProgressValue += BuildStepRounded;
    }
}

// The progress advances first so that its mark lands on this record; the pending mark is then
// cleared, so an uncounted record gets none. records_ and marks_ grow together and share their
// index. The returned reference holds only until the next record is added, since the vector may
// move its contents.
TestInformation& WizardRecords::NewRecord(bool counted) {
    if (counted)
        advance();
    TestInformation& record = records_.emplace_back();
    record.TEST_NUMBER = QString::number(NextTestNumber++);
    marks_.push_back(pendingMark_);
    pendingMark_ = -1;
    return record;
}

void WizardRecords::Reserve(size_t count) {
    records_.reserve(count);
    marks_.reserve(count);
}

bool WizardRecords::SetField(TestInformation& record, Text TestInformation::*field, const QString& value) {
    // The position found here also indexes fieldWidths(), so both must follow the member order of
    // RecordLayout. A text exactly as long as the width still fits.
    const auto members = RecordLayout<TestInformation>::members();
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i] != field)
            continue;
        const int width = fieldWidths()[i];
        if (width > 0 && value.size() > width)
            return false;
        record.*field = value.isNull() ? QStringLiteral("") : value;
        return true;
    }
    return false;
}

// Still answers after TakeRecords, which moves out the records but leaves the marks.
std::optional<int> WizardRecords::markOf(size_t index) const {
    if (index >= marks_.size() || marks_[index] < 0)
        return std::nullopt;
    return marks_[index];
}

// Title, blank line and page break all have TEST_TYPE 6 and are told apart by PRINT_RESULTS: 5, 6
// and 7. A title too long for its field is left out, but the record stays and keeps its number.
void WizardRecords::CreateTitleTest(const QString& title) {
    TestInformation& r = NewRecord(true);
    SetField(r, &TestInformation::TEST_TYPE, s("6"));
    SetField(r, &TestInformation::PRINT_RESULTS, s("5"));
    SetField(r, &TestInformation::BEFORE_TEST_PROMPT, title);
}

void WizardRecords::CreateBlankLine() {
    TestInformation& r = NewRecord(true);
    SetField(r, &TestInformation::TEST_TYPE, s("6"));
    SetField(r, &TestInformation::PRINT_RESULTS, s("6"));
}

void WizardRecords::PageBreak() {
    TestInformation& r = NewRecord(false);
    SetField(r, &TestInformation::TEST_TYPE, s("6"));
    SetField(r, &TestInformation::PRINT_RESULTS, s("7"));
}

void WizardRecords::CreateGeneralTest(const QString& type, const QString& function, const QString& title,
                                      const QString& value, const QString& prompt,
                                      const QString& percentage) {
    TestInformation& r = NewRecord(true);
    const bool shortForm = generalTest_ == GeneralTestFields::Short;
    SetField(r, &TestInformation::TEST_TYPE, type);
    SetField(r, &TestInformation::TEST_FUNCTION, function);
    // Cut before SetField sees it, so a long title is shortened to 20 characters where SetField
    // alone could drop it whole.
    SetField(r, &TestInformation::TEST_TITLE, title.left(20));
    SetField(r, &TestInformation::INPUT_METHOD, s("1"));
    // The short form leaves these four fields unset, so the percentage passed in is ignored there.
    if (!shortForm) {
        SetField(r, &TestInformation::FREQUENCY, s("1000"));
        SetField(r, &TestInformation::WAVEFORM, s("3"));
        SetField(r, &TestInformation::GRATICULE_HEIGHT, s("6"));
        SetField(r, &TestInformation::PCT_READING, percentage);
    }
    SetField(r, &TestInformation::TEST_VALUE, value);
    if (generalTest_ == GeneralTestFields::Full) // the oscilloscope's timebase tests show two decimals
        SetField(r, &TestInformation::NUMBER_OF_DECIMAL_PLACES,
                 type == u"1" && function == u"2" ? s("2") : s("1"));
    SetField(r, &TestInformation::PROMPT_BEFORE_TEST, s("2"));
    SetField(r, &TestInformation::BEFORE_TEST_PROMPT, prompt);
    SetField(r, &TestInformation::CAL_INSTRUMENT, s("0"));
    SetField(r, &TestInformation::PROCEED_ON_PASS, s("Y"));
    SetField(r, &TestInformation::PRINT_RESULTS, s("1"));
}

QString CalcTolValue(const QString& value, const QString& range, const QString& absolute,
                     const QString& pctReading, const QString& pctRange, int /*decimals*/) {
    return tolerance(value, range, unitPart(suffixed(absolute, false)), pctReading, pctRange);
}

QString CalcTolValueCounts(const QString& value, const QString& range, const QString& counts,
                           const QString& pctReading, const QString& pctRange, int decimals) {
    // Counts are made whole, half to even, so "2.5" counts as 2. The absolute part comes from the
    // value's own resolution, so the counts need no unit, unlike the absolute in CalcTolValue.
    const int wholeCounts =
        static_cast<int>(common::text::RoundHalfEven(common::text::ReadStoredNumber(counts).value, 0));
    const float absolutePart = std::fabs(ScaledResolution(value, decimals, wholeCounts));
    return tolerance(value, range, absolutePart, pctReading, pctRange);
}

std::optional<double> typedNumber(const QString& text) {
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(text, common::text::AfterNumber::Nothing);
    return read.whole() ? std::optional<double>(read.value) : std::nullopt;
}

// An empty answer does not mean that typedNumber succeeds: a blank box gives an empty text here
// and nullopt there. This reading also allows a unit after the number, which typedNumber does not.
QString typedRefusal(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    return common::text::ReadTypedNumber(text, common::text::AfterNumber::Unit).refusal();
}

QString namingBox(const QString& line, const QString& box) {
    const QString refusal = typedRefusal(box);
    return refusal.isEmpty() ? line : line + QLatin1Char(' ') + refusal;
}

QString storedNumber(double value) {
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is stored as "0.3". From 1e15
    // up the text switches to exponent form, "1e+15".
    return QString::number(value, 'g', 15);
}

} // namespace stenrow::wizards
