// The windows of the end of a run that store a choice, on the demo lab with its stock
// catalogue: Escape and the window manager's close give the choice up as Cancel does (nothing
// stored, nothing changed on the procedure, the run left on a screen), and the job comments
// typed during the run reach the certificate whether the price opens a job or not.
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/end-of-run/save/SaveFixture.h"
#include "calibration-run/job-forms/StockForm.h"
#include "calibration-run/run-flow/phase/RunFlowFixture.h"

#include "KeyChecks.h"
#include "Waits.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using namespace runflowtest;

// How the engineer leaves a window.
enum class Leave { Escape, Close };

const char* leaveName(Leave how) {
    return how == Leave::Escape ? "Escape" : "the window manager's close";
}

// Escape pressed where the window's keys are, or its close from the window manager.
void leave(QWidget* window, Leave how) {
    if (how == Leave::Escape) {
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, Qt::Key_Escape);
    } else {
        testsupport::closeAsTheWindowManager(window);
    }
    QCoreApplication::processEvents();
}

class ChoiceWindows : public RunFlowTest {
protected:
    ChoiceWindows() : RunFlowTest(true, true) {}
    void SetUp() override {
        RunFlowTest::SetUp();
        savetest::finishDemoUnitRun(phases());
    }
    EndOfRunPhase& phase() { return *host->endOfRun(); }
    QVariant results(const QString& sql) {
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        return db.scalar(sql);
    }
    QVariant procedureStockCode() {
        auto db = common::schema::openDatabase(lab.procedures(), common::schema::kRegistryFile);
        return db.scalar(QStringLiteral("SELECT [Stock Code] FROM INSTINFO WHERE TRIM(PROCEDURE) = '1'"));
    }
    int jobRows() {
        return results(QStringLiteral("SELECT count(*) FROM Calibrations WHERE Inst_ID = 'P0000001'"))
            .toInt();
    }
    // The review passed; the comments screen's OK prices the unit, the picker handled by `pick`.
    void priceFromTheComments(std::function<void(StockForm&)> pick) {
        phase().ShowReview();
        flush();
        click(phase().screens().endForm(), "OKBut");
        SaveForm* comments = phase().screens().saveForm();
        ASSERT_NE(comments, nullptr);
        int shown = 0;
        comments->setStockDialogRunner([&](StockForm& form) {
            ++shown;
            form.show();
            ASSERT_TRUE(
                testsupport::waitUntil([&] { return form.isVisible(); }, QStringLiteral("the picker")));
            pick(form);
            EXPECT_FALSE(form.isVisible()) << "the picker closed";
        });
        click(comments, "OKBut");
        EXPECT_EQ(shown, 1) << "a procedure without a stock code asks for one";
    }
    // The job sheet, the status "Calibration Complete" and the number proposed: the certificate
    // saved, its number.
    QString saveFromTheJobSheet() {
        JobForm* job = phase().screens().jobForm();
        EXPECT_NE(job, nullptr);
        for (int tab = 0; job && job->isVisible() && tab < 5; ++tab) // a job's sheet: Next tab by tab
            click(job, "ContBut");
        EndRunForm* status = phase().screens().endRunForm();
        EXPECT_NE(status, nullptr);
        if (!status)
            return {};
        child<QRadioButton>(status, "StatSetOpt_0")->click();
        click(status, "OKBut");
        SetCertForm* number = phase().screens().setCertForm();
        EXPECT_NE(number, nullptr);
        if (!number)
            return {};
        const QString cert = child<QLineEdit>(number, "CertNoBox")->text();
        click(number, "FinBut");
        flush();
        return cert;
    }
};

// Escape and the window manager's close on "Select a Product / Service" are its Cancel: the
// procedure keeps no stock code, no job is opened and nothing is priced; the run goes on to the
// job sheet. Before, both took the highlighted first line (CAL-CLAMP) and wrote it onto the
// procedure for good.
TEST_F(ChoiceWindows, EscapeAndCloseOnTheProductPickerPickNothing) {
    for (const Leave how : {Leave::Escape, Leave::Close}) {
        SCOPED_TRACE(leaveName(how));
        const int rows = jobRows();
        priceFromTheComments([how](StockForm& form) {
            auto* grid = form.findChild<QTableWidget*>(QStringLiteral("ActGrid"));
            ASSERT_NE(grid, nullptr);
            ASSERT_GT(grid->rowCount(), 0);
            grid->setFocus();
            grid->setCurrentCell(0, 0); // a line highlighted, as the picker opens
            leave(&form, how);
        });
        EXPECT_TRUE(procedureStockCode().isNull()) << procedureStockCode().toString().toStdString();
        EXPECT_EQ(jobRows(), rows) << "no job opened for a price";
        JobForm* job = phase().screens().jobForm();
        ASSERT_NE(job, nullptr);
        EXPECT_TRUE(job->isVisible()) << "the run goes on to the job sheet";
        click(job, "PrevBut"); // back to the comments, for the next round
        flush();
    }
    // Cancel itself, as before.
    priceFromTheComments(
        [](StockForm& form) { form.findChild<QPushButton*>(QStringLiteral("CloseBut"))->click(); });
    EXPECT_TRUE(procedureStockCode().isNull());
}

// The status and certificate-number screens give up what was chosen or typed on them and go
// back one screen, on Escape and on the window manager's close; the run is never left without
// a screen, and nothing is saved.
TEST_F(ChoiceWindows, EscapeAndCloseOnTheStatusAndNumberScreensGoBackStoringNothing) {
    for (const Leave how : {Leave::Escape, Leave::Close}) {
        SCOPED_TRACE(leaveName(how));
        phase().EndRun();
        flush();
        EndRunForm* status = phase().screens().endRunForm();
        ASSERT_NE(status, nullptr);
        const QString before = ending().statusCode(setup());
        child<QRadioButton>(status, "StatSetOpt_1")->click(); // Failed: the run's status letter
        ASSERT_NE(ending().statusCode(setup()), before);
        leave(status, how);
        flush();
        EXPECT_EQ(ending().statusCode(setup()), before) << "the status chosen is given up";
        EXPECT_EQ(phase().screens().endRunForm(), nullptr);
        ASSERT_NE(phase().screens().jobForm(), nullptr);
        EXPECT_TRUE(phase().screens().jobForm()->isVisible()) << "back to the job sheet";

        click(phase().screens().jobForm(), "ContBut");
        status = phase().screens().endRunForm();
        ASSERT_NE(status, nullptr);
        child<QRadioButton>(status, "StatSetOpt_0")->click();
        click(status, "OKBut");
        SetCertForm* number = phase().screens().setCertForm();
        ASSERT_NE(number, nullptr);
        auto* box = child<QLineEdit>(number, "CertNoBox");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("N00999"));
        leave(number, how);
        flush();
        EXPECT_EQ(phase().screens().setCertForm(), nullptr);
        ASSERT_NE(phase().screens().endRunForm(), nullptr);
        EXPECT_TRUE(phase().screens().endRunForm()->isVisible()) << "back to the status";
        EXPECT_EQ(
            results(QStringLiteral("SELECT count(*) FROM Calibrations WHERE Cert_No IS NOT NULL")).toInt(),
            results(QStringLiteral("SELECT count(*) FROM Calibrations WHERE Cert_No IS NOT NULL "
                                   "AND Cert_No <> 'N00999'"))
                .toInt());
        EXPECT_FALSE(setup().ProcName.isEmpty()) << "the run goes on";
        // Back to the job sheet for the next round.
        click(phase().screens().endRunForm(), "PrevBut");
        flush();
        phase().screens().jobForm()->hide();
    }
}

// The job window, at the end of the run and opened from the menu during it: Escape and the
// window manager's close leave it unsaved once the engineer agrees to lose what was typed (No
// keeps the window and the text); a sheet with nothing typed goes without a question.
TEST_F(ChoiceWindows, EscapeAndCloseOnTheJobWindowKeepNothingTyped) {
    const struct {
        const char* from;
        bool atEnd;
    } roads[] = {{"the end of the run", true}, {"the menu", false}};
    for (const auto& road : roads) {
        for (const Leave how : {Leave::Escape, Leave::Close}) {
            SCOPED_TRACE(std::string(road.from) + ", " + leaveName(how));
            if (road.atEnd)
                phase().screens().ShowJobSheet();
            else
                phase().screens().ShowJobSheetFromMenu();
            flush();
            JobForm* job = phase().screens().jobForm();
            ASSERT_NE(job, nullptr);
            ASSERT_TRUE(job->isVisible());
            auto* line = child<QComboBox>(job, "JobComBox1");
            line->setFocus();
            QTest::keyClicks(line->lineEdit(), QStringLiteral("KEYJOB9"));
            ASSERT_EQ(ending().JobComments[0], "KEYJOB9");

            dialogs.expectMessage("Discard Changes", common::MsgAnswer::No);
            leave(job, how);
            EXPECT_TRUE(job->isVisible()) << "No keeps the sheet";
            EXPECT_EQ(line->currentText(), "KEYJOB9");

            dialogs.expectMessage("Discard Changes", common::MsgAnswer::Yes);
            leave(job, how);
            flush();
            ASSERT_EQ(phase().screens().jobForm(), job) << "the window is kept for the run";
            EXPECT_FALSE(job->isVisible());
            EXPECT_EQ(ending().JobComments[0], "") << "nothing typed is kept";
            if (road.atEnd) {
                ASSERT_NE(phase().screens().saveForm(), nullptr);
                EXPECT_TRUE(phase().screens().saveForm()->isVisible()) << "back to the comments";
            }

            // Shown again with nothing typed: it goes without a question.
            road.atEnd ? phase().screens().ShowJobSheet() : phase().screens().ShowJobSheetFromMenu();
            flush();
            EXPECT_EQ(child<QComboBox>(job, "JobComBox1")->currentText(), "");
            leave(job, how);
            flush();
            EXPECT_FALSE(job->isVisible());
        }
    }
}

// A job comment typed during the run (Edit > Job Information) is stored with the certificate
// when the price opens a job for the unit, as when the picker is cancelled. Before, the job
// opened for the price took its empty comments over the typed one.
class JobCommentAndPrice : public ChoiceWindows, public ::testing::WithParamInterface<const char*> {};

TEST_P(JobCommentAndPrice, AJobCommentTypedDuringTheRunIsKept) {
    const QString code = QString::fromLatin1(GetParam()); // picked; empty: Cancel
    phase().screens().ShowJobSheetFromMenu();
    flush();
    JobForm* job = phase().screens().jobForm();
    ASSERT_NE(job, nullptr);
    auto* line = child<QComboBox>(job, "JobComBox1");
    line->setFocus();
    QTest::keyClicks(line->lineEdit(), QStringLiteral("KEYJOB9"));
    click(job, "ContBut");
    ASSERT_FALSE(job->isVisible());

    priceFromTheComments([&code](StockForm& form) {
        if (code.isEmpty()) {
            form.findChild<QPushButton*>(QStringLiteral("CloseBut"))->click();
            return;
        }
        auto* grid = form.findChild<QTableWidget*>(QStringLiteral("ActGrid"));
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text().trimmed() == code)
                grid->setCurrentCell(r, 0);
        form.findChild<QPushButton*>(QStringLiteral("AddStockBut"))->click();
    });
    job = phase().screens().jobForm();
    ASSERT_NE(job, nullptr);
    if (!code.isEmpty()) {
        EXPECT_TRUE(child<QWidget>(job, "ServPanel")->isVisible()) << "the sheet of the job opened";
        EXPECT_EQ(job->sheet().jobComments[0], "KEYJOB9") << "shown on the sheet's Job Comments";
        // The sheet's lists, filled as it fills them (the calibration's quantity 1 set as text),
        // open on the value they show.
        EXPECT_EQ(child<QComboBox>(job, "QuanCombo_11")->currentText(), "1");
        EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(job), QStringList());
    }
    const QString cert = saveFromTheJobSheet();
    ASSERT_FALSE(cert.isEmpty());
    const QString where = QStringLiteral(" FROM Calibrations WHERE Cert_No = '%1'").arg(cert);
    EXPECT_EQ(results("SELECT Job_Comment_1" + where).toString(), "KEYJOB9");
    EXPECT_EQ(results("SELECT count(*)" + where).toInt(), 1);
    EXPECT_EQ(results("SELECT Cal_Cost" + where).toString(), code.isEmpty() ? QString() : "125.00");
    EXPECT_EQ(procedureStockCode().toString(), code);
}

INSTANTIATE_TEST_SUITE_P(, JobCommentAndPrice, ::testing::Values("CAL-DMM", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? "Picked" : "Cancelled");
                         });

} // namespace
