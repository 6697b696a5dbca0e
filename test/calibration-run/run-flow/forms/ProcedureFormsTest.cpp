/*
 * Drives the procedure and unit list form and the address form through their real widgets, and
 * checks captions, listed lines, run state and the messages raised. A test on the list form sets
 * Setup.EntryMode first, then builds a loader, a choice over that loader and a form over that
 * choice. A click on OK passes from the form to the choice, whose hooks only count what they are
 * asked, or to the form's own hooks for technical notes, resume and repair. Expected messages are
 * registered before the action that raises them.
 */
#include "../procedure/ProcedureLab.h"
#include "calibration-run/run-flow/forms/AddressForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "common/db/Database.h"
#include "ExpectedErrors.h"
#include "ScriptedDialogs.h"
#include "Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using proclab::ProcedureLab;

namespace {

class SelProcFormTest : public ::testing::Test {
protected:
    // The numbers go in out of order (10, 2, 1, 3), so a sorted list can be told from one in order
    // of entry. Procedure 3 alone gets a procedure made for it; the others are registry rows with
    // nothing behind them, which the test of the missing file relies on with number 10.
    SelProcFormTest() {
        p.addRegistry("10", "Fluke", "87V", "Digital Multimeter", "1.0");
        p.addRegistry("2", "fluke", "8845A", "Bench DMM", std::nullopt);
        p.addRegistry("1", "Fluke Corp", "X1", "Process Calibrator", "2.1/N");
        p.addRegistry("3", "Tek", "TDS", "Scope", "1.0");
        p.makeProcedure(3, {{"MANUFACTURER", "Tek"}}, {{{"TEST_TITLE", "t"}}});
    }
    // Reduces each line to its first five characters, trimmed, which hold the procedure's number,
    // so a test can compare which rows are listed and in what order without the rest of the text.
    QStringList listed(runval::SelProcForm& form) {
        QStringList out;
        for (int i = 0; i < form.lineCount(); ++i)
            out << form.lineText(i).left(5).trimmed();
        return out;
    }
    ProcedureLab p;
    testsupport::ScriptedDialogs dialogs;
    int calOptions = 0, exits = 0;
    // The choice's calls, counted; the standards always pass.
    struct CountingHooks : runval::ProcedureChoiceHooks {
        explicit CountingHooks(SelProcFormTest& t) : t(t) {}
        // False is the answer that lets the choice go on: with it, a chosen procedure reaches
        // showCalOptions.
        bool checkStandards() override { return false; }
        void showCalOptions() override { ++t.calOptions; }
        void exitCalibration() override { ++t.exits; }
        SelProcFormTest& t;
    };
    // Declared after the counters it adds to and before the pointer that refers to it, since
    // members are initialised in the order of declaration.
    CountingHooks counting{*this};
    runval::ProcedureChoiceHooks* hooks = &counting;
};

TEST_F(SelProcFormTest, SearchesByEachCriterionAndType) {
    p.ctx.Setup.EntryMode = "SELPROC";
    runval::ProcedureLoader loader(p.ctx, dialogs);
    runval::ProcedureChoice choice(p.ctx, dialogs, loader, hooks);
    runval::SelProcForm form(p.ctx, dialogs, choice, {});
    form.show();
    ASSERT_TRUE(form.findChild<QListWidget*>("QList"));
    for (const char* name : {"SERRESCANBUT", "ViewTechBut", "SearchBut", "PrevBut", "SERRESACCBUT"})
        EXPECT_TRUE(form.findChild<QPushButton*>(name)) << name;

    // Manufacturers match whatever their case: FLUKE finds both "Fluke" (10) and "fluke" (2).
    EXPECT_EQ(form.SearchProcedures(1, "FLUKE"), 2);
    // Sorted as numbers: sorted as text, "10" would come before "2".
    EXPECT_EQ(listed(form), QStringList({"2", "10"}));
    EXPECT_EQ(form.windowTitle(), "Procedure List -  2 Match(es)");
    // The star stands for any run of characters, and the descriptions of all four rows hold an e.
    // "Process Calibrator" (1) is still not found, because its kind of certificate is not the one
    // chosen at the start.
    EXPECT_EQ(form.SearchProcedures(2, "*E*"), 3);
    EXPECT_EQ(listed(form), QStringList({"2", "3", "10"}));
    EXPECT_EQ(form.windowTitle(), "Procedure List -  3 Match(es)");
    // The question mark stands for one character, so 8?V finds 87V but not 8845A.
    EXPECT_EQ(form.SearchProcedures(3, "8?V"), 1);
    EXPECT_EQ(form.SearchProcedures(4, "3"), 1);
    // Nothing found: an empty, enabled list; the caption keeps its count.
    EXPECT_EQ(form.SearchProcedures(3, "\"'%_"), 0);
    EXPECT_TRUE(form.findChild<QListWidget*>("QList")->isEnabled());
    // The 1 is left from the search for number 3, the last that found something.
    EXPECT_EQ(form.windowTitle(), "Procedure List -  1 Match(es)");

    // Choosing "Accredited Certificate" lists all procedures of that kind.
    form.findChild<QComboBox*>("CertTypeCombo")->setCurrentIndex(1);
    // Changing the combo box is enough: it sets the certificate type and lists again, with no call
    // to SearchProcedures here.
    EXPECT_EQ(p.ctx.Setup.CertificateType, "B");
    EXPECT_EQ(listed(form), QStringList({"1"}));
}

TEST_F(SelProcFormTest, OkOpensTheChosenProcedureOrAsksForOne) {
    p.ctx.Setup.EntryMode = "SELPROC";
    // Names the procedure that preselect() looks for further down; nothing is selected until that
    // call.
    p.ctx.Setup.ProcName = "PROC3";
    runval::ProcedureLoader loader(p.ctx, dialogs);
    runval::ProcedureChoice choice(p.ctx, dialogs, loader, hooks);
    QString techModel;
    struct TechHooks : runval::SelProcForm::Hooks {
        explicit TechHooks(QString& model) : model(model) {}
        void openTechnicalNotes(const QString& m) override { model = m; }
        QString& model;
    } techHooks{techModel};
    runval::SelProcForm form(p.ctx, dialogs, choice, &techHooks);
    form.show();
    form.SearchProcedures(0, "");
    auto* ok = form.findChild<QPushButton*>("SERRESACCBUT");

    // With no line chosen, OK must leave the form open so that the user can still choose one.
    dialogs.expectMessage("Procedure Not Selected");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());

    dialogs.expectMessage("Unable To Determine Model Number");
    QTest::mouseClick(form.findChild<QPushButton*>("ViewTechBut"), Qt::LeftButton);

    form.preselect(); // the unit's procedure 3
    auto* list = form.findChild<QListWidget*>("QList");
    ASSERT_EQ(list->selectedItems().size(), 1);
    // preselect() is checked by the selection alone; the line is made the current one too before
    // the buttons are used.
    list->setCurrentItem(list->selectedItems().front());
    QTest::mouseClick(form.findChild<QPushButton*>("ViewTechBut"), Qt::LeftButton);
    // TDS is the model in procedure 3's registry row, so the notes open for the chosen line.
    EXPECT_EQ(techModel, "TDS");

    // The whole path of a good choice: the procedure's database is opened into Setup, the
    // calibration options are asked for once, and the form goes away.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(calOptions, 1);
    EXPECT_TRUE(p.ctx.Setup.ProcDb);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SelProcFormTest, ARowWhoseFileIsMissingEndsTheRun) {
    p.ctx.Setup.EntryMode = "SELPROC";
    runval::ProcedureLoader loader(p.ctx, dialogs);
    runval::ProcedureChoice choice(p.ctx, dialogs, loader, hooks);
    runval::SelProcForm form(p.ctx, dialogs, choice, {});
    form.show();
    // Number 10 is in the registry but had no procedure made, so the search finds it and only the
    // opening fails.
    form.SearchProcedures(4, "10");
    auto* list = form.findChild<QListWidget*>("QList");
    list->setCurrentRow(0);
    dialogs.expectMessage("Procedure Not Opened");
    QTest::mouseClick(form.findChild<QPushButton*>("SERRESACCBUT"), Qt::LeftButton);
    // The failure goes to exitCalibration and not on to the options, and leaves no database in
    // Setup.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(calOptions, 0);
    EXPECT_FALSE(p.ctx.Setup.ProcDb);
}

TEST(AddressFormTest, ChoiceKeptForTheNextRunAndOptionsMirrored) {
    ProcedureLab p;
    testsupport::ScriptedDialogs dialogs;
    QAction ignoreFail, autoPrompts, runCal;
    // An action can only be checked once it is checkable, so this comes before setChecked.
    for (QAction* a : {&ignoreFail, &autoPrompts, &runCal})
        a->setCheckable(true);
    // One item checked and one not, so the boxes are seen to copy both states.
    autoPrompts.setChecked(true);
    {
        // The block ends this form's life before the next is made, so the address the next one
        // shows must have been kept outside the form.
        runval::AddressForm form(p.lab.programs(), dialogs, {&ignoreFail, &autoPrompts, &runCal});
        form.show();
        auto* combo = form.findChild<QComboBox*>("AddCombo");
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->currentText(), "");
        EXPECT_EQ(combo->count(), 44);
        EXPECT_TRUE(form.findChild<QCheckBox*>("AutoCheck")->isChecked());
        EXPECT_FALSE(form.findChild<QCheckBox*>("IgnoreCheck")->isChecked());

        // Unticking a box unchecks its menu item at once, even before a valid address.
        QTest::mouseClick(form.findChild<QCheckBox*>("AutoCheck"), Qt::LeftButton);
        EXPECT_FALSE(autoPrompts.isChecked());

        dialogs.expectMessage("COM Port / GPIB Address Not Set");
        QTest::mouseClick(form.findChild<QPushButton*>("OKBut"), Qt::LeftButton);
        // 0 is QDialog::Rejected: without an address the form has not been accepted.
        EXPECT_EQ(form.result(), 0);

        combo->setCurrentText("COM11");
        // Return goes to the form itself, not to the button, and must accept as OK does.
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_EQ(form.address(), "COM11");
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    runval::AddressForm next(p.lab.programs(), dialogs, {});
    EXPECT_EQ(next.findChild<QComboBox*>("AddCombo")->currentText(), "COM11");
}

TEST_F(SelProcFormTest, UnitListsResumeOrRepairTheChosenUnit) {
    {
        // The block closes this connection before any form reads the units. U-3 is left out of
        // both tables, to stand for a unit with no row at all.
        auto db = common::schema::openDatabase(p.lab.certificates(), common::schema::kResultsDatabaseFile);
        db.query("INSERT INTO Instruments (Inst_ID, no_certs) VALUES ('U-1', 2), ('U-2', 2)").exec();
        db.query("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No) VALUES ('U-1', 1, 'C-1'), ('U-1', 2, "
                 "'C-2'), "
                 "('U-2', 1, 'C-3'), ('U-2', 2, NULL)")
            .exec();
    }
    // The form takes the unit's ID from the start of the line, so the ID is padded to a fixed
    // width: "U-1" and 18 spaces, then the maker.
    const QString u1 = QString("U-1").leftJustified(21) + "Maker";
    const QString u2 = QString("U-2").leftJustified(21) + "Maker";
    const QString u3 = QString("U-3").leftJustified(21) + "Maker";
    runval::ProcedureLoader loader(p.ctx, dialogs);
    runval::ProcedureChoice choice(p.ctx, dialogs, loader, hooks);
    struct UnitListHooks : runval::SelProcForm::Hooks {
        void resumeCertificate(const QString& cert) override { resumed = cert; }
        void repairChosen() override { ++repairs; }
        QString resumed;
        int repairs = 0;
    } unitHooks;
    QString& resumed = unitHooks.resumed;
    const int& repairs = unitHooks.repairs;

    // Resume: the last certificate of the unit; a unit whose last row has no number, or no
    // row at all, has not been started.
    p.ctx.Setup.EntryMode = "ResumeCal";
    struct Case {
        int row;
        const char* resumed;
        bool staysOpen;
    } cases[] = {{0, "C-2", false}, {1, "", true}, {2, "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Cleared for each case, or the C-2 of the first would still be there when the next two
        // expect nothing.
        resumed.clear();
        runval::SelProcForm form(p.ctx, dialogs, choice, &unitHooks);
        form.show();
        form.showLines("Resume", {u1, u2, u3});
        EXPECT_FALSE(form.findChild<QComboBox*>("CertTypeCombo")->isVisible());
        form.findChild<QListWidget*>("QList")->setCurrentRow(c.row);
        if (c.staysOpen)
            dialogs.expectMessage("calibration has not been started (no cert number found).");
        form.okClicked();
        EXPECT_EQ(resumed, c.resumed);
        EXPECT_EQ(form.isVisible(), c.staysOpen);
        // The unit is noted in Setup even when it has no certificate to resume and the list stays
        // open.
        EXPECT_EQ(p.ctx.Setup.Unit.CurInstId, form.lineText(c.row).left(20).trimmed());
    }
    EXPECT_EQ(dialogs.last().title, "No Certificate Number Found");

    // Repair: the system ID from the end of the line; the job sheet closes the list later.
    p.ctx.Setup.EntryMode = "RepairSearch";
    runval::SelProcForm form(p.ctx, dialogs, choice, &unitHooks);
    form.show();
    // The ID is set right in the last 20 characters, 17 spaces and "R-7", and must come back
    // trimmed.
    form.showLines("Repair", {"JOB-1     Maker     Model    " + QString("R-7").rightJustified(20)});
    dialogs.expectMessage("Please select an instrument from the list, or click Cancel.");
    form.okClicked();
    EXPECT_EQ(repairs, 0);
    form.findChild<QListWidget*>("QList")->setCurrentRow(0);
    form.okClicked();
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(p.ctx.Setup.Unit.RepairInstId, "R-7");
    // Counted over the whole test: neither resuming nor repairing goes through the calibration
    // options.
    EXPECT_EQ(calOptions, 0);
}

// A long unit list: the first page at once under a caption that says the list is still
// filling, the next page at once when the view reaches the last lines, the rest between the
// window's events; the whole list in order, and the caption's count at the end. A window
// hidden, or another list shown, asks for no more.
TEST_F(SelProcFormTest, ALongUnitListShowsItsFirstPageAndFillsTheRest) {
    p.ctx.Setup.EntryMode = "InstSearch";
    runval::ProcedureLoader loader(p.ctx, dialogs);
    runval::ProcedureChoice choice(p.ctx, dialogs, loader, hooks);
    // Makes a reader of `total` numbered lines that remembers its place between calls and counts
    // them in `asked`. Near the end it returns a page shorter than was asked for: with 60 lines
    // left and 100 wanted, it gives 60.
    const auto source = [](int total, int& asked) {
        return [total, &asked, next = 0](int count) mutable {
            ++asked;
            QStringList page;
            for (; page.size() < count && next < total; ++next)
                page << QStringLiteral("UNIT%1").arg(next, 5, 10, QLatin1Char('0'));
            return page;
        };
    };
    const auto inOrder = [](runval::SelProcForm& form) {
        for (int i = 0; i < form.lineCount(); ++i)
            if (form.lineText(i) != QStringLiteral("UNIT%1").arg(i, 5, 10, QLatin1Char('0')))
                return false;
        return true;
    };
    {
        runval::SelProcForm form(p.ctx, dialogs, choice, {});
        form.resize(600, 400);
        form.show();
        form.setPageSizes(40, 100);
        int asked = 0;
        form.showLinesInPages("Choose an instrument from the list", source(1000, asked));
        EXPECT_EQ(form.lineCount(), 40);
        EXPECT_TRUE(form.stillFilling());
        EXPECT_EQ(form.windowTitle(),
                  "Choose an instrument from the list -  40 Match(es) found - still filling...");

        // End before any event: the view scrolls to the last line, and the next page comes
        // at once.
        auto* list = form.findChild<QListWidget*>("QList");
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_End);
        // End goes to the last of the 40 lines listed when the key was pressed; the 100 that
        // arrive because of it are added below and do not move the choice.
        EXPECT_EQ(list->currentRow(), 39);
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "40 lines more than the view shows";
        EXPECT_EQ(form.lineCount(), 140);
        EXPECT_EQ(asked, 2);

        // The events fill the rest; the chosen line stays chosen.
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return !form.stillFilling(); }, QStringLiteral("the whole list")));
        EXPECT_EQ(form.lineCount(), 1000);
        EXPECT_TRUE(inOrder(form));
        EXPECT_EQ(list->currentRow(), 39);
        EXPECT_EQ(form.windowTitle(), "Choose an instrument from the list -  1000 Match(es) found");
        QCoreApplication::processEvents();
        // The first call gives 40 lines, the next nine 100 each, which makes 940, and the eleventh
        // the last 60. That short page ends the filling, and the events run just before show that
        // no later call follows.
        EXPECT_EQ(asked, 11) << "ten full pages and the empty end";
    }
    {
        // A list of one page is whole at once.
        runval::SelProcForm form(p.ctx, dialogs, choice, {});
        int asked = 0;
        // Three lines are fewer than the page asked for, so the end is known from the first call,
        // without waiting for events.
        form.showLinesInPages("Choose an instrument from the list", source(3, asked));
        EXPECT_FALSE(form.stillFilling());
        EXPECT_EQ(form.lineCount(), 3);
        EXPECT_EQ(form.windowTitle(), "Choose an instrument from the list -  3 Match(es) found");
    }
    // The hide here is the program's own. One that comes from the window system lets the filling
    // go on, as PagedListsTest checks.
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "another list");
        runval::SelProcForm form(p.ctx, dialogs, choice, {});
        form.show();
        form.setPageSizes(10, 10);
        int asked = 0;
        form.showLinesInPages("Choose an instrument from the list", source(1000, asked));
        if (hidden)
            form.hide();
        else
            form.showLines("Other", {"ONE"});
        // Gives a page still waiting in the event queue its chance to be read; `asked` staying at
        // 1 shows that none was.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(form.stillFilling());
        EXPECT_EQ(form.lineCount(), hidden ? 10 : 1);
        EXPECT_EQ(
            form.windowTitle(),
            hidden ? "Choose an instrument from the list -  10 Match(es) found - part only, reading stopped"
                   : "Other");
    }
    // A page that cannot be read ends the filling with what is listed, under a caption that says
    // it is a part, and a box says why.
    {
        // Set up before the filling starts, so that it is there to collect the report when the
        // second page fails.
        testsupport::ExpectedErrors expected(QStringLiteral("SELPROC list page"));
        dialogs.expectMessage("Problem Detected During instrument List Generation");
        runval::SelProcForm form(p.ctx, dialogs, choice, {});
        form.setPageSizes(5, 5);
        int calls = 0;
        form.showLinesInPages("Choose an instrument from the list", [&calls](int count) {
            // The first page succeeds with 5 lines and the second throws, so the failure comes
            // from the event loop, after showLinesInPages has returned, and the 5 lines must stay.
            if (++calls > 1)
                throw common::db::DbError(common::db::DbError::Kind::Sql, QStringLiteral("disk gone"));
            return QStringList(count, QStringLiteral("UNIT"));
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return !form.stillFilling(); },
                                           QStringLiteral("the filling's end")));
        EXPECT_EQ(form.lineCount(), 5);
        EXPECT_EQ(form.windowTitle(),
                  "Choose an instrument from the list -  5 Match(es) found - part only, reading failed");
        EXPECT_EQ(dialogs.last().text, "Runval has detected the following error :\r\rdisk gone");
        // One failed page leaves a single report, which carries the same reason as the box.
        ASSERT_EQ(expected.reports().size(), 1u);
        EXPECT_TRUE(expected.reports().front().text().contains(QStringLiteral("disk gone")));
    }
}

} // namespace
