// The final save of a run on the demo lab: number checks, the database rows, the files
// written after the commit, and a run that stays open when the save fails.
#include "SaveFixture.h"

#include "common/repositories/ResultsRepository.h"
#include "common/settings/NumberingFiles.h"
#include "LabGroupUsers.h"
#include "OrdinaryUser.h"
#include "RunPhases.h"

#include <QFileInfo>

using namespace savetest;
using common::repositories::ResultsRepository;
using common::repositories::SaveStep;

namespace {

QByteArray autoNumField(const QByteArray& record, int first) {
    return record.mid(first - 1, 20);
}

} // namespace

TEST_F(SaveTest, ASavedRunStoresTheCertificateThenItsNumberAndEndsTheRun) {
    const QByteArray autoNumBefore = file("AutoNum.Txt");
    const int lines = run.Tests.TestCount;
    const int certs = results("SELECT No_Certs FROM Instruments WHERE Inst_ID = 'P0000001'").toInt();
    ASSERT_EQ(save("q12345"), SaveOutcome::Saved);

    EXPECT_EQ(results("SELECT Cert_No FROM Calibrations WHERE Inst_ID = 'P0000001'").toString(), "Q12345");
    EXPECT_EQ(results("SELECT Cal_Ref FROM Calibrations WHERE Cert_No = 'Q12345'").toInt(), 1);
    EXPECT_EQ(results("SELECT Temp FROM Calibrations WHERE Cert_No = 'Q12345'").toString().left(4), "20.5");
    EXPECT_EQ(results("SELECT Proc_no FROM Calibrations WHERE Cert_No = 'Q12345'").toString(), "PROC1");
    EXPECT_EQ(results("SELECT count(*) FROM Results WHERE Cert_No = 'Q12345'").toInt(), lines);
    EXPECT_EQ(results("SELECT No_Certs FROM Instruments WHERE Inst_ID = 'P0000001'").toInt(), certs + 1);
    EXPECT_EQ(results("SELECT Status FROM Instruments WHERE Inst_ID = 'P0000001'").toString(), "M");

    // The number in upper case in the standard field; the other two as they were.
    const QByteArray autoNum = file("AutoNum.Txt");
    EXPECT_EQ(autoNumField(autoNum, 41), QByteArray("Q12345").leftJustified(20));
    EXPECT_EQ(autoNum.left(40), autoNumBefore.leftJustified(60).left(40));
    EXPECT_EQ(common::settings::nextNumber(common::settings::readLastNumber(
                  lab.certificates(), *common::settings::certificateNumberField("A"))),
              "Q12346");
    // LastCalData.Txt holds the entry data; the procedure its use stamp.
    EXPECT_EQ(file("LastCalData.Txt").mid(15, 40), QByteArray("Demo Customer Ltd").leftJustified(40));
    {
        common::repositories::ProcedureRepository procedures(*run.Program.Databases, lab.procedures());
        const auto proc = procedures.load("PROC1");
        ASSERT_TRUE(proc);
        // In the one stored form whatever the bench's locale.
        EXPECT_EQ(common::repositories::text(proc->INSTRUMENT_INFORMATION->SPARE_5), "14/12/2026");
    }
    // The run is over.
    EXPECT_EQ(hooks.runsEnded, 1);
    EXPECT_EQ(hooks.menuStates, QStringList{"EXITCAL"});
    EXPECT_EQ(hooks.progress.back(), 100);
    // The end of the run forgets its entries; the set-up forgets the run's facts as the run
    // ends (EndOfRunWindow).
    EXPECT_FALSE(run.Ending.CertNo);
    EXPECT_EQ(run.Ending.RunQualityCode, 0);
    EXPECT_FALSE(hooks.busy);
}

TEST_F(SaveTest, ARefusedNumberWritesNothingAndKeepsTheRun) {
    ASSERT_EQ(save("00007"), SaveOutcome::Saved);
    run.newRun();
    prepare(run);
    const QString before = counts();
    const QByteArray autoNum = file("AutoNum.Txt");
    const struct {
        const char* box;
        const char* title;
        const char* text;
    } cases[] = {
        {"   ", "Certificate Number Not Entered", "A certificate number must be entered."},
        {"", "Certificate Number Not Entered", "A certificate number must be entered."},
        {"00007", "Certificate Number Exists",
         "This certificate number already exists, please enter a different number."},
        {" 00007 ", "Certificate Number Exists",
         "This certificate number already exists, please enter a different number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        dialogs.expectMessage(c.title);
        EXPECT_EQ(save(c.box), SaveOutcome::NumberRefused);
        EXPECT_EQ(dialogs.last().text, c.text);
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(file("AutoNum.Txt"), autoNum);
        EXPECT_EQ(run.Setup.ProcName, "PROC1");
        EXPECT_FALSE(hooks.busy);
    }
    EXPECT_EQ(hooks.runsEnded, 1); // the first save only
}

TEST_F(SaveTest, ADatabaseErrorAtAnyWriterLeavesNothingAndTheRunCanBeSavedAgain) {
    const QString before = counts();
    const QByteArray autoNum = file("AutoNum.Txt");
    const QByteArray lastCal = file("LastCalData.Txt");
    for (SaveStep failing : {SaveStep::Unit, SaveStep::Calibration, SaveStep::AdditionalData,
                             SaveStep::Results, SaveStep::Commit}) {
        SCOPED_TRACE(int(failing));
        ResultsRepository::setSaveFaultHook([failing](SaveStep s) { return s != failing; });
        dialogs.expectMessage("An Error Occurred During Saving");
        EXPECT_EQ(save("00100"), SaveOutcome::NotSaved);
        ResultsRepository::setSaveFaultHook({});
        EXPECT_TRUE(dialogs.last().text.startsWith("The following error was encountered while saving :\r"));
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(file("AutoNum.Txt"), autoNum);
        EXPECT_EQ(file("LastCalData.Txt"), lastCal);
        EXPECT_EQ(run.Setup.ProcName, "PROC1");
        EXPECT_TRUE(run.Setup.Unit.CurCertNo.isEmpty());
        EXPECT_EQ(hooks.runsEnded, 0);
    }
    ASSERT_EQ(save("00100"), SaveOutcome::Saved);
    EXPECT_EQ(autoNumField(file("AutoNum.Txt"), 41), QByteArray("00100").leftJustified(20));
}

// A results database this user may only read: the save is refused with the box that says so
// and the run is kept; once the file may be written, saving again stores the certificate.
TEST_F(SaveTest, ASaveRefusedByAReadOnlyResultsFileSucceedsWhenTriedAgainOnceItMayBeWritten) {
    testsupport::OrdinaryUser user({QFileInfo(lab.root()).path()}); // the lab's temporary folder
    SKIP_UNLESS_ORDINARY_USER(user);
    const auto file = common::files::resolve(lab.certificates(), common::schema::kResultsDatabaseFile);
    ASSERT_TRUE(file);
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(*file, readOnly));
    const QString before = counts();
    dialogs.expectMessage("An Error Occurred During Saving");
    EXPECT_EQ(save("00300"), SaveOutcome::NotSaved);
    EXPECT_TRUE(dialogs.last().text.contains("could not be changed: this program may only read it"))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(hooks.runsEnded, 0);

    ASSERT_TRUE(QFile::setPermissions(*file, readOnly | QFileDevice::WriteOwner));
    ASSERT_EQ(save("00300"), SaveOutcome::Saved);
    EXPECT_EQ(results("SELECT count(*) FROM Results WHERE Cert_No = '00300'").toInt(), run.Tests.TestCount);
    EXPECT_EQ(hooks.runsEnded, 1);
}

TEST_F(SaveTest, AValueThatDoesNotFitIsNamedAndTheEngineerDecides) {
    run.Setup.UncertStatements = QStringList{QString(), QString(103, QLatin1Char('u'))};
    run.Setup.CustFields[8] = QStringLiteral("12 weeks");
    const QString before = counts();
    dialogs.expectMessage("Values Too Long For The Certificate", common::MsgAnswer::No);
    EXPECT_EQ(save("00200"), SaveOutcome::NotSaved);
    EXPECT_TRUE(dialogs.last().text.contains("Calibrations.Uncert1: 103 characters, the field holds 100"));
    EXPECT_TRUE(dialogs.last().text.contains("Calibrations.Cal_Int: \"12 weeks\" is not a whole number"));
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(run.Setup.ProcName, "PROC1");

    dialogs.expectMessage("Values Too Long For The Certificate", common::MsgAnswer::Yes);
    ASSERT_EQ(save("00200"), SaveOutcome::Saved);
    EXPECT_EQ(results("SELECT Uncert1 FROM Calibrations WHERE Cert_No = '00200'").toString(),
              QString(100, 'u'));
    EXPECT_TRUE(results("SELECT Cal_Int FROM Calibrations WHERE Cert_No = '00200'").isNull());
}

TEST_F(SaveTest, NumberingFilesByRunKindAndAutomaticId) {
    // A new unit with an automatic ID: the ID goes into characters 1-20 after the save.
    run.Setup.RunKind = 0;
    run.Setup.Unit.CurInstId = QStringLiteral("P0000004");
    run.Setup.AutoIdUsed = true;
    run.Setup.CertificateType = QStringLiteral("C");
    ASSERT_EQ(save("cc00001"), SaveOutcome::Saved);
    EXPECT_EQ(file("AutoNum.Txt").left(20), QByteArray("P0000004").leftJustified(20));
    EXPECT_EQ(file("CCCert.dat"), QByteArray("CC00001").leftJustified(20));
    EXPECT_EQ(hooks.runsEnded, 1); // the automatic ID is used: it goes with the run's facts
    EXPECT_EQ(results("SELECT No_Certs FROM Instruments WHERE Inst_ID = 'P0000004'").toInt(), 1);

    // Results added to that certificate: the box is not checked, no numbering file changes.
    run.newRun();
    prepare(run);
    run.Setup.RunKind = 2;
    run.Setup.CertificateType = QStringLiteral("C");
    run.Setup.Unit.CurInstId = QStringLiteral("P0000004");
    run.Setup.Unit.CurCertNo = QStringLiteral("CC00001");
    std::array<QString, 6> comments{};
    comments[2] = QStringLiteral("Results added"); // as the comments screen left them
    run.Ending.Comments = comments;
    const QByteArray autoNum = file("AutoNum.Txt");
    const QByteArray conformance = file("CCCert.dat");
    ASSERT_EQ(save(QString(), false), SaveOutcome::Saved);
    EXPECT_EQ(file("AutoNum.Txt"), autoNum);
    EXPECT_EQ(file("CCCert.dat"), conformance);
    EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Inst_ID = 'P0000004'").toInt(), 1);
    EXPECT_EQ(results("SELECT Comment_2 FROM Calibrations WHERE Cert_No = 'CC00001'").toString(),
              "Results added");
}

TEST_F(SaveTest, ATypedIdLeavesTheAutomaticNumberingAsItWas) {
    // A new unit whose ID the engineer typed, past the one the automatic numbering holds: the
    // file keeps its own last ID (another bench's numbering must not jump to the typed one).
    ASSERT_TRUE(common::settings::advanceNumber(lab.certificates(), common::settings::SystemIdField,
                                                QStringLiteral("P0000009"),
                                                common::settings::OtherSeries::Keep));
    const QByteArray autoNum = file("AutoNum.Txt");
    run.Setup.RunKind = 0;
    run.Setup.Unit.CurInstId = QStringLiteral("P0000050");
    run.Setup.AutoIdUsed = false;
    ASSERT_EQ(save("00400"), SaveOutcome::Saved);
    EXPECT_EQ(results("SELECT count(*) FROM Instruments WHERE Inst_ID = 'P0000050'").toInt(), 1);
    EXPECT_EQ(autoNumField(file("AutoNum.Txt"), 1), QByteArray("P0000009").leftJustified(20));
    EXPECT_EQ(file("AutoNum.Txt").left(40), autoNum.left(40));
}

TEST_F(SaveTest, NoToCuttingAValueKeepsTheProposedCertificateNumber) {
    run.Setup.CustFields[8] = QStringLiteral("12 weeks");
    run.Setup.Unit.CurCertNo = QStringLiteral("00501"); // the number proposed to the engineer
    dialogs.expectMessage("Values Too Long For The Certificate", common::MsgAnswer::No);
    EXPECT_EQ(save("00777"), SaveOutcome::NotSaved);
    EXPECT_EQ(run.Ending.certNo(run.Setup), QStringLiteral("00501"));
    EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Cert_No = '00777'").toInt(), 0);
}

// The next certificate number is counted on from the numbering file: a typed number whose
// UTF-8 is longer than the file's field is told before the save, No keeps the run for another
// number, Yes saves the number whole and the file keeps what its field holds.
TEST_F(SaveTest, ANumberTheNumberingFileWouldShortenIsToldBeforeTheSave) {
    run.Setup.CertificateType = QStringLiteral("A");
    const QString number = QStringLiteral("東京計測試験0001"); // 10 characters, 22 bytes
    const QString before = counts();
    const QByteArray autoNum = file("AutoNum.Txt");
    dialogs.expectMessage("Certificate Number Shortened", common::MsgAnswer::No);
    EXPECT_EQ(save(number), SaveOutcome::NumberRefused);
    EXPECT_EQ(
        dialogs.last().text,
        "The numbering file (AutoNum.Txt), from which the next certificate number is counted, would keep "
        "this number shortened:\r\"東京計測試験0001\" takes 22 bytes in UTF-8 (for 東京計測試験); its field "
        "of 20 bytes keeps its first 8 characters, \"東京計測試験00\".\r\rSave with the number shortened "
        "there? Click No to change it.");
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(file("AutoNum.Txt"), autoNum);
    EXPECT_FALSE(hooks.busy);
    EXPECT_EQ(hooks.runsEnded, 0);

    dialogs.expectMessage("Certificate Number Shortened", common::MsgAnswer::Yes);
    ASSERT_EQ(save(number), SaveOutcome::Saved);
    EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + number + "'").toInt(), 1);
    EXPECT_EQ(autoNumField(file("AutoNum.Txt"), 41), QStringLiteral("東京計測試験00").toUtf8());

    // A number the field holds whole is saved without a word.
    run.newRun();
    prepare(run);
    run.Setup.CertificateType = QStringLiteral("A");
    ASSERT_EQ(save(QStringLiteral("ŁÓDŹ-0002")), SaveOutcome::Saved);
    EXPECT_EQ(
        common::settings::readLastNumber(lab.certificates(), *common::settings::certificateNumberField("A")),
        QStringLiteral("ŁÓDŹ-0002"));
}

TEST_F(SaveTest, TheCalibratorIsHandedBackToLocalEvenAfterARefusal) {
    const struct {
        const char* model;
        float firmware;
        bool sent;
    } cases[] = {
        {"8405", 11.3f, true}, {"8405", 12.0f, true}, {"8405", 11.2f, false}, {"8500", 12.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model + std::to_string(c.firmware));
        run.Program.Roles.CalibratorModel = c.model;
        instruments.CalibratorFirmware = c.firmware;
        hooks.calibratorCommands.clear();
        dialogs.expectMessage("Certificate Number Not Entered");
        EXPECT_EQ(save(""), SaveOutcome::NumberRefused);
        EXPECT_EQ(hooks.calibratorCommands, c.sent ? QStringList{"S1/O0/R1/l"} : QStringList{});
    }
}

TEST_F(SaveTest, ThePrintStepIsHandedTheDialogsPresets) {
    run.Program.Options.OptPrintDialog = 1;
    run.Program.Options.OptPrintChoice = 2;
    run.Program.Options.OptCopies = 5;
    ASSERT_EQ(save("00300"), SaveOutcome::Saved);
    ASSERT_EQ(hooks.printed.size(), 1u);
    const PrintHandOver expected{"P0000001", "00300", true, false, 3, 5, false};
    EXPECT_EQ(hooks.printed[0], expected);
}

TEST(PrintPresetsTest, OptionsSelectTheChoicesAndCopies) {
    const struct {
        int choice, copies, cofc;
        bool labels, certificates;
        int copyOption, copyCount;
        bool conformance;
    } cases[] = {
        {0, 0, 0, true, true, 0, 1, false}, {1, 1, 0, false, true, 0, 1, false},
        {2, 2, 1, true, false, 1, 2, true}, {0, 3, 0, true, true, 2, 3, false},
        {0, 7, 0, true, true, 3, 7, false},
    };
    for (const auto& c : cases) {
        common::settings::ProgramOptions options;
        options.OptPrintChoice = static_cast<std::int16_t>(c.choice);
        options.OptCopies = static_cast<std::int16_t>(c.copies);
        options.OptPrintCofC = static_cast<std::int16_t>(c.cofc);
        const PrintHandOver h = printPresets(options, "ID", "N");
        EXPECT_EQ(h, (PrintHandOver{"ID", "N", c.labels, c.certificates, c.copyOption, c.copyCount,
                                    c.conformance}));
    }
}

TEST_F(SaveTest, APortableApplianceTesterIsGivenItsCertificateNumberBeforeTheSave) {
    const QString head =
        QStringLiteral("SHOWMSG Setting PAT Certificate Number...\r\nUUT [\r\nDELAY 0.2\r\nUUT A01058");
    struct Case {
        const char* model;
        const char* number;
        QString script;
    };
    const Case cases[] = {
        {"5080PAT", "pat-1", head + QStringLiteral("PAT-1   >CR")},
        {"6080pat", "PAT-2", head + QStringLiteral("PAT-2   >CR")},
        // A number longer than the tester's 8 characters is sent whole, never cut to another.
        {"5080PAT", "PAT-000003", head + QStringLiteral("PAT-000003>CR")},
        {"DM-100", "PAT-4", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        testsupport::RunPhases r;
        prepare(r);
        r.Setup.Unit.CurModelNo = QString::fromLatin1(c.model);
        RecordingSaveHooks h;
        CalibrationSave s(r, dialogs, h);
        ASSERT_EQ(s.SaveCalibration(QString::fromLatin1(c.number), true), SaveOutcome::Saved);
        if (c.script.isEmpty()) {
            EXPECT_TRUE(h.scripts.isEmpty());
            continue;
        }
        // (The testing phase runs it with the stop held off: RunCommandsTest.)
        EXPECT_EQ(h.scripts, QStringList{c.script});
    }
}

// Two benches of one laboratory group, one user working with the common umask 022 and the
// other with 002, each saving a certificate after the other: every file, lock file and folder
// stays the other's to write, and the numbering file moves on with every save.
TEST_F(SaveTest, TheUsersOfALabGroupWithEitherUmaskSaveInTurnAndKeepEachOthersFilesWritable) {
    SKIP_UNLESS_LAB_GROUP_USERS();
    run.Program.Databases->closeAll();
    ASSERT_EQ(testsupport::shareWithLabGroup(lab.root()), QString());
    const char* const numbers[] = {"00301", "00302", "00303"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& turn = testsupport::labTurns()[i];
        SCOPED_TRACE(turn.user.name);
        {
            testsupport::AsLabUser bench(turn.user, {lab.root()});
            SKIP_UNLESS_ORDINARY_USER(bench);
            run.newRun();
            prepare(run);
            ASSERT_EQ(save(QLatin1String(numbers[i])), SaveOutcome::Saved)
                << dialogs.last().text.toStdString();
            run.Program.Databases->closeAll();
        }
        EXPECT_EQ(autoNumField(file("AutoNum.Txt"), 41), QByteArray(numbers[i]).leftJustified(20));
        EXPECT_EQ(
            results("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + QLatin1String(numbers[i]) + "'")
                .toInt(),
            1);
        EXPECT_ALL_WRITABLE_BY_THE_OTHER(turn, lab.root());
    }
}
