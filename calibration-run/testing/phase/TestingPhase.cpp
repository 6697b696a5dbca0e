#include "calibration-run/testing/phase/TestingPhase.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/windows/PicForm.h"
#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/drivers/SafeState.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibMailbox.h"
#include "calibration-run/testing/forms/IdentFormRunWindow.h"
#include "calibration-run/testing/phase/RunCommandRules.h"
#include "calibration-run/testing/phase/ScreenWindowRules.h"
#include "calibration-run/testing/phase/ScriptWindows.h"
#include "calibration-run/testing/phase/TypedAhead.h"
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "calibration-run/testing/screens-forms/GenForm.h"
#include "calibration-run/testing/screens-forms/MulForm.h"
#include "calibration-run/testing/screens-forms/PromptScreens.h"
#include "calibration-run/testing/screens-forms/ScopeForm.h"
#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "calibration-run/testing/screens-forms/ValueForm.h"
#include "calibration-run/testing/screens-forms/YNform.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/PromptLogic.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/TestListLines.h"
#include "calibration-run/testing/screens/TestListModel.h"
#include "calibration-run/testing/sequencer/ProcedureRecords.h"
#include "calibration-run/testing/sequencer/RegisterStandardServices.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/files/FileLayer.h"
#include "common/gui/Centering.h"
#include "common/gui/FocusReturn.h"
#include "common/helpers/SharedHelpers.h"
#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/ProcessService.h"
#include "common/text/NumberReading.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <utility>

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

bool genFormKind(TestKind k) {
    switch (k) {
    case TestKind::Falwick:
    case TestKind::TestVolt:
    case TestKind::BondCurrent:
    case TestKind::ContCurr:
    case TestKind::TripCurrent:
    case TestKind::PATC1V:
    case TestKind::PATC1VL:
    case TestKind::PATC2V:
    case TestKind::PATC2VL:
    case TestKind::PresSource:
    case TestKind::PresTrans:
    case TestKind::PresSwitch:
        return true;
    default:
        return false;
    }
}

// The window caption of a test screen: its name, the section and the procedure.
ListSections sectionsOf(const TestRun& run) {
    ListSections s;
    s.testSection = run.TestSection;
    s.calSection = run.Setup.CalSection;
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
          drivers_(services.drivers), hooks_(services.screenHooks ? services.screenHooks : &noHooks_),
          services_(services), windowRules_([this] { return static_cast<QWidget*>(phase_.mainWindow_); },
                                            [this] { phase_.ShowAbortDialog(); }) {}
    // The program is ending: the screen goes without its after commands (the hooks may be gone).
    ~Screens() override { closeScreen(false); }

    void ShowReview() override {
        closeScreen();
        phase_.next_->ShowReview();
    }
    void EndRun() override {
        closeScreen();
        phase_.next_->EndRun();
    }
    void ShowTestScreen(TestKind kind) override;
    void ShowPicturePrompt(const QString& picture) override;
    void ShowTextPrompt(const QString& text) override;
    // A new test is loaded: the last screen's result is gone with the old one.
    void ClearTestWorkingValues() override {
        closedResult_.reset();
        lastValues_ = ScreenValues{};
    }
    void SetStandardsSafe() override {
        // The laboratory's drivers: the test's own standard by its model code, a box naming
        // one that could not be made safe. Without them, the calibrator given.
        if (drivers_ && !calibrator_) {
            common::guard(u"SetStandardsSafe", [&] {
                ShowDriverBoxes(dialogs_,
                                runval::SetStandardsSafe(*drivers_, phase_.run_.Scripts.SavedComPort));
            });
            return;
        }
        if (StandardDriver* calibrator = calibratorDriver())
            common::guard(u"makeSafe", [&] { ShowDriverBoxes(dialogs_, calibrator->makeSafe().boxes()); });
    }
    void CloseProcedure() override {
        closeScreen();
        phase_.next_->runAbandoned();
    }
    void LookupReportName() override { phase_.next_->LookupReportName(); }
    void useHooks(ScreenHooks* hooks) {
        hooks_ = hooks ? hooks : services_.screenHooks ? services_.screenHooks : &noHooks_;
    }

    // MulFormHost
    // The sequencer decides the step; the result it names is stored here, before the walk
    // goes on.
    void TestAction(const QString& code) override {
        // What the engineer types from now on is for the next screen.
        typedAhead_.hold(phase_.mainWindow_);
        closeScreen();
        const TestStep step = phase_.walk_.sequencer().BeginAction(code);
        if (step.store == TestStep::Store::Result)
            common::guard(u"StoreTestResult", [&] { storeTestResult(step.row, currentResult()); });
        else if (step.store == TestStep::Store::Fault)
            common::guard(u"StoreFaultResult", [&] { storeFaultResult(step.row); });
        phase_.walk_.sequencer().FinishAction(step);
        if (!screen())
            typedAhead_.refuse();
    }
    bool SelectListIndex(int index, QStringList& lines) override;
    int OutOfSpecPrompt(const QString& text) override;
    void closeTestScreen() { closeScreen(); }
    void runScript(const QString& script) { hooks_->RunCommandScript(script, lastValues_); }
    void ShowAbortDialog() override {
        // The dialog is modal over the running screen; a reading loop ends at the stop the
        // save sets, and the screen closes unless testing goes on.
        if (phase_.next_->AbortRun() != AfterTesting::AbortChoice::ContinueTesting)
            closeScreen();
    }
    int failMessageMode() const override { return phase_.run_.Program.Options.OptFailMessage; }
    void toggleAutoStep() override {
        TestRun& run = phase_.run_;
        run.AutoStep = !run.AutoStep;
        if (RunWindow* window = phase_.walk_.window())
            window->setChecked(RunMenuItem::AutoStep, run.AutoStep);
    }
    void popUpHelpMenu() override {
        if (IdentForm* main = phase_.mainWindow_)
            if (auto* help = main->findChild<QMenu*>(QStringLiteral("HelpMenu")); help && help->isEnabled())
                help->popup(QCursor::pos());
    }

    QWidget* screen() const { return form_ ? static_cast<QWidget*>(form_) : other_.data(); }
    // The prompt screen before a test, when it is the one open.
    QWidget* promptScreen(WindowKind window) const {
        QWidget* open = other_.data();
        if (window == WindowKind::PmtScrn && dynamic_cast<PmtScrn*>(open))
            return open;
        if (window == WindowKind::BefTestScrn && dynamic_cast<BefTestScrn*>(open))
            return open;
        return nullptr;
    }

private:
    void storeTestResult(int row, const JudgedResult& result) {
        if (runval::StoreTestResult(phase_.run_.RunResults, row, result, storeInputs()))
            autoSave();
    }
    void storeFaultResult(int row) {
        if (runval::StoreFaultResult(phase_.run_.RunResults, row, storeInputs()))
            autoSave();
    }
    // The judged result of the open screen, else of the test's screen that closed last; a
    // test no screen judged gives the screen values with no letter.
    JudgedResult currentResult() const {
        if (logic_)
            return logic_->result();
        if (otherResult_)
            return otherResult_();
        if (closedResult_)
            return *closedResult_;
        return JudgedResultOf(lastValues_, phase_.run_.CurrentTest, QString());
    }
    StoreInputs storeInputs() {
        TestRun& run = phase_.run_;
        return StoreInputs{run.CurrentTest,  run.TestSection,  run.Setup.CalSection,
                           run.MarginalPass, run.ValuePattern, run.ReadingPattern};
    }
    void autoSave();
    TestListModel& runList(const ListSections& sections) {
        runList_.showRun(phase_.run_.RunResults, sections);
        return runList_;
    }
    // `afterCommands`: a screen that ran its before commands runs its after commands as it
    // closes (the unit-sourced, manual value and yes/no screens).
    void closeScreen(bool afterCommands = true) {
        // The closing screen's values stay for what follows it: its after commands, a store.
        if (logic_)
            lastValues_ = logic_->values();
        else if (otherValues_)
            lastValues_ = otherValues_();
        if (afterCommands && (logic_ || otherResult_))
            closedResult_ = currentResult(); // kept for the step that follows the close
        if (logic_)
            logic_->close();
        const bool mulForm = form_;
        typedAhead_.retire(form_);
        form_.clear();
        logic_.reset();
        // A screen's after commands run with stop requests held off.
        const auto runAfterCommands = [this] {
            TestRun& run = phase_.run_;
            run.StopRequest = false;
            common::guard(u"RunTestCommands", [&] { hooks_->RunTestCommands(false, lastValues_); });
            run.StopRequest = true;
        };
        if (mulForm && afterCommands) {
            // The calibrator screen's unloading: its after commands and the UUT program items.
            runAfterCommands();
            showUutProgramItems(false);
        }
        if (closeOther_)
            closeOther_();
        typedAhead_.retire(other_);
        other_.clear();
        closeOther_ = nullptr;
        otherHasReading_ = nullptr;
        otherResult_ = nullptr;
        otherValues_ = nullptr;
        otherLogic_.reset();
        if (std::exchange(otherAfterCommands_, false) && afterCommands)
            runAfterCommands();
    }
    void startReadback();
    // The screen's activation: the unit's external control program (once, or its reading
    // loop), then the readback loop of the before commands.
    void activateMulForm();
    // The screen's texts in the laboratory's language, read once per language.
    const common::lang::LanguageTable& mulFormCaptions();
    // The main window's UUT program items as the current test names its programs, and
    // "S&et to Non-Printing" enabled; `shown` false hides and disables them (the screen unloads).
    void showUutProgramItems(bool shown);
    // The calibrator's driver: the one given, else the laboratory's for the calibrator role.
    StandardDriver* calibratorDriver() const {
        if (calibrator_ || !drivers_)
            return calibrator_;
        return &drivers_->driver(StandardRole::Calibrator);
    }
    // Shows a test screen owned by the main window, over it, a little above its middle.
    // Keys typed ahead for it are given to it when it takes a typed reading: false when they
    // left it (an Enter stored its reading), and it is no longer the open screen.
    bool present(QWidget* screen) {
        windowRules_.follow(screen);
        common::gui::PresentOwnedWindow(screen, phase_.mainWindow_);
        const auto* test = qobject_cast<const TestScreenBase*>(screen);
        typedAhead_.giveTo(screen, test && test->takesTypedReading());
        return this->screen() == screen;
    }
    // The other screens: the window, its logic (kept alive by a running loop) and how to
    // close it and ask whether it took a reading.
    template <class Logic>
    void adopt(QWidget* window, std::shared_ptr<Logic> logic, bool afterCommands = true) {
        other_ = window;
        otherAfterCommands_ = afterCommands;
        other_->setAttribute(Qt::WA_DeleteOnClose, false);
        otherLogic_ = logic;
        closeOther_ = [weak = std::weak_ptr<Logic>(logic)] {
            if (auto l = weak.lock())
                l->close();
        };
        otherHasReading_ = [weak = std::weak_ptr<Logic>(logic)] {
            auto l = weak.lock();
            return l && l->hasReading();
        };
        otherResult_ = [weak = std::weak_ptr<Logic>(logic), this] {
            auto l = weak.lock();
            return l ? l->result() : JudgedResultOf(lastValues_, phase_.run_.CurrentTest, QString());
        };
        otherValues_ = [weak = std::weak_ptr<Logic>(logic), this] {
            auto l = weak.lock();
            return l ? l->values() : lastValues_;
        };
    }
    void showGenForm();
    void showValueForm();
    void showScopeForm();
    void showYNform();
    void runGenLoop(const std::shared_ptr<GenFormLogic>& logic);
    dio::DioCard* flashCard() const;
    // The driver of the instrument that reads a unit-sourced test: the one the program
    // gives for the model, else the laboratory's for the role that holds the model.
    StandardDriver* measuringDriver(const QString& model) const {
        if (services_.measuringDriver)
            return services_.measuringDriver(model);
        if (!drivers_)
            return nullptr;
        const StandardRoles& roles = phase_.run_.Roles;
        if (const std::optional<StandardRole> role = ProfileOf(model).readingRole)
            return &drivers_->driver(*role);
        if (model == roles.CalibratorModel.trimmed() && model != roles.MeterModel.trimmed())
            return &drivers_->driver(StandardRole::Calibrator);
        return &drivers_->driver(StandardRole::Meter);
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
    const TestingServices services_;
    QPointer<QWidget> other_;
    std::shared_ptr<void> otherLogic_;
    std::function<void()> closeOther_;
    std::function<bool()> otherHasReading_;
    std::function<JudgedResult()> otherResult_;
    std::function<ScreenValues()> otherValues_;
    std::optional<JudgedResult> closedResult_;
    // The values of the screen that closed last (none since the test was loaded: blank).
    ScreenValues lastValues_;
    // Keys typed between leaving a screen and the next one having the keys.
    TypedAhead typedAhead_;
    // The screens' windows closed by the window manager, and the main window's menus.
    ScreenWindowRules windowRules_;
    bool otherAfterCommands_ = false;
    bool saveErrorShown_ = false;
    RecoveryWriter recovery_;
    // The test list of every screen of the run: one model, its lines made as they are shown.
    TestListModel runList_;
    common::lang::LanguageTable mulFormCaptions_;
    QString mulFormCaptionsKey_;

public:
    // The main window's "Run UUT Control Program" (F1, `adjustment` false) and "Run UUT
    // Adjustment Program" (F2) on the open screen of the current test's kind.
    void runUutProgram(bool adjustment);
};

void TestingPhase::Screens::ShowTestScreen(TestKind kind) {
    TestRun& run = phase_.run_;
    closeScreen();
    if (genFormKind(kind))
        return showGenForm();
    if (kind == TestKind::YesNo || kind == TestKind::PATLoad)
        return showYNform();
    if (kind == TestKind::Value)
        return showValueForm();
    if (kind == TestKind::Harnlode)
        return showScopeForm();
    if (!mulFormKind(kind)) {
        dialogs_.show(QStringLiteral("Test Screen Not Available"),
                      QStringLiteral("Test ") + QString::number(run.TestNumber) + QStringLiteral(" (") +
                          run.CurrentTest.Title.trimmed() + QStringLiteral(") is a ") +
                          common::schema::kindWord(kind) +
                          QStringLiteral(" test, whose screen this version of the program does not have.") +
                          QStringLiteral("\r\rIt is left as not run and the next test follows."),
                      common::MsgIcon::Information);
        phase_.walk_.sequencer().TestAction(QStringLiteral("P"));
        return;
    }
    // Loading lets window events run (the ramp, the before commands): the logic is held here
    // until it returns, and a screen closed or replaced meanwhile is not shown.
    const auto logic =
        std::make_shared<MulFormLogic>(run, dialogs_, *hooks_, calibratorDriver(), &services_.clock);
    logic->setCaptions(mulFormCaptions());
    logic_ = logic;
    if (!logic->load() || logic->closed() || logic_ != logic) {
        if (logic_ == logic)
            logic_.reset();
        return;
    }
    form_ = new MulForm(*logic_, *this);
    form_->setAttribute(Qt::WA_DeleteOnClose, false);
    form_->keepLogic(logic_);
    form_->InitLang();
    const auto sections = sectionsOf(run);
    form_->setLimitTexts(run.CurrentTest.PlusLimitText, run.CurrentTest.UncertaintyText);
    form_->showTest(logic_->look().windowCaption(), logic_->look().titleText(), runList(sections),
                    sections.indexOf(run.TestNumber));
    showUutProgramItems(true);
    if (!run.Scripts.ScriptMeas.isEmpty())
        form_->hideEntry(); // the before commands read the unit
    if (!present(form_))
        return;
    if (logic_->loops().hasExternalProgram() || !run.Scripts.ScriptMeas.isEmpty())
        QTimer::singleShot(0, form_.data(), [this] { activateMulForm(); });
}

const common::lang::LanguageTable& TestingPhase::Screens::mulFormCaptions() {
    const ProgramPaths& paths = phase_.run_.Program.Paths;
    if (common::lang::isEnglish(paths.LanguageName)) {
        mulFormCaptions_ = {};
        mulFormCaptionsKey_.clear();
        return mulFormCaptions_;
    }
    const QString key = paths.LanguageDatabasePath + QChar(u'\n') + paths.LanguageName;
    if (key != mulFormCaptionsKey_) {
        mulFormCaptions_ = common::lang::LanguageTable::load(paths.LanguageDatabasePath, paths.LanguageName,
                                                             QStringLiteral("RVScreen 1"));
        mulFormCaptionsKey_ = key;
    }
    return mulFormCaptions_;
}

void TestingPhase::Screens::showUutProgramItems(bool shown) {
    const CurrentTestData& t = phase_.run_.CurrentTest;
    setUutProgramItems(phase_.mainWindow_, shown, shown && !t.ExtConProg.trimmed().isEmpty(),
                       shown && !t.ExtCalProg.trimmed().isEmpty());
}

void TestingPhase::Screens::activateMulForm() {
    const std::shared_ptr<MulFormLogic> logic = logic_;
    QPointer<MulForm> form = form_;
    if (!logic || !form || logic->closed())
        return;
    if (logic->loops().hasExternalProgram()) {
        if (!logic->loops().externalReads()) {
            form->RunExtProg();
        } else {
            form->showAutoInput();
            int minSamples = 3;
            if (const ProcedureRecord* rec = phase_.walk_.sequencer().records().current())
                minSamples = MinSamplesOf((*rec)[TestField::MinNoSamp]);
            const auto view = form->loopView();
            const auto end = logic->loops().runExternalLoop(minSamples, *view);
            // The screen may have gone while the loop let events run: only a live one steps on.
            if (end == MulFormLoops::ExternalEnd::AutoStep && form && !logic->closed())
                form->RunExtAdj();
        }
    }
    if (form && !logic->closed() && !phase_.run_.Scripts.ScriptMeas.isEmpty())
        startReadback();
}

void TestingPhase::Screens::runUutProgram(bool adjustment) {
    // The screen's logic is held while the program runs: the screen may close meanwhile.
    const TestKind kind = phase_.run_.CurrentTest.kind();
    const auto run = [adjustment](auto* form) {
        common::guard(u"RunUutProgram", [&] {
            if (adjustment)
                form->RunExtAdj();
            else
                form->RunExtProg();
        });
    };
    if (kind == TestKind::Dorvanex) {
        const std::shared_ptr<MulFormLogic> keep = logic_;
        if (QPointer<MulForm> form = form_)
            run(form.data());
    } else if (kind == TestKind::Falwick || (adjustment && kind == TestKind::Value)) {
        // The unit-sourced and manual value screens.
        const std::shared_ptr<void> keep = otherLogic_;
        if (QPointer<TestScreenBase> form = qobject_cast<TestScreenBase*>(other_.data()))
            run(form.data());
    }
}

void TestingPhase::Screens::showGenForm() {
    TestRun& run = phase_.run_;
    StandardDriver* meter = measuringDriver(run.CurrentTest.ModelCode.trimmed());
    auto logic =
        std::make_shared<GenFormLogic>(run, dialogs_, *hooks_, services_.clock, meter, services_.mailbox);
    const ScreenCaptions words(run, screen_tables::kGenForm);
    logic->setCaptions(words.table());
    logic->instrument().setTesterPanel(phase_.mainWindow_ ? &phase_.mainWindow_->status() : nullptr);
    GenFormRecord record;
    if (const ProcedureRecord* rec = phase_.walk_.sequencer().records().current()) {
        record.preCom = (*rec)[TestField::PreCom];
        record.delayField = (*rec)[TestField::DelayBeforeMeasurement];
        record.minNoSamp = (*rec)[TestField::MinNoSamp];
        record.noise = (*rec)[TestField::Noise];
        record.meterRange = (*rec)[TestField::MeterRange];
    }
    if (!logic->load(record))
        return;
    // The reader must be idle before it is armed; the operator may wait again or leave.
    while (logic->instrument().startReader() == GenFormInstrument::ReaderStart::Timeout) {
        const auto answer = dialogs_.show(
            QStringLiteral("GPIB Timeout"),
            QStringLiteral("The GPIB reader program did not answer within ") +
                QString::number(GpibMailbox::IdleTimeoutSeconds) + QStringLiteral(" seconds.") +
                QChar(u'\r') + QChar(u'\r') +
                QStringLiteral("Click Retry to wait for it again, or Cancel to leave this test as not run."),
            common::MsgIcon::Exclamation, common::MsgButtons::RetryCancel);
        if (answer != common::MsgAnswer::Retry) {
            logic->close();
            phase_.walk_.sequencer().TestAction(QStringLiteral("P"));
            return;
        }
    }
    auto* form = new GenForm(*logic, *this, dialogs_);
    adopt(form, logic);
    const auto sections = sectionsOf(run);
    form->showTest(words.caption("Signal Source Calibration", QStringLiteral("Signal Source Calibration")),
                   words.title(), runList(sections), sections.indexOf(run.TestNumber), run.TestSection == 3);
    form->showValues(run.CurrentTest.BeforeTestPrompt, run.CurrentTest.PlusLimitText,
                     run.CurrentTest.UncertaintyText);
    form->InitLang(words);
    if (present(form))
        QTimer::singleShot(0, form, [this, logic] { runGenLoop(logic); });
}

void TestingPhase::Screens::runGenLoop(const std::shared_ptr<GenFormLogic>& logic) {
    QPointer<GenForm> form = qobject_cast<GenForm*>(other_.data());
    if (!form || logic->closed())
        return;
    // The unit's control program runs once as the screen becomes active.
    form->RunExtProg();
    if (!form || logic->closed())
        return;
    const auto end = logic->runLoop([form] {
        if (form)
            form->showPass();
    });
    // The screen may have gone while the loop pumped events: only a live one steps on.
    if (!form || logic->closed())
        return;
    if (end == GenFormLogic::LoopEnd::NotConfigured)
        form->showPass();
    else
        form->startExit();
}

void TestingPhase::Screens::showValueForm() {
    TestRun& run = phase_.run_;
    auto logic = std::make_shared<ValueFormLogic>(run, dialogs_, *hooks_);
    const ScreenCaptions words(run, screen_tables::kValueForm);
    logic->setCaptions(words.table());
    QString preCom;
    if (const ProcedureRecord* rec = phase_.walk_.sequencer().records().current())
        preCom = (*rec)[TestField::PreCom];
    if (!logic->load(preCom))
        return;
    auto* form = new ValueForm(*logic, *this, dialogs_);
    adopt(form, logic);
    const auto sections = sectionsOf(run);
    form->showTest(words.caption("Manual Input", QStringLiteral("Manual Input")), words.title(),
                   runList(sections), sections.indexOf(run.TestNumber), run.TestSection == 3);
    form->InitLang(words);
    form->showValues(run.CurrentTest.BeforeTestPrompt, static_cast<int>(run.CurrentTest.DelaySeconds));
    const bool readback = !run.Scripts.ScriptMeas.isEmpty();
    // The before commands read the value: the readback loop runs once the screen is up.
    if (readback)
        form->hideEntry();
    if (!present(form) || (!readback && !logic->hasControlProgram()))
        return;
    int minSamples = 0;
    if (const ProcedureRecord* rec = phase_.walk_.sequencer().records().current())
        minSamples =
            common::text::ReadStoredNumber((*rec)[TestField::MinNoSamp], common::text::AfterNumber::Nothing)
                .wholeNumber<int>()
                .value_or(0);
    QTimer::singleShot(0, form, [this, logic, minSamples, readback] {
        QPointer<ValueForm> live = qobject_cast<ValueForm*>(other_.data());
        if (!live || logic->closed())
            return;
        // The unit's control program runs once as the screen becomes active, before the
        // readback loop.
        live->runControlProgramOnOpen();
        if (!readback || !live || live->leaving() || logic->closed())
            return;
        const auto end = logic->runReadback(services_.clock, minSamples, [live] {
            if (live)
                live->showReadback();
        });
        if (end == ValueFormLogic::ReadbackEnd::AutoStep && live && !logic->closed())
            live->ProcessTest();
    });
}

void TestingPhase::Screens::showScopeForm() {
    TestRun& run = phase_.run_;
    StandardDriver* oscCal = services_.oscCalibrator;
    if (!oscCal && drivers_)
        oscCal = &drivers_->driver(StandardRole::OscCal);
    auto logic = std::make_shared<ScopeFormLogic>(run, dialogs_, *hooks_, oscCal);
    const ScreenCaptions words(run, screen_tables::kScopeForm);
    logic->setCaptions(words.table());
    logic->load();
    auto* form = new ScopeForm(*logic, *this, dialogs_);
    adopt(form, logic, false); // the oscilloscope screen sends no after commands
    const auto sections = sectionsOf(run);
    form->showTest(words.caption("Oscilloscope Calibration", QStringLiteral("Oscilloscope Calibration")),
                   words.title(), runList(sections), sections.indexOf(run.TestNumber), run.TestSection == 3);
    form->InitLang(words);
    form->showValues(static_cast<int>(run.CurrentTest.DelaySeconds));
    present(form);
}

void TestingPhase::Screens::showYNform() {
    TestRun& run = phase_.run_;
    auto logic = std::make_shared<YNformLogic>(run, *hooks_);
    logic->load();
    auto* form = new YNform(*logic, *this, *hooks_);
    adopt(form, logic);
    const auto sections = sectionsOf(run);
    const ScreenCaptions words(run, screen_tables::kYNform);
    form->showTest(words.caption("Manual Input", QStringLiteral("Manual Input")), words.title(),
                   runList(sections), sections.indexOf(run.TestNumber), run.TestSection == 3);
    form->showAnswers(run.CurrentTest.BeforeTestPrompt);
    form->InitLang(words);
    if (present(form) && !run.CurrentTest.ExtConProg.trimmed().isEmpty())
        form->RunExtProg();
}

dio::DioCard* TestingPhase::Screens::flashCard() const {
    if (ProfileOf(phase_.run_.CurrentTest.ModelCode.trimmed()).reach != Reach::DioCard || !services_.dio ||
        !services_.dio->unit())
        return nullptr;
    return &services_.dio->unit()->card();
}

void TestingPhase::Screens::ShowPicturePrompt(const QString& picture) {
    TestRun& run = phase_.run_;
    closeScreen();
    const PromptContent content = LoadPromptFile(run, picture, dialogs_, services_.processes);
    const TestKind kind = run.CurrentTest.kind();
    auto* form = new BefTestScrn(run, content, [this, kind] { ShowTestScreen(kind); });
    other_ = form;
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    if (dio::DioCard* card = flashCard())
        form->startFlashing(card, FlashByte(run.CurrentTest, run.Setup.Uut5051Term, false));
    present(form);
}

void TestingPhase::Screens::ShowTextPrompt(const QString& /*text*/) {
    TestRun& run = phase_.run_;
    closeScreen();
    const TestKind kind = run.CurrentTest.kind();
    auto* form = new PmtScrn(
        run, [this, kind] { ShowTestScreen(kind); }, nullptr, &dialogs_);
    other_ = form;
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    if (dio::DioCard* card = flashCard())
        form->startFlashing(card, FlashByte(run.CurrentTest, run.Setup.Uut5051Term, true),
                            kind == TestKind::Harnlode);
    present(form);
}

void TestingPhase::Screens::startReadback() {
    std::shared_ptr<MulFormLogic> logic = logic_;
    QPointer<MulForm> form = form_;
    if (!logic || !form)
        return;
    MulFormLoops::ReadbackSetup setup;
    if (const ProcedureRecord* rec = phase_.walk_.sequencer().records().current()) {
        const QString& pre = (*rec)[TestField::PreCom];
        const int marker = static_cast<int>(pre.indexOf(QLatin1String(">READBACK")));
        setup.readbackScript = marker >= 0 ? pre.mid(marker + 9 + 2) : pre;
        setup.delayField = (*rec)[TestField::DelayBeforeMeasurement];
        setup.minSamples = MinSamplesOf((*rec)[TestField::MinNoSamp]);
    }
    setup.proceedOnPass = phase_.run_.CurrentTest.ProceedOnPass;
    const auto end = logic->loops().runReadback(services_.clock, setup, [form] {
        if (form)
            form->showReadback();
    });
    // The screen may have gone while the loop pumped events: only a live one steps on.
    if (end == ReadbackEnd::AutoStep && form && !logic->closed())
        form->ProcessTest();
}

bool TestingPhase::Screens::SelectListIndex(int index, QStringList& lines) {
    TestRun& run = phase_.run_;
    const ListSections sections = sectionsOf(run);
    if (index == sections.indexOf(run.TestNumber))
        return false;
    const int previous = run.TestNumber;
    const int picked = sections.recordAt(index);
    const ListPick pick = CheckListPick(run.RunResults, picked, sections);
    if (pick == ListPick::CommentLine) {
        run.TestNumber = picked;
        common::guard(u"EnterTestComment", [&] { phase_.walk_.sequencer().EnterTestComment(); });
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
    if (!common::schema::isPressureKind(kind))
        SetStandardsSafe();
    // Only a test with a reading (typed, read or adjusted) is stored: one left untouched stays
    // "not run" rather than being stored as its nominal.
    if ((logic_ && logic_->hasReading()) || (otherHasReading_ && otherHasReading_()))
        storeTestResult(previous, currentResult());
    run.StopRequest = true;
    typedAhead_.hold(phase_.mainWindow_);
    closeScreen();
    run.TestNumber = picked;
    phase_.walk_.sequencer().SeekCurrentTest();
    phase_.walk_.sequencer().SkipCalibrationTests();
    phase_.walk_.sequencer().PromptForSection();
    phase_.walk_.sequencer().LoadCurrentTest();
    if (!screen())
        typedAhead_.refuse();
    return true;
}

int TestingPhase::Screens::OutOfSpecPrompt(const QString& text) {
    constexpr int kRetryButton = 1; // Abort, Retry[, Ignore]
    const int mode = phase_.run_.Program.Options.OptFailMessage;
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
    // The box offers what its text says (no Ignore while Ignore is disabled), and Enter after
    // a reading tries again rather than opening the abort dialog.
    const auto answer = dialogs_.show(
        QStringLiteral("The current test is out of specification"), body, common::MsgIcon::Exclamation,
        mode == 1 ? common::MsgButtons::AbortRetry : common::MsgButtons::AbortRetryIgnore, kRetryButton);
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
    TestRun& run = phase_.run_;
    RunWindow* window = phase_.walk_.window();
    if (window)
        window->setActionText(QStringLiteral("Autosaving..."));
    const auto error =
        recovery_.write(run.Program.Paths.DataPath, run.Setup.Unit.CurInstId, run.RunResults, run.TestCount);
    if (window)
        window->setActionText(QString());
    if (error && !saveErrorShown_) {
        // Shown once: the run goes on, the next stored result tries again.
        saveErrorShown_ = true;
        if (window)
            window->setActionText(QStringLiteral("Recovery file not written: ") + *error);
    }
}

TestingPhase::TestingPhase(RunContext& program, const RunSetup& setup, const TestingServices& services,
                           IdentForm* mainWindow)
    : run_(program, program.Roles, setup), screens_(std::make_unique<Screens>(*this, services)),
      walk_(run_, services.dialogs, services.clock, mainWindow, *screens_, services.drivers),
      dialogs_(services.dialogs), mainWindow_(mainWindow),
      sideWindows_(run_, services.dialogs, services.processes, mainWindow) {
    // The laboratory's drivers work for this phase's current test.
    if (services.drivers)
        services.drivers->bindTest(run_.CurrentTest);
}

TestingPhase::~TestingPhase() = default;

void TestingPhase::useScreenHooks(ScreenHooks* hooks) {
    screens_->useHooks(hooks);
}

void TestingPhase::handOverTo(AfterTesting* next) {
    next_ = next ? next : &noNext_;
}

void TestingPhase::prepare() {
    if (!run_.Setup.ProcDb)
        return;
    run_.ColdJunctionTyped.reset();
    next_->runPrepared();
    walk_.sequencer().setRecords(ProcedureRecords::fromOpened(*run_.Setup.ProcDb));
    walk_.sequencer().PrepareProcedure();
}

RecallOutcome TestingPhase::recallResults(const QString& instId, const QString& certNo) {
    return RecallResults(*run_.Program.Databases, run_.Program.Paths.ResultsPath, instId, certNo,
                         run_.RunResults, run_.TestCount, run_.AsFoundEnd);
}

void TestingPhase::reviewFromSection(int section) {
    run_.TestNumber = 1;
    run_.TestSection = section;
}

void TestingPhase::showReview() {
    screens_->ShowReview();
}

void TestingPhase::PositionRunStart() {
    walk_.sequencer().PositionRunStart();
}

void TestingPhase::LoadCurrentTest() {
    walk_.sequencer().LoadCurrentTest();
}

void TestingPhase::start() {
    if (!run_.Setup.ProcDb)
        return;
    walk_.sequencer().PositionRunStart();
    walk_.sequencer().LoadCurrentTest();
}

void TestingPhase::runGivenUp() {
    run_.StopRequest = true;
    run_.RunStandards.fill(QString());
}

void TestingPhase::commentOnTest(int test) {
    const int previous = run_.TestNumber;
    run_.TestNumber = test;
    common::guard(u"EnterTestComment", [&] { walk_.sequencer().EnterTestComment(); });
    run_.TestNumber = previous;
}

bool TestingPhase::seekTestForReview(int test) {
    TestSequencer& sequencer = walk_.sequencer();
    run_.TestNumber = test;
    sequencer.SeekCurrentTest();
    sequencer.PromptForSection();
    sequencer.SkipCalibrationTests();
    ProcedureRecords& records = sequencer.records();
    while (!records.pastEnd() && run_.RunResults.hasRow(run_.TestNumber) &&
           run_.RunResults.row(run_.TestNumber)[ResultRow::Test_Status] == TestStatus::FormatLine) {
        records.moveNext();
        if (!records.pastEnd())
            ++run_.TestNumber;
    }
    return !records.pastEnd();
}

void TestingPhase::abandon() {
    next_->runAbandoned();
}

void TestingPhase::LoadRecoveryFile(const QString& systemId) {
    const RecoveryLoad load =
        ReadRecoveryFile(run_.Program.Paths.DataPath, systemId, run_.RunResults, run_.TestCount);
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
    const TestKind kind = run_.CurrentTest.kind();
    if (kind == TestKind::Dorvanex || kind == TestKind::Value)
        run_.StopReadings = true;
    // Chosen from the main window, the abort is about the running test: its screen takes the
    // keys before the dialog opens over it, so that Continue Testing gives them back to the
    // screen, as it does when the dialog opens from the screen.
    common::gui::giveKeysTo(testScreen());
    screens_->ShowAbortDialog();
}

void TestingPhase::PauseRun() {
    if (testScreen())
        next_->PauseRun();
}

void TestingPhase::restartAutoStep() {
    if (auto* gen = dynamic_cast<GenForm*>(testScreen()))
        gen->restartAutoStep();
}

void TestingPhase::closeTestScreen() {
    screens_->closeTestScreen();
}

void TestingPhase::RunCommandScript(const QString& script) {
    // The script of the end of the run (a tester's certificate number) runs with stop
    // requests held off.
    run_.StopRequest = false;
    screens_->runScript(script);
    run_.StopRequest = true;
}

void TestingPhase::repeatTest() {
    screens_->TestAction(QStringLiteral("R"));
}

void TestingPhase::jumpToTest(int n) {
    QStringList lines; // an accepted pick closes the screen and loads that test
    screens_->SelectListIndex(n - 1, lines);
}

bool TestingPhase::closeWindow(WindowKind window) {
    if (screens_->promptScreen(window)) {
        screens_->closeTestScreen();
        return true;
    }
    if (window != WindowKind::PicForm)
        return false;
    sideWindows_.closePicForm();
    return true;
}

void TestingPhase::leaveTests(bool statusWindow) {
    const TestKind kind = run_.CurrentTest.kind();
    if (kind == TestKind::Dorvanex || kind == TestKind::Value)
        run_.StopReadings = true;
    run_.StopRequest = true;
    screens_->closeTestScreen();
    closeWindow(WindowKind::PicForm);
    if (mainWindow_) {
        mainWindow_->closeWindows({WindowKind::PmtScrn, WindowKind::BefTestScrn});
        if (statusWindow)
            mainWindow_->closeWindows({WindowKind::STATFORM});
        else
            mainWindow_->closeInfoWindow();
    }
    walk_.sequencer().TestAction(QStringLiteral("L"));
}

void TestingPhase::ShowTestList() {
    leaveTests(false);
}

void TestingPhase::DiscardTest() {
    leaveTests(true);
}

void TestingPhase::ToggleNonPrinting() {
    if (!mainWindow_)
        return;
    const QString item = QStringLiteral("NonPrintMenu");
    const bool nonPrinting = !mainWindow_->checked(item);
    mainWindow_->setChecked(item, nonPrinting);
    QString printType = QStringLiteral("3");
    if (!nonPrinting) {
        const ProcedureRecord* record = walk_.sequencer().records().current();
        printType = printTypeRestored(record ? (*record)[TestField::PrintResults] : QString());
    }
    if (run_.RunResults.hasRow(run_.TestNumber))
        run_.RunResults.row(run_.TestNumber)[ResultRow::Prn_Type] = printType;
    // Only the screens whose caption names the run mark it; the pressure screens do not.
    const TestKind kind = run_.CurrentTest.kind();
    const bool pressure = common::schema::isPressureKind(kind);
    QWidget* screen = testScreen();
    const bool prompt =
        screens_->promptScreen(WindowKind::PmtScrn) || screens_->promptScreen(WindowKind::BefTestScrn);
    if (screen && !pressure && !prompt)
        screen->setWindowTitle(nonPrintingCaption(screen->windowTitle(), nonPrinting));
}

void TestingPhase::RunUutControlProgram() {
    screens_->runUutProgram(false);
}

void TestingPhase::RunUutAdjustmentProgram() {
    screens_->runUutProgram(true);
}

void TestingPhase::ToggleConnectionPrompts() {
    sideWindows_.ToggleConnectionPrompts();
}

void TestingPhase::ViewHelpPic() {
    sideWindows_.ViewHelpPic();
}

void TestingPhase::ViewUncertaintyTemplate() {
    sideWindows_.ViewUncertaintyTemplate();
}

void TestingPhase::EditJob() {
    // Chosen from the main window's menu, the window is about the running test: the test
    // screen takes the keys before it opens, so that its OK gives them back to the screen's
    // reading rather than to the main window.
    common::gui::giveKeysTo(testScreen());
    sideWindows_.EditJob();
}

void TestingPhase::EditInst() {
    common::gui::giveKeysTo(testScreen());
    sideWindows_.EditInst();
}

} // namespace runval
