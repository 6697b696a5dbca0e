// From a unit to its opened procedure: the procedure list after the entry screen or the main
// window's procedure search, the standards check, the calibration options, and the ways a
// run is stopped before its first test.
#include "RunFlowFixture.h"

#include "HeadingColumns.h"
#include "KeyChecks.h"
#include "NumberLocales.h"
#include "Waits.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/end-of-run/phase/EndOfRunReview.h"
#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/RecForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/text/EngValue.h"

#include <cstring>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <vector>

using namespace runflowtest;
using testsupport::expectHeadingsOverColumns;

namespace {

class ProcedureFlowTest : public RunFlowTest {
protected:
    ProcedureFlowTest() : RunFlowTest(true) {}

    SelProcForm* list() { return flow().procedureList(); }
    CalOpt1* options() { return flow().calibrationOptions(); }
    QListWidget* lines() { return child<QListWidget>(list(), "QList"); }
    // The list of units to resume (every unit with a calibration), `id`'s line selected.
    void selectUnitToResume(const char* id) {
        setup().EntryMode = QStringLiteral("ResumeCal");
        flow().unitLists().ListInstrumentsForResume(1);
        ASSERT_NE(list(), nullptr);
        for (int i = 0; i < lines()->count(); ++i)
            if (lines()->item(i)->text().startsWith(QLatin1String(id)))
                lines()->setCurrentRow(i);
    }

    // The clamp meter's checks are yes/no tests: each opens the yes/no screen, is answered
    // YES and the walk goes on; its optional section is declined.
    void answerClampMeterChecks() {
        for (int check = 0; check < 2; ++check) {
            QWidget* screen = host->testing()->testScreen();
            ASSERT_NE(screen, nullptr) << check;
            EXPECT_EQ(screen->objectName(), "YNform");
            auto* yes = child<QPushButton>(screen, "LeftButton");
            ASSERT_NE(yes, nullptr);
            EXPECT_EQ(yes->text(), "&YES");
            ASSERT_TRUE(
                testsupport::waitUntil([yes] { return yes->isEnabled(); }, QStringLiteral("YES enabled")));
            if (check == 1)
                dialogs.expectMessage("Proceed To Zero check (optional)", common::MsgAnswer::No);
            yes->click();
            flush();
        }
    }
    // The known unit looked up from the start screen, its entry screen completed and Next
    // pressed (the room temperature typed is kept for the checks of Back).
    void enterUnit(const QString& id) {
        host->ShowStartScreen();
        lookUp("IDText", id);
        ASSERT_NE(entry(), nullptr);
        child<QComboBox>(entry(), "CintervalBox")->setEditText("52");
        child<QComboBox>(entry(), "RoomTempCombo")->setEditText("21.5");
        child<QComboBox>(entry(), "CertTypeCombo")->setCurrentIndex(0);
        click(entry(), "ContBut");
    }
    // A new unit looked up by `serial` from Calibrate, By Serial Number, its entry screen
    // filled in for `model`: the interval and room temperature typed and, when `typeChosen`,
    // the first certificate type chosen. None when the screen did not open.
    EntryForm* newUnitEntered(const QString& serial, const QString& model, bool typeChosen = true) {
        trigger("FileCalSerial");
        lookUp("SerialText", serial);
        EntryForm* screen = entry();
        if (!screen)
            return nullptr;
        child<QLineEdit>(screen, "ModelBox")->setText(model);
        child<QComboBox>(screen, "CintervalBox")->setEditText("52");
        child<QComboBox>(screen, "RoomTempCombo")->setEditText("21.5");
        if (typeChosen) {
            auto* type = child<QComboBox>(screen, "CertTypeCombo");
            type->setCurrentIndex(0);
            emit type->activated(0);
        }
        return screen;
    }
    // A second unit with the serial of P0000002, looked up by that serial: the list of the
    // units that share it.
    void lookUpSharedSerial() {
        exec("INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no, no_certs, Status) "
             "VALUES ('LAB-9', 'Other Make', 'PS-30X', 'PS30-0042', 0, 'E')");
        run.Options.OptStartScreen = 2;
        host->ShowStartScreen();
        lookUp("SerialText", "PS30-0042");
    }
    QStringList listed() {
        QStringList numbers;
        if (QListWidget* l = list() ? lines() : nullptr)
            for (int i = 0; i < l->count(); ++i)
                numbers << l->item(i)->text().left(5).trimmed();
        return numbers;
    }
    void choose(const QString& number) {
        QListWidget* l = lines();
        ASSERT_NE(l, nullptr);
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().left(5).trimmed() == number)
                l->setCurrentRow(i);
        click(list(), "SERRESACCBUT");
    }
    // From the start screen: unit P0000003 looked up, its entry screen completed (interval 52,
    // 21.5 degrees, the first certificate type), procedure 3 chosen and As Found run; its first
    // test screen, which is there.
    QWidget* unitThreeAtItsFirstTest() {
        lookUp("IDText", "P0000003");
        EXPECT_NE(entry(), nullptr);
        if (!entry())
            return nullptr;
        completeTheEntryScreen();
        choose("3");
        flush();
        EXPECT_NE(options(), nullptr);
        if (!options())
            return nullptr;
        child<QRadioButton>(options(), "CalOption_0")->setChecked(true);
        click(options(), "EntBut");
        QWidget* screen = host->testing()->testScreen();
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // The run has been abandoned: the start screen, idle, nothing of the procedure kept.
    void expectStopped() {
        flush();
        EXPECT_EQ(list(), nullptr);
        EXPECT_EQ(options(), nullptr);
        EXPECT_EQ(entry(), nullptr);
        ASSERT_NE(lookup(), nullptr);
        EXPECT_TRUE(lookup()->isVisible());
        EXPECT_TRUE(setup().ProcName.isEmpty());
        EXPECT_TRUE(host->form()->idle());
    }
    void execSetup(const QString& sql) {
        auto db = common::schema::openDatabase(lab.programs(), common::schema::kSetupDatabaseFile);
        db.query(sql).exec();
    }
    void execProcedure(int number, const QString& sql) {
        auto db = common::schema::openProcedureDatabase(lab.procedures(), number);
        db.query(sql).exec();
    }
    // The clamp meter's procedure deleted and made again as proc4, and a copy of the power
    // supply's given the number 3 it left free, as the editor numbers them: the clamp meter
    // P0000003 still names procedure 3.
    void giveTheClampMetersNumberToACopyOfTheSupply() {
        const QString folder = lab.procedures();
        ASSERT_TRUE(QFile::copy(folder + "/proc3.MDB", folder + "/proc4.MDB"));
        ASSERT_TRUE(QFile::remove(folder + "/proc3.MDB"));
        ASSERT_TRUE(QFile::copy(folder + "/proc2.MDB", folder + "/proc3.MDB"));
        execProcedure(
            3, "UPDATE INSTRUMENT_INFORMATION SET INSTRUMENT_DESCRIPTION = 'Copy of Bench power supply'");
        auto registry = common::schema::openDatabase(folder, common::schema::kRegistryFile);
        registry.query("UPDATE INSTINFO SET PROCEDURE = '4' WHERE PROCEDURE = '3'").exec();
        registry
            .query(
                "INSERT INTO INSTINFO (PROCEDURE, DESCRIPTION, MANUFACTURER, MODEL, VERSION) SELECT '3', "
                "'Copy of ' || DESCRIPTION, MANUFACTURER, MODEL, VERSION FROM INSTINFO WHERE PROCEDURE = '2'")
            .exec();
    }
    // A certificate of P0000003 with a stored line for each of the clamp meter's prepared lines,
    // for After Adjustment results to be added to.
    void storeClampMeterCertificate() {
        setup().ProcName = QStringLiteral("PROC4");
        ASSERT_TRUE(flow().loader().OpenProcedure());
        flow().testing().prepare();
        lab.execResults(QStringLiteral(
            "INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No) VALUES ('P0000003', 1, 'C-3')"));
        for (int i = 1; i <= tests().TestCount; ++i)
            lab.execResults(QStringLiteral("INSERT INTO Results (Inst_ID, Cert_No, Test_No, Test_Status) "
                                           "VALUES ('P0000003', 'C-3', :n, '1')"),
                            {{"n", QString::number(i)}});
        setup().ProcDb.reset();
        setup().ProcName.clear();
    }
};

QString anotherModelQuestion(const char* how) {
    return QStringLiteral(
               "Procedure PROC3 is for the Demo Instruments PS-30 (Copy of Bench power supply),\r"
               "but instrument 'P0000003' is a Demo Instruments CM-20.\r\r"
               "The procedure number stored with an instrument is given to a new procedure once its "
               "own procedure is deleted.\r\r"
               "Yes : search the procedures for model 'CM-20'\r") +
           QLatin1String(how);
}

TEST_F(ProcedureFlowTest, AKnownUnitConfirmsItsProcedureAndStartsTheRun) {
    enterUnit("P0000003");
    EXPECT_EQ(entry(), nullptr) << "Next closes the entry screen";
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->windowTitle(), "Please confirm the procedure for instrument 'P0000003'");
    EXPECT_EQ(listed(), QStringList{"3"});
    EXPECT_EQ(lines()->currentRow(), 0) << "the unit's procedure is preselected";
    EXPECT_TRUE(child<QPushButton>(list(), "PrevBut")->isVisible());

    // The confirmation of the procedure's standards stands alone over the main window.
    bool listBehind = true;
    traceUnc.onShow = [&] { listBehind = list() && list()->isVisible(); };
    choose("3");
    flush();
    EXPECT_FALSE(listBehind) << "the procedure list stays open behind the confirmation";
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(traceUnc.shown, 1);
    EXPECT_TRUE(traceUnc.last.caption.endsWith("[PROC3]"));
    EXPECT_FALSE(traceUnc.last.problem);
    EXPECT_FALSE(traceUnc.last.traceLines.join('\n').contains("ANOTHER MODEL")) << "the unit's own model";
    // The options screen opened the procedure and prepared the run.
    ASSERT_NE(options(), nullptr);
    EXPECT_TRUE(options()->isVisible());
    EXPECT_EQ(setup().ProcName, "PROC3");
    ASSERT_TRUE(setup().ProcDb);
    EXPECT_EQ(setup().ProcDb->TEST_INFORMATION.size(), 7u);
    EXPECT_EQ(setup().Unit.CurModelNo, "CM-20");
    EXPECT_EQ(tests().TestCount, 7);
    EXPECT_EQ(addressAsked, 0) << "no unit address without UUT in the standards";
    EXPECT_TRUE(host->form()->idle());

    child<QRadioButton>(options(), "CalOption_0")->setChecked(true);
    click(options(), "EntBut");
    answerClampMeterChecks();
    EXPECT_EQ(options(), nullptr);
    EXPECT_EQ(setup().CalSection, 1);
    EXPECT_FALSE(host->form()->idle()) << "ENTERCAL: the run has started";
}

// The unit's stored number names another model's procedure now: the list still shows it
// chosen, but Accept says so and offers the unit's model's procedures; chosen all the same, the
// confirmation says it too.
TEST_F(ProcedureFlowTest, AStoredNumberThatNowNamesAnotherModelsProcedureIsSaidAndTheModelsOffered) {
    giveTheClampMetersNumberToACopyOfTheSupply();
    enterUnit("P0000003");
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(listed(), QStringList{"3"}) << "the stored number's procedure";

    // Yes: the procedures of the unit's model, the one found chosen.
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Yes);
    choose("3");
    EXPECT_EQ(dialogs.last().text, anotherModelQuestion("No : calibrate with procedure PROC3 all the same\r"
                                                        "Cancel : choose another procedure"));
    EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::YesNoCancel);
    ASSERT_NE(list(), nullptr) << "the list stays, with the model's procedures";
    EXPECT_EQ(listed(), QStringList{"4"});
    EXPECT_EQ(lines()->currentRow(), 0);
    EXPECT_EQ(traceUnc.shown, 0);
    EXPECT_EQ(setup().ProcName, "PROC3") << "nothing chosen yet";
    EXPECT_FALSE(setup().ProcDb);
    click(list(), "SERRESACCBUT");
    flush();
    EXPECT_EQ(traceUnc.shown, 1);
    EXPECT_FALSE(traceUnc.last.traceLines.join('\n').contains("ANOTHER MODEL"));
    EXPECT_EQ(setup().ProcName, "PROC4");
    ASSERT_NE(options(), nullptr);
    click(options(), "PrevBut");
    ASSERT_NE(list(), nullptr);

    // Cancel: the list stays as it is; No: the confirmation says it before the run goes on.
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Cancel);
    choose("3");
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(traceUnc.shown, 1);
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::No);
    choose("3");
    flush();
    EXPECT_EQ(traceUnc.shown, 2);
    EXPECT_TRUE(traceUnc.last.caption.endsWith("PS-30 procedure [PROC3]"));
    EXPECT_TRUE(traceUnc.last.traceLines.contains(
        "PROCEDURE FOR ANOTHER MODEL : this procedure is for the Demo Instruments PS-30, the instrument is a "
        "Demo Instruments CM-20."))
        << traceUnc.last.traceLines.join('\n').toStdString();
    EXPECT_NE(options(), nullptr);
    dialogs.verify();
}

// With no procedure of the unit's model the search says so, and the list waits for another.
TEST_F(ProcedureFlowTest, ASearchOfTheUnitsModelThatFindsNoneSaysSo) {
    giveTheClampMetersNumberToACopyOfTheSupply();
    ASSERT_TRUE(QFile::remove(lab.procedures() + "/proc4.MDB"));
    auto registry = common::schema::openDatabase(lab.procedures(), common::schema::kRegistryFile);
    registry.query("DELETE FROM INSTINFO WHERE PROCEDURE = '4'").exec();
    enterUnit("P0000003");
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Yes)
        .expectMessage("No Procedure Match Found");
    choose("3");
    EXPECT_EQ(dialogs.last().text, "No procedure was found for model 'CM-20'.");
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(child<QPushButton>(list(), "SearchBut")->isVisible()) << "another search";
    dialogs.verify();
}

// Adding After Adjustment results opens the unit's stored procedure without a list: that it is
// another model's is said there, with the search of the unit's model, from whose list the
// results are added; No goes on with it, Cancel adds nothing.
TEST_F(ProcedureFlowTest, AfterAdjustmentResultsWithAnotherModelsProcedureAreAddedOnlyOnceChosen) {
    giveTheClampMetersNumberToACopyOfTheSupply();
    storeClampMeterCertificate();
    const QString caption = QStringLiteral("Add After Adjustment Results");

    flow().ShowIdEntry(Box::SystemId, true, caption);
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Cancel);
    lookUp("IDText", "P0000003");
    EXPECT_EQ(dialogs.last().text,
              anotherModelQuestion("No : add the After Adjustment results with procedure PROC3 all the same\r"
                                   "Cancel : add no results"));
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(list(), nullptr);
    ASSERT_NE(lookup(), nullptr);
    EXPECT_TRUE(lookup()->isVisible());
    EXPECT_FALSE(setup().ProcDb);

    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Yes);
    click(lookup(), "NextBut");
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->windowTitle(), "Please select a procedure for instrument 'P0000003' -  1 Match(es)");
    EXPECT_EQ(listed(), QStringList{"4"});
    click(list(), "SERRESACCBUT");
    flush();
    EXPECT_EQ(list(), nullptr);
    ASSERT_NE(entry(), nullptr) << "the results are added with the model's procedure";
    EXPECT_EQ(setup().ProcName, "PROC4");
    EXPECT_EQ(setup().Unit.CurCertNo, "C-3");
    click(entry(), "ExitBut");

    // No: the stored number's procedure all the same; its tests do not fit the certificate.
    flow().ShowIdEntry(Box::SystemId, true, caption);
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::No)
        .expectMessage("Load Existing Calibration Results");
    lookUp("IDText", "P0000003");
    EXPECT_EQ(setup().ProcName, "PROC3");
    EXPECT_EQ(entry(), nullptr);
    dialogs.verify();
}

// Every road that opens the procedure a unit's number names asks the same question once that
// number names another model's procedure: the list after the entry screen, the After Adjustment
// lookup and the recall of a certificate (asked for by its number, chosen from the list of
// units to resume, or a recovery's). Cancel leaves the procedure closed and the unit's number
// as the run's procedure, on the road's own screen: the recall's is the screen it was asked
// from, never an empty main window.
TEST_F(ProcedureFlowTest, EveryRoadToAUnitsReusedNumberAsksWhetherToUseAnotherModelsProcedure) {
    giveTheClampMetersNumberToACopyOfTheSupply();
    storeClampMeterCertificate();
    const struct {
        const char* road;
        const char* answers;
        std::function<void()> open;
        std::function<bool()> stayed;
        bool setUpKept = true;       // the run's set-up stays (the recall's roads begin anew)
        const char* asked = nullptr; // the input box that asks for what the road opens, and the answer
        const char* answer = nullptr;
    } roads[] = {
        {"the procedure list",
         "No : calibrate with procedure PROC3 all the same\rCancel : choose another procedure",
         [this] {
             enterUnit("P0000003");
             choose("3");
         },
         [this] { return list() != nullptr && options() == nullptr; }},
        {"After Adjustment",
         "No : add the After Adjustment results with procedure PROC3 all the same\rCancel : add no results",
         [this] {
             flow().ShowIdEntry(Box::SystemId, true, QStringLiteral("Add After Adjustment Results"));
             lookUp("IDText", "P0000003");
         },
         [this] { return lookup() != nullptr && lookup()->isVisible() && entry() == nullptr; }},
        {"the recall",
         "No : recall the results with procedure PROC3 all the same\rCancel : recall no results",
         [this] {
             // Asked for as File > Recall a Certificate asks, which closes the start screen first.
             run.Options.OptRecallEnabled = 1;
             run.CurrentUserLevel = QStringLiteral("ENGINEER");
             host->form()->commands().RecallCert();
             flush();
         },
         [this] {
             return flow().recallForm() == nullptr && entry() == nullptr && lookup() != nullptr &&
                    lookup()->isVisible();
         },
         false, "Recall An Existing Certificate", "C-3"},
        {"the list of units to resume",
         "No : recall the results with procedure PROC3 all the same\rCancel : recall no results",
         [this] {
             selectUnitToResume("P0000003");
             click(list(), "SERRESACCBUT");
             flush();
         },
         [this] {
             return flow().recallForm() == nullptr && list() != nullptr && list()->isVisible() &&
                    list()->listsInstruments() &&
                    list()->windowTitle().startsWith("Choose an instrument from the list -  ");
         },
         false},
        {"a recovery",
         "No : recall the results with procedure PROC3 all the same\rCancel : recall no results",
         [this] {
             RunResultsTable table;
             table.reset(1);
             ASSERT_FALSE(WriteRecoveryFile(run.Paths.DataPath, QStringLiteral("P0000003"), table, 1));
             host->form()->commands().recover();
             flush();
         },
         [this] {
             // Given up: its file is not read into the next run.
             return flow().recallForm() == nullptr && entry() == nullptr && lookup() != nullptr &&
                    lookup()->isVisible() && setup().Unit.RecoverInstId.isEmpty();
         },
         false, "Please enter a system ID :", "P0000003"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        if (road.asked)
            dialogs.expectInput(QString::fromLatin1(road.asked), QString::fromLatin1(road.answer));
        dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Cancel);
        road.open();
        EXPECT_EQ(dialogs.last().text, anotherModelQuestion(road.answers));
        EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::YesNoCancel);
        EXPECT_TRUE(road.stayed());
        if (road.setUpKept) {
            EXPECT_EQ(setup().ProcName, "PROC3") << "the unit's number";
        }
        EXPECT_FALSE(setup().ProcDb);
        EXPECT_EQ(traceUnc.shown, 0);
        dialogs.verify();
        flow().ExitCalibration();
        flush();
    }
}

// The recall of a certificate whose unit's number names another model's procedure: Yes lists the
// procedures of the unit's model, and the one chosen recalls the certificate (in the recall's own
// mode, the resumed calibration's too, from the list of units to resume as well) and its entry
// screen's OK opens the review; No recalls it with the other model's procedure, whose tests do
// not fit the certificate.
TEST_F(ProcedureFlowTest, ARecallWithAReusedNumberRecallsWithTheProcedureOfTheUnitsModelOnceChosen) {
    giveTheClampMetersNumberToACopyOfTheSupply();
    storeClampMeterCertificate();
    lab.execResults(
        QStringLiteral("UPDATE Calibrations SET Cal_Int = '52', Cal_Date = '10/03/2026', Temp = '21', "
                       "Calibration_Required = 'S' WHERE Cert_No = 'C-3'"));
    lab.execResults(QStringLiteral("UPDATE Results SET Result_Value_B = '1.001', Applied_Value_B = '1' "
                                   "WHERE Cert_No = 'C-3' AND Test_No = '1'"));
    const EndOfRunReview& screens = host->endOfRun()->screens();
    for (const char* mode : {"Recall", "ResumeCal"}) {
        SCOPED_TRACE(mode);
        dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Yes);
        flow().LocateItem(QString::fromLatin1(mode), QStringLiteral("C-3"));
        flush();
        EXPECT_EQ(flow().recallForm(), nullptr);
        ASSERT_NE(list(), nullptr) << "the procedures of the unit's model";
        EXPECT_EQ(list()->windowTitle(),
                  "Please select a procedure for instrument 'P0000003' -  1 Match(es)");
        EXPECT_EQ(listed(), QStringList{"4"});
        EXPECT_EQ(setup().ProcName, "PROC3") << "nothing chosen yet";
        click(list(), "SERRESACCBUT");
        flush();
        EXPECT_EQ(list(), nullptr);
        ASSERT_NE(flow().recallForm(), nullptr);
        EXPECT_EQ(flow().recallForm()->windowTitle(),
                  QString::fromLatin1(std::strcmp(mode, "Recall") == 0
                                          ? "Recall Options For Instrument P0000003"
                                          : "Resume Calibration of Instrument P0000003"));
        EXPECT_EQ(setup().EntryMode, mode);
        EXPECT_EQ(setup().ProcName, "PROC4");
        EXPECT_EQ(setup().Unit.CurCertNo, "C-3");
        click(flow().recallForm(), "AsFoundBut");
        ASSERT_NE(entry(), nullptr);
        click(entry(), "ContBut");
        ASSERT_NE(screens.endForm(), nullptr) << "OK opens the review";
        EXPECT_TRUE(screens.endForm()->windowTitle().contains("PROC4"))
            << screens.endForm()->windowTitle().toStdString();
        dialogs.verify();
        flow().ExitCalibration();
        host->endOfRun()->closeWindow(WindowKind::EndForm);
        flush();
    }

    // Chosen from the list of units to resume, the unit's list gives way to its model's
    // procedures once the list has closed.
    selectUnitToResume("P0000003");
    ASSERT_TRUE(lines()->currentItem() && lines()->currentItem()->text().startsWith("P0000003"));
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Yes);
    click(list(), "SERRESACCBUT");
    flush();
    ASSERT_NE(list(), nullptr);
    EXPECT_FALSE(list()->listsInstruments());
    EXPECT_EQ(listed(), QStringList{"4"});
    click(list(), "SERRESACCBUT");
    flush();
    ASSERT_NE(flow().recallForm(), nullptr);
    EXPECT_EQ(flow().recallForm()->windowTitle(), "Resume Calibration of Instrument P0000003");
    click(flow().recallForm(), "ExitBut");
    dialogs.verify();

    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::No)
        .expectMessage("Recall Calibration Results");
    flow().LocateItem(QStringLiteral("Recall"), QStringLiteral("C-3"));
    flush();
    EXPECT_TRUE(dialogs.last().text.startsWith("Unable To Recall Calibration Results For Certificate C-3"));
    EXPECT_EQ(flow().recallForm(), nullptr);
    EXPECT_EQ(list(), nullptr);
    dialogs.verify();
}

// The keys of the list after the entry screen's Next: Enter accepts the line shown, wherever
// the focus is; Escape and Cancel give the set-up up at the start screen, never leaving the
// main window empty.
TEST_F(ProcedureFlowTest, EnterAcceptsTheListAndCancelReturnsToTheStartScreen) {
    struct Case {
        const char* name;
        std::function<void()> cancel;
    } cases[] = {
        {"Escape", [this] { QTest::keyClick(lines(), Qt::Key_Escape); }},
        {"Cancel", [this] { click(list(), "SERRESCANBUT"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterUnit("P0000003");
        ASSERT_NE(list(), nullptr);
        EXPECT_TRUE(child<QPushButton>(list(), "SERRESACCBUT")->isDefault());
        EXPECT_EQ(list()->focusWidget(), lines()) << "the keys start on the lines";
        for (const char* name : {"SERRESCANBUT", "ViewTechBut", "SearchBut", "PrevBut"})
            EXPECT_FALSE(child<QPushButton>(list(), name)->autoDefault()) << name;
        c.cancel();
        flush();
        EXPECT_EQ(list(), nullptr);
        EXPECT_EQ(entry(), nullptr);
        ASSERT_NE(lookup(), nullptr);
        EXPECT_TRUE(lookup()->isVisible()) << "the start screen again";
        EXPECT_EQ(setup().EntryFormState, 0);
        EXPECT_TRUE(host->form()->idle());
    }

    // Enter, even with the focus on Cancel, accepts the procedure shown.
    enterUnit("P0000003");
    ASSERT_NE(list(), nullptr);
    auto* cancel = child<QPushButton>(list(), "SERRESCANBUT");
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    flush();
    EXPECT_EQ(list(), nullptr);
    ASSERT_NE(options(), nullptr);
    EXPECT_EQ(setup().ProcName, "PROC3");
}

TEST_F(ProcedureFlowTest, AProblemWithTheStandardsStopsTheRun) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* box; // expected message box, or none
        bool windowShown;
    } cases[] = {
        // Each case keeps what the earlier ones changed in the lab.
        {"declined", [this] { traceUnc.answer = false; }, nullptr, true},
        {"overdue",
         [this] {
             execSetup(
                 "UPDATE TRACEABILITY SET CAL_DATE = '01/03/24', CAL_PERIOD = '52' WHERE INST_NO = '01'");
         },
         nullptr, true},
        {"missing from the register", [this] { lab.removeStandard(1); },
         "Error Loading Traceable Instruments", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traceUnc.shown = 0;
        traceUnc.answer = true;
        c.arrange();
        enterUnit("P0000001");
        ASSERT_NE(list(), nullptr);
        if (c.box)
            dialogs.expectMessage(c.box);
        bool listBehind = false;
        traceUnc.onShow = [&] { listBehind = list() && list()->isVisible(); };
        choose("1");
        EXPECT_EQ(traceUnc.shown, c.windowShown ? 1 : 0);
        EXPECT_FALSE(listBehind) << "the procedure list stays open behind the confirmation";
        expectStopped();
        EXPECT_EQ(setup().RunStandardAddresses[1], "");
        flow().closeWindow(WindowKind::IDEntry);
        flush();
    }
}

TEST_F(ProcedureFlowTest, AProcedureFileThatCannotBeOpenedStopsTheRun) {
    ASSERT_TRUE(lab.removeFile("Procedures/proc3.MDB"));

    enterUnit("P0000003");
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(listed(), QStringList{"3"}) << "the registry still lists it";
    dialogs.expectMessage("Procedure Not Opened");
    choose("3");
    EXPECT_EQ(traceUnc.shown, 0);
    EXPECT_FALSE(setup().ProcDb);
    expectStopped();
}

TEST_F(ProcedureFlowTest, NoProcedureForTheModelAsksForAnotherSearch) {
    exec("UPDATE Instruments SET Procedure = NULL, Model_no = 'XR-9' WHERE Inst_ID = 'P0000003'");
    // No: the list closes and the entry screen stays with its entries.
    dialogs.expectMessage("No procedure match found", common::MsgAnswer::No);
    enterUnit("P0000003");
    EXPECT_EQ(dialogs.last().text, "A Standard procedure was not found for instrument model 'XR-9'.\r\r"
                                   "Do you want to search for another procedure?");
    flush();
    EXPECT_EQ(list(), nullptr);
    ASSERT_NE(entry(), nullptr);
    EXPECT_TRUE(entry()->isVisible());
    EXPECT_EQ(setup().EntryFormState, 0);
    // The temperature in the locale's form.
    EXPECT_EQ(child<QComboBox>(entry(), "RoomTempCombo")->currentText(), testsupport::Shown("21.5"));

    // Yes: the empty list waits for a search from the search menu.
    dialogs.expectMessage("No procedure match found", common::MsgAnswer::Yes);
    click(entry(), "ContBut");
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->windowTitle(), "Please select a procedure for instrument 'P0000003'");
    EXPECT_TRUE(listed().isEmpty());
    // Listing every procedure from there, and choosing one, starts the run as usual; the
    // clamp meter's procedure is for another model than the XR-9, which the engineer is told.
    // Cancel and a search of the XR-9's procedures leave the run without it; gone on with, it
    // is the run's.
    const QString before = setup().ProcName;
    EXPECT_NE(before, "PROC3");
    trigger("ProcSearchAll");
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Cancel);
    choose("3");
    EXPECT_EQ(setup().ProcName, before) << "Cancel";
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::Yes)
        .expectMessage("No Procedure Match Found");
    choose("3");
    EXPECT_EQ(setup().ProcName, before) << "the search of the unit's model";
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(options(), nullptr);
    trigger("ProcSearchAll");
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::No);
    choose("3");
    flush();
    ASSERT_NE(options(), nullptr);
    EXPECT_EQ(setup().ProcName, "PROC3");
}

// A procedure search of the main window that ended without a unit (its list cancelled, left
// with Escape or closed by the title bar; the entry screen of the procedure chosen cancelled)
// does not stand for the next unit: Calibrate, By Serial Number and a new serial open a new
// unit's entry screen, with Back and no manufacturer or model of an earlier attempt, whose
// Next searches the procedure for the model typed.
TEST_F(ProcedureFlowTest, ANewUnitAfterAProcedureSearchLeftWithoutAUnitSearchesItsOwnProcedure) {
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"Cancel", [this] { click(list(), "SERRESCANBUT"); }},
        {"Escape", [this] { QTest::keyClick(lines(), Qt::Key_Escape); }},
        {"title bar", [this] { list()->close(); }},
        {"entry screen cancelled",
         [this] {
             choose("1");
             flush();
             ASSERT_NE(entry(), nullptr);
             EXPECT_EQ(text("ModelBox"), "DM-100");
             click(entry(), "ExitBut");
         }},
    };
    int serial = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        trigger("FileCalSearchStandardAll");
        ASSERT_NE(list(), nullptr);
        EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
        way.leave();
        flush();
        EXPECT_EQ(list(), nullptr);
        EXPECT_EQ(entry(), nullptr);

        newUnitSearchesItsProcedure(QStringLiteral("NEW-%1").arg(++serial));
        ASSERT_NE(entry(), nullptr);
        click(entry(), "ExitBut");
        EXPECT_EQ(entry(), nullptr);
    }
}

// A search of the main window's menus made over a new unit's entry screen and left without a
// procedure, by any road, leaves the screen as it was: its entries, its System ID and the keys;
// its Next then searches the procedures of the model typed, of the type chosen on the screen,
// for that unit. Each road is taken after the unit before it was given up.
TEST_F(ProcedureFlowTest, ASearchLeftOverANewUnitsEntryScreenLeavesTheScreenAsItWas) {
    // `listShown`: the road shows the list through the event loop (the offscreen platform
    // activates a window shown and closed within one event after it has closed, so the keys
    // are checked on the other roads under the window manager).
    const struct {
        const char* road;
        std::function<void()> search;
        bool listShown = true;
    } roads[] = {
        {"List All Procedures, Cancel",
         [this] {
             trigger("FileCalSearchStandardAll");
             ASSERT_NE(list(), nullptr);
             click(list(), "SERRESCANBUT");
         }},
        {"List All Procedures, Escape",
         [this] {
             trigger("FileCalSearchStandardAll");
             ASSERT_NE(list(), nullptr);
             QTest::keyClick(lines(), Qt::Key_Escape);
         }},
        {"List All Procedures, the title bar",
         [this] {
             trigger("FileCalSearchStandardAll");
             ASSERT_NE(list(), nullptr);
             list()->close();
         }},
        {"the list's type changed, Cancel",
         [this] {
             trigger("FileCalSearchStandardAll");
             ASSERT_NE(list(), nullptr);
             child<QComboBox>(list(), "CertTypeCombo")->setCurrentIndex(2);
             EXPECT_EQ(setup().CertificateType, "C");
             click(list(), "SERRESCANBUT");
         }},
        {"a type without procedures", [this] { trigger("FileCalSearchNAMASAll"); }, false},
        {"By Model Number, nothing typed",
         [this] {
             dialogs.expectInput("Please enter a model number :", std::nullopt);
             trigger("FileCalSearchStandardModel");
         },
         false},
        {"By Model Number, nothing found, no other search",
         [this] {
             dialogs.expectInput("Please enter a model number :", QStringLiteral("ZZ-*"));
             dialogs.expectMessage("procedures found for model 'ZZ-*'.");
             dialogs.expectMessage("No Procedure Match Found", common::MsgAnswer::No);
             trigger("FileCalSearchStandardModel");
         },
         false},
        {"By Model Number, found, Cancel",
         [this] {
             dialogs.expectInput("Please enter a model number :", QStringLiteral("*"));
             trigger("FileCalSearchStandardModel");
             ASSERT_NE(list(), nullptr);
             EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
             click(list(), "SERRESCANBUT");
         }},
    };
    // The unit before: a known unit whose procedure list was cancelled, which gives it up.
    enterUnit("P0000003");
    ASSERT_NE(list(), nullptr);
    click(list(), "SERRESCANBUT");
    ASSERT_EQ(entry(), nullptr);

    int serial = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        EntryForm* screen = newUnitEntered(QStringLiteral("NEW-%1").arg(++serial), "DM-100");
        ASSERT_NE(screen, nullptr);
        const QString id = text("IdentBox");
        auto* type = child<QComboBox>(screen, "CertTypeCombo");

        road.search();
        flush();
        EXPECT_EQ(list(), nullptr);
        ASSERT_EQ(entry(), screen) << "the entry screen stays";
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(text("IdentBox"), id);
        EXPECT_EQ(text("Serialbox"), QStringLiteral("NEW-%1").arg(serial));
        EXPECT_EQ(text("ModelBox"), "DM-100");
        EXPECT_EQ(child<QComboBox>(screen, "RoomTempCombo")->currentText(), "21.5");
        EXPECT_EQ(type->currentIndex(), 0);
        EXPECT_EQ(setup().EntryMode, "SerialSearch");
        EXPECT_EQ(setup().CertificateType, "A");
        EXPECT_TRUE(setup().ProcName.isEmpty());
        if (road.listShown) {
            EXPECT_TRUE(
                testsupport::waitUntil([screen] { return screen->isAncestorOf(QApplication::focusWidget()); },
                                       QStringLiteral("the keys back on the entry screen")));
        }

        // Next: the procedures of the model typed, for this unit.
        click(screen, "ContBut");
        ASSERT_NE(list(), nullptr) << "no procedure taken as chosen";
        EXPECT_EQ(options(), nullptr);
        EXPECT_EQ(list()->windowTitle(), "Please select a procedure for instrument '" + id.trimmed() + "'");
        EXPECT_EQ(listed(), QStringList{"1"});
        EXPECT_EQ(setup().Unit.CurInstId, id.trimmed());
        click(list(), "SERRESCANBUT"); // this unit given up too
        ASSERT_EQ(entry(), nullptr);
    }

    // The screen's Next while the search made over it is still open: that search is left, and
    // the screen's own search lists the procedures of its model in a list of its own (Back
    // shown).
    EntryForm* screen = newUnitEntered("NEW-LAST", "DM-100");
    ASSERT_NE(screen, nullptr);
    trigger("FileCalSearchStandardAll");
    const QPointer<SelProcForm> searchList = list();
    ASSERT_NE(searchList, nullptr);
    click(screen, "ContBut");
    EXPECT_EQ(searchList, nullptr);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(options(), nullptr);
    EXPECT_EQ(listed(), QStringList{"1"});
    EXPECT_TRUE(list()->windowTitle().startsWith("Please select a procedure for instrument"));
    EXPECT_TRUE(child<QPushButton>(list(), "PrevBut")->isVisible());
}

// A procedure chosen by the main window's search over a unit's entry screen is that unit's:
// the screen stays with its entries and its System ID (no other one is used up), shows the
// search's certificate type, and its Next goes on to the calibration options with that
// procedure, as for a unit whose procedure is known.
TEST_F(ProcedureFlowTest, AProcedureChosenOverAUnitsEntryScreenIsThatUnitsProcedure) {
    EntryForm* screen = newUnitEntered("NEW-1", "XR-9", false);
    ASSERT_NE(screen, nullptr);
    const QString id = text("IdentBox");
    ASSERT_EQ(child<QComboBox>(screen, "CertTypeCombo")->currentIndex(), -1) << "no type chosen yet";

    trigger("FileCalSearchStandardAll");
    ASSERT_NE(list(), nullptr);
    choose("1");
    flush();
    EXPECT_EQ(list(), nullptr);
    ASSERT_EQ(entry(), screen) << "the unit's own screen stays";
    EXPECT_EQ(text("IdentBox"), id);
    EXPECT_EQ(text("Serialbox"), "NEW-1");
    EXPECT_EQ(text("ModelBox"), "XR-9");
    EXPECT_EQ(child<QComboBox>(screen, "RoomTempCombo")->currentText(), "21.5");
    EXPECT_EQ(child<QComboBox>(screen, "CertTypeCombo")->currentIndex(), 0) << "the search's type";
    EXPECT_EQ(setup().ProcName, "PROC1");
    EXPECT_TRUE(setup().ProcedureKnown);
    EXPECT_EQ(setup().Unit.CurInstId, id.trimmed());
    EXPECT_TRUE(testsupport::waitUntil([screen] { return screen->isAncestorOf(QApplication::focusWidget()); },
                                       QStringLiteral("the keys back on the entry screen")));

    click(screen, "ContBut");
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(list(), nullptr) << "the procedure is not asked for again";
    ASSERT_NE(options(), nullptr);
    EXPECT_EQ(setup().ProcName, "PROC1");
    EXPECT_EQ(setup().Unit.CurInstId, id.trimmed());
    EXPECT_EQ(setup().Unit.CurSerialNo, "NEW-1");
    EXPECT_EQ(setup().RunKind, 0);
}

TEST_F(ProcedureFlowTest, AProcedureChosenBeforeTheUnitGivesANewUnitItsEntryScreen) {
    // A prompt left without a text only beeps: nothing was searched, nothing to report.
    dialogs.expectInput("Please enter a manufacturer name :", std::nullopt);
    trigger("FileCalSearchStandardManu");
    EXPECT_EQ(sounds.calls().size(), 1u);
    EXPECT_EQ(list(), nullptr);

    // Nothing found: the not-found box, then the question of another search.
    dialogs.expectInput("Please enter a model number :", QStringLiteral("XR-*"));
    dialogs.expectMessage("procedures found for model 'XR-*'.");
    dialogs.expectMessage("No Procedure Match Found", common::MsgAnswer::No);
    trigger("FileCalSearchStandardModel");
    EXPECT_EQ(dialogs.last().text,
              "No Standard procedure(s) found.\r\rDo you want to search for another procedure?");
    EXPECT_EQ(list(), nullptr);

    dialogs.expectInput("Please enter a model number :", QStringLiteral("dm-1??"));
    trigger("FileCalSearchStandardModel");
    EXPECT_EQ(setup().EntryMode, "ProcSearch");
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(listed(), QStringList{"1"});
    EXPECT_FALSE(child<QPushButton>(list(), "PrevBut")->isVisible());
    choose("1");
    flush();
    EXPECT_EQ(traceUnc.shown, 1);
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(options(), nullptr);
    ASSERT_NE(entry(), nullptr);
    EXPECT_TRUE(entry()->isVisible());
    EXPECT_EQ(text("IdentBox"), " P0000004");
    EXPECT_EQ(text("ManufBox"), "Demo Instruments");
    EXPECT_EQ(text("ModelBox"), "DM-100");
    EXPECT_FALSE(child<QPushButton>(entry(), "PrevBut")->isVisible());
    EXPECT_EQ(setup().ProcName, "PROC1");
    EXPECT_EQ(setup().RunKind, 0);
}

TEST_F(ProcedureFlowTest, TheUnitsAddressIsAskedOncePerRunAndBackReturnsStepByStep) {
    // Procedure 2 talks to the unit: "UUT" in slot 9 of its standards.
    execProcedure(2, "UPDATE INSTRUMENT_INFORMATION SET IEEE_TRACE = '" + QString("002") + QString(21, '0') +
                         "UUT000'");
    enterUnit("P0000002");
    choose("2");
    flush();
    ASSERT_NE(options(), nullptr);
    EXPECT_EQ(addressAsked, 1);
    EXPECT_EQ(setup().RunStandardAddresses[9], "COM3");
    EXPECT_EQ(setup().RunStandardTypes[9], "UUT");

    // Back on the options: every procedure listed, outside the run state.
    click(options(), "PrevBut");
    EXPECT_EQ(options(), nullptr);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(host->form()->idle());
    // The same procedure again: the address of this run is kept.
    choose("2");
    flush();
    ASSERT_NE(options(), nullptr);
    EXPECT_EQ(addressAsked, 1);

    // Back on the list: the entry screen with the entries made before Next.
    click(options(), "PrevBut");
    ASSERT_NE(list(), nullptr);
    click(list(), "PrevBut");
    EXPECT_EQ(list(), nullptr);
    ASSERT_NE(entry(), nullptr);
    // The temperature in the locale's form.
    EXPECT_EQ(child<QComboBox>(entry(), "RoomTempCombo")->currentText(), testsupport::Shown("21.5"));
    EXPECT_EQ(child<QComboBox>(entry(), "CintervalBox")->currentText(), "52");
    EXPECT_EQ(setup().EntryFormState, 0);

    // A run that is abandoned forgets the address: the next run asks again.
    flow().ExitCalibration();
    expectStopped();
    EXPECT_EQ(setup().RunStandardAddresses[9], "");
    flow().closeWindow(WindowKind::IDEntry);
    flush();
    enterUnit("P0000002");
    choose("2");
    flush();
    EXPECT_EQ(addressAsked, 2);
}

TEST_F(ProcedureFlowTest, AProcedureSearchReplacesAListOfUnits) {
    lookUpSharedSerial();
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(child<QWidget>(list(), "InstHead")->isVisible());

    trigger("FileCalSearchStandardAll");
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(child<QWidget>(list(), "ProcHead")->isVisible());
    EXPECT_TRUE(child<QComboBox>(list(), "CertTypeCombo")->isVisible());
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
    choose("2");
    flush();
    ASSERT_NE(entry(), nullptr) << "a procedure chosen before the unit";
    EXPECT_EQ(text("ModelBox"), "PS-30");
}

// ---- the hand-over between the phases of a run

// The options' Next hands the prepared run to the testing phase, which stands on the first
// test; an abandoned run goes through the end of the run back to the set-up phase's start
// screen.
TEST_F(ProcedureFlowTest, SetUpHandsThePreparedRunToTestingAndAnAbandonedRunReturnsToTheStartScreen) {
    TestingPhase& testing = *host->testing();
    EXPECT_EQ(testing.sequencer().records().count(), 0) << "nothing prepared before the options";
    enterUnit("P0000003");
    choose("3");
    flush();
    ASSERT_NE(options(), nullptr);
    EXPECT_EQ(testing.sequencer().records().count(), 7) << "the options screen prepared the run";
    EXPECT_EQ(tests().RunResults.rowCount(), 7);

    child<QRadioButton>(options(), "CalOption_0")->setChecked(true);
    click(options(), "EntBut");
    answerClampMeterChecks();
    EXPECT_EQ(options(), nullptr);
    EXPECT_EQ(tests().TestSection, 1);
    EXPECT_GE(tests().TestNumber, 1);
    EXPECT_EQ(testing.sequencer().records().position(), tests().TestNumber) << "on the run's first test";
    EXPECT_FALSE(host->form()->idle());

    testing.abandon();
    expectStopped();
    EXPECT_TRUE(tests().StopRequest);
    EXPECT_FALSE(child<QPushButton>(lookup(), "CanBut")->isVisible()) << "the start screen itself";
}

// Each phase closes the windows it owns and only those; the main window's commands close
// them through their owners.
TEST_F(ProcedureFlowTest, WindowsAreClosedByTheirOwnersHandles) {
    struct Case {
        WindowKind window;
        std::function<void()> open;
        std::function<QWidget*()> shown;
    } cases[] = {
        {WindowKind::CalOpt1,
         [this] {
             enterUnit("P0000003");
             choose("3");
         },
         [this] { return options(); }},
        {WindowKind::IDEntry, [this] { host->ShowStartScreen(); }, [this] { return lookup(); }},
        {WindowKind::EntryForm,
         [this] {
             host->ShowStartScreen();
             lookUp("IDText", "P0000003");
         },
         [this] { return entry(); }},
        {WindowKind::SELPROC, [this] { trigger("FileCalSearchStandardAll"); }, [this] { return list(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(windowName(c.window).toStdString());
        c.open();
        flush();
        ASSERT_NE(c.shown(), nullptr);
        EXPECT_FALSE(host->testing()->closeWindow(c.window)) << "not the testing phase's";
        EXPECT_FALSE(host->endOfRun()->closeWindow(c.window)) << "not the end of the run's";
        EXPECT_NE(c.shown(), nullptr);
        EXPECT_TRUE(flow().closeWindow(c.window));
        flush();
        EXPECT_EQ(c.shown(), nullptr);
        flow().closeWindow(WindowKind::IDEntry);
        flush();
    }
    // The priority list is the set-up phase's too; it owns none of the run's other windows.
    EXPECT_TRUE(flow().closeWindow(WindowKind::PriorityForm));
    for (WindowKind other : {WindowKind::STATFORM, WindowKind::EndForm, WindowKind::SetCert})
        EXPECT_FALSE(flow().closeWindow(other)) << windowName(other).toStdString();

    // Calibrate from the menu while a procedure list is open: the list closes, the lookup shows.
    trigger("FileCalSearchStandardAll");
    ASSERT_NE(list(), nullptr);
    trigger("FileCalID");
    EXPECT_EQ(list(), nullptr);
    ASSERT_NE(lookup(), nullptr);
    EXPECT_TRUE(lookup()->isVisible());
}

// ---- what an operator meets on the procedure list

// A search from the list keeps the unit's whole ID in the caption and only replaces an
// earlier count; the menus' not-found box names the kind of certificate searched.
TEST_F(ProcedureFlowTest, SearchesKeepTheUnitsWholeIdAndNameTheCertificateKind) {
    exec("INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no, no_certs, Status) "
         "VALUES ('NEW-0001', 'Demo Instruments', 'XR-9', 'XR9-0001', 0, 'E')");
    dialogs.expectMessage("No procedure match found", common::MsgAnswer::Yes);
    enterUnit("NEW-0001");
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->windowTitle(), "Please select a procedure for instrument 'NEW-0001'");

    dialogs.expectInput("Please enter a manufacturer name :", QStringLiteral("Demo*"));
    trigger("ProcSearchManu");
    EXPECT_EQ(listed(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(list()->windowTitle(), "Please select a procedure for instrument 'NEW-0001' -  3 Match(es)");
    dialogs.expectInput("Please enter a model number :", QStringLiteral("DM-100"));
    trigger("ProcSearchModel");
    EXPECT_EQ(list()->windowTitle(), "Please select a procedure for instrument 'NEW-0001' -  1 Match(es)");
    flow().closeWindow(WindowKind::SELPROC);
    flow().ExitCalibration();
    flush();
    flow().closeWindow(WindowKind::IDEntry);
    flush();

    // From the File menu with no list open: the kind comes from the list the search opened.
    dialogs.expectInput("Please enter a model number :", QStringLiteral("DM"));
    dialogs.expectMessage("procedures found for model 'DM'.");
    dialogs.expectMessage("No Procedure Match Found", common::MsgAnswer::No);
    trigger("FileCalSearchStandardModel");
    const auto& shown = dialogs.shown();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2].text, "No Standard Certificate procedures found for model 'DM'.");
}

// Back from the options lists every procedure with the unit's one selected and the unit
// named in the caption; Next then takes the line shown selected.
TEST_F(ProcedureFlowTest, BackFromTheOptionsKeepsTheUnitAndTheSelectionShown) {
    enterUnit("P0000002");
    choose("2");
    flush();
    ASSERT_NE(options(), nullptr);
    click(options(), "PrevBut");
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->windowTitle(), "Please confirm the procedure for instrument 'P0000002' -  3 Match(es)");
    const QList<QListWidgetItem*> selected = lines()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front()->text().left(5).trimmed(), "2");
    EXPECT_EQ(lines()->currentItem(), selected.front()) << "the arrow keys start at the selection";

    // A selection made without moving the current line (as a click with Ctrl does) counts too.
    lines()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    lines()->clearSelection();
    lines()->item(2)->setSelected(true);
    // The clamp meter's procedure, for another model than the power supply: said, and gone on with.
    dialogs.expectMessage("Procedure For Another Model", common::MsgAnswer::No);
    click(list(), "SERRESACCBUT");
    flush();
    ASSERT_NE(options(), nullptr) << "no \"Please Select a Procedure\" box";
    EXPECT_EQ(setup().ProcName, "PROC3");
}

// View Technical File opens the selected model's notes in the desktop's editor, made from the
// laboratory's template; without an editor the operator is told so once.
TEST_F(ProcedureFlowTest, ViewTechnicalFileOpensTheModelsNotesInTheEditor) {
    const QString help = QDir(lab.procedures()).filePath("../Help");
    ASSERT_TRUE(QDir().mkpath(help));
    lab.writeFile("Help/Technical Notes Template.txt", "Model notes:");
    trigger("FileCalSearchStandardAll");
    ASSERT_NE(list(), nullptr);
    for (int i = 0; i < lines()->count(); ++i)
        if (lines()->item(i)->text().left(5).trimmed() == "1")
            lines()->setCurrentRow(i);

    processes.setEditorAvailable(false);
    dialogs.expectMessage("Error Loading Calibration Notes File");
    click(list(), "ViewTechBut");
    EXPECT_TRUE(dialogs.last().text.startsWith("No text editor could open the file :\r"));
    EXPECT_TRUE(dialogs.last().text.contains(QDir::cleanPath(help) + "/DM-100.txt\r"))
        << dialogs.last().text.toStdString();
    EXPECT_TRUE(processes.calls().empty());

    processes.setEditorAvailable(true);
    click(list(), "ViewTechBut");
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::EditText);
    EXPECT_TRUE(processes.last().program.endsWith("/Help/DM-100.txt"))
        << processes.last().program.toStdString();
    QFile notes(processes.last().program);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "Model notes:");
}

// After a search prompt closes the keys are on the procedure list: the arrow keys move its
// current line without a click first.
TEST_F(ProcedureFlowTest, TheKeysReturnToTheListAfterASearchPrompt) {
    trigger("FileCalSearchStandardAll");
    ASSERT_NE(list(), nullptr);
    host->form()->activateWindow();
    host->form()->setFocus();
    flush();
    dialogs.expectInput("Please enter a manufacturer name :", QStringLiteral("Demo*"));
    trigger("ProcSearchManu");
    ASSERT_NE(list(), nullptr);
    ASSERT_EQ(listed(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(QApplication::activeWindow(), list());
    EXPECT_EQ(QApplication::focusWidget(), lines());
    lines()->setCurrentRow(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(lines()->currentRow(), 1);
}

TEST_F(ProcedureFlowTest, TheProcedureHeadingsStandOverTheirColumns) {
    trigger("FileCalSearchStandardAll");
    ASSERT_NE(list(), nullptr);
    flush();
    expectHeadingsOverColumns(list(), lines(), "ProcHeadPanel_", {0, 6, 27, 38, 64});
}

// The units sharing a serial number: System ID, Manufacturer, Model and Serial Number over
// their columns; the lines have no job column, so its heading is not shown.
TEST_F(ProcedureFlowTest, TheSerialMatchHeadingsStandOverTheirColumns) {
    lookUpSharedSerial();
    ASSERT_NE(list(), nullptr);
    flush();
    ASSERT_EQ(lines()->count(), 2);
    expectHeadingsOverColumns(list(), lines(), "InstHeadPanel_", {0, 21, 42, 56});
    EXPECT_EQ(child<QLabel>(list(), "InstHeadPanel_3")->text(), " Serial Number");
    EXPECT_FALSE(child<QLabel>(list(), "InstHeadPanel_4")->isVisible());
}

} // namespace

// Edit > Instrument Information during the tests reopens the entry screen over the running
// test with the run's own entries; OK stores the edits and Cancel keeps them as they were,
// and either way the run goes on at the same test with the same certificate.
TEST_F(ProcedureFlowTest, TheEntryScreenReopenedDuringTheTestsEditsTheRunsEntries) {
    host->ShowStartScreen();
    QWidget* screen = unitThreeAtItsFirstTest();
    ASSERT_NE(screen, nullptr);
    const int testNumber = tests().TestNumber;
    const QString certificate = setup().Unit.CurCertNo;
    const QString calibrationDate = setup().CustFields[14];
    ASSERT_FALSE(calibrationDate.trimmed().isEmpty());

    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        trigger("EditInstInfo");
        ASSERT_NE(entry(), nullptr);
        EXPECT_TRUE(entry()->isVisible());
        EXPECT_EQ(setup().EntryFormState, 3);
        EXPECT_FALSE(child<QPushButton>(entry(), "PrevBut")->isVisible());
        EXPECT_EQ(child<QPushButton>(entry(), "ContBut")->text(), "&OK");
        EXPECT_FALSE(child<QComboBox>(entry(), "CertTypeCombo")->isEnabled());
        EXPECT_EQ(child<QComboBox>(entry(), "CertTypeCombo")->currentIndex(), 0) << "the run's type";
        // The run's entries, not the unit's stored certificate.
        EXPECT_EQ(child<QComboBox>(entry(), "RoomTempCombo")->currentText(),
                  testsupport::Shown(confirm ? "21.5" : "22.4"));
        EXPECT_EQ(child<QComboBox>(entry(), "CintervalBox")->currentText(), "52");
        EXPECT_EQ(text("CdateBox"), common::text::ShownDate(calibrationDate.trimmed()))
            << "in the locale's form";

        child<QComboBox>(entry(), "RoomTempCombo")->setEditText(confirm ? "22.4" : "19.0");
        click(entry(), confirm ? "ContBut" : "ExitBut");
        EXPECT_EQ(entry(), nullptr);
        EXPECT_EQ(setup().CustFields[9].trimmed(), "22.4") << "OK stores, Cancel keeps";
        EXPECT_EQ(setup().EntryFormState, 1) << "a later reopening from the review is pass 1";
        EXPECT_EQ(host->testing()->testScreen(), screen) << "the test screen stays open";
        EXPECT_EQ(tests().TestNumber, testNumber);
        EXPECT_EQ(setup().Unit.CurCertNo, certificate);
        EXPECT_EQ(list(), nullptr) << "no procedure search";
        EXPECT_EQ(options(), nullptr);
        EXPECT_FALSE(host->form()->idle()) << "ENTERCAL: the run goes on";
    }
}

// The entry screen holding what the engineer typed is not thrown away by one Escape, nor,
// reopened during the tests as a window of its own, by the window manager's close: it asks
// first; No keeps the screen and its entries, Yes leaves it as Cancel does. Unchanged, it goes
// without a question.
TEST_F(ProcedureFlowTest, EscapeOrCloseOnAFilledEntryScreenAsksBeforeLosingIt) {
    host->ShowStartScreen();
    lookUp("IDText", "P0000003");
    ASSERT_NE(entry(), nullptr);
    ASSERT_TRUE(testsupport::showActive(*host->form()));
    // At the set-up: the interval, temperature and certificate type typed, then Escape.
    auto* temperature = child<QComboBox>(entry(), "RoomTempCombo");
    temperature->setFocus();
    temperature->lineEdit()->selectAll();
    QTest::keyClicks(temperature->lineEdit(), QStringLiteral("19"));
    dialogs.expectMessage("Discard Changes", common::MsgAnswer::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    flush();
    ASSERT_NE(entry(), nullptr) << "No keeps the screen";
    EXPECT_EQ(child<QComboBox>(entry(), "RoomTempCombo")->currentText(), "19");
    dialogs.expectMessage("Discard Changes", common::MsgAnswer::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    flush();
    EXPECT_EQ(entry(), nullptr) << "Yes cancels";
    EXPECT_NE(lookup(), nullptr) << "Cancel at the set-up shows the start screen";

    // Through to the tests; the screen reopened there.
    QWidget* screen = unitThreeAtItsFirstTest();
    ASSERT_NE(screen, nullptr);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "the window manager's close");
        const auto leave = [&] {
            if (escape)
                QTest::keyClick(entry()->focusWidget() ? entry()->focusWidget() : entry(), Qt::Key_Escape);
            else
                testsupport::closeAsTheWindowManager(entry());
            flush();
        };
        trigger("EditInstInfo");
        ASSERT_NE(entry(), nullptr);
        leave();
        EXPECT_EQ(entry(), nullptr) << "nothing typed: no question";

        trigger("EditInstInfo");
        ASSERT_NE(entry(), nullptr);
        auto* room = child<QComboBox>(entry(), "RoomTempCombo");
        room->setFocus();
        room->lineEdit()->selectAll();
        QTest::keyClicks(room->lineEdit(), QStringLiteral("19"));
        dialogs.expectMessage("Discard Changes", common::MsgAnswer::No);
        leave();
        ASSERT_NE(entry(), nullptr);
        EXPECT_TRUE(entry()->isVisible()) << "No keeps the window";
        EXPECT_EQ(child<QComboBox>(entry(), "RoomTempCombo")->currentText(), "19");
        dialogs.expectMessage("Discard Changes", common::MsgAnswer::Yes);
        leave();
        EXPECT_EQ(entry(), nullptr);
        EXPECT_EQ(setup().CustFields[9].trimmed(), "21.5") << "the run's entries as they were";
        EXPECT_EQ(setup().EntryFormState, 1);
        EXPECT_EQ(host->testing()->testScreen(), screen) << "the tests go on";
    }
}

// The list of every procedure takes the keys with its first line drawn current: that line is
// the one chosen, so Enter opens it without "Please Select a Procedure".
TEST_F(ProcedureFlowTest, EnterOpensTheLineDrawnCurrent) {
    trigger("FileCalSearchStandardAll");
    ASSERT_NE(list(), nullptr);
    ASSERT_TRUE(testsupport::waitUntil(
        [this] {
            return QApplication::activeWindow() == list()->window() && QApplication::focusWidget() == lines();
        },
        QStringLiteral("the keys in the list's lines")));
    EXPECT_EQ(lines()->currentRow(), 0);
    EXPECT_EQ(lines()->selectedItems(), QList<QListWidgetItem*>{lines()->item(0)});
    QTest::keyClick(lines(), Qt::Key_Return);
    flush();
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(setup().ProcName, "PROC1");
    ASSERT_NE(entry(), nullptr);
}

// The options screen in the main window's work area: its options' keys choose them, and
// the menus open to the user then (File, About) keep theirs; Enter is Next and Escape is Cancel.
TEST_F(ProcedureFlowTest, TheOptionsScreenKeepsItsKeys) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* checked; // the option chosen by the key
        const char* menu;    // or the main window's menu it opens
        bool cancelled;      // the screen gave up (Cancel)
    } cases[] = {
        {Qt::Key_S, Qt::AltModifier, "CalOption_0", nullptr, false},
        {Qt::Key_D, Qt::AltModifier, "CalOption_1", nullptr, false},
        {Qt::Key_F, Qt::AltModifier, nullptr, "FileMenu", false},
        {Qt::Key_A, Qt::AltModifier, nullptr, "AboutMenu", false},
        {Qt::Key_Escape, Qt::NoModifier, "", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QTest::toString(QKeySequence(c.key | c.modifiers)));
        enterUnit("P0000003");
        ASSERT_NE(list(), nullptr);
        click(list(), "SERRESACCBUT");
        ASSERT_NE(options(), nullptr);
        ASSERT_TRUE(testsupport::showActive(*host->form()));
        QWidget* instruction = child<QWidget>(options(), "CalOption_0");
        instruction->setFocus();
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_TRUE(testsupport::keyClicksDone());
        flush();
        if (c.menu) {
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr) << "the menu opened";
            EXPECT_EQ(menu->objectName(), QLatin1String(c.menu));
            QTest::keyClick(menu, Qt::Key_Escape);
            flush();
            for (const char* option : {"CalOption_0", "CalOption_1"})
                EXPECT_FALSE(child<QRadioButton>(options(), option)->isChecked()) << option;
            click(options(), "CanBut");
            flush();
            EXPECT_EQ(options(), nullptr);
            continue;
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opened";
        if (c.cancelled) {
            EXPECT_EQ(options(), nullptr);
            continue;
        }
        ASSERT_NE(options(), nullptr);
        auto* chosen = child<QRadioButton>(options(), c.checked);
        EXPECT_TRUE(chosen->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), chosen);
        // Enter from the option presses Next, the default button: the run starts.
        QTest::keyClick(chosen, Qt::Key_Return);
        flush();
        EXPECT_EQ(options(), nullptr);
        ASSERT_NE(host->testing()->testScreen(), nullptr);
        host->testing()->abandon();
        flush();
    }
}
