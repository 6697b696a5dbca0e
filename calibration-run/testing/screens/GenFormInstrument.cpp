/*
 * Sets up, reads and releases the measuring instrument of one screen. setUp opens the port before
 * it sends an output or range, startReader primes a meter or arms the external reader, and
 * takeReading then gives one text per call or leaves the reason in the view's status. A lost
 * reading passes through noteLoss and tellLoss, which share the untold_ and lossTold_ state so
 * that a run of failures gives one box. Waits and reads watch the closed flag and the run's stop
 * request, both of which can change while they last.
 */
#include "calibration-run/testing/screens/GenFormInstrument.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/MeterRanges.h"
#include "calibration-run/instruments/drivers/MeterReads.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibMailbox.h"
#include "calibration-run/instruments/ports/StatusSink.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/GenFormView.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"

#include <cmath>
#include <utility>

namespace runval {

using common::schema::TestKind;

namespace {
// The colour the tester's driver gives the sample panel while it waits for START.
const QColor kGenTesterWaiting(128, 0, 0);
} // namespace

// The closed flag and the view are kept as references: a screen that closes during a reading is
// seen by the cancel checks without a call into this class. The driver and the mailbox may be
// null, and the methods test for that before using them.
GenFormInstrument::GenFormInstrument(TestRun& run, ScreenValues& values, common::DialogService& dialogs,
                                     ScreenHooks& hooks, common::Clock& clock, StandardDriver* meter,
                                     GpibMailbox* mailbox, GenFormView& view, const bool& closed)
    : run_(run), values_(values), dialogs_(dialogs), hooks_(hooks), clock_(clock), meter_(meter),
      mailbox_(mailbox), view_(view), closed_(closed) {}

// A model without a reading screen, or the demo meter, needs no port or setting and leaves at
// once. For the others the port comes first, because a serial instrument gets its output or range
// through it.
void GenFormInstrument::setUp() {
    const auto& t = run_.CurrentTest;
    const auto& roles = run_.Roles;
    const ModelProfile& profile = ProfileOf(t.ModelCode.trimmed());
    if (!profile.readingScreen || profile.reach == Reach::Demo)
        return;
    // The instruments on a serial port are reached through the port opened here.
    const auto open = [&](int port, bool linesOff) {
        common::guard(u"OpenComPort", [&] { hooks_.OpenComPort(port, linesOff); });
    };
    const auto output = [&] {
        if (meter_)
            common::guard(u"setOutput", [&] {
                SetDriverOutput(*meter_, run_, values_, hooks_.instruments(), dialogs_, t.NominalText);
            });
    };
    switch (profile.screenPort) {
    case ScreenPort::Tester:
        open(roles.TesterComPort, profile.portLinesOff);
        break;
    case ScreenPort::Dpi515:
        open(roles.Dpi515ComPort, profile.portLinesOff);
        break;
    case ScreenPort::Calibrator:
        open(roles.CalibratorComPort, profile.portLinesOff);
        break;
    case ScreenPort::Meter:
        // The meter's address doubles as its port number when it lies below the profile's limit:
        // with a limit of 5, address 3 opens port 3, while address 5 opens nothing.
        if (roles.MeterAddress < profile.serialBelowAddress)
            open(roles.MeterAddress, profile.portLinesOff);
        break;
    case ScreenPort::None:
        break;
    }
    // A tester or a pressure controller reads what it was set to (the controller's driver
    // waits for the set point); the oscilloscope module reads as it stands.
    if (profile.screenSetUp == ScreenSetUp::Output)
        output();
    // The range goes only to a driver that is present; the port above is opened even without one.
    if (profile.screenSetUp != ScreenSetUp::Range || !meter_)
        return;
    common::guard(u"setRange", [&] {
        MeterSettings settings;
        settings.function = t.MeterFunction;
        settings.range = t.InstRange;
        settings.digits = t.MeterDigits;
        settings.procedure = run_.Setup.ProcName;
        TakeDriverOutcome(run_, dialogs_, meter_->setRange(settings));
    });
}

GenFormInstrument::ReaderStart GenFormInstrument::startReader() {
    const auto& t = run_.CurrentTest;
    const ModelProfile& profile = ProfileOf(t.ModelCode.trimmed());
    // Card 2 discards a first reading, card 1 arms the mailbox further down; with another card
    // type the method falls through to Ready.
    if (run_.Program.Cards.IeeeCardType == 2 && meter_ && profile.primedFirstReading) {
        const CancelToken cancel([this] { return closed_ || run_.StopRequest; });
        // The reading is discarded; a missing one is still said.
        common::guard(u"PrimeMeter", [&] {
            const Reading primed = meter_->takeReading(cancel);
            if (!primed.taken() && !primed.stopped)
                noteLoss(primed);
            // Told at once, which also sets lossTold_: if the loop's first reading is lost too,
            // the operator does not get a second box for the same loss.
            tellLoss();
        });
    }
    if (run_.Program.Cards.IeeeCardType != 1 || !mailbox_ ||
        profile.readsWithoutReader(run_.Roles.MeterAddress))
        return ReaderStart::Ready;
    if (!mailbox_->MailboxArmMeter(GpibMailbox::MeterLetter(t.ModelCode.trimmed()),
                                   run_.Roles.MeterAddress)) {
        view_.status = QStringLiteral("GPIB Timeout");
        return ReaderStart::Timeout;
    }
    view_.status.clear();
    return ReaderStart::Ready;
}

// The exemptions match those of startReader, so a meter that was never armed is not waited for.
// Otherwise a reading is due only while the mailbox status is exactly "R".
bool GenFormInstrument::readNow() {
    const QString model = run_.CurrentTest.ModelCode.trimmed();
    if (run_.Program.Cards.IeeeCardType != 1 || !mailbox_ ||
        ProfileOf(model).readsWithoutReader(run_.Roles.MeterAddress))
        return true;
    return mailbox_->readStatus() == QLatin1String("R");
}

std::optional<QString> GenFormInstrument::takeReading() {
    auto& t = run_.CurrentTest;
    const QString model = t.ModelCode.trimmed();
    const ModelProfile& profile = ProfileOf(model);
    Reading r;
    // The demo meter is tested before the driver, since it reads without one.
    if (profile.reach == Reach::Demo) {
        r = ReadDemoMeter(values_.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance, clock_);
    } else if (!meter_) {
        r = Reading::none(QStringLiteral("The ") + model +
                          QStringLiteral(" is not connected to the program."));
    } else {
        const CancelToken cancel([this] { return closed_ || run_.StopRequest; });
        if (profile.readsLoadCurrent && (t.kind() == TestKind::PATC1VL || t.kind() == TestKind::PATC2VL)) {
            // The load current first, read as a current test, then the voltage under load.
            const QString own = t.TestKind;
            // The run's test kind is changed just for the current reading and put back before the
            // voltage is read, so the later steps see the test's own kind.
            t.TestKind = common::schema::kindWord(TestKind::PATC1C);
            const Reading current = meter_->takeReading(cancel);
            if (!current.taken() && !current.stopped)
                noteLoss(current);
            t.TestKind = own;
            if (current.taken()) {
                const double c = ValueOfText(current.text);
                // Only a higher finite current replaces the kept one: after 2.0 a reading of 1.5
                // leaves both number and title text at 2.0. Text that gives no finite number is
                // passed over.
                if (std::isfinite(c) && (!loadCurrent_ || c > *loadCurrent_)) {
                    loadCurrent_ = c;
                    loadCurrentText_ = current.text.trimmed();
                }
                t.Title = QStringLiteral("Voltage (") + loadCurrentText_ + QStringLiteral(" Load)");
            }
        }
        r = meter_->takeReading(cancel);
        // The instrument's own pace: the next reading waits, with window events running.
        if (const double wait = profile.readingWaitSeconds; wait > 0)
            clock_.waitWithEvents(wait, [this] { return closed_ || run_.StopRequest; });
    }
    // A reading that was stopped on request is not a loss: it leaves its reason in the status but
    // starts no box.
    readingLost_ = !r.taken() && !r.stopped;
    if (!r.taken()) {
        view_.status = r.reason;
        if (readingLost_)
            noteLoss(r);
        return std::nullopt;
    }
    lossTold_ = false; // readings came again: a later loss is a new one
    view_.status.clear();
    return r.text;
}

// The first loss stands until it is told, so a lost load current is not replaced by the lost
// voltage that follows it. Once told, further losses are dropped until a reading succeeds.
void GenFormInstrument::noteLoss(const Reading& reading) {
    if (!lossTold_ && !untold_)
        untold_ = reading;
}

void GenFormInstrument::tellLoss() {
    if (!untold_)
        return;
    // The kept loss is emptied and marked as told before the box opens, so a call made while the
    // box is up finds nothing to show.
    const Reading reading = *std::exchange(untold_, std::nullopt);
    lossTold_ = true;
    if (reading.box) {
        ShowReadingBox(dialogs_, reading);
        return;
    }
    dialogs_.show(QStringLiteral("No Reading"),
                  QStringLiteral("No reading from the ") + run_.CurrentTest.ModelCode.trimmed() +
                      QStringLiteral(": ") + reading.reason,
                  common::MsgIcon::Exclamation);
}

void GenFormInstrument::idle() {
    if (mailbox_)
        mailbox_->writeStatus(QStringLiteral("N"));
}

void GenFormInstrument::clearTesterPanel() {
    // Black differs from the waiting colour, so the next showTesterState does not report red from
    // the previous test.
    if (testerPanel_)
        testerPanel_->setSamplePanel({}, QColor(Qt::black));
}

void GenFormInstrument::showTesterState() {
    if (!testerPanel_)
        return;
    view_.sampleText = testerPanel_->samplePanelText();
    // Red depends on an exact colour match: a driver that writes another shade would not be shown
    // as waiting.
    view_.testerRed = testerPanel_->samplePanelColor() == kGenTesterWaiting;
}

} // namespace runval
