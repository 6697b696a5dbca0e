/*
 * Tests the functions that turn typed numbers into stored text and the WizardRecords class that
 * builds test records in memory. The first half works out tolerances and reads numbers under
 * several default locales, expecting the same stored form from each accepted entry. The second
 * half creates records and checks their numbering, their field contents, the difference between an
 * empty text and Null, and the progress marks. The default locale is shared by the whole process,
 * so tests that change it put it back.
 */
#include "procedure-editor/wizards/core/TestWriters.h"
#include "procedure-editor/wizards/core/AccuracyBoxes.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace stenrow::wizards;

namespace {

// Each case runs under a "." and a "," locale: what is stored always has ".".
class LocaleTest : public ::testing::TestWithParam<QLocale::Language> {
public:
    // QLocale() without arguments is a copy of the current default, so it has to be taken before
    // setDefault replaces it.
    void SetUp() override {
        saved_ = QLocale();
        QLocale::setDefault(QLocale(GetParam()));
    }
    void TearDown() override { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

using TolValue = LocaleTest;

// The tolerance is the sum of its parts: the absolute amount, a percentage of the value and a
// percentage of the range. For 30mA with 5mA, 2 and 1 that is 5 + 0.6 + 0.3 = 5.9mA. The prefix
// then shifts to suit the size, so 10 percent of 3mA comes out as 300uA, not 0.3mA. An absolute or
// range lacking its unit gives an empty result.
TEST_P(TolValue, GivesOneDecimalAPrefixAndTheValuesUnit) {
    struct Case {
        const char *value, *range, *absolute, *reading, *ofRange, *expected;
    } cases[] = {
        {"30mA", "30mA", "5mA", "2", "1", "5.9mA"},
        {"3mA", "", "", "10", "", "300uA"},
        {"10V", "", "", "0.5", "", "50mV"},
        {"1kV", "", "", "2", "", "20V"},
        {"230V", "", "2V", "", "", "2V"},
        {"230V", "", "2", "", "", ""}, // an absolute without unit is none
        {"", "", "", "", "", ""},
        {"10fF", "", "", "20", "", "2fF"},
        {"30mA", "30", "", "", "10", ""}, // a range without unit is none
        {"15mA", "30mA", "", "10", "", "1.5mA"},
        {"200ms", "200ms", "5ms", "", "", "5ms"},
        {"10V", "", "", "0,5", "", "50mV"}, // a decimal comma typed
        {"1,5kV", "", "", "2", "", "30V"},  // in the value too
        {"100mA", "", "", "0.25", "", "250uA"},
        {"1GR", "", "", "3", "", "30MR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(c.value, c.range, c.absolute, c.reading, c.ofRange)
                         .toStdString());
        // The expected text has a point under both locales, so a result formatted by the default
        // locale would fail in German.
        EXPECT_EQ(CalcTolValue(c.value, c.range, c.absolute, c.reading, c.ofRange, 2), QString(c.expected));
    }
}

// One count is one unit in the last displayed decimal, in the value's own prefix. For 10V with 3
// decimals a count is 1mV, so 2 counts and 0.1 percent give 2 + 10 = 12mV. For 100mV with 2
// decimals it is 10uV: 5 counts are 50uV, 0.05 percent of the value adds 50uV and 0.01 percent of
// the 200mV range adds 20uV, 120uV in all.
TEST_P(TolValue, CountsAreDisplayDigitsOfTheValue) {
    struct Case {
        const char *value, *range, *counts, *reading, *ofRange;
        int decimals;
        const char* expected;
    } cases[] = {
        {"10V", "", "2", "0.1", "", 3, "12mV"},
        {"10V", "", "2,5", "", "", 3, "2mV"}, // counts rounded half to even
        {"10V", "", "3.5", "", "", 3, "4mV"},
        {"100mV", "200mV", "5", "0.05", "0.01", 2, "120uV"},
        {"1kR", "", "1", "", "", 1, "100R"},
        {"10V", "", "", "", "", 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value + std::string(" ") + c.counts);
        EXPECT_EQ(CalcTolValueCounts(c.value, c.range, c.counts, c.reading, c.ofRange, c.decimals),
                  QString(c.expected));
    }
}

// Runs each TEST_P above twice, once with a point and once with a comma as the locale's decimal
// sign.
INSTANTIATE_TEST_SUITE_P(Locales, TolValue, ::testing::Values(QLocale::English, QLocale::German));

// Surrounding blanks are ignored, but a second separator, a unit or an empty text gives no value
// at all, so a caller can tell "nothing readable" from zero.
TEST(TypedNumber, TakesEitherDecimalSignAndRefusesTheRest) {
    EXPECT_EQ(typedNumber(" 2,5 "), 2.5);
    EXPECT_EQ(typedNumber("2.5"), 2.5);
    EXPECT_EQ(typedNumber("-1"), -1.0);
    for (const char* bad : {"", "  ", "2,5,1", "1.2.3", "5mA", "abc", "2.5,0"})
        EXPECT_FALSE(typedNumber(bad).has_value()) << bad;
    EXPECT_EQ(storedNumber(2.5), "2.5");
    EXPECT_EQ(storedNumber(5), "5");
}

// The pages' boxes read a number as the locale writes it, its grouping included, or refuse it;
// what they store has a point and no grouping whatever the locale.
TEST(TypedNumber, EachLocalesGroupingIsReadWholeAndStoredInOneForm) {
    // Kept for the last line of the test. The checks in between are EXPECTs, which carry on after
    // a failure; an ASSERT could return early and leave a foreign locale set for later tests.
    const QLocale before;
    const struct {
        const char* typed;
        // The columns must stay in the order of the locales array, since both are indexed by l.
        // "1,000" shows why they differ: the comma is grouping in C, en_US and ja_JP, giving 1000,
        // but a decimal sign in the others, giving 1. "2,5" cannot be grouping, so it is 2.5 in
        // all six.
        const char* read[6]; // C, en_US, de_DE, fr_FR, de_CH, ja_JP; nullptr: refused
    } cases[] = {
        {"1,000.5", {"1000.5", "1000.5", nullptr, nullptr, nullptr, "1000.5"}},
        {"1.000,5", {nullptr, nullptr, "1000.5", nullptr, nullptr, nullptr}},
        {"1'000.5", {nullptr, nullptr, nullptr, nullptr, "1000.5", nullptr}},
        {"1\u2019000.5", {nullptr, nullptr, nullptr, nullptr, "1000.5", nullptr}},
        {"1\u202F000,5", {nullptr, nullptr, nullptr, "1000.5", nullptr, nullptr}},
        {"1 000,5", {nullptr, nullptr, nullptr, "1000.5", nullptr, nullptr}},
        {"1,000", {"1000", "1000", "1", "1", "1", "1000"}},
        {"2,5", {"2.5", "2.5", "2.5", "2.5", "2.5", "2.5"}},
    };
    const char* const locales[] = {"C", "en_US", "de_DE", "fr_FR", "de_CH", "ja_JP"};
    for (size_t l = 0; l < std::size(locales); ++l) {
        SCOPED_TRACE(locales[l]);
        QLocale::setDefault(QLocale(QString::fromLatin1(locales[l])));
        for (const auto& c : cases) {
            const QString typed = QString::fromUtf8(c.typed);
            SCOPED_TRACE(typed.toStdString());
            const char* read = c.read[l];
            EXPECT_EQ(typedNumber(typed),
                      read ? std::optional<double>(QString::fromLatin1(read).toDouble()) : std::nullopt);
            // The store functions take the box's text by reference and rewrite it when they accept
            // it, so each gets its own copy.
            QString percent = typed;
            EXPECT_EQ(storePercent(percent), read != nullptr);
            // A refused text stays exactly as typed.
            EXPECT_EQ(percent, read ? QString::fromLatin1(read) : typed);
            QString absolute = typed + QStringLiteral("mR");
            // The absolute form resolves the prefix: "2,5mR" is stored as 0.0025R, hence the
            // division by 1000 below.
            EXPECT_EQ(storeAbsolute(absolute, QStringLiteral("R"), AbsoluteForm::WithUnit), read != nullptr);
            QString quantity = typed + QStringLiteral(" kR");
            // A quantity keeps its prefix and loses the space: "2,5 kR" becomes "2.5kR".
            EXPECT_EQ(storeQuantity(quantity, QStringLiteral("R")), read != nullptr);
            if (read) {
                EXPECT_EQ(absolute,
                          QString::number(QString::fromLatin1(read).toDouble() / 1000, 'g', 12) + "R");
                EXPECT_EQ(quantity, QString::fromLatin1(read) + QStringLiteral("kR"));
            }
        }
    }
    QLocale::setDefault(before);
}

// A number no double holds is refused, never stored as the largest double (a 309-digit
// percentage); full-width digits are the digits they are; U+2212 is minus. The word that ends a
// page's line for such a box names it.
TEST(TypedNumber, ANumberPastADoubleIsRefusedAndFullWidthDigitsAreRead) {
    // A 1 with 400 zeros; the largest double is about 1.8E308.
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    EXPECT_FALSE(typedNumber(huge).has_value());
    EXPECT_FALSE(typedNumber(QStringLiteral("1E400")).has_value());
    QString percent = huge;
    EXPECT_FALSE(storePercent(percent));
    EXPECT_EQ(percent, huge); // left as typed, for the page to name it
    EXPECT_TRUE(typedRefusal(huge).contains(huge));
    QString wide = QStringLiteral("\uFF11\uFF10");
    EXPECT_TRUE(storePercent(wide));
    EXPECT_EQ(wide, QStringLiteral("10"));
    EXPECT_EQ(typedNumber(QStringLiteral("\u22125")), -5.0);
    // A number that can be read yields no refusal text.
    EXPECT_EQ(typedRefusal(QStringLiteral("2.5")), QString());
}

// Reads a field through a member pointer and shows Null as "<null>", so that a field never set
// cannot pass for one set to an empty text.
QString field(const TestInformation& t, common::repositories::Text TestInformation::*member) {
    return t.*member ? *(t.*member) : QStringLiteral("<null>");
}

TEST(WizardRecords, TitleBlankAndGeneralRecordsTakeConsecutiveNumbers) {
    WizardRecords records(GeneralTestFields::Full, false);
    // Numbering goes on from whatever is set here, as an append needs. Four records from 5 take
    // the numbers 5 to 8 and leave 9 as the next.
    records.NextTestNumber = 5;
    const QString longTitle = QStringLiteral("A title of more than twenty characters");
    records.CreateTitleTest(longTitle);
    records.CreateBlankLine();
    records.CreateGeneralTest("5", "", longTitle, "YES", "Does it work?", "");
    records.CreateGeneralTest("1", "2", "Timebase", "1ms", "", "3");
    ASSERT_EQ(records.records().size(), 4u);
    EXPECT_EQ(records.NextTestNumber, 9);
    const auto& r = records.records();
    using T = TestInformation;
    EXPECT_EQ(field(r[0], &T::TEST_NUMBER), "5");
    EXPECT_EQ(field(r[0], &T::TEST_TYPE), "6");
    // PRINT_RESULTS tells the kinds apart: 5 for a title, 6 for a blank line and 1 for a test.
    EXPECT_EQ(field(r[0], &T::PRINT_RESULTS), "5");
    EXPECT_EQ(field(r[0], &T::BEFORE_TEST_PROMPT), longTitle); // whole
    EXPECT_EQ(field(r[1], &T::TEST_NUMBER), "6");
    EXPECT_EQ(field(r[1], &T::PRINT_RESULTS), "6");
    EXPECT_EQ(field(r[1], &T::BEFORE_TEST_PROMPT), "<null>");

    const T& general = r[2];
    // TEST_TITLE is cut to 20 characters, whereas a title record keeps its whole text in
    // BEFORE_TEST_PROMPT.
    EXPECT_EQ(field(general, &T::TEST_TITLE), longTitle.left(20));
    struct Expect {
        common::repositories::Text T::*member;
        const char* value;
    } expected[] = {{&T::TEST_TYPE, "5"},
                    {&T::TEST_FUNCTION, ""},
                    {&T::INPUT_METHOD, "1"},
                    {&T::FREQUENCY, "1000"},
                    {&T::WAVEFORM, "3"},
                    {&T::GRATICULE_HEIGHT, "6"},
                    {&T::PCT_READING, ""},
                    {&T::TEST_VALUE, "YES"},
                    {&T::NUMBER_OF_DECIMAL_PLACES, "1"},
                    {&T::PROMPT_BEFORE_TEST, "2"},
                    {&T::BEFORE_TEST_PROMPT, "Does it work?"},
                    {&T::CAL_INSTRUMENT, "0"},
                    {&T::PROCEED_ON_PASS, "Y"},
                    {&T::PRINT_RESULTS, "1"},
                    {&T::TOLERANCE_PLUS_VALUE, "<null>"}};
    // Apart from the type, function, value, prompt and percentage passed in, these are constants
    // the writer fills in. The last entry confirms that a general test leaves the tolerance Null.
    for (const auto& e : expected)
        EXPECT_EQ(field(general, e.member), e.value);
    // Type 1 with function 2 gets 2 decimals, where the type 5 record above gets 1.
    EXPECT_EQ(field(r[3], &T::NUMBER_OF_DECIMAL_PLACES), "2"); // an oscilloscope timebase test
}

TEST(WizardRecords, GeneralTestFieldsFollowThePage) {
    using T = TestInformation;
    // The form is fixed when the writer is made and decides which fields are filled. NoDecimals
    // leaves out just the decimal places, and Short leaves the five fields listed below Null, even
    // the percentage that was passed in.
    WizardRecords noDecimals(GeneralTestFields::NoDecimals, false);
    noDecimals.CreateGeneralTest("5", "", "T", "YES", "P", "2");
    EXPECT_EQ(field(noDecimals.records()[0], &T::NUMBER_OF_DECIMAL_PLACES), "<null>");
    EXPECT_EQ(field(noDecimals.records()[0], &T::PCT_READING), "2");
    WizardRecords shortForm(GeneralTestFields::Short, false);
    shortForm.CreateGeneralTest("5", "", "T", "YES", "P", "2");
    for (auto member :
         {&T::PCT_READING, &T::FREQUENCY, &T::WAVEFORM, &T::GRATICULE_HEIGHT, &T::NUMBER_OF_DECIMAL_PLACES})
        EXPECT_EQ(field(shortForm.records()[0], member), "<null>");
    EXPECT_EQ(field(shortForm.records()[0], &T::PROCEED_ON_PASS), "Y");
}

// A text too long for its field is dropped, not cut, and the field stays Null. The other fields
// and the number are kept, so the numbering has no gap: the blank line is still number 3.
TEST(WizardRecords, AFieldThatDoesNotFitIsLeftOutAndTheRecordKeepsItsNumber) {
    WizardRecords records(GeneralTestFields::Full, false);
    records.CreateGeneralTest("5", "", "T", "a value far too long for its field", "P", "");
    records.CreateTitleTest(QString(81, QLatin1Char('x'))); // BEFORE_TEST_PROMPT holds 80
    records.CreateBlankLine();
    using T = TestInformation;
    EXPECT_EQ(field(records.records()[0], &T::TEST_VALUE), "<null>");
    EXPECT_EQ(field(records.records()[0], &T::BEFORE_TEST_PROMPT), "P");
    EXPECT_EQ(field(records.records()[1], &T::BEFORE_TEST_PROMPT), "<null>");
    EXPECT_EQ(field(records.records()[2], &T::TEST_NUMBER), "3");
    TestInformation t;
    // SetField returns false when the text does not fit, as with two characters for TEST_TYPE.
    EXPECT_FALSE(WizardRecords::SetField(t, &T::TEST_TYPE, "55"));
    EXPECT_TRUE(WizardRecords::SetField(t, &T::TEST_TYPE, "5"));
}

// The writers' tables give every field they write a text: an empty one is stored as the empty
// text a procedure made in the editor has, never as Null, whatever form of empty the page hands
// in. Only the fields no writer sets stay Null.
TEST(WizardRecords, AnEmptyTextIsStoredEmptyNeverNull) {
    using T = TestInformation;
    WizardRecords records(GeneralTestFields::Full, false);
    records.CreateGeneralTest("5", QString(), "T", "YES", "P", QString());
    // The reference points at the record held by the writer, so the fields set through it are read
    // back as r[1].
    TestInformation& own = records.NewRecord(false);
    for (auto member : {&T::UNCERTAINTIES, &T::WAVEFORM, &T::GRATICULE_HEIGHT, &T::TOLERANCE_PCT,
                        &T::TOLERANCE_MINUS_VALUE})
        EXPECT_TRUE(WizardRecords::SetField(own, member, QString()));
    const auto& r = records.records();
    for (auto member : {&T::TEST_FUNCTION, &T::PCT_READING}) {
        ASSERT_TRUE((r[0].*member).has_value());
        EXPECT_TRUE((r[0].*member)->isEmpty());
        // In Qt a QString() is both empty and null, while "" is empty but not null. The isNull
        // check makes sure the null form passed in was turned into a real empty text.
        EXPECT_FALSE((r[0].*member)->isNull());
    }
    for (auto member : {&T::UNCERTAINTIES, &T::WAVEFORM, &T::GRATICULE_HEIGHT, &T::TOLERANCE_PCT,
                        &T::TOLERANCE_MINUS_VALUE}) {
        ASSERT_TRUE((r[1].*member).has_value());
        EXPECT_FALSE((r[1].*member)->isNull());
    }
    EXPECT_FALSE(r[1].TOLERANCE_PLUS_VALUE.has_value()); // not written: Null
}

// The exact step is 100 divided by the count. The mark uses it rounded half to even, so 12.5 gives
// 12, and never below 1, so the 0.5 of 200 tests gives 1 and not 0.
TEST(WizardRecords, ProgressStepsAndMarks) {
    struct Case {
        int count;
        double step;
        int rounded;
    } cases[] = {{12, 100.0 / 12, 8}, {8, 12.5, 12}, {19, 100.0 / 19, 5},
                 {67, 100.0 / 67, 1}, {200, 0.5, 1}, {1, 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        WizardRecords records(GeneralTestFields::Full, true);
        records.SetUpProgress(c.count);
        EXPECT_DOUBLE_EQ(records.BuildStep, c.step);
        EXPECT_EQ(records.BuildStepRounded, c.rounded);
        // The value starts one step in, so the first record already has a mark above zero.
        EXPECT_EQ(records.ProgressValue, c.rounded);
    }
    // Eight counted steps: the marks 12, 24, ... as the titles and blank lines advance.
    WizardRecords records(GeneralTestFields::Full, true);
    records.SetUpProgress(8);
    // The ninth record would stand at 108, past 100, and gets no mark; the tenth was created
    // without progress. Both show as -1.
    std::vector<int> marks;
    for (int i = 0; i < 9; ++i)
        records.CreateBlankLine();
    records.NewRecord(false); // a page's own test that keeps no progress
    for (size_t i = 0; i < records.records().size(); ++i)
        marks.push_back(records.markOf(i).value_or(-1));
    EXPECT_EQ(marks, (std::vector<int>{12, 24, 36, 48, 60, 72, 84, 96, -1, -1}));

    // With false as the second argument the writer keeps no progress, and markOf has no value.
    WizardRecords uncounted(GeneralTestFields::Full, false);
    uncounted.CreateBlankLine();
    EXPECT_FALSE(uncounted.markOf(0).has_value());
}

} // namespace
