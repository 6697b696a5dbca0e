/*
 * Checks the two looks a run takes at its open procedure: which uncertainty statements it selects
 * from the catalogue, and whether the standards it uses are complete and within their calibration
 * period. The first tests hand instrument information straight to LoadUncertaintyStatements; the
 * next ones put a procedure together in memory and run the standards check with a fake presenter
 * and a set date. The last test does the same with demo procedures loaded from disk. Both
 * functions read and write the run context, so paths, language and loaded statements carry over
 * between calls unless a test resets them.
 */
#include "../../run-flow/procedure/ProcedureLab.h"
#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/uncertainty/standards/StandardsCheck.h"
#include "calibration-run/uncertainty/standards/UncertaintyStatements.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/settings/LabPaths.h"
#include "RunPhases.h"
#include "ScriptedDialogs.h"

#include <memory>
#include <QDir>

using proclab::ProcedureLab;
using proclab::Values;
using runval::OpenedProcedure;

namespace {

// One unused group of a selection code. The current form has ten groups of four characters, so
// tests fill a code up to forty characters with repeats of this.
const QString kNone4 = "----";

// The instrument information of `values` (stored names; a Null value stays Null).
common::repositories::InstrumentInformation header(const Values& values) {
    // Starts from a record with no field set. A Null value is skipped below, so in the record
    // itself it looks the same as a field that was not named.
    common::repositories::InstrumentInformation h;
    for (const auto& [n, v] : values) {
        // Translates a stored field name into a pointer to the matching member. An unknown name
        // gives null, which is reported as a failure and then skipped, so a typing error in a test
        // cannot pass unnoticed.
        const auto member =
            common::repositories::RecordLayout<common::repositories::InstrumentInformation>::member(n);
        EXPECT_NE(member, nullptr) << n.toStdString();
        if (member && !v.isNull())
            h.*member = v.toString();
    }
    return h;
}

// Makes `info` (and `tests`) the run's open procedure without a file.
void openInMemory(testsupport::RunPhases& ctx, const Values& info, const std::vector<Values>& tests = {}) {
    auto proc = std::make_shared<OpenedProcedure>();
    // The names go into a separate list as well, Null ones included: this keeps a field that
    // exists but is Null apart from one the procedure lacks.
    proc->INSTRUMENT_INFORMATION = header(info);
    for (const auto& [n, v] : info)
        proc->instrumentInformationFields << n;
    // The rows keep their order, and their values are filled in the same way as the header's.
    for (const auto& t : tests) {
        common::repositories::TestInformation test;
        for (const auto& [n, v] : t) {
            const auto member =
                common::repositories::RecordLayout<common::repositories::TestInformation>::member(n);
            EXPECT_NE(member, nullptr) << n.toStdString();
            if (member && !v.isNull())
                test.*member = v.toString();
        }
        proc->TEST_INFORMATION.push_back(test);
    }
    // Replaces the procedure opened before, so nothing of an earlier call's header or tests
    // remains.
    ctx.Setup.ProcDb = proc;
}

// Fills the catalogue with seven lines at scattered numbers, so that a line number cannot be
// mistaken for the position of its code.
class StatementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        p.setStatement(1, "DC Volts", "0.01 % of reading");
        p.setStatement(3, "Resistance", "50 ppm");
        p.setStatement(5, "AC Volts", "0.1 %");
        p.setStatement(10, "Custom ten", "u10");
        // This title is exactly twenty characters long, the width to which the listing pads
        // titles: it gets no extra blanks, whereas "DC Volts" gets twelve.
        p.setStatement(12, "Twenty chars descrip", "u12");
        p.setStatement(18, "Custom eighteen", "u18");
        // A line with a Null title, used to show that such a line leaves a slot's earlier text
        // alone.
        p.setStatement(7, std::nullopt, "no title");
    }
    ProcedureLab p;
};

TEST_F(StatementsTest, CurrentAndOlderSelectionCodes) {
    const struct {
        const char* name;
        QVariant uncertState;
        QVariant customUncert;
        QStringList statements; // 1..10
        QStringList listed;     // list lines
        // In these cases the note comes when the first group selects nothing. An empty group
        // further on, as in the first case, does not bring it.
        bool note;
    } cases[] = {
        {"current form",
         QString("0001----0012") + kNone4.repeated(7),
         QVariant(),
         {"DC Volts : 0.01 % of reading", "", "Twenty chars descrip : u12", "", "", "", "", "", "", ""},
         {"DC Volts             : 0.01 % of reading", "Twenty chars descrip : u12"},
         false},
        {"note before a later line",
         QString("----0005") + kNone4.repeated(8),
         QVariant(),
         {"", "AC Volts : 0.1 %", "", "", "", "", "", "", "", ""},
         {"", "", "", runval::kIndividualUncertaintiesNote, "AC Volts             : 0.1 %"},
         true},
        {"older form",
         QVariant(),
         QString("A3U"),
         {"Custom ten : u10", "Resistance : 50 ppm", "Custom eighteen : u18", "", "", "", "", "", "", ""},
         {"Custom ten           : u10", "Resistance           : 50 ppm", "Custom eighteen      : u18"},
         false},
        {"no statement selected",
         kNone4.repeated(10),
         QVariant(),
         {"", "", "", "", "", "", "", "", "", ""},
         {"", "", "", runval::kIndividualUncertaintiesNote},
         true},
    };
    for (const auto& c : cases) {
        // Emptied for each case, because slots that get no new text keep what they held.
        p.ctx.Setup.UncertStatements.clear();
        const auto listing = runval::LoadUncertaintyStatements(
            p.ctx, header({{"Uncert_State", c.uncertState}, {"CUSTOM_UNCERT", c.customUncert}}));
        // Twelve entries are made even from an empty list: 1 to 10 hold the statements and 11 the
        // selection code. The check is fatal since the slots are read next.
        ASSERT_EQ(p.ctx.Setup.UncertStatements.size(), 12) << c.name;
        EXPECT_EQ(p.ctx.Setup.UncertStatements.mid(1, 10), c.statements) << c.name;
        EXPECT_EQ(listing.lines, c.listed) << c.name;
        EXPECT_EQ(listing.individualNote, c.note) << c.name;
    }
}

TEST_F(StatementsTest, NullCodesKeepTheSlotAndNullLinesKeepTheirText) {
    // Sized to twelve beforehand so that slots 1 and 11 can be set as if an earlier load had left
    // them.
    p.ctx.Setup.UncertStatements = QStringList(12, QString());
    p.ctx.Setup.UncertStatements[11] = "0007" + kNone4.repeated(9);
    p.ctx.Setup.UncertStatements[1] = "earlier";
    // Both codes Null: the code in slot 11 stays and is used; line 7 has no title.
    const auto listing = runval::LoadUncertaintyStatements(
        p.ctx, header({{"Uncert_State", QVariant()}, {"CUSTOM_UNCERT", QVariant()}}));
    EXPECT_EQ(p.ctx.Setup.UncertStatements[11], "0007" + kNone4.repeated(9));
    EXPECT_EQ(p.ctx.Setup.UncertStatements[1], "earlier");
    EXPECT_TRUE(listing.individualNote);

    // A procedure without the Uncert_State field uses CUSTOM_UNCERT.
    runval::LoadUncertaintyStatements(p.ctx, header({{"CUSTOM_UNCERT", QString("3")}}));
    EXPECT_EQ(p.ctx.Setup.UncertStatements[11], "3");
    EXPECT_EQ(p.ctx.Setup.UncertStatements[1], "Resistance : 50 ppm");
}

TEST_F(StatementsTest, CatalogueIsFoundFromTheProceduresFolder) {
    // The certificates folder does not matter; a missing catalogue changes nothing.
    p.ctx.Program.Paths.ResultsPath = "/elsewhere/CERTS";
    p.ctx.Setup.UncertStatements = QStringList(12, QString());
    auto listing = runval::LoadUncertaintyStatements(p.ctx, header({{"Uncert_State", QString("1")}}));
    EXPECT_EQ(p.ctx.Setup.UncertStatements[1], "DC Volts : 0.01 % of reading");
    // Given the procedures folder alone, LabPaths arrives at the lab's programs folder, where the
    // catalogue lies.
    EXPECT_EQ(common::settings::LabPaths::fromStored({}, {}, p.lab.procedures()).StandardUncertsFolder(),
              p.lab.programs());

    // Marks the slot before the procedures folder is moved to a place without a catalogue. The new
    // code is still stored in slot 11, but no statement is written and the listing stays empty.
    p.ctx.Setup.UncertStatements[1] = "kept";
    p.ctx.Program.Paths.ProcPath = p.lab.root() + "/Other/Procedures";
    listing = runval::LoadUncertaintyStatements(p.ctx, header({{"Uncert_State", QString("3")}}));
    EXPECT_EQ(p.ctx.Setup.UncertStatements[1], "kept");
    EXPECT_EQ(p.ctx.Setup.UncertStatements[11], "3");
    EXPECT_TRUE(listing.lines.isEmpty());
}

// ---------------------------------------------------------------- standards check

class FakePresenter : public runval::TraceUncPresenter {
public:
    // The answer given to the check: true for Yes or OK, false for No, and nullopt when no answer
    // could be read.
    std::optional<bool> answer = true;
    // Counts the calls of confirm(), which lets a test tell a run stopped before the window from
    // one stopped by it.
    int shown = 0;
    runval::TraceUncView last;
    std::optional<bool> confirm(const runval::TraceUncView& view) override {
        ++shown;
        last = view;
        return answer;
    }
};

// Builds a procedure in memory for each check and runs it against a lab whose slots 04, 05, 07 and
// 12 hold complete standards. Tests alter the register, the presenter's answer or the date first
// and then call check().
class StandardsCheckTest : public ::testing::Test {
protected:
    StandardsCheckTest() {
        // Demo rows 01..07; replace with complete standards where a test needs them.
        p.setGoodStandard("04", "4000 Tester");
        p.setGoodStandard("05", "5500A Calibrator");
        p.setGoodStandard("07", "7000 Pressure");
        p.setGoodStandard("12", "HP3458A Meter");
    }
    // `trace` is the IEEE_Trace code, three digits for each slot; `tests` adds test rows that may
    // bring in further standards. Uncert_State is Null, so no statement is selected here. The
    // check object is made anew each time and so picks up the current values of `today` and
    // `presenter`.
    runval::StandardsCheckResult check(const QString& trace, const std::vector<Values>& tests = {}) {
        p.ctx.Setup.ProcName = "PROC7";
        openInMemory(p.ctx,
                     {{"MANUFACTURER", "Acme"},
                      {"Model_Number", "M1"},
                      {"IEEE_Trace", trace},
                      {"Uncert_State", QVariant()}},
                     tests);
        // The process's locale, as the program has it (the test command runs this suite under several).
        runval::ProcedureStandardsCheck c(p.ctx, dialogs, presenter, today, QLocale());
        return c.run();
    }
    ProcedureLab p;
    testsupport::ScriptedDialogs dialogs;
    FakePresenter presenter;
    // The day on which standards are judged, fixed so that the dates written in the tests keep
    // their meaning. A test may change it between two checks.
    QDate today{2026, 6, 1};
};

TEST_F(StandardsCheckTest, CompleteStandardsAreConfirmedWithYesOrNo) {
    // Groups 004, 007, six unused, 017 (the unit, skipped) and 012.
    const QString trace = "004007" + QString("000").repeated(6) + "017" + "012";
    auto r = check(trace);
    EXPECT_FALSE(r.stopRun);
    EXPECT_EQ(presenter.shown, 1);
    EXPECT_FALSE(r.view.problem);
    EXPECT_EQ(r.view.caption, "Confirm Procedure Settings - Acme M1 procedure [PROC7]");
    // The lines follow the order of the groups in the code, not of slot numbers: slot, where the
    // row was read, description, serial number.
    EXPECT_EQ(r.all, QStringList({"04 : [LOCAL] : 4000 Tester : SN04", "07 : [LOCAL] : 7000 Pressure : SN07",
                                  "12 : [LOCAL] : HP3458A Meter : SN12"}));
    EXPECT_EQ(r.view.footer, "Is the information listed above correct ?");
    EXPECT_EQ(r.view.traceLines.mid(0, 4),
              QStringList({"", QString(130, '-'),
                           "This procedure uses the following traceable instruments :", QString(130, '-')}));

    // Nothing but a clear Yes lets the run go on; No and a missing answer both stop it.
    presenter.answer = false; // No
    EXPECT_TRUE(check(trace).stopRun);
    presenter.answer = std::nullopt; // no answer read
    EXPECT_TRUE(check(trace).stopRun);
}

TEST_F(StandardsCheckTest, WindowTextsInTheRunsLanguage) {
    // The caption's field keeps its spelling in the language databases.
    p.useLanguage("French", {{"RVScreen 34", "Confirm Procedure Settigns", "Confirmer les réglages"},
                             {"RVScreen 34", "Traceability Information", "TRACABILITE"},
                             {"RVScreen 34", "OK", "&Valider"}});
    // The same standard is checked under three languages. Texts without a row in the language
    // database fall back to English one by one, so a French window may still hold English parts.
    const struct {
        const char* language;
        const char *caption, *ok, *traceHeading;
    } cases[] = {
        {"French", "Confirmer les réglages", "&Valider", "TRACABILITE"},
        {"English", "Confirm Procedure Settings", "&OK", "TRACEABILITY INFORMATION"},
        {"German", "Confirm Procedure Settings", "&OK", "TRACEABILITY INFORMATION"}, // no row
    };
    for (const auto& c : cases) {
        p.ctx.Program.Paths.LanguageName = c.language;
        const auto r = check("004");
        EXPECT_EQ(r.view.caption, QString::fromUtf8(c.caption) + " - Acme M1 procedure [PROC7]")
            << c.language;
        // The ampersand belongs to the text: Qt takes it as the mark of the button's shortcut key,
        // and a translation brings its own.
        EXPECT_EQ(r.view.texts.ok, c.ok);
        EXPECT_EQ(r.view.texts.traceHeading, c.traceHeading);
        // No fields: English.
        EXPECT_EQ(r.view.texts.uncHeading, "UNCERTAINTY STATEMENTS");
        EXPECT_EQ(r.view.texts.cancel, "&Cancel");
    }
}

TEST_F(StandardsCheckTest, NoStandardsShowNoneSelected) {
    auto r = check(QString());
    EXPECT_FALSE(r.stopRun);
    // The first four lines are the blank line, the heading and its two rules. Having no standards
    // is not a problem in itself, so the run may go on.
    EXPECT_EQ(r.view.traceLines.mid(4), QStringList({"", QString(30, ' ') + " None Selected"}));
}

// A missing slot is found while the standards are being gathered. The run stops with a message,
// and the confirmation window is not shown at all.
TEST_F(StandardsCheckTest, AStandardMissingFromTheRegisterStopsTheRun) {
    p.lab.removeStandard(5);
    dialogs.expectMessage("Error Loading Traceable Instruments");
    auto r = check("005");
    EXPECT_TRUE(r.stopRun);
    EXPECT_EQ(presenter.shown, 0);
    EXPECT_TRUE(dialogs.last().text.contains("Instrument 05 could not be found."));

    // A test naming a missing slot, and a missing role slot, do the same.
    dialogs.expectMessage("Error Loading Traceable Instruments");
    // The test row carries the slot of its standard in TOLERANCE(-VALUE), here 9, which has no
    // register row.
    EXPECT_TRUE(check(QString(), {{{"TOLERANCE(-VALUE)", "9"}, {"Test_Type", "4"}}}).stopRun);
    EXPECT_TRUE(dialogs.last().text.contains("Instrument 09 could not be found."));
    p.lab.removeStandard(2);
    dialogs.expectMessage("Error Loading Traceable Instruments");
    // The row names no slot, but Test_Type "3" brings in slot 2, which has just been removed.
    EXPECT_TRUE(check(QString(), {{{"Test_Type", "3"}}}).stopRun);
    EXPECT_TRUE(dialogs.last().text.contains("Instrument 02 could not be found."));
}

TEST_F(StandardsCheckTest, IncompleteAndOverdueStandardsBlockTheRun) {
    // This row has no CERT_NO, which makes it incomplete. Its calibration is recent, so it must
    // not appear among the due ones as well.
    p.setRegisterRow("08", {{"INST_DESCRIPTION", "8000 No cert"},
                            {"SERIAL_NO", "S8"},
                            {"CAL_DATE", "01.03.26"},
                            {"CAL_PERIOD", "52"}});
    p.setRegisterRow("10", {{"INST_DESCRIPTION", "Overdue DMM"},
                            {"SERIAL_NO", "S10"},
                            {"CERT_NO", "C10"},
                            {"CAL_DATE", "01/03/25"},
                            {"CAL_PERIOD", "52"}});
    // The "** NONE **" row has neither serial nor certificate number. It is still judged by its
    // date alone: listed as due, not as incomplete.
    p.setRegisterRow("11",
                     {{"INST_DESCRIPTION", "** NONE **"}, {"CAL_DATE", "01/03/24"}, {"CAL_PERIOD", "52"}});

    auto r = check("008010011");
    EXPECT_TRUE(r.stopRun);
    EXPECT_EQ(presenter.shown, 1); // shown with OK only, then the run stops
    EXPECT_TRUE(r.view.problem);
    EXPECT_EQ(r.incomplete, QStringList({"08 : [LOCAL] : 8000 No cert : S8"}));
    EXPECT_EQ(r.due, QStringList({"10 : [LOCAL] : Overdue DMM : S10", "11 : [LOCAL] : ** NONE ** : "}));
    // Incomplete standards come first and due ones second, each under a heading between two rules
    // of 130 dashes and with one blank line between the parts.
    EXPECT_EQ(
        r.view.traceLines,
        QStringList({QString(130, '-'),
                     "This procedure uses traceable instruments which have incomplete information :",
                     QString(130, '-'), "08 : [LOCAL] : 8000 No cert : S8", "", QString(130, '-'),
                     "This procedure uses traceable instruments which require recalibration :",
                     QString(130, '-'), "10 : [LOCAL] : Overdue DMM : S10", "11 : [LOCAL] : ** NONE ** : "}));
    EXPECT_TRUE(r.view.footer.startsWith("The traceability problems listed above MUST be corrected"));
    presenter.answer = true; // OK still aborts
    EXPECT_TRUE(check("010").stopRun);
}

// The period counts in weeks: 52 weeks are 364 days, which lead from 1 March 2025 to 28 February
// 2026. The day before still passes, and that day itself is already due.
TEST_F(StandardsCheckTest, DueFromTheDayTheCalibrationPeriodEnds) {
    p.setRegisterRow("10", {{"INST_DESCRIPTION", "DMM"},
                            {"SERIAL_NO", "S"},
                            {"CERT_NO", "C"},
                            {"CAL_DATE", "01/03/25"},
                            {"CAL_PERIOD", "52"}});
    today = QDate(2026, 2, 27);
    EXPECT_FALSE(check("010").stopRun);
    today = QDate(2026, 2, 28);
    EXPECT_TRUE(check("010").stopRun);
}

// The register's dates are read in their stored form, day first, whatever the locale; a
// two-digit year takes its century before the date is checked.
TEST_F(StandardsCheckTest, StoredDatesReadAlikeInEveryLocale) {
    // Judged on the fixture's 1 June 2026. Slot 08 shows why the order of day and month matters: 5
    // December 2025 plus 30 weeks ends in July 2026, but read as 12 May 2025 it would have ended
    // in December and been listed as due. The impossible 31/02/26 counts as incomplete and not as
    // due.
    const struct {
        const char *slot, *calDate, *period;
        bool incomplete, due;
    } rows[] = {
        {"08", "05/12/25", "30", false, false}, // 5 December: due 2 July (as 12 May, 8 December)
        {"09", "17/12/25", "52", false, false}, // no month 17
        {"10", "29/02/00", "52", false, true},  // 29 February 2000 (1900 had none)
        {"11", "01.03.25", "52", false, true},  // dots read as slashes
        {"13", "31/02/26", "52", true, false},  // no date at all
        {"14", "1/3/2026", "52", false, false},
    };
    QString trace;
    QStringList incomplete, due;
    // Writes a register row for each case, adds its slot to the code as three digits ("08" gives
    // "008") and collects the expected lines in the same order as the check lists them.
    for (const auto& row : rows) {
        const QString slot = QString::fromLatin1(row.slot);
        const QString name = "Standard " + slot;
        p.setRegisterRow(slot, {{"INST_DESCRIPTION", name},
                                {"SERIAL_NO", "S" + slot},
                                {"CERT_NO", "C" + slot},
                                {"CAL_DATE", QString::fromLatin1(row.calDate)},
                                {"CAL_PERIOD", QString::fromLatin1(row.period)}});
        trace += "0" + slot;
        const QString line = slot + " : [LOCAL] : " + name + " : S" + slot;
        if (row.incomplete)
            incomplete << line;
        if (row.due)
            due << line;
    }
    const auto r = check(trace);
    // The locale's name is printed on failure because the suite runs under several, and the wrong
    // reading may occur in just one.
    EXPECT_EQ(r.incomplete, incomplete) << QLocale().name().toStdString();
    EXPECT_EQ(r.due, due) << QLocale().name().toStdString();
}

// Combines the sources of standards in one check: header groups, the slot a test names, the slot
// its type implies and a row kept on the server. Header standards come first, then those of the
// tests.
TEST_F(StandardsCheckTest, TestStandardsRolesSharedRowsAndDuplicates) {
    const QString serverRoot = p.lab.root() + "/Server";
    ASSERT_TRUE(QDir().mkpath(serverRoot + "/Programs"));
    ASSERT_TRUE(common::schema::CreateSetupFile(serverRoot + "/Programs").ok);
    p.ctx.Program.Paths.ResultsPath = serverRoot + "/Certificates";
    // The local row just says that the slot is shared; description, serial number and dates have
    // to come from the server's row written next.
    p.setRegisterRow("13", {{"INST_DESCRIPTION", "pointer"}, {"Location", "S"}});
    ProcedureLab::setRegisterRow(serverRoot + "/Programs", "13",
                                 {{"INST_DESCRIPTION", "Shared Bridge"},
                                  {"SERIAL_NO", "B1"},
                                  {"CERT_NO", "C"},
                                  {"CAL_DATE", "01/03/26"},
                                  {"CAL_PERIOD", "52"}});
    p.setGoodStandard("01", "8400 Calibrator");
    p.setGoodStandard("03", "9500 Scope Cal");
    p.setGoodStandard("14", "HP3458A Meter"); // the same description as slot 12

    // Slot 13 from the header; a test naming slot 3 with type "2" also marks the calibrator.
    auto r = check("013012014", {{{"TOLERANCE(-VALUE)", "3"}, {"Test_Type", "2"}}});
    EXPECT_FALSE(r.stopRun);
    // Slot 14 is missing from the list because its description was already listed for slot 12.
    // Slot 13 is marked [SERVER] after the place its row was read from.
    EXPECT_EQ(r.all,
              QStringList({"13 : [SERVER] : Shared Bridge : B1", "12 : [LOCAL] : HP3458A Meter : SN12",
                           "03 : [LOCAL] : 9500 Scope Cal : SN03", "01 : [LOCAL] : 8400 Calibrator : SN01"}));
}

TEST_F(StandardsCheckTest, AnOscilloscopeTestUsesTheStandardThatSlotThreeNames) {
    // Slot 3 holds the oscilloscope calibrator, or a calibrator with the oscilloscope option
    // whose standard is then the calibrator's (slot 1); an empty slot 3 names none.
    p.setGoodStandard("01", "8400 Calibrator");
    const struct {
        const char* slot3;
        QStringList all;
    } cases[] = {
        {"9500 Scope Cal", {"03 : [LOCAL] : 9500 Scope Cal : SN03"}},
        {"5500A Calibrator", {"01 : [LOCAL] : 8400 Calibrator : SN01"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        p.setGoodStandard("03", c.slot3);
        // Two tests of the same type must give one line, not two.
        const auto r = check(QString(), {{{"Test_Type", "1"}}, {{"Test_Type", "1"}}});
        EXPECT_FALSE(r.stopRun) << c.slot3;
        EXPECT_EQ(r.all, c.all) << c.slot3;
    }
}

} // namespace

// ---------------------------------------------------------------- the demo laboratory

TEST(DemoLabStandardsCheck, EachDemoProcedureListsItsStandardsAndStatements) {
    // Works on a complete lab on disk instead of rows written by the test, so the procedures, the
    // register and the catalogue have to agree with each other.
    testsupport::LabFixture lab(testsupport::LabFixture::Options{true, true});
    ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
    testsupport::RunPhases ctx;
    // The three folders lead to the register, the server lookup and the procedures with their
    // statement catalogue, so they are set before anything is loaded.
    ctx.Program.Paths.DataPath = lab.programs();
    ctx.Program.Paths.ResultsPath = lab.certificates();
    ctx.Program.Paths.ProcPath = lab.procedures();
    ctx.Setup.CertificateType = QStringLiteral("A");
    const struct {
        const char* proc;
        QStringList standards;
        // The number of listed lines that mention a coverage factor of k=2, counted by filter()
        // below.
        int statements;
    } cases[] = {
        {"PROC1",
         {"01 : [LOCAL] : DEMO Multifunction Calibrator : DEMO-CAL01",
          "10 : [LOCAL] : DEMO Standard Resistor 100 Ohm : DEMO-RES10"},
         2},
        {"PROC2",
         {"02 : [LOCAL] : DEMO Reference Multimeter : DEMO-DMM02",
          "11 : [LOCAL] : DEMO Current Shunt 1 A : DEMO-SHT11"},
         2},
        {"PROC3", {"01 : [LOCAL] : DEMO Multifunction Calibrator : DEMO-CAL01"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proc);
        ctx.Setup.ProcName = QString::fromLatin1(c.proc);
        auto model =
            common::repositories::ProcedureRepository(*ctx.Program.Databases, ctx.Program.Paths.ProcPath)
                .load(ctx.Setup.ProcName);
        ASSERT_TRUE(model) << model.error().message.toStdString();
        // Takes over the loaded model as the run's open procedure; `model` has been moved from and
        // is not read again.
        ctx.Setup.ProcDb = std::make_shared<OpenedProcedure>(std::move(model).value());
        // Cleared so that statements of the previous procedure cannot stay behind in slots this
        // one does not fill.
        ctx.Setup.UncertStatements.clear();
        testsupport::ScriptedDialogs dialogs;
        FakePresenter presenter;
        // Today, and the day before the standard resistor falls due: the run goes on.
        for (const QDate& day : {QDate::currentDate(), QDate::currentDate().addDays(13)}) {
            // Days are counted from the current date, not from a fixed one, so the due dates in
            // the demo register have to move with the calendar too.
            runval::ProcedureStandardsCheck check(ctx, dialogs, presenter, day,
                                                  QLocale(QLocale::English, QLocale::UnitedKingdom));
            const auto r = check.run();
            EXPECT_FALSE(r.stopRun);
            EXPECT_FALSE(r.view.problem);
            EXPECT_TRUE(r.incomplete.isEmpty());
            EXPECT_TRUE(r.due.isEmpty());
            EXPECT_EQ(r.all, c.standards);
            EXPECT_FALSE(r.view.traceLines.join('\n').contains("None Selected"));
            EXPECT_EQ(r.view.uncertainties.lines.filter("coverage factor k=2").size(), c.statements);
        }
        // A fortnight on, the standard resistor is due and the first procedure stops.
        runval::ProcedureStandardsCheck later(ctx, dialogs, presenter, QDate::currentDate().addDays(14),
                                              QLocale(QLocale::English, QLocale::UnitedKingdom));
        const auto r = later.run();
        // Derived from the expected list, so the same checks serve all three cases: the first
        // procedure names the resistor and must stop, while the other two must go on even on the
        // later day.
        const bool usesResistor = c.standards.join(' ').contains("Resistor");
        EXPECT_EQ(r.stopRun, usesResistor);
        EXPECT_EQ(r.due.join(' ').contains("DEMO Standard Resistor 100 Ohm"), usesResistor);
    }
}
