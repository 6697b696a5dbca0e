/*
 * Follows a nominal value from its text to the test screen. A number of decimals gives a pattern
 * of zeros, the nominal is scaled into the screen's unit and written with that pattern, and
 * ShowNominalValue stores the results and shows the text in the box for the kind of test.
 * FakeScreen supplies the unit, pattern and kind and records what is set and shown.
 */
#include "calibration-run/maths/DisplayPatterns.h"
#include "MathsFakes.h"
#include "NumberLocales.h"

#include <gtest/gtest.h>

using namespace runval;
using mathstest::local;

namespace {

TEST(DisplayPatterns, PatternsByDecimals) {
    // From 0 to 8 decimals the pattern keeps ten digits in all: three decimals leave seven places
    // before the point, eight leave two. Nine and the negative numbers fall back to the pattern
    // for eight.
    const struct {
        int decimals;
        const char* pattern;
    } cases[] = {{0, "0000000000"},  {1, "000000000.0"}, {3, "0000000.000"},  {7, "000.0000000"},
                 {8, "00.00000000"}, {9, "00.00000000"}, {-1, "00.00000000"}, {-2, "00.00000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(DecimalPattern(c.decimals), QLatin1String(c.pattern)) << c.decimals;

    // A reading setting of -1 means the same pattern as the value, so both have three decimals.
    const DecimalFormats same = SetDecimalFormats(3, -1);
    EXPECT_EQ(same.valuePattern, QStringLiteral("0000000.000"));
    EXPECT_EQ(same.readingPattern, same.valuePattern);
    const DecimalFormats own = SetDecimalFormats(2, 5);
    EXPECT_EQ(own.valuePattern, QStringLiteral("00000000.00"));
    EXPECT_EQ(own.readingPattern, QStringLiteral("00000.00000"));
    // Only -1 copies the value's pattern. -2 is treated as a number of decimals and ends in the
    // fallback of eight.
    EXPECT_EQ(SetDecimalFormats(2, -2).readingPattern, QStringLiteral("00.00000000"));
}

TEST(DisplayPatterns, NominalInTheScreenUnitUnderBothDecimalSigns) {
    // The leading zeros of the pattern are not shown: 0.0025 in mV is 2.500mV. "100R4" is 100 with
    // the unit R4, not 100.4, and "12" has no unit and takes the screen's. 0.001125 is 1.125 in mV
    // and becomes 1.13; its negative rounds away from zero in the same way.
    const struct {
        const char* nominal;
        const char* unit;
        int decimals;
        const char* expected;
    } cases[] = {
        {"0.0025", "mV", 3, "2.500mV"},    {"2.5mV", "V", 4, "0.0025V"},
        {"0.001125", "mV", 2, "1.13mV"}, // 1.125: half away from zero
        {"-0.001125", "mV", 2, "-1.13mV"}, {"10kR", "kR", 1, "10.0kR"},
        {"1,5V", "V", 2, "1.50V"}, // decimal comma in the nominal text
        {"100R4", "R4", 0, "100R4"},       {"12", "V", 0, "12V"},
    };
    for (const QLocale& locale : mathstest::decimalSignLocales()) {
        mathstest::LocaleScope scope(locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.nominal);
            const NominalDisplay d = FormatNominalForScreen(
                QString::fromUtf8(c.nominal), QString::fromUtf8(c.unit), DecimalPattern(c.decimals));
            EXPECT_EQ(d.text, local(QString::fromUtf8(c.expected), locale));
        }
    }
}

// The prefix adds no digit to the nominal: a single-precision milli (0.0010000000475) would show
// 2.50000012mV with eight decimals.
TEST(DisplayPatterns, NominalValueKeepsTheDigitsWritten) {
    const NominalDisplay d =
        FormatNominalForScreen(QStringLiteral("2.5mV"), QStringLiteral("mV"), DecimalPattern(3));
    // Compared exactly on purpose: the value has to be the very double that 0.0025 gives, and a
    // tolerance would let a less precise prefix through.
    EXPECT_EQ(d.screenNominalValue, 0.0025);
    EXPECT_DOUBLE_EQ(d.screenUnitScale, 1e-3);
    EXPECT_EQ(d.text, testsupport::Shown("2.500mV"));
    const NominalDisplay eight =
        FormatNominalForScreen(QStringLiteral("2.5mV"), QStringLiteral("mV"), DecimalPattern(8));
    EXPECT_EQ(eight.text, testsupport::Shown("2.50000000mV"));
}

// The getters return fields a test can set beforehand, and the setters only record. Value and
// scale start at -1, which no case here expects, so a setter that was never called shows up.
class FakeScreen : public NominalDisplayContext {
public:
    QString unit = QStringLiteral("mV");
    QString pattern = DecimalPattern(3);
    common::schema::TestKind kind = common::schema::TestKind::None;
    double nominalValue = -1;
    double unitScale = -1;
    QString currentNominal;
    // Keeps each call in order, so a test can see that a box was filled once, or not at all.
    std::vector<std::pair<NominalTarget, QString>> shown;

    QString screenNominalUnit() const override { return unit; }
    QString valuePattern() const override { return pattern; }
    common::schema::TestKind testKind() const override { return kind; }
    void setScreenNominalValue(double value) override { nominalValue = value; }
    void setScreenUnitScale(double scale) override { unitScale = scale; }
    void setCurrentNominalText(const QString& text) override { currentNominal = text; }
    void showNominal(NominalTarget target, const QString& text) override { shown.emplace_back(target, text); }
};

TEST(DisplayPatterns, ShowNominalValueStoresAndShowsOnTheTestsScreen) {
    const struct {
        const char* kind;
        NominalTarget target;
    } cases[] = {{"Dorvanex", NominalTarget::MulFormNomBox},
                 {"LoopMains", NominalTarget::MulFormNomBox},
                 {"Falwick", NominalTarget::GenFormNomBox},
                 {"PATC2VL", NominalTarget::GenFormNomBox},
                 {"Harnlode", NominalTarget::ScopeFormNomBox},
                 {"Value", NominalTarget::ValueFormNomBox},
                 {"YesNo", NominalTarget::None},
                 {"PresSource", NominalTarget::None}};
    for (const auto& c : cases) {
        FakeScreen screen;
        screen.kind = common::schema::testKindFromWord(QString::fromUtf8(c.kind));
        // Makes sure the word was recognised as the kind it names; otherwise the case would test
        // some other kind under the wrong label.
        ASSERT_EQ(common::schema::kindWord(screen.kind), QString::fromUtf8(c.kind));
        QString text = QStringLiteral("0.0025");
        // The text is passed by reference and rewritten: it goes in as "0.0025" and comes out as
        // the text shown on the screen.
        ShowNominalValue(text, screen);
        EXPECT_EQ(text, testsupport::Shown("2.500mV")) << c.kind;
        EXPECT_EQ(screen.currentNominal, text) << c.kind;
        EXPECT_NEAR(screen.nominalValue, 0.0025, 1e-15);
        EXPECT_DOUBLE_EQ(screen.unitScale, 1e-3);
        // A kind without a nominal box still has its value, scale and current text stored, as
        // checked above; only the showing is left out.
        if (c.target == NominalTarget::None) {
            EXPECT_TRUE(screen.shown.empty()) << c.kind;
        } else {
            ASSERT_EQ(screen.shown.size(), 1u) << c.kind;
            EXPECT_EQ(screen.shown[0].first, c.target) << c.kind;
            EXPECT_EQ(screen.shown[0].second, text);
        }
    }
}

} // namespace
