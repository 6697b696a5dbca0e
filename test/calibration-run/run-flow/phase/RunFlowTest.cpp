// The set-up screens behind the main window: start screen, unit lookup and entry screen,
// driven through IdentFormHost on the demo lab.
#include "RunFlowFixture.h"
#include "Waits.h"

#include "calibration-run/run-flow/forms/SelProcForm.h"

#include <cstdlib>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>

using namespace runflowtest;

namespace {

TEST_F(RunFlowTest, TheLookupOpensTheEntryScreenForTheUnit) {
    struct Case {
        int startScreen;
        const char* box;
        QString key, mode, ident, serial, model;
        bool serialEnabled;
        int runKind;
    } cases[] = {
        // A known unit: its stored details, serial and manufacturer locked.
        {1, "IDText", "P0000002", "IdentNo", " P0000002", "PS30-0042", "PS-30", false, 1},
        {2, "SerialText", "CM20-0007", "SerialSearch", " P0000003", "CM20-0007", "CM-20", false, 1},
        // An unknown serial: a new unit with the next automatic ID and the typed serial.
        {2, "SerialText", "NEW-SER", "SerialSearch", " P0000004", "NEW-SER", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        flow().closeWindow(WindowKind::EntryForm);
        flush();
        run.Options.OptStartScreen = c.startScreen;
        host->ShowStartScreen();
        ASSERT_NE(lookup(), nullptr);
        EXPECT_TRUE(lookup()->isVisible());
        EXPECT_EQ(lookup()->windowTitle(), "Begin Calibrating An Instrument");
        EXPECT_FALSE(child<QPushButton>(lookup(), "CanBut")->isVisible()); // the start screen has no Cancel

        lookUp(c.box, c.key);
        EXPECT_EQ(lookup(), nullptr) << "the lookup closes when it hands over";
        ASSERT_NE(entry(), nullptr);
        EXPECT_TRUE(entry()->isVisible());
        EXPECT_EQ(entry(), host->form()->findChild<EntryForm*>("EntryForm"));
        EXPECT_EQ(setup().EntryMode, c.mode);
        EXPECT_EQ(setup().RunKind, c.runKind);
        EXPECT_EQ(text("IdentBox"), c.ident);
        EXPECT_EQ(text("Serialbox"), c.serial);
        EXPECT_EQ(text("ModelBox"), c.model);
        EXPECT_EQ(child<QLineEdit>(entry(), "Serialbox")->isEnabled(), c.serialEnabled);
        // Today's date comes from the program's clock; Tested By offers the signatories.
        EXPECT_EQ(text("CdateBox"), common::text::ShortDate(QDate(2026, 3, 14)));
        auto* calBy = child<QComboBox>(entry(), "CalByBox");
        ASSERT_NE(calBy, nullptr);
        ASSERT_EQ(calBy->count(), 2);
        EXPECT_EQ(calBy->itemText(0), "Demo Engineer");
        EXPECT_EQ(calBy->itemText(1), "Demo Manager");
        // A normal lookup does not start the run: the main window stays idle.
        EXPECT_TRUE(host->form()->idle());
    }
}

TEST_F(RunFlowTest, AnUnknownSystemIdDeclinedKeepsTheLookupOpen) {
    host->ShowStartScreen();
    dialogs.expectMessage("Do you want to create this new System ID?", common::MsgAnswer::No);
    lookUp("IDText", "LAB-7");
    EXPECT_EQ(dialogs.last().text,
              "Cannot find instrument with System ID 'LAB-7'.\r\rDo you want to create this new System ID?");
    ASSERT_NE(lookup(), nullptr);
    EXPECT_TRUE(lookup()->isVisible());
    EXPECT_EQ(entry(), nullptr);
    EXPECT_TRUE(host->form()->idle());

    // Answered Yes, the typed ID becomes the new unit's.
    dialogs.expectMessage("Do you want to create this new System ID?", common::MsgAnswer::Yes);
    lookUp("IDText", "LAB-7");
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(text("IdentBox"), " LAB-7");
    EXPECT_EQ(setup().EntryMode, "NewIdent");
    EXPECT_EQ(setup().RunKind, 0);
}

// A laboratory without procedures: List All Procedures says so and where they are made, with
// no list left open; a new unit looked up next searches its own procedure, which is not found.
TEST_F(RunFlowTest, ListingTheProceduresOfALabWithoutAnySaysWhereTheyAreMade) {
    for (const char* command : {"FileCalSearchStandardAll", "FileCalSearchNAMASAll"}) {
        SCOPED_TRACE(command);
        dialogs.expectMessage("No Procedures");
        trigger(command);
        EXPECT_EQ(dialogs.last().text,
                  "There are no procedures in this laboratory yet.\r\rProcedures are made "
                  "in Stenrow (File, Create New Procedure); each one made there is listed "
                  "here.");
        EXPECT_EQ(flow().procedureList(), nullptr);
    }

    newUnitSearchesItsProcedure("NEW-1");
}

// A list of the entry screen opened with Alt+Down shows highlighted the line Enter takes: the
// certificate type of a new unit, none chosen yet, opens on its first type, whose Down is the
// second and Enter chooses it; a list whose entry is chosen opens on that entry.
TEST_F(RunFlowTest, TheEntryScreensListsOpenOnTheLineEnterTakes) {
    run.Options.OptStartScreen = 2;
    host->ShowStartScreen();
    lookUp("SerialText", "NEW-SER");
    ASSERT_NE(entry(), nullptr);
    ASSERT_TRUE(testsupport::showActive(*entry()->window()));
    auto* type = child<QComboBox>(entry(), "CertTypeCombo");
    ASSERT_EQ(type->currentIndex(), -1) << "a new unit has no type chosen";
    for (const int chosen : {-1, 2}) {
        SCOPED_TRACE(chosen);
        type->setCurrentIndex(chosen);
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* view = type->view();
        ASSERT_TRUE(
            testsupport::waitUntil([view] { return view->isVisible(); }, QStringLiteral("the list open")));
        const int shown = std::max(chosen, 0);
        EXPECT_EQ(view->currentIndex().row(), shown);
        EXPECT_TRUE(view->selectionModel()->isSelected(view->currentIndex())) << "the line highlighted";
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        flush();
        EXPECT_EQ(type->currentIndex(), shown + 1);
    }
}

// A key typed into the start screen of OptStartScreen `startScreen`.
struct TypedKey {
    int startScreen;
    const char* box;
    const char* key;
};

// A key typed in another letter case finds the unit; from then on the unit's ID is spelt as
// it was registered.
TEST_F(RunFlowTest, AFoundUnitKeepsItsStoredSpellingOfTheId) {
    const TypedKey cases[] = {{1, "IDText", "p0000002"}, {2, "SerialText", "ps30-0042"}};
    for (const TypedKey& c : cases) {
        SCOPED_TRACE(c.key);
        flow().closeWindow(WindowKind::EntryForm);
        flush();
        run.Options.OptStartScreen = c.startScreen;
        host->ShowStartScreen();
        lookUp(c.box, c.key);
        ASSERT_NE(entry(), nullptr);
        EXPECT_EQ(setup().Unit.CurInstId, "P0000002");
        EXPECT_EQ(text("IdentBox"), " P0000002");
    }
}

// Under the status check a unit saved without a status letter is refused with the reason
// and the way to give it one, whichever key found it.
TEST_F(RunFlowTest, AUnitWithoutAStatusIsRefusedWithTheReason) {
    lab.writeFile("Programs/SCheck.dat", "");
    exec("UPDATE Instruments SET Status = '*' WHERE Inst_ID = 'P0000002'");
    const TypedKey cases[] = {{1, "IDText", "P0000002"}, {2, "SerialText", "PS30-0042"}};
    for (const TypedKey& c : cases) {
        SCOPED_TRACE(c.key);
        run.Options.OptStartScreen = c.startScreen;
        host->ShowStartScreen();
        dialogs.expectMessage("Calibration Cannot Continue (Status = *)");
        lookUp(c.box, c.key);
        const QString& shown = dialogs.last().text;
        EXPECT_TRUE(shown.startsWith("This instrument is not available for calibration.\r"
                                     "Reason : Instrument has no status yet.\r"))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains("Repair An Instrument")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("\r\rCalibration will now be cancelled.")) << shown.toStdString();
        EXPECT_EQ(entry(), nullptr);
        EXPECT_EQ(setup().Unit.CurManufacturer, "INPROGRESS");
        flow().closeWindow(WindowKind::IDEntry);
        flush();
    }
}

TEST_F(RunFlowTest, BackReopensTheLookupInItsLayoutWithTheKey) {
    exec("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Job_no) VALUES ('P0000002', 1, 'C-42', "
         "'JOB9')");
    struct Case {
        Box box;
        const char* name;
        QString key;
    } cases[] = {{Box::SystemId, "IDText", "P0000001"},
                 {Box::SerialNumber, "SerialText", "NEW-SER"},
                 {Box::CertificateNumber, "CertText", "C-42"},
                 {Box::JobNumber, "JobText", "JOB9"}};
    const char* names[] = {"IDText", "SerialText", "CertText", "JobText"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From the main window's Calibrate menu: the lookup with its Cancel button.
        flow().ShowIdEntry(c.box, false, QString());
        EXPECT_TRUE(child<QPushButton>(lookup(), "CanBut")->isVisible());
        lookUp(c.name, c.key);
        ASSERT_NE(entry(), nullptr);
        click(entry(), "PrevBut");
        EXPECT_EQ(entry(), nullptr);
        ASSERT_NE(lookup(), nullptr);
        EXPECT_TRUE(lookup()->isVisible());
        for (const char* name : names) {
            auto* box = child<QLineEdit>(lookup(), name);
            EXPECT_EQ(box->isVisible(), QLatin1String(name) == QLatin1String(c.name)) << name;
            EXPECT_EQ(box->text(), QLatin1String(name) == QLatin1String(c.name) ? c.key : QString()) << name;
        }
        flow().closeWindow(WindowKind::IDEntry);
        flush();
        EXPECT_EQ(lookup(), nullptr);
    }
}

TEST_F(RunFlowTest, CancelOnTheEntryScreenReturnsToTheStartScreen) {
    host->ShowStartScreen();
    lookUp("IDText", "P0000002");
    ASSERT_NE(entry(), nullptr);
    child<QComboBox>(entry(), "RoomTempCombo")->setEditText("21");
    click(entry(), "ExitBut");
    EXPECT_EQ(entry(), nullptr);
    ASSERT_NE(lookup(), nullptr);
    EXPECT_TRUE(lookup()->isVisible());
    EXPECT_FALSE(child<QPushButton>(lookup(), "CanBut")->isVisible());
    EXPECT_TRUE(child<QLineEdit>(lookup(), "IDText")->text().isEmpty());
    EXPECT_EQ(setup().EntryFormState, 0);

    // The main window closing the entry screen keeps its room temperature for the run.
    lookUp("IDText", "P0000002");
    ASSERT_NE(entry(), nullptr);
    child<QComboBox>(entry(), "RoomTempCombo")->setEditText("22.5");
    flow().closeWindow(WindowKind::EntryForm);
    flush();
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(setup().ColdJunctionTemp, "22.5");
}

// The entry screen opens with the keys where the engineer types first: the first of the
// unit's manufacturer, model and serial number, as they stand on the screen, still empty; with
// all three filled, the serial number where it can be typed in, else the first entry that may
// change (a known unit's model). Enter goes on down the unit's entries to the interval,
// passing over a fixed one.
TEST_F(RunFlowTest, TheEntryScreenStartsWhereTheEngineerTypesFirst) {
    const struct {
        const char* road;
        std::function<void()> open;
        const char* keys;  // the box that has the keys as the screen opens
        const char* enter; // the boxes Enter then goes through
    } roads[] = {
        {"a new unit by its serial number",
         [this] {
             trigger("FileCalSerial");
             lookUp("SerialText", "NEW-SER");
         },
         "ManufBox", "ModelBox,Serialbox,CintervalBox"},
        {"a new unit by a new System ID",
         [this] {
             trigger("FileCalID");
             dialogs.expectMessage("create this new System ID", common::MsgAnswer::Yes);
             lookUp("IDText", "NEW-ID");
         },
         "ManufBox", "ModelBox,Serialbox,CintervalBox"},
        {"a known unit",
         [this] {
             trigger("FileCalID");
             lookUp("IDText", "P0000002");
         },
         "ModelBox", "CintervalBox,Refbox"},
    };
    ASSERT_TRUE(testsupport::showActive(*host->form()));
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        road.open();
        ASSERT_NE(entry(), nullptr);
        ASSERT_TRUE(testsupport::waitUntil(
            [this] { return entry()->isAncestorOf(QApplication::focusWidget()); },
            QStringLiteral("the keys on the entry screen")));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), road.keys);
        QStringList walked;
        for (int i = 0; i < QString::fromLatin1(road.enter).count(QLatin1Char(',')) + 1; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walked << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(walked.join(QLatin1Char(',')), road.enter);
        EXPECT_NE(entry(), nullptr) << "Enter moved on, Next was not pressed";
        click(entry(), "ExitBut");
    }
}

// Tab walks the entry screen as its frames stand: the left column (instrument, then
// calibration) from the top, the right column (environment, certificate type, customer),
// then the buttons; Enter keeps its own chain through the entries; Escape is Cancel. A known
// unit's serial number is fixed: the keys start on its model, the first entry it may change.
TEST_F(RunFlowTest, TheEntryScreensKeysFollowItsLayout) {
    host->ShowStartScreen();
    lookUp("IDText", "P0000002");
    ASSERT_NE(entry(), nullptr);
    ASSERT_TRUE(testsupport::showActive(*host->form()));
    ASSERT_FALSE(child<QLineEdit>(entry(), "Serialbox")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(entry(), "ModelBox"));
    const auto walk = [](Qt::Key key, int steps) {
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            names << QApplication::focusWidget()->objectName();
        }
        return names.join(QLatin1Char(','));
    };
    child<QLineEdit>(entry(), "ModelBox")->setFocus();
    EXPECT_EQ(walk(Qt::Key_Tab, 21),
              "Refbox,CintervalBox,RdateBox,CdateBox,JobText,CalByBox,RoomTempCombo,"
              "HumCombo,MainsVCombo,MainsFCombo,CertTypeCombo,CustNameCombo,CustAdd1Box,"
              "CustAdd2Box,CustAdd3Box,CustAdd4Box,AddCustBut,ExitBut,PrevBut,ContBut,"
              "ModelBox");
    child<QComboBox>(entry(), "CintervalBox")->setFocus();
    EXPECT_EQ(walk(Qt::Key_Return, 2), "Refbox,RoomTempCombo");
    child<QLineEdit>(entry(), "RdateBox")->setFocus();
    EXPECT_EQ(walk(Qt::Key_Return, 2), "CdateBox,CalByBox");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    flush();
    EXPECT_EQ(entry(), nullptr);
    ASSERT_NE(lookup(), nullptr);
    EXPECT_TRUE(lookup()->isVisible());
}

// With the room temperature locked, the warning comes before the entry screen shows, and
// the screen then shows the 20 °C it promised, whatever the unit's certificate held.
TEST_F(RunFlowTest, TheTemperatureLockWarnsBeforeTheEntryScreenAndKeepsItsPromise) {
    QByteArray record(1322, ' ');
    record.replace(458, 5, QByteArray("23   "));
    lab.writeFile("Certificates/LastCalData.Txt", record);
    lab.writeFile("Programs/LockEnv.dat", "");
    lab.execResults(QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Temp) "
                                   "VALUES ('P0000002', 1, 'C-2', '23')"));
    host->ShowStartScreen();
    bool entryShownAtWarning = true;
    dialogs.onMessage = [this, &entryShownAtWarning](const testsupport::ShownPrompt&) {
        entryShownAtWarning = entry() && entry()->isVisible();
    };
    dialogs.expectMessage("Environmental Temperature Warning");
    lookUp("IDText", "P0000002");
    dialogs.onMessage = nullptr;
    EXPECT_FALSE(entryShownAtWarning);
    ASSERT_NE(entry(), nullptr);
    EXPECT_TRUE(entry()->isVisible());
    auto* temperature = child<QComboBox>(entry(), "RoomTempCombo");
    EXPECT_EQ(temperature->currentText(), "20");
    EXPECT_FALSE(temperature->isEnabled());
}

// The entry screen of a known unit never calibrated: its frames, units and single address
// label, the customer stored with the unit, columns that keep their width when the customer
// list holds its separator line, and Add Contact saying what it did.
TEST_F(RunFlowTest, TheEntryScreenShowsItsFramesUnitsAndTheUnitsStoredCustomer) {
    lab.writeFile("Certificates/CustAdd.txt",
                  "\"\",\"\",\"Other Customer\",\"1 Road\",\"\",\"\",\"\",\"\",\"\"\r\n");
    host->ShowStartScreen();
    lookUp("IDText", "P0000002");
    ASSERT_NE(entry(), nullptr);
    const std::pair<const char*, const char*> frames[] = {{"InstFrame", "Instrument Information"},
                                                          {"EnvFrame", "Environmental Information"},
                                                          {"CalFrame", "Calibration Information"},
                                                          {"CertTypeFrame", "Certificate Type"},
                                                          {"CustFrame", "Customer Information"}};
    for (const auto& [name, title] : frames) {
        auto* frame = child<QGroupBox>(entry(), name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(frame->title(), title);
    }
    const std::pair<const char*, QString> units[] = {{"CintervalBoxUnit", "Weeks"},
                                                     {"RoomTempComboUnit", QString::fromUtf8("°C")},
                                                     {"HumComboUnit", "%RH"},
                                                     {"MainsVComboUnit", "Volts"},
                                                     {"MainsFComboUnit", "Hz"}};
    for (const auto& [name, unit] : units) {
        auto* label = child<QLabel>(entry(), name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), unit);
    }
    int addressLabels = 0;
    for (auto* label : entry()->findChildren<QLabel*>())
        addressLabels += label->text() == "Customer Address" ? 1 : 0;
    EXPECT_EQ(addressLabels, 1);

    // The customer stored with the unit.
    EXPECT_EQ(child<QComboBox>(entry(), "CustNameCombo")->currentText(), "Demo Customer Ltd");
    EXPECT_EQ(text("CustAdd1Box"), "2 Sample Road");
    EXPECT_EQ(text("CustAdd2Box"), "Sampletown");

    // The separator line in the customer list leaves both columns as wide as each other and
    // the manufacturer whole.
    auto* customers = child<QComboBox>(entry(), "CustNameCombo");
    EXPECT_GE(customers->findText(QString(80, '-')), 0);
    entry()->show();
    flush();
    const int left = child<QGroupBox>(entry(), "InstFrame")->width();
    const int right = child<QGroupBox>(entry(), "CustFrame")->width();
    EXPECT_LE(std::abs(left - right), 4) << left << " " << right;
    auto* manufacturer = child<QLineEdit>(entry(), "ManufBox");
    EXPECT_GE(manufacturer->width(), manufacturer->fontMetrics().horizontalAdvance("Demo Instruments"));
    EXPECT_LE(entry()->childrenRect().bottom(), entry()->height()) << "everything inside the screen";

    // Add Contact says what it stored.
    customers->setEditText("New Customer Ltd");
    click(entry(), "AddCustBut");
    EXPECT_EQ(child<QLabel>(entry(), "AddCustLab")->text(), "Added to the customer list.");
}

// The after-adjustment lookup opens the unit's procedure.
class AfterAdjustmentTest : public RunFlowTest {
protected:
    AfterAdjustmentTest() : RunFlowTest(true) {}
};

TEST_F(AfterAdjustmentTest, TheLookupEntersTheRunStateAndLeavingItEndsIt) {
    // After adjustment results are added to the unit's last certificate, whose stored lines
    // must fit its procedure: one certificate with a line per prepared line of procedure 2.
    setup().ProcName = QStringLiteral("PROC2");
    ASSERT_TRUE(flow().loader().OpenProcedure());
    flow().testing().prepare();
    lab.execResults(
        QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No) VALUES ('P0000002', 1, 'C-2')"));
    for (int i = 1; i <= tests().TestCount; ++i)
        lab.execResults(QStringLiteral("INSERT INTO Results (Inst_ID, Cert_No, Test_No, Test_Status) VALUES "
                                       "('P0000002', 'C-2', :n, '1')"),
                        {{"n", QString::number(i)}});
    setup().ProcDb.reset();
    const QString caption = QStringLiteral("Add After Adjustment Results");
    // By system ID the lookup sets no search mode: Back goes to the start screen, idle.
    flow().ShowIdEntry(Box::SystemId, true, caption);
    EXPECT_EQ(lookup()->windowTitle(), caption);
    EXPECT_TRUE(setup().AddAfterAdjMode);
    lookUp("IDText", "P0000002");
    ASSERT_NE(entry(), nullptr);
    EXPECT_FALSE(host->form()->idle()) << "ENTERCAL after the lookup";
    click(entry(), "PrevBut");
    EXPECT_FALSE(setup().AddAfterAdjMode);
    EXPECT_TRUE(host->form()->idle());
    ASSERT_NE(lookup(), nullptr);
    EXPECT_EQ(lookup()->windowTitle(), "Begin Calibrating An Instrument");

    // By serial number Back returns to the lookup with the serial, still in after-adjustment
    // mode but outside the run state.
    flow().ShowIdEntry(Box::SerialNumber, true, caption);
    lookUp("SerialText", "PS30-0042");
    ASSERT_NE(entry(), nullptr);
    EXPECT_FALSE(host->form()->idle());
    click(entry(), "PrevBut");
    ASSERT_NE(lookup(), nullptr);
    EXPECT_EQ(lookup()->windowTitle(), caption);
    EXPECT_EQ(child<QLineEdit>(lookup(), "SerialText")->text(), "PS30-0042");
    EXPECT_TRUE(setup().AddAfterAdjMode);
    EXPECT_TRUE(host->form()->idle());

    // Cancel: the start screen for a new calibration, and the main window idle again.
    click(lookup(), "NextBut");
    ASSERT_NE(entry(), nullptr);
    EXPECT_FALSE(host->form()->idle());
    click(entry(), "ExitBut");
    EXPECT_FALSE(setup().AddAfterAdjMode);
    EXPECT_TRUE(host->form()->idle()) << "EXITCAL after Cancel";
    ASSERT_NE(lookup(), nullptr);
    EXPECT_EQ(lookup()->windowTitle(), "Begin Calibrating An Instrument");
}

TEST_F(AfterAdjustmentTest, AProcedureThatCannotBeOpenedEndsTheLookup) {
    ASSERT_TRUE(lab.removeFile("Procedures/proc2.MDB"));
    flow().ShowIdEntry(Box::SystemId, true, QStringLiteral("Add After Adjustment Results"));
    dialogs.expectMessage("Procedure Not Opened");
    lookUp("IDText", "P0000002");
    EXPECT_EQ(entry(), nullptr);
    ASSERT_NE(lookup(), nullptr);
    EXPECT_TRUE(lookup()->isVisible());
    EXPECT_TRUE(host->form()->idle());
}

TEST_F(RunFlowTest, SignatoriesSkipEmptyOnesAndAnUnreadableSetupDatabaseIsReported) {
    lab.setInitialize("SIG2", QVariant());
    lab.setInitialize("SIG3", " ");
    lab.setInitialize("SIG4", "Third Signatory");
    EXPECT_EQ(RunFlow::LoadSignatories(lab.programs()), (QStringList{"Demo Engineer", "Third Signatory"}));

    ASSERT_TRUE(lab.removeFile("Programs/ZynInit.MDB"));
    EXPECT_THROW(RunFlow::LoadSignatories(lab.programs()), common::db::DbError);
    host->ShowStartScreen();
    dialogs.expectMessage("A problem has been detected");
    lookUp("IDText", "P0000002");
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    EXPECT_TRUE(dialogs.last().text.startsWith("Runval has detected the following error :\r\r"));
    // The rest of the screen is still filled.
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(text("IdentBox"), " P0000002");
    EXPECT_EQ(child<QComboBox>(entry(), "CalByBox")->count(), 0);
    EXPECT_EQ(text("CdateBox"), common::text::ShortDate(QDate(2026, 3, 14)));
}

TEST_F(RunFlowTest, SeveralUnitsWithTheSerialAreListedForTheOperatorToChoose) {
    exec("INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no, no_certs, Status) "
         "VALUES ('LAB-9', 'Other Make', 'PS-30X', 'PS30-0042', 0, 'E')");
    run.Options.OptStartScreen = 2; // the start screen by serial number
    host->ShowStartScreen();
    lookUp("SerialText", "PS30-0042");
    EXPECT_EQ(entry(), nullptr);
    SelProcForm* list = flow().procedureList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), "Please select the required instrument -  2 Match(es) found");
    auto* lines = child<QListWidget>(list, "QList");
    ASSERT_EQ(lines->count(), 2);
    // A list of units: their headings, no certificate type, no procedure buttons, OK.
    EXPECT_TRUE(child<QWidget>(list, "InstHead")->isVisible());
    EXPECT_FALSE(child<QWidget>(list, "ProcHead")->isVisible());
    EXPECT_FALSE(child<QComboBox>(list, "CertTypeCombo")->isVisible());
    for (const char* hidden : {"PrevBut", "SearchBut", "ViewTechBut"})
        EXPECT_FALSE(child<QPushButton>(list, hidden)->isVisible()) << hidden;
    EXPECT_EQ(child<QPushButton>(list, "SERRESACCBUT")->text(), "&OK");

    // OK without a choice asks for one; the list stays.
    dialogs.expectMessage("Please select an instrument from the list, or click Cancel.");
    click(list, "SERRESACCBUT");
    EXPECT_EQ(dialogs.last().title, "Instrument not selected");
    ASSERT_EQ(flow().procedureList(), list);

    // The unit chosen goes to the start screen, and its Next opens that unit.
    int row = lines->item(0)->text().startsWith("LAB-9") ? 0 : 1;
    lines->setCurrentRow(row);
    click(list, "SERRESACCBUT");
    EXPECT_EQ(flow().procedureList(), nullptr);
    ASSERT_NE(lookup(), nullptr);
    EXPECT_EQ(child<QLineEdit>(lookup(), "IDText")->text(), "LAB-9");
    EXPECT_EQ(child<QLineEdit>(lookup(), "SerialText")->text(), "PS30-0042");
    EXPECT_EQ(child<QLabel>(lookup(), "InstDataLab")->text(), "Instrument Selected : Other Make PS-30X");
    click(lookup(), "NextBut");
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(text("IdentBox"), " LAB-9");
    EXPECT_EQ(text("ModelBox"), "PS-30X");

    // Cancel of the list empties the start screen's serial number.
    flow().closeWindow(WindowKind::EntryForm);
    flush();
    host->ShowStartScreen();
    lookUp("SerialText", "PS30-0042");
    ASSERT_NE(flow().procedureList(), nullptr);
    click(flow().procedureList(), "SERRESCANBUT");
    EXPECT_EQ(flow().procedureList(), nullptr);
    EXPECT_EQ(child<QLineEdit>(lookup(), "SerialText")->text(), "");
}

TEST_F(RunFlowTest, TheScreensShowTheLaboratorysBackgroundPicture) {
    const auto hasPicture = [](QWidget* w) {
        return w && w->autoFillBackground() && !w->palette().brush(QPalette::Window).texture().isNull();
    };
    host->ShowStartScreen();
    EXPECT_FALSE(hasPicture(lookup())) << "no picture in the programs folder";
    flow().closeWindow(WindowKind::IDEntry);
    flush();

    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(lab.programs() + "/Background.jpg", "JPG"));
    host->ShowStartScreen();
    EXPECT_TRUE(hasPicture(lookup()));
    lookUp("IDText", "P0000002");
    EXPECT_TRUE(hasPicture(entry()));
}

// The start screen stands in one place however it opens: at start-up (before the main window
// takes its final size), from the menu, and after Cancel of the menu's lookup.
TEST_F(RunFlowTest, TheStartScreenStandsInOnePlace) {
    host->form()->resize(800, 600);
    flush();
    host->ShowStartScreen();
    host->form()->resize(1024, 768);
    flush();
    ASSERT_NE(lookup(), nullptr);
    const QRect area = lookup()->parentWidget()->rect();
    const QPoint atStart = lookup()->pos();
    EXPECT_EQ(atStart.x(), (area.width() - lookup()->width()) / 2) << "centred across the main window";
    EXPECT_LT(atStart.y(), (area.height() - lookup()->height()) / 2) << "a little above the centre";

    QAction* byId = host->form()->command(QStringLiteral("FileCalID"));
    ASSERT_NE(byId, nullptr);
    byId->trigger();
    flush();
    ASSERT_NE(lookup(), nullptr);
    EXPECT_EQ(lookup()->pos(), atStart) << "from the menu";

    click(lookup(), "CanBut");
    ASSERT_NE(lookup(), nullptr);
    EXPECT_TRUE(lookup()->isVisible());
    EXPECT_EQ(lookup()->pos(), atStart) << "after Cancel";
}

} // namespace
