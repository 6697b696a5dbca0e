// The end of a run through its windows on the demo lab: comments, status, certificate
// number and save, and the abort dialog's choices. The run arrives as a finished test walk
// leaves it.
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/end-of-run/save/SaveFixture.h"
#include "calibration-run/run-flow/phase/RunFlowFixture.h"
#include "common/schema/DatabaseDump.h"

#include "ExpectedErrors.h"
#include "FakeDesktop.h"
#include "HeadingColumns.h"
#include "NumberLocales.h"
#include "Waits.h"
#include "WindowChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {

using namespace runflowtest;

class EndOfRunWindow : public RunFlowTest {
protected:
    EndOfRunWindow() : RunFlowTest(true) {}
    void SetUp() override {
        RunFlowTest::SetUp();
        savetest::finishDemoUnitRun(phases());
    }
    EndOfRunPhase& phase() { return *host->endOfRun(); }
    QString dump() { return common::schema::dumpDatabaseFile(lab.certificates() + "/ZynResDB.MDB"); }
    QByteArray numberingFile(const QString& name) {
        return common::files::readAll(*common::files::resolve(lab.certificates(), name))
            .value_or(QByteArray());
    }
    // The end of the tests: the status screen, once it has the keys (none when it did not open).
    EndRunForm* statusWithKeys() {
        phase().EndRun();
        flush();
        EndRunForm* status = phase().screens().endRunForm();
        EXPECT_NE(status, nullptr);
        if (status) {
            EXPECT_TRUE(testsupport::waitUntil(
                [&] { return status->isActiveWindow() && status->isAncestorOf(QApplication::focusWidget()); },
                QStringLiteral("the keys in the status screen")));
        }
        return status;
    }
    // Answers the next modal dialog by clicking its button `name` once it shows.
    void clickInModal(const char* name) {
        const auto button = [name](QWidget* modal) {
            return modal ? modal->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
        };
        testsupport::whenModalUp(
            QStringLiteral("a modal dialog with %1").arg(QLatin1String(name)),
            [button](QWidget* modal) { button(modal)->click(); },
            [button]() -> QWidget* {
                QWidget* modal = QApplication::activeModalWidget();
                return button(modal) ? modal : nullptr;
            });
    }
};

TEST_F(EndOfRunWindow, CommentsStatusNumberAndSaveEndTheRun) {
    const int lines = tests().TestCount;
    phase().ShowReview();
    flush();
    EndForm* review = phase().screens().endForm();
    ASSERT_NE(review, nullptr);
    ASSERT_TRUE(review->isVisible());
    child<QPushButton>(review, "OKBut")->click();
    flush();
    EXPECT_EQ(phase().screens().endForm(), nullptr);
    SaveForm* comments = phase().screens().saveForm();
    ASSERT_NE(comments, nullptr);
    ASSERT_TRUE(comments->isVisible());
    auto* com2 = child<QComboBox>(comments, "Com2");
    ASSERT_NE(com2, nullptr);
    com2->setFocus();
    QTest::keyClicks(com2->lineEdit(), QStringLiteral("Checked against the 100 Ohm standard"));
    click(comments, "OKBut");
    EXPECT_EQ(ending().comments(setup())[2], "Checked against the 100 Ohm standard");

    // The job sheet of a unit without a job row: its two comment lines go with the new
    // certificate.
    JobForm* job = phase().screens().jobForm();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->isVisible());
    EXPECT_TRUE(child<QWidget>(job, "CommFrame")->isVisible());
    EXPECT_FALSE(child<QWidget>(job, "ServPanel")->isVisible());
    auto* jobLine = child<QComboBox>(job, "JobComBox1");
    jobLine->setFocus();
    QTest::keyClicks(jobLine->lineEdit(), QStringLiteral("Customer to collect"));
    click(job, "ContBut");
    EXPECT_FALSE(job->isVisible());

    // The status screen opens on the unit's status "E" under "Other"; every test passed.
    EndRunForm* status = phase().screens().endRunForm();
    ASSERT_NE(status, nullptr);
    auto* complete = child<QRadioButton>(status, "StatSetOpt_0");
    EXPECT_TRUE(child<QRadioButton>(status, "StatSetOpt_4")->isChecked());
    EXPECT_TRUE(child<QComboBox>(status, "StatCombo")->isVisible());
    ASSERT_TRUE(complete->isEnabled());
    complete->click();
    click(status, "OKBut");
    EXPECT_EQ(ending().statusCode(setup()), "M");

    // The certificate number: the first accredited number of the lab, typed over in lower case.
    SetCertForm* number = phase().screens().setCertForm();
    ASSERT_NE(number, nullptr);
    auto* box = child<QLineEdit>(number, "CertNoBox");
    EXPECT_EQ(box->text(), "00001");
    EXPECT_TRUE(child<QLabel>(number, "Label1")->text().contains("click 'Finish' to save"))
        << "the button's caption as the operator reads it";
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("n00123"));
    click(number, "FinBut");

    // Saved whole: the rows as the dump prints them, the number in AutoNum.Txt.
    const QString rows = dump();
    EXPECT_TRUE(rows.contains("N00123")) << rows.left(2000).toStdString();
    {
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Results WHERE Cert_No = 'N00123'").toInt(), lines);
        EXPECT_EQ(db.scalar("SELECT Comment_2 FROM Calibrations WHERE Cert_No = 'N00123'").toString(),
                  "Checked against the 100 Ohm standard");
        EXPECT_EQ(db.scalar("SELECT NAMAS FROM Calibrations WHERE Cert_No = 'N00123'").toString(), "Y");
        EXPECT_EQ(db.scalar("SELECT Job_Comment_1 FROM Calibrations WHERE Cert_No = 'N00123'").toString(),
                  "Customer to collect");
        EXPECT_TRUE(
            db.scalar("SELECT Job_Comment_2 IS NULL FROM Calibrations WHERE Cert_No = 'N00123'").toBool());
        EXPECT_EQ(db.scalar("SELECT Status FROM Instruments WHERE Inst_ID = 'P0000001'").toString(), "M");
        EXPECT_EQ(db.scalar("SELECT Cal_Ref FROM \"Additional Data\" WHERE Inst_ID = 'P0000001'").toInt(), 1);
    }
    EXPECT_EQ(numberingFile("AutoNum.Txt").mid(20, 20), QByteArray("N00123").leftJustified(20));
    flush();
    EXPECT_EQ(phase().screens().setCertForm(), nullptr);
    EXPECT_TRUE(setup().ProcName.isEmpty());
}

// The status screen with the keys alone: they start on the status it shows chosen (the unit's
// status, or the one the run's failures choose), and the status saved with the calibration is
// the one it shows chosen when Enter goes on, after arrows move the choice or pick a letter
// from the list.
TEST_F(EndOfRunWindow, TheStatusScreenByTheKeysSavesTheStatusItShowsChosen) {
    const struct Case {
        const char* unitStatus;
        bool failedTest;
        const char* keysStart; // the option the keys start on, shown chosen
        std::vector<Qt::Key> keys;
        const char* chosen; // the option shown chosen when Enter goes on
        const char* saved;
    } cases[] = {
        {"E", false, "StatSetOpt_4", {}, "StatSetOpt_4", "E"},
        {"G", false, "StatSetOpt_2", {}, "StatSetOpt_2", "G"},
        {"J", false, "StatSetOpt_3", {}, "StatSetOpt_3", "J"},
        {"E", true, "StatSetOpt_1", {}, "StatSetOpt_1", "I"},
        {"E", false, "StatSetOpt_4", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, "StatSetOpt_0", "M"},
        {"M", false, "StatSetOpt_0", {Qt::Key_Down}, "StatSetOpt_1", "I"},
        {"E", false, "StatSetOpt_4", {Qt::Key_Tab, Qt::Key_Down}, "StatSetOpt_4", "F"},
    };
    const auto focusName = [] {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string("<none>");
    };
    const auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        flush();
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("unit ") + c.unitStatus + (c.failedTest ? ", a test failed" : "") + ", " +
                     std::to_string(c.keys.size()) + " keys");
        savetest::finishDemoUnitRun(phases());
        setup().Unit.InstStatusCode = QString::fromLatin1(c.unitStatus);
        if (c.failedTest) {
            int row = 1;
            while (tests().RunResults.row(row)[ResultRow::Test_Status] != TestStatus::Done)
                ++row;
            tests().RunResults.row(row)[ResultRow::Result_B] = QStringLiteral("F");
        }
        EndRunForm* status = statusWithKeys();
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(focusName(), c.keysStart);
        EXPECT_TRUE(child<QRadioButton>(status, c.keysStart)->isChecked());
        for (const Qt::Key key : c.keys)
            press(key);
        EXPECT_TRUE(child<QRadioButton>(status, c.chosen)->isChecked());
        if (QLatin1String(c.chosen) == QLatin1String("StatSetOpt_4")) {
            EXPECT_TRUE(child<QComboBox>(status, "StatCombo")->currentText().startsWith(c.saved));
        }
        press(Qt::Key_Return);

        SetCertForm* number = phase().screens().setCertForm();
        ASSERT_NE(number, nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return focusName() == "CertNoBox"; },
                                           QStringLiteral("the keys in the certificate number")));
        const QString certificate = QStringLiteral("K%1").arg(++round, 5, 10, QLatin1Char('0'));
        child<QLineEdit>(number, "CertNoBox")->setText(certificate);
        press(Qt::Key_Return);
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        EXPECT_EQ(
            db.scalar("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + certificate + "'").toInt(), 1);
        EXPECT_EQ(
            db.scalar("SELECT Status FROM Instruments WHERE Inst_ID = 'P0000001'").toString().toStdString(),
            c.saved);
    }
}

// A unit without a status letter (a new one) opens the status screen with no status shown
// chosen and no list: Enter asks for a status and stays; Space chooses the option the keys are
// on, and Enter goes on with it.
TEST_F(EndOfRunWindow, ANewUnitsStatusScreenShowsNoStatusChosenUntilOneIs) {
    setup().Unit.InstStatusCode = QStringLiteral("*");
    EndRunForm* status = statusWithKeys();
    ASSERT_NE(status, nullptr);
    for (int o = 0; o < 5; ++o)
        EXPECT_FALSE(
            child<QRadioButton>(status, QStringLiteral("StatSetOpt_%1").arg(o).toLatin1())->isChecked())
            << o;
    EXPECT_FALSE(child<QComboBox>(status, "StatCombo")->isVisible());
    QWidget* keys = QApplication::focusWidget();
    EXPECT_EQ(keys->objectName(), "StatSetOpt_0");

    dialogs.expectMessage("Please select a status before proceeding.");
    QTest::keyClick(keys, Qt::Key_Return);
    flush();
    EXPECT_EQ(phase().screens().setCertForm(), nullptr);
    EXPECT_EQ(phase().screens().endRunForm(), status);

    QTest::keyClick(keys, Qt::Key_Space);
    EXPECT_TRUE(child<QRadioButton>(status, "StatSetOpt_0")->isChecked());
    QTest::keyClick(keys, Qt::Key_Return);
    flush();
    EXPECT_NE(phase().screens().setCertForm(), nullptr);
    EXPECT_EQ(ending().statusCode(setup()), "M");
}

// A comment file saved by a text editor in UTF-8 and one in Windows-1252 each list their
// comments as written.
TEST_F(EndOfRunWindow, TheCommentListsReadUtf8AndWindows1252Files) {
    lab.writeFile("Certificates/Comment Line 1.txt",
                  QStringLiteral("Geprüft bei 23 °C\r\nŁódź – Ω µ €\r\n").toUtf8());
    lab.writeFile("Certificates/Comment Line 2.txt", "Gepr\xFC"
                                                     "ft bei 23 \xB0"
                                                     "C\r\n\x96 M\xFCller \x80\r\n");
    phase().screens().ShowComments();
    flush();
    SaveForm* comments = phase().screens().saveForm();
    ASSERT_NE(comments, nullptr);
    const auto listed = [comments](const char* name) {
        QStringList items;
        if (auto* box = comments->findChild<QComboBox*>(QLatin1String(name)))
            for (int i = 2; i < box->count(); ++i) // after the line's own text and the separator
                items << box->itemText(i);
        return items;
    };
    EXPECT_EQ(listed("Com1"),
              (QStringList{QStringLiteral("Geprüft bei 23 °C"), QStringLiteral("Łódź – Ω µ €")}));
    EXPECT_EQ(listed("Com2"),
              (QStringList{QStringLiteral("Geprüft bei 23 °C"), QStringLiteral("– Müller €")}));
}

// The comments screen's "..." buttons open each line's comment file in the text editor, as
// its text says; without an editor the box names the file and the editors tried.
TEST_F(EndOfRunWindow, TheCommentFilesOpenInTheTextEditorOrTheBoxSaysWhyNot) {
    phase().screens().ShowComments();
    flush();
    SaveForm* comments = phase().screens().saveForm();
    ASSERT_NE(comments, nullptr);
    for (int n : {0, 4}) {
        auto* edit =
            child<QPushButton>(comments, QStringLiteral("CommLineBut_%1").arg(n).toLatin1().constData());
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isEnabled());
        processes.clear();
        edit->click();
        ASSERT_EQ(processes.calls().size(), 1u) << n;
        EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::EditText);
        EXPECT_EQ(QFileInfo(processes.last().program).fileName(),
                  QStringLiteral("Comment Line %1.txt").arg(n + 1));
        EXPECT_TRUE(QFileInfo::exists(processes.last().program));
    }
    processes.clear();
    processes.setEditorAvailable(false);
    dialogs.expectMessage("Error loading Comment File");
    click(comments, "CommLineBut_1");
    EXPECT_TRUE(dialogs.last().text.startsWith("No text editor could open the file :\r"));
    EXPECT_TRUE(dialogs.last().text.contains("/Comment Line 2.txt\r")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.contains("gedit"));
    EXPECT_TRUE(processes.calls().empty());

    // An editor that does not start: the file's box, then which file and what to do.
    processes.setEditorAvailable(true);
    processes.setSucceeds(false);
    dialogs.expectMessage("Error loading Comment File");
    click(comments, "CommLineBut_1");
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(dialogs.last().text,
              common::launchFailureText(common::Launch::TextEditor, processes.last().program,
                                        "The file 'Comment Line 2.txt' could not be loaded."));
}

// On a bench whose desktop has no text editor (only its opener, which fails unseen), the
// "..." buttons of the comments and of the job information say so with the system's own
// process service: the file to open and how, through the dialog service.
TEST_F(EndOfRunWindow, WithoutATextEditorTheListButtonsSayWhichFileToOpen) {
    testsupport::FakeDesktop desktop;
    desktop.failingOpener();
    desktop.defaultTextProgram("");
    common::SystemProcessService system;
    processes.setEditorService(&system);
    const auto saidFile = [this](const QString& file) {
        const QStringList lines = dialogs.last().text.split(QLatin1Char('\r'));
        ASSERT_GE(lines.size(), 4) << dialogs.last().text.toStdString();
        EXPECT_EQ(lines[0], "No text editor could open the file :");
        EXPECT_EQ(QFileInfo(lines[1]).fileName(), file);
        EXPECT_EQ(QFileInfo(lines[1]).absolutePath(), QFileInfo(lab.certificates()).absoluteFilePath());
        EXPECT_TRUE(lines[3].startsWith("Open that file in any plain-text editor"));
    };

    phase().screens().ShowComments();
    flush();
    SaveForm* comments = phase().screens().saveForm();
    ASSERT_NE(comments, nullptr);
    dialogs.expectMessage("Error loading Comment File");
    click(comments, "CommLineBut_1");
    saidFile("Comment Line 2.txt");
    click(comments, "OKBut");

    JobForm* job = phase().screens().jobForm();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->isVisible());
    dialogs.expectMessage("Could not load the Job Comment Line 1 list");
    click(job, "JobCommBut_0");
    saidFile("Job Comment Line 1.txt");
    EXPECT_TRUE(processes.calls().empty());
}

TEST_F(EndOfRunWindow, TheReviewListsTheRunAndCommentsGoBackToIt) {
    tests().TestSection = 3;
    tests().RunResults.row(2)[ResultRow::Result_A] = QStringLiteral("Fail");
    tests().RunResults.row(2)[ResultRow::Test_Status] = TestStatus::Done;
    phase().ShowReview();
    flush();
    EndForm* review = phase().screens().endForm();
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->windowTitle().endsWith(" - Procedure PROC1")) << review->windowTitle().toStdString();
    auto* list = child<QListWidget>(review, "TestList");
    EXPECT_EQ(list->count(), tests().AsFoundEnd > 0 ? tests().AsFoundEnd : tests().TestCount);
    // Number, title, test value, reading, then per cent and uncertainty of both passes.
    testsupport::expectHeadingsOverColumns(
        review, list, "HeadPanel_", {{0, 0}, {1, 4}, {2, 26}, {3, 39}, {4, 52}, {6, 58}, {5, 64}, {7, 73}},
        testsupport::HeadingFont::Own);
    // The As Found columns are covered until the box is ticked.
    auto* tick = child<QCheckBox>(review, "AsFoundCheck");
    auto* cover = child<QLabel>(review, "AsFoundPanel");
    EXPECT_TRUE(tick->isVisible());
    EXPECT_TRUE(cover->isVisible());
    tick->click();
    EXPECT_FALSE(cover->isVisible());
    tick->click();
    EXPECT_TRUE(cover->isVisible());
    // A failure is asked about before the comments; No stays on the review.
    dialogs.expectMessage("Calibration Results", common::MsgAnswer::No);
    child<QPushButton>(review, "OKBut")->click();
    flush();
    EXPECT_EQ(phase().screens().endForm(), review);
    dialogs.expectMessage("Calibration Results", common::MsgAnswer::Yes);
    child<QPushButton>(review, "OKBut")->click();
    flush();
    ASSERT_NE(phase().screens().saveForm(), nullptr);
    child<QPushButton>(phase().screens().saveForm(), "PrevBut")->click();
    flush();
    ASSERT_NE(phase().screens().endForm(), nullptr);
    EXPECT_TRUE(phase().screens().endForm()->isVisible());
}

// The cover over the As Found columns hides their per cents and uncertainties whole until the
// box is ticked, whatever the font's character widths: a wide per cent never peeks out from
// under it cut ("125" seen as "12"), and the After Adjustment columns beside it stay in sight.
TEST_F(EndOfRunWindow, TheAsFoundCoverHidesTheWholeAsFoundColumns) {
    tests().TestSection = 3;
    tests().RunResults.row(2)[ResultRow::Per_Spec_B] = QStringLiteral(" 125");
    tests().RunResults.row(2)[ResultRow::Per_Spec_A] = QStringLiteral(" 7");
    phase().ShowReview();
    flush();
    EndForm* review = phase().screens().endForm();
    ASSERT_NE(review, nullptr);
    auto* list = child<QListWidget>(review, "TestList");
    auto* cover = child<QLabel>(review, "AsFoundPanel");
    ASSERT_TRUE(cover->isVisible());
    const QString line = list->item(1)->text();
    ASSERT_EQ(line.mid(52, 12), testsupport::Shown(" 125   0.002"));
    // Where the characters of the line stand in the list's viewport, as the list draws them.
    const QFontMetricsF metrics(list->font(), list->viewport());
    const double rowLeft = list->visualItemRect(list->item(1)).left();
    const auto x = [&](int characters) { return rowLeft + metrics.horizontalAdvance(line.left(characters)); };
    const QRect covered = cover->geometry();
    // The per cent's first digit (character 53) to the uncertainty's last (63) lie under it.
    EXPECT_LE(covered.left(), x(53));
    EXPECT_GE(covered.right() + 1, x(64));
    // The After Adjustment per cent (from character 68) does not.
    EXPECT_LE(covered.right() + 1, x(68));
    testsupport::savePicture(review, "review-as-found-covered-" + QLocale().name());
    child<QCheckBox>(review, "AsFoundCheck")->click();
    testsupport::savePicture(review, "review-as-found-shown-" + QLocale().name());
}

TEST_F(EndOfRunWindow, TheSummaryKeyShowsTheTestsAndBackReturnsToTheStatus) {
    phase().screens().ShowCertificateNumber();
    flush();
    SetCertForm* number = phase().screens().setCertForm();
    ASSERT_NE(number, nullptr);
    auto* list = child<QListWidget>(number, "SumList");
    EXPECT_FALSE(list->isVisible());
    QTest::keyClicks(number, QStringLiteral("&"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), tests().TestCount + 2);
    QTest::keyClicks(number, QStringLiteral("&"));
    EXPECT_FALSE(list->isVisible());
    click(number, "PrevBut");
    EXPECT_NE(phase().screens().endRunForm(), nullptr);
    EXPECT_EQ(phase().screens().setCertForm(), nullptr);
}

TEST_F(EndOfRunWindow, AbortChoices) {
    // Continue Testing: nothing changes.
    clickInModal("ContBut");
    EXPECT_EQ(phase().ShowAbortDialog(), AbortForm::ContinueTesting);
    EXPECT_EQ(setup().ProcName, "PROC1");
    EXPECT_FALSE(tests().StopRequest);

    // Save Results: the certificate-number screen, the run kept.
    clickInModal("SaveBut");
    EXPECT_EQ(phase().ShowAbortDialog(), AbortForm::SaveResults);
    flush();
    EXPECT_NE(phase().screens().setCertForm(), nullptr);
    EXPECT_TRUE(tests().StopRequest);
    EXPECT_EQ(setup().ProcName, "PROC1");

    // Discard Results, answered No then Yes: the run is abandoned and nothing saved.
    const QString before = dump();
    dialogs.expectMessage("This will discard the results - Are you sure ?", common::MsgAnswer::No);
    dialogs.expectMessage("This will discard the results - Are you sure ?", common::MsgAnswer::Yes);
    clickInModal("DiscBut");
    clickInModal("DiscBut");
    run.Roles.CalibratorModel = "8405";
    runval::InstrumentState instruments; // as the calibrator's driver found it
    instruments.CalibratorFirmware = 11.3f;
    phase().setInstruments(&instruments);
    QStringList sent;
    phase().saving().setCalibratorLink([&](const QString& command) {
        sent << command;
        throw std::runtime_error("COM Port Closed"); // a failure here leaves the run as it is
    });
    testsupport::ExpectedErrors portFailure(QStringLiteral("CalibratorCommand"));
    EXPECT_EQ(phase().ShowAbortDialog(), AbortForm::DiscardResults);
    EXPECT_EQ(portFailure.reports().size(), 1u);
    flush();
    EXPECT_TRUE(setup().ProcName.isEmpty());
    EXPECT_EQ(phase().screens().setCertForm(), nullptr);
    EXPECT_EQ(phase().saving().calibratorCommands(), QStringList{"l"});
    EXPECT_EQ(sent, QStringList{"l"}) << "the calibrator is set to local on its port";
    EXPECT_EQ(dump(), before);
}

} // namespace

// The heads stand over the list's narrow columns in any font the desktop gives: each shows
// its words whole (" % Spec" and "Uncert." over six characters).
TEST_F(EndOfRunWindow, TheReviewsHeadsShowTheirWordsWhole) {
    tests().TestSection = 3; // every head shows
    phase().ShowReview();
    flush();
    EndForm* review = phase().screens().endForm();
    ASSERT_NE(review, nullptr);
    for (int i = 0; i < 10; ++i) {
        auto* head = child<QLabel>(review, QStringLiteral("HeadPanel_%1").arg(i).toLatin1().constData());
        SCOPED_TRACE(head->text().toStdString());
        EXPECT_TRUE(head->isVisible());
        EXPECT_LE(QFontMetrics(head->font()).horizontalAdvance(head->text()), head->contentsRect().width());
    }
}
