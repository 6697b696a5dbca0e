#include "calibration-run/testing/phase/TestingPhase.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/testing/forms/IdentFormRunWindow.h"
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "calibration-run/testing/screens-forms/MulForm.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/TestListLines.h"
#include "calibration-run/testing/sequencer/ProcedureRecords.h"
#include "calibration-run/testing/sequencer/RegisterStandardServices.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace runval {

using common::schema::TestKind;

namespace {

bool mulFormKind(TestKind k) {
    switch (k) {
    case TestKind::Dorvanex:
    case TestKind::Cont:
    case TestKind::Ins:
    case TestKind::VoltMeasure:
    case TestKind::BondRes:
    case TestKind::PATIns:
    case TestKind::PATLeak:
    case TestKind::PATC1C:
    case TestKind::PATC2C:
    case TestKind::TripTime:
    case TestKind::RCDMains:
    case TestKind::LoopBond:
    case TestKind::LoopMains:
    case TestKind::PresGauge:
        return true;
    default:
        return false;
    }
}

ListSections sectionsOf(const RunContext& run) {
    ListSections s;
    s.testSection = run.TestSection;
    s.calSection = run.CalSection;
    s.asFoundEnd = run.AsFoundEnd;
    s.adjustmentStart = run.AdjustmentStart;
    s.adjustmentEnd = run.AdjustmentEnd;
    s.mainsStart = run.MainsStart;
    s.mainsEnd = run.MainsEnd;
    return s;
}

} // namespace

// The sequencer's screens: the test screens come here; the review and the end of the run
// belong to the phase after testing.
class TestingPhase::Screens : public TestScreens, public MulFormHost {
public:
    Screens(TestingPhase& phase, const TestingServices& services)
        : phase_(phase), dialogs_(services.dialogs), calibrator_(services.calibrator),
          drivers_(services.drivers), hooks_(services.screenHooks ? services.screenHooks : &noHooks_) {}
    ~Screens() override { closeScreen(); }

    void ShowReview() override {
        closeScreen();
        phase_.next_->ShowReview();
    }
    void EndRun() override {
        closeScreen();
        phase_.next_->EndRun();
    }
    void ShowTestScreen(TestKind kind) override;
    void StoreTestResult(int row) override {
        RunContext& run = phase_.run_;
        if (runval::StoreTestResult(run.RunResults, row, storeInputs()))
            autoSave();
    }
    void StoreFaultResult(int row) override {
        RunContext& run = phase_.run_;
        if (runval::StoreFaultResult(run.RunResults, row, storeInputs()))
            autoSave();
    }
    void SetStandardsSafe() override {
        if (StandardDriver* calibrator = calibratorDriver())
            common::guard(u"makeSafe", [&] { calibrator->makeSafe(); });
    }
    void CloseProcedure() override {
        closeScreen();
        phase_.next_->runAbandoned();
    }

    // MulFormHost
    void TestAction(const QString& code) override {
        closeScreen();
        phase_.sequencer_->TestAction(code);
    }
    bool SelectListIndex(int index, QStringList& lines) override;
    int OutOfSpecPrompt(const QString& text) override;
    void ShowAbortDialog() override {
        // The dialog is modal over the running screen; a reading loop ends at the stop the
        // save sets, and the screen closes unless testing goes on.
        if (phase_.next_->AbortRun() != AfterTesting::AbortChoice::ContinueTesting)
            closeScreen();
    }
    int failMessageMode() const override { return phase_.run_.Options.OptFailMessage; }

    QWidget* screen() const { return form_; }

private:
    StoreInputs storeInputs() {
        RunContext& run = phase_.run_;
        return StoreInputs{run.CurrentTest,  run.Screen,       run.TestSection,   run.CalSection,
                           run.MarginalPass, run.ValuePattern, run.ReadingPattern};
    }
    void autoSave();
    void closeScreen() {
        if (logic_)
            logic_->close();
        if (form_) {
            form_->hide();
            form_->deleteLater();
        }
        form_.clear();
        logic_.reset();
    }
    void startReadback();
    // The calibrator's driver: the one given, else the laboratory's for the calibrator role.
    StandardDriver* calibratorDriver() const {
        if (calibrator_ || !drivers_)
            return calibrator_;
        return &drivers_->driver(StandardRole::Calibrator);
    }

    TestingPhase& phase_;
    common::DialogService& dialogs_;
    StandardDriver* calibrator_;
    StandardDrivers* drivers_;
    ScreenHooks noHooks_;
    ScreenHooks* hooks_;
    // Shared with a running readback loop, which keeps it alive until it returns.
    std::shared_ptr<MulFormLogic> logic_;
    QPointer<MulForm> form_;
    bool saveErrorShown_ = false;
};

void TestingPhase::Screens::ShowTestScreen(TestKind kind) {
    RunContext& run = phase_.run_;
    closeScreen();
    if (!mulFormKind(kind)) {
        dialogs_.show(QStringLiteral("Test Screen Not Available"),
                      QStringLiteral("Test ") + QString::number(run.TestNumber) + QStringLiteral(" (") +
                          run.CurrentTest.Title.trimmed() + QStringLiteral(") is a ") +
                          common::schema::kindWord(kind) +
                          QStringLiteral(" test, whose screen this version of the program does not have.") +
                          QStringLiteral("\r\rIt is left as not run and the next test follows."),
                      common::MsgIcon::Information);
        phase_.sequencer_->TestAction(QStringLiteral("P"));
        return;
    }
    logic_ = std::make_shared<MulFormLogic>(run, dialogs_, *hooks_, calibratorDriver());
    if (!logic_->load()) {
        logic_.reset();
        return;
    }
    form_ = new MulForm(*logic_, *this);
    form_->setAttribute(Qt::WA_DeleteOnClose, false);
    const auto sections = sectionsOf(run);
    QString caption =
        (kind == TestKind::PresGauge ? QStringLiteral("Pressure Gauge Calibration - ")
                                     : QStringLiteral("Multimeter Calibration - ")) +
        (run.TestSection == 3 ? QStringLiteral("After Adjustment") : QStringLiteral("As Found")) +
        QStringLiteral(" - Procedure ") + run.ProcName.trimmed();
    if (run.RunResults.hasRow(run.TestNumber) &&
        run.RunResults.row(run.TestNumber)[ResultRow::Prn_Type] == QLatin1String("3"))
        caption += QStringLiteral(" [Non-Printing]");
    QString title = QStringLiteral("Test ") + QString::number(run.TestNumber) + QStringLiteral(" : ") +
                    run.CurrentTest.Title;
    if (run.CurrentTest.FourWire)
        title += QStringLiteral(" : 4-Wire Mode");
    form_->setLimitTexts(run.CurrentTest.PlusLimitText, run.CurrentTest.UncertaintyText);
    form_->showTest(caption, title, TestListLines(run.RunResults, sections),
                    sections.indexOf(run.TestNumber));
    form_->show();
    if (!run.Scripts.ScriptMeas.isEmpty()) {
        // The before commands read the unit: the readback loop runs once the screen is up.
        form_->hideEntry();
        QTimer::singleShot(0, form_.data(), [this] { startReadback(); });
    }
}

void TestingPhase::Screens::startReadback() {
    std::shared_ptr<MulFormLogic> logic = logic_;
    QPointer<MulForm> form = form_;
    if (!logic || !form)
        return;
    MulFormLogic::ReadbackSetup setup;
    if (const ProcedureRecord* rec = phase_.sequencer_->records().current()) {
        const QString& pre = (*rec)[TestField::PreCom];
        const int marker = static_cast<int>(pre.indexOf(QLatin1String(">READBACK")));
        setup.readbackScript = marker >= 0 ? pre.mid(marker + 9 + 2) : pre;
        setup.delayField = (*rec)[TestField::DelayBeforeMeasurement];
        const QString samples = (*rec)[TestField::MinNoSamp].trimmed();
        setup.minSamples = samples.isEmpty() || samples.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0
                               ? 3
                               : samples.toInt();
    }
    setup.proceedOnPass = phase_.run_.CurrentTest.ProceedOnPass;
    const auto end = logic->runReadback(*phase_.clock_, setup, [form] {
        if (form)
            form->showReadback();
    });
    // The screen may have gone while the loop pumped events: only a live one steps on.
    if (end == MulFormLogic::ReadbackEnd::AutoStep && form && !logic->closed())
        form->ProcessTest();
}

bool TestingPhase::Screens::SelectListIndex(int index, QStringList& lines) {
    RunContext& run = phase_.run_;
    const ListSections sections = sectionsOf(run);
    if (index == sections.indexOf(run.TestNumber))
        return false;
    const int previous = run.TestNumber;
    const int picked = sections.recordAt(index);
    const ListPick pick = CheckListPick(run.RunResults, picked, sections);
    if (pick == ListPick::CommentLine) {
        run.TestNumber = picked;
        common::guard(u"EnterTestComment", [&] { phase_.sequencer_->EnterTestComment(); });
        run.TestNumber = previous;
        lines = TestListLines(run.RunResults, sections);
        return false;
    }
    if (pick != ListPick::Accepted) {
        QApplication::beep();
        dialogs_.show(ListPickCaption(), ListPickRefusal(pick), common::MsgIcon::Information);
        return false;
    }
    const TestKind kind = run.CurrentTest.kind();
    if (kind != TestKind::PresSource && kind != TestKind::PresGauge && kind != TestKind::PresTrans &&
        kind != TestKind::PresSwitch)
        SetStandardsSafe();
    // Only a test with a reading (typed, read or adjusted) is stored: one left untouched stays
    // "not run" rather than being stored as its nominal.
    if (logic_ && logic_->hasReading())
        StoreTestResult(previous);
    run.StopRequest = true;
    closeScreen();
    run.TestNumber = picked;
    phase_.sequencer_->SeekCurrentTest();
    phase_.sequencer_->SkipCalibrationTests();
    phase_.sequencer_->PromptForSection();
    phase_.sequencer_->LoadCurrentTest();
    return true;
}

int TestingPhase::Screens::OutOfSpecPrompt(const QString& text) {
    const int mode = phase_.run_.Options.OptFailMessage;
    if (mode == 0)
        return 5;
    if (mode != 1 && mode != 2)
        return 0;
    const QChar cr(u'\r');
    QString body = text + cr + cr;
    if (mode == 1)
        body += QStringLiteral("Click Abort to quit the calibration run or") + cr + cr +
                QStringLiteral("Retry to try again.") + cr + cr +
                QStringLiteral("(Ignore is currently disabled).");
    else
        body += QStringLiteral("Click Abort to quit the calibration run,") + cr + cr +
                QStringLiteral("Retry to try again, or") + cr + cr +
                QStringLiteral("Ignore to continue onto the next test.");
    const auto answer = dialogs_.show(QStringLiteral("The current test is out of specification"), body,
                                      common::MsgIcon::Exclamation, common::MsgButtons::AbortRetryIgnore);
    switch (answer) {
    case common::MsgAnswer::Abort:
        return 3;
    case common::MsgAnswer::Ignore:
        return 5;
    default:
        return 4;
    }
}

void TestingPhase::Screens::autoSave() {
    RunContext& run = phase_.run_;
    RunWindow* window = phase_.window_.get();
    if (window)
        window->setActionText(QStringLiteral("Autosaving..."));
    const auto error =
        WriteRecoveryFile(run.Paths.DataPath, run.Unit.CurInstId, run.RunResults, run.TestCount);
    if (window)
        window->setActionText(QString());
    if (error && !saveErrorShown_) {
        // Shown once: the run goes on, the next stored result tries again.
        saveErrorShown_ = true;
        if (window)
            window->setActionText(QStringLiteral("Recovery file not written: ") + *error);
    }
}

TestingPhase::TestingPhase(RunContext& run, const TestingServices& services, IdentForm* mainWindow)
    : run_(run), screens_(std::make_unique<Screens>(*this, services)), dialogs_(services.dialogs),
      clock_(&services.clock) {
    SequencerServices s;
    s.dialogs = &services.dialogs;
    s.clock = &services.clock;
    if (mainWindow) {
        window_ = std::make_unique<IdentFormRunWindow>(*mainWindow);
        s.window = window_.get();
    }
    s.screens = screens_.get();
    standards_ = std::make_unique<RegisterStandardServices>(run_);
    s.standards = standards_.get();
    sequencer_ = std::make_unique<TestSequencer>(run_, s);
}

TestingPhase::~TestingPhase() = default;

void TestingPhase::handOverTo(AfterTesting* next) {
    next_ = next ? next : &noNext_;
}

void TestingPhase::prepare() {
    if (!run_.ProcDb)
        return;
    sequencer_->setRecords(ProcedureRecords::fromOpened(*run_.ProcDb));
    sequencer_->PrepareProcedure();
}

void TestingPhase::PositionRunStart() {
    sequencer_->PositionRunStart();
}

void TestingPhase::LoadCurrentTest() {
    sequencer_->LoadCurrentTest();
}

void TestingPhase::start() {
    if (!run_.ProcDb)
        return;
    sequencer_->PositionRunStart();
    sequencer_->LoadCurrentTest();
}

void TestingPhase::abandon() {
    next_->runAbandoned();
}

void TestingPhase::LoadRecoveryFile(const QString& systemId) {
    const RecoveryLoad load =
        ReadRecoveryFile(run_.Paths.DataPath, systemId, run_.RunResults, run_.TestCount);
    if (load.ok)
        dialogs_.show(RecoverySuccessCaption(), RecoverySuccessText(systemId), common::MsgIcon::Exclamation);
    else
        dialogs_.show(RecoveryFailureCaption(), RecoveryFailureText(systemId, load.error),
                      common::MsgIcon::Exclamation);
}

QWidget* TestingPhase::testScreen() const {
    return screens_->screen();
}

void TestingPhase::ShowAbortDialog() {
    screens_->ShowAbortDialog();
}

bool TestingPhase::closeWindow(WindowKind /*window*/) {
    return false;
}

} // namespace runval
