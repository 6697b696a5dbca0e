/*
 * Builds process meter procedures, whose source rows DCVS and DCIS test what the instrument puts
 * out, next to the measuring rows of the plain multimeter page. Each test chooses counts first,
 * then range spans and accuracies, and then builds and compares the stored records, or reads the
 * refusal text or the test count. The records are checked with the workstation, where they carry
 * routing commands, and with a DMM, where they carry none. The remaining tests cover section
 * order, sample values and translated texts.
 */
#include "procedure-editor/wizards/core/ProcessWizard.h"

#include "MeterLab.h"
#include "QStringPrinter.h"

using namespace stenrow;
using namespace stenrow::wizards;
using common::MsgAnswer;
using Row = MeterRowId;

namespace {

// The column order behind the long expected strings below. Pre_Com stands last because its
// commands span several lines.
const QStringList kSourceFields{"TEST_NUMBER",       "TEST_TYPE",         "TEST_FUNCTION",
                                "TEST_TITLE",        "TEST_VALUE",        "NUMBER_OF_DECIMAL_PLACES",
                                "INPUT_METHOD",      "FREQUENCY",         "INST_RANGE",
                                "%READING",          "%FULL_SCALE",       "METER_RANGE",
                                "TOLERANCE(+VALUE)", "TOLERANCE(-VALUE)", "BEFORE_TEST_PROMPT",
                                "CAL_INSTRUMENT",    "FORMULATION",       "Pre_Com"};

class ProcessWizardTest : public stenrowtest::MeterLab {
public:
    // Gives the lab the page it works on, which is why build() and refusal() take no page in these
    // tests.
    MeterWizard& page() override { return pc; }
    // DC current on its 2mA range, both sources over every range; counts 1999 at 1900.
    void sourcesPage() {
        // Counts come first because the ranges on offer depend on them. Workstation and keyboard
        // are left at their defaults, which the workstation test relies on.
        pc.ChooseCounts("1999");
        choose(Row::DCI, "2mA", "2mA");
        accuracy(Row::DCI, "1", "", "1");
        choose(Row::DCVS, "20mV", "20V");
        accuracy(Row::DCVS, "2", "2");
        choose(Row::DCIS, "20mA", "20mA");
        accuracy(Row::DCIS, "0.5", "");
    }
    // Public because the case table's lambdas reach it through a ProcessWizardTest reference,
    // which a protected member would not allow from a test's own subclass.
    ProcessWizard pc;
};

const QString kRelease = "@01 p0>CR";
// Ends each command with CR LF and adds kRelease without one, matching Pre_Com exactly. Every
// expected command text therefore closes with the same line.
QString lines(std::initializer_list<const char*> commands) {
    QString out;
    for (const char* c : commands)
        out += QString::fromUtf8(c) + "\r\n";
    return out + kRelease;
}

TEST_F(ProcessWizardTest, WithTheWorkstationEachTestCarriesItsRoutingCommands) {
    sourcesPage();
    // One DCI range, four DCVS ranges (20mV, 200mV, 2V, 20V) and one DCIS range. Headings and
    // separators are records but not tests, so eleven records hold six tests.
    EXPECT_EQ(pc.countTests(), 1 + 4 + 1);
    const auto out = build();
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    const QStringList got = records(1, kSourceFields);
    // An accuracy box left empty and TOLERANCE(-VALUE) of a test without the workstation's
    // source are written as empty texts; the fields no writer sets stay Null ("~").
    const QStringList expected{
        "1|6|~|~|~|~|~|~|~|~|~|~|~|~|DC Current|~|~|~",
        "2|2|2|2mA D.C. Range|1.900mA|3|2|~|2mA|1||1|20uA||Select 2mA D.C. range|0|~|" +
            lines({"@01 p131072>CR"}),
        "3|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
        "4|6|~|~|~|~|~|~|~|~|~|~|~|~|DC Voltage Measure|~|~|~",
        "5|3|1|20mV D.C. Range|19.00mV|2|3|~|20mV|2|2|10V|780uV|1|Select 20mV DCV Source range|NY|X*1|" +
            lines({"@01 #200mV Range>CR", "@01 p548864>CR"}),
        "6|3|1|200mV D.C. Range|190.0mV|1|3|~|200mV|2|2|10V|7.8mV|1|Select 200mV DCV Source range|NY|X*1|" +
            lines({"@01 #200mV Range>CR", "@01 p548864>CR"}),
        "7|3|1|2V D.C. Range|1.900V|3|3|~|2V|2|2|10V|78mV|1|Select 2V DCV Source range|NY|X*1|" +
            lines({"@01 #2V Range>CR", "@01 p540672>CR"}),
        "8|3|1|20V D.C. Range|19.00V|2|3|~|20V|2|2|10V|780mV|1|Select 20V DCV Source range|NY|X*1|" +
            lines({"@01 #20V Range>CR", "@01 p532480>CR"}),
        "9|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~",
        "10|6|~|~|~|~|~|~|~|~|~|~|~|~|DC Current Measure|~|~|~",
        "11|3|1|20mA D.C. Range|19.00mA|2|3|~|20mA|0.5||10V|95uA|1|Select 20mA DCI Source range|NY|X*1|" +
            lines({"@01 #20mA Range>CR", "@01 p1081344>CR"}),
    };
    // Tolerances add up the accuracy parts at the test value: for 2mA, 1 % of 1.900mA is 19uA and
    // one digit is 1uA, giving 20uA. For the 20mV source, 2 % of 19mV plus 2 % of 20mV is 780uV.
    // Source tests send a range command before the route, and 20mV shares both with 200mV.
    EXPECT_EQ(got, expected);

    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Process Meter");
    auto registry = common::db::Database::open(registryFile());
    EXPECT_EQ(registry.scalar("SELECT DESCRIPTION FROM INSTINFO").toString(), "Process Meter");
    EXPECT_EQ(view.status,
              (QStringList{"Searching for next available procedure...", "Creating new procedure...",
                           "Building new procedure...", "FINISHED RUN", ""}));
}

TEST_F(ProcessWizardTest, WithADmmNoCommandsAndTheSourceReadAsItsValue) {
    sourcesPage();
    // Both are switched off together. The measuring test's INPUT_METHOD goes from 2 to 1, while
    // the source tests keep 3.
    pc.choices.workstation = false;
    pc.choices.keyboard = false;
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    const QStringList got = records(1, kSourceFields);
    EXPECT_EQ(got[1], "2|2|2|2mA D.C. Range|1.900mA|3|1|~|2mA|1||1|20uA||Select 2mA D.C. range|0|~|~");
    // Without the workstation METER_RANGE repeats the test value instead of 10V, and FORMULATION
    // and Pre_Com stay Null. For the current source TEST_FUNCTION also changes from 1 to 2.
    EXPECT_EQ(got[4], "5|3|1|20mV D.C. Range|19.00mV|2|3|~|20mV|2|2|19.00mV|780uV||Select 20mV DCV Source "
                      "range|0|~|~");
    EXPECT_EQ(got[10], "11|3|2|20mA D.C. Range|19.00mA|2|3|~|20mA|0.5||19.00mA|95uA||Select 20mA DCI Source "
                       "range|0|~|~");
}

TEST_F(ProcessWizardTest, ALinearitySectionUsesTheVoltageRouteAndTheSourcesComeLast) {
    pc.ChooseCounts("1999");
    choose(Row::FREQ, "1000Hz", "1000Hz");
    accuracy(Row::FREQ, "1", "", "");
    choose(Row::DCI, "20mA", "20mA");
    accuracy(Row::DCI, "1", "", "");
    choose(Row::DCVS, "2V", "2V");
    accuracy(Row::DCVS, "", "1");
    // The linearity section follows its own row's tests, so it comes before Frequency, and the
    // source section still closes the procedure.
    pc.SelectLinearity(Row::DCI);
    pc.choices.linRange = "20mA";
    pc.choices.linStep = "10mA";
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    EXPECT_EQ(outline(1), (QStringList{"DC Current", "20mA D.C. Range", "-", "Linearity", "20mA Linearity",
                                       "20mA Linearity", "20mA Linearity", "-", "Frequency", "1000Hz Range",
                                       "-", "DC Voltage Measure", "2V D.C. Range"}));
    const QStringList got = records(1, {"TEST_VALUE", "Pre_Com", "BEFORE_TEST_PROMPT"});
    // Index 4 is the first linearity point. With a 10mA step it is -10mA, not the -20mA end of the
    // range. Its prompt still names the current range.
    EXPECT_EQ(got[4], "-10mA|" + lines({"@01 p65536>CR"}) + "|Select 20mA D.C. range");
}

TEST_F(ProcessWizardTest, SourceRowsAreCheckedAndCounted) {
    struct Case {
        const char* name;
        std::function<void(ProcessWizardTest&)> fill;
        QString box;
    } cases[] = {
        {"voltage source without accuracy", [](ProcessWizardTest& t) { t.choose(Row::DCVS, "20mV", "2V"); },
         "DCV Source (% of reading) and/or (% of range) must be entered.\r"},
        {"current source with its % of range alone",
         [](ProcessWizardTest& t) {
             // A complete DCV row keeps the message about needing at least one function out of
             // this case. The % of range alone is enough to make the DCIS row count as begun, so
             // its missing ranges are reported.
             t.choose(Row::DCV, "2V", "2V");
             t.accuracy(Row::DCV, "1", "", "");
             t.pc.choices.row(Row::DCIS).rng = "1";
         },
         "DCI Measure lowest range must be selected.\rDCI Measure highest range must be selected.\r"},
        {"source numbers after the function check",
         [](ProcessWizardTest& t) { t.pc.choices.row(Row::DCVS).read = "-1"; },
         "DCV Source lowest range must be selected.\rDCV Source highest range must be selected.\r"
         "Please enter information for at least one function, or click exit to return to main menu.\r"
         "DCV Measure % Of Reading must be a number only\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pc = ProcessWizard{};
        pc.entries = {false, "Fluke", "725", "1.00", true};
        pc.Activate();
        pc.ChooseCounts("1999");
        c.fill(*this);
        EXPECT_EQ(refusal(), c.box);
    }
    // A refused page must not leave a procedure file behind.
    EXPECT_TRUE(procedureFiles().isEmpty());

    // Sources alone make a page; their ranges count with the others.
    pc = ProcessWizard{};
    pc.ChooseCounts("1999");
    choose(Row::DCVS, "200mV", "2V");
    accuracy(Row::DCVS, "1", "");
    EXPECT_TRUE(pc.validate({}).isEmpty());
    EXPECT_EQ(pc.countTests(), 2);
    choose(Row::DCV, "20mV", "2V");
    // DCV adds 20mV, 200mV and 2V to the two source ranges.
    EXPECT_EQ(pc.countTests(), 5);
    // The multimeter's page has no source rows.
    MeterWizard meter;
    // The copied choices still contain the source rows, but only the three DCV ranges are counted.
    meter.choices = pc.choices;
    EXPECT_EQ(meter.countTests(), 3);
}

TEST_F(ProcessWizardTest, TheSampleSpecificationAlsoChoosesEveryRangeSpan) {
    pc.SampleFill(); // before any counts: the ranges are skipped
    // -1 means no range is chosen. The accuracy numbers do not depend on the counts, so they are
    // filled in even here.
    EXPECT_EQ(pc.choices.row(Row::DCV).low, -1);
    EXPECT_EQ(pc.choices.row(Row::DCVS).read, "2");
    pc.ChooseCounts("2999");
    pc.SampleFill();
    // At 2999 counts the lowest source range is 30mV, where the tests at 1999 choose 20mV.
    EXPECT_EQ(pc.choices.row(Row::DCVS).lowText(), "30mV");
    EXPECT_EQ(pc.choices.row(Row::DCVS).highText(), "20V");
    EXPECT_EQ(pc.choices.row(Row::ACV).highText(), "1000V");
    EXPECT_EQ(pc.choices.row(Row::CAPS).lowText(), "1nF");
    EXPECT_EQ(pc.choices.row(Row::DCIS).rng, "2");
    EXPECT_EQ(pc.choices.row(Row::DCV).read, "0.5");
}

TEST_F(ProcessWizardTest, AnotherLanguageNamesTheHeaderAndKeepsTheRegistryEnglish) {
    const QString languages = programs() + "/German.mdb";
    {
        // The inner braces end db's life before the build needs the language file.
        auto db = common::db::Database::create(languages);
        db.exec("CREATE TABLE [SRScreen 2] ([Language Type] TEXT(50), [Process Meter] TEXT(80), "
                "[SearchProc] TEXT(80), [CreateProc] TEXT(80), [NoProcMsg] TEXT(80), [Range] TEXT(80))");
        db.exec("INSERT INTO [SRScreen 2] VALUES ('German', 'Prozesskalibrator', 'Suche...', 'Erstelle...', "
                "'Kein Verfahren', 'Bereich')");
    }
    ctx.LangName = "German";
    ctx.LangDbFile = languages;
    pc.ChooseCounts("1999");
    choose(Row::DCVS, "2V", "2V");
    accuracy(Row::DCVS, "1", "");
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Prozesskalibrator");
    auto registry = common::db::Database::open(registryFile());
    EXPECT_EQ(registry.scalar("SELECT DESCRIPTION FROM INSTINFO").toString(), "Process Meter");
    EXPECT_EQ(view.status.mid(0, 2), (QStringList{"Suche...", "Erstelle..."}));
    // Only the word for range is in the table, so the rest of the prompt stays English.
    EXPECT_EQ(records(1, {"BEFORE_TEST_PROMPT"}).last(), "Select 2V DCV Source Bereich");

    // The append's cancel box stays English.
    pc.entries.append = true;
    dialogs.expectMessage("Auto Procedure Builder : Append Tests");
    EXPECT_EQ(RunWizardBuild(ctx, pc, view).end, BuildEnd::Cancelled);
    EXPECT_EQ(dialogs.last().text, "No procedure selected, auto builder test append cancelled.");
}

} // namespace
