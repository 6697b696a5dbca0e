// The ExtCtrl.dat record byte for byte, and the exchange with a laboratory's program: the
// test stub labprog.exe (built beside the test executables) answers as its arguments say.

#include "ScriptFixture.h"

#include "common/files/FileLayer.h"

#include <cmath>
#include <limits>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>

using namespace runval;
using scripttest::VirtualScripts;

namespace {

// Checks the exchange with a laboratory's program at two levels. The first tests work on the 245
// bytes alone: fill turns a request into a record, read and write move it to and from ExtCtrl.dat,
// and answer takes the reply out again. The later ones run the whole path: the program is looked
// up, the record is written, the serial port is closed for the run, and the answer comes back as a
// result and in run.Scripts. They share the programs folder, where the record and the stub's list
// of arguments are left. Numbers in the record are two bytes, low byte first.
qint16 int16At(const QByteArray& record, int offset) {
    return qFromLittleEndian<qint16>(record.constData() + offset);
}

TEST(ExtControlRecordTest, PerSpecIsRoundedHalvesToEvenAndHeldWithin999) {
    struct Case {
        double perSpec;
        qint16 stored;
    };
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. The limit is applied to
    // the rounded value, so 999.6 becomes 1000 and then 999. Infinity ends at the limit too, and a
    // value that is not a number is stored as 0.
    const Case cases[] = {
        {999.6, 999},      {-999.5, -999}, {12.5, 12},
        {13.5, 14},        {-12.5, -12},   {0.4, 0},
        {1e9, 999},        {-1e9, -999},   {std::numeric_limits<double>::infinity(), 999},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extctrl::storedPerSpec(c.perSpec), c.stored) << c.perSpec;
        ExtControlRequest request;
        request.perSpec = c.perSpec;
        // The same value has to arrive in the record at offset 160. The previous record is empty
        // here, so fill must also produce the full layout when there is nothing to start from.
        EXPECT_EQ(int16At(extctrl::fill({}, request, ExternalProgramKind::Control), 160), c.stored)
            << c.perSpec;
    }
}

TEST(ExtControlRecordTest, FieldsStandAtTheirOffsetsPaddedAndCut) {
    ExtControlRequest request;
    request.functionCode = QStringLiteral("DCV");
    // The micro sign takes two bytes in UTF-8 but one in Windows-1252, so a wrong encoding would
    // shift the padding of this field as well as change its character.
    request.nominalText = QStringLiteral("10µV");
    request.instRange = QStringLiteral("200mV");
    request.plusLimitText = QStringLiteral("A limit text longer than twenty");
    request.uncertaintyText = QStringLiteral("0.01%");
    request.readingText = QStringLiteral("9.99");
    // Rounded to the even -12, which is FFF4 in sixteen bits and so stands in the record as the
    // bytes F4 FF.
    request.perSpec = -12.5;
    request.asFound = true;
    // 258 is 0102 in hexadecimal. Its two bytes differ, so a record written with the high byte
    // first would fail.
    request.testNumber = 258;
    request.procName = QStringLiteral("PROC12");
    request.uutAddress = QStringLiteral("COM4");
    request.serialNumber = QStringLiteral("SN-0042");
    // The earlier record is all x, which makes visible what fill keeps: a field it does not write
    // still reads x afterwards.
    const QByteArray previous = QByteArray(245, 'x');
    struct Case {
        const char* name;
        ExternalProgramKind kind;
        int offset;
        QByteArray bytes;
    };
    const QByteArray blanks20(20, ' ');
    // The one field here that depends on the kind of program is at 100: a control program finds
    // the earlier bytes there, an adjustment program finds blanks. The answer field at 164 and the
    // repeat and jump numbers at 206 are reset for each exchange, so an old answer cannot be taken
    // for a new one.
    const Case cases[] = {
        {"function code", ExternalProgramKind::Control, 0, "DCV                 "},
        {"blanks", ExternalProgramKind::Control, 20, blanks20},
        {"nominal in Windows-1252", ExternalProgramKind::Control, 40, "10\xB5V                "},
        {"range", ExternalProgramKind::Control, 60, "200mV               "},
        {"limit cut at 20", ExternalProgramKind::Control, 80, "A limit text longer "},
        {"control keeps 100", ExternalProgramKind::Control, 100, QByteArray(20, 'x')},
        {"adjustment blanks 100", ExternalProgramKind::Adjustment, 100, blanks20},
        {"uncertainty", ExternalProgramKind::Control, 120, "0.01%               "},
        {"reading", ExternalProgramKind::Control, 140, "9.99                "},
        {"per cent of spec", ExternalProgramKind::Control, 160, QByteArray("\xF4\xFF", 2)},
        {"As Found letter", ExternalProgramKind::Control, 162, "B "},
        {"answer blanks", ExternalProgramKind::Control, 164, blanks20},
        {"test number", ExternalProgramKind::Control, 184, QByteArray("\x02\x01", 2)},
        {"procedure", ExternalProgramKind::Control, 186, "PROC12              "},
        {"repeat and jump zero", ExternalProgramKind::Control, 206, QByteArray(4, '\0')},
        {"address", ExternalProgramKind::Control, 210, "COM4 "},
        {"serial", ExternalProgramKind::Control, 215, "SN-0042        "},
        {"blank tail", ExternalProgramKind::Control, 230, QByteArray(15, ' ')},
    };
    for (const Case& c : cases) {
        const QByteArray record = extctrl::fill(previous, request, c.kind);
        // Ends the test if the length is wrong, since the comparison by offsets below would then
        // mean little.
        ASSERT_EQ(record.size(), 245);
        EXPECT_EQ(record.mid(c.offset, c.bytes.size()), c.bytes) << c.name;
    }
    // The section letter of the other sections, and a unit without an address.
    request.asFound = false;
    // Without an address the kinds differ again: the control record gets five blanks, while the
    // adjustment record keeps what stood there before.
    request.uutAddress.clear();
    EXPECT_EQ(extctrl::fill(previous, request, ExternalProgramKind::Control).mid(162, 2), QByteArray("A "));
    EXPECT_EQ(extctrl::fill(previous, request, ExternalProgramKind::Control).mid(210, 5), QByteArray(5, ' '));
    EXPECT_EQ(extctrl::fill(previous, request, ExternalProgramKind::Adjustment).mid(210, 5),
              QByteArray(5, 'x'));
}

// The screens hold their value texts in the locale's decimal sign; the record holds them with
// "." whatever the locale, as the laboratory's program reads them.
TEST(ExtControlRecordTest, ValueTextsAreWrittenWithAPointInEveryLocale) {
    // Holds pointers to members, so the same table both fills the request and says where each text
    // must appear in the record.
    const struct {
        QString ExtControlRequest::*field;
        const char* held;
        int offset;
        QByteArray written;
    } cases[] = {
        {&ExtControlRequest::nominalText, "10,000V", 40, "10.000V"},
        {&ExtControlRequest::instRange, "20,0V", 60, "20.0V"},
        {&ExtControlRequest::plusLimitText, "0,02V", 80, "0.02V"},
        {&ExtControlRequest::uncertaintyText, "5,5uV", 120, "5.5uV"},
        {&ExtControlRequest::readingText, "10,55V", 140, "10.55V"},
    };
    ExtControlRequest request;
    for (const auto& c : cases)
        request.*c.field = QString::fromLatin1(c.held);
    // All five fields are filled before a single call, so a text written at the wrong offset would
    // also show in its neighbour. The comma in "10,000V" counts as a decimal sign and not as
    // grouping, hence "10.000V".
    const QByteArray record = extctrl::fill(QByteArray(245, ' '), request, ExternalProgramKind::Adjustment);
    for (const auto& c : cases)
        EXPECT_EQ(record.mid(c.offset, 20), c.written.leftJustified(20, ' ')) << c.held;
}

TEST(ExtControlRecordTest, TheAnswerIsReadFromItsOffsets) {
    QByteArray record(245, ' ');
    // The replacement is as long as the part it replaces, so the later offsets do not move.
    record.replace(140, 8, "  12.34 ");
    record.replace(164, 7, " 10.0V ");
    struct Case {
        QByteArray repeat;
        QByteArray jump;
        bool repeats;
        int jumpTest;
    };
    // The length is given because a zero byte would otherwise end the text early. Repeat is true
    // for any of the nonzero values here, both -1 and 1. The jump is a signed number with the low
    // byte first: 03 00 is 3, 00 01 is 256 and FF FF is -1.
    const Case cases[] = {
        {QByteArray("\xFF\xFF", 2), QByteArray("\x03\x00", 2), true, 3},
        {QByteArray("\x00\x00", 2), QByteArray("\xFF\xFF", 2), false, -1},
        {QByteArray("\x01\x00", 2), QByteArray("\x00\x01", 2), true, 256},
    };
    for (const Case& c : cases) {
        record.replace(206, 2, c.repeat);
        record.replace(208, 2, c.jump);
        const ExtControlAnswer answer = extctrl::answer(record);
        // The reading comes back with its blanks, at the full 20 characters of the field, while
        // the answer beside it is trimmed.
        EXPECT_EQ(answer.reading, QStringLiteral("  12.34             "));
        EXPECT_EQ(answer.answer, QStringLiteral("10.0V"));
        EXPECT_EQ(answer.repeat, c.repeats);
        EXPECT_EQ(answer.jumpTest, c.jumpTest);
    }
}

TEST(ExtControlRecordTest, AShortOrMissingFileIsRefusedWithItsReason) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("ExtCtrl.dat"));
    QString error;
    // A missing file gives no record, and its reason differs from that of a file that is too
    // short, so the operator can tell the two apart.
    EXPECT_EQ(extctrl::read(path, &error), std::nullopt);
    EXPECT_EQ(error, QStringLiteral("The file ExtCtrl.dat is missing or cannot be read."));
    ASSERT_TRUE(common::files::writeAtomically(path, QByteArray(100, ' ')));
    EXPECT_EQ(extctrl::read(path, &error), std::nullopt);
    EXPECT_EQ(error,
              QStringLiteral("The file ExtCtrl.dat holds 100 bytes, fewer than the 245 of its record."));
    // A longer file keeps its later bytes when record 1 is written.
    ASSERT_TRUE(common::files::writeAtomically(path, QByteArray(300, 'z')));
    // Only the first 245 bytes are replaced; of the 300 bytes in the file the last 55 stay.
    // Reading it again returns just the record without that rest.
    ASSERT_TRUE(extctrl::write(path, QByteArray(245, 'a'), &error));
    EXPECT_EQ(*common::files::readAll(path), QByteArray(245, 'a') + QByteArray(55, 'z'));
    EXPECT_EQ(extctrl::read(path, &error), QByteArray(245, 'a'));
}

// The exchange with the stub program, run for real.
class ExternalPrograms : public VirtualScripts {
protected:
    void SetUp() override {
        // The base class goes first, because the values below are put on top of the run and setup
        // it prepares.
        VirtualScripts::SetUp();
        run.CurrentTest.NominalText = QStringLiteral("10V");
        run.TestNumber = 4;
        run.TestSection = 1;
        setup.ProcName = QStringLiteral("PROC7");
        setup.Unit.CurSerialNo = QStringLiteral("SN1");
    }
    static QString stub() { return QCoreApplication::applicationDirPath() + QStringLiteral("/labprog.exe"); }
    QString recordPath() const { return lab.programs() + QStringLiteral("/ExtCtrl.dat"); }
    // Reads back the arguments as the stub received them. If the stub never ran, the placeholder
    // text makes the comparison fail with a readable reason instead of an empty list.
    QStringList stubArguments() const {
        QFile file(lab.programs() + QStringLiteral("/stub-args.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no stub-args.txt>")};
        QStringList out = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // The list ends with a line break, so the split leaves one empty piece at the end: "keep",
        // "x" and "" for two arguments.
        out.removeLast();
        return out;
    }

    // Must be declared before external: members are initialised in the order of their declaration,
    // and external is built from this one.
    common::SystemProcessService system;
    // An interpreter with the real process service in place of the double that the fixture's own
    // scripts object uses, so these tests start a real program.
    CommandScripts external{parts(system)};
};

TEST_F(ExternalPrograms, AControlProgramAnswersWithAReadingAnAnswerARepeatAndAJump) {
    // The words after "answer" are what the stub writes into the record: the reading, the answer,
    // the repeat number and the test to jump to. The -1 comes back as repeat being true.
    run.CurrentTest.ExtConProg = stub() + QStringLiteral(" answer 12.34 NOMINAL -1 3");
    const ExternalProgramResult result =
        external.RunExternalControlProgram(QStringLiteral("DCV"), QStringLiteral("1"), 37.5);
    EXPECT_EQ(result.answer, QStringLiteral("NOMINAL"));
    EXPECT_TRUE(result.repeat);
    EXPECT_EQ(result.jumpTest, 3);
    EXPECT_EQ(run.Scripts.ExternalReadingText, QStringLiteral("12.34"));
    EXPECT_EQ(stubArguments(), (QStringList{"answer", "12.34", "NOMINAL", "-1", "3"}));
    // The wait window names the whole field with its arguments and is closed again when the
    // program has ended.
    EXPECT_EQ(screens.events,
              (QStringList{QStringLiteral("wait:") + run.CurrentTest.ExtConProg, "waitClosed"}));
    const QByteArray record = *common::files::readAll(recordPath());
    EXPECT_EQ(record.left(20), QByteArray("DCV                 "));
    EXPECT_EQ(int16At(record, 184), 4);
    // 37.5 lies halfway between two whole numbers, and the even one is 38.
    EXPECT_EQ(int16At(record, 160), 38) << "the per cent of specification the screen handed over";

    // An adjustment program that leaves the record as written answers nothing; its
    // reading comes back as the 20 characters given.
    run.CurrentTest.ExtCalProg = stub() + QStringLiteral(" keep");
    // The file still holds NOMINAL, -1 and 3 from the run above. The empty answer, no repeat and
    // jump 0 show that these fields are reset before the program starts and not merely read again.
    const ExternalProgramResult adjusted =
        external.RunExternalCalProgram(QStringLiteral("DCV"), QStringLiteral("5.5"), 0);
    EXPECT_EQ(adjusted.answer, QString());
    EXPECT_FALSE(adjusted.repeat);
    EXPECT_EQ(adjusted.jumpTest, 0);
    EXPECT_EQ(run.Scripts.ExternalReadingText, QStringLiteral("5.5                 "));
}

TEST_F(ExternalPrograms, ArgumentsReachTheProgramAsAListNeverThroughAShell) {
    // The quotes keep two words together as one argument and are not passed on themselves. The
    // signs a shell would act on have to arrive as plain text, and the file they would create must
    // not exist afterwards.
    run.CurrentTest.ExtConProg = stub() + QStringLiteral(" keep \"two words\" ;touch${IFS}pwned `id` $(id)");
    external.RunExternalControlProgram({}, {}, 0);
    EXPECT_EQ(stubArguments(), (QStringList{"keep", "two words", ";touch${IFS}pwned", "`id`", "$(id)"}));
    EXPECT_FALSE(QFile::exists(lab.programs() + QStringLiteral("/pwned")));
}

TEST_F(ExternalPrograms, TheSerialPortIsClosedWhileTheProgramRunsAndOpenedAgainWithItsSettings) {
    // 2400 differs from the standard 9600, so a port opened again with the defaults instead of its
    // own settings would be noticed.
    EXPECT_TRUE(ports.serial()
                    .ConfigureComPort(scripttest::kPort, QStringLiteral("2400"), QStringLiteral("N"),
                                      QStringLiteral("8"), QStringLiteral("1"))
                    .empty());
    ASSERT_TRUE(ports.serialControl().portOpen());
    // Starts as true and is set to true again before each run, so the check also fails if the wait
    // window never appeared and the callback never ran.
    bool openDuringRun = true;
    screens.onWait = [&] { openDuringRun = ports.serialControl().portOpen(); };
    struct Case {
        const char* arguments;
        bool boxShown;
    };
    // A program that ends with an error code of its own leaves the record: no box.
    const Case cases[] = {{" keep", false}, {" short", true}, {" no-such-mode", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        run.CurrentTest.ExtConProg = stub() + QString::fromLatin1(c.arguments);
        if (c.boxShown)
            dialogs.expectMessage(QStringLiteral("External Control Program Launcher"));
        openDuringRun = true;
        external.RunExternalControlProgram({}, {}, 0);
        EXPECT_FALSE(openDuringRun);
        // The port, its settings and the picture on the status line are checked together, since
        // each could be left behind separately.
        EXPECT_TRUE(ports.serialControl().portOpen());
        EXPECT_EQ(ports.serialControl().commPort(), scripttest::kPort);
        EXPECT_EQ(ports.serialControl().settings(), QStringLiteral("2400,N,8,1"));
        EXPECT_TRUE(status.portOpenPicture);
    }
    // A port closed before stays closed.
    ports.serial().CloseComPort();
    run.CurrentTest.ExtConProg = stub() + QStringLiteral(" keep");
    external.RunExternalControlProgram({}, {}, 0);
    EXPECT_FALSE(ports.serialControl().portOpen());
}

TEST_F(ExternalPrograms, AShortRecordIsRejectedAndTheOutputsKeepTheirValues) {
    // These values differ from an empty result, so it shows whether a failed exchange hands them
    // back or replaces them.
    const ExternalProgramResult previous{QStringLiteral("old"), false, 2};
    struct Case {
        bool control;
        const char* title;
        const char* firstLine;
        bool repeat;
    };
    // The two kinds differ after a failure. The control program leaves repeat as it was, false
    // here, while the calibration program sets it to true although false was passed in.
    const Case cases[] = {
        {true, "External Control Program Launcher",
         "The following error was encountered while launching the external control program", false},
        {false, "External Calibration Program Launcher",
         "The following error was encountered while launching the external calibration program", true},
    };
    for (const Case& c : cases) {
        // The stub's "short" mode leaves a record of 100 bytes, so the program itself starts and
        // ends; the refusal comes when the record is read back.
        const QString field = stub() + QStringLiteral(" short");
        (c.control ? run.CurrentTest.ExtConProg : run.CurrentTest.ExtCalProg) = field;
        dialogs.expectMessage(QString::fromLatin1(c.title));
        const ExternalProgramResult result = c.control
                                                 ? external.RunExternalControlProgram({}, {}, 0, previous)
                                                 : external.RunExternalCalProgram({}, {}, 0, previous);
        EXPECT_EQ(
            dialogs.last().text,
            QString::fromLatin1(c.firstLine) + QStringLiteral("\r\rProgram    :   ") + field +
                QStringLiteral("\r\rError          :   The file ExtCtrl.dat holds 100 bytes, fewer than "
                               "the 245 of its record.\r\rClick OK to continue."));
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
        EXPECT_EQ(result.answer, QStringLiteral("old"));
        EXPECT_EQ(result.repeat, c.repeat);
        EXPECT_EQ(result.jumpTest, 2);
    }
}

TEST_F(ExternalPrograms, AMissingProgramIsNamedAndNothingIsExchanged) {
    struct Case {
        bool control;
        const char* field;
        const char* title;
        const char* text;
    };
    // The text shows the field as entered, with its arguments, so "/q" appears behind the name of
    // the program that was not found.
    const Case cases[] = {
        {true, "C:\\Lab\\NoSuch.exe /q", "External Control Program Launcher",
         "The following external control program could not be found :\r\rC:\\Lab\\NoSuch.exe /q\r\rClick OK "
         "to "
         "continue."},
        {false, "nosuch", "External Calibration Program Launcher",
         "The following external calibration program could not be found :\r\rnosuch\r\rClick OK to "
         "continue."},
    };
    for (const Case& c : cases) {
        (c.control ? run.CurrentTest.ExtConProg : run.CurrentTest.ExtCalProg) = QString::fromLatin1(c.field);
        dialogs.expectMessage(QString::fromLatin1(c.title));
        const ExternalProgramResult result =
            c.control ? external.RunExternalControlProgram({}, {}, 0, {"old", true, 1})
                      : external.RunExternalCalProgram({}, {}, 0, {"old", true, 1});
        EXPECT_EQ(dialogs.last().text, QString::fromLatin1(c.text));
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
        EXPECT_EQ(result.answer, QStringLiteral("old"));
        // The program is looked up before the record is written, so a missing one leaves no
        // ExtCtrl.dat behind.
        EXPECT_FALSE(QFile::exists(recordPath()));
    }
    // A test without a program touches nothing and shows nothing.
    run.CurrentTest.ExtConProg = QStringLiteral("   ");
    EXPECT_EQ(external.RunExternalControlProgram({}, {}, 0).answer, QString());
    EXPECT_FALSE(QFile::exists(recordPath()));
}

TEST_F(ExternalPrograms, TheProgramIsFoundByItsNameInTheProgramsFolderOrByItsPath) {
    // Copied under a name with capitals, while the first case asks for "labprog.exe": the search
    // in the programs folder must not depend on the letter case.
    ASSERT_TRUE(QFile::copy(stub(), lab.programs() + QStringLiteral("/LabProg.exe")));
    // The blank in the folder name is the point of the last case: the path holds together only if
    // its quotes are respected.
    ASSERT_TRUE(QDir(lab.programs()).mkpath(QStringLiteral("lib exec/tools")));
    ASSERT_TRUE(QFile::copy(stub(), lab.programs() + QStringLiteral("/lib exec/tools/adjust")));
    struct Case {
        QString field;
        QStringList arguments;
    };
    const Case cases[] = {
        {QStringLiteral("labprog.exe answer 1 2 0 0"), {"answer", "1", "2", "0", "0"}}, // any letter case
        {QStringLiteral("\"") + lab.programs() + QStringLiteral("/LabProg.exe\" answer 1 3 0 0"),
         {"answer", "1", "3", "0", "0"}},
        // Without an "exe" ending a word, the field splits as a command line.
        {QStringLiteral("\"") + lab.programs() + QStringLiteral("/lib exec/tools/adjust\" answer 1 4 0 0"),
         {"answer", "1", "4", "0", "0"}},
    };
    for (const Case& c : cases) {
        run.CurrentTest.ExtConProg = c.field;
        // The third argument is the answer the stub writes, and it is 2, 3 or 4 depending on the
        // case. A result left over from an earlier case could not match.
        EXPECT_EQ(external.RunExternalControlProgram({}, {}, 0).answer, c.arguments.at(2))
            << c.field.toStdString();
        EXPECT_EQ(stubArguments(), c.arguments) << c.field.toStdString();
    }
}

TEST_F(ExternalPrograms, TheOperatorEndsTheWaitForAProgramThatNeverEnds) {
    openPort();
    // This mode does not end by itself, so the test finishes only because the screens end the
    // wait, as set up in the next line.
    run.CurrentTest.ExtCalProg = stub() + QStringLiteral(" hang");
    screens.endWaitAfterPolls = 10;
    dialogs.expectMessage(QStringLiteral("External Calibration Program Launcher"));
    const ExternalProgramResult result = external.RunExternalCalProgram({}, {}, 0, {"old", false, 0});
    EXPECT_TRUE(
        dialogs.last().text.contains(QStringLiteral("The wait was ended before the program finished")));
    // False was passed in, so the true comes from the failure, the same as for a refused record of
    // a calibration program. The earlier answer is kept.
    EXPECT_TRUE(result.repeat);
    EXPECT_EQ(result.answer, QStringLiteral("old"));
    EXPECT_GT(screens.waitPolls, 10);
    // Ending the wait must not skip the step that opens the serial port again.
    EXPECT_TRUE(ports.serialControl().portOpen());
}

TEST_F(VirtualScripts, TheProcessServiceDoubleRecordsTheExchangeAsAListOfArguments) {
    // Without a real program the double answers as told: a program that cannot be started.
    run.CurrentTest.ExtConProg =
        QCoreApplication::applicationDirPath() + QStringLiteral("/labprog.exe keep x");
    // The program in the field really exists, because the search for it comes before the start.
    // With an invented name the box would say it was not found, and the failed start would not be
    // reached.
    processes.setSucceeds(false);
    dialogs.expectMessage(QStringLiteral("External Control Program Launcher"));
    scripts.RunExternalControlProgram({}, {}, 0);
    EXPECT_TRUE(dialogs.last().text.contains(common::launchFailureText(
        common::Launch::Program, QCoreApplication::applicationDirPath() + QStringLiteral("/labprog.exe"))))
        << dialogs.last().text.toStdString();
    // Exactly one attempt: a failed start is not tried again. It also makes sure that there is a
    // last call for the checks below.
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().arguments, (QStringList{"keep", "x"}));
    // The program starts in the folder that holds ExtCtrl.dat, so it can find the record by its
    // bare name.
    EXPECT_EQ(processes.last().workingFolder, lab.programs());
}

} // namespace
