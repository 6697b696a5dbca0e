// The budget of a test on a small laboratory: figures, line lookup, template rows, the
// boxes of missing files and the breakdown.
#include "calibration-run/uncertainty/budget/Budget.h"
#include "BudgetLab.h"
#include "calibration-run/uncertainty/budget/LineLookup.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "LabFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QDir>

using namespace runval::uncertainty;
using budgettest::BudgetLab;
using budgettest::testOf;
using common::repositories::TestInformation;

namespace {

// Each case names a value with its unit and the text expected back. The prefix stays as it came
// in, so a value that rounds past its last digit is filled with zeros instead of moving to the
// next prefix: 126uA gives 130uA, and 999.0V gives 1000V, not 1kV. A zero loses its decimals.
TEST(BudgetFigures, FormatUncertaintyKeepsTwoSignificantDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.0123", "0.012"}, {"12.3mV", "12mV"},  {"1.26mV", "1.3mV"}, {"126uA", "130uA"},
        {"0.0mV", "0mV"},    {"999.0V", "1000V"}, {"5.0kR", "5kR"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FormatUncertainty(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(BudgetFigures, DisplayFormChoosesThePrefixOfItsValue) {
    // One rule object serves all four calls because it carries the prefix from one call to the
    // next. The order matters: the zero case expects kR only because the 2500 R call just before
    // it chose the k.
    PrefixRule rule;
    EXPECT_EQ(displayForm(1.005e-4, 1.005e-4, "V", rule), "100.5uV");
    EXPECT_EQ(displayForm(3e-3, 3e-3, "V", rule), "3.0mV");
    EXPECT_EQ(displayForm(2500, 2500, "R", rule), "2.5kR");
    // Zero keeps the prefix chosen last.
    EXPECT_EQ(displayForm(0, 0, "R", rule), "0.0kR");
    // The unit is what is left once the number, the prefix and the trailing 4 of a four-wire
    // resistance are gone: 100R4 gives R and 1kHz gives Hz. A bare C comes back with its degree
    // sign.
    EXPECT_EQ(testUnit("100R4"), "R");
    EXPECT_EQ(testUnit("25C"), "\u00b0C");
    EXPECT_EQ(testUnit("1kHz"), "Hz");
}

TEST(BudgetLookup, TestFrequencyReadsTheWholeNumberOfAMeasurementTitle) {
    // The number that counts is the one directly before Hz, so the 10V in front is passed over. A
    // space before the unit and a decimal comma are both accepted, and a title without such a
    // number gives 0. The largest case, 1 GHz, still fits a 32-bit long, whose limit is
    // 2147483647.
    const std::pair<const char*, long> cases[] = {
        {"10V 1kHz", 1000}, {"ACV 1.5kHz", 1500}, {"10V 50 Hz", 50}, {"2MHz", 2000000},
        {"1,5 kHz", 1500},  {"no frequency", 0},  {"Hz only", 0},    {"10V 1GHz", 1000000000}};
    for (const auto& [title, hz] : cases) {
        TestInformation t = testOf("3", "3", "10V");
        t.TEST_TITLE = QString::fromLatin1(title);
        t.FREQUENCY = QStringLiteral("99"); // not read for a measurement
        EXPECT_EQ(TestFrequency(t), hz) << title;
    }
    // A source test takes its frequency from the FREQUENCY field, and an unset field gives 0, the
    // same answer as a title without a frequency.
    TestInformation source = testOf("2", "3", "1V");
    source.FREQUENCY = QStringLiteral("400");
    EXPECT_EQ(TestFrequency(source), 400);
    source.FREQUENCY.reset();
    EXPECT_EQ(TestFrequency(source), 0);
}

TEST(BudgetLookup, StandardSlotAndDefaultTemplate) {
    struct Case {
        const char *type, *function, *value, *slotField, *meterRange;
        int slot;
        const char* templ;
    };
    // For type 3 the slot field decides: 12 is taken as it stands, while 0 falls back to slot 2.
    // The other types have a fixed slot, and type 5 has 0, meaning no standard. Four-wire
    // resistance shows as a trailing 4, looked for in the meter range of a measurement (2kR4) but
    // in the value of a source test (100R4). An empty name means the type has no default template.
    const Case cases[] = {{"3", "1", "1V", "0", "", 2, "DCV Measure"},
                          {"3", "5", "1kR", "12", "2kR4", 12, "OHMS4 Measure"},
                          {"2", "5", "100R4", nullptr, "", 1, "OHMS4 Source"},
                          {"2", "5", "100R", nullptr, "", 1, "OHMS2 Source"},
                          {"1", "1", "1V", nullptr, "", 3, ""},
                          {"8", "8", "1mA", nullptr, "", 4, "Flash Current"},
                          {"A", "2", "230V", nullptr, "", 4, "ACV Output"},
                          {"B", "1", "1bar", nullptr, "", 6, ""},
                          {"5", "1", "YES", nullptr, "", 0, ""}};
    for (const Case& c : cases) {
        TestInformation t = testOf(c.type, c.function, c.value);
        // A null entry leaves the field as testOf made it, which is not the same as setting it to
        // an empty string.
        if (c.slotField)
            t.TOLERANCE_MINUS_VALUE = QString::fromLatin1(c.slotField);
        t.METER_RANGE = QString::fromLatin1(c.meterRange);
        EXPECT_EQ(TestStandardNumber(t), c.slot) << c.type << c.function;
        EXPECT_EQ(TemplateNameForTest(t), QString::fromLatin1(c.templ)) << c.type << c.function;
    }
}

TEST_F(BudgetLab, ImportedUncertaintyOnAnAutomaticLine) {
    setTemplate({});
    auto calc = calculator();
    // Worked through: the imported 100.5uV is divided by 2 to give 50.25uV, and the 1 mV
    // resolution by the root of 3 to give 577.4uV. Their root sum of squares is 579.5uV, and
    // doubling it gives 1.159 mV, shown as 1.2mV. The last argument is the noise, left empty here.
    const Budget b = calc.CalcTestUncertainty(testOf("2", "1", "1.000V"), 1.0, "");
    ASSERT_TRUE(b.hasResult);
    // The line text holds several parts separated by carriage returns; the first names the file,
    // the line and its range.
    EXPECT_EQ(b.lineText.section('\r', 0, 0), "8441A Calibrator : Line 2 [DCV 2V]");
    EXPECT_EQ(b.fixed[0].limit, "100.5uV");
    EXPECT_NEAR(b.fixed[0].u, 5.025e-5, 1e-9); // single precision
    EXPECT_EQ(b.fixed[1].limit, "---");        // no stability terms
    EXPECT_EQ(b.fixed[1].ui, "---");
    EXPECT_EQ(b.fixed[2].limit, "1.0mV"); // 3 decimals of a volt
    EXPECT_EQ(b.templateName, "DCV Source");
    EXPECT_EQ(b.caption, "M3003 Uncertainties Calculation Using 'DCV Source' Uncertainty Template");
    const double u3 = 1e-3 / std::sqrt(3.0);
    EXPECT_NEAR(b.expanded, 2 * std::sqrt(5.025e-5 * 5.025e-5 + u3 * u3), 1e-8);
    EXPECT_EQ(b.resultText, "1.2mV");
    EXPECT_TRUE(b.errors.isEmpty());
    EXPECT_EQ(b.noiseEntries.first(), "1.0mV");
}

TEST_F(BudgetLab, TemplateLinesByCommandAndTheirBreakdownInBaseUnits) {
    // Six lines go in and five rows come out. EI23 fetches the 3 mV of slot 23, which the divisor
    // 2 turns into 1.5 mV; 100ppm*NOM is 1e-4 times 10 V, so 1 mV; and the divisor written Ö3 is
    // read as the root of 3, which also labels the row Rectangular. The blank row carries 1V so
    // that counting it by mistake would swamp the rest.
    setTemplate({{"Reference A", "EI23", "2.0"},     // 3 mV / 2 -> ... expanded terms
                 {"Reference B", "EI23-2", "1.0"},   // 4 mV
                 {"Leads", "100ppm*NOM", "Ö3"},      // 1 mV at 10 V
                 {"Thermal", "500uV", "1.0"},        // 500 µV
                 {"", "1V", "1.0"},                  // blank row: skipped
                 {"Bad reference", "EI99", "1.0"}}); // no slot 99
    // The box opens while the budget is being calculated, so it has to be announced before the
    // call.
    dialogs.expectMessage("Reference Not Found");
    auto calc = calculator();
    const Budget b = calc.CalcTestUncertainty(testOf("2", "1", "10.000V"), 10.0, "2.0mV");
    ASSERT_TRUE(b.hasResult);
    ASSERT_EQ(b.rows.size(), 5u);
    EXPECT_NEAR(b.rows[0].u, 1.5e-3, 1e-9);
    EXPECT_NEAR(b.rows[1].u, 4e-3, 1e-9);
    EXPECT_EQ(b.rows[2].distribution, "Rectangular");
    EXPECT_NEAR(b.rows[2].u, 1e-3 / std::sqrt(3.0), 1e-9);
    EXPECT_EQ(b.rows[3].ui, "500.0uV");
    // A reference that cannot be found keeps its row, marked missing and with u at 0, so the
    // budget still gives a result while the error text and the caption tell of the gap.
    EXPECT_TRUE(b.rows[4].missing);
    EXPECT_EQ(b.rows[4].u, 0);
    EXPECT_TRUE(b.errors.contains("EI99"));
    EXPECT_TRUE(b.caption.endsWith(" - Errors Encountered"));
    // Noise in the test's unit counts; the breakdown adds squares in volts, not in each
    // row's own prefix.
    EXPECT_NEAR(b.fixed[3].u, 2e-3 / std::sqrt(3.0), 1e-9);
    const QString breakdown = breakdownText(b);
    // The square is taken in volts: 500uV is 5e-4 V, which squares to 2.5e-07. Squaring the
    // displayed 500 would give a figure that cannot be added to those of rows shown in mV.
    EXPECT_TRUE(breakdown.contains("Thermal : 500.0uV [2.5e-07 V\u00b2]")) << breakdown.toStdString();
    EXPECT_TRUE(breakdown.contains("[0 V\u00b2] - not found, counted as 0")) << breakdown.toStdString();
    // Only the first five characters of the combined figure are compared, so the test does not
    // depend on how many digits the breakdown prints after them.
    EXPECT_TRUE(breakdown.contains(QString("SQRT = ") + QString::number(b.combined, 'g', 6).left(5)))
        << breakdown.toStdString();
}

TEST_F(BudgetLab, MissingTemplateFileAndLineAreReported) {
    TestInformation t = testOf("2", "3", "1V"); // ACV Source: no such template
    t.FREQUENCY = QStringLiteral("1000000");    // beyond every AC band of the 8441A
    dialogs.expectMessage("Locate Uncertainty");
    auto calc = calculator();
    // Without an uncertainty line there is nothing to import, so the budget has no result at all.
    // The missing template further down is milder: it only empties the rows.
    const Budget none = calc.CalcTestUncertainty(t, 1.0, "");
    EXPECT_FALSE(none.hasResult);
    EXPECT_TRUE(none.errors.contains("> Could not locate uncertainty line"));

    // Naming the line in the test itself replaces the search by frequency, so the same 1 MHz test
    // now gets a result and the calculation goes on far enough to miss its template.
    t.TraceUncertLine = QStringLiteral("DCV 2V");
    dialogs.expectMessage("Uncertainty Template Not Found");
    const Budget noTemplate = calc.CalcTestUncertainty(t, 1.0, "");
    ASSERT_TRUE(noTemplate.hasResult);
    EXPECT_TRUE(noTemplate.errors.endsWith("> Could not find Uncertainty Template 'ACV Source'"));
    EXPECT_TRUE(noTemplate.rows.empty());

    // One calculation raises both of these boxes: once instrument 02 has a description that
    // matches no uncertainty file, the file is reported, and then the line that would have come
    // from it.
    dialogs.expectMessage("8441A Uncertainty File");
    dialogs.expectMessage("Locate Uncertainty");
    exec(folders.dataPath, "ZynInit.MDB",
         "UPDATE TRACEABILITY SET INST_DESCRIPTION = 'Gone' WHERE INST_NO = '02'");
    calc.setUnitModel("8441A");
    EXPECT_FALSE(calc.CalcTestUncertainty(testOf("3", "1", "1V"), 1.0, "").hasResult);

    // Type 5 has standard slot 0, so the calculation stops before any file or line is looked for.
    dialogs.expectMessage("Traceable Instrument Could Not Be Determined");
    EXPECT_FALSE(calc.CalcTestUncertainty(testOf("5", "1", "YES"), 0, "").hasResult);
}

TEST_F(BudgetLab, FilesAreReadOncePerRun) {
    setTemplate({{"Leads", "100ppm*NOM", "Ö3"}});
    auto calc = calculator();
    ASSERT_TRUE(calc.CalcTestUncertainty(testOf("2", "1", "10.000V"), 10.0, "").hasResult);
    // The count is taken after the first calculation, which has to open the files. The second, at
    // another voltage, may look up a different line but must find it in what is already read.
    const int opened = databases.opened();
    ASSERT_TRUE(calc.CalcTestUncertainty(testOf("2", "1", "1.000V"), 1.0, "").hasResult);
    EXPECT_EQ(databases.opened(), opened);
}

// Figures found by feeding the calculation hostile templates and tables: each is refused with
// the calculation-error box naming where it comes from, counts as 0, and no uncertainty that
// is not a finite number is ever given.
TEST_F(BudgetLab, AFigureThatCannotEnterTheBudgetIsRefusedNamingItsPlace) {
    // The two overflows arise differently. 1e999 is beyond even a double, whose limit is about
    // 1.8e308. 1e38kV is 1e41 V, which a double could hold but single precision, with its limit of
    // about 3.4e38, turns into infinity.
    const struct {
        const char* what;
        // Sensitivities of the four fixed rows, in table order. The template's own lines follow
        // them, and the error text counts from 1, which is why the first extra line, Thermal, is
        // reported as row 5.
        std::array<const char*, 4> fixedCi;
        std::vector<std::array<const char*, 3>> lines;
        const char* labZero;
        const char* box; // the error line of the box
        // True when the refused figure lies outside the imported row, whose u must then stay above
        // 0. A bad LAB_ZERO counts against the imported row, since it enters through the
        // uncertainty line.
        bool importedKept;
    } cases[] = {
        {"zero sensitivity of the imported row",
         {"0", "1.0", "1.0", "1.0"},
         {},
         "10uV",
         "Error 11 : Division by zero in template 'DCV Source', row 1 (Imported Uncertainty), field Ci = "
         "\"0\"",
         false},
        {"zero sensitivity of the stability row",
         {"1.0", "0", "1.0", "1.0"},
         {},
         "10uV",
         "Error 11 : Division by zero in template 'DCV Source', row 2 (Stability of Reference), field Ci = "
         "\"0\"",
         true},
        {"an infinite sensitivity",
         {"1e999", "1.0", "1.0", "1.0"},
         {},
         "10uV",
         "Error 6 : Overflow in template 'DCV Source', row 1 (Imported Uncertainty), field Ci = \"1e999\"",
         false},
        {"a laboratory zero read as infinity",
         {"1.0", "1.0", "1.0", "1.0"},
         {},
         "1e38kV",
         "Error 6 : Overflow in uncertainty table 8441A Calibrator : Line 2 [DCV 2V], field LAB_ZERO = "
         "\"1e38kV\"",
         false},
        {"a template value read as infinity",
         {"1.0", "1.0", "1.0", "1.0"},
         {{"Thermal", "1e38kV", "1.0"}},
         "10uV",
         "Error 6 : Overflow in template 'DCV Source', row 5 (Thermal), field Value = \"1e38kV\"",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds the table from empty, with the four fixed rows inserted first,
        // because a row is recognised and numbered by its position.
        exec(folders.templatesFolder, "DCV Source.MDB", "DELETE FROM SOURCE_OF_UNCERTAINTY");
        for (const char* ci : c.fixedCi)
            insert(folders.templatesFolder, "DCV Source.MDB", "SOURCE_OF_UNCERTAINTY", {{"Ci", ci}});
        for (const auto& [d, v, div] : c.lines)
            insert(folders.templatesFolder, "DCV Source.MDB", "SOURCE_OF_UNCERTAINTY",
                   {{"Description", d}, {"Value", v}, {"Divisor", QString::fromUtf8(div)}, {"Ci", ""}});
        // REF_% gives the stability row a figure to work on. Without one the row has no terms, and
        // its zero sensitivity would have nothing to divide.
        exec(folders.uncertaintiesFolder, "8441A Calibrator.MDB",
             QStringLiteral("UPDATE UNCERTAINTIES SET [REF_%] = '0.001', LAB_ZERO = '%1' WHERE [INDEX] = '2'")
                 .arg(QString::fromLatin1(c.labZero)));
        testsupport::ScriptedDialogs boxes;
        boxes.expectMessage("Uncertainty Calculation Error");
        // A calculator keeps the files it has read, so each case needs a new one; a reused one
        // would still work with the figures of the case before.
        UncertaintyCalculator calc(databases, folders, boxes);
        const Budget b = calc.CalcTestUncertainty(testOf("2", "1", "1.000V"), 1.0, "");
        // One bad figure gives exactly one box, although it may be met again on the way to the
        // result.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(
            boxes.shown().back().text,
            QStringLiteral("The following error occurred while calculating the uncertainty value : \r\r") +
                QString::fromUtf8(c.box) + QStringLiteral("\r\rClick OK to Continue."));
        ASSERT_TRUE(b.hasResult);
        EXPECT_TRUE(std::isfinite(b.expanded));
        // The result stays above 0 because the resolution row keeps its sensitivity of 1.0 in all
        // five cases and contributes 1 mV divided by the root of 3.
        EXPECT_GT(b.expanded, 0);
        EXPECT_FALSE(b.resultText.contains("inf")) << b.resultText.toStdString();
        EXPECT_FALSE(b.resultText.contains("nan")) << b.resultText.toStdString();
        EXPECT_EQ(b.fixed[0].u != 0, c.importedKept);
        for (const BudgetRow& row : b.fixed)
            EXPECT_TRUE(std::isfinite(row.u));
        for (const BudgetRow& row : b.rows)
            EXPECT_TRUE(std::isfinite(row.u));
        EXPECT_TRUE(b.caption.endsWith(" - Errors Encountered"));
        EXPECT_TRUE(b.errors.contains(QStringLiteral(" : counted as 0")));
    }
    // A sensitivity that is not a number reads as 0: the rows that divide by it are refused.
    setTemplate({});
    // The update has no WHERE, so all the rows get the text, yet only rows 1 and 2 are expected to
    // raise a box.
    exec(folders.templatesFolder, "DCV Source.MDB", "UPDATE SOURCE_OF_UNCERTAINTY SET Ci = 'nan'");
    testsupport::ScriptedDialogs boxes;
    boxes.expectMessage("row 1 (Imported Uncertainty), field Ci = \"nan\"");
    boxes.expectMessage("row 2 (Stability of Reference), field Ci = \"nan\"");
    UncertaintyCalculator calc(databases, folders, boxes);
    const Budget b = calc.CalcTestUncertainty(testOf("2", "1", "1.000V"), 1.0, "");
    EXPECT_TRUE(std::isfinite(b.expanded));
    EXPECT_FALSE(b.resultText.contains("nan")) << b.resultText.toStdString();
}

TEST_F(BudgetLab, NoiseListAndAutoUnc) {
    auto calc = calculator();
    // The entries run from zero to five steps of the value's last digit: 10.000mV resolves 0.001
    // mV, so the step is 1uV. Nothing is preselected while AutoUnc.dat does not exist.
    auto list = calc.FillNoiseCombo(testOf("2", "1", "10.000mV"));
    EXPECT_EQ(list.entries, (QStringList{"0.0uV", "1.0uV", "2.0uV", "3.0uV", "4.0uV", "5.0uV"}));
    EXPECT_TRUE(list.selected.isEmpty());
    QFile f(dir.file("Programs/AutoUnc.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("3\r\n");
    // Closing writes the buffered text to disk; before that the calculator could find the file
    // empty.
    f.close();
    // The same calculator picks up the new file, so its earlier absence was not remembered. The 3
    // in it selects 3.0uV.
    EXPECT_EQ(calc.FillNoiseCombo(testOf("2", "1", "10.000mV")).selected, "3.0uV");
}

} // namespace

// Every measured test of the shipped demo procedures has its budget: its standard is known,
// by its type or named in the test, and the standard's file has its line. A run of the demo
// meets no box over an uncertainty (a general test names no standard by its type).
TEST(DemoBudgets, EveryMeasuredDemoTestFindsItsStandardAndLine) {
    testsupport::LabFixture lab(testsupport::LabFixture::Options{true, true});
    ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
    common::repositories::Connections databases;
    testsupport::ScriptedDialogs dialogs; // any box fails the test
    UncertaintyCalculator calculator(databases,
                                     BudgetFolders{lab.programs(), lab.certificates(),
                                                   lab.root() + "/Uncertainties",
                                                   lab.root() + "/Uncertainty Templates"},
                                     dialogs);
    common::repositories::ProcedureRepository procedures(databases, lab.procedures());
    int measured = 0;
    for (const char* name : {"PROC1", "PROC2", "PROC3"}) {
        auto procedure = procedures.load(QLatin1String(name));
        ASSERT_TRUE(procedure.ok()) << name;
        for (const TestInformation& test : procedure.value().TEST_INFORMATION) {
            const QString type = test.TEST_TYPE.value_or(QString()).trimmed();
            // The empty check is needed because contains is true for an empty string, which would
            // let tests without a type through.
            if (!QStringLiteral("1234789A").contains(type) || type.isEmpty())
                continue;
            ++measured;
            QString unit;
            const double nominal =
                common::text::ReadStoredNumber(test.TEST_VALUE.value_or(QString())).scaled(unit);
            const Budget b = calculator.CalcTestUncertainty(test, nominal, QString());
            const std::string which =
                std::string(name) + " " + test.TEST_TITLE.value_or(QString()).toStdString();
            EXPECT_TRUE(b.hasResult) << which;
            EXPECT_FALSE(b.standardDescription.isEmpty()) << which;
            // The dialogs are shared by the whole run, so after one box every later test fails
            // here too; the first failure names the test at fault. The text after the check is
            // built only on failure, when there is a last box to describe.
            EXPECT_TRUE(dialogs.shown().empty())
                << which << ": " << testsupport::describe(dialogs.last()).toStdString();
        }
    }
    // Guards against a hollow pass: if the procedures held no tests, or the type filter let none
    // through, the loop would check nothing.
    EXPECT_GE(measured, 10);
}
