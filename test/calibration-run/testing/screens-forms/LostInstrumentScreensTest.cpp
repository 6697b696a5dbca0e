// The test screens when an instrument is lost or its output refused, with the real drivers on
// the real ports: the maker's calibrator on a serial adapter that is pulled out and plugged
// back, the 5700 on a GPIB bus without a listener, the 34401 meter on its COM port. While the
// calibrator-sourced screen's output is not set, a reading typed is not taken and Enter offers
// to set the output again instead of storing; once set, the test stores its reading. A meter
// lost while the meter-read screen samples is told in one box, and the screen shows no
// reading from before the loss.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens-forms/DeviationScale.h"
#include "calibration-run/testing/screens-forms/GenForm.h"
#include "calibration-run/testing/screens-forms/MulForm.h"
#include "calibration-run/testing/screens/CalibratorScreenFixture.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/gui/QtDialogService.h"
#include "KeyedBoxes.h"
#include "NumberLocales.h"
#include "PluggablePeer.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "SimGpibBus.h"
#include "SimMakerCalibrator.h"
#include "SimStatusSink.h"
#include "TempDir.h"
#include "TestListView.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace lostscreenstest {

using testsupport::MakerScript;
using testsupport::PtyPeer;

constexpr int kPort = 3;
constexpr int kBusAddress = 22;

// The run's action letters; every reading out of specification goes on.
class ActionHost : public runval::MulFormHost {
public:
    void TestAction(const QString& code) override { actions << code; }
    QStringList actions;
};

// The serial ports the screens open, on the program's ports.
class PortHooks : public runval::ScreenHooks {
public:
    explicit PortHooks(runval::Ports& ports) : ports_(ports) {}
    void OpenComPort(int port, bool /*linesOff*/) override { ports_.serial().OpenComPort(port); }

private:
    runval::Ports& ports_;
};

class LostInstrumentScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.loaded()) << bus.errorString().toStdString();
        bus.reset();
        bus.addInstrument(kBusAddress);
        QFile map(dir.file(QStringLiteral("ComPorts.ini")));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("COM" + QByteArray::number(kPort) + "=" + QFile::encodeName(adapter()) + "\n");
        map.close();
        ports.configure(dir.path(), 2);
        ports.setStatusSink(&status);
        calibratorscreen::TenVoltMeterTest(run, 3, QString());
        run.CurrentTest.InputMethod = "KB";
        run.CurrentTest.Function = "1";
        run.CurrentTest.FrequencyText = "0";
    }
    QString adapter() const { return dir.file(QStringLiteral("usb-serial")); }
    void plugIn(std::function<void(PtyPeer&)> rules) {
        instrument = std::make_unique<testsupport::PluggablePeer>(adapter(), std::move(rules));
        ASSERT_TRUE(instrument->plugged()) << instrument->error().toStdString();
        instrument->settleOn(clock, [this] { return ports.serialControl().bytesWritten(); });
    }
    runval::StandardDriver& driverFor(runval::StandardRole role, const char* model) {
        driver_ = registry.make(role, QString::fromLatin1(model), parts);
        return *driver_;
    }
    // The maker's calibrator as start-up detected it on the adapter's port.
    runval::StandardDriver& makersCalibrator() {
        program.Roles.CalibratorModel = "8405";
        program.Roles.CalibratorComPort = kPort;
        instruments.CalibratorDetected = true;
        instruments.CalibratorFirmware = 6;
        run.CurrentTest.ModelCode = "8405";
        return driverFor(runval::StandardRole::Calibrator, "8405");
    }
    // A unit-sourced test of 10 V read by the 34401 on the adapter's port: its driver.
    runval::StandardDriver& meterTest() {
        program.Roles.MeterModel = "34401";
        program.Roles.MeterAddress = kPort;
        run.CurrentTest.TestKind = "Falwick";
        run.CurrentTest.ModelCode = "34401";
        run.CurrentTest.MeterFunction = "DCV";
        run.CurrentTest.InstRange = "10V";
        run.CurrentTest.NominalUnit = "V";
        run.CurrentTest.ProceedOnPass = "N";
        return driverFor(runval::StandardRole::Meter, "34401");
    }
    // The calibrator-sourced screen of the current test, loaded (its output set) and shown:
    // a new test each time, as the run loads it.
    runval::MulForm& openMulForm(runval::StandardDriver& calibrator) {
        form.reset();
        run.TestDataInvalid = false;
        host.actions.clear();
        mulLogic = std::make_shared<runval::MulFormLogic>(run, dialogs, hooks, &calibrator, &clock);
        EXPECT_TRUE(mulLogic->load());
        form = std::make_unique<runval::MulForm>(*mulLogic, host);
        form->keepLogic(mulLogic);
        form->setLimitTexts(run.CurrentTest.PlusLimitText, run.CurrentTest.UncertaintyText);
        form->showTest(mulLogic->look().windowCaption(), mulLogic->look().titleText(),
                       QStringList{"  1 DCV 10V        10.000V"}, 0);
        form->show();
        return *form;
    }
    template <typename W> W* child(QWidget* w, const char* name) {
        auto* c = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString stateShown(QWidget* w) {
        auto* state = child<QLabel>(w, "ShowStateLab");
        return state->isVisibleTo(w) ? state->text() : QString();
    }
    // A reading typed into the entry and Enter pressed, as the engineer does.
    void typeAndEnter(const char* reading) {
        child<QLineEdit>(form.get(), "ManEnt")->setText(testsupport::TypedIn(QLocale(), QString::fromLatin1(reading)));
        child<QPushButton>(form.get(), "EntBut")->click();
    }
    // While the output is not set: the screen says so, a typed reading is neither judged nor
    // stored, and Enter asks to set the output again (Cancel stays, Retry repeats the test).
    void expectNothingStoredUntilRetry() {
        EXPECT_FALSE(mulLogic->outputSet());
        EXPECT_EQ(stateShown(form.get()), QStringLiteral("OUTPUT NOT SET"));
        EXPECT_EQ(child<QLabel>(form.get(), "PerSpecPanel")->text(), QStringLiteral("Press Enter to set the output again"));
        dialogs.expectMessage(QStringLiteral("Output Not Set"), common::MsgAnswer::Cancel);
        typeAndEnter("10.01");
        EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::RetryCancel);
        EXPECT_FALSE(mulLogic->hasReading()) << "nothing to store through the list either";
        EXPECT_EQ(stateShown(form.get()), QStringLiteral("OUTPUT NOT SET")) << "the reading is not judged";
        EXPECT_FALSE(testsupport::TestListView(form.get()).text(0).contains(testsupport::Shown("10.01")));
        EXPECT_EQ(host.actions, QStringList()) << "nothing stored";
        dialogs.expectMessage(QStringLiteral("Output Not Set"), common::MsgAnswer::Retry);
        child<QPushButton>(form.get(), "EntBut")->click();
        EXPECT_EQ(host.actions, QStringList{"R"}) << "the test again: its output is set again";
    }
    // The test set up again with its output set: the reading typed is judged and stored.
    void expectStoredOnceSet(runval::StandardDriver& calibrator) {
        openMulForm(calibrator);
        EXPECT_TRUE(mulLogic->outputSet());
        typeAndEnter("10.01");
        EXPECT_EQ(stateShown(form.get()), QStringLiteral("TEST PASSED"));
        EXPECT_EQ(host.actions, QStringList{"E"});
        EXPECT_DOUBLE_EQ(mulLogic->result().reading, 10.01);
        EXPECT_EQ(mulLogic->result().letter, "P");
    }

    testsupport::TempDir dir;
    testsupport::SimGpibBus bus;
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    testsupport::PeerSettledClock clock;
    testsupport::SimStatusSink status;
    runval::GpibLibrary gpib{QStringList{testsupport::SimGpibBus::libraryPath()}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::DriverRegistry registry = runval::DriverRegistry::standard();
    runval::InstrumentState instruments;
    runval::DriverParts parts{
        ports, runval::QuestionsThrough(dialogs), clock, program.Roles, &instruments, &run.CurrentTest};
    PortHooks hooks{ports};
    ActionHost host;
    std::unique_ptr<testsupport::PluggablePeer> instrument;
    std::shared_ptr<runval::MulFormLogic> mulLogic;
    std::unique_ptr<runval::MulForm> form;

private:
    std::unique_ptr<runval::StandardDriver> driver_;
};

// The calibrator pulled out before the test: its refusal box, then the screen that takes no
// reading; back, the test again sets its output and stores the reading typed.
TEST_F(LostInstrumentScreens, ARefusedOutputStoresNoReadingUntilItIsSet) {
    plugIn([](PtyPeer& p) { MakerScript::acknowledgeAll(p); });
    runval::StandardDriver& calibrator = makersCalibrator();
    openMulForm(calibrator);
    ASSERT_TRUE(mulLogic->outputSet());
    instrument->pull();

    dialogs.expectMessage(QStringLiteral("8400/7400 Series Calibrator Not Responding"));
    openMulForm(calibrator);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("was lost"))) << dialogs.last().text.toStdString();
    expectNothingStoredUntilRetry();

    ASSERT_TRUE(instrument->plugBack());
    expectStoredOnceSet(calibrator);
    EXPECT_TRUE(instrument->received().endsWith("O10\rS0\r")) << instrument->received().toStdString();
}

// The output set, then a deviation step the calibrator refuses: the output is no longer what
// the screen shows, and a reading typed is not stored until the test sets it again.
TEST_F(LostInstrumentScreens, ADeviationStepTheCalibratorRefusedStoresNoReadingUntilTheOutputIsSet) {
    plugIn([](PtyPeer& p) { MakerScript::acknowledgeAll(p); });
    run.CurrentTest.InputMethod = "DEV";
    runval::StandardDriver& calibrator = makersCalibrator();
    openMulForm(calibrator);
    ASSERT_TRUE(mulLogic->outputSet());
    instrument->peer().clearRules();
    instrument->peer().on("\r", QByteArray("*1\r\n"));

    dialogs.expectMessage(QStringLiteral("8400/7400 Series Calibrator Not Responding"));
    auto* adjust = child<QScrollBar>(form.get(), "AdjustScroll");
    adjust->setValue(adjust->value() + 10);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("refused the command")))
        << dialogs.last().text.toStdString();
    expectNothingStoredUntilRetry();

    instrument->peer().clearRules();
    MakerScript::acknowledgeAll(instrument->peer());
    expectStoredOnceSet(calibrator);
}

// Cancel on the GPIB box of a command the bus did not take gives the output up part way, with
// no box of its own: the screen takes no reading either.
TEST_F(LostInstrumentScreens, CancelOnTheGpibBoxStoresNoReadingUntilTheOutputIsSet) {
    program.Roles.CalibratorModel = "5700";
    program.Roles.CalibratorAddress = kBusAddress;
    run.CurrentTest.ModelCode = "5700";
    runval::StandardDriver& calibrator = driverFor(runval::StandardRole::Calibrator, "5700");
    bus.setFault(kBusAddress, testsupport::SimGpibBus::NoListener);
    dialogs.expectMessage(QStringLiteral("A Problem with GPIB Communication has been Detected"),
                          common::MsgAnswer::Cancel);
    openMulForm(calibrator);
    EXPECT_EQ(dialogs.shown().size(), 1U) << "the bus's question is the only box";
    expectNothingStoredUntilRetry();

    bus.setFault(kBusAddress, testsupport::SimGpibBus::NoFault);
    expectStoredOnceSet(calibrator);
    EXPECT_TRUE(bus.writes(kBusAddress).back().endsWith("OUT 10 V,0 Hz ; *CLS ; OPER\r"));
}

// A meter lost while the meter-read screen samples: one box for the loss, the reading panel
// and the verdict from before it gone; once back, it is read again on the same screen.
TEST_F(LostInstrumentScreens, AMeterLostWhileSamplingIsToldOnceAndShowsNoOldReading) {
    plugIn([](PtyPeer& p) { p.on("READ?\n", QByteArray("+1.00020000E+01\n")); });
    runval::GenFormLogic logic(run, dialogs, hooks, clock, &meterTest(), nullptr);
    ASSERT_TRUE(logic.load({}));
    runval::GenForm gen(logic, host, dialogs);
    const QString line = "  1 DCV 10V        10.000V";
    gen.showTest("Signal Source Calibration", "Test 1 : DCV 10V", {line}, 0);
    gen.showValues({}, run.CurrentTest.PlusLimitText, {});
    gen.show();

    dialogs.expectMessage(QStringLiteral("No Reading"));
    QStringList behindTheBox;
    dialogs.showAs = [&](const common::MessageRequest&, common::MsgAnswer) {
        behindTheBox << child<QLabel>(&gen, "ReadPanel")->text() << stateShown(&gen);
    };
    QStringList panels, states, lines, marks;
    int pass = 0;
    logic.runLoop([&] {
        gen.showPass();
        // What the scale shows: the pointer, or an arrow at either end.
        const runval::ScaleView v = child<runval::DeviationScale>(&gen, "ScalePic")->view();
        marks << QStringLiteral("%1%2%3").arg(v.pointerShown ? "|" : "", v.leftArrow ? "<" : "",
                                              v.rightArrow ? ">" : "");
        panels << child<QLabel>(&gen, "ReadPanel")->text().trimmed();
        states << stateShown(&gen);
        lines << testsupport::TestListView(&gen).text(0);
        ++pass;
        if (pass == 3)
            instrument->pull();
        if (pass == 8)
            instrument->plugBack();
        run.StopRequest = pass == 10;
    });
    EXPECT_EQ(dialogs.shown().size(), 1U) << "one box for the loss";
    EXPECT_EQ(behindTheBox, QStringList({"", ""})) << "the screen shows no reading before the box comes";
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("COM3 lost (the device hung up): reconnect the instrument"))) << dialogs.last().text.toStdString();
    EXPECT_EQ(instrument->descriptorsOfPulledDevices(), QStringList());
    const QString ten = testsupport::Shown("10.0020V");
    EXPECT_EQ(panels, (QStringList{ten, ten, ten, "", "", "", "", "", ten, ten}));
    EXPECT_EQ(states.mid(3, 5), QStringList(5, QString())) << "no verdict while no reading is taken";
    EXPECT_EQ(marks, (QStringList{"|", "|", "|", "", "", "", "", "", "|", "|"}))
        << "no position without a reading";
    EXPECT_EQ(states.back(), QStringLiteral("TEST PASSED"));
    EXPECT_EQ(lines.mid(3, 5), QStringList(5, line)) << "the list's own line, without the live reading";
    EXPECT_TRUE(lines.back().contains(ten)) << lines.back().toStdString();
    EXPECT_TRUE(logic.hasReading());
}

// A reading far below the nominal puts the arrow at the scale's low end; the meter lost, the
// scale shows no position at all rather than keep the arrow in FAIL (LOW).
TEST_F(LostInstrumentScreens, AMeterLostAfterALowReadingLeavesNoMarkOnTheScale) {
    plugIn([](PtyPeer& p) { p.on("READ?\n", QByteArray("+0.00000000E+00\n")); });
    runval::GenFormLogic logic(run, dialogs, hooks, clock, &meterTest(), nullptr);
    ASSERT_TRUE(logic.load({}));
    runval::GenForm gen(logic, host, dialogs);
    gen.showTest("Signal Source Calibration", "Test 1 : DCV 10V", {"  1 DCV 10V        10.000V"}, 0);
    gen.showValues({}, run.CurrentTest.PlusLimitText, {});
    gen.show();
    dialogs.expectMessage(QStringLiteral("No Reading"));
    QList<bool> lowArrow, anyMark;
    int pass = 0;
    logic.runLoop([&] {
        gen.showPass();
        const runval::ScaleView v = child<runval::DeviationScale>(&gen, "ScalePic")->view();
        lowArrow << v.leftArrow;
        anyMark << (v.pointerShown || v.leftArrow || v.rightArrow || v.barsShown);
        if (++pass == 2)
            instrument->pull();
        run.StopRequest = pass == 4;
    });
    EXPECT_EQ(lowArrow.mid(0, 2), (QList<bool>{true, true})) << "the low reading's arrow";
    EXPECT_EQ(anyMark.mid(2), (QList<bool>{false, false})) << "no mark while the meter is lost";
}

// The pictures: the calibrator's box of a lost calibrator, the screen after it, its question
// on Enter, and the meter-read screen while its meter is lost. On a real display the whole
// screen is also taken as the window system shows it (xwd), frames and titles included.
TEST_F(LostInstrumentScreens, Screenshots) {
    const QString folder = qEnvironmentVariable("RUNVAL_SCREENS_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set RUNVAL_SCREENS_SHOTS to save the pictures";
    const auto save = [&folder](QWidget* window, const QString& name) {
        QTest::qWait(200);
        EXPECT_TRUE(window->grab().save(folder + "/" + name + ".png")) << name.toStdString();
        window->repaint();
        QTest::qWait(200);
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QProcess::execute(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent"),
                                                      QStringLiteral("-out"), folder + "/" + name + ".xwd"});
    };
    common::QtDialogService real;
    int boxes = 0;
    dialogs.showAs = [&](const common::MessageRequest& request, common::MsgAnswer answer) {
        const QString name = QStringLiteral("Lost-Box%1").arg(++boxes);
        testsupport::answerNextBoxWithKeys(answer, [&save, name](QWidget* box) { save(box, name); });
        real.message(request);
    };
    plugIn([](PtyPeer& p) {
        MakerScript::acknowledgeAll(p);
        p.on("READ?\n", QByteArray("+1.00020000E+01\n"));
    });
    runval::StandardDriver& calibrator = makersCalibrator();
    openMulForm(calibrator);
    instrument->pull();
    dialogs.expectMessage(QStringLiteral("8400/7400 Series Calibrator Not Responding"));
    openMulForm(calibrator);
    form->activateWindow();
    save(form.get(), QStringLiteral("Lost-MulForm-OutputNotSet"));
    dialogs.expectMessage(QStringLiteral("Output Not Set"), common::MsgAnswer::Cancel);
    typeAndEnter("10.01");

    ASSERT_TRUE(instrument->plugBack());
    form.reset();
    runval::GenFormLogic logic(run, dialogs, hooks, clock, &meterTest(), nullptr);
    ASSERT_TRUE(logic.load({}));
    runval::GenForm gen(logic, host, dialogs);
    gen.showTest("Signal Source Calibration - As Found - Procedure 1", "Test 1 : DCV 10V",
                 {"  1 DCV 10V        10.000V"}, 0);
    gen.showValues({}, run.CurrentTest.PlusLimitText, {});
    gen.show();
    dialogs.expectMessage(QStringLiteral("No Reading"));
    int pass = 0;
    logic.runLoop([&] {
        gen.showPass();
        if (++pass == 2)
            instrument->pull();
        run.StopRequest = pass == 4;
    });
    gen.activateWindow();
    save(&gen, QStringLiteral("Lost-GenForm-MeterLost"));
}

} // namespace lostscreenstest
