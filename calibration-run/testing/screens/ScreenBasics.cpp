/*
 * Stateless helpers that work on a screen's ScreenValues and the run's current test.
 * LoadScreenNominal comes first: it fills the nominal, unit and scale that the formatting and
 * judging functions read afterwards. The per-cent functions give the deviation as a signed share
 * of the tolerance, and the caller stores it in PerSpec before asking for a verdict, a live line
 * or the out-of-specification question.
 */
#include "calibration-run/testing/screens/ScreenBasics.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "calibration-run/testing/screens/TestListLines.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <limits>

namespace runval {

namespace text = common::text;

void LoadScreenNominal(ScreenValues& s, const CurrentTestData& test) {
    const QString& nominal = test.NominalText;
    const text::NumberReading read = text::ReadStoredNumber(nominal);
    s.ScreenNominalUnit = read.whole() ? read.unit() : text::UnitOf(nominal);
    s.ScreenNominalValue = ValueOfText(nominal);
    s.ScreenUnitScale = text::PrefixScale(s.ScreenNominalUnit);
    // ScreenValueText divides by this scale, so 0 is replaced by 1.
    if (s.ScreenUnitScale == 0)
        s.ScreenUnitScale = 1;
    // The reading starts out equal to the nominal, in the same unit and scale; PerSpec is not
    // touched here.
    s.ReadingUnit = s.ScreenNominalUnit;
    s.ReadingValue = s.ScreenNominalValue;
    s.ReadingUnitScale = s.ScreenUnitScale;
}

QString ScreenValueText(const ScreenValues& screen, double value, const QString& pattern) {
    // With a scale of 0.001 and the unit "mV", a value of 0.01 is written as 10 in the pattern,
    // followed by "mV".
    return PatternText(value / screen.ScreenUnitScale, pattern) + screen.ScreenNominalUnit;
}

void LoadUncertaintyBars(ScreenValues& screen, const CurrentTestData& test) {
    screen.UncertaintyHalfWidth =
        UncertaintyHalfWidth(test.UncertaintyText, test.Limits.ToleranceUnit, test.Limits.UpperTolerance);
}

double UncertaintyValueOf(const QString& uncertaintyText) {
    return ValueOfText(uncertaintyText);
}

QString JudgeScreenReading(double reading, double tolerance, const ScreenValues& screen,
                           const CurrentTestData& test, int marginalPass) {
    // PerSpec is taken as it stands, so it must already belong to `reading`. The uncertainty text
    // is parsed at each call, so an edited text counts from the next verdict on.
    return JudgeReading(reading, screen.ScreenNominalValue, tolerance,
                        UncertaintyValueOf(test.UncertaintyText), screen.PerSpec, marginalPass);
}

QString CurrentLiveLine(const TestRun& run, const ScreenValues& screen, const QString& readingText) {
    const auto& t = run.CurrentTest;
    LiveLine in;
    in.testNumber = run.TestNumber;
    in.title = t.Title;
    in.nominalText = t.NominalText;
    in.readingText = readingText;
    in.readingUnit = screen.ReadingUnit;
    in.perSpec = screen.PerSpec;
    // A test without a result row keeps the LiveLine defaults for the swap mark and the previous
    // per cent.
    if (run.RunResults.hasRow(run.TestNumber)) {
        const ResultRow& row = run.RunResults.row(run.TestNumber);
        in.swapped = row[ResultRow::APV_Swap] == QLatin1String("1");
        in.previousPerSpec = row[ResultRow::Per_Spec_B];
    }
    in.valuePattern = run.ValuePattern;
    in.readingPattern = run.ReadingPattern;
    ListSections sections;
    sections.testSection = run.TestSection;
    return LiveTestListLine(in, sections);
}

QString OutOfSpecQuestion(double perSpec) {
    // The sign does not matter: -120 asks just as 120 does, and so does exactly 100. NaN fails
    // this comparison and therefore asks too; a test turned round to ">= 100" would lose that.
    if (std::fabs(perSpec) < 100)
        return {};
    return QStringLiteral("The current reading is ") + PerCentOfSpecText(perSpec) +
           QStringLiteral("% of instrument specification :");
}

double PerSpecOf(double reading, double nominal, double tolerance) {
    // Nominal 10, tolerance 0.1 and reading 10.05 give 50; a reading of 9.95 gives -50. The
    // tolerance must not be 0 here.
    return text::ToSingle((reading - nominal) / tolerance * 100);
}

double OverloadPerSpec(double reading, double nominal, double tolerance) {
    // A tolerance of 0 or less gives 0 instead of a division, which leads on to the infinite
    // result below. So does a huge tolerance: reading 9.9E37 against 1E38 is only about 99 %, yet
    // an overload must not pass.
    const double perSpec = tolerance > 0 ? PerSpecOf(reading, nominal, tolerance) : 0;
    if (std::fabs(perSpec) >= 100)
        return perSpec;
    constexpr double infinite = std::numeric_limits<double>::infinity();
    return reading < nominal ? -infinite : infinite;
}

int AutoStepPerSpec(const QString& proceedOnPass) {
    return text::ReadStoredNumber(proceedOnPass, text::AfterNumber::Nothing).truncated<int>().value_or(0);
}

int MinSamplesOf(const QString& minNoSampField) {
    const QString f = minNoSampField.trimmed();
    if (f.isEmpty() || f.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
        return 3;
    // Only an empty field or "A" means 3; other text without a whole number gives 0.
    return text::ReadStoredNumber(f, text::AfterNumber::Nothing).wholeNumber<int>().value_or(0);
}

} // namespace runval
