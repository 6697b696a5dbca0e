#include "calibration-run/app/startup/IdentFormHost.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/windows/ProtForm.h"
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/MakerDrivers.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/phase/ProcedureSteps.h"
#include "calibration-run/run-flow/phase/RunFlow.h"
#include "calibration-run/run-flow/phase/UnitListSteps.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "calibration-run/testing/phase/RunScreenHooks.h"
#include "calibration-run/testing/phase/ScriptWindows.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/uncertainty/forms/TraceForm.h"
#include "common/files/KeptListings.h"
#include "common/gui/ProgramLogin.h"
#include "common/services/Clock.h"

#include <QFontMetrics>
#include <QImage>
#include <QLayout>
#include <QProgressBar>
#include <stdexcept>

namespace runval {

namespace {

// The entry screen's room sensors, read through the 5051 on the digital I/O card.
class CardSensors final : public EnvironmentSensors {
public:
    explicit CardSensors(dio::DioCardHost& card) : card_(card) {}
    std::optional<double> readVolts(Sensor sensor) override {
        return card_.readSensorVolts(sensor == Sensor::Temperature);
    }
    void zeroOutput() override {
        if (dio::Vezu5051* unit = card_.unit())
            unit->Zero5051Output();
    }

private:
    dio::DioCardHost& card_;
};

} // namespace

IdentFormHost::IdentFormHost(RunContext& run, const IdentFormHostServices& services,
                             std::function<void()> endProgram)
    : run_(run), services_(services), endProgram_(std::move(endProgram)) {}

IdentFormHost::~IdentFormHost() {
    // The main window's commands go nowhere once the phases are gone.
    if (form_)
        form_->setCommands({});
}

void IdentFormHost::load() {
    if (form_)
        return;
    IdentFormContext context;
    context.run = &run_;
    context.dialogs = &services_.dialogs;
    context.clock = &services_.clock;
    context.processes = &services_.processes;
    context.sounds = &services_.sounds;
    context.ports = services_.ports;
    context.endProgram = endProgram_;
    form_ = std::make_unique<IdentForm>(std::move(context));
    // The set-up phase makes the run's facts, which the testing phase and the end of the run
    // read; the testing phase's record of the run is the end of the run's to review.
    flow_ = std::make_unique<RunFlow>(run_, flowServices(), form_.get());
    testing_ = std::make_unique<TestingPhase>(run_, flow_->setup(), testingServices(), form_.get());
    endOfRun_ = std::make_unique<EndOfRunPhase>(run_, flow_->setup(), testing_->tests(), &services_.dialogs,
                                                form_.get());
    flow_->handOverTo(*testing_);
    connectScreenHooks();
    connectPhases();

    MenuCommands commands;
    commands.start = flow_.get();
    commands.procedureSearch = &flow_->procedures();
    commands.instrumentLists = &flow_->unitLists();
    commands.run = testing_.get();
    commands.endOfRun = endOfRun_.get();
    commands.program = this;
    form_->setCommands(commands);
}

// The set-up phase's services; the 5051's sensors and start-of-run trim when the card is there.
RunFlowServices IdentFormHost::flowServices() {
    RunFlowServices flow{services_.dialogs, services_.clock, &services_.sounds};
    flow.processes = &services_.processes;
    flow.askAddress = services_.askUutAddress;
    flow.traceUnc = services_.traceUnc;
    if (services_.dio) {
        sensors_ = std::make_unique<CardSensors>(*services_.dio);
        flow.sensors = sensors_.get();
        flow.init5051 = [this] {
            dio::DioCardHost& card = *services_.dio;
            if (!card.present())
                return;
            form_->setStatusText(QStringLiteral("Initialising 5051"));
            card.trimAtRunStart([this](int value) {
                if (QProgressBar* bar = form_->progBar())
                    bar->setValue(value);
            });
            form_->setStatusText(QString());
            if (QProgressBar* bar = form_->progBar())
                bar->setValue(0);
        };
    }
    return flow;
}

// The testing phase's services (its screens' hooks come once the phase is made).
TestingServices IdentFormHost::testingServices() {
    TestingServices testing{services_.dialogs, services_.clock};
    testing.drivers = services_.drivers;
    // The prompt screens' video player and 5051 flash, and the unit-sourced screen's reader.
    testing.processes = &services_.processes;
    testing.sounds = &services_.sounds;
    testing.dio = services_.dio;
    if (services_.ports)
        testing.mailbox = &services_.ports->mailbox();
    return testing;
}

// With ports, the test screens' hooks over the testing phase's run: the scripts speak through
// the main window and act on the test screens.
void IdentFormHost::connectScreenHooks() {
    if (!services_.ports)
        return;
    scriptScreens_ = std::make_unique<WindowScriptScreens>(
        form_->status(), form_.get(),
        ScriptTestActions{[this] { testing_->closeTestScreen(); }, [this] { testing_->repeatTest(); },
                          [this](int n) { testing_->jumpToTest(n); }});
    screenHooks_ = std::make_unique<RunScreenHooks>(RunScreenParts{
        testing_->tests(), *services_.ports, services_.dialogs, services_.clock, services_.sounds,
        services_.processes, services_.dio, scriptScreens_.get(), services_.drivers});
    screenHooks_->setWindowParent(form_.get());
    testing_->useScreenHooks(screenHooks_.get());
}

// The phases hand the run to each other and open each other's windows.
void IdentFormHost::connectPhases() {
    // Edit > Instrument Information during the tests reopens the set-up phase's entry screen.
    testing_->sideWindows().setEntryScreenOpener([this] { flow_->reopenEntryScreen(); });
    testing_->handOverTo(endOfRun_.get());
    endOfRun_->handBackTo(flow_.get());
    endOfRun_->repeatThrough(testing_.get());
    endOfRun_->setPauseServices(&services_.clock, &services_.sounds);
    if (services_.ports)
        endOfRun_->saving().setCalibratorLink([this](const QString& command) {
            SerialTransport& serial = services_.ports->serial();
            serial.OpenComPort(run_.Roles.CalibratorComPort);
            serial.CalibratorCommand(command, makerExchange(command));
            serial.CloseComPort();
        });
    // The job sheet: from the run commands, and in repair mode from the repair list.
    endOfRun_->setProcessService(&services_.processes);
    if (services_.drivers)
        endOfRun_->setInstruments(&services_.drivers->state());
    testing_->sideWindows().setJobSheetOpener([this] { endOfRun_->screens().ShowJobSheetFromMenu(); });
    flow_->unitLists().setRepairJobSheetOpener([this] { endOfRun_->screens().ShowRepairJobSheet(); });
}

StatusSink& IdentFormHost::statusSink() {
    if (!form_)
        throw std::logic_error("the main window is not loaded");
    return form_->status();
}

QWidget* IdentFormHost::window() {
    return form_.get();
}

void IdentFormHost::prepareToShow() {
    load();
    // What showing it would do first: its controls polished by the style, laid out at the
    // screen's size (IdentForm sizes itself so) and its window made with the display; and it
    // is drawn once off the screen, which reads the fonts its first painting draws with.
    form_->ensurePolished();
    if (QLayout* layout = form_->layout())
        layout->activate();
    form_->winId();
    QImage drawn(form_->size(), QImage::Format_ARGB32_Premultiplied);
    form_->render(&drawn);
    // The start screen, shown with it, draws in sizes of its own: their faces are read too.
    for (const QFont& font : IdEntryForm::textFonts(form_->font()))
        (void)QFontMetrics(font).height();
}

void IdentFormHost::showWithCaption(const QString& caption) {
    load();
    form_->setWindowTitle(caption);
    form_->show();
}

void IdentFormHost::ShowStartScreen() {
    load();
    flow_->ShowStartScreen();
}

common::gui::LoginOutcome IdentFormHost::showLogin() {
    load();
    common::users::UserSession session{run_.CurrentUserName, run_.CurrentUserLevel};
    common::gui::LoginContext login = form_->loginContext(session);
    // The list the menus read while the window loaded, moments ago, spares the dialog a second
    // read. A database that was missing then is read again: start-up has created it since.
    using Users = common::users::UserList::State;
    if (const auto& users = form_->userListAsRead();
        users && (users->state == Users::Empty || users->state == Users::HasUsers))
        login.userList = *users;
    // The start-up ends the program itself when nobody may work.
    common::gui::LoginSteps steps = form_->loginSteps(session);
    steps.context = [&login] { return login; };
    const common::gui::LoginOutcome outcome = common::gui::ShowProgramLogin(steps);
    // A dialog that was shown waited on its user, long enough for files to have changed: what
    // follows looks at the folders again.
    if (outcome != common::gui::LoginOutcome::NoUsers)
        common::files::KeptListings::forget();
    form_->takeLogin(session);
    return outcome;
}

void IdentFormHost::ShowTraceabilityStatus() {
    TraceabilityStatusSources sources;
    sources.databases = run_.Databases.get();
    sources.dataPath = run_.Paths.DataPath;
    sources.resultsPath = run_.Paths.ResultsPath;
    sources.languageName = run_.Paths.LanguageName;
    sources.languageDatabasePath = run_.Paths.LanguageDatabasePath;
    sources.dialogs = &services_.dialogs;
    runval::ShowTraceabilityStatus(sources, services_.clock.now().date(), form_.get());
}

void IdentFormHost::ShowAboutBox() {
    runval::ShowAboutBox(run_, form_.get());
}

} // namespace runval
