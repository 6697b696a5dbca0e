// Every box of every program that a person types a number into, found from the programs'
// windows: each program's windows are opened on a laboratory as its menus open them, and every
// box a person types into is a number box or a text box (common/gui/NumberBoxes.h); into every
// number box the table types each form of a number in each locale (NumberBoxTable.h), and the
// box takes the number the text holds, the same in every box, or refuses it naming the text.
#include "NumberBoxTable.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include "../calibration-run/job/JobFixture.h"
#include "../certificate-print/CertificateFixture.h"
#include "../procedure-editor/app/TestEditorFixture.h"
#include "../setup/app/DemoLabBramik.h"

#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "calibration-run/testing/screens-forms/GenForm.h"
#include "calibration-run/testing/screens-forms/MulForm.h"
#include "calibration-run/testing/screens-forms/PromptScreens.h"
#include "calibration-run/testing/screens-forms/ScopeForm.h"
#include "calibration-run/testing/screens-forms/ValueForm.h"
#include "calibration-run/testing/screens/GenFormLogic.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ScopeFormLogic.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"
#include "certificate-print/app/MainForm.h"
#include "certificate-print/app/TolmereContext.h"
#include "certificate-print/forms/CertListForm.h"
#include "certificate-print/forms/CertSearchForm.h"
#include "certificate-print/forms/LabPrintForm.h"
#include "certificate-print/forms/LogoForm.h"
#include "certificate-print/forms/PrintCertForm.h"
#include "common/settings/LabPaths.h"
#include "display-vadod/app/VadodForm.h"
#include "display-vadod/app/VadodMod.h"
#include "procedure-editor/editor/forms/EditMainForm.h"
#include "procedure-editor/legacy-import/forms/InputForm.h"
#include "procedure-editor/library/forms/LSFORM.h"
#include "procedure-editor/library/forms/PriceForm.h"
#include "procedure-editor/library/forms/ProdSelForm.h"
#include "procedure-editor/wizards/forms/WizardForm.h"
#include "setup/app/LABFORM.h"
#include "setup/app/MainForm.h"
#include "setup/app/SettingsWindowHooks.h"
#include "setup/app/SettingsWindows.h"

#include <functional>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace number_boxes_test {

// What the walk over the windows found.
struct Found {
    QStringList unmarked;
    QStringList faults;
    QStringList windows;
    int boxes = 0;

    void visit(QWidget* window, const QString& place) {
        ASSERT_NE(window, nullptr) << place.toStdString();
        QCoreApplication::processEvents();
        windows << place + QStringLiteral(" (%1)").arg(testsupport::NumberBoxCount(window));
        unmarked << testsupport::UnmarkedBoxes(window, place);
        boxes += testsupport::NumberBoxCount(window);
        faults << testsupport::NumberBoxFaults(window, place);
    }
};

// The faults one line a box: how many, and the first three of them.
QStringList byBox(const QStringList& faults) {
    QStringList boxes;
    QMap<QString, QStringList> of;
    for (const QString& fault : faults) {
        const QString box = fault.left(fault.indexOf(QStringLiteral(" in ")));
        if (!of.contains(box))
            boxes << box;
        of[box] << fault;
    }
    QStringList out;
    for (const QString& box : boxes)
        out << QStringLiteral("%1: %2 faults, such as\n    %3")
                   .arg(box)
                   .arg(of[box].size())
                   .arg(of[box].mid(0, 3).join(QStringLiteral("\n    ")));
    return out;
}

// A program's test fixture, set up outside a test of its own for a walk over its windows.
template <class Fixture> class FixtureWalk : public Fixture {
public:
    void TestBody() override {}

protected:
    // Sets the fixture up; false when that failed.
    bool start() {
        this->SetUp();
        return !::testing::Test::HasFatalFailure();
    }
};

// Bramik: its main window and each settings window it opens by name.
void walkBramik(Found& found) {
    bramiktest::DemoLabBramik lab;
    lab.prepare();
    const common::settings::LabPaths paths{lab.lab.programs(), lab.lab.certificates(), lab.lab.procedures()};
    lab.ctx.UncertaintiesFolder = paths.UncertaintiesFolder();
    lab.ctx.UncertaintyTemplatesFolder = paths.UncertaintyTemplatesFolder();
    bramik::MainForm main(lab.ctx, bramik::SettingsWindowHooks(lab.ctx));
    main.Load();
    found.visit(&main, QStringLiteral("Bramik"));
    for (const QString& name : bramik::SettingsWindowNames()) {
        main.ShowSettingsWindow(name);
        QWidget* window = main.SettingsWindow(name);
        found.visit(window, QStringLiteral("Bramik ") + name);
        if (name == QLatin1String("TracForm") && window) {
            // The uncertainty lines of the register's first standard.
            window->findChild<QListWidget*>(QStringLiteral("INSTLIST"))->setCurrentRow(0);
            window->findChild<QPushButton*>(QStringLiteral("UncertBut"))->click();
            found.visit(main.findChild<bramik::LABFORM*>(QStringLiteral("LABFORM")),
                        QStringLiteral("Bramik LABFORM"));
        }
    }
    lab.dialogs.verify();
}

// Tolmere: its main window, the certificate search and list, the print dialog over a certificate
// found, the logo positions and the label printer's set-up.
void walkTolmere(Found& found) {
    // The certificate tests' results database.
    struct Results : FixtureWalk<certtest::CertificateFixture> {
        using FixtureWalk::start;
    } lab;
    ASSERT_TRUE(lab.start());
    lab.unit("U1", {{"Model_no", "87V"}, {"Serial_no", "SN1"}, {"Cust_Name", "Acme"}});
    lab.certificate("U1", 1, "1201", {{"NAMAS", "Y"}, {"Cal_Date", "01/02/2024"}});
    lab.result("U1", "1201", 1, {{"Result_Value_B", "1.0"}});
    testsupport::ScriptedDialogs dialogs;
    tolmere::TolmereContext context;
    context.paths.ResultsPath = lab.dir.path();
    context.paths.DataPath = lab.dir.path();
    context.dialogs = &dialogs;
    tolmere::MainForm window(context);
    window.setPrintDialogRunner([&found](tolmere::PrintCertForm& form) {
        found.visit(&form, QStringLiteral("Tolmere PrintCertForm"));
    });
    window.show();
    window.searchCertificates();
    tolmere::CertSearchForm* search = window.searchForm();
    ASSERT_NE(search, nullptr);
    found.visit(search, QStringLiteral("Tolmere CertSearchForm"));
    search->toggleCriterion(tolmere::Criterion::CertNumber);
    search->textBox(tolmere::Criterion::CertNumber)->setText(QStringLiteral("1201"));
    search->findClicked();
    ASSERT_NE(window.listForm(), nullptr);
    found.visit(window.listForm(), QStringLiteral("Tolmere CertListForm"));
    window.listForm()->selectLine(0);
    window.printCertificates();
    found.visit(&window, QStringLiteral("Tolmere"));
    for (const tolmere::LogoKind kind :
         {tolmere::LogoKind::Cover, tolmere::LogoKind::Accredited, tolmere::LogoKind::Conformance}) {
        tolmere::LogoForm logo(context.paths.DataPath, kind, dialogs);
        found.visit(&logo, QStringLiteral("Tolmere LogoForm"));
    }
    window.configureLabelPrinter();
    found.visit(window.findChild<tolmere::LabPrintForm*>(), QStringLiteral("Tolmere LabPrintForm"));
    dialogs.verify();
}

// Runval-Zuriv: its one window, every panel of it.
void walkZuriv(Found& found) {
    testsupport::TempDir dir;
    zuriv::VadodMod mod{dir.path()};
    testsupport::ScriptedDialogs dialogs;
    zuriv::VadodForm form(mod, dialogs, zuriv::PrinterList{{QStringLiteral("Office Laser")}, QString()});
    form.show();
    found.visit(&form, QStringLiteral("Runval-Zuriv"));
    dialogs.verify();
}

// Stenrow: its main window, the procedure search, the costings and the product choice, the
// uncertainty statements, the header editor and the test editor on a meter test, the package
// dialogs, every builder wizard's page and the legacy import.
class StenrowWalk : public FixtureWalk<stenrowtest::TestEditorFixture> {
public:
    void walk(Found& found) {
        if (!start())
            return;
        {
            auto db = common::schema::openProcedureDatabase(procedures(), 7);
            common::schema::insertRow(db, QStringLiteral("TEST_INFORMATION"),
                                      {{QStringLiteral("TEST_NUMBER"), 1},
                                       {QStringLiteral("TEST_TYPE"), QStringLiteral("2")},
                                       {QStringLiteral("TEST_FUNCTION"), QStringLiteral("1")},
                                       {QStringLiteral("TEST_VALUE"), QStringLiteral("10V")},
                                       {QStringLiteral("PRINT_RESULTS"), QStringLiteral("1")}});
        }
        found.visit(menu(), QStringLiteral("Stenrow"));
        windows.ShowProcedureSearch(stenrow::Mode::Edit);
        found.visit(windows.Search(), QStringLiteral("Stenrow SelProcForm"));
        closeTopWindow();
        windows.ShowProcedureCostings();
        found.visit(menu()->findChild<QWidget*>(QStringLiteral("PRICEFORM")),
                    QStringLiteral("Stenrow PriceForm"));
        {
            // Without the stock catalogue the product choice says so, and opens empty.
            dialogs.expectMessage(QStringLiteral("File not found"));
            stenrow::ProdSelForm products(ctx, menu());
            found.visit(&products, QStringLiteral("Stenrow ProdSelForm"));
        }
        windows.ShowUncertaintyStatements();
        found.visit(windows.Library().StatementsWindow(), QStringLiteral("Stenrow StatementsForm"));
        closeTopWindow();
        for (const stenrow::Mode mode : {stenrow::Mode::Load, stenrow::Mode::Save}) {
            stenrow::LSFORM packages(ctx, *menu(), mode, menu());
            found.visit(&packages, QStringLiteral("Stenrow LSFORM"));
        }
        for (const stenrow::Wizard w :
             {stenrow::Wizard::Meter, stenrow::Wizard::Scope, stenrow::Wizard::PowerSupply,
              stenrow::Wizard::ContinuityInsulation, stenrow::Wizard::Rcd, stenrow::Wizard::Loop,
              stenrow::Wizard::Pat, stenrow::Wizard::ProcessControl, stenrow::Wizard::PressureIndicator,
              stenrow::Wizard::PressureTransmitter}) {
            windows.ShowWizard(w);
            auto* page =
                qobject_cast<stenrow::WizardForm*>(menu()->MdiArea()->subWindowList().back()->widget());
            found.visit(page, QStringLiteral("Stenrow wizard %1").arg(page ? page->objectName() : QString()));
            if (page)
                page->Exit();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        windows.ShowConversionDialog();
        found.visit(menu()->findChild<QWidget*>(QStringLiteral("INPUTFRM")),
                    QStringLiteral("Stenrow InputForm"));
        closeTopWindow();
        stenrow::HeaderForm* header = openHeader();
        found.visit(header, QStringLiteral("Stenrow HeaderForm"));
        found.visit(openTestEditorFrom(header), QStringLiteral("Stenrow EditMainForm"));
        dialogs.verify();
        TearDown();
    }

private:
    void closeTopWindow() {
        if (QMdiSubWindow* top = menu()->MdiArea()->activeSubWindow())
            top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The run's screens answer nothing the table does: no action, no question, no pick.
class QuietHost : public runval::MulFormHost {
public:
    void TestAction(const QString&) override {}
    bool SelectListIndex(int, QStringList&) override { return false; }
    int OutOfSpecPrompt(const QString&) override { return 5; }
    int failMessageMode() const override { return 0; }
    void ShowAbortDialog() override {}
    void toggleAutoStep() override {}
    void popUpHelpMenu() override {}
};

// Runval: the entry screen, the reading screens of each kind of test (a value read off the
// unit, a calibrator-sourced value, a unit-sourced one read by a meter, an oscilloscope's) and
// the cold-junction prompt. (The job sheet's boxes act on each change, with a box of their own,
// so its lines are checked by their own tests.)
class RunvalWalk : public FixtureWalk<jobtest::JobTest> {
public:
    void walk(Found& found) {
        if (!start())
            return;
        walkScreens(found);
        {
            runval::NoEntryHooks hooks;
            runval::EntryLogic logic(run, dialogs, hooks);
            runval::EntryForm form(logic);
            found.visit(&form, QStringLiteral("Runval EntryForm"));
        }
        dialogs.verify();
    }

private:
    // A 10 V test of `kind` with its tolerance of 0.1 V and an uncertainty typed.
    void tenVoltTest(const char* kind) {
        runval::TestRun& test = run;
        test.RunResults.reset(1);
        test.TestNumber = 1;
        test.MarginalPass = 80;
        test.ValuePattern = test.ReadingPattern = QStringLiteral("0.000");
        auto& t = test.CurrentTest;
        t = runval::CurrentTestData{};
        t.Title = QStringLiteral("Check");
        t.TestKind = QString::fromLatin1(kind);
        t.Function = QStringLiteral("1");
        t.NominalText = QStringLiteral("10V");
        t.NominalNumber = 10;
        t.NominalUnit = QStringLiteral("V");
        t.PlusLimitText = t.MinusLimitText = QStringLiteral("0.1V");
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.UncertaintyText = QStringLiteral("1mV");
        t.InputMethod = QStringLiteral("KB");
        t.ModelCode = QStringLiteral("DEMO");
    }

    void walkScreens(Found& found) {
        runval::TestRun& test = run;
        runval::ScreenHooks hooks;
        QuietHost host;
        common::VirtualClock clock;
        tenVoltTest("Value");
        {
            runval::ValueFormLogic logic(test, dialogs, hooks);
            ASSERT_TRUE(logic.load());
            runval::ValueForm form(logic, host, dialogs);
            found.visit(&form, QStringLiteral("Runval ValueForm"));
        }
        tenVoltTest("Dorvanex");
        {
            runval::MulFormLogic logic(test, dialogs, hooks, nullptr);
            ASSERT_TRUE(logic.load());
            runval::MulForm form(logic, host);
            found.visit(&form, QStringLiteral("Runval MulForm"));
        }
        tenVoltTest("Falwick");
        {
            runval::GenFormLogic logic(test, dialogs, hooks, clock, nullptr, nullptr);
            ASSERT_TRUE(logic.load({}));
            runval::GenForm form(logic, host, dialogs);
            found.visit(&form, QStringLiteral("Runval GenForm"));
        }
        tenVoltTest("Harnlode");
        test.CurrentTest.Function = QStringLiteral("2");
        test.CurrentTest.NominalText = QStringLiteral("1ms");
        test.CurrentTest.NominalNumber = 1e-3;
        test.CurrentTest.NominalUnit = QStringLiteral("ms");
        test.CurrentTest.ModelCode = QStringLiteral("9803");
        {
            runval::ScopeFormLogic logic(test, dialogs, hooks, nullptr);
            logic.load();
            runval::ScopeForm form(logic, host, dialogs);
            found.visit(&form, QStringLiteral("Runval ScopeForm"));
        }
        // A type K thermocouple test, its cold junction typed.
        tenVoltTest("Dorvanex");
        test.CurrentTest.Function = QStringLiteral("13");
        test.CurrentTest.NominalText = QStringLiteral("100C");
        {
            runval::PmtScrn prompt(
                test, [] {}, nullptr, &dialogs);
            found.visit(&prompt, QStringLiteral("Runval PmtScrn"));
        }
    }
};

TEST(NumberBoxes, EveryBoxOfEveryProgramTakesTheNumberItsTextHoldsOrRefusesItNamingIt) {
    Found found;
    walkBramik(found);
    walkTolmere(found);
    walkZuriv(found);
    StenrowWalk().walk(found);
    RunvalWalk().walk(found);
    // The windows walked, each with its number boxes counted, for the failure's reader.
    SCOPED_TRACE(found.windows.join(QStringLiteral(", ")).toStdString());
    EXPECT_EQ(found.unmarked.size(), 0) << "boxes marked neither as number boxes nor as text boxes:\n"
                                        << found.unmarked.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(found.boxes, 0);
    EXPECT_EQ(found.faults.size(), 0) << byBox(found.faults).join(QLatin1Char('\n')).toStdString();
}

} // namespace number_boxes_test
