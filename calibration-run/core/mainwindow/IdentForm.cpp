/*
 * Builds the main window, keeps its menus in step with the run and the logged-in user, and ends
 * the program. The constructor creates the status, command and menu parts, lets them build their
 * controls, and then applies menu states, port and captions to what was built. Many public methods
 * just hand on to one of those parts. Menu states come from inputs gathered anew from the run and
 * the disk, except the user list, which stays in users_ until a login drops it. A close goes
 * through closeEvent to endProgram, and ending_ makes sure the ending happens once.
 */
#include "calibration-run/core/mainwindow/IdentForm.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentLayout.h"
#include "calibration-run/core/mainwindow/ToolbarPictures.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "common/files/FileLayer.h"
#include "common/files/KeptListings.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/WindowCloses.h"
#include "common/gui/WindowFit.h"
#include "common/repositories/Connections.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/users/UserDatabase.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace runval {

namespace {

const QString kProgramName = QStringLiteral("Runval");
const QColor kBackground(0xC0, 0xC0, 0xC0);

// The user database through the run's kept connection (none without one).
common::users::UserDatabaseSource userDatabase(const RunContext& run) {
    // The returned function holds its own shared pointer to the connections, so they stay alive as
    // long as the source does, even if the run lets go of them. Databases are opened read-only,
    // because this window only reads users. Without connections the source is empty.
    const std::shared_ptr<common::repositories::Connections> databases = run.Databases;
    if (!databases)
        return {};
    return [databases](const QString& path) -> common::db::Database& {
        return databases->openPath(path, common::db::Database::Mode::ReadOnly);
    };
}

bool markerPresent(const RunContext& run, const QString& name) {
    // An empty DataPath counts as "marker absent" and the folder is not looked at.
    const QString& folder = run.Paths.DataPath;
    return !folder.isEmpty() && common::files::markerPresent(folder, name);
}

} // namespace

// While no language row is loaded, as in an English run, the English words passed in come back
// unchanged, so callers need no check of their own.
QString IdentTexts::text(const QString& key, const QString& english) const {
    return row.loaded() ? row.text(key, english) : english;
}

// Reads the list anew on each call. The window therefore goes through menuInputs, which keeps the
// result in users_. The context must carry a run.
common::users::UserList identUserList(const IdentFormContext& context) {
    const RunContext& run = *context.run;
    return common::users::readUserList(run.Paths.ResultsPath, userDatabase(run));
}

bool identUsersToLogIn(const common::users::UserList& users) {
    // As the login dialog decides: without a user or without the database there is no one to
    // log in; an unreadable database keeps the command, whose dialog reports the fault.
    using Users = common::users::UserList::State;
    return users.state != Users::Missing && users.state != Users::Empty;
}

bool identUsersToLogIn(const IdentFormContext& context) {
    return identUsersToLogIn(identUserList(context));
}

// This form reads the user list every time it is called. A caller that already knows whether there
// are users to log in uses the form with the flag and spares that read.
MenuInputs identMenuInputs(const IdentFormContext& context) {
    return identMenuInputs(context, identUsersToLogIn(context));
}

MenuInputs identMenuInputs(const IdentFormContext& context, bool usersToLogIn) {
    const RunContext& run = *context.run;
    // Both markers are usually absent: the programs folder is listed once for the two.
    const common::files::KeptListings listings;
    MenuInputs in;
    in.OptRecallEnabled = run.Options.OptRecallEnabled;
    in.CurrentUserLevel = run.CurrentUserLevel;
    in.UncWriteModePresent = markerPresent(run, QStringLiteral("UncWriteMode.dat"));
    in.NoConPromptPresent = markerPresent(run, QStringLiteral("NoConPrompt.dat"));
    in.UserDatabasePresent = usersToLogIn;
    // Without a folder in the context, the program is looked for beside the running executable. A
    // file of the right name must also be executable to count as present.
    const QString folder =
        context.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : context.programFolder;
    const QFileInfo zuriv(QDir(folder).filePath(IdentForm::ZurivProgram));
    in.ZurivPresent = zuriv.isFile() && zuriv.isExecutable();
    return in;
}

// The members are initialised in the order the class declares them: ctx_ comes first because the
// commands keep a reference to it, and commands_ comes before menus_, which is given the commands.
// Changing the declaration order in the header would hand out references to objects not yet built.
// From here on ctx_ is used, since the parameter has been moved from.
IdentForm::IdentForm(IdentFormContext context, QWidget* parent)
    : QMainWindow(parent), ctx_(std::move(context)), status_(std::make_unique<IdentStatus>(*this)),
      commands_(std::make_unique<IdentCommands>(*this, ctx_)),
      menus_(std::make_unique<IdentMenus>(*this, *commands_)) {
    setCommands(ctx_.commands);
    Q_ASSERT(ctx_.run && ctx_.dialogs && ctx_.clock && ctx_.processes);
    setObjectName(QStringLiteral("IdentForm"));
    common::gui::useKeyboardRules();
    // The window manager's close of every other window of the program: what its Escape does,
    // else, in the middle of a run, the abort question, so that the run is never left without
    // its screen.
    common::gui::useWindowCloses(this, [this](QWidget*) {
        if (idle())
            return false;
        commands_->abortRun();
        return true;
    });
    setWindowTitle(kProgramName);
    setWindowIcon(programIcon());

    // From here the ports hold a plain pointer to the status part, which this window owns; the
    // destructor takes it back.
    if (ctx_.ports)
        ctx_.ports->setStatusSink(status_.get());

    // Menus and toolbar have to exist before the load state is applied below, and before InitLang,
    // which finds the controls by their object names.
    menus_->buildMenus();
    buildCentral();
    // The picture store is built when first asked for, after the captions: it takes the
    // captions of its own labels then.
    status_->setPictureStoreDressing([this](QWidget* store) {
        if (!texts_.row.loaded())
            return;
        std::vector<common::gui::CaptionBinding> own;
        // The binding list covers the whole window, so it is cut down to the names found inside
        // the store. Menu items and other controls outside it, captioned earlier by InitLang, are
        // not part of this second pass.
        for (const common::gui::CaptionBinding& binding : identCaptionBindings())
            if (!binding.objectName.isEmpty() && store->findChild<QObject*>(binding.objectName))
                own.push_back(binding);
        common::gui::applyCaptions(store, texts_.row, own);
    });

    // Load: the menus as loaded, the serial port of the calibrator, captions (a run begins
    // fresh in its phases). The window's commands go on after an error, as a laboratory expects.
    const RunContext& run = *ctx_.run;
    // This is the first call of menuInputs, so it is also the read that fills users_. It happens
    // inside the guard, so an error while reading is handled there as well.
    common::guard(u"IdentForm load: menus", [&] { menus_->applyLoadState(menuInputs()); });
    common::guard(u"IdentForm load: calibrator port", [&] {
        if (!ctx_.ports)
            return;
        SerialControl& serCom = ctx_.ports->serialControl();
        const int calibrator = run.Roles.CalibratorComPort;
        const int tester = run.Roles.TesterComPort;
        if (calibrator > 0 && calibrator != serCom.commPort())
            serCom.setCommPort(calibrator);
        else if (tester > 0 && tester != serCom.commPort())
            serCom.setCommPort(tester);
    });
    common::guard(u"IdentForm load: captions", [&] { InitLang(); });
    // Sized to the screen first, so that maximising does not lay the whole window out at its
    // preferred size only to lay it out again; a restored window maximises itself again.
    if (const QScreen* s = screen())
        resize(s->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
}

IdentForm::~IdentForm() {
    // The sink is cleared only if it is still this window's status part. If another one has been
    // set in the meantime, it stays connected.
    if (ctx_.ports && &ctx_.ports->status().target() == status_.get())
        ctx_.ports->setStatusSink(nullptr);
}

SerialControl& IdentForm::serCom() {
    Q_ASSERT(ctx_.ports);
    return ctx_.ports->serialControl();
}

SerialTransport& IdentForm::serialTransport() {
    Q_ASSERT(ctx_.ports);
    return ctx_.ports->serial();
}

// Stacks three parts without gaps: the toolbar with a fixed height, the area for the child
// windows, and the foot. Only the area is added here with a stretch factor, so it takes up the
// height gained when the window grows. The toolbar frame has to be made first, because both the
// menus and the status part put controls into it.
void IdentForm::buildCentral() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("IdentCentral"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolBar = new QFrame(central);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setFrameShape(QFrame::Panel);
    toolBar->setFrameShadow(QFrame::Raised);
    toolBar->setLineWidth(1);
    toolBar->setFixedHeight(toPixels(ToolbarDesign::PanelHeight));
    toolBar->setAutoFillBackground(true);
    column->addWidget(toolBar);
    menus_->buildToolbarButtons(toolBar);
    status_->buildToolbarPart(toolBar, this);

    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("IdentArea"));
    common::gui::KeepWindowsInArea(mdi_);
    mdi_->setBackground(kBackground);
    column->addWidget(mdi_, 1);

    status_->buildFoot(central, column);
    setCentralWidget(central);
}

// ---- the parts ----

void IdentForm::setCommands(const MenuCommands& commands) {
    commands_->setRoles(commands);
}

void IdentForm::closeWindows(std::initializer_list<WindowKind> windows) {
    commands_->closeWindows(windows);
}

void IdentForm::popupMenu(const QString& name) {
    menus_->popup(menus_->menu(name));
}

QString IdentForm::menuTitle(const QString& name) {
    return menus_->menu(name)->title();
}

bool IdentForm::idle() const {
    return menus_->idle();
}

QAction* IdentForm::command(const QString& name) const {
    return menus_->command(name);
}

QMenu* IdentForm::menu(const QString& name) const {
    return menus_->menu(name);
}

QToolButton* IdentForm::toolbarButton(int index) const {
    return menus_->toolbarButton(index);
}

bool IdentForm::checked(const QString& name) const {
    return menus_->checked(name);
}

void IdentForm::setChecked(const QString& name, bool on) {
    menus_->setChecked(name, on);
}

void IdentForm::setStatusText(const QString& text) {
    status_->setStatusText(text);
}

void IdentForm::closeInfoWindow() {
    status_->closeInfoWindow();
}

QProgressBar* IdentForm::progBar() const {
    return status_->progBar();
}

// ---- menu states ----

void IdentForm::SetMenuState(const QString& word) {
    // The inputs are gathered inside the guard, so a failure while reading the markers or the user
    // list is handled like one in applying the state.
    common::guard(u"SetMenuState", [&] { menus_->applyState(word, menuInputs()); });
}

void IdentForm::ApplyUserLevel() {
    // Called after each login: the login dialog has just read the user list itself, so the
    // next menu state reads it again rather than trusting the one read before.
    users_.reset();
    // With users_ just emptied, NotNeeded avoids an immediate second read of the user database.
    // The recall rule gets its answer from the user's level and the options, and the next
    // SetMenuState fetches the list.
    common::guard(u"ApplyUserLevel", [&] { menus_->applyRecallRule(menuInputs(UserList::NotNeeded)); });
}

MenuInputs IdentForm::menuInputs(UserList users) {
    // If no list has been read yet, the answer "there are users" is only a placeholder. Pass
    // NotNeeded solely for a rule that ignores UserDatabasePresent; any other rule would act on a
    // value nobody looked up.
    if (users == UserList::NotNeeded)
        return identMenuInputs(ctx_, users_ ? identUsersToLogIn(*users_) : true);
    if (!users_)
        users_ = identUserList(ctx_);
    return identMenuInputs(ctx_, identUsersToLogIn(*users_));
}

// The context keeps the address of the session, so the session must outlive the login that uses
// it.
common::gui::LoginContext IdentForm::loginContext(common::users::UserSession& session) {
    const RunContext& run = *ctx_.run;
    common::gui::LoginContext login;
    login.ResultsPath = run.Paths.ResultsPath;
    login.LanguageName = run.Paths.LanguageName;
    login.LanguageDatabasePath = run.Paths.LanguageDatabasePath;
    login.session = &session;
    login.dialogs = ctx_.dialogs;
    login.mainWindow = this;
    login.loginCommand = command(QStringLiteral("LoginMenu"));
    login.options = common::gui::LoginOptions::runval();
    login.userDatabase = userDatabase(run);
    return login;
}

common::gui::LoginSteps IdentForm::loginSteps(common::users::UserSession& session) {
    common::gui::LoginSteps steps;
    // A dialog runner supplied in the context takes precedence; otherwise the standard login
    // dialog opens over this window.
    steps.dialog = ctx_.showLogin ? ctx_.showLogin : common::gui::dialogLoginRunner(this);
    // The context is built when the step is called, not here, so it sees the run's paths as they
    // are at that moment. The lambda refers to both the window and the session, and both must
    // still exist then.
    steps.context = [this, &session] { return loginContext(session); };
    steps.errorTitle = kProgramName;
    return steps;
}

void IdentForm::takeLogin(const common::users::UserSession& session) {
    RunContext& run = *ctx_.run;
    // Name and level go into the run before ApplyUserLevel, which reads the level back from the
    // run. The other way round, the menus would follow the previous user.
    run.CurrentUserName = session.CurrentUserName;
    run.CurrentUserLevel = session.CurrentUserLevel;
    ApplyUserLevel();
}

// ---- language ----

void IdentForm::InitLang() {
    const ProgramPaths& paths = ctx_.run->Paths;
    // For English nothing is loaded: the controls keep the captions they were built with, and the
    // row stays unloaded, which the other methods take as the sign to use their English texts.
    if (common::lang::isEnglish(paths.LanguageName))
        return;
    texts_.row = common::lang::LanguageTable::load(paths.LanguageDatabasePath, paths.LanguageName,
                                                   kIdentLanguageTable);
    if (!texts_.row.loaded())
        return;
    common::gui::applyCaptions(this, texts_.row, identCaptionBindings());
    // The two recall texts belong to a message, not to a control, so they are copied out of the
    // row here. A text missing from the row leaves its default in place.
    if (auto text = texts_.row.value(QStringLiteral("RecallMsg")))
        texts_.recallPrompt = *text;
    if (auto text = texts_.row.value(QStringLiteral("RecallCaption")))
        texts_.recallTitle = *text;
}

void IdentForm::SetCaption() {
    common::guard(u"SetCaption", [&] {
        const RunContext& run = *ctx_.run;
        setWindowTitle(
            common::gui::programCaptionWithUser(kProgramName, {run.CurrentUserName, run.CurrentUserLevel}));
    });
}

// ---- window events ----

void IdentForm::closeEvent(QCloseEvent* event) {
    // Once the ending has begun, a further close, for instance one caused by the program's own
    // shutdown, is accepted without asking again.
    if (ending_) {
        event->accept();
        return;
    }
    // Refused first and accepted only after a clear Yes. If showing the question fails, yes stays
    // false and the window remains open.
    event->ignore();
    bool yes = false;
    common::guard(u"IdentForm close: confirm", [&] {
        QString text = QStringLiteral("Quit Runval\r\rAre You Sure ?");
        if (texts_.row.loaded())
            if (auto translated = texts_.row.value(QStringLiteral("Quit Runval")))
                text = *translated;
        // In the middle of a run (File > Exit is off then) an Enter pressed without reading
        // keeps the program: No is the default.
        const int defaultButton = idle() ? 0 : 1;
        yes = ctx_.dialogs->message({kProgramName, text, common::MsgIcon::Question, common::MsgButtons::YesNo,
                                     defaultButton}) == common::MsgAnswer::Yes;
    });
    if (!yes)
        return;
    event->accept();
    endProgram();
}

void IdentForm::endProgram() {
    if (ending_)
        return;
    // Set before the steps below, because they may close this window or call back in here;
    // closeEvent then accepts at once, and a second call returns above.
    ending_ = true;
    // The external GPIB reader quits when it reads "Q" in its mailbox.
    if (ctx_.ports) {
        // Each step has a guard of its own, so trouble with the mailbox or the port does not keep
        // the remaining steps from being carried out.
        common::guard(u"IdentForm close: quit the GPIB reader", [&] { ctx_.ports->mailbox().MailboxQuit(); });
        common::guard(u"IdentForm close: CloseComPort", [&] { ctx_.ports->serial().CloseComPort(); });
    }
    common::guard(u"IdentForm close: info window", [&] { closeInfoWindow(); });
    common::guard(u"IdentForm close: end the program", [&] {
        if (ctx_.endProgram)
            ctx_.endProgram();
        else
            QCoreApplication::exit(0);
    });
}

void IdentForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates state = windowState();
    // A window that is neither minimised, maximised nor full screen has been restored to normal
    // size. Other state bits, such as the active one, are left out of the test.
    if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // Restored: back to maximised once the state change is over.
        QTimer::singleShot(0, this, [this] {
            // Checked again because the window may have been minimised between the event and this
            // call; it is then left alone.
            if (!(windowState() & Qt::WindowMinimized))
                setWindowState(windowState() | Qt::WindowMaximized);
        });
    }
}

bool IdentForm::event(QEvent* event) {
    // The base class handles the event first, so that Activate places the toolbar parts by the
    // state the window has afterwards. Its result is returned unchanged.
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Resize ||
        event->type() == QEvent::Show)
        common::guard(u"IdentForm Activate", [&] { Activate(); });
    return result;
}

bool IdentForm::eventFilter(QObject* watched, QEvent* event) {
    // A negative number means that the watched object is not a port picture. Picture 1 stands for
    // the open port, so a release on it passes true and one on picture 0 passes false. The release
    // is then consumed.
    const int picture = status_->portPictureOf(watched);
    if (event->type() == QEvent::MouseButtonRelease && picture >= 0) {
        const bool open = picture == 1;
        common::guard(u"IdentForm COM port state", [&] { commands_->showPortState(open); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void IdentForm::Activate() {
    const QScreen* s = screen();
    // Without a screen, the window's own width serves as the screen width too.
    status_->place(width(), s ? s->geometry().width() : width());
}

} // namespace runval
