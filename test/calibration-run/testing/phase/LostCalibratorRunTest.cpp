// A run of the demo multimeter's procedure whose standard is the maker's calibrator on a serial
// adapter, driven through the program's real ports and drivers: the adapter is pulled out after
// the second test and plugged back before the fourth. The third test's output is refused and
// takes no reading until it is set again; the run goes on without a restart and reaches a saved
// certificate with every test measured against its output.
#include "MakerCalibratorRun.h"

#include "common/schema/Schema.h"
#include "PluggablePeer.h"
#include "SimMakerCalibrator.h"

#include <QKeyEvent>
#include <QLabel>

using namespace runflowtest;

namespace lostcalibratorrun {

using testsupport::MakerScript;
using testsupport::PtyPeer;

class LostCalibratorRun : public MakerCalibratorRun<testsupport::PeerSettledClock> {
protected:
    void SetUp() override {
        mapPort(adapter());
        instrument = std::make_unique<testsupport::PluggablePeer>(
            adapter(), [](PtyPeer& p) { MakerScript::acknowledgeAll(p); });
        ASSERT_TRUE(instrument->plugged()) << instrument->error().toStdString();
        instrument->settleOn(portsClock, [this] { return ports.serialControl().bytesWritten(); });
        DemoRunFixture::SetUp();
        calibratorDetected();
    }
    void TearDown() override {
        DemoRunFixture::TearDown();
        EXPECT_TRUE(portsClock.settledEveryTime()) << "the calibrator did not answer in time";
    }
    QString adapter() const { return ports_dir.file(QStringLiteral("usb-serial")); }
    QString title() { return child<QLabel>(screen(), "TitleBox")->text(); }
    QString state() { return child<QLabel>(screen(), "ShowStateLab")->text(); }
    void type(const char* reading) {
        child<QLineEdit>(screen(), "ManEnt")
            ->setText(testsupport::TypedIn(QLocale(), QString::fromLatin1(reading)));
    }
    void enter() { click(screen(), "EntBut"); }
    const runval::ResultRow& row(int r) { return tests().RunResults.row(r); }

    std::unique_ptr<testsupport::PluggablePeer> instrument;
};

// Start-up with the adapter out: the calibrator is not detected; plugged back, Retry detects it
// and the run reaches its first test with the calibrator's output set, without a restart.
TEST_F(LostCalibratorRun, AnAdapterPluggedBackAtStartUpReachesTheFirstTestWithoutARestart) {
    instrument.reset();
    instrument = std::make_unique<testsupport::PluggablePeer>(
        adapter(), [](PtyPeer& p) { MakerScript::multiProduct(p, "6.00"); });
    instrument->settleOn(portsClock, [this] { return ports.serialControl().bytesWritten(); });
    instrument->pull();
    instruments.CalibratorDetected = false;
    instruments.CalibratorFirmware = 0;
    dialogs.expectMessage("8400/7400 Series Calibrator Not Detected", common::MsgAnswer::Retry);
    dialogs.showAs = [this](const common::MessageRequest&, common::MsgAnswer) {
        ASSERT_TRUE(instrument->plugBack());
    };
    drivers.driver(runval::StandardRole::Calibrator).initialise(); // as start-up does
    dialogs.showAs = nullptr;
    ASSERT_TRUE(instruments.CalibratorDetected);

    startRun("P0000001", "1", nullptr);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 2 : DCV 1V");
    EXPECT_NE(state(), "OUTPUT NOT SET");
    const QByteArray received = instrument->received();
    EXPECT_TRUE(received.startsWith("T\r")) << received.toStdString();
    EXPECT_TRUE(received.endsWith("O1\rS0\r")) << received.toStdString();
    type("1.0005");
    enter();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 3 : DCV 10V");
    EXPECT_EQ(row(2)[runval::ResultRow::Result_Value_B], "1.0005V");
}

TEST_F(LostCalibratorRun, ACalibratorLostAndBackMidRunReachesASavedCertificateWithEveryTestMeasured) {
    startRun("P0000001", "1", nullptr);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 2 : DCV 1V");
    type("1.0005");
    enter();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 3 : DCV 10V");
    EXPECT_TRUE(instrument->received().contains("O10\rS0\r")) << instrument->received().toStdString();
    type("10.01");

    // The lead is pulled once the second test is read: its safe state and the third test's
    // output meet the lost calibrator.
    instrument->pull();
    dialogs.expectMessage("Standard Not Made Safe")
        .expectMessage("8400/7400 Series Calibrator Not Responding");
    enter();
    ASSERT_EQ(dialogs.shown().size(), 2U);
    EXPECT_TRUE(
        dialogs.shown()[0].text.contains("could not be made safe after the test: its connection was lost"))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(row(3)[runval::ResultRow::Result_Value_B], "10.010V");
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 6 : ACV 1V 1kHz");
    EXPECT_TRUE(dialogs.last().text.contains("was lost")) << dialogs.last().text.toStdString();
    EXPECT_EQ(state(), "OUTPUT NOT SET");
    type("1.001");
    dialogs.expectMessage("Output Not Set", common::MsgAnswer::Cancel);
    enter();
    EXPECT_EQ(row(6)[runval::ResultRow::Test_Status], "0") << "no reading stored against an output never set";
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 6 : ACV 1V 1kHz");

    // Plugged back before the fourth test: Retry sets the third test's output, and its reading
    // is stored.
    ASSERT_TRUE(instrument->plugBack());
    dialogs.expectMessage("Output Not Set", common::MsgAnswer::Retry);
    enter();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 6 : ACV 1V 1kHz");
    EXPECT_TRUE(instrument->received().contains("S0\r")) << instrument->received().toStdString();
    type("1.001");
    EXPECT_EQ(state(), "TEST PASSED");
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::Yes);
    enter();
    for (const auto& [test, reading] :
         {std::pair{"Test 9 : Res 100R", "100.1"}, {"Test 10 : Res 10kR", "10.01"}}) {
        ASSERT_NE(screen(), nullptr) << test;
        EXPECT_EQ(title(), test);
        type(reading);
        enter();
    }
    EXPECT_EQ(screen(), nullptr) << "the walk reaches the review";

    QString number;
    int printed = 0;
    saveFromTheReview(number, printed);
    ASSERT_FALSE(number.isEmpty());
    auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
    const QString cert = "'" + number + "'";
    for (const char* test : {"2", "3", "6", "9", "10"}) {
        SCOPED_TRACE(test);
        const QString measured = db.scalar("SELECT Result_Value_B FROM Results WHERE Cert_No = " + cert +
                                           " AND Test_No = '" + test + "'")
                                     .toString();
        EXPECT_FALSE(measured.trimmed().isEmpty());
    }
    EXPECT_EQ(db.scalar("SELECT Result_Value_B FROM Results WHERE Cert_No = " + cert + " AND Test_No = '6'")
                  .toString(),
              "1.0010V");
    EXPECT_EQ(instrument->descriptorsOfPulledDevices(), QStringList());
}

} // namespace lostcalibratorrun

namespace lostcalibratorrun {

// The Enter that stores the second test, pressed on its reading as the engineer presses it, ends
// there: the next test's refused output is shown, and not asked about again on its own.
TEST_F(LostCalibratorRun, TheEnterThatStoredATestDoesNotAskAboutTheNextTestsRefusedOutput) {
    startRun("P0000001", "1", nullptr);
    ASSERT_NE(screen(), nullptr);
    type("1.0005");
    enter();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 3 : DCV 10V");
    type("10.01");
    seeScreen();
    instrument->pull();
    dialogs.expectMessage("Standard Not Made Safe")
        .expectMessage("8400/7400 Series Calibrator Not Responding");
    QWidget* entry = child<QLineEdit>(screen(), "ManEnt");
    QCoreApplication::postEvent(entry, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
    QCoreApplication::postEvent(entry,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
    for (int i = 0; i < 5; ++i)
        flush();
    EXPECT_EQ(row(3)[runval::ResultRow::Result_Value_B], "10.010V");
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 6 : ACV 1V 1kHz");
    EXPECT_EQ(state(), "OUTPUT NOT SET");
    EXPECT_EQ(dialogs.shown().size(), 2U) << dialogs.last().title.toStdString();
    EXPECT_EQ(child<QLineEdit>(screen(), "ManEnt")->placeholderText(), "");
    ASSERT_TRUE(instrument->plugBack());
}

} // namespace lostcalibratorrun
