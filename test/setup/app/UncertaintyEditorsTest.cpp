// The uncertainty file editor and the template editor on the demo laboratory, driven through
// their controls, with Runval's budget reading what they saved.
#include "calibration-run/uncertainty/budget/Budget.h"
#include "common/repositories/UncertaintyRepository.h"
#include "common/schema/Creators.h"
#include "common/services/Clock.h"
#include "common/settings/LabPaths.h"
#include "setup/app/LABFORM.h"
#include "setup/app/MainForm.h"
#include "setup/app/SettingsWindowHooks.h"
#include "setup/app/TracForm.h"
#include "setup/app/UncTempForm.h"

#include "LabFixture.h"
#include "RecordingProcessService.h"
#include "ScriptedDialogs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using bramik::LABFORM;
using bramik::MainForm;
using bramik::UncTempForm;
using common::MsgAnswer;
using common::repositories::TestInformation;

namespace {

// Description of the first standard in the demo register. The tests use it both as the end of the
// editor's caption and, with ".MDB" added, as the name of that standard's uncertainty file.
const QString kCalibrator = QStringLiteral("DEMO Multifunction Calibrator");

// Each test drives the real main window over a laboratory of its own. The editors write through
// the connections of ctx, while budget() reads through runDatabases, so a changed budget shows
// that an edit reached the file and not just the screen.
class DemoLabEditors : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test runs on a laboratory that could not be
    // set up. Every folder in the context comes from the same laboratory, which keeps the editors
    // and budget() on the same files.
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        const common::settings::LabPaths paths{lab.programs(), lab.certificates(), lab.procedures()};
        ctx.StartFolder = ctx.DataPath = lab.programs();
        ctx.ResultsPath = lab.certificates();
        ctx.ProcPath = lab.procedures();
        ctx.UncertaintiesFolder = paths.UncertaintiesFolder();
        ctx.UncertaintyTemplatesFolder = paths.UncertaintyTemplatesFolder();
        ctx.UncertaintyEvaluationsFolder = paths.UncertaintyEvaluationsFolder();
        ctx.CalibrationMethodsFolder = paths.CalibrationMethodsFolder();
        ctx.dialogs = &dialogs;
        ctx.clock = &clock;
        ctx.processes = &processes;
    }
    void TearDown() override { main.reset(); }

    // The user level has to be in the session before the window is built and loaded. A second call
    // in one test builds the new window first and destroys the old one only when main is assigned.
    void openMain(const QString& level) {
        ctx.session.CurrentUserLevel = level;
        bramik::MainFormHooks hooks = bramik::SettingsWindowHooks(ctx);
        // This hook is replaced by one that reports success at once; the others stay as
        // SettingsWindowHooks made them.
        hooks.ArchiveSystemData = [] { return true; };
        main = std::make_unique<MainForm>(ctx, hooks);
        main->Load();
    }
    // The register opened by its edit entry (or view entry), slot `slot` selected, and its
    // Edit Uncertainties button pressed: the editor it opened.
    LABFORM* editLines(int row, bool viewEntry = false) {
        if (viewEntry) {
            main->findChild<QAction*>("FileInstTracView")->trigger();
        } else {
            // The answer is queued first because trigger() runs the menu entry's code before it
            // returns, and the question comes up inside that call. The view entry asks nothing, so
            // nothing is queued for it.
            dialogs.expectMessage("Edit System Data", MsgAnswer::Yes);
            main->findChild<QAction*>("FileInstTracEdit")->trigger();
        }
        auto* reg = qobject_cast<bramik::TracForm*>(main->SettingsWindow("TracForm"));
        // EXPECT and an explicit return are used because GoogleTest's ASSERT macros work only in
        // functions returning void. The cast also gives null when the window did not open at all.
        EXPECT_NE(reg, nullptr);
        if (!reg)
            return nullptr;
        // Rows count from 0 while the laboratory numbers its standards from 1: a standard set with
        // setStandard(4, ...) is reached with row 3.
        reg->findChild<QListWidget*>("INSTLIST")->setCurrentRow(row);
        reg->findChild<QPushButton*>("UncertBut")->click();
        // Null if the button opened no editor. An editor that was closed but whose deferred
        // deletion has not yet run would still be found here.
        return main->findChild<LABFORM*>("LABFORM");
    }
    UncTempForm* editTemplates(bool viewEntry = false) {
        if (viewEntry) {
            main->findChild<QAction*>("UncTempDataView")->trigger();
        } else {
            dialogs.expectMessage("Edit System Data", MsgAnswer::Yes);
            main->findChild<QAction*>("UncTempDataEdit")->trigger();
        }
        return qobject_cast<UncTempForm*>(main->SettingsWindow("UncTempForm"));
    }

    // Runval's budget of a 1 V D.C. voltage output of the calibrator, read afresh.
    runval::uncertainty::Budget budget(double volts = 1.0) {
        // The test value is written with three decimals and its unit, so 1.0 becomes "1.000V" and
        // 10.0 becomes "10.000V". TraceUncertLine names the uncertainty line by its description,
        // so both values use the "DC Voltage 2V" line that the tests edit.
        TestInformation t;
        t.TEST_TYPE = QStringLiteral("2");
        t.TEST_FUNCTION = QStringLiteral("1");
        t.TEST_VALUE = QString::number(volts, 'f', 3) + QStringLiteral("V");
        t.NUMBER_OF_DECIMAL_PLACES = QStringLiteral("3");
        t.TraceUncertLine = QStringLiteral("DC Voltage 2V");
        // The calculator works on runDatabases and not on ctx.Databases, as a separate program
        // would, and is built anew for each call.
        runval::uncertainty::UncertaintyCalculator calc(
            runDatabases,
            {ctx.DataPath, ctx.ResultsPath, ctx.UncertaintiesFolder, ctx.UncertaintyTemplatesFolder},
            dialogs);
        return calc.CalcTestUncertainty(t, volts, QString());
    }

    // Setting the text of an item raises the table's change signals, so the editor checks and
    // saves the value before this returns. The cell must already have an item, and the item's
    // editable flag is not consulted, which is why the tests check the flags separately.
    static void type(QTableWidget* grid, int row, int column, const QString& text) {
        grid->item(row, column)->setText(text);
    }
    // Looks a control up by type and object name. A control that is absent or of another type is
    // reported by name, and null is returned.
    template <class T> static T* child(QWidget* form, const QString& name) {
        auto* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Making another item current is what makes the form save the template it leaves. The form may
    // refuse and put the selection back, so callers check current() afterwards. A failed ASSERT
    // leaves only this helper, not the test that called it.
    static void choose(UncTempForm* form, const QString& name) {
        auto* list = child<QListWidget>(form, "ProcList");
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
    }
    // The name selected in the list. The form's displayed() tells whose rows are in the grid, and
    // the tests compare both because a refused change must leave the two in step.
    static QString current(UncTempForm* form) {
        auto* item = child<QListWidget>(form, "ProcList")->currentItem();
        return item ? item->text() : QString();
    }
    static void setDivisor(UncTempForm* form, int row, const QString& code) {
        auto* box = child<QComboBox>(form, QString("DivisorList_%1").arg(row));
        // The code, such as "2.0", is matched against the item's data and not its visible text,
        // which may be a root sign. An unknown code gives index -1, which clears the box.
        box->setCurrentIndex(box->findData(code));
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so it is
        // raised by hand to make the form react as it would to a click.
        emit box->activated(box->currentIndex());
    }

    // Members are destroyed in reverse order, so the laboratory outlives everything that uses its
    // files. The context holds plain pointers to the dialogs, clock and process service, and is
    // itself used by main, which therefore stands last.
    testsupport::LabFixture lab;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingProcessService processes;
    common::VirtualClock clock;
    common::repositories::Connections runDatabases; // Runval's own connections
    bramik::BramikContext ctx;
    std::unique_ptr<MainForm> main;
};

TEST_F(DemoLabEditors, AnEditedLineChangesTheComputedUncertainty) {
    // Taken before any window opens, so that it reflects the demo files as delivered.
    const auto before = budget();
    ASSERT_TRUE(before.hasResult);
    // 0.001 % of 1 V and 5 uV combined, halved.
    EXPECT_NEAR(before.fixed[0].u, std::hypot(1e-5, 5e-6) / 2, 1e-9);

    openMain("ADMINISTRATOR");
    LABFORM* form = editLines(0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Uncertainties For " + kCalibrator);
    auto* grid = child<QTableWidget>(form, "UncGrid");
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->item(0, 1)->text(), "DC Voltage 2V");
    // Column 0 is the line number, which the editor assigns itself; the values beside it can be
    // typed over.
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->item(0, 2)->flags() & Qt::ItemIsEditable);

    // Column 2 is a percentage of the value: at 1 V, 0.004 % is 4e-5 V where 0.001 % gave 1e-5 V.
    // The 5 uV part of the line stays as it was.
    type(grid, 0, 2, "0.004");
    dialogs.expectMessage("'0.00x' is not a number");
    type(grid, 0, 4, "0.00x");
    EXPECT_EQ(grid->item(0, 4)->text(), "0.0005"); // the stored value is back

    const auto after = budget();
    ASSERT_TRUE(after.hasResult);
    // The square root of the sum of squares of 4e-5 and 5e-6 is about 4.03e-5, and half of that is
    // about 2.02e-5 V, against about 5.6e-6 V before the edit.
    EXPECT_NEAR(after.fixed[0].u, std::hypot(4e-5, 5e-6) / 2, 1e-9);
    EXPECT_GT(after.expanded, before.expanded);

    // Nothing stops the editor while every line is complete; its window has no close box.
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    // Closing the frame from code is refused as well, so the exit button, with its check of the
    // lines, remains the way out.
    sub->close();
    EXPECT_NE(main->findChild<LABFORM*>("LABFORM"), nullptr);
    child<QPushButton>(form, "EXITBUT")->click();
    // The form is deleted through a deferred delete event, which normally waits for the event
    // loop. No loop runs here, so the event is delivered by hand; without this findChild would
    // still return the closed editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<LABFORM*>("LABFORM"), nullptr);
}

TEST_F(DemoLabEditors, IncompleteLinesKeepTheEditorOpen) {
    openMain("ADMINISTRATOR");
    LABFORM* form = editLines(0);
    ASSERT_NE(form, nullptr);
    auto* grid = child<QTableWidget>(form, "UncGrid");
    child<QPushButton>(form, "AddBut")->click();
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->item(6, 0)->text(), "7");
    EXPECT_EQ(grid->currentRow(), 6);
    // The new line is incomplete: no second one, and no exit.
    grid->setCurrentCell(0, 1);
    // The current cell was moved to the complete first line beforehand, so the refusal comes from
    // the unfinished new line and not from the one selected.
    dialogs.expectMessage("Range Not Set");
    child<QPushButton>(form, "AddBut")->click();
    // Exit names the line and each part that is lacking. Once the description is typed below, the
    // same check reports only the uncertainties.
    dialogs.expectMessage("Line 7 : Incomplete Description : Incomplete uncertainties");
    child<QPushButton>(form, "EXITBUT")->click();
    ASSERT_NE(main->findChild<LABFORM*>("LABFORM"), nullptr);
    EXPECT_TRUE(grid->isEnabled());

    type(grid, 6, 1, "DC Voltage 200V");
    dialogs.expectMessage("Line 7 : Incomplete uncertainties");
    child<QPushButton>(form, "EXITBUT")->click();

    grid->setCurrentCell(2, 1);
    dialogs.expectMessage("Only the LAST uncertainty line can be deleted");
    child<QPushButton>(form, "DelBut")->click();
    grid->setCurrentCell(6, 1);
    dialogs.expectMessage("Delete uncertainty line 7 'DC Voltage 200V'", MsgAnswer::Yes);
    child<QPushButton>(form, "DelBut")->click();
    EXPECT_EQ(grid->rowCount(), 6);
    // With the unfinished line gone the six original lines pass the check, so no message is queued
    // for this exit.
    child<QPushButton>(form, "EXITBUT")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<LABFORM*>("LABFORM"), nullptr);
}

TEST_F(DemoLabEditors, ViewOnlyEditorLeavesWithoutTheCheck) {
    // An incomplete line that a view-only user cannot complete.
    {
        auto db = common::schema::openDatabase(ctx.UncertaintiesFolder, kCalibrator + ".MDB");
        // The line is written straight into the file, since the editor would not let a user leave
        // with it. INDEX is an SQL keyword and has to be quoted to serve as a column name.
        db.exec("INSERT INTO UNCERTAINTIES (\"INDEX\", DESCRIPTION) VALUES ('7', '')");
    }
    // The flag picks only the user level. Both rounds open the register through its view entry,
    // once as administrator and once as engineer.
    for (const bool viewEntry : {true, false}) {
        SCOPED_TRACE(viewEntry ? "view entry" : "engineer");
        openMain(viewEntry ? "ADMINISTRATOR" : "ENGINEER");
        LABFORM* form = editLines(0, true);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->viewOnly());
        EXPECT_TRUE(form->windowTitle().endsWith(" [VIEW ONLY]"));
        // isHidden() tells whether the button itself was hidden, whereas isVisible() would also be
        // false just because the main window is not on screen.
        EXPECT_TRUE(child<QPushButton>(form, "AddBut")->isHidden());
        EXPECT_TRUE(child<QPushButton>(form, "DelBut")->isHidden());
        auto* grid = child<QTableWidget>(form, "UncGrid");
        EXPECT_FALSE(grid->item(0, 2)->flags() & Qt::ItemIsEditable);
        child<QPushButton>(form, "EXITBUT")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->findChild<LABFORM*>("LABFORM"), nullptr);
        main.reset();
    }
}

TEST_F(DemoLabEditors, InTheLaboratorysLanguageTheEditorTakesItsCaptionAndExitFromItsTable) {
    lab.makeLanguage(
        QStringLiteral("Deutsch"),
        {{QStringLiteral("SRScreen 7"), QStringLiteral("Lab Uncert"), QStringLiteral("Unsicherheiten")},
         {QStringLiteral("SRScreen 7"), QStringLiteral("Exit"), QStringLiteral("&Beenden")}});
    // The language is set in the context before any window is built, so that the windows find it
    // when they load their texts.
    ctx.LanguageName = QStringLiteral("Deutsch");
    ctx.LanguageDatabasePath = lab.languages() + QStringLiteral("/Deutsch.mdb");
    openMain("ADMINISTRATOR");
    LABFORM* form = editLines(0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(child<QPushButton>(form, "EXITBUT")->text(), "&Beenden");
    // The table made above has no entry for this button, so it keeps its English text.
    EXPECT_EQ(child<QPushButton>(form, "AddBut")->text(), "&Add Range");
    EXPECT_EQ(form->windowTitle(), "Uncertainties For " + kCalibrator)
        << "the standard's caption replaces it";
    // The messages stay English.
    child<QPushButton>(form, "AddBut")->click();
    dialogs.expectMessage("Line 7 : Incomplete Description : Incomplete uncertainties");
    child<QPushButton>(form, "EXITBUT")->click();

    // Without a description the caption of the table stays.
    dialogs.expectMessage("Could not determine filename for instrument");
    // A description of blanks leads to no file name. The form still loads, but lines cannot be
    // added because there is nothing to store them in.
    LABFORM bare(ctx, QStringLiteral("  "), QString(), false);
    bare.Load();
    EXPECT_EQ(bare.windowTitle(), "Unsicherheiten");
    EXPECT_FALSE(child<QPushButton>(&bare, "AddBut")->isEnabled());
}

TEST_F(DemoLabEditors, AFileWithoutItsTableOrLockedByAnotherProgramLosesNothing) {
    {
        auto db = common::schema::openDatabase(ctx.UncertaintiesFolder, kCalibrator + ".MDB");
        // The block closes this connection before the editor opens the file, leaving a database
        // that exists but lacks its table.
        db.exec("DROP TABLE UNCERTAINTIES");
    }
    openMain("ADMINISTRATOR");
    LABFORM* form = editLines(0);
    ASSERT_NE(form, nullptr);
    auto* grid = child<QTableWidget>(form, "UncGrid");
    EXPECT_EQ(grid->rowCount(), 0) << "the table is made again, empty";
    child<QPushButton>(form, "AddBut")->click();
    ASSERT_EQ(grid->rowCount(), 1);
    type(grid, 0, 1, "DC Voltage 2V");
    type(grid, 0, 2, "0.002");

    // The run program waits briefly for another program's lock here.
    ctx.Databases->open(ctx.UncertaintiesFolder, kCalibrator + ".MDB", common::db::Database::Mode::ReadWrite)
        .setBusyTimeout(50);
    {
        auto other = common::db::Database::open(ctx.UncertaintiesFolder + "/" + kCalibrator + ".MDB");
        // A second connection plays the other program. Its exclusive transaction keeps the editor
        // from writing until the rollback below.
        other.exec("BEGIN EXCLUSIVE");
        dialogs.expectMessage("could not be saved");
        type(grid, 0, 3, "5uV");
        EXPECT_EQ(grid->item(0, 3)->text(), QString()) << "the cell shows what the file holds";
        other.exec("ROLLBACK");
    }
    // The same text is accepted once the lock is gone, so a failed save leaves the editor usable.
    type(grid, 0, 3, "5uV");
    child<QPushButton>(form, "EXITBUT")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->findChild<LABFORM*>("LABFORM"), nullptr);
    const auto after = budget();
    ASSERT_TRUE(after.hasResult);
    // 0.002 % of 1 V is 2e-5 V; combined with 5 uV and halved this gives about 1.03e-5 V. The
    // description and percentage typed before the lock must therefore have survived the failed
    // save.
    EXPECT_NEAR(after.fixed[0].u, std::hypot(2e-5, 5e-6) / 2, 1e-9);
}

TEST_F(DemoLabEditors, ALockedTemplateKeepsTheWindowAndWhatWasTyped) {
    openMain("ADMINISTRATOR");
    UncTempForm* form = editTemplates();
    ASSERT_NE(form, nullptr);
    choose(form, "DCV Source");
    child<QLineEdit>(form, "LimitText_5")->setText("20uV");
    ctx.Databases->open(ctx.UncertaintyTemplatesFolder, QStringLiteral("DCV Source.MDB")).setBusyTimeout(50);
    {
        // Another program is writing the template: it may be read, not written.
        auto other = common::db::Database::open(ctx.UncertaintyTemplatesFolder + "/DCV Source.MDB");
        other.exec("BEGIN IMMEDIATE");
        dialogs.expectMessage("The template 'DCV Source' could not be saved");
        // Exit saves the template first, and a failed save keeps the window open with its
        // contents.
        child<QPushButton>(form, "EXITBUT")->click();
        EXPECT_NE(main->SettingsWindow("UncTempForm"), nullptr);
        dialogs.expectMessage("The template 'DCV Source' could not be saved");
        // Choosing another template also saves the one being left. As that fails too, the
        // selection returns to DCV Source and the typed limit stays in its box.
        choose(form, "DCV Measure");
        EXPECT_EQ(current(form), "DCV Source");
        EXPECT_EQ(child<QLineEdit>(form, "LimitText_5")->text(), "20uV");
        other.exec("ROLLBACK");
    }
    child<QPushButton>(form, "EXITBUT")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->SettingsWindow("UncTempForm"), nullptr);
    const auto after = budget(10.0);
    ASSERT_TRUE(after.hasResult);
    EXPECT_NEAR(after.rows[0].u, 20e-6 / std::sqrt(3.0), 1e-12);
}

TEST_F(DemoLabEditors, ANewStandardGetsItsFileCreated) {
    lab.setStandard(4, QStringLiteral("2700 Multimeter / Scanner"));
    lab.setStandard(5, QStringLiteral("Decade Box"));
    openMain("ADMINISTRATOR");
    LABFORM* form = editLines(3);
    ASSERT_NE(form, nullptr);
    // The slash of the description becomes an underscore in the file name, as it would otherwise
    // be read as a folder separator.
    EXPECT_TRUE(QFileInfo::exists(ctx.UncertaintiesFolder + "/2700 Multimeter _ Scanner.MDB"));
    // The progress display used during creation must be back at rest when the editor appears.
    EXPECT_EQ(main->findChild<QProgressBar*>()->value(), 0);
    EXPECT_TRUE(main->findChild<QLabel*>("ActionLab")->text().isEmpty());
    auto* grid = child<QTableWidget>(form, "UncGrid");
    EXPECT_EQ(grid->rowCount(), 0);
    dialogs.expectMessage("No uncertainty line available");
    child<QPushButton>(form, "DelBut")->click();
    child<QPushButton>(form, "AddBut")->click();
    EXPECT_EQ(grid->item(0, 0)->text(), "1");

    // A file that cannot be made is reported, and no editor opens over nothing.
    ctx.UncertaintiesFolder = lab.root() + QStringLiteral("/Gone");
    auto* reg = qobject_cast<bramik::TracForm*>(main->SettingsWindow("TracForm"));
    ASSERT_NE(reg, nullptr);
    // The register is still open and shares this context, so the changed folder takes effect at
    // the next press of the button.
    reg->findChild<QListWidget*>("INSTLIST")->setCurrentRow(4);
    dialogs.expectMessage("The uncertainty file could not be created");
    reg->findChild<QPushButton*>("UncertBut")->click();
    // The one editor left is that of the standard opened earlier.
    EXPECT_EQ(main->findChildren<LABFORM*>().size(), 1);
}

TEST_F(DemoLabEditors, AnEditedTemplateChangesTheComputedUncertainty) {
    const auto before = budget(10.0);
    ASSERT_TRUE(before.hasResult);
    ASSERT_EQ(before.rows.size(), 2u);
    // 2 uV divided by the root of 3 is about 1.15 uV, the figure that the edit below has to
    // change.
    EXPECT_NEAR(before.rows[0].u, 2e-6 / std::sqrt(3.0), 1e-12);

    openMain("ADMINISTRATOR");
    UncTempForm* form = editTemplates();
    ASSERT_NE(form, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowCloseButtonHint);
    // Unlike the uncertainty line editor, this window has a close button, though none to minimise
    // or maximise it.
    EXPECT_FALSE(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* list = child<QListWidget>(form, "ProcList");
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(current(form), "ACV Source");
    EXPECT_EQ(form->displayed(), "ACV Source");
    EXPECT_EQ(child<QLineEdit>(form, "SourceText_5")->text(), "Leads and connections");
    // The distribution is not typed in but follows from the divisor: the root of 3 shows as
    // rectangular, and changing it to 1.0 further down turns the label to normal.
    EXPECT_EQ(child<QLabel>(form, "ProbLab_5")->text(), "Rectangular");
    EXPECT_EQ(child<QComboBox>(form, "DivisorList_5")->currentText(), QString::fromUtf8("\u221a3"));
    EXPECT_EQ(child<QLabel>(form, "ProbLab_6")->text(), "Normal");
    EXPECT_EQ(child<QComboBox>(form, "DivisorList_7")->currentText(), "-");

    choose(form, "DCV Source");
    child<QLineEdit>(form, "LimitText_5")->setText("20uV");
    setDivisor(form, 5, "1.0");
    EXPECT_EQ(child<QLabel>(form, "ProbLab_5")->text(), "Normal");
    choose(form, "DCV Measure"); // leaving the template saves it
    const auto after = budget(10.0);
    ASSERT_TRUE(after.hasResult);
    // With a divisor of 1.0 the whole 20 uV counts, so both the new limit and the new divisor must
    // have been saved.
    EXPECT_NEAR(after.rows[0].u, 20e-6, 1e-12);
    EXPECT_GT(after.expanded, before.expanded);
}

TEST_F(DemoLabEditors, IncompleteTemplateRowsAreMarkedAndKeepTheTemplate) {
    openMain("ADMINISTRATOR");
    UncTempForm* form = editTemplates();
    ASSERT_NE(form, nullptr);
    choose(form, "DCV Source");
    // A limit and a divisor under a source of blanks: the row would be lost on save.
    child<QLineEdit>(form, "SourceText_9")->setText("   ");
    child<QLineEdit>(form, "LimitText_9")->setText("1mV");
    setDivisor(form, 9, "2.0");
    dialogs.expectMessage("DCV Source Uncertainty Template is incomplete - please complete all columns.");
    choose(form, "ACV Source");
    // The refused change puts the selection back, so the list and the grid still name the same
    // template.
    EXPECT_EQ(current(form), "DCV Source");
    EXPECT_EQ(form->displayed(), "DCV Source");
    EXPECT_TRUE(child<QLineEdit>(form, "SourceText_9")->styleSheet().contains("red"));
    // Only the faulty row is marked; its neighbour keeps its plain look.
    EXPECT_TRUE(child<QLineEdit>(form, "SourceText_8")->styleSheet().isEmpty());
    dialogs.expectMessage("DCV Source Uncertainty Template is incomplete");
    child<QPushButton>(form, "EXITBUT")->click();
    ASSERT_NE(main->SettingsWindow("UncTempForm"), nullptr);

    child<QLineEdit>(form, "SourceText_9")->setText("Reference divider");
    child<QPushButton>(form, "EXITBUT")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->SettingsWindow("UncTempForm"), nullptr);
    const auto saved = budget(10.0);
    // The two rows of the demo template plus the completed one. The exit above raised no message
    // because row 9 now has its source.
    ASSERT_EQ(saved.rows.size(), 3u);
    EXPECT_EQ(saved.rows[2].source, "Reference divider");
}

TEST_F(DemoLabEditors, AddingTemplates) {
    openMain("ADMINISTRATOR");
    UncTempForm* form = editTemplates();
    ASSERT_NE(form, nullptr);
    auto* add = child<QPushButton>(form, "AddProcBut");
    // A template's name becomes its file name, so names with a slash or made of dots are refused.
    // The last one differs from the existing "DCV Source" only in case and counts as a duplicate.
    const std::pair<const char*, const char*> refused[] = {{"../Escaped", "cannot be a template name"},
                                                           {"a/b", "cannot be a template name"},
                                                           {"..", "cannot be a template name"},
                                                           {"dcv SOURCE", "already exists."}};
    for (const auto& [name, message] : refused) {
        dialogs.expectInput("Create New Uncertainty Template", QString::fromLatin1(name));
        dialogs.expectMessage(QString::fromLatin1(message));
        add->click();
    }
    // An input of nullopt stands for a cancelled box, after which nothing is created and no
    // message appears.
    dialogs.expectInput("Create New Uncertainty Template", std::nullopt);
    add->click();
    EXPECT_EQ(child<QListWidget>(form, "ProcList")->count(), 5);
    // After four refusals and one cancellation, both the list and the folder still hold the five
    // demo templates.
    EXPECT_EQ(QDir(ctx.UncertaintyTemplatesFolder).entryList(QDir::Files).size(), 5);
    EXPECT_FALSE(QFileInfo::exists(lab.root() + "/Escaped.MDB"));

    // The grid goes into the template on display, then the new one shows empty.
    child<QLineEdit>(form, "CiText_1")->setText("2");
    dialogs.expectInput("Create New Uncertainty Template", QStringLiteral("AAA First"));
    add->click();
    EXPECT_EQ(current(form), "AAA First");
    EXPECT_EQ(form->displayed(), "AAA First");
    EXPECT_EQ(child<QLineEdit>(form, "CiText_1")->text(), "");
    EXPECT_EQ(child<QComboBox>(form, "DivisorList_5")->currentText(), "-");
    // A separate editor object reads the template back, so the value comes from storage and not
    // from the form's controls.
    bramik::TemplateEditor reader(ctx);
    bramik::TemplateGrid acv;
    ASSERT_TRUE(reader.DisplayData("ACV Source", acv));
    // Control names count from 1 and grid rows from 0, so CiText_1 is row 0.
    EXPECT_EQ(acv[0].ci, "2");

    child<QPushButton>(form, "EXITBUT")->click();
    common::repositories::UncertaintyRepository repo(runDatabases, ctx.UncertaintiesFolder,
                                                     ctx.UncertaintyTemplatesFolder);
    const auto rows = repo.templateRows("AAA First");
    ASSERT_TRUE(rows);
    // All 19 rows of the grid are stored even though none was filled in.
    EXPECT_EQ(rows->size(), 19u);
}

TEST_F(DemoLabEditors, ViewOnlyTemplatesAreNeverWritten) {
    // The number of stored rows serves as the sign that the template was rewritten.
    const auto stamp = [&] {
        common::repositories::UncertaintyRepository repo(runDatabases, ctx.UncertaintiesFolder,
                                                         ctx.UncertaintyTemplatesFolder);
        return repo.templateRows("ACV Source")->size();
    };
    const size_t rowsBefore = stamp();
    openMain("ADMINISTRATOR");
    UncTempForm* form = editTemplates(true);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowTitle().endsWith(" [VIEW ONLY]"));
    EXPECT_FALSE(child<QPushButton>(form, "AddProcBut")->isEnabled());
    for (const char* name : {"CiText_1", "SourceText_5", "LimitText_19", "CiText_19"})
        EXPECT_FALSE(child<QWidget>(form, name)->isEnabled()) << name;
    EXPECT_FALSE(child<QWidget>(form, "DivisorList_12")->isEnabled());
    // Changing templates and leaving are the moments when an editable form saves, so the test goes
    // through both.
    choose(form, "DCV Source");
    choose(form, "ACV Source");
    child<QPushButton>(form, "EXITBUT")->click();
    EXPECT_EQ(stamp(), rowsBefore);

    dialogs.expectMessage("Limit Value Command Reference");
    // Replaces the first main window, so the view entry starts again with a freshly loaded form.
    openMain("ADMINISTRATOR");
    form = editTemplates(true);
    child<QPushButton>(form, "HelpBut")->click();
    dialogs.expectMessage("Procedure Manual.pdf not found.");
    child<QPushButton>(form, "ViewBut")->click();
    dialogs.expectMessage("Create New Document", MsgAnswer::Yes);
    child<QPushButton>(form, "ViewSourceBut")->click();
    // The new document takes its name from the template on display.
    EXPECT_TRUE(QFileInfo::exists(ctx.UncertaintyEvaluationsFolder + "/ACV Source.doc"));
    // Only the document was handed to another program; asking for the manual that was not found
    // started nothing.
    ASSERT_EQ(processes.calls().size(), 1u);
}

} // namespace
