/*
 * Drives the start of a calibration run, from finding or registering a unit to accepting the entry
 * screen. The lookup turns a typed key into an ID, a run kind and an outcome, then opens the entry
 * screen or a match list through hooks. The entry logic fills its boxes from the last run's
 * record, a stored certificate or the customer list, checks them, and on Next copies them into the
 * run's fields. Both parts share one run object, so the tests reset its state between passes.
 * Dialogs and calls to other screens are replaced by recorders, and the windows are tested over
 * the same logic.
 */
#include "calibration-run/context/RunContext.h"
#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/forms/StartScreen.h"
#include "calibration-run/run-flow/start/AutoSystemId.h"
#include "calibration-run/run-flow/start/CertificateTypes.h"
#include "calibration-run/run-flow/start/CustomerList.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "calibration-run/run-flow/start/IdEntryLogic.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/text/EngValue.h"
#include "common/text/StoredText.h"

#include "LabFixture.h"
#include "NumberLocales.h"
#include "RunPhases.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace runval;
using Box = IdEntryLogic::Box;

namespace {

// The middle part runs from the first digit to the last, so "AB12X34C" splits into AB, 12X34 and
// C. Without a digit all three parts are empty.
TEST(AutoIds, SplitAndNext) {
    EXPECT_EQ(SplitAlphaNumeric("AB12X34C"), (AlphaNumericParts{"AB", "12X34", "C"}));
    EXPECT_EQ(SplitAlphaNumeric("ABC"), AlphaNumericParts{});
    EXPECT_EQ(SplitAlphaNumeric(""), AlphaNumericParts{});
    // Counting keeps the width while it can (P0000000 to P0000001) and widens when the digits run
    // over (X99 to X100). Text after the digits stays in place, and a text without digits starts
    // again at "1".
    const std::pair<const char*, const char*> cases[] = {{"P0000000", "P0000001"},
                                                         {"ID0000001", "ID0000002"},
                                                         {"X99", "X100"},
                                                         {"A12B", "A13B"},
                                                         {"12", "13"},
                                                         {"ABC", "1"},
                                                         {"P9999999", "P10000000"}};
    for (const auto& [last, next] : cases)
        EXPECT_EQ(NextAlphaNumeric(QString::fromLatin1(last)), QString::fromLatin1(next)) << last;
}

// Gives each test a laboratory tree with demo units, scripted dialogs and a run whose paths point
// into that tree. The hooks stand in for the screens the lookup would open, so a test can tell
// from the counters and lists what would have been shown.
class StartFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        run.Program.Paths.DataPath = lab.programs();
        run.Program.Paths.ResultsPath = lab.certificates();
        run.Program.Paths.ProcPath = lab.procedures();
    }
    // Changes the results database directly, to put units into a state the lookup then has to cope
    // with.
    void exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& values = {}) {
        lab.execResults(sql, values);
    }
    // Reads the first record of 60 characters. It holds three fields of 20: the last system ID,
    // followed by two certificate fields.
    QString autoNum() const {
        return common::files::RecordFile(lab.certificates() + "/AutoNum.Txt", 60).read(1);
    }

    testsupport::LabFixture lab;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RunPhases run;
    // Counts openings of the entry screen. Zero after a lookup means that it stopped before
    // getting there.
    int entryShown = 0;
    QStringList matchLines;
    // The lookup's calls into other screens, recorded.
    struct RecordingHooks : StartFlowHooks {
        // Holds a reference back to the fixture, so the calls end up in the fixture's own fields.
        explicit RecordingHooks(StartFixture& t) : t(t) {}
        void showEntryForm() override { ++t.entryShown; }
        void showMatchList(const QString&, const QStringList& lines) override { t.matchLines = lines; }
        // Returns whatever the test has put into counts, which lets it play a unit with or without
        // earlier results.
        RecalledCounts recallResults() override { return counts; }
        void setMenuState(const QString& word) override { menuStates << word; }
        StartFixture& t;
        RecalledCounts counts;
        QStringList menuStates;
    } hooks{*this};
};

TEST_F(StartFixture, AutomaticIdSkipsTakenIdsKeepsWidthAndTheRestOfTheRecord) {
    // The demo lab holds P0000001..P0000003; a missing numbering file starts at P0000000,
    // and each taken ID is skipped.
    ASSERT_TRUE(lab.removeFile("Certificates/AutoNum.Txt"));
    AutoSystemId ids(run, dialogs);
    ASSERT_TRUE(ids.AssignAutoSystemID());
    EXPECT_EQ(run.Setup.Unit.CurInstId, "P0000004");
    EXPECT_TRUE(run.Setup.AutoIdUsed);
    // Run kind 0 marks a unit that is new to the database; the lookups of known units below leave
    // 1.
    EXPECT_EQ(run.Setup.RunKind, 0);
    // The number given out is also written back, padded to its field of 20, so that the next call
    // goes on from it.
    EXPECT_EQ(autoNum().left(20), QStringLiteral("P0000004").leftJustified(20));

    // The certificate fields of the record are kept; a run-over grows the width.
    lab.writeFile("Certificates/AutoNum.Txt", QByteArray("Q99").leftJustified(20, ' ') +
                                                  QByteArray("B000123").leftJustified(20, ' ') +
                                                  QByteArray("A000456").leftJustified(20, ' '));
    // Q99 becomes Q100, one character longer, and the two fields behind it must stay at columns 20
    // and 40.
    ASSERT_TRUE(ids.AssignAutoSystemID());
    EXPECT_EQ(run.Setup.Unit.CurInstId, "Q100");
    EXPECT_EQ(autoNum(), QStringLiteral("Q100").leftJustified(20) +
                             QStringLiteral("B000123").leftJustified(20) +
                             QStringLiteral("A000456").leftJustified(20));
}

// Runs the same unit through all four boxes and expects the same run each time, apart from the
// entry mode, which records the way it was found.
TEST_F(StartFixture, EachLookupKindFindsTheUnitAndFillsTheRun) {
    // The certificate and job searches need a calibration row, while the ID and the serial number
    // belong to the unit itself.
    exec("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Job_no) VALUES ('P0000002', 1, 'C-42', "
         "'JOB9')");
    struct Case {
        Box box;
        QString key, mode;
    } cases[] = {{Box::SystemId, "P0000002", "IdentNo"},
                 {Box::SerialNumber, "PS30-0042", "SerialSearch"},
                 {Box::CertificateNumber, "C-42", "CertSearch"},
                 {Box::JobNumber, "JOB9", "JobSearch"}};
    for (const Case& c : cases) {
        // Starts each pass from a fresh run. The paths are set after this call, so that they hold
        // whatever it resets.
        run.newRun();
        run.Program.Paths.DataPath = lab.programs();
        run.Program.Paths.ResultsPath = lab.certificates();
        // A type left from an earlier run must not carry over to this unit, so the lookup is
        // expected to empty it.
        run.Setup.CertificateType = "B";
        run.Setup.AutoIdUsed = true; // left from an earlier run: a new lookup clears it
        entryShown = 0;
        // A successful lookup closes its logic object, so each pass needs a new one.
        IdEntryLogic logic(run, dialogs, hooks);
        logic.boxes().text(c.box) = c.key;
        logic.FindInst();
        EXPECT_EQ(entryShown, 1) << c.mode.toStdString();
        EXPECT_TRUE(logic.closed());
        EXPECT_EQ(run.Setup.EntryMode, c.mode);
        EXPECT_EQ(run.Setup.Unit.CurInstId, "P0000002");
        EXPECT_EQ(run.Setup.Unit.CurModelNo, "PS-30");
        EXPECT_EQ(run.Setup.RunKind, 1);
        EXPECT_EQ(run.Setup.ProcName, "PROC2");
        EXPECT_EQ(run.Setup.CertificateType, "");
        EXPECT_FALSE(run.Setup.AutoIdUsed);
    }
}

// A serial number that isn't found leads straight to a new unit with the next automatic ID. No
// message is expected, and the typed serial is kept for the entry screen.
TEST_F(StartFixture, UnknownSerialRegistersANewUnitWithoutAsking) {
    IdEntryLogic logic(run, dialogs, hooks);
    logic.boxes().text(Box::SerialNumber) = "NEW-SER";
    logic.FindInst();
    EXPECT_EQ(entryShown, 1);
    EXPECT_EQ(run.Setup.Unit.CurInstId, "P0000004");
    EXPECT_EQ(run.Setup.Unit.CurSerialNo, "NEW-SER");
    EXPECT_EQ(run.Setup.RunKind, 0);
    EXPECT_TRUE(run.Setup.AutoIdUsed);
}

// An unknown system ID may be a typing mistake, so the user is asked first. After Yes the typed
// text itself becomes the ID, which is why AutoIdUsed stays false.
TEST_F(StartFixture, UnknownSystemIdAsksBeforeCreatingIt) {
    dialogs.expectMessage("Do you want to create this new System ID?", common::MsgAnswer::Yes);
    IdEntryLogic logic(run, dialogs, hooks);
    logic.boxes().text(Box::SystemId) = "LAB-7";
    logic.FindInst();
    // The lines are separated by a bare carriage return, without a line feed.
    EXPECT_EQ(dialogs.last().text,
              "Cannot find instrument with System ID 'LAB-7'.\r\rDo you want to create this new System ID?");
    EXPECT_EQ(entryShown, 1);
    EXPECT_EQ(run.Setup.EntryMode, "NewIdent");
    EXPECT_EQ(run.Setup.Unit.CurInstId, "LAB-7");
    EXPECT_EQ(run.Setup.RunKind, 0);
    EXPECT_FALSE(run.Setup.AutoIdUsed);
}

TEST_F(StartFixture, StatusRefusalAndSentinels) {
    // The file is empty, so only its presence can tell the lookup something.
    lab.writeFile("Programs/SCheck.dat", "");
    exec("UPDATE Instruments SET Status = 'J' WHERE Inst_ID = 'P0000001'");
    dialogs.expectMessage("Calibration in Progress For Instrument P0000001");
    IdEntryLogic logic(run, dialogs, hooks);
    logic.boxes().text(Box::SystemId) = "P0000001";
    logic.FindInst();
    // After a refusal the manufacturer field carries a marker word instead of a name. The lookup
    // closes without opening the entry screen.
    EXPECT_EQ(run.Setup.Unit.CurManufacturer, "INPROGRESS");
    EXPECT_EQ(entryShown, 0);
    EXPECT_TRUE(logic.closed());

    // A serial shared by two units leaves "*" and the choice to the list.
    exec("UPDATE Instruments SET Serial_no = 'TWIN' WHERE Inst_ID IN ('P0000002', 'P0000003')");
    IdEntryLogic second(run, dialogs, hooks);
    second.boxes().text(Box::SerialNumber) = "TWIN";
    second.FindInst();
    EXPECT_EQ(second.boxes().text(Box::SerialNumber), "*");
    // With several matches the star stands in both the box and the manufacturer field, and the two
    // units are handed to the match list.
    EXPECT_EQ(run.Setup.Unit.CurManufacturer, "*");
    EXPECT_EQ(matchLines.size(), 2);
    EXPECT_EQ(entryShown, 0);
}

// Tests the lookup step by itself. The caller acts on the returned outcome and not on the marker
// texts, because a real manufacturer may read just like a marker.
TEST_F(StartFixture, LocateItemReturnsTheOutcomeTheScreenActsOn) {
    lab.writeFile("Programs/SCheck.dat", "");
    exec("UPDATE Instruments SET Status = 'J' WHERE Inst_ID = 'P0000001'");
    exec("UPDATE Instruments SET Serial_no = 'TWIN' WHERE Inst_ID IN ('P0000002', 'P0000003')");
    // A stored manufacturer that reads like a marker is still a found unit.
    exec("UPDATE Instruments SET Manufacturer = '*' WHERE Inst_ID = 'P0000003'");
    // A value that no expected lookup result uses. If it is still there afterwards, the lookup did
    // not touch the run kind, as is expected of a refusal.
    constexpr int kUnchanged = 7;
    // A plain search that finds nothing empties its box, while NewIdent keeps the unknown ID,
    // since that is the one to create. NewIdent with an ID that already exists is the reverse: the
    // unit is found, a message is shown, and the box is emptied with run kind 0.
    struct Case {
        QString mode, key;
        Box box;
        LookupOutcome outcome;
        QString boxAfter;
        int runKind;
        QString message; // the box shown, if any
    } cases[] = {
        {"IdentNo", "P0000002", Box::SystemId, LookupOutcome::Found, "P0000002", 1, {}},
        {"IdentNo", "P0000003", Box::SystemId, LookupOutcome::Found, "P0000003", 1, {}},
        {"IdentNo", "NOSUCH", Box::SystemId, LookupOutcome::NotFound, "", 0, {}},
        {"IdentNo", "P0000001", Box::SystemId, LookupOutcome::Refused, "P0000001", kUnchanged,
         "Calibration in Progress For Instrument P0000001"},
        {"SerialSearch", "TWIN", Box::SerialNumber, LookupOutcome::SeveralMatches, "*", 0, {}},
        {"SerialSearch", "NOSUCH", Box::SerialNumber, LookupOutcome::NotFound, "", 0, {}},
        {"CertSearch", "NOSUCH", Box::CertificateNumber, LookupOutcome::NotFound, "", 0, {}},
        {"NewIdent", "LAB-7", Box::SystemId, LookupOutcome::NotFound, "LAB-7", 0, {}},
        {"NewIdent", "P0000002", Box::SystemId, LookupOutcome::Found, "", 0,
         "Begin Calibrating An Instrument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mode + " " + c.key).toStdString());
        // Put back for each row, because the row before may have changed it.
        run.Setup.RunKind = kUnchanged;
        if (!c.message.isEmpty())
            dialogs.expectMessage(c.message);
        IdEntryLogic logic(run, dialogs, hooks);
        logic.boxes().text(c.box) = c.key;
        EXPECT_EQ(logic.LocateItem(c.mode, c.key), c.outcome);
        EXPECT_EQ(logic.boxes().text(c.box), c.boxAfter);
        EXPECT_EQ(run.Setup.RunKind, c.runKind);
    }
    // The found unit with the marker-like manufacturer goes on to the entry screen.
    IdEntryLogic logic(run, dialogs, hooks);
    // Takes the unit whose stored manufacturer is "*" through the full search: it has to reach the
    // entry screen and not the match list.
    logic.boxes().text(Box::SystemId) = "P0000003";
    logic.FindInst();
    EXPECT_EQ(entryShown, 1);
    EXPECT_EQ(run.Setup.Unit.CurManufacturer, "*");
}

// A key may become part of a file name or a search, so it is checked before anything is looked up
// or numbered. The limits are tested one past the edge: 21 characters where 20 are allowed, 11
// where 10 are allowed.
TEST_F(StartFixture, BadKeysAreRefusedAndNothingIsWritten) {
    // The invisible characters and lone surrogate halves would make two IDs look alike or give a
    // text that has no valid encoding. The halves are built from QChar, because UTF-8 cannot carry
    // them.
    struct Case {
        Box box;
        QString key;
        QString fragment;
    } cases[] = {
        {Box::SystemId, QString(21, 'A'), "at most 20 characters"},
        {Box::SystemId, "../etc", "may not hold"},
        {Box::SystemId, "A\\B", "may not hold"},
        {Box::SystemId, "A\tB", "control characters"},
        // Names that cannot be a unit's file name, refused like the characters above.
        {Box::SystemId, ".", "may not hold any of the characters"},
        {Box::SystemId, "..", "may not hold any of the characters"},
        {Box::SystemId, QString::fromUtf8("P1\u202E2"),
         "may not hold any of the characters"}, // right-to-left override
        {Box::SystemId, QString::fromUtf8("P1\u200B2"),
         "may not hold any of the characters"}, // zero-width space
        {Box::SystemId, QString::fromUtf8("P1\u2066"), "may not hold any of the characters"}, // isolate
        {Box::SystemId, QStringLiteral("P1") + QChar(0xD800),
         "may not hold any of the characters"}, // lone high half
        {Box::SystemId, QChar(0xDC00) + QStringLiteral("P1"),
         "may not hold any of the characters"}, // lone low half
        {Box::SerialNumber, "SN*", "may not hold"},
        {Box::SerialNumber, "SN\"1", "may not hold"},
        {Box::SerialNumber, QString(21, '9'), "at most 20 characters"},
        {Box::JobNumber, QString(11, 'J'), "at most 10 characters"},
        {Box::CertificateNumber, "C?", "may not hold"},
    };
    // Taken before the refusals, to prove afterwards that none of them used up an automatic
    // number.
    const QString before = autoNum();
    for (const Case& c : cases) {
        dialogs.expectMessage(c.fragment);
        IdEntryLogic logic(run, dialogs, hooks);
        logic.boxes().text(c.box) = c.key;
        logic.FindInst();
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    }
    EXPECT_EQ(entryShown, 0);
    EXPECT_EQ(autoNum(), before);

    // All boxes empty: the first visible box is named.
    dialogs.expectMessage("Please enter a Serial Number");
    IdEntryLogic empty(run, dialogs, hooks);
    // Shows the serial number box first, so the message has to name that one and not the system
    // ID.
    empty.boxes().setLayout(Box::SerialNumber);
    empty.FindInst();
}

// An unreadable database is not the same as an unknown serial. Treating it as unknown would
// register a second ID for a unit that may already exist, so the number file has to stay as it
// was.
TEST_F(StartFixture, ADatabaseErrorStopsTheLookupWithoutRegistering) {
    const QString before = autoNum();
    lab.removeFile("Certificates/ZynResDB.MDB");
    dialogs.expectMessage("The following error was encountered :");
    IdEntryLogic logic(run, dialogs, hooks);
    logic.boxes().text(Box::SerialNumber) = "DM100-0001";
    logic.FindInst();
    EXPECT_EQ(entryShown, 0);
    EXPECT_FALSE(run.Setup.AutoIdUsed);
    EXPECT_EQ(autoNum(), before);
}

TEST_F(StartFixture, StartScreenWindowLooksUpBySerial) {
    // With this option the window opens with the serial number box instead of the system ID box.
    run.Program.Options.OptStartScreen = 2;
    StartScreen start(run, dialogs, hooks);
    start.ShowStartScreen();
    auto* form = start.idEntry();
    ASSERT_NE(form, nullptr);
    // isVisibleTo tells whether the control would show once its form does, so the check doesn't
    // depend on the window being on a display.
    EXPECT_TRUE(form->findChild<QLineEdit*>("SerialText")->isVisibleTo(form));
    EXPECT_FALSE(form->findChild<QLineEdit*>("IDText")->isVisibleTo(form));
    EXPECT_FALSE(form->findChild<QPushButton*>("CanBut")->isVisibleTo(form));
    form->findChild<QLineEdit*>("SerialText")->setText("CM20-0007");
    form->findChild<QPushButton*>("NextBut")->click();
    EXPECT_EQ(entryShown, 1);
    EXPECT_EQ(run.Setup.Unit.CurInstId, "P0000003");
    // The window is gone after a successful lookup, so the form pointer must not be used from here
    // on.
    EXPECT_EQ(start.idEntry(), nullptr);
}

// While the splash stands, the main window reads ahead the faces the start screen draws in:
// every control in a font of its own draws in one of the fonts it reads.
TEST_F(StartFixture, EveryFontOfTheStartScreensOwnIsOneTheMainWindowReadsAhead) {
    run.Program.Options.OptStartScreen = 1;
    // The parent window supplies the font against which a control's own font is recognised.
    QWidget window;
    StartScreen start(run, dialogs, hooks, &window);
    start.ShowStartScreen();
    auto* form = start.idEntry();
    ASSERT_NE(form, nullptr);
    const QList<QFont> readAhead = IdEntryForm::textFonts(window.font());
    int ownFonts = 0;
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        // A control that merely inherits the window's font needs no reading ahead.
        if (control->font() == window.font())
            continue;
        ++ownFonts;
        EXPECT_TRUE(readAhead.contains(control->font())) << control->objectName().toStdString();
    }
    // Keeps the loop from passing without having checked a font.
    EXPECT_GE(ownFonts, 8); // the four labels and the four boxes
}

// ---- entry screen ----

class EntryFixture : public StartFixture {
protected:
    // Locale and day are pinned, because the dates shown and accepted depend on both.
    void SetUp() override {
        StartFixture::SetUp();
        entry.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        entry.setToday(QDate(2026, 3, 14));
    }
    // Constructed together with the fixture, before SetUp fills in the paths, so its constructor
    // cannot see them yet. It uses the default hooks, not the recording ones.
    EntryLogic entry{run, dialogs};
};

// Pairs each refused entry with its text, the box that gets the focus and the number of beeps.
// When several entries fail, the lines are joined and the first failing box gets the focus.
TEST_F(EntryFixture, ValidationMessagesAndFocus) {
    // The edges matter: a receipt date equal to the calibration date passes, one a day later does
    // not, and 31 February is refused as a date. Points between day, month and year are accepted
    // under the British locale too.
    struct Case {
        QString serial, interval, cal, rec;
        int type;
        QString message, focus;
        int beeps;
    } cases[] = {
        {"", "", "14/03/2019", "", -1,
         "A serial number is required.\rA cal interval is required.\rA certificate type is required.",
         "Serialbox", 2},
        {"S", "0", "14/03/2019", "", 0, "A cal interval is required.\r", "CintervalBox", 1},
        {"S", "abc", "14/03/2019", "", 0, "A cal interval is required.\r", "CintervalBox", 1},
        {"S", "999", "", "", 0, "The date of calibration is not in a recognised date format.\r", "CdateBox",
         1},
        {"S", "104", "14/03/2019", "15/03/2019", 0, "The date of calibration must be >= date of receipt.\r",
         "CdateBox", 0},
        {"S", "104", "14/03/2019", "14/03/2019", 0, "", "", 0},
        {"S", "104", "14.03.2019", "13/03/2019", 0, "", "", 0},
        {"S", "52", "14/03/2019", "31/02/2019", 0,
         "The date of receipt is not in a recognised date format.\r", "RdateBox", 1},
    };
    for (const Case& c : cases) {
        auto& f = entry.fields();
        f.Serialbox = c.serial;
        f.CintervalBox = c.interval;
        f.CdateBox = c.cal;
        f.RdateBox = c.rec;
        f.CertTypeCombo = c.type;
        // validate() only reports; no dialog is expected until next() is called.
        const auto r = entry.validate();
        EXPECT_EQ(r.message, c.message) << c.serial.toStdString() << c.interval.toStdString();
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(r.beeps, c.beeps);
    }
    // Next with a failing check shows the box and keeps the screen.
    entry.fields().Serialbox.clear();
    dialogs.expectMessage("Calibration Information Warning");
    entry.next();
    EXPECT_TRUE(
        dialogs.last().text.startsWith("Please correct the following :\r\rA serial number is required."));
    EXPECT_FALSE(entry.view().closed);
}

// The calibration interval is a whole number of weeks typed in the locale's form: a text that
// holds a number but no whole one is named when typed (never stored empty at the save); one
// without a number, or outside 1 to 999, gets the screen's own word. The room temperature, the
// run's cold junction, is a number within the compensation's range or is named.
TEST_F(EntryFixture, TheIntervalAndTheRoomTemperatureAreNamedWhenTheyCannotBeKept) {
    const struct {
        const char* interval;
        const char* roomTemperature;
        const char* message;
    } cases[] = {
        {"52", "21.5", ""},
        {"1,5", "", "Cal. Interval \"1,5\" is not a whole number of weeks.\r"},
        {"1.5", "", "Cal. Interval \"1.5\" is not a whole number of weeks.\r"},
        {"5x", "", "Cal. Interval \"5x\" is not a whole number of weeks.\r"},
        {"1'0", "", "Cal. Interval \"1'0\" is not a whole number of weeks.\r"},
        {"1040", "", "A cal interval is required.\r"},
        {"", "", "A cal interval is required.\r"},
        {"52", "1E3",
         "Room Temperature \"1E3\" is not a room's temperature: type one from -20 to 50 \u00B0C.\r"},
        {"52", "\u221221",
         "Room Temperature \"\u221221\" is not a room's temperature: type one from -20 to 50 \u00B0C.\r"},
        {"52", "\u22125", ""},
        {"52", "\uFF12\uFF11.5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval + std::string(" / ") + c.roomTemperature);
        auto& f = entry.fields();
        f.Serialbox = "S";
        f.CintervalBox = QString::fromUtf8(c.interval);
        f.RoomTempCombo = QString::fromUtf8(c.roomTemperature);
        f.CdateBox = "14/03/2019";
        // An empty receipt date is allowed, so the interval and the temperature are the only
        // possible source of a message.
        f.RdateBox.clear();
        f.CertTypeCombo = 0;
        EXPECT_EQ(entry.validate().message, QString::fromUtf8(c.message));
    }
    // A number of 401 digits is no temperature: named as no number, never the largest double.
    auto& f = entry.fields();
    // A one followed by 400 zeros is beyond the range of a double, which ends near 1.8E308.
    f.RoomTempCombo = QStringLiteral("1") + QString(400, u'0');
    EXPECT_EQ(entry.validate().message, QStringLiteral("Room Temperature \"") + f.RoomTempCombo +
                                            QStringLiteral("\" is not a number.\r"));
}

// The dates are typed and shown in the locale's short form and kept in the run's fields, as the
// files store them, in one form: day first, with a four-digit year.
TEST_F(EntryFixture, DatesTypedInTheLocaleAreKeptInTheStoredForm) {
    // "29.02.00" is a date only if 00 means 2000, because 1900 was not a leap year. Two-digit
    // years come back with four digits, so the text shown can differ from the text typed.
    const struct {
        QLocale locale;
        const char *cal, *rec, *shownCal, *shownRec;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "14.3.26", "29.02.00", "14.03.2026", "29.02.2000"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/14/2026", "2/29/00", "3/14/2026", "2/29/2000"},
        {QLocale(QLocale::French, QLocale::France), "14/03/2026", "29/02/2000", "14/03/2026", "29/02/2000"},
    };
    for (const auto& c : cases) {
        entry.setLocale(c.locale);
        auto& f = entry.fields();
        f.Serialbox = "S";
        f.CintervalBox = "52";
        f.CertTypeCombo = 0;
        f.CdateBox = QString::fromLatin1(c.cal);
        f.RdateBox = QString::fromLatin1(c.rec);
        // Set again on each pass, so that each next() starts from the same state.
        run.Setup.EntryFormState = 3;
        entry.next();
        // Index 14 holds the calibration date and index 13 the receipt date.
        EXPECT_EQ(run.Setup.CustFields[14], "14/03/2026") << c.locale.name().toStdString();
        EXPECT_EQ(run.Setup.CustFields[13], "29/02/2000") << c.locale.name().toStdString();
        // Emptied first, so that the restored texts can only come from the run's fields.
        f.CdateBox.clear();
        f.RdateBox.clear();
        entry.RestoreEntryFields();
        EXPECT_EQ(f.CdateBox, QString::fromLatin1(c.shownCal)) << c.locale.name().toStdString();
        EXPECT_EQ(f.RdateBox, QString::fromLatin1(c.shownRec)) << c.locale.name().toStdString();
    }
}

// The room's temperature, humidity and mains are typed and shown in the locale's form and kept
// as numbers are stored, with "."; the next run is filled with them in its own locale's form.
TEST_F(EntryFixture, TheRoomsConditionsAreKeptWithAPointAndShownInTheLocale) {
    // German writes 21.5 as "21,5" and US English as "21.5". Both have to end up as the same
    // stored text.
    const QLocale de(QLocale::German, QLocale::Germany), us(QLocale::English, QLocale::UnitedStates);
    for (const QLocale& locale : {de, us}) {
        SCOPED_TRACE(locale.name().toStdString());
        entry.setLocale(locale);
        auto& f = entry.fields();
        f.Serialbox = "S";
        f.CintervalBox = "52";
        f.CertTypeCombo = 0;
        f.CdateBox = common::text::ShortDate(QDate(2026, 3, 14), locale);
        f.RdateBox.clear();
        f.RoomTempCombo = testsupport::TypedIn(locale, "21.5");
        f.HumCombo = testsupport::TypedIn(locale, "45.5");
        f.MainsVCombo = "230";
        f.MainsFCombo = "50";
        run.Setup.EntryFormState = 3;
        entry.next();
        const auto& c = run.Setup.CustFields;
        // Indexes 9 to 12 hold temperature, humidity, mains voltage and mains frequency.
        EXPECT_EQ(c[9], "21.5");
        EXPECT_EQ(c[10], "45.5");
        EXPECT_EQ(c[11], "230");
        EXPECT_EQ(c[12], "50");
        f.RoomTempCombo.clear();
        entry.RestoreEntryFields();
        EXPECT_EQ(f.RoomTempCombo, testsupport::TypedIn(locale, "21.5"));
        EXPECT_EQ(f.HumCombo, testsupport::TypedIn(locale, "45.5"));
        EXPECT_EQ(f.MainsFCombo, "50");
    }
    // The last run's record, written with "." (or with "," by an older bench), fills the next
    // run's boxes in the locale's form.
    for (const QByteArray& written : {QByteArray("21.5 "), QByteArray("21,5 ")}) {
        // The last run's record is 1322 bytes of fixed columns, with the room temperature in five
        // bytes from offset 458. Blanks elsewhere leave the other boxes without content.
        QByteArray record(1322, ' ');
        record.replace(458, 5, written);
        lab.writeFile("Certificates/LastCalData.Txt", record);
        for (const QLocale& locale : {de, us}) {
            // A fresh logic object, so the temperature cannot be left over from the pass before.
            EntryLogic next{run, dialogs};
            next.setLocale(locale);
            // State 0 stands for a screen not yet passed, in which activate() fills the boxes from
            // the record.
            run.Setup.EntryFormState = 0;
            next.activate();
            EXPECT_EQ(next.fields().RoomTempCombo, testsupport::TypedIn(locale, "21.5"))
                << locale.name().toStdString() << " " << written.toStdString();
        }
    }
}

// A recalled certificate's dates are shown in the locale's short form, and Next keeps them as
// they were stored: under a US locale 01/03/2026 is shown 3/1/2026 and stays 1 March.
TEST_F(EntryFixture, ARecalledCertificatesDatesAreShownInTheLocaleAndKeptByNext) {
    // Both dates are stored day first. Read month first, 01/03/2026 would be 3 January, and
    // 14/03/2026 would be no date at all.
    exec("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Cal_Date, Rec_Date, Cal_Int, "
         "Calibration_Required) "
         "VALUES ('P0000001', 1, 'C7', '14/03/2026', '01/03/2026', '52', 'S')");
    run.Setup.Unit.CurInstId = "P0000001";
    run.Setup.EntryMode = "Recall";
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        entry.setLocale(locale);
        // Passed as a variable and set anew on each pass, so every load starts from the same
        // number.
        QString number = "C7";
        entry.LoadExistingCertificate(number);
        auto& f = entry.fields();
        EXPECT_EQ(f.CdateBox, common::text::ShortDate(QDate(2026, 3, 14), locale));
        EXPECT_EQ(f.RdateBox, common::text::ShortDate(QDate(2026, 3, 1), locale));
        // Completes the entries that Next insists on, so that the dates are all that is being
        // tested.
        f.Serialbox = "S";
        f.CertTypeCombo = 0;
        run.Setup.EntryFormState = 3;
        entry.next();
        EXPECT_EQ(run.Setup.CustFields[14], "14/03/2026");
        EXPECT_EQ(run.Setup.CustFields[13], "01/03/2026");
    }
}

// With LockEnv.dat present the room temperature is fixed at 20 °C. Another value in the last
// record is replaced after a warning, and the environment boxes are locked either way.
TEST_F(EntryFixture, LockEnvForcesTwentyDegrees) {
    QByteArray record(1322, ' ');
    // Offset 458 is the temperature. The customer name takes 40 bytes from offset 15.
    record.replace(458, 5, QByteArray("23   "));
    record.replace(15, 40, QByteArray("Last Customer").leftJustified(40, ' '));
    lab.writeFile("Certificates/LastCalData.Txt", record);
    lab.writeFile("Programs/LockEnv.dat", "");
    dialogs.expectMessage("Environmental Temperature Warning");
    entry.activate();
    EXPECT_EQ(dialogs.last().text,
              QString::fromUtf8("Environmental Temperature is set to 23°C\r\rClick OK to change "
                                "this to 20°C"));
    EXPECT_EQ(entry.fields().RoomTempCombo, "20");
    EXPECT_FALSE(entry.view().envEnabled);
    // The calibration date is filled with the day that SetUp pinned, not with one from the record.
    EXPECT_EQ(entry.fields().CdateBox, "14/03/2026");
    EXPECT_EQ(entry.customers().items.front(), "Last Customer");
    // With 20 already: no warning, still locked.
    record.replace(458, 5, QByteArray("20   "));
    lab.writeFile("Certificates/LastCalData.Txt", record);
    // No message is expected this time, since the stored 20 is already the locked value.
    EntryLogic again(run, dialogs);
    again.activate();
    EXPECT_FALSE(again.view().envEnabled);

    // A known unit: the 23 °C of its last certificate, filled after the warning, does not
    // take the promised 20 back.
    record.replace(458, 5, QByteArray("23   "));
    lab.writeFile("Certificates/LastCalData.Txt", record);
    // Plays the loading of a unit's last certificate, which writes 23 into the box during
    // activation. The lock has to be applied after that, or the value the user was just promised
    // would be lost.
    struct CertificateHooks : NoEntryHooks {
        EntryLogic* logic = nullptr;
        void loadExistingCertificate(const QString& /*certNo*/) override {
            logic->fields().RoomTempCombo = QStringLiteral("23");
        }
    } hooks;
    // Run kind 1 is a known unit, for which activation loads the last certificate.
    run.Setup.RunKind = 1;
    EntryLogic known(run, dialogs, hooks);
    // The hooks must exist before the logic that takes them, so the pointer back is filled in
    // afterwards. It has to be set before activate(), which calls the hook that uses it.
    hooks.logic = &known;
    dialogs.expectMessage("Environmental Temperature Warning");
    known.activate();
    EXPECT_EQ(known.fields().RoomTempCombo, "20");
    EXPECT_FALSE(known.view().envEnabled);
}

// Follows the list through picking, adding and updating. A record has nine fields: the contact at
// index 1, the customer name at 2 and four address lines from 3.
TEST_F(EntryFixture, CustomerListPickAddAndUpdate) {
    lab.writeFile("Certificates/CustAdd.txt",
                  "\"\",\"Bob\",\"Zeta Ltd\",\"1 Road\",\"Town\",\"\",\"\",\"01\",\"02\"\r\n"
                  "\"\",\"\",\"alpha co\",\"A1\",\"A2\",\"A3\",\"A4\",\"\",\"\"\r\n");
    entry.activate();
    // Three fixed entries (the last run's customer, the separator and an empty one) come before
    // the two names, so alpha co is at 3 and Zeta Ltd at 4.
    ASSERT_EQ(entry.customers().items.size(), 5);
    EXPECT_EQ(entry.customers().items[1], kCustomerSeparator);
    EXPECT_EQ(entry.customers().items[3], "alpha co"); // sorted without regard to case
    entry.chooseCustomer(4);
    EXPECT_EQ(entry.fields().CustAdd[0], "1 Road");
    EXPECT_EQ(entry.fields().CustNameCombo, "Zeta Ltd");

    // A new customer is appended; a quote in a field is stored as a single quote.
    entry.fields().CustNameCombo = "New \"Co\", Ltd";
    entry.fields().CustAdd = {"N1", "", "", ""};
    entry.addContact();
    // A second list object reads the file again, so the checks see what was written and not what
    // the screen remembers.
    CustomerList reread(lab.certificates());
    ASSERT_TRUE(reread.load());
    ASSERT_EQ(reread.CustomerCount(), 3);
    // Double quotes delimit the fields in the file, so one inside a name would end the field
    // early. The comma may stay, because the field is quoted.
    EXPECT_EQ(reread.records()[2].name(), "New 'Co', Ltd");

    // The same name again: the question, and Yes updates that record only.
    dialogs.expectMessage("Existing Customer Details Found", common::MsgAnswer::Yes);
    entry.fields().CustNameCombo = "Zeta Ltd";
    entry.fields().CustAdd = {"9 Street", "City", "", ""};
    entry.addContact();
    EXPECT_TRUE(dialogs.last().text.contains("Contact Name   : Bob\rCustomer Name : Zeta Ltd"));
    ASSERT_TRUE(reread.load());
    // Record 0 is Zeta Ltd by file order, although the screen lists it last.
    EXPECT_EQ(reread.records()[0].fields[3], "9 Street");
    // The contact and the later fields are not on the entry screen, so the update has to carry
    // them over from the old record.
    EXPECT_EQ(reread.records()[0].fields[1], "Bob");
    EXPECT_EQ(reread.records()[0].fields[7], "01");
}

// Add Contact keeps a name and address typed in any language beside a customer the list held
// in Windows-1252: the file gives back the text as typed, and the next activation lists the
// customer and fills its address.
TEST_F(EntryFixture, AddContactKeepsNamesInAnyLanguageAndListsThemAgain) {
    // The bytes FC and DF are ü and ß in Windows-1252. The literal is split after \xDF because the
    // following "e" would otherwise be read as another hex digit.
    lab.writeFile("Certificates/CustAdd.txt", "\"\",\"\",\"M\xFCller GmbH\",\"Stra\xDF"
                                              "e 1\",\"\",\"\",\"\",\"\",\"\"\r\n");
    entry.activate();
    const QString name = QStringLiteral("Łódź Kalibracja Sp. z o.o.");
    const std::array<QString, 4> address = {QStringLiteral("ul. Żeromskiego 116"),
                                            QStringLiteral("90-924 Łódź"), QStringLiteral("Polska – Ω µ €"),
                                            QStringLiteral("東京計測")};
    entry.fields().CustNameCombo = name;
    entry.fields().CustAdd = address;
    entry.addContact();
    EXPECT_EQ(entry.customers().contactNote, "Added to the customer list.");

    // Reads the whole file as one text. The old customer has to be readable beside the new one, so
    // its bytes cannot simply be left in the former encoding.
    const QString text = common::text::readText(*common::files::readAll(lab.certificates() + "/CustAdd.txt"));
    EXPECT_EQ(text, QStringLiteral("\"\",\"\",\"Müller GmbH\",\"Straße 1\",\"\",\"\",\"\",\"\",\"\"\r\n"
                                   "\"\",\"\",\"Łódź Kalibracja Sp. z o.o.\",\"ul. Żeromskiego 116\","
                                   "\"90-924 Łódź\",\"Polska – Ω µ €\",\"東京計測\",\"\",\"\"\r\n"));

    entry.activate();
    const int listed = static_cast<int>(entry.customers().items.indexOf(name));
    // Positions 0 to 2 are the fixed entries, so a customer from the file comes after them.
    ASSERT_GT(listed, 2);
    EXPECT_EQ(entry.customers().items.indexOf(QStringLiteral("Müller GmbH")), listed - 1);
    // Emptied so that the address can only come from the chosen record.
    entry.fields().CustAdd = {};
    entry.chooseCustomer(listed);
    EXPECT_EQ(entry.fields().CustNameCombo, name);
    EXPECT_EQ(entry.fields().CustAdd, address);
}

// The letter after the slash in a version decides the certificate type, in either case and with
// trailing blanks ignored: N gives B, C gives C, E gives D and T gives E. Without a suffix the
// type is A.
TEST(CertificateTypes, FromVersionWarningsAndCaption) {
    const std::pair<const char*, const char*> versions[] = {
        {"2.1/N", "B"}, {"3/n", "B"}, {"1.0/C ", "C"}, {"1/E", "D"}, {"1/T", "E"}, {"2.1", "A"}, {"", "A"}};
    for (const auto& [v, letter] : versions)
        EXPECT_EQ(certificateTypeOfVersion(QString::fromLatin1(v)), QString::fromLatin1(letter)) << v;
    // The chosen type is compared with the kind named in the procedure's version. B with "/N"
    // agrees, B with "/C" warns, and type C with a version that has no suffix passes without a
    // warning.
    EXPECT_TRUE(procedureKindWarning("B", "2.1/N").isEmpty());
    EXPECT_TRUE(procedureKindWarning("B", "2.1/C").contains("ACCREDITED calibration"));
    EXPECT_TRUE(procedureKindWarning("A", "3/n").contains("STANDARD calibration"));
    EXPECT_TRUE(procedureKindWarning("C", "1.0").isEmpty());
    QString caption = captionWithCalType("Calibration Information", "Test Report");
    EXPECT_EQ(caption, "Calibration Information - Test Report");
    // A second type replaces the first one in the caption, and setting the same type again changes
    // nothing, so the title doesn't grow with each choice.
    caption = captionWithCalType(caption, "Standard Certificate");
    EXPECT_EQ(caption, "Calibration Information - Standard Certificate");
    EXPECT_EQ(captionWithCalType(caption, "Standard Certificate"), caption);
}

} // namespace

namespace {

// Tests the real form on top of the logic, with clicks and typed texts. The unit is one that was
// looked up by a serial number nobody had registered, so the typed serial is already in the run.
class EntryWindow : public StartFixture {
protected:
    void SetUp() override {
        StartFixture::SetUp();
        run.Setup.Unit.CurInstId = "P0000009";
        run.Setup.EntryMode = "SerialSearch";
        run.Setup.Unit.CurSerialNo = "TYPED-1";
        run.Program.CurrentUserName = "Ann";
        // Made after the run is filled, and the form after the logic, because loadAndActivate
        // reads both.
        logic = std::make_unique<EntryLogic>(run, dialogs, hooks);
        logic->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        logic->setToday(QDate(2026, 3, 14));
        form = std::make_unique<EntryForm>(*logic);
        form->loadAndActivate();
    }
    // Finds a control by its object name. The result is null if the name or the type doesn't
    // match.
    template <typename T> T* child(const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }

    // The number of procedures the search reports; 0 plays a model without one.
    int procedures = 1;
    int listClosed = 0;
    QString listCaption;
    // The entry screen's calls into the procedure list, recorded.
    struct RecordingEntryHooks : NoEntryHooks {
        // Writes into the fixture, so a test can see the caption given to the list and whether it
        // was closed.
        explicit RecordingEntryHooks(EntryWindow& t) : t(t) {}
        int searchProcedures() override { return t.procedures; }
        void setProcedureListCaption(const QString& caption) override { t.listCaption = caption; }
        void closeProcedureList() override { ++t.listClosed; }
        EntryWindow& t;
    } hooks{*this};
    // Declared before the form, so that it is destroyed after it: the form works on this object.
    std::unique_ptr<EntryLogic> logic;
    std::unique_ptr<EntryForm> form;
};

TEST_F(EntryWindow, NewUnitBySerialKeepsTheTypedSerialAndValidatesOnNext) {
    // The serial typed at the lookup is carried over, so the user need not type it twice.
    EXPECT_EQ(child<QLineEdit>("Serialbox")->text(), "TYPED-1");
    EXPECT_EQ(child<QLineEdit>("IdentBox")->text(), " P0000009");
    EXPECT_EQ(child<QComboBox>("CalByBox")->currentText(), "Ann");
    EXPECT_EQ(child<QComboBox>("CertTypeCombo")->currentIndex(), -1);
    EXPECT_FALSE(child<QPushButton>("EnvBut_0")->isVisibleTo(form.get())); // no 5051: no sensors

    // Interval missing, no certificate type: the box names both, the interval gets the focus.
    dialogs.expectMessage("Calibration Information Warning");
    child<QPushButton>("ContBut")->click();
    EXPECT_EQ(
        dialogs.last().text,
        "Please correct the following :\r\rA cal interval is required.\rA certificate type is required.");
    // focusWidget() gives the child that last asked for the focus, even while the window isn't
    // active.
    EXPECT_EQ(form->focusWidget(), child<QComboBox>("CintervalBox"));
    // A refused Next leaves the state at 0.
    EXPECT_EQ(run.Setup.EntryFormState, 0);

    child<QComboBox>("CintervalBox")->setEditText("52");
    child<QComboBox>("CertTypeCombo")->setCurrentIndex(4);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself. The type letter and the window title depend on it.
    emit child<QComboBox>("CertTypeCombo")->activated(4);
    EXPECT_EQ(run.Setup.CertificateType, "E");
    EXPECT_EQ(form->windowTitle(), "Calibration Information - Test Report");
    child<QPushButton>("ContBut")->click();
    EXPECT_EQ(listCaption, "Please select a procedure for instrument 'P0000009'");
    // Accepting the entries moves on to choosing a procedure: the mode changes and the state
    // becomes 1.
    EXPECT_EQ(run.Setup.EntryMode, "SELPROC");
    EXPECT_EQ(run.Setup.EntryFormState, 1);
    // Index 6 is the serial number and index 8 the calibration interval.
    EXPECT_EQ(run.Setup.CustFields[6], "TYPED-1");
    EXPECT_EQ(run.Setup.CustFields[8], "52");
    EXPECT_EQ(run.Setup.CustFields[14], "14/03/2026");
}

// When the search finds nothing and the user declines another one, the procedure list is closed
// and the entry screen stays open with its entries, still in state 0.
TEST_F(EntryWindow, NoProcedureFoundAndDeclinedKeepsTheScreen) {
    procedures = 0;
    child<QComboBox>("CintervalBox")->setEditText("26");
    child<QComboBox>("CertTypeCombo")->setCurrentIndex(1);
    emit child<QComboBox>("CertTypeCombo")->activated(1);
    child<QLineEdit>("ModelBox")->setText("XM-1");
    dialogs.expectMessage("No procedure match found", common::MsgAnswer::No);
    child<QPushButton>("ContBut")->click();
    // The wording follows the chosen certificate type, here "Accredited" for index 1, and names
    // the model from the box.
    EXPECT_EQ(dialogs.last().text,
              "An Accredited procedure was not found for instrument model 'XM-1'.\r\rDo you "
              "want to search for another procedure?");
    EXPECT_EQ(listClosed, 1);
    EXPECT_EQ(run.Setup.EntryFormState, 0);
    EXPECT_FALSE(logic->view().closed);
    EXPECT_EQ(child<QLineEdit>("Serialbox")->text(), "TYPED-1");
}

// An entry the last run's record would keep shortened (its UTF-8 longer than its field) is
// told at Next, naming the entry and what is kept: No stays on that entry, Yes goes on with the
// entry whole in the run. A name the record cuts in any form (longer than its 40 places) goes
// on without a word.
TEST_F(EntryWindow, AnEntryTheLastRunsRecordWouldShortenIsToldAtNext) {
    child<QComboBox>("CintervalBox")->setEditText("52");
    child<QComboBox>("CertTypeCombo")->setCurrentIndex(0);
    emit child<QComboBox>("CertTypeCombo")->activated(0);
    const QString name =
        QStringLiteral("東京計測株式会社 Ω 品質保証部 校正課 第一係"); // 24 characters, 63 bytes
    // Each of these characters takes three bytes in UTF-8, so 26 of them fill 78 of the 80 bytes,
    // and a 27th would need 81.
    const QString street = QString(30, QChar(0x8857));                 // 30 characters, 90 bytes
    child<QComboBox>("CustNameCombo")->setEditText(name);
    child<QLineEdit>("CustAdd2Box")->setText(street);

    dialogs.expectMessage("Calibration Information Warning", common::MsgAnswer::No);
    child<QPushButton>("ContBut")->click();
    EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::YesNo);
    // The cut falls between characters. The first 15 characters of the name take 24 + 1 + 2 + 1 +
    // 12 = 40 bytes, exactly the field. The characters that need more than one byte are listed
    // once each, so the street names just one.
    EXPECT_EQ(dialogs.last().text,
              "The last run's record (LastCalData.Txt), from which the next run fills this screen, would "
              "keep these entries shortened:\r"
              "Customer Name: \"" +
                  name +
                  "\" takes 63 bytes in UTF-8 (for 東京計測株式会社Ω品質保証部校正課第一係); "
                  "its field of 40 bytes keeps its first 15 characters, \"東京計測株式会社 Ω 品質保証\".\r"
                  "Customer Address 2: \"" +
                  street + "\" takes 90 bytes in UTF-8 (for " + street.left(1) +
                  "); its field of 80 bytes keeps its first 26 characters, \"" + street.left(26) +
                  "\".\r\r"
                  "Go on with them shortened there? Click No to change them.");
    // After No the focus goes to the first of the shortened entries, and nothing has been copied
    // into the run.
    EXPECT_EQ(form->focusWidget(), child<QComboBox>("CustNameCombo"));
    EXPECT_EQ(run.Setup.EntryFormState, 0);
    EXPECT_FALSE(logic->view().closed);
    EXPECT_TRUE(run.Setup.CustFields[1].isEmpty());

    dialogs.expectMessage("Calibration Information Warning", common::MsgAnswer::Yes);
    child<QPushButton>("ContBut")->click();
    EXPECT_EQ(run.Setup.EntryFormState, 1);
    // Just the record is shortened. The run keeps the full text.
    EXPECT_EQ(run.Setup.CustFields[1], name);
    EXPECT_EQ(run.Setup.CustFields[3], street);

    // Longer than the field in Windows-1252 too: cut as the record always cut it.
    run.Setup.EntryFormState = 3;
    // 60 plain letters are too long for 40 places in any encoding, and the short address takes 7
    // of its 80 bytes. Neither calls for a question, so no message is expected.
    logic->fields().CustNameCombo = QString(60, QLatin1Char('n'));
    logic->fields().CustAdd[1] = QStringLiteral("Łódź");
    logic->next();
    EXPECT_EQ(run.Setup.CustFields[1], QString(60, QLatin1Char('n')));
}

// Under a display: RUNVAL_ENTRY_SCREENSHOT=/tmp/entry.png saves a picture of the screen.
TEST_F(EntryWindow, Screenshot) {
    // Skipped unless the variable is set, because it needs a display to take the picture from.
    const QString target = qEnvironmentVariable("RUNVAL_ENTRY_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "set RUNVAL_ENTRY_SCREENSHOT to save a picture";
    child<QComboBox>("CintervalBox")->setEditText("52");
    form->move(20, 20);
    form->show();
    // Waits until the window is on the screen; the further 300 ms give it time to finish drawing
    // before the grab.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(300);
    // Window 0 means the whole screen, so the picture also holds what lies around the form.
    EXPECT_TRUE(form->screen()->grabWindow(0).save(target));
}

} // namespace

namespace {

// In this mode any certificate of a unit may be typed, but the run goes on from its latest one.
// Here C1 is typed and C2 is used.
TEST_F(StartFixture, AfterAdjustmentLookupUsesTheLatestCertificate) {
    exec("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No) VALUES ('P0000001', 1, 'C1'), ('P0000001', 2, "
         "'C2')");
    // A reference to the hooks' own counts: changing it decides what the next recallResults()
    // returns.
    RecalledCounts& counts = hooks.counts;
    const QStringList& menuStates = hooks.menuStates;
    run.Setup.AddAfterAdjMode = true;

    // Builds a new logic object on each call, with the certificate box as the visible one.
    const auto lookup = [&](const QString& cert) {
        IdEntryLogic logic(run, dialogs, hooks);
        logic.boxes().setLayout(Box::CertificateNumber);
        logic.boxes().text(Box::CertificateNumber) = cert;
        logic.FindInst();
    };
    dialogs.expectMessage("Could not find Certificate Number 'NOPE'.");
    lookup("NOPE");
    EXPECT_EQ(run.Setup.RunKind, 0);

    // Three results after adjustment already exist for the last calibration, so the lookup refuses
    // and names the last certificate.
    counts.afterAdjustment = 3;
    dialogs.expectMessage("already exist for the last calibration");
    lookup("C1");
    EXPECT_TRUE(dialogs.last().text.endsWith("(Last certificate number = 'C2')"));
    EXPECT_EQ(entryShown, 0);

    // Goes back to no results before the next case, so that one reason for refusal is tested at a
    // time.
    counts = {};
    counts.refused = true;
    dialogs.expectMessage("Load Existing Calibration Results");
    lookup("C1");
    const QStringList lines = dialogs.last().text.split('\r');
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], "Unable To Start Calibration Run");
    EXPECT_EQ(lines[14], "                         Click OK to continue.");
    EXPECT_EQ(entryShown, 0);

    counts = {};
    lookup("C1");
    EXPECT_EQ(entryShown, 1);
    // One entry after four lookups: the refused ones did not change the menu.
    EXPECT_EQ(menuStates, QStringList{"ENTERCAL"});
    EXPECT_EQ(run.Setup.Unit.CurCertNo, "C2");
    EXPECT_EQ(run.Setup.RunKind, 1);
    EXPECT_TRUE(run.Setup.ProcedureKnown);
    EXPECT_EQ(run.Setup.ProcName, "PROC1");
}

} // namespace

namespace {

// Returns the voltages a test sets. An unset one plays a sensor that gives no reading.
class FakeSensors : public EnvironmentSensors {
public:
    std::optional<double> readVolts(Sensor s) override {
        return s == Sensor::Temperature ? temperature : humidity;
    }
    // Counted, so a test can check that the output is put back to zero after use.
    void zeroOutput() override { ++zeroed; }
    std::optional<double> temperature, humidity;
    int zeroed = 0;
};

TEST_F(EntryFixture, SensorReadings) {
    FakeSensors sensors;
    entry.setSensors(&sensors);
    // The sensor buttons depend on this meter model; without it the EntryWindow test finds them
    // hidden.
    run.Program.Roles.MeterModel = "5051";

    // No sensor fitted: the automatic read hides both buttons without a message.
    sensors.temperature = 0.05;
    entry.load();
    EXPECT_FALSE(entry.view().sensorButtonsVisible);

    // 1.2 V standing for 24 °C is 20 degrees per volt, and 2.6 V standing for 104 %RH is 40 per
    // volt. The humidity is above 100 and is refused, while the temperature is still kept.
    sensors.temperature = 1.2; // 24 °C
    sensors.humidity = 2.6;    // 104 %RH: out of range
    EntryLogic second(run, dialogs);
    second.setSensors(&sensors);
    dialogs.expectMessage("Humidity sensor error - Please check connections");
    second.load();
    // A single sensor in error doesn't hide the buttons, so the user can read again after checking
    // the connections.
    EXPECT_TRUE(second.view().sensorButtonsVisible);
    EXPECT_EQ(second.fields().RoomTempCombo, "24");
    EXPECT_EQ(dialogs.last().title, "Sensor error");
    // Covers both logic objects, since they share this one fake.
    EXPECT_GE(sensors.zeroed, 3);
}

// Works through names that are shared, too long or different only in case. Picking from the list
// takes the first record of a shared name, while adding a contact asks about the last one.
TEST_F(EntryFixture, CustomerChoiceEdgeCases) {
    QByteArray record(1322, ' ');
    record.replace(15, 40, QByteArray("Twin").leftJustified(40, ' '));
    // The first address line follows the name directly: 15 + 40 = 55, and it is 80 bytes long.
    record.replace(55, 80, QByteArray("From last run").leftJustified(80, ' '));
    lab.writeFile("Certificates/LastCalData.Txt", record);
    const QByteArray longName(45, 'L');
    lab.writeFile("Certificates/CustAdd.txt", "\"\",\"\",\"Twin\",\"first\",\"\",\"\",\"\",\"\",\"\"\r\n"
                                              "\"\",\"\",\"Twin\",\"second\",\"\",\"\",\"\",\"\",\"\"\r\n"
                                              "\"\",\"\",\"" +
                                                  longName + "\",\"long\",\"\",\"\",\"\",\"\",\"\"\r\n");
    entry.activate();
    ASSERT_EQ(entry.customers().items.size(), 6); // last run, separator, empty, three names
    entry.chooseCustomer(0);                      // the last run's customer: its own address
    EXPECT_EQ(entry.fields().CustAdd[0], "From last run");
    entry.chooseCustomer(1); // the separator empties the entries
    EXPECT_EQ(entry.fields().CustNameCombo, "");
    EXPECT_EQ(entry.fields().CustAdd[0], "");
    // The search starts at 3 to pass over the last run's customer, which has the same name at
    // position 0.
    const int twin = static_cast<int>(entry.customers().items.indexOf("Twin", 3));
    entry.chooseCustomer(twin); // the first record of a shared name
    EXPECT_EQ(entry.fields().CustAdd[0], "first");
    entry.chooseCustomer(static_cast<int>(entry.customers().items.indexOf(QString::fromLatin1(longName))));
    // The name of 45 characters is cut to the 40 that the last run's record can hold.
    EXPECT_EQ(entry.fields().CustNameCombo.size(), 40);

    // A name that differs only in case is a new customer; the same name asks about the last one.
    entry.fields().CustNameCombo = "twin";
    entry.addContact();
    // "twin" is a new name beside "Twin", so it becomes a fourth record without a question.
    EXPECT_EQ(entry.customers().list().CustomerCount(), 4);
    dialogs.expectMessage("Existing Customer Details Found", common::MsgAnswer::No);
    entry.fields().CustNameCombo = "Twin";
    entry.addContact();
    EXPECT_TRUE(dialogs.last().text.contains("Company Add 1 : second"));
    // Answering No writes nothing, so the count stays at four.
    EXPECT_EQ(entry.customers().list().CustomerCount(), 4);
}

} // namespace

// ---------------------------------------------------------------- the entry screen in French

namespace {

// Fields left out of the row keep their English texts.
class EntryLanguage : public StartFixture {
protected:
    // Builds a language database for one screen, in which some texts are left out on purpose. The
    // logic is made after the language paths are set, and with a fixed locale and day, so the
    // dates stay British while the texts are French.
    void SetUp() override {
        StartFixture::SetUp();
        const QString t = "RVScreen 7";
        // Each entry names the screen, the field and the French text. Some fields are English
        // captions and others are message names such as SerialMsg.
        lab.makeLanguage("French", {{t, "Calibration Information", "Informations d'étalonnage"},
                                    {t, "Cancel", "&Annuler"},
                                    {t, "Next", "&Suivant >>"},
                                    {t, "Get Temperature", "Lire la &température"},
                                    {t, "Serial Number", "Numéro de série"},
                                    {t, "Cal Interval", "Intervalle"},
                                    {t, "Customer Address", "Adresse"},
                                    {t, "SerialMsg", "Numéro de série requis."},
                                    {t, "CertTypeMsg", "Type de certificat requis."},
                                    {t, "CorrectMsg", "Corrigez :"},
                                    {t, "CorrectMsgTitle", "Avertissement"},
                                    {t, "SelectProcMsg", "Choisissez une procédure pour"},
                                    {t, "ServType2", "Une procédure accréditée "},
                                    {t, "ProcNotFoundMsg1", "est introuvable pour le modèle"},
                                    {t, "ProcNotFoundMsg2", "Chercher une autre procédure ?"},
                                    {t, "EnvironTempMsg1", "Température réglée à "},
                                    {t, "EnvironTempMsg2", "OK la ramène à 20°C"},
                                    {t, "HumidityErrorMsg", "Capteur d'humidité en défaut"}});
        run.Program.Paths.LanguageName = "French";
        run.Program.Paths.LanguageDatabasePath = lab.languages() + "/French.mdb";
        run.Setup.Unit.CurInstId = "P0000009";
        logic = std::make_unique<EntryLogic>(run, dialogs, entryHooks);
        logic->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        logic->setToday(QDate(2026, 3, 14));
    }
    int procedures = 1;
    QString listCaption;
    // Records the procedure list's caption and reports the number of procedures the test has set.
    struct RecordingEntryHooks : NoEntryHooks {
        explicit RecordingEntryHooks(EntryLanguage& t) : t(t) {}
        int searchProcedures() override { return t.procedures; }
        void setProcedureListCaption(const QString& caption) override { t.listCaption = caption; }
        EntryLanguage& t;
    } entryHooks{*this};
    std::unique_ptr<EntryLogic> logic;
};

TEST_F(EntryLanguage, FormCaptionsFromTheRow) {
    EntryForm form(*logic);
    form.loadAndActivate();
    EXPECT_EQ(form.windowTitle(), "Informations d'étalonnage");
    // The controls without a field keep their English text, so a partly translated screen stays
    // usable.
    const struct {
        const char* name;
        const char* text;
    } controls[] = {
        {"ExitBut", "&Annuler"},
        {"ContBut", "&Suivant >>"},
        {"PrevBut", "<< &Back"}, // no field
        {"EnvBut_0", "Lire la &température"},
        {"EnvBut_1", "Get &Humidity"},
        {"SerialboxLab", "Numéro de série"},
        {"CintervalBoxLab", "Intervalle"},
        {"RefboxLab", "Customer Ref."},
        {"CustAddLab", "Adresse"}, // one label beside the four lines
    };
    for (const auto& c : controls) {
        // Looked up as a plain widget, because the table mixes buttons and labels, which have no
        // text() in common. A widget of another kind would give an empty text and fail the
        // comparison.
        auto* w = form.findChild<QWidget*>(c.name);
        ASSERT_TRUE(w) << c.name;
        const auto* b = qobject_cast<QPushButton*>(w);
        const auto* l = qobject_cast<QLabel*>(w);
        EXPECT_EQ(b ? b->text() : l ? l->text() : QString(), QString::fromUtf8(c.text)) << c.name;
    }
    auto* typeFrame = form.findChild<QGroupBox*>("CertTypeFrame");
    ASSERT_TRUE(typeFrame);
    EXPECT_EQ(typeFrame->title(), "Certificate Type"); // no field
    // The certificate type list keeps its English names; the caption gets the chosen one.
    auto* type = form.findChild<QComboBox*>("CertTypeCombo");
    // The type names are not translated, so the title ends up with a French part and an English
    // one.
    EXPECT_EQ(type->itemText(4), "Test Report");
    type->setCurrentIndex(4);
    emit type->activated(4);
    EXPECT_EQ(form.windowTitle(), "Informations d'étalonnage - Test Report");
}

TEST_F(EntryLanguage, MessagesFromTheRowOrInEnglish) {
    // Called directly, because no form is loaded in this test.
    logic->InitLang();
    auto& f = logic->fields();
    // Refused entries: translated lines, the English one where the row has none, and the
    // certificate-type line ends in a CR like the others.
    f.Serialbox = "";
    f.CintervalBox = "0";
    f.CdateBox = "14/03/2026";
    f.CertTypeCombo = -1;
    dialogs.expectMessage("Avertissement");
    logic->next();
    // The interval line has no field and stays English among the French lines. The last line ends
    // in a carriage return here, unlike the all-English text.
    EXPECT_EQ(dialogs.last().text, "Corrigez : \r\rNuméro de série requis.\rA cal interval is required.\r"
                                   "Type de certificat requis.\r");

    // The procedure list's caption: select has a field, confirm has none.
    f.Serialbox = "S1";
    f.CintervalBox = "52";
    f.CertTypeCombo = 1;
    run.Setup.CertificateType = "B";
    // Run kind 0 asks to select a procedure, and that text has a field. Run kind 1 asks to confirm
    // the known one, and its text stays English.
    for (const auto& [runKind, caption] :
         {std::pair{0, QString("Choisissez une procédure pour P0000009'")},
          std::pair{1, QString("Please confirm the procedure for instrument 'P0000009'")}}) {
        run.Setup.RunKind = runKind;
        // next() moves the state to 1 and the mode to SELPROC, so both are put back before each
        // pass.
        run.Setup.EntryFormState = 0;
        run.Setup.EntryMode = "IdentNo";
        logic->next();
        EXPECT_EQ(listCaption, caption);
    }

    // No procedure for the model: the question in French for type B, in English for type C,
    // whose ServType3 field is missing.
    procedures = 0;
    f.ModelBox = "XM-1";
    // The whole question is in one language: for type C the missing ServType3 field turns all of
    // it English, although the other parts have French texts.
    for (const auto& [letter, text] :
         {std::pair{"B", QString("Une procédure accréditée est introuvable pour le modèle XM-1'.\r\r"
                                 "Chercher une autre procédure ?")},
          std::pair{"C", QString("A C of C procedure was not found for instrument model 'XM-1'.\r\r"
                                 "Do you want to search for another procedure?")}}) {
        run.Setup.CertificateType = letter;
        run.Setup.EntryFormState = 0;
        run.Setup.EntryMode = "IdentNo";
        dialogs.expectMessage("No procedure match found", common::MsgAnswer::No);
        logic->next();
        EXPECT_EQ(dialogs.last().text, text);
    }

    // LockEnv.dat and a sensor out of range.
    QByteArray record(1322, ' ');
    // The temperature field again, now 23, so that the lock has something to replace.
    record.replace(458, 5, QByteArray("23   "));
    lab.writeFile("Certificates/LastCalData.Txt", record);
    lab.writeFile("Programs/LockEnv.dat", "");
    dialogs.expectMessage("Environmental Temperature Warning");
    logic->activate();
    // The French fields supply the words; the measured 23 and its unit are put between them.
    EXPECT_EQ(dialogs.last().text, "Température réglée à 23°C\r\rOK la ramène à 20°C");
    FakeSensors sensors;
    sensors.humidity = 2.6;
    // Handed over as a pointer, so the fake has to outlive each reading taken through the logic.
    logic->setSensors(&sensors);
    dialogs.expectMessage("Sensor error");
    // Index 1 is the humidity sensor, and 2.6 V is out of range as above. Only the message text is
    // translated here: the title it is recognised by stays English.
    logic->readSensor(1);
    EXPECT_EQ(dialogs.last().text, "Capteur d'humidité en défaut");
}

} // namespace
