// Calibration labels of saved certificates: the bytes the serial and Zebra printers receive
// through a pseudo-terminal, the Seiko calls and the drawn Seiko label, the DYMO templates,
// and the boxes of every failure.
#include "certificate-print/labels/CalLabel.h"
#include "../CertificateFixture.h"
#include "certificate-print/labels/LabelSerialPort.h"
#include "certificate-print/labels/PainterLabelKit.h"
#include "certificate-print/labels/SystemLabelPrinters.h"
#include "certificate-print/PrintedDates.h"
#include "common/canvas/CanvasFont.h"
#include "ImageCompare.h"
#include "NumberLocales.h"
#include "PtyPeer.h"
#include "RecordingLabelKits.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using certtest::RecordingDymoKit;
using certtest::RecordingSeikoKit;
using common::settings::LabelPrinterSettings;
using testsupport::PtyPeer;
using testsupport::ScriptedDialogs;

using certtest::labelDate;

// QT_TESTCASE_SOURCEDIR is a string macro, joined at compile time to the literal after it. The
// folder therefore lies in the source tree, and a run that updates the reference picture writes
// there and not into the build output.
const QString kLabelReferenceFolder =
    QStringLiteral(QT_TESTCASE_SOURCEDIR "/certificate-print/labels/reference");

// Each test starts from a new fixture: unit U1 with certificate 1201, an empty Programs folder,
// and a context whose Seiko kit only records its calls. The serial sender, the DYMO printer and
// the notices are not set here, so a test that needs one must put it into the context before it
// prints.
class CalLabelTest : public certtest::CertificateFixture {
public:
    ScriptedDialogs dialogs;
    common::repositories::ResultsRepository results = repo();
    QString programs;
    RecordingSeikoKit seiko;
    // Holds plain pointers to the members above and to objects that the tests create on their own
    // stack. Those objects must live until the last PrintCalLabel call of the test.
    tolmere::CalLabelContext context;

    void SetUp() override {
        // The base set-up comes first because the rest builds on the fixture's folder and on the
        // database that unit() and certificate() fill.
        CertificateFixture::SetUp();
        programs = dir.path() + QStringLiteral("/Programs");
        QDir().mkpath(programs);
        context.results = &results;
        context.dialogs = &dialogs;
        context.DataPath = programs;
        context.ProgramFolder = programs;
        context.CurrentFolder = programs;
        context.seiko = &seiko;
        unit(QStringLiteral("U1"), {{"Serial_no", "SN-0001"}});
        // The date is read day first, so 05/03/2024 is 5 March 2024. Cal_Int counts weeks: 52
        // weeks are 364 days and end on 4 March 2025, while the exact-date marker turns them into
        // 12 months and ends on 5 March 2025. Many expected labels below rest on these two
        // results.
        certificate(QStringLiteral("U1"), 1, QStringLiteral("1201"),
                    {{"Cal_Date", "05/03/2024"},
                     {"Cal_Int", "52"},
                     {"Cal_By", "J Smith"},
                     {"Lab_Number", "0123"},
                     {"Calibration_Required", "C"}});
    }
    // Writes the settings file into the Programs folder. PrintCalLabel picks up the change on its
    // next call with the same context, so a test can switch printers between labels. The ASSERT
    // ends only this helper, not the test that called it.
    void printer(std::int16_t code, const QString& port, const QString& logo = {}, const QString& footer = {},
                 bool barCode = false) {
        LabelPrinterSettings s;
        s.LabelPrinterCode = code;
        s.LabelPrinterPort = port;
        s.LabelLogoPath = logo;
        s.LabelFooterText = footer;
        // The setting is a number in which true is -1 and false is 0.
        s.LabelBarCode = barCode ? -1 : 0;
        ASSERT_TRUE(common::settings::WriteLabelPrinterSettings(programs, s));
    }
    // The marker works by being there: an empty file is enough. Removing a marker that does not
    // exist fails quietly, so turning it off twice does no harm.
    void exactDates(bool on) {
        const QString marker = programs + QStringLiteral("/ExactDate.dat");
        if (on)
            ASSERT_TRUE(testsupport::writeBytes(marker, {}));
        else
            QFile::remove(marker);
    }
    // Leaves the two flags at the end of the request at their defaults. With those, the Seiko
    // label carries the laboratory's own logo and prints the due date.
    static tolmere::CalLabelRequest request(const QString& certNo = QStringLiteral("1201"),
                                            const QString& serial = QStringLiteral("SN-0001")) {
        return tolmere::CalLabelRequest{QStringLiteral("U1"), certNo, serial};
    }
};

// Runs every case through both pseudo-terminals, so it checks the bytes on the port that is meant
// and also the silence of the other one.
TEST_F(CalLabelTest, SerialAndZebraPrintersReceiveTheExactBytesOnTheirPort) {
    PtyPeer com2;
    PtyPeer com3;
    ASSERT_TRUE(com2.isOpen() && com3.isOpen());
    common::settings::ComPortMap ports;
    ports.set(2, com2.devicePath());
    ports.set(3, com3.devicePath());
    // Takes the port map by reference, so a later change to the map reaches the next label. The
    // map is local to the test, and the function must not be called after the test body has ended.
    context.sendSerial = [&ports](const QString& port, const QByteArray& bytes, QString* error) {
        return tolmere::SendToComPort(ports, port, bytes, error);
    };
    // Dots are accepted between the parts of a date as slashes are, and an empty interval gives
    // the label no due date.
    certificate(QStringLiteral("U1"), 2, QStringLiteral("1202"),
                {{"Cal_Date", "31.01.2024"}, {"Cal_Int", ""}});
    // A month-end start tells the two ways of counting apart. Thirteen weeks as 91 days from 31
    // January 2024 run through 29 February and end on 1 May; as three months they would reach 31
    // April, which does not exist, and stop at 30 April.
    certificate(QStringLiteral("U1"), 3, QStringLiteral("1203"),
                {{"Cal_Date", "31/01/2024"}, {"Cal_Int", "13"}});

    // The month's name goes out in the printer's code page, which holds those of the locales run.
    const auto serialLabel = [](const char* serial, const char* cert, const QString& cal,
                                const QString& due) {
        // The escape \x0F takes in every hex digit that follows it, and the space after it ends
        // it. The three line ends at the bottom are part of the expected bytes, as is the padding
        // before each caption.
        return QByteArray("\x0F     Serial No. : ") + serial + "\r\n     Cert. No.  : " + cert +
               "\r\n     Calibrated : " + cal.toLatin1() + "\r\n     Cal. Due   : " + due.toLatin1() +
               "\r\n\r\n\r\n";
    };
    // One Zebra label holds the serial number, the calibration date and the certificate number,
    // and has no due date. The cases expect this block twice for a single request.
    const QByteArray zebra = "^XA^CF^FWN^AD^FO80,1^FDSN-0001^FS^CF^FWN^AD^FO80,17^FD" +
                             labelDate(2024, 3, 5).toLatin1() + "^FS^CF^FWN^AD^FO80,35^FD1201^FS^XZ";
    struct Case {
        const char* name;
        std::optional<std::int16_t> code; // nullopt: no LabPrintOpt.dat
        const char* port;
        // Whether the ExactDate.dat marker exists while the case prints: with it the weeks are
        // counted as whole months, without it as days.
        bool exactDate;
        const char* certNo;
        QString serial;
        PtyPeer* peer;
        QByteArray bytes;
    };
    // The port rules meet here: with no settings file, or with USB as the port, the label goes to
    // COM2. The long serial shows the cut at 20 characters, A to T of the 26 letters, while the
    // certificate's data stay as they are.
    const Case cases[] = {
        {"no settings file: serial on COM2", std::nullopt, "", false, "1201", QStringLiteral("SN-0001"),
         &com2, serialLabel("SN-0001", "1201", labelDate(2024, 3, 5), labelDate(2025, 3, 4))},
        {"USB goes to COM2; whole months", 0, "USB", true, "1201", QStringLiteral("SN-0001"), &com2,
         serialLabel("SN-0001", "1201", labelDate(2024, 3, 5), labelDate(2025, 3, 5))},
        {"13 weeks as 3 months to the month's end", 0, "COM3", true, "1203", QStringLiteral("SN-0001"), &com3,
         serialLabel("SN-0001", "1203", labelDate(2024, 1, 31), labelDate(2024, 4, 30))},
        {"13 weeks as 91 days without the marker", 0, "COM3", false, "1203", QStringLiteral("SN-0001"), &com3,
         serialLabel("SN-0001", "1203", labelDate(2024, 1, 31), labelDate(2024, 5, 1))},
        {"no interval: the blank due line", 0, "COM2", true, "1202", QStringLiteral("SN-0001"), &com2,
         serialLabel("SN-0001", "1202", labelDate(2024, 1, 31), tolmere::kNoDueDate)},
        {"long serial: the list's 20 characters", 0, "COM2", false, "1201",
         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), &com2,
         serialLabel("ABCDEFGHIJKLMNOPQRST", "1201", labelDate(2024, 3, 5), labelDate(2025, 3, 4))},
        {"Zebra on COM3, twice, no due date", 99, "COM3", true, "1201", QStringLiteral("SN-0001"), &com3,
         zebra + zebra},
        {"Zebra on USB goes to COM2", 99, "USB", false, "1201", QStringLiteral("SN-0001"), &com2,
         zebra + zebra},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before must go, or the case without settings would print with that
        // one's printer.
        QFile::remove(programs + QStringLiteral("/LabPrintOpt.dat"));
        if (c.code)
            printer(*c.code, QLatin1String(c.port));
        exactDates(c.exactDate);
        // Both peers keep what they have received, so they are emptied before each case. Otherwise
        // the comparison of the whole stream and the check of the idle port would see older
        // labels.
        com2.clearReceived();
        com3.clearReceived();
        // New lists for each case. The callbacks in the context refer to them and are replaced on
        // every turn before the next label prints, so no label reports into a list that is gone.
        std::vector<int> progress;
        QStringList status;
        context.progress = [&progress](int p) { progress.push_back(p); };
        context.status = [&status](const QString& s) { status << s; };
        EXPECT_TRUE(tolmere::PrintCalLabel(context, request(QLatin1String(c.certNo), c.serial)));
        // The bytes arrive through the terminal on their own time, so the test waits up to three
        // seconds for the label's tail before it compares everything. For a serial label the tail
        // is the last two characters of the due line and the six bytes of the three line ends.
        EXPECT_TRUE(c.peer->waitForReceived(c.bytes.right(8), 3000));
        EXPECT_EQ(c.peer->received(), c.bytes);
        // The port not named by the case must stay empty, which catches a label sent to both ports
        // or to the wrong one.
        EXPECT_EQ((c.peer == &com2 ? com3 : com2).received(), QByteArray());
        EXPECT_EQ(progress.back(), 0);
        // Comparing the optional with 99 is false when it is empty, so the case without settings
        // passes this by. std::unique drops only neighbours that are equal: 0, 0, 20, 20 becomes
        // 0, 20, while the closing 0 after 100 stays and shows that the bar was reset.
        if (c.code == 99) { // the bar steps through the label; repeated values aside
            progress.erase(std::unique(progress.begin(), progress.end()), progress.end());
            EXPECT_EQ(progress, (std::vector<int>{0, 20, 40, 60, 80, 100, 0}));
        }
        // The last status is empty, so the line is cleared once the label is out. Reading the
        // front and the back relies on at least one report for each label.
        EXPECT_EQ(status.back(), QString());
        EXPECT_TRUE(status.front().startsWith(QLatin1String("Printing label")));
    }
}

// A Japanese desktop (or any other) prints the serial and Zebra labels with the laboratory's one
// date form: the same bytes on every bench, each of them one the printers' code page holds.
TEST_F(CalLabelTest, SerialAndZebraLabelsPrintTheSameBytesOnEveryDesktop) {
    PtyPeer com2;
    ASSERT_TRUE(com2.isOpen());
    common::settings::ComPortMap ports;
    ports.set(2, com2.devicePath());
    context.sendSerial = [&ports](const QString& port, const QByteArray& bytes, QString* error) {
        return tolmere::SendToComPort(ports, port, bytes, error);
    };
    // Without the marker the 52 weeks are 364 days, hence 04 Mar 2025 in the bytes below.
    exactDates(false);
    // Written out in full and not built with labelDate, so the English month names and the
    // two-digit day are fixed by the test itself.
    const QByteArray serial =
        "\x0F     Serial No. : SN-0001\r\n     Cert. No.  : 1201\r\n     Calibrated : 05 Mar "
        "2024\r\n     Cal. Due   : 04 Mar 2025\r\n\r\n\r\n";
    const QByteArray zebra =
        "^XA^CF^FWN^AD^FO80,1^FDSN-0001^FS^CF^FWN^AD^FO80,17^FD05 Mar 2024^FS^CF^FWN^AD^FO80,35^FD1201^FS^XZ";
    for (const char* name : {"ja_JP", "de_DE", "fr_FR", "de_CH", "en_US", "C"}) {
        // The locale object lives for one turn of the loop, so both labels of a desktop print
        // under it. The braces matter: with round brackets the line would declare a function and
        // the locale would never be set.
        testsupport::InLocale desktop{QLocale(QLatin1String(name))};
        // The Zebra bytes are doubled because one request sends that label twice.
        for (const auto& [code, bytes] : {std::pair{0, serial}, std::pair{99, zebra + zebra}}) {
            SCOPED_TRACE(std::string(name) + (code == 0 ? " serial" : " Zebra"));
            printer(static_cast<std::int16_t>(code), QStringLiteral("COM2"));
            com2.clearReceived();
            EXPECT_TRUE(tolmere::PrintCalLabel(context, request(QStringLiteral("1201"))));
            EXPECT_TRUE(com2.waitForReceived(bytes.right(8), 3000));
            EXPECT_EQ(com2.received(), bytes);
        }
    }
}

TEST_F(CalLabelTest, BadInputEndsTheLabelWithABoxThatSaysWhy) {
    common::settings::ComPortMap ports;
    // COM4 leads to a path that does not exist, so opening the port fails and no bytes leave.
    ports.set(4, dir.path() + QStringLiteral("/no-such-device"));
    context.sendSerial = [&ports](const QString& port, const QByteArray& bytes, QString* error) {
        return tolmere::SendToComPort(ports, port, bytes, error);
    };
    // A kit that draws the label and accepts every picture. It stands in for the recording kit
    // below where the printer model itself has to be checked.
    tolmere::PainterLabelKit painter([](const QImage&, QString*) { return true; });

    printer(0, QStringLiteral("COM4"));
    // The box is announced before the call that raises it, here and throughout the tests.
    dialogs.expectMessage(QStringLiteral("Error Printing Label"));
    EXPECT_FALSE(tolmere::PrintCalLabel(context, request()));
    EXPECT_TRUE(
        dialogs.last().text.startsWith(tolmere::kLabelProblem + QStringLiteral("\n\nThe port COM4 (")));
    EXPECT_TRUE(dialogs.last().text.endsWith(QLatin1String("\n\nPlease check the serial printer.")));

    printer(99, QStringLiteral("COM4"));
    // The same port failure has its own title and its own text layout on the Zebra path: a single
    // line end before the port's message, where the serial path has an empty line.
    dialogs.expectMessage(QStringLiteral("Error Printing Label [Zebra-90]"));
    EXPECT_FALSE(tolmere::PrintCalLabel(context, request()));
    EXPECT_TRUE(dialogs.last().text.contains(QLatin1String(":\nThe port COM4 (")));

    // A printer code that names no printer reaches the label printer's own check.
    context.seiko = &painter;
    printer(5, QStringLiteral("COM1"));
    dialogs.expectMessage(QStringLiteral("Label Printer Error"));
    EXPECT_FALSE(tolmere::PrintCalLabel(context, request()));
    EXPECT_TRUE(dialogs.last().text.endsWith(QLatin1String(":\n\nInvalid printer model")));

    // A logo that is missing is left off; the label still prints.
    printer(64, QStringLiteral("COM1"), dir.path() + QStringLiteral("/missing.bmp"));
    // No box is announced for this label, and the result is true: a missing picture does not count
    // as a failure.
    EXPECT_TRUE(tolmere::PrintCalLabel(context, request()));

    // A certificate that is not in the database.
    dialogs.expectMessage(QStringLiteral("Error Printing Label"));
    // The title is the general one and not that of the label printer, although a Seiko model is
    // set: the search for the certificate fails before a printer error could be reported.
    EXPECT_FALSE(tolmere::PrintCalLabel(context, request(QStringLiteral("9999"))));
    EXPECT_TRUE(dialogs.last().text.contains(QLatin1String("No current record.")));
}

// With the session's notices, a printer that cannot be reached is told once for its port; a
// label that reaches it again, or another port, makes the next failure told again.
TEST_F(CalLabelTest, AnUnreachablePrinterIsToldOnceForItsPort) {
    PtyPeer com2;
    ASSERT_TRUE(com2.isOpen());
    common::settings::ComPortMap ports;
    // Both ports lead to the same missing device, so the steps show that the notice is kept by the
    // port's name and not by the device behind it.
    ports.set(2, dir.path() + QStringLiteral("/no-such-device"));
    ports.set(3, dir.path() + QStringLiteral("/no-such-device"));
    context.sendSerial = [&ports](const QString& port, const QByteArray& bytes, QString* error) {
        return tolmere::SendToComPort(ports, port, bytes, error);
    };
    tolmere::LabelNotices notices;
    // From here on the context remembers what has been told. Without this pointer each failure has
    // its box, as the test of bad input shows.
    context.notices = &notices;
    // The steps depend on their order. COM2 fails and is told, then stays silent even for the
    // Zebra printer. COM3 is told and takes its place, so COM2 is told once more on return. A
    // label that gets through clears the memory, and the last failure is told again.
    const struct {
        const char* step;
        std::int16_t code;
        const char* port;
        bool reachable;   // COM2 leads to the printer
        const char* told; // the box's title; nullptr: none
    } steps[] = {
        {"first label", 0, "COM2", false, "Error Printing Label"},
        {"second label", 0, "COM2", false, nullptr},
        {"the Zebra printer on that port", 99, "COM2", false, nullptr},
        {"another port", 0, "COM3", false, "Error Printing Label"},
        {"back to the first port", 0, "COM2", false, "Error Printing Label"},
        {"the printer reached", 0, "COM2", true, nullptr},
        {"lost again", 99, "COM2", false, "Error Printing Label [Zebra-90]"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // The sender holds the map by reference, so this line plugs the printer in or out for the
        // next label alone.
        ports.set(2, s.reachable ? com2.devicePath() : dir.path() + QStringLiteral("/no-such-device"));
        printer(s.code, QLatin1String(s.port));
        // The list of shown boxes grows over all steps, so each step compares with the count
        // before it: one more if it is told, the same if it is not.
        const size_t before = dialogs.shown().size();
        if (s.told)
            dialogs.expectMessage(QLatin1String(s.told));
        // A failure that is not told still returns false, so the caller learns of it even when the
        // user sees no box.
        EXPECT_EQ(tolmere::PrintCalLabel(context, request()), s.reachable);
        EXPECT_EQ(dialogs.shown().size(), before + (s.told ? 1 : 0));
        if (s.told) {
            EXPECT_TRUE(dialogs.last().text.endsWith(QLatin1String("this message is not shown again.")))
                << dialogs.last().text.toStdString();
        }
    }
}

TEST_F(CalLabelTest, SeikoLabelCallsFollowTheCertificate) {
    const QString logo = dir.path() + QStringLiteral("/lab.bmp");
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(logo, "BMP"));

    // These settings, with logo, footer and bar code, stay in force for the whole test, also for
    // the cases further down.
    printer(64, QStringLiteral("COM1"), logo, QStringLiteral("Calibrated by Demo Lab"), true);
    EXPECT_TRUE(tolmere::PrintCalLabel(context, request()));
    // The whole list is compared, so an extra, missing or reordered call fails. The logo moves the
    // captions to column 100 and the values to 200, in rows 25 apart. The colon of the due date is
    // a text of its own, which lets a line or a name take the date's place at 210. Both fonts are
    // deleted only after Print.
    EXPECT_EQ(seiko.calls, (QStringList{
                               "SetPrinter 64 COM1",
                               "SetLabelType 5 0",
                               "NewLabel",
                               "DrawBitmap 0 0 lab.bmp",
                               "CreateFont Arial 8 1",
                               "CreateFont Arial 7 1",
                               "Text 100 0 F8 Serial No.",
                               "Text 100 25 F8 Cert No.",
                               "Text 100 50 F8 Calibrated",
                               "Text 100 75 F8 Cal. Due",
                               "Text 200 0 F8 : SN-0001",
                               "Text 200 25 F8 : 1201",
                               "Text 200 50 F8 : " + labelDate(2024, 3, 5),
                               "Text 200 75 F8 : ",
                               "Text 210 75 F8 " + labelDate(2025, 3, 4),
                               "BarCodeStyle 10 40",
                               "BarCode 110 100 U1",
                               "Text 110 142 F7 System ID: U1",
                               "Line 0 165 330 165 2",
                               "Text 0 166 F7 Calibrated by Demo Lab",
                               "Print 1",
                               "DeleteFont 8",
                               "DeleteFont 7",
                           }));

    // The differences other certificates make, call by call.
    ASSERT_TRUE(picture.save(programs + QStringLiteral("/UKASLabLogo.bmp"), "BMP"));
    // Type E swaps the calibration captions for test captions and puts Cal_By where the due date
    // would stand.
    certificate(QStringLiteral("U1"), 4, QStringLiteral("1204"),
                {{"Cal_Date", "05/03/2024"},
                 {"Cal_Int", "52"},
                 {"Cal_By", "A Tester"},
                 {"Calibration_Required", "E"}});
    // Has no calibration type at all, so the ET at the front of its number is what makes it a test
    // label.
    certificate(QStringLiteral("U1"), 5, QStringLiteral("ET1205"),
                {{"Cal_Date", "05/03/2024"}, {"Cal_Int", "52"}});
    struct Case {
        const char* name;
        tolmere::CalLabelRequest request;
        // Only the calls that set a case apart are listed: those that must appear and those that
        // must not. The rest of the label is pinned by the full list above.
        QStringList present;
        QStringList absent;
    };
    // The accredited and the unwanted due date both leave a ruled line from 210 to 350 at height
    // 93 to write on. A serial of 16 characters needs the room of the logo: the captions move to
    // column 0, the values to 100, and the serial follows its colon in the smaller font, 10 to the
    // right and 3 lower.
    const Case cases[] = {
        {"accredited: its logo and lab number, a line for the due date",
         {"U1", "1201", "SN-0001", true, true},
         {"DrawBitmap 0 0 UKASLabLogo.bmp", "Text 25 125 F8 0123", "Line 210 93 350 93 2"},
         {"DrawBitmap 0 0 lab.bmp", "Text 210 75 F8 " + labelDate(2025, 3, 4)}},
        {"due date not wanted: a line",
         {"U1", "1201", "SN-0001", false, false},
         {"Line 210 93 350 93 2"},
         {"Text 210 75 F8 " + labelDate(2025, 3, 4)}},
        {"type E: tested by the engineer",
         {"U1", "1204", "SN-0001"},
         {"Text 100 50 F8 Tested", "Text 100 75 F8 Tested By", "Text 210 75 F8 A Tester"},
         {"Line 210 93 350 93 2"}},
        {"ET certificate: a test label",
         {"U1", "ET1205", "SN-0001"},
         {"Text 100 50 F8 Tested", "Text 100 75 F8 Test Due"},
         {}},
        {"16-character serial: whole in 7 point, no laboratory logo",
         {"U1", "1201", "ABCDEFGHIJKLMNOP"},
         {"Text 100 0 F8 : ", "Text 110 3 F7 ABCDEFGHIJKLMNOP", "Text 0 0 F8 Serial No.",
          "BarCode 10 100 U1"},
         {"DrawBitmap 0 0 lab.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder adds to its list on every label, so calls of the case before would satisfy
        // the checks of this one.
        seiko.calls.clear();
        EXPECT_TRUE(tolmere::PrintCalLabel(context, c.request));
        for (const QString& call : c.present)
            EXPECT_TRUE(seiko.calls.contains(call)) << call.toStdString() << "\n"
                                                    << seiko.calls.join('\n').toStdString();
        for (const QString& call : c.absent)
            EXPECT_FALSE(seiko.calls.contains(call)) << call.toStdString();
    }

    // The run program's label: the bar code and its caption start at the text column.
    seiko.calls.clear();
    // The value is added to the text column. The earlier labels show a shift of 10, giving 110
    // beside the logo and 10 without it; with 0 the bar code and its caption start at 100, and the
    // other texts do not move.
    context.seikoBarCodeX = 0;
    EXPECT_TRUE(tolmere::PrintCalLabel(context, request()));
    EXPECT_TRUE(seiko.calls.contains("BarCode 100 100 U1")) << seiko.calls.join('\n').toStdString();
    EXPECT_TRUE(seiko.calls.contains("Text 100 142 F7 System ID: U1"));
    EXPECT_TRUE(seiko.calls.contains("Text 100 0 F8 Serial No."));
}

TEST_F(CalLabelTest, SeikoLabelInAnotherLanguageCutsLongSerials) {
    printer(64, QStringLiteral("COM1"));
    // Turning English off also changes the layout: the values start at 110 where an English label
    // without a logo has them at 100, and the due row lies at 105 where it has 75.
    context.captions.english = false;
    context.captions.SERNO = QStringLiteral("N° de série");
    context.captions.CalDue = QStringLiteral("Échéance");
    // Nine characters still fit in 8 point behind the colon. Ten go to 7 point, moved right and
    // down. A longer serial is cut as well, and the > at its end shows the reader that something
    // is missing. An English label prints even 16 characters whole.
    const std::pair<const char*, QStringList> cases[] = {
        {"SN-000001", {"Text 110 0 F8 : SN-000001"}},
        {"SN-0000001", {"Text 110 0 F8 : ", "Text 120 3 F7 SN-0000001"}},
        {"SN-0000000001", {"Text 110 0 F8 : ", "Text 120 3 F7 SN-000000000>"}},
    };
    for (const auto& [serial, present] : cases) {
        seiko.calls.clear();
        EXPECT_TRUE(tolmere::PrintCalLabel(context, request(QStringLiteral("1201"), QLatin1String(serial))));
        EXPECT_TRUE(seiko.calls.contains(QStringLiteral("Text 0 0 F8 N° de série")));
        EXPECT_TRUE(seiko.calls.contains(QStringLiteral("Text 0 105 F8 Échéance")));
        for (const QString& call : present)
            EXPECT_TRUE(seiko.calls.contains(call)) << serial << ": " << call.toStdString();
    }
}

TEST_F(CalLabelTest, AJobPrintsByTheListsKeysAndNamesTheLabelsThatDidNotComeOut) {
    printer(64, QStringLiteral("COM1"));
    // A list showing customers: the line holds no serial number; the kept keys do.
    const tolmere::CertificateEntry listed{QStringLiteral("U1"), QStringLiteral("1201"),
                                           QStringLiteral("SN-0001"), false,
                                           QStringLiteral("U1   1201   Demo Customer Ltd")};
    const tolmere::CertificateEntry gone{QStringLiteral("U1"), QStringLiteral("9999"),
                                         QStringLiteral("SN-0001"), false,
                                         QStringLiteral("U1   9999   Demo Customer Ltd")};
    // Two boxes come in this order: the failing label's own while the job runs, then the summary
    // when all labels have been tried.
    dialogs.expectMessage(QStringLiteral("No current record."));
    dialogs.expectMessage(QStringLiteral("The labels of these certificates were not printed:"));
    // The certificate that is missing stands in the middle, so the two finished labels prove that
    // the job goes on after a failure.
    const QStringList missing = tolmere::PrintCalLabels(context, {tolmere::LabelRequestOf(listed, true),
                                                                  tolmere::LabelRequestOf(gone, true),
                                                                  tolmere::LabelRequestOf(listed, false)});
    EXPECT_EQ(missing, QStringList{"U1 / 9999"});
    EXPECT_TRUE(dialogs.last().text.endsWith(QLatin1String(":\n\nU1 / 9999")));
    // The list counts entries that are equal as a whole, so this is the number of labels printed.
    // The next check shows that the serial came from the entry's key and not from its text, which
    // names a customer.
    EXPECT_EQ(seiko.calls.count(QStringLiteral("Print 1")), 2);
    EXPECT_EQ(seiko.calls.count(QStringLiteral("Text 100 0 F8 : SN-0001")), 2);
}

TEST_F(CalLabelTest, SystemPrintersSendSerialLabelsToThePortOfComPortsIni) {
    PtyPeer com1;
    ASSERT_TRUE(com1.isOpen());
    // The port file must be in the Programs folder, with one line that gives the port's name and
    // its device.
    ASSERT_TRUE(testsupport::writeBytes(programs + QStringLiteral("/ComPorts.ini"),
                                        "COM1=" + com1.devicePath().toUtf8() + "\n"));
    tolmere::SystemLabelPrinters printers(programs, dialogs);
    // Fills in the serial sender, which this test does not set itself. The printers object stays
    // in scope until the label has been printed.
    printers.attach(context);
    printer(0, QStringLiteral("COM1"));
    EXPECT_TRUE(tolmere::PrintCalLabel(context, request()));
    EXPECT_TRUE(com1.waitForReceived("\r\n\r\n\r\n", 3000));
    EXPECT_TRUE(com1.received().startsWith("\x0F     Serial No. : SN-0001\r\n"));
}

// Two codes, -3 and -9, share one text on purpose of the table. A code outside it, whether below
// -12 or positive, is reported with its number.
TEST(LabelPrinterError, EachCodeHasItsText) {
    const std::pair<int, const char*> cases[] = {
        {-1, "No device context"},           {-2, "General error"},
        {-3, "Invalid label type"},          {-4, "Invalid font handle"},
        {-5, "Invalid thickness parameter"}, {-6, "Invalid bar code style"},
        {-7, "Invalid printer model"},       {-8, "Invalid port"},
        {-9, "Invalid label type"},          {-10, "Invalid bar code handle"},
        {-11, "Invalid bitmap handle"},      {-12, "Bar code library (SLPBC32.DLL) is not loaded"},
        {-13, "Unexpected error -13"},       {7, "Unexpected error 7"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(tolmere::LabelPrinterErrorText(code), QLatin1String(text)) << code;
}

TEST_F(CalLabelTest, StartFailureAbandonsTheLabelAndAFailedPrintIsTold) {
    printer(64, QStringLiteral("COM1"));
    // The kit answers the very first call with -8, the code for an invalid port.
    seiko.failSetPrinter = -8;
    dialogs.expectMessage(QStringLiteral("Label Printer Error"));
    EXPECT_FALSE(tolmere::PrintCalLabel(context, request()));
    EXPECT_EQ(
        dialogs.last().text,
        QStringLiteral("The following error was detected while communicating with the label printer :\n\n"
                       "Invalid port"));
    // Nothing follows the refused SetPrinter: no label is begun and no font is created, so there
    // is nothing to release.
    EXPECT_EQ(seiko.calls, QStringList{"SetPrinter 64 COM1"});

    // The CUPS queue refuses the label: the box says what the queue said.
    tolmere::PainterLabelKit painter([](const QImage&, QString* error) {
        *error = QStringLiteral("lp: The printer or class does not exist.");
        return false;
    });
    context.seiko = &painter;
    dialogs.expectMessage(QStringLiteral("Label Printer Error"));
    EXPECT_FALSE(tolmere::PrintCalLabel(context, request()));
    // The refusal of the queue is reported as a general error, and the queue's own words follow on
    // a new line.
    EXPECT_TRUE(dialogs.last().text.endsWith(
        QLatin1String("General error\nlp: The printer or class does not exist.")));
}

TEST_F(CalLabelTest, DrawnSeikoLabelMatchesItsReferencePicture) {
    // The picture holds the dates' English month names.
    testsupport::InLocale english(QLocale::c());
    const QString logo = dir.path() + QStringLiteral("/lab.bmp");
    QImage picture(90, 90, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Fills the pixels 10 to 79 in both directions, which the checks of single dots below rely on.
    // The painter is a temporary and ends with this statement, so the picture is finished before
    // it is saved.
    QPainter(&picture).fillRect(10, 10, 70, 70, Qt::black);
    ASSERT_TRUE(picture.save(logo, "BMP"));
    printer(64, QStringLiteral("COM1"), logo, QStringLiteral("Demo Lab - 01234 567890"), true);
    QImage spooled;
    // Takes the place of the print queue: it keeps the drawn label and reports success.
    tolmere::PainterLabelKit painter([&spooled](const QImage& label, QString*) {
        spooled = label;
        return true;
    });
    context.seiko = &painter;
    ASSERT_TRUE(tolmere::PrintCalLabel(context, request()));
    using tolmere::PainterLabelKit;
    // Width and Height are in label units, and Dots turns them into pixels of the picture. The
    // sizes must agree before the pictures can be compared.
    ASSERT_EQ(spooled.size(), QSize(PainterLabelKit::Dots(PainterLabelKit::Width),
                                    PainterLabelKit::Dots(PainterLabelKit::Height)));

    const QString reference = kLabelReferenceFolder + QStringLiteral("/seiko-label.png");
    // With the variable set to 1 the drawn label becomes the new reference, and the test returns
    // without comparing anything.
    if (qEnvironmentVariableIntValue("SUITE_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(kLabelReferenceFolder);
        ASSERT_TRUE(spooled.save(reference));
        return;
    }
    const QImage expected(reference);
    // A reference file that is missing or unreadable loads as a null image, so the test stops here
    // and names the path.
    ASSERT_FALSE(expected.isNull()) << reference.toStdString();
    // Less than 0.3 percent of the picture may differ. Something small in the wrong place could
    // stay below that share, so the dots that follow are checked exactly.
    EXPECT_LT(testsupport::differingShare(spooled, expected), 0.003);
    // The logo's black square is where it was put, dot for dot; the bar code starts with a bar
    // at its place, with white before it.
    EXPECT_EQ(spooled.pixelColor(79, 79), QColor(Qt::black));
    // The square ends at 79, so 81 is white again if the logo was drawn at the corner in its own
    // size.
    EXPECT_EQ(spooled.pixelColor(81, 81), QColor(Qt::white));
    // Height 120 lies within the bars, which start at 100 and end above the caption at 142. Column
    // 110 must be the first black one, and the dot to its left must be white.
    EXPECT_EQ(spooled.pixelColor(PainterLabelKit::Dots(110), PainterLabelKit::Dots(120)), QColor(Qt::black));
    EXPECT_EQ(spooled.pixelColor(PainterLabelKit::Dots(110) - 1, PainterLabelKit::Dots(120)),
              QColor(Qt::white));
}

TEST_F(CalLabelTest, DymoLabelsFillTheirTemplateAndAMissingOneIsToldOnce) {
    // The factory below hands this object to a unique_ptr, so the printer side owns it and the
    // test only looks. The factory may run once at most, since a second run would give the same
    // object a second owner, and the pointer is good only as long as that owner keeps the kit.
    auto* kit = new RecordingDymoKit;
    tolmere::DymoPrinter dymo([kit] { return std::unique_ptr<tolmere::DymoKit>(kit); }, dialogs, programs);
    context.dymo = &dymo;
    printer(300, QStringLiteral("USB"));
    // The templates are looked for in Labels beside the Programs folder, not inside it.
    const QString labels = dir.path() + QStringLiteral("/Labels/");
    ASSERT_TRUE(
        testsupport::writeBytes(labels + QStringLiteral("Calibration Label.label"), "SIZE 400 200\n"));
    EXPECT_TRUE(tolmere::PrintCalLabel(context, request()));
    // Every field is sent, whether or not the template has it. Cal_By fills both NAMETEXT and
    // TESTBYTEXT, and the calibration date fills both CALDATETEXT and DATETEXT. The due date is
    // counted in days because there is no marker.
    EXPECT_EQ(kit->calls,
              (QStringList{"Hide", "Open Calibration Label.label", "SERNOTEXT=SN-0001", "CERTNOTEXT=1201",
                           "CALDATETEXT=" + labelDate(2024, 3, 5), "CALDUETEXT=" + labelDate(2025, 3, 4),
                           "IDTEXT=U1", "NAMETEXT=J Smith", "ACCREDNOTEXT=0123", "TESTBYTEXT=J Smith",
                           "DATETEXT=" + labelDate(2024, 3, 5), "Print 1 1"}));

    // "Accredited Calibration Label" has no template: said once, then no more boxes.
    certificate(QStringLiteral("U1"), 6, QStringLiteral("1206"),
                {{"Cal_Date", "05/03/2024"}, {"Calibration_Required", "B"}});
    // Type B selects the accredited template, for which no file was written.
    dialogs.expectMessage(QStringLiteral("Label Template Not Found"));
    EXPECT_FALSE(tolmere::PrintCalLabel(context, request(QStringLiteral("1206"))));
    EXPECT_TRUE(
        dialogs.last().text.startsWith(QLatin1String("Label template 'Accredited Calibration Label' could")));
    // It names the file to copy and the folder it is looked for in.
    EXPECT_TRUE(dialogs.last().text.contains(
        QStringLiteral("\nCopy the label template \"Accredited Calibration "
                       "Label.label\" into the folder ") +
        QDir::toNativeSeparators(dir.path() + QStringLiteral("/Labels")) + QStringLiteral(".\n")))
        << dialogs.last().text.toStdString();
    // The second try fails as the first did but shows no box, so the count below stays at one for
    // the whole test.
    EXPECT_FALSE(tolmere::PrintCalLabel(context, request(QStringLiteral("1206"))));
    EXPECT_EQ(dialogs.shown().size(), 1u);

    // The number is looked at before the type: ET12 with type B gets the electrical test label and
    // not the accredited one. An empty type falls back to the plain calibration label.
    const std::tuple<const char*, const char*, const char*> names[] = {
        {"ET12", "B", "Electrical Test Label"},
        {"1201", "D", "Electrical Safety Label"},
        {"1201", "B", "Accredited Calibration Label"},
        {"1201", "C", "Calibration Label"},
        {"1201", "", "Calibration Label"},
    };
    for (const auto& [certNo, type, name] : names)
        EXPECT_EQ(tolmere::DymoTemplateName(QLatin1String(certNo), QLatin1String(type)), QLatin1String(name));
}

// A label drawn with fonts says which of its characters no installed font has (an unassigned
// code point stands for a script no font of this computer covers); the label still prints.
TEST_F(CalLabelTest, ACharacterNoFontHasIsToldAndTheLabelPrints) {
    auto* kit = new RecordingDymoKit;
    tolmere::DymoPrinter dymo([kit] { return std::unique_ptr<tolmere::DymoKit>(kit); }, dialogs, programs);
    context.dymo = &dymo;
    printer(300, QStringLiteral("USB"));
    ASSERT_TRUE(testsupport::writeBytes(dir.path() + QStringLiteral("/Labels/Calibration Label.label"),
                                        "SIZE 400 200\n"));
    // Mixes Polish, Greek and the micro sign, which must not be reported, with three unassigned
    // characters, two of them alike.
    const QString serial = QStringLiteral("SN-Łódź Ω µ \u0378\u0378\u0379");
    dialogs.expectMessage(common::canvas::kNoFontTitle);
    EXPECT_TRUE(tolmere::PrintCalLabel(context, request(QStringLiteral("1201"), serial)));
    // Each named by its code point, with the field it stands in: on the computer without the
    // font the characters themselves show as the same empty boxes.
    EXPECT_EQ(dialogs.last().text,
              "The label of certificate 1201 holds characters that no font on this computer "
              "has:\r    U+0378, U+0379 in the serial number \"" +
                  serial +
                  "\"\r\rThey print as empty boxes. Install a font that has them "
                  "(for Chinese, Japanese and Korean names the Debian package fonts-noto-cjk) "
                  "and print it again.");
    // The text goes to the template unchanged; characters without a font are neither removed nor
    // replaced.
    EXPECT_TRUE(kit->calls.contains(QStringLiteral("SERNOTEXT=") + serial));
    EXPECT_EQ(kit->calls.back(), QStringLiteral("Print 1 1"));

    // Characters every text font has: no word.
    EXPECT_TRUE(
        tolmere::PrintCalLabel(context, request(QStringLiteral("1201"), QStringLiteral("SN-Łódź Ω µ"))));
    // Still the one box from before, so the second label added none.
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST(PainterDymoKit, OwnTemplateDrawsItsFieldsAndABadLineIsNamed) {
    testsupport::TempDir dir;
    const QString path = dir.file("Calibration Label.label");
    // The template shows the forms of a line: a comment, the size in dots, a fixed text with its
    // place and font size, and a field with the same three numbers. The field starts at column 5
    // and the text at 150, so the two halves can be checked apart.
    ASSERT_TRUE(testsupport::writeBytes(
        path, "# fields\nSIZE 300 100\nTEXT 150 5 10 Serial No.\nSERNOTEXT 5 5 10\n"));
    QImage spooled;
    tolmere::PainterDymoKit kit([&spooled](const QImage& label, QString*) {
        spooled = label;
        return true;
    });
    QString error;
    ASSERT_TRUE(kit.Open(path, &error)) << error.toStdString();
    kit.SetField(QStringLiteral("SERNOTEXT"), QStringLiteral("SN-0001"));
    // A field that the template does not name is passed over, and the label still prints.
    // PrintCalLabel needs this because it sends all its fields to every template.
    kit.SetField(QStringLiteral("NAMETEXT"), QStringLiteral("not in the template"));
    ASSERT_TRUE(kit.Print(1, true, &error));
    ASSERT_EQ(spooled.size(), QSize(300, 100));
    int black = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            black += spooled.pixelColor(x, y) == QColor(Qt::black);
    // A blank label has no black pixel at all. The bound is low because smoothed letters also have
    // grey pixels, which are not counted.
    EXPECT_GT(black, 30);
    // Searches the full height between two columns, with the right one left out.
    const auto blackIn = [&spooled](int left, int right) {
        for (int y = 0; y < 100; ++y)
            for (int x = left; x < right; ++x)
                if (spooled.pixelColor(x, y) == QColor(Qt::black))
                    return true;
        return false;
    };
    EXPECT_TRUE(blackIn(0, 140)) << "the field";
    EXPECT_TRUE(blackIn(150, 300)) << "the fixed text";

    ASSERT_TRUE(testsupport::writeBytes(path, "SIZE 300 100\nTEXT 1 2\n"));
    EXPECT_FALSE(kit.Open(path, &error));
    EXPECT_TRUE(error.contains(QLatin1String("Line 2"))) << error.toStdString();
    // Here the number of values is right but one of them is not a number, which is refused with
    // the line's number as well.
    ASSERT_TRUE(testsupport::writeBytes(path, "SIZE 300 100\nSERNOTEXT five 5 10\n"));
    EXPECT_FALSE(kit.Open(path, &error));
    EXPECT_TRUE(error.contains(QLatin1String("Line 2"))) << error.toStdString();
}

// A template edited in a text editor is read as the editor saved it: its fixed texts draw
// alike from UTF-8 and from Windows-1252, with either line end.
TEST(PainterDymoKit, ATemplateReadsAsItsEditorWroteIt) {
    testsupport::TempDir dir;
    const QString path = dir.file("Calibration Label.label");
    // Writes the bytes as the template, then opens and prints it with a new kit, so nothing
    // carries over between two pictures. The checks inside are EXPECT because a function that
    // returns a value cannot use ASSERT.
    const auto drawn = [&path](const QByteArray& bytes) {
        QImage spooled;
        tolmere::PainterDymoKit kit([&spooled](const QImage& label, QString*) {
            spooled = label;
            return true;
        });
        QString error;
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        EXPECT_TRUE(kit.Open(path, &error)) << error.toStdString();
        EXPECT_TRUE(kit.Print(1, true, &error)) << error.toStdString();
        return spooled;
    };
    const QByteArray head = "SIZE 300 60\nTEXT 5 5 30 ";
    const QImage utf8 = drawn(head + QStringLiteral("Prüf 23 °C").toUtf8() + "\n");
    // Guards the comparisons below: if the special characters were dropped or drawn like plain
    // letters, all the pictures could be equal and prove nothing.
    EXPECT_NE(utf8, drawn(head + "Pruf 23 C\n")) << "the characters are drawn";
    // FC is ü and B0 is the degree sign in Windows-1252, and FC can never occur in UTF-8. The
    // literal is split because f and C are hex digits and would otherwise be taken into the escape
    // before them.
    EXPECT_EQ(drawn(head + "Pr\xFC"
                           "f 23 \xB0"
                           "C\n"),
              utf8);
    // replace changes the array it is called on, so it works on a copy and leaves head as it is
    // for the last check.
    EXPECT_EQ(drawn(QByteArray(head).replace("\n", "\r\n") + "Pr\xFC"
                                                             "f 23 \xB0"
                                                             "C\r\n"),
              utf8);
    // The three bytes in front are the UTF-8 byte order mark. They must be skipped, or the first
    // line would no longer begin with SIZE.
    EXPECT_EQ(drawn("\xEF\xBB\xBF" + head + QStringLiteral("Prüf 23 °C").toUtf8() + "\n"), utf8);
}

TEST(PainterDymoKit, ATemplateAskingForMoreThanTheLargestLabelIsRefused) {
    testsupport::TempDir dir;
    const QString path = dir.file("Calibration Label.label");
    int spooled = 0;
    tolmere::PainterDymoKit kit([&spooled](const QImage&, QString*) {
        ++spooled;
        return true;
    });
    QString error;
    // One side far too long, one side a single dot over the limit, and both sides at the largest
    // 32-bit integer, whose product would not fit in 32 bits.
    for (const char* size : {"SIZE 400 2020260", "SIZE 3601 100", "SIZE 2147483647 2147483647"}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(testsupport::writeBytes(path, QByteArray(size) + "\nSERNOTEXT 5 5 10\n"));
        EXPECT_FALSE(kit.Open(path, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("The label template ") + path +
                                     QStringLiteral(" asks for a label of ")))
            << error.toStdString();
        EXPECT_TRUE(
            error.endsWith(QLatin1String("no label is larger than 3600 x 3600 dots. Correct its SIZE line.")))
            << error.toStdString();
        // After a refused template there is nothing to print, so Print fails too, and the count
        // below shows that no picture reached the queue.
        EXPECT_FALSE(kit.Print(1, true, &error));
    }
    EXPECT_EQ(spooled, 0);
    // The limit itself is allowed: 3600 passes where 3601 was refused.
    ASSERT_TRUE(testsupport::writeBytes(path, "SIZE 3600 3600\n"));
    EXPECT_TRUE(kit.Open(path, &error)) << error.toStdString();
}

} // namespace
