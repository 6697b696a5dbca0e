// The rows of a budget that the figures of certificates rest on, worked by hand: the
// stability of the reference with both its terms, the template's first four records (the
// sensitivities of the fixed rows, never contributions) and its fifteen lines at most; and
// the stored numbers of a test that no whole number can hold, named and counted as 0.
#include "BudgetLab.h"
#include "calibration-run/uncertainty/budget/Budget.h"
#include "calibration-run/uncertainty/budget/LineLookup.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace runval::uncertainty;
using budgettest::BudgetLab;
using budgettest::testOf;
using common::repositories::TestInformation;

namespace {

class BudgetRows : public BudgetLab {
protected:
    // The template "DCV Source": its first four records (Ci, and a description and value that
    // must not count), then the sources.
    struct Record {
        QString description, value, divisor, ci;
    };
    void writeTemplate(const std::vector<Record>& records) {
        exec(folders.templatesFolder, "DCV Source.MDB", "DELETE FROM SOURCE_OF_UNCERTAINTY");
        for (const Record& r : records)
            insert(
                folders.templatesFolder, "DCV Source.MDB", "SOURCE_OF_UNCERTAINTY",
                {{"Description", r.description}, {"Value", r.value}, {"Divisor", r.divisor}, {"Ci", r.ci}});
    }
    // The calibrator's line 2 (DCV 2V): its stability terms.
    void setStability(const char* refPct, const char* refZero) {
        exec(folders.uncertaintiesFolder, "8441A Calibrator.MDB",
             QStringLiteral("UPDATE UNCERTAINTIES SET [REF_%] = '%1', REF_ZERO = '%2' WHERE [INDEX] = '2'")
                 .arg(QLatin1String(refPct), QLatin1String(refZero)));
    }
    // A 1 V source test read to six places: the resolution (1 uV) stays small beside the
    // standard's rows.
    static TestInformation sourceTest() {
        TestInformation t = testOf("2", "1", "1.000000V");
        t.NUMBER_OF_DECIMAL_PLACES = QStringLiteral("6");
        t.TEST_NUMBER = QStringLiteral("5");
        return t;
    }
    // Imported uncertainty of line 2 at 1 V: 0.01 % and 10 uV, in single precision, over 2.
    static double importedU() {
        const float a = 1e-4f, z = 1e-5f;
        return std::sqrt(static_cast<double>(a * a + z * z)) / 2;
    }
    static constexpr double kResolutionU = 1e-6 / 1.7320508075688772;
};

TEST_F(BudgetRows, TheStabilityOfTheReferenceAddsItsPercentAndItsZeroOverRootThree) {
    // stab% = |v / Ci2 / 100 x REF_%|; limit = |stab%| + REF_ZERO with its sign;
    // u = limit x Ci2 / sqrt 3. At v = 1 V:
    struct Case {
        const char* refPct;
        const char* refZero;
        const char* ci2;
        const char* limitText;
        double limit;
        double u;
    };
    const double r3 = std::sqrt(3.0);
    const Case cases[] = {
        {"0.005", "5uV", "1.0", "55.0uV", 55e-6, 55e-6 / r3},        // 50 uV + 5 uV
        {"0.005", "-2uV", "1.0", "48.0uV", 48e-6, 48e-6 / r3},       // the zero keeps its sign
        {"0.005", "5uV", "2", "30.0uV", 30e-6, 30e-6 * 2 / r3},      // 25 uV + 5 uV, then x 2
        {"0", "10uV", "1.0", "10.0uV", 10e-6, 10e-6 / r3},           // the zero alone
        {"0.002", "", "1.0", "20.0uV", 20e-6, 20e-6 / r3},           // the percentage alone
        {"-0.002", "1uV", "0.5", "41.0uV", 41e-6, 41e-6 * 0.5 / r3}, // |stab%| = 40 uV
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refPct) + " " + c.refZero + " Ci " + c.ci2);
        setStability(c.refPct, c.refZero);
        writeTemplate({{{}, {}, {}, "1.0"},
                       {{}, {}, {}, QString::fromLatin1(c.ci2)},
                       {{}, {}, {}, "1.0"},
                       {{}, {}, {}, "1.0"}});
        auto calc = calculator();
        const Budget b = calc.CalcTestUncertainty(sourceTest(), 1.0, "");
        ASSERT_TRUE(b.hasResult);
        EXPECT_EQ(b.fixed[1].source, "Stability of Reference");
        EXPECT_EQ(b.fixed[1].limit, QLatin1String(c.limitText));
        EXPECT_EQ(b.fixed[1].divisor, QStringLiteral("\u00d63"));
        EXPECT_NEAR(b.fixed[1].u, c.u, 1e-10);
        // It reaches the expanded uncertainty of the certificate.
        const double u1 = importedU();
        EXPECT_NEAR(b.expanded, 2 * std::sqrt(u1 * u1 + c.u * c.u + kResolutionU * kResolutionU), 1e-9);
        EXPECT_TRUE(b.errors.isEmpty()) << b.errors.toStdString();
    }
}

TEST_F(BudgetRows, TheFirstFourTemplateRecordsGiveSensitivitiesOnlyAndTheSourcesStartAtTheFifth) {
    // Records 1 to 4 with descriptions and values of their own: none of them is a source.
    writeTemplate({{"Record one", "1V", "1", "1.0"},
                   {"Record two", "1V", "1", "1.0"},
                   {"Record three", "1V", "1", "3"}, // the resolution's sensitivity
                   {"Record four", "1V", "1", "1.0"},
                   {"Thermal EMF", "2uV", "1", ""},
                   {"Leads", "4uV", "2", ""}});
    auto calc = calculator();
    const Budget b = calc.CalcTestUncertainty(sourceTest(), 1.0, "");
    ASSERT_TRUE(b.hasResult);
    ASSERT_EQ(b.rows.size(), 2u);
    EXPECT_EQ(b.rows[0].source, "Thermal EMF");
    EXPECT_EQ(b.rows[1].source, "Leads");
    EXPECT_NEAR(b.rows[1].u, 2e-6, 1e-12);
    EXPECT_EQ(b.fixed[2].ci, "3");
    const double u1 = importedU(), u3 = 3 * kResolutionU;
    EXPECT_NEAR(b.expanded, 2 * std::sqrt(u1 * u1 + u3 * u3 + 2e-6 * 2e-6 + 2e-6 * 2e-6), 1e-9);
}

TEST_F(BudgetRows, FifteenTemplateLinesAtMostEachOneMoreSaidAndLeftOut) {
    std::vector<Record> records(4, Record{{}, {}, {}, "1.0"});
    for (int i = 1; i <= 15; ++i)
        records.push_back({QStringLiteral("Source %1").arg(i), "10uV", "1", ""});
    // Two more, large enough to show if they were counted.
    records.push_back({"Sixteenth", "1V", "1", ""});
    records.push_back({"Seventeenth", "1V", "1", ""});
    writeTemplate(records);
    dialogs.expectMessage("Uncertainty Calculation Error").expectMessage("Uncertainty Calculation Error");
    auto calc = calculator();
    const Budget b = calc.CalcTestUncertainty(sourceTest(), 1.0, "");
    ASSERT_TRUE(b.hasResult);
    EXPECT_TRUE(dialogs.last().text.contains("Error 9 : Subscript out of range"));
    ASSERT_EQ(b.rows.size(), 15u);
    EXPECT_EQ(b.rows.back().source, "Source 15");
    const double u1 = importedU();
    EXPECT_NEAR(b.expanded, 2 * std::sqrt(u1 * u1 + kResolutionU * kResolutionU + 15 * 10e-6 * 10e-6), 1e-9);
}

// ---------------------------------------------------------------- stored numbers

TEST(BudgetLookupNumbers, AFieldNoWholeNumberCanHoldCountsAs0AndIsNamed) {
    // Huge, negative past any number and infinite texts (no text reads as not-a-number).
    struct Case {
        const char* type;
        const char* title;
        const char* frequency;
        const char* slotField;
        long hz;
        int slot;
        const char* unusable; // the field named, or "" for none
    };
    const Case cases[] = {
        {"2", "", "1e30", nullptr, 0, 1, "FREQUENCY"},
        {"2", "", "-1e30", nullptr, 0, 1, "FREQUENCY"},
        {"2", "", "1e999", nullptr, 0, 1, "FREQUENCY"},
        {"2", "", "99999999999999999999", nullptr, 0, 1, "FREQUENCY"},
        {"2", "", "-400", nullptr, -400, 1, ""},
        {"3", "10V 99999999999999999999GHz", "50", nullptr, 0, 2, "TEST_TITLE"},
        {"2", "", "50", "1e30", 50, 1, "TOLERANCE(-VALUE)"},
        {"2", "", "50", "-1e30", 50, 1, "TOLERANCE(-VALUE)"},
        {"2", "", "50", "1e999", 50, 1, "TOLERANCE(-VALUE)"},
        // a slot outside 0 to 32767 is no slot: the type's, with the field named
        {"2", "", "50", "-7", 50, 1, "TOLERANCE(-VALUE)"},
        {"2", "", "50", "32768", 50, 1, "TOLERANCE(-VALUE)"},
        {"2", "", "50", "32767", 50, 32767, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frequency) + " " + (c.slotField ? c.slotField : "-") + " " + c.title);
        TestInformation t = testOf(c.type, "1", "1V");
        t.TEST_TITLE = QLatin1String(c.title);
        t.FREQUENCY = QLatin1String(c.frequency);
        if (c.slotField)
            t.TOLERANCE_MINUS_VALUE = QLatin1String(c.slotField);
        UnusableField frequencyField, slotField;
        EXPECT_EQ(TestFrequency(t, &frequencyField), c.hz);
        EXPECT_EQ(TestStandardNumber(t, &slotField), c.slot);
        const QString named = !frequencyField.field.isEmpty() ? frequencyField.field : slotField.field;
        EXPECT_EQ(named, QLatin1String(c.unusable));
    }
}

// A whole number outside its field's range is refused as one no whole number holds: decimal
// places from 0 to 8 (10 to the minus -2147483648 overflowed), a slot from 0 to 32767.
TEST_F(BudgetRows, TheBudgetSaysWhichFieldOfTheTestHeldANumberOutsideItsRange) {
    setTemplate({});
    struct Case {
        const char* field;
        const char* text;
        const char* range;
        std::function<void(TestInformation&, const QString&)> set;
    };
    const Case cases[] = {
        {"NUMBER_OF_DECIMAL_PLACES", "-2147483648", "0 to 8",
         [](TestInformation& t, const QString& v) { t.NUMBER_OF_DECIMAL_PLACES = v; }},
        {"NUMBER_OF_DECIMAL_PLACES", "9", "0 to 8",
         [](TestInformation& t, const QString& v) { t.NUMBER_OF_DECIMAL_PLACES = v; }},
        {"Read_DP", "2147483647", "0 to 8", [](TestInformation& t, const QString& v) { t.Read_DP = v; }},
        {"TOLERANCE(-VALUE)", "-5", "0 to 32767",
         [](TestInformation& t, const QString& v) { t.TOLERANCE_MINUS_VALUE = v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        TestInformation t = sourceTest();
        c.set(t, QLatin1String(c.text));
        dialogs.expectMessage("Uncertainty Calculation Error");
        auto calc = calculator();
        const Budget b = calc.CalcTestUncertainty(t, 1.0, "");
        const QString what = QStringLiteral("Out of range %1 in test 5, field %2 = \"%3\"")
                                 .arg(QLatin1String(c.range), QLatin1String(c.field), QLatin1String(c.text));
        EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Error 6 : ") + what))
            << dialogs.last().text.toStdString();
        EXPECT_TRUE(b.errors.contains(QStringLiteral("> ") + what + QStringLiteral(" : counted as 0")));
        EXPECT_TRUE(b.hasResult);
    }
    // The noise box's resolution counts such places as 0, without UB.
    TestInformation t = sourceTest();
    t.NUMBER_OF_DECIMAL_PLACES = QStringLiteral("-2147483648");
    auto calc = calculator();
    EXPECT_FALSE(calc.FillNoiseCombo(t).entries.isEmpty());
}

TEST_F(BudgetRows, TheBudgetSaysWhichFieldOfTheTestHeldNoUsableNumber) {
    setTemplate({});
    struct Case {
        const char* field;
        const char* text;
        std::function<void(TestInformation&, const QString&)> set;
    };
    const Case cases[] = {
        {"FREQUENCY", "1e30", [](TestInformation& t, const QString& v) { t.FREQUENCY = v; }},
        {"TOLERANCE(-VALUE)", "-1e30",
         [](TestInformation& t, const QString& v) { t.TOLERANCE_MINUS_VALUE = v; }},
        {"NUMBER_OF_DECIMAL_PLACES", "1e999",
         [](TestInformation& t, const QString& v) { t.NUMBER_OF_DECIMAL_PLACES = v; }},
        {"Read_DP", "99999999999999999999", [](TestInformation& t, const QString& v) { t.Read_DP = v; }},
        {"METER_RANGE", "1e30", [](TestInformation& t, const QString& v) { t.METER_RANGE = v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TestInformation t = sourceTest();
        c.set(t, QLatin1String(c.text));
        dialogs.expectMessage("Uncertainty Calculation Error");
        auto calc = calculator();
        const Budget b = calc.CalcTestUncertainty(t, 1.0, "");
        const QString where =
            QStringLiteral("test 5, field %1 = \"%2\"").arg(QLatin1String(c.field), QLatin1String(c.text));
        EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Error 6 : Overflow in ") + where))
            << dialogs.last().text.toStdString();
        EXPECT_TRUE(
            b.errors.contains(QStringLiteral("> Overflow in ") + where + QStringLiteral(" : counted as 0")));
        // The rest of the budget goes on with 0 in its place.
        EXPECT_TRUE(b.hasResult);
    }
    // A reference of another standard whose slot no whole number can hold.
    setTemplate({{"Reference", "EI1e30-2", "2"}});
    dialogs.expectMessage("Uncertainty Calculation Error").expectMessage("Reference Not Found");
    auto calc = calculator();
    const Budget b = calc.CalcTestUncertainty(sourceTest(), 1.0, "");
    EXPECT_TRUE(
        b.errors.contains(QStringLiteral("> Overflow in template 'DCV Source' (Reference), field Value = "
                                         "\"EI1e30-2\" : counted as 0")))
        << b.errors.toStdString();
}

} // namespace
