// The uncertainty window on a small laboratory: the budget shown, the noise box refilling
// the open window in place, the breakdown and the window printed to PDF, the boxes, and
// the documents kept inside their folders and opened by the process service.
#include "calibration-run/uncertainty/forms/UncCalcForm.h"

#include "../budget/BudgetLab.h"
#include "calibration-run/uncertainty/budget/BudgetTexts.h"
#include "QStringPrinter.h"
#include "RecordingProcessService.h"
#include "Waits.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace runval;
using budgettest::BudgetLab;
using budgettest::testOf;
using common::MsgAnswer;
using uncertainty::Budget;

namespace {

// Adds a recording process service, two document folders and a three-line default template to the
// budget lab. A test that needs other template lines calls setTemplate again before it asks for
// calculator().
class UncCalcWindow : public BudgetLab {
protected:
    // Keeps the launches the form asks for, so that a test can count them and read the path in
    // `program`. After setSucceeds(false) further launches count as failed.
    testsupport::RecordingProcessService processes;

    // The base class is set up first because `dir` and setTemplate come from it. A fatal failure
    // in here keeps GoogleTest from running the test body.
    void SetUp() override {
        BudgetLab::SetUp();
        for (const char* f : {"Calibration Methods", "Uncertainty Evaluations"})
            ASSERT_TRUE(QDir().mkpath(dir.file(f)));
        // The divisor text "Ö3" is the stored spelling of the square root of three: the window
        // test below expects it back as "√3" with a rectangular distribution.
        setTemplate(
            {{"Reference A", "EI23", "2.0"}, {"Thermal", "500uV", "1.0"}, {"Leads/Clips", "1mV", "Ö3"}});
    }
    // The context holds the addresses of fixture members, so a form built from it must not outlive
    // the test. Prints go to printed.pdf in the lab's directory, where a test can look for the
    // file and read it back.
    UncCalcContext context() {
        UncCalcContext c;
        c.dialogs = &dialogs;
        c.processes = &processes;
        c.folders = {dir.file("Calibration Methods"), dir.file("Uncertainty Evaluations")};
        c.printTarget.outputFile = dir.file("printed.pdf");
        return c;
    }
    // `name` has to be the object name of a QLabel inside the form: findChild gives null for an
    // unknown name, and the text is read straight from its result.
    QString label(QWidget& form, const char* name) { return form.findChild<QLabel*>(name)->text(); }
    // Lets the external pdftotext tool write to standard output ("-") and waits up to 20 seconds
    // for it. If the tool cannot be started the text comes back empty, so the contains() checks of
    // the caller fail.
    static QString pdfText(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// Runs `act` on the modal window once it is up, then closes it.
void whileOpen(const std::function<void(UncCalcForm&)>& act) {
    // This has to be registered before the call that opens the window, because that call does not
    // return while the window is up.
    testsupport::whenModalUp(
        QStringLiteral("the calculation window"),
        [act](QWidget* modal) {
            // The cast relies on the modalOf<UncCalcForm> filter passed as the last argument to
            // pick out a window of this type.
            auto* form = static_cast<UncCalcForm*>(modal);
            act(*form);
            // The click ends the modal call under test. An ASSERT that fails inside `act` returns
            // from `act` alone, so the window is still closed and the test does not hang.
            form->findChild<QPushButton*>("CloseBut")->click();
        },
        testsupport::modalOf<UncCalcForm>);
}

// The checks on the window run inside whileOpen's action, while ShowUncertaintyBudget is still
// blocked further down. What they collect in `windows` and `results` is judged after that call has
// returned.
TEST_F(UncCalcWindow, ShowsTheBudgetAndANoiseChangeRefillsTheOpenWindowInPlace) {
    auto calc = calculator();
    // Gathers the result text of each budget handed to the callback, in order of arrival: the
    // typed noise, the choice from the list, then the opening calculation.
    std::vector<QString> results;
    int windows = 0;
    whileOpen([&](UncCalcForm& form) {
        windows = static_cast<int>(QApplication::topLevelWidgets().count(&form));
        EXPECT_EQ(form.windowTitle(),
                  "M3003 Uncertainties Calculation Using 'DCV Source' Uncertainty Template");
        EXPECT_EQ(label(form, "DefaultULab0"), "Imported Uncertainty");
        EXPECT_EQ(label(form, "ImportLimitLab"), "1.0mV");
        EXPECT_EQ(label(form, "SourceLab1"), "Reference A");
        EXPECT_EQ(label(form, "UiLab1"), "1.5mV");
        EXPECT_EQ(label(form, "LimitLab2"), "500uV");
        EXPECT_EQ(label(form, "DivLab3"), "\u221a3");
        EXPECT_EQ(label(form, "ProbLab3"), "Rectangular");
        // The template has three lines, so the fourth row of the window stays blank.
        EXPECT_TRUE(label(form, "SourceLab4").isEmpty());
        EXPECT_EQ(label(form, "LProcLab"), " DCV Source");
        EXPECT_TRUE(label(form, "UncertLineLab2").startsWith("8441A Calibrator : Line 3 [DCV 20V]"));
        EXPECT_FALSE(form.findChild<QPushButton*>("ErrorBut")->isVisibleTo(&form));
        auto* noise = form.findChild<QComboBox*>("NoiseCombo");
        ASSERT_EQ(noise->count(), 5);
        EXPECT_EQ(noise->itemText(1), "2.0mV");
        const QString before = label(form, "ExpUncLab");
        // A new noise value typed and entered: the same window shows the new budget.
        noise->lineEdit()->setText("20mV");
        // Setting the text from code does not signal that editing is complete; the Return key is
        // what enters the value and starts the new calculation.
        QTest::keyClick(noise->lineEdit(), Qt::Key_Return);
        // The form is still the active modal window, so the recalculation has not put a second one
        // on top of it.
        EXPECT_EQ(QApplication::activeModalWidget(), &form);
        // 20 mV divided by the square root of three is 11.547 mV, shown with one decimal as
        // 11.5mV.
        EXPECT_EQ(label(form, "NoiseUiLab"), "11.5mV");
        EXPECT_NE(label(form, "ExpUncLab"), before);
        EXPECT_EQ(noise->count(), 5); // entries are added once per loading
        // A choice from the list recalculates as well.
        noise->setCurrentIndex(0);
        // QComboBox sends activated() for a user's choice but not for setCurrentIndex, so the test
        // emits the signal itself.
        emit noise->activated(0);
        // Looks at the budget the form holds and not at a label, which shows that the data behind
        // the window was replaced too.
        EXPECT_EQ(form.budget().fixed[3].limit, "1.0mV");
    });
    // Returns once whileOpen's action has closed the window. The opening budget is handed over
    // after the two nested ones, which makes three results and leaves the opening text as the last
    // one written.
    const Budget opening = ShowUncertaintyBudget(
        calc, testOf("2", "1", "10.000V"), 10.0, "0.0mV", context(),
        [&](const Budget& b) { results.push_back(b.resultText); }, nullptr);
    EXPECT_EQ(windows, 1);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_NE(results[0], results[2]);         // the nested calculation with 20 mV of noise
    EXPECT_EQ(results[2], opening.resultText); // the opening calculation writes last
}

// No whileOpen action is registered here, so a window that did open would have nothing to close it
// and the test would block. The callback is still called once, with a budget that has no result.
TEST_F(UncCalcWindow, ACalculationWithoutAResultShowsNoWindow) {
    auto calc = calculator();
    int handed = 0;
    // Slot 4 holds no standard: the lookup says so and the calculation ends.
    dialogs.expectMessage("Could not locate uncertainty line", MsgAnswer::Ok);
    const Budget b = ShowUncertaintyBudget(
        calc, testOf("8", "8", "1mA"), 0.001, "", context(), [&](const Budget&) { ++handed; }, nullptr);
    EXPECT_FALSE(b.hasResult);
    EXPECT_EQ(handed, 1);
}

// The limits of 3 mV and 4 mV with divisor 1.0 make the sum easy to follow: 0.003² is 9e-06,
// 0.004² is 1.6e-05, together 2.5e-05 V², and the root of that is 0.005 V.
TEST_F(UncCalcWindow, TheBreakdownSumsInBaseUnitsAndPrintsToPdf) {
    setTemplate({{"Ref 3mV", "3mV", "1.0"}, {"Ref 4mV", "4mV", "1.0"}, {"Dash", "0", "1.0"}});
    auto calc = calculator();
    // Kept as a changeable copy, because the fixed rows have to be zeroed before fill() or they
    // would add to the sum of squares.
    Budget b = calc.CalcTestUncertainty(testOf("2", "1", "10.000V"), 10.0, "");
    // Fixed rows of zero: the two lines alone.
    for (auto& row : b.fixed)
        row.u = 0;
    UncCalcForm form(context(), {});
    form.fill(b);
    // The breakdown is itself the question whether to print, so Yes both ends the box and produces
    // the PDF read below.
    dialogs.expectMessage("Uncertainty Calculation Breakdown", MsgAnswer::Yes);
    form.ComUncLab_DblClick();
    const QString text = dialogs.last().text;
    EXPECT_TRUE(text.contains("Ref 3mV : 3.0mV [9e-06 V\u00b2]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Ref 4mV : 4.0mV [1.6e-05 V\u00b2]")) << text.toStdString();
    // A template line with a limit of 0 contributes nothing and is left out of the breakdown.
    EXPECT_FALSE(text.contains("Dash")) << text.toStdString();
    EXPECT_TRUE(text.contains("SUMSQ = 2.5e-05 V\u00b2")) << text.toStdString();
    EXPECT_TRUE(text.contains("SQRT = 0.005 V")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Print this screen?"));
    const QString printed = pdfText(dir.file("printed.pdf"));
    EXPECT_TRUE(printed.contains("Uncertainty Calculation Breakdown")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("SUMSQ = 2.5e-05")) << printed.toStdString();

    // The window itself, after its question.
    QFile::remove(dir.file("printed.pdf"));
    // The PDF of the breakdown has just been removed; otherwise the check that No prints nothing
    // would find the older file.
    dialogs.expectMessage("Print Uncertainty Calculation", MsgAnswer::No);
    form.PrintBut_Click();
    EXPECT_FALSE(QFile::exists(dir.file("printed.pdf")));
    dialogs.expectMessage("Print Uncertainty Calculation", MsgAnswer::Yes);
    form.show();
    form.PrintBut_Click();
    // A missing file has size 0, so this one check covers both that the PDF was written and that
    // it has some content.
    EXPECT_GT(QFile(dir.file("printed.pdf")).size(), 1000);
}

// EI99 has no uncertainties on record. The calculation reports that at once in a message and also
// keeps it in the budget, from which the form takes its error button, title suffix and error box.
TEST_F(UncCalcWindow, ErrorsDetailAndCommandBoxes) {
    setTemplate({{"Bad reference", "EI99", "1.0"}});
    dialogs.expectMessage("Reference Not Found");
    auto calc = calculator();
    const Budget b = calc.CalcTestUncertainty(testOf("2", "1", "10.000V"), 10.0, "");
    UncCalcForm form(context(), {});
    form.fill(b);
    // The form is not shown in this test, so isVisible() would be false in any case; isVisibleTo
    // asks whether the button would appear along with the form.
    EXPECT_TRUE(form.findChild<QPushButton*>("ErrorBut")->isVisibleTo(&form));
    EXPECT_TRUE(form.windowTitle().endsWith(" - Errors Encountered"));
    dialogs.expectMessage("Errors Encountered");
    form.ErrorBut_Click();
    EXPECT_TRUE(dialogs.last().text.startsWith("One or more errors were encountered while calculating "
                                               "uncertainty :\r> No uncertainties found for reference EI99"))
        << dialogs.last().text.toStdString();

    // `tip` is the one-line tool tip of a budget element and `text` what its help box should say.
    struct Case {
        int element;
        const char *tip, *text;
    };
    // The " : " between the parts of a tip becomes a line break. Elements 0 and 1 gain a line on
    // how the parts are combined, while element 2 has one part and ends in a bare line break.
    const Case cases[] = {
        {0, "Calibration % Reading = 1.0mV : Calibration Zero = 10.0uV",
         "Calibration % Reading = 1.0mV\rCalibration Zero = 10.0uV\rCombined using SQUARE ROOT(SUM SQUARES) "
         "* 2"},
        {1, "Stability % Reading = 2.0uV", "Stability % Reading = 2.0uV\rCombined using NORMAL ADDITION"},
        {2, "Resolution = 0.001", "Resolution = 0.001\r"},
    };
    for (const Case& c : cases) {
        const auto box = uncertainty::detailBox(c.element, c.tip, common::lang::LanguageTable());
        EXPECT_EQ(box.title, "M3003 Uncertainties Calculation Help");
        EXPECT_EQ(box.text, c.text) << c.element;
    }
    dialogs.expectMessage("M3003 Uncertainties Calculation Help");
    // The same text must come out through the form's own handler, which takes the tip from the
    // filled budget.
    form.HelpImage_Click(2);
    EXPECT_EQ(dialogs.last().text, "Resolution = 0.001\r");

    dialogs.expectMessage("Limit Value Command Reference");
    form.HelpBut_Click();
    const QStringList lines = dialogs.last().text.split('\r');
    // Fatal on purpose: the lines are read by fixed index up to 25 just below.
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[3], "> xxxppm*NOM");
    EXPECT_EQ(lines[25], "Note : Nominal values are divided by Ci to calculate Limit Values.");
}

// The steps build on each other: files made by one step are found by the next, and the count of
// launches carries on through the test.
TEST_F(UncCalcWindow, DocumentsStayInTheirFoldersAndOpenThroughTheProcessService) {
    auto calc = calculator();
    const Budget b = calc.CalcTestUncertainty(testOf("2", "1", "10.000V"), 10.0, "");
    UncCalcForm form(context(), {});
    form.fill(b);
    const QString methods = dir.file("Calibration Methods");
    const QString evaluations = dir.file("Uncertainty Evaluations");

    // No procedure manual.
    dialogs.expectMessage("Display Procedure Manual");
    form.ViewBut_Click();
    EXPECT_EQ(dialogs.last().text, methods + "/Procedure Manual.pdf not found.\r\rClick OK to continue.");
    // The manual is created in another letter case than the name in the message above. The lookup
    // has to ignore case and launch the name as it stands on disk, on case-sensitive file systems
    // too.
    QFile(methods + "/procedure manual.PDF").open(QIODevice::WriteOnly);
    form.ViewBut_Click();
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.calls().back().program, methods + "/procedure manual.PDF");

    // The evaluation document: named by the template, offered, created from the model.
    {
        // The inner block closes the file, so its content is on disk before the form copies it.
        QFile model(evaluations + "/Evaluation Template.doc");
        model.open(QIODevice::WriteOnly);
        model.write("model");
    }
    // After No the path has been offered, but the count of launches stays at one.
    dialogs.expectMessage("Create New Document", MsgAnswer::No);
    form.ViewSourceBut_Click();
    EXPECT_TRUE(dialogs.last().text.contains(evaluations + "/DCV Source.doc"));
    EXPECT_EQ(processes.calls().size(), 1u);
    dialogs.expectMessage("Create New Document", MsgAnswer::Yes);
    form.ViewSourceBut_Click();
    QFile made(evaluations + "/DCV Source.doc");
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), "model");
    EXPECT_EQ(processes.calls().back().program, evaluations + "/DCV Source.doc");

    // A line whose source holds a separator gets a safe name inside the methods folder.
    dialogs.expectMessage("Create New Calibration Method", MsgAnswer::Yes);
    // Row 3 is "Leads/Clips"; its slash becomes an underscore, since it would otherwise name a
    // subfolder.
    form.OpenCalibrationMethod(3);
    EXPECT_EQ(processes.calls().back().program, methods + "/DCV Source - Leads_Clips.doc");
    EXPECT_TRUE(QFile::exists(methods + "/DCV Source - Leads_Clips.doc"));
    const size_t opened = processes.calls().size();
    form.OpenCalibrationMethod(4); // an empty row: nothing
    EXPECT_EQ(processes.calls().size(), opened);

    // A document the desktop cannot open says so: which, and what to do.
    processes.setSucceeds(false);
    dialogs.expectMessage("Display Uncertainty Evaluation");
    // The document exists by now, so no question about creating it comes first and the failed
    // launch is what gets reported.
    form.ViewSourceBut_Click();
    const QString source = evaluations + "/DCV Source.doc";
    // The expected text is built with the same helper as the form's, so the check does not depend
    // on the wording of the advice.
    EXPECT_EQ(dialogs.last().text, common::launchFailureText(common::Launch::Document, source,
                                                             "Unable to display document :\r\r" + source));
    dialogs.expectMessage("Display Procedure Manual");
    form.ViewBut_Click();
    EXPECT_EQ(dialogs.last().text,
              common::launchFailureText(common::Launch::Document, methods + "/procedure manual.PDF",
                                        "Unable to display 'procedure manual.PDF'.") +
                  "\r\rClick OK to continue.");
}

// A null `method` stands for "no path": a template or a source without a name gives an empty
// optional instead of a file called just ".doc".
TEST(UncCalcDocuments, NamesAreMadeSafeAndKeptInTheirFolder) {
    struct Case {
        const char *templ, *source, *method;
    };
    // In the second row the outer blanks are trimmed and each slash, backslash and colon becomes
    // an underscore. The dots may stay, because without separators ".._.." is an ordinary part of
    // a file name.
    const Case cases[] = {
        {"DCV Source", "Leads", "/m/DCV Source - Leads.doc"},
        {" ../../etc/x ", "a\\b:c", "/m/.._.._etc_x - a_b_c.doc"},
        {"T", "", nullptr},
        {"", "Leads", nullptr},
    };
    for (const Case& c : cases) {
        const auto path = uncertainty::methodDocumentPath("/m", c.templ, c.source);
        if (c.method)
            EXPECT_EQ(path.value_or("none"), c.method) << c.templ;
        else
            EXPECT_FALSE(path) << c.templ;
    }
    // The leading blank is the one the window shows in LProcLab; it must not reach the file name.
    EXPECT_EQ(uncertainty::evaluationDocumentPath("/e", " DCV Source").value_or("none"), "/e/DCV Source.doc");
    EXPECT_EQ(uncertainty::evaluationDocumentPath("/e", "a/b").value_or("none"), "/e/a_b.doc");
    EXPECT_FALSE(uncertainty::evaluationDocumentPath("", "DCV Source"));
}

// Breaks are removed at the front only, two at most: of three, one stays, and the double break
// between two entries is kept.
TEST(UncCalcTexts, TheErrorListLosesAtMostTwoLeadingLineBreaks) {
    EXPECT_EQ(uncertainty::trimErrorList("\r\r> one\r\r> two"), "> one\r\r> two");
    EXPECT_EQ(uncertainty::trimErrorList("\r\r\r> one"), "\r> one");
    EXPECT_EQ(uncertainty::trimErrorList("> one"), "> one");
}

} // namespace
