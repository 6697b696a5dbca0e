#include "calibration-run/core/mainwindow/IdentForm.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentLayout.h"
#include "calibration-run/core/mainwindow/ToolbarPictures.h"
#include "calibration-run/core/summary/TestSummary.h"
#include "calibration-run/core/windows/TestSummaryPrint.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "common/files/FileLayer.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/InfoForm.h"
#include "common/gui/LoginForm.h"
#include "common/repositories/Connections.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/ProcessService.h"
#include "common/services/SoundService.h"
#include "common/users/UserDatabase.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace runval {

namespace {

const QString kProgramName = QStringLiteral("Runval");
const QColor kBackground(0xC0, 0xC0, 0xC0);

// The hourglass pointer while a lookup runs.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

struct ButtonInfo {
    int index;
    const char* tooltip;
};
// Left to right on the screen.
constexpr ButtonInfo kButtons[] = {
    {0, "Calibrate An Instrument"},
    {1, "Instrument Calibration Priority Lists"},
    {2, "Search For a Procedure (Calibrate Instrument)"},
    {3, nullptr},
    {4, "Add After Adjustment Results"},
    {5, "Recall a Certificate"},
    {13, "Resume a Calibration (Calibration Incomplete)"},
    {6, "Edit Job Information"},
    {7, "Edit Instrument Information"},
    {8, "Finish Calibration (Review Results)"},
    {9, "Abort Current Test"},
    {10, "Abort Calibration Run"},
    {11, "View Instrument Notes"},
    {12, "View Adjustment Help"},
};

} // namespace

IdentForm::IdentForm(IdentFormContext context, QWidget* parent)
    : QMainWindow(parent), ctx_(std::move(context)) {
    setCommands(ctx_.commands);
    Q_ASSERT(ctx_.run && ctx_.dialogs && ctx_.clock && ctx_.processes);
    setObjectName(QStringLiteral("IdentForm"));
    setWindowTitle(kProgramName);
    setWindowIcon(programIcon());

    if (ctx_.ports)
        ctx_.ports->setStatusSink(this);

    buildMenus();
    buildToolbar();

    // Load: a fresh run, the menus as loaded, the serial port of the calibrator, captions.
    // The window's commands go on after an error, as a laboratory expects.
    RunContext& run = *ctx_.run;
    common::guard(u"IdentForm load: fresh run", [&] {
        for (QString& line : run.CertComments)
            line.clear();
        run.RunKind = 0;
        run.ProcName.clear();
    });
    common::guard(u"IdentForm load: menus", [&] {
        const MenuInputs inputs = menuInputs();
        applySnapshot(MenuStates::loadState(inputs));
        for (const auto& [name, on] : MenuStates::loadChecks(inputs))
            setChecked(name, on);
    });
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
    if (ctx_.ports && &ctx_.ports->status().target() == this)
        ctx_.ports->setStatusSink(nullptr);
    if (infoWindow_)
        delete infoWindow_.data();
}

SerialControl& IdentForm::serCom() {
    Q_ASSERT(ctx_.ports);
    return ctx_.ports->serialControl();
}

SerialTransport& IdentForm::serialTransport() {
    Q_ASSERT(ctx_.ports);
    return ctx_.ports->serial();
}

// ---- building ----

QAction* IdentForm::addItem(QMenu* menu, const QString& name, const QString& caption,
                            void (IdentForm::*slot)()) {
    auto* action = menu->addAction(caption);
    action->setObjectName(name);
    actionsByName_[name] = action;
    if (slot)
        connect(action, &QAction::triggered, this,
                [this, slot, action] { common::guard(action->objectName(), [&] { (this->*slot)(); }); });
    return action;
}

QMenu* IdentForm::addMenu(QMenu* parent, const QString& name, const QString& caption) {
    auto* sub = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    sub->setObjectName(name);
    actionsByName_[name] = sub->menuAction();
    menus_[name] = sub;
    return sub;
}

QAction* IdentForm::addSeparator(QMenu* menu, const QString& name) {
    auto* sep = menu->addSeparator();
    sep->setObjectName(name);
    actionsByName_[name] = sep;
    return sep;
}

void IdentForm::addSearchGroup(QMenu* parent, const QString& group, const QString& caption,
                               const QString& letter) {
    const QString base = QStringLiteral("FileCalSearch") + group;
    QMenu* sub = addMenu(parent, base, caption);
    const struct {
        const char* ending;
        const char* caption;
        int how;
    } items[] = {{"Manu", "By &Manufacturer", 1},
                 {"Type", "By &Instrument Description", 2},
                 {"Model", "By M&odel Number", 3},
                 {"All", "&List All Procedures", 0}};
    for (const auto& item : items) {
        QAction* a = addItem(sub, base + QLatin1String(item.ending), QString::fromLatin1(item.caption));
        const int how = item.how;
        connect(a, &QAction::triggered, this, [this, a, letter, how] {
            common::guard(a->objectName(), [&] { procedureSearch(letter, how); });
        });
    }
}

void IdentForm::buildMenus() {
    using E = EntryBox;
    auto on = [this](QAction* a, auto&& fn) {
        connect(a, &QAction::triggered, this, [a, fn] { common::guard(a->objectName(), fn); });
    };

    QMenu* file = addMenu(nullptr, QStringLiteral("FileMenu"), QStringLiteral("&File"));
    QMenu* cal = addMenu(file, QStringLiteral("FileCal"), QStringLiteral("&Calibrate An Instrument"));
    on(addItem(cal, QStringLiteral("FileCalID"), QStringLiteral("By &System ID")),
       [this] { calibrateBy(E::SystemId); });
    on(addItem(cal, QStringLiteral("FileCalSerial"), QStringLiteral("By &Serial Number")),
       [this] { calibrateBy(E::SerialNumber); });
    on(addItem(cal, QStringLiteral("FileCalCert"), QStringLiteral("By &Certificate Number")),
       [this] { calibrateBy(E::CertificateNumber); });
    on(addItem(cal, QStringLiteral("FileCalJob"), QStringLiteral("By &Job Number")),
       [this] { calibrateBy(E::JobNumber); });
    addSeparator(file, QStringLiteral("Sep20"));

    QMenu* prio = addMenu(file, QStringLiteral("FileCalPriority"),
                          QStringLiteral("Instrument Calibration Priority Lists"));
    on(addItem(prio, QStringLiteral("FileCalPriorityAll"),
               QStringLiteral("List All Instruments (Active Jobs)")),
       [this] { priorityList(1); });
    on(addItem(prio, QStringLiteral("FileCalPriorityCal"),
               QStringLiteral("List Instruments Awaiting Calibration")),
       [this] { priorityList(2); });
    on(addItem(prio, QStringLiteral("FileCalPriorityQuo"), QStringLiteral("List Instruments Awaiting Quote")),
       [this] { priorityList(4); });
    on(addItem(prio, QStringLiteral("FileCalPriorityRep"),
               QStringLiteral("List Instruments Awaiting Repair")),
       [this] { priorityList(3); });
    addSeparator(prio, QStringLiteral("Sep18"));
    on(addItem(prio, QStringLiteral("FileCalPriorityCust"),
               QStringLiteral("List Instruments For a Specific Customer")),
       [this] { priorityList(5); });
    addSeparator(file, QStringLiteral("Sep80"));

    QMenu* proc = addMenu(file, QStringLiteral("FileCalProc"),
                          QStringLiteral("Search For a Procedure (Calibrate Instrument)"));
    addSearchGroup(proc, QStringLiteral("Standard"), QStringLiteral("Standard Calibration"),
                   QStringLiteral("A"));
    addSearchGroup(proc, QStringLiteral("NAMAS"), QStringLiteral("Accredited Calibration"),
                   QStringLiteral("B"));
    addSearchGroup(proc, QStringLiteral("CofC"), QStringLiteral("C of C Certificate"), QStringLiteral("C"));
    addSearchGroup(proc, QStringLiteral("ES"), QStringLiteral("Electrical Safety Test"), QStringLiteral("D"));
    addSearchGroup(proc, QStringLiteral("TR"), QStringLiteral("Test Report"), QStringLiteral("E"));
    addSeparator(file, QStringLiteral("Sep17"));

    QMenu* repair = addMenu(file, QStringLiteral("FileRepair"), QStringLiteral("&Repair An Instrument"));
    on(addItem(repair, QStringLiteral("FileRepSerial"), QStringLiteral("By &Serial Number")),
       [this] { repairBy(1); });
    on(addItem(repair, QStringLiteral("FileRepJob"), QStringLiteral("By &Job Number")),
       [this] { repairBy(2); });
    on(addItem(repair, QStringLiteral("FileRepSys"), QStringLiteral("By System &ID")),
       [this] { repairBy(3); });
    addItem(repair, QStringLiteral("FileRepAll"), QStringLiteral("&List All Instruments"),
            &IdentForm::repairAll);
    addSeparator(file, QStringLiteral("Sep7"));

    QMenu* aft = addMenu(file, QStringLiteral("AftAdjMenu"), QStringLiteral("Add A&fter Adjustment Results"));
    on(addItem(aft, QStringLiteral("AftAdjCertMenu"), QStringLiteral("By &Certificate Number")),
       [this] { addAfterAdjustmentBy(E::CertificateNumber); });
    on(addItem(aft, QStringLiteral("AftAdjSerialMenu"), QStringLiteral("By &Serial Number")),
       [this] { addAfterAdjustmentBy(E::SerialNumber); });
    addSeparator(file, QStringLiteral("Sep25"));
    addItem(file, QStringLiteral("FileExistCertMenu"), QStringLiteral("&Recall a Certificate"),
            &IdentForm::RecallCert);
    addSeparator(file, QStringLiteral("Sep50"));
    addItem(file, QStringLiteral("ResumeMenu"),
            QStringLiteral("Res&ume a Calibration (Calibration Incomplete)"), &IdentForm::resume);
    addItem(file, QStringLiteral("RecoverMenu"), QStringLiteral("Recover a Calibration"),
            &IdentForm::recover);
    addSeparator(file, QStringLiteral("Sep1"));
    on(addItem(file, QStringLiteral("FilePrintTestMenu"), QStringLiteral("Print &Test Summary")),
       [this] { printTestSummary(); });
    addItem(file, QStringLiteral("FilePrintJobMenu"), QStringLiteral("Print &Job Information"));
    addSeparator(file, QStringLiteral("Sep2"));
    addItem(file, QStringLiteral("FileSaveCalMenu"), QStringLiteral("&Save && Exit Calibration"),
            &IdentForm::saveAndExit);
    addSeparator(file, QStringLiteral("Sep3"));
    on(addItem(file, QStringLiteral("CTracemenu"), QStringLiteral("Check Instrument Traceability")),
       [this] { commands_.program->ShowTraceabilityStatus(); });
    addSeparator(file, QStringLiteral("Sep99"));
    on(addItem(file, QStringLiteral("FileExitMenu"), QStringLiteral("E&xit")), [this] { close(); });

    QMenu* edit = addMenu(nullptr, QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    addItem(edit, QStringLiteral("EditJobSheet"), QStringLiteral("&Job Information"), &IdentForm::EditJob);
    addItem(edit, QStringLiteral("EditInstInfo"), QStringLiteral("&Instrument Information"),
            &IdentForm::EditInst);

    // The procedure search pop-up: never in the menu bar.
    procSearchMenu_ = new QMenu(QStringLiteral("Search For a Procedure"), this);
    procSearchMenu_->setObjectName(QStringLiteral("ProcSearchMenu"));
    menus_[QStringLiteral("ProcSearchMenu")] = procSearchMenu_;
    actionsByName_[QStringLiteral("ProcSearchMenu")] = procSearchMenu_->menuAction();
    on(addItem(procSearchMenu_, QStringLiteral("ProcSearchManu"), QStringLiteral("By &Manufacturer")),
       [this] { commands_.procedureSearch->PromptProcSearchByManufacturer(); });
    on(addItem(procSearchMenu_, QStringLiteral("ProcSearchType"),
               QStringLiteral("By &Instrument Description")),
       [this] { commands_.procedureSearch->PromptProcSearchByDescription(); });
    on(addItem(procSearchMenu_, QStringLiteral("ProcSearchModel"), QStringLiteral("By M&odel Number")),
       [this] { commands_.procedureSearch->PromptProcSearchByModel(); });
    addItem(procSearchMenu_, QStringLiteral("ProcSearchAll"), QStringLiteral("&List All Procedures"),
            &IdentForm::procSearchAll);

    QMenu* control = addMenu(nullptr, QStringLiteral("ControlMenu"), QStringLiteral("C&ontrol"));
    auto mark = [this, control](const QString& name, const QString& caption) {
        QAction* a = addItem(control, name, caption);
        a->setCheckable(true);
        return a;
    };
    on(mark(QStringLiteral("POPMenu"), QStringLiteral("A &U T O S T E P")),
       [this] { ctx_.run->AutoStep = !ctx_.run->AutoStep; });
    mark(QStringLiteral("IntelliStepMenu"), QStringLiteral("I N T E L L I S T E P  (Store Readings)"));
    mark(QStringLiteral("POPFail"), QStringLiteral("&Ignore Fail"));
    mark(QStringLiteral("AutoPromptMenu"), QStringLiteral("&Show Auto Safety Prompts"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // These two keep their marks by their own routines: the click itself changes nothing.
    QAction* conPrompt =
        mark(QStringLiteral("AutoConPromptMenu"), QStringLiteral("&Show Auto Connection Prompts"));
    on(conPrompt, [this, conPrompt] {
        conPrompt->setChecked(!conPrompt->isChecked());
        commands_.run->ToggleConnectionPrompts();
    });
    QAction* nonPrint = mark(QStringLiteral("NonPrintMenu"), QStringLiteral("S&et to Non-Printing"));
    nonPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    on(nonPrint, [this, nonPrint] {
        nonPrint->setChecked(!nonPrint->isChecked());
        commands_.run->ToggleNonPrinting();
    });
    mark(QStringLiteral("RunCalMenu"), QStringLiteral("Run Calibration Tests"));
    addSeparator(control, QStringLiteral("UUTSep"));
    QAction* uutControl =
        addItem(control, QStringLiteral("UUTControlMenu"), QStringLiteral("Run UUT &Control Program"));
    uutControl->setShortcut(QKeySequence(Qt::Key_F1));
    on(uutControl, [this] { commands_.run->RunUutControlProgram(); });
    QAction* uutAdj =
        addItem(control, QStringLiteral("UUTAdjMenu"), QStringLiteral("Run UUT A&djustment Program"));
    uutAdj->setShortcut(QKeySequence(Qt::Key_F2));
    on(uutAdj, [this] { commands_.run->RunUutAdjustmentProgram(); });
    addSeparator(control, QStringLiteral("Sep6"));
    mark(QStringLiteral("ControlResetUncert"), QStringLiteral("Reset Procedure Uncertainties"));
    addSeparator(control, QStringLiteral("Sep100"));
    addItem(control, QStringLiteral("ControlTestList"),
            QStringLiteral("&Finish Calibration (Review Results)"), &IdentForm::finishFromMenu);
    addItem(control, QStringLiteral("ControlDiscTest"), QStringLiteral("&Abort Current Test"),
            &IdentForm::DiscardTest);
    addSeparator(control, QStringLiteral("Sep5"));
    addItem(control, QStringLiteral("ControlAbortRun"), QStringLiteral("A&bort Calibration Run"),
            &IdentForm::abortRun);
    // The Pause key, from any of the program's windows, pauses the running test.
    auto* pauseKey = new QShortcut(QKeySequence(Qt::Key_Pause), this);
    pauseKey->setObjectName(QStringLiteral("PauseKey"));
    pauseKey->setContext(Qt::ApplicationShortcut);
    connect(pauseKey, &QShortcut::activated, this, [this] { commands_.run->PauseRun(); });

    QMenu* help = addMenu(nullptr, QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    on(addItem(help, QStringLiteral("HelpViewNotesMenu"), QStringLiteral("&View Technical Help File")),
       [this] { commands_.run->OpenTechnicalNotes(ctx_.run->Unit.CurModelNo); });
    addItem(help, QStringLiteral("HelpViewPicMenu"), QStringLiteral("View &Calibration Help"),
            &IdentForm::ViewHelpPic);
    on(addItem(help, QStringLiteral("HelpViewFileMenu"), QStringLiteral("View &Laboratory Procedure")),
       [this] { commands_.run->ViewUncertaintyTemplate(); });

    QAction* loginAction = menuBar()->addAction(QStringLiteral("User L&ogin"));
    loginAction->setObjectName(QStringLiteral("LoginMenu"));
    actionsByName_[QStringLiteral("LoginMenu")] = loginAction;
    on(loginAction, [this] { login(); });

    QMenu* aboutMenu = addMenu(nullptr, QStringLiteral("AboutMenu"), QStringLiteral("&About"));
    addItem(aboutMenu, QStringLiteral("HelpAboutMenu"), QStringLiteral("A&bout Runval"), &IdentForm::about);
    addSeparator(aboutMenu, QStringLiteral("VadodSep"));
    addItem(aboutMenu, QStringLiteral("VadodMenu"), QStringLiteral("Run Runval-Zuriv"),
            &IdentForm::startZuriv);
}

void IdentForm::buildToolbar() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("IdentCentral"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    toolBar_ = new QFrame(central);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setFrameShape(QFrame::Panel);
    toolBar_->setFrameShadow(QFrame::Raised);
    toolBar_->setLineWidth(1);
    toolBar_->setFixedHeight(toPixels(ToolbarDesign::PanelHeight));
    toolBar_->setAutoFillBackground(true);
    column->addWidget(toolBar_);

    const int size = toPixels(ToolbarDesign::ButtonSize);
    for (const ButtonInfo& info : kButtons) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(MenuStates::buttonNames().at(info.index));
        button->setGeometry(toPixels(ToolbarDesign::buttonLeft(info.index)),
                            toPixels(ToolbarDesign::ButtonTop), size, size);
        QIcon icon;
        icon.addPixmap(toolbarPicture(info.index, true), QIcon::Normal);
        icon.addPixmap(toolbarPicture(info.index, false), QIcon::Disabled);
        button->setIcon(icon);
        button->setIconSize(QSize(18, 18));
        if (info.tooltip)
            button->setToolTip(QString::fromLatin1(info.tooltip));
        button->setFocusPolicy(Qt::NoFocus);
        const int index = info.index;
        connect(button, &QToolButton::clicked, this, [this, button, index] {
            common::guard(button->objectName(), [&] { onToolbarButton(index); });
        });
        buttons_[info.index] = button;
    }

    actionLab_ = new QLabel(toolBar_);
    actionLab_->setObjectName(QStringLiteral("ActionLab"));
    actionLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    actionLab_->setGeometry(toPixels(ToolbarDesign::ActionLabLeft), toPixels(ToolbarDesign::ActionLabTop),
                            toPixels(ToolbarDesign::ActionLabWidth),
                            toPixels(ToolbarDesign::ActionLabHeight));

    progBar_ = new QProgressBar(toolBar_);
    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setRange(0, 100);
    progBar_->setValue(0);
    progBar_->setTextVisible(false);
    progBar_->setGeometry(toPixels(ToolbarDesign::ProgBarLeft), toPixels(ToolbarDesign::ProgBarTop),
                          toPixels(ToolbarDesign::ProgBarWidth), toPixels(ToolbarDesign::ProgBarHeight));

    const int com = toPixels(ToolbarDesign::ComSize);
    comCImg_ = new QLabel(toolBar_);
    comCImg_->setObjectName(QStringLiteral("ComCImg"));
    comCImg_->setPixmap(portPicture(false));
    comCImg_->setAlignment(Qt::AlignCenter);
    comCImg_->setToolTip(QStringLiteral("COM Port State"));
    comCImg_->setGeometry(toPixels(ToolbarDesign::ComLeft), toPixels(ToolbarDesign::ComTop), com, com);
    comCImg_->installEventFilter(this);
    comOImg_ = new QLabel(toolBar_);
    comOImg_->setObjectName(QStringLiteral("ComOImg"));
    comOImg_->setPixmap(portPicture(true));
    comOImg_->setAlignment(Qt::AlignCenter);
    comOImg_->setToolTip(QStringLiteral("COM Port State"));
    comOImg_->setGeometry(comCImg_->geometry());
    comOImg_->installEventFilter(this);
    comOImg_->hide();

    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("IdentArea"));
    mdi_->setBackground(kBackground);
    column->addWidget(mdi_, 1);

    infoPanel_ = new QLabel(central);
    infoPanel_->setObjectName(QStringLiteral("InfoPanel"));
    infoPanel_->setFrameShape(QFrame::Panel);
    infoPanel_->setFrameShadow(QFrame::Sunken);
    infoPanel_->setAlignment(Qt::AlignCenter);
    infoPanel_->setFixedHeight(toPixels(ToolbarDesign::InfoPanelHeight));
    QFont bold = infoPanel_->font();
    bold.setBold(true);
    infoPanel_->setFont(bold);
    infoPanel_->hide();
    column->addWidget(infoPanel_);

    // The picture store and the hidden caption labels read by other screens.
    auto* iconLib = new QWidget(central);
    iconLib->setObjectName(QStringLiteral("IconLib"));
    iconLib->hide();
    for (int i = 0; i < MenuStates::ButtonCount; ++i) {
        auto* on = new QLabel(iconLib);
        on->setObjectName(QStringLiteral("Icon_Enabled_%1").arg(i));
        on->setPixmap(toolbarPicture(i, true));
        auto* off = new QLabel(iconLib);
        off->setObjectName(QStringLiteral("Icon_Disabled_%1").arg(i));
        off->setPixmap(toolbarPicture(i, false));
    }
    initLab_ = new QLabel(QStringLiteral("Initialising"), iconLib);
    initLab_->setObjectName(QStringLiteral("InitLab"));
    noInstLab_ = new QLabel(QStringLiteral("No Instruments Found"), iconLib);
    noInstLab_->setObjectName(QStringLiteral("NoInstLab"));
    custNameLab_ = new QLabel(QStringLiteral("Enter a customer name"), iconLib);
    custNameLab_->setObjectName(QStringLiteral("CustNameLab"));

    setCentralWidget(central);
}

// ---- menu states ----

MenuInputs IdentForm::menuInputs() const {
    MenuInputs in;
    in.OptRecallEnabled = ctx_.run->Options.OptRecallEnabled;
    in.CurrentUserLevel = ctx_.run->CurrentUserLevel;
    in.UncWriteModePresent = markerPresent(QStringLiteral("UncWriteMode.dat"));
    in.NoConPromptPresent = markerPresent(QStringLiteral("NoConPrompt.dat"));
    // As the login dialog decides: without a user or without the database there is no one to
    // log in; an unreadable database keeps the command, whose dialog reports the fault.
    using Users = common::users::UserList::State;
    const Users users = common::users::readUserList(ctx_.run->Paths.ResultsPath, userDatabase()).state;
    in.UserDatabasePresent = users != Users::Missing && users != Users::Empty;
    const QString folder =
        ctx_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ctx_.programFolder;
    const QFileInfo zuriv(QDir(folder).filePath(ZurivProgram));
    in.ZurivPresent = zuriv.isFile() && zuriv.isExecutable();
    return in;
}

common::users::UserDatabaseSource IdentForm::userDatabase() const {
    const std::shared_ptr<common::repositories::Connections> databases = ctx_.run->Databases;
    if (!databases)
        return {};
    return [databases](const QString& path) -> common::db::Database& {
        return databases->openPath(path, common::db::Database::Mode::ReadOnly);
    };
}

bool IdentForm::markerPresent(const QString& name) const {
    const QString& folder = ctx_.run->Paths.DataPath;
    return !folder.isEmpty() && common::files::markerPresent(folder, name);
}

MenuSnapshot IdentForm::menuSnapshot() const {
    MenuSnapshot s;
    for (const auto& [name, action] : actionsByName_) {
        // A hidden action reads as disabled: its own enabled state is the one last set.
        bool on = action->isEnabled();
        if (!action->isVisible()) {
            const auto it = hiddenEnabled_.find(name);
            on = it == hiddenEnabled_.end() || it->second;
        }
        s.set(name, on, action->isVisible());
    }
    for (int i = 0; i < MenuStates::ButtonCount; ++i)
        s.set(MenuStates::buttonNames().at(i), buttons_[i]->isEnabled(), !buttons_[i]->isHidden());
    return s;
}

void IdentForm::applySnapshot(const MenuSnapshot& snapshot) {
    for (const auto& [name, state] : snapshot.items()) {
        if (auto it = menus_.find(name); it != menus_.end())
            it->second->setEnabled(state.enabled);
        if (auto it = actionsByName_.find(name); it != actionsByName_.end()) {
            // Visibility first: an action shown later takes the enabled state set here.
            it->second->setVisible(state.visible);
            it->second->setEnabled(state.enabled);
            hiddenEnabled_[name] = state.enabled;
            continue;
        }
        if (const qsizetype i = MenuStates::buttonNames().indexOf(name); i >= 0) {
            buttons_[i]->setEnabled(state.enabled);
            buttons_[i]->setVisible(state.visible);
        }
    }
}

void IdentForm::SetMenuState(const QString& word) {
    common::guard(u"SetMenuState", [&] {
        MenuSnapshot s = menuSnapshot();
        if (!MenuStates::apply(s, word, menuInputs()))
            return;
        if (word != MenuStates::SaveRun)
            idle_ = word == MenuStates::ExitCal;
        applySnapshot(s);
    });
}

void IdentForm::ApplyUserLevel() {
    common::guard(u"ApplyUserLevel", [&] {
        MenuSnapshot s = menuSnapshot();
        MenuStates::applyRecallRule(s, menuInputs(), idle_);
        applySnapshot(s);
    });
}

QAction* IdentForm::command(const QString& name) const {
    const auto it = actionsByName_.find(name);
    return it == actionsByName_.end() ? nullptr : it->second;
}

QMenu* IdentForm::menu(const QString& name) const {
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

QToolButton* IdentForm::toolbarButton(int index) const {
    return index >= 0 && index < MenuStates::ButtonCount ? buttons_[index] : nullptr;
}

bool IdentForm::checked(const QString& name) const {
    const QAction* a = command(name);
    return a && a->isChecked();
}

void IdentForm::setChecked(const QString& name, bool on) {
    if (QAction* a = command(name))
        a->setChecked(on);
}

// ---- language ----

void IdentForm::InitLang() {
    const ProgramPaths& paths = ctx_.run->Paths;
    if (common::lang::isEnglish(paths.LanguageName))
        return;
    lang_ = common::lang::LanguageTable::load(paths.LanguageDatabasePath, paths.LanguageName,
                                              kIdentLanguageTable);
    if (!lang_.loaded())
        return;
    common::gui::applyCaptions(this, lang_, identCaptionBindings());
    if (auto text = lang_.value(QStringLiteral("RecallMsg")))
        recallPrompt_ = *text;
    if (auto text = lang_.value(QStringLiteral("RecallCaption")))
        recallTitle_ = *text;
}

QString IdentForm::languageText(const QString& key, const QString& english) const {
    return lang_.loaded() ? lang_.text(key, english) : english;
}

QString IdentForm::initialisingText() const {
    return initLab_->text();
}
QString IdentForm::noInstrumentsText() const {
    return noInstLab_->text();
}
QString IdentForm::customerNameText() const {
    return custNameLab_->text();
}

void IdentForm::SetCaption() {
    common::guard(u"SetCaption", [&] {
        QString caption = kProgramName;
        const RunContext& run = *ctx_.run;
        if (!run.CurrentUserLevel.isEmpty())
            caption += QStringLiteral(" [User=") + run.CurrentUserName + QStringLiteral(" : Level=") +
                       run.CurrentUserLevel + QStringLiteral("]");
        setWindowTitle(caption);
    });
}

// ---- window events ----

void IdentForm::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    event->ignore();
    bool yes = false;
    common::guard(u"IdentForm close: confirm", [&] {
        QString text = QStringLiteral("Quit Runval\r\rAre You Sure ?");
        if (lang_.loaded())
            if (auto translated = lang_.value(QStringLiteral("Quit Runval")))
                text = *translated;
        yes = ctx_.dialogs->message({kProgramName, text, common::MsgIcon::Question,
                                     common::MsgButtons::YesNo}) == common::MsgAnswer::Yes;
    });
    if (!yes)
        return;
    ending_ = true;
    // The external GPIB reader quits when it reads "Q" in its mailbox.
    if (ctx_.ports) {
        common::guard(u"IdentForm close: quit the GPIB reader", [&] { ctx_.ports->mailbox().MailboxQuit(); });
        common::guard(u"IdentForm close: CloseComPort", [&] { ctx_.ports->serial().CloseComPort(); });
    }
    common::guard(u"IdentForm close: info window", [&] { closeInfoWindow(); });
    event->accept();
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
    if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // Restored: back to maximised once the state change is over.
        QTimer::singleShot(0, this, [this] {
            if (!(windowState() & Qt::WindowMinimized))
                setWindowState(windowState() | Qt::WindowMaximized);
        });
    }
}

bool IdentForm::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Resize ||
        event->type() == QEvent::Show)
        common::guard(u"IdentForm Activate", [&] { Activate(); });
    return result;
}

bool IdentForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && (watched == comOImg_ || watched == comCImg_)) {
        const bool open = watched == comOImg_;
        common::guard(u"IdentForm COM port state", [&] { showPortState(open); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void IdentForm::Activate() {
    const QScreen* s = screen();
    const int screenWidth = (s ? s->geometry().width() : width()) * kTwipsPerPixel;
    const int windowWidth = width() * kTwipsPerPixel;
    const ToolbarPlaces places = placeToolbar(windowWidth, screenWidth, progBar_->x() * kTwipsPerPixel,
                                              actionLab_->width() * kTwipsPerPixel, ToolbarDesign::ComSize);
    progBar_->setGeometry(toPixels(places.progBarLeft), progBar_->y(), toPixels(places.progBarWidth),
                          progBar_->height());
    actionLab_->move(toPixels(places.actionLabLeft), actionLab_->y());
    // The pictures stay inside the window when it is narrower than the screen.
    const int comLeft = std::min(places.comLeft, windowWidth - ToolbarDesign::ComSize);
    comCImg_->move(toPixels(comLeft), comCImg_->y());
    comOImg_->move(toPixels(comLeft), comOImg_->y());
}

// ---- StatusSink ----

void IdentForm::setStatusText(const QString& text) {
    actionLab_->setText(text);
}
QString IdentForm::statusText() const {
    return actionLab_->text();
}

void IdentForm::setPortPicture(bool open) {
    comOImg_->setVisible(open);
    comCImg_->setVisible(!open);
    comCImg_->repaint();
}

QString IdentForm::windowCaption() const {
    return windowTitle();
}
void IdentForm::setWindowCaption(const QString& caption) {
    setWindowTitle(caption);
}
bool IdentForm::infoPanelVisible() const {
    return !infoPanel_->isHidden();
}

void IdentForm::showInfoPanel(const QString& text) {
    infoPanel_->setText(text);
    infoPanel_->show();
}

void IdentForm::showInfoWindow(const QString& text) {
    if (!infoWindow_) {
        infoWindow_ = new common::gui::Infoform(this);
        infoWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    infoWindow_->infoLab()->setText(text);
    infoWindow_->show();
    infoWindow_->raise();
}

void IdentForm::setInfoText(const QString& text) {
    if (infoWindow_)
        infoWindow_->infoLab()->setText(text);
}

QString IdentForm::infoText() const {
    return infoWindow_ ? infoWindow_->infoLab()->text() : QString();
}

void IdentForm::closeInfoWindow() {
    if (infoWindow_)
        infoWindow_->close();
}

void IdentForm::setSamplePanel(const QString& text, const QColor& color) {
    sampleText_ = text;
    sampleColor_ = color;
}

// ---- commands ----

void IdentForm::beep() {
    if (ctx_.sounds)
        ctx_.sounds->beep();
}

void IdentForm::popup(QMenu* m) {
    if (m && m->isEnabled())
        m->popup(QCursor::pos());
}

void IdentForm::popupProcSearchMenu() {
    popup(procSearchMenu_);
}

void IdentForm::onToolbarButton(int index) {
    switch (index) {
    case 0:
        popup(menu(QStringLiteral("FileCal")));
        break;
    case 1:
        popup(menu(QStringLiteral("FileCalPriority")));
        break;
    case 2:
        popup(menu(QStringLiteral("FileCalProc")));
        break;
    case 3:
        popup(menu(QStringLiteral("FileRepair")));
        break;
    case 4:
        popup(menu(QStringLiteral("AftAdjMenu")));
        break;
    case 5:
        RecallCert();
        break;
    case 13:
        resume();
        break;
    case 6:
        EditJob();
        break;
    case 7:
        EditInst();
        break;
    case 8:
        ShowTestList();
        break;
    case 9:
        DiscardTest();
        break;
    case 10:
        abortRun();
        break;
    case 11:
        commands_.run->OpenTechnicalNotes(ctx_.run->Unit.CurModelNo);
        break;
    case 12:
        ViewHelpPic();
        break;
    default:
        break;
    }
}

void IdentForm::setCommands(const MenuCommands& commands) {
    commands_.start = commands.start ? commands.start : &none_;
    commands_.procedureSearch = commands.procedureSearch ? commands.procedureSearch : &none_;
    commands_.instrumentLists = commands.instrumentLists ? commands.instrumentLists : &none_;
    commands_.run = commands.run ? commands.run : &none_;
    commands_.endOfRun = commands.endOfRun ? commands.endOfRun : &none_;
    commands_.program = commands.program ? commands.program : &none_;
}

void IdentForm::closeWindows(std::initializer_list<WindowKind> windows) {
    for (WindowKind window : windows)
        for (WindowOwner* owner :
             {static_cast<WindowOwner*>(commands_.start), static_cast<WindowOwner*>(commands_.run),
              static_cast<WindowOwner*>(commands_.endOfRun)})
            if (owner->closeWindow(window))
                break;
}

void IdentForm::calibrateBy(EntryBox box) {
    closeWindows({WindowKind::PriorityForm, WindowKind::SELPROC});
    commands_.start->ShowIdEntry(box, false, QString());
}

void IdentForm::addAfterAdjustmentBy(EntryBox box) {
    closeWindows({WindowKind::PriorityForm, WindowKind::SELPROC});
    QString caption = QStringLiteral("Add After Adjustment Results");
    if (lang_.loaded())
        caption = menu(QStringLiteral("AftAdjMenu"))->title();
    commands_.start->ShowIdEntry(box, true, caption);
}

void IdentForm::priorityList(int kind) {
    closeWindows({WindowKind::IDEntry, WindowKind::SELPROC});
    commands_.start->BuildPriorityLists(kind);
}

void IdentForm::procedureSearch(const QString& letter, int how) {
    closeWindows({WindowKind::IDEntry, WindowKind::PriorityForm});
    ctx_.run->EntryMode = QStringLiteral("ProcSearch");
    ctx_.run->CertificateType = letter;
    switch (how) {
    case 1:
        commands_.procedureSearch->PromptProcSearchByManufacturer();
        break;
    case 2:
        commands_.procedureSearch->PromptProcSearchByDescription();
        break;
    case 3:
        commands_.procedureSearch->PromptProcSearchByModel();
        break;
    default:
        commands_.procedureSearch->SearchProcedures(0, QString());
        if (commands_.procedureSearch->procedureListEmpty())
            closeWindows({WindowKind::SELPROC});
        return;
    }
    CheckProcCount();
}

void IdentForm::procSearchAll() {
    commands_.procedureSearch->SearchProcedures(0, QString());
    if (!commands_.procedureSearch->procedureListEmpty())
        return;
    const QString type = commands_.procedureSearch->procedureListTypeText();
    QString text = QStringLiteral("No ") + type + QStringLiteral(" procedures found, please retry search.");
    if (lang_.loaded())
        text = languageText(QStringLiteral("NoProcFoundMsg1"), QStringLiteral("No")) + QLatin1Char(' ') +
               type +
               languageText(QStringLiteral("NoProcFoundMsg2"),
                            QStringLiteral(" procedures found, please retry search."));
    ctx_.dialogs->show(kProgramName, text, common::MsgIcon::Information);
}

void IdentForm::repairBy(int mode) {
    closeWindows({WindowKind::IDEntry, WindowKind::PriorityForm});
    static const struct {
        const char* key;
        const char* english;
    } prompts[] = {{"RepairSerialMsg", "Please Enter An Instrument Serial Number :"},
                   {"RepairJobMsg", "Please Enter A Job Number :"},
                   {"RepairIDMsg", "Please Enter A System ID :"}};
    const auto& p = prompts[std::clamp(mode, 1, 3) - 1];
    const QString answer =
        ctx_.dialogs
            ->input({languageText(QStringLiteral("RepairMsgTitle"), QStringLiteral("Repair An Instrument")),
                     languageText(QString::fromLatin1(p.key), QString::fromLatin1(p.english)), QString(),
                     false})
            .value_or(QString());
    if (answer.isEmpty()) {
        commands_.start->ShowStartScreen();
        beep();
        return;
    }
    BusyCursor busy;
    commands_.instrumentLists->ListRepairInstruments(mode, answer);
}

void IdentForm::repairAll() {
    BusyCursor busy;
    commands_.instrumentLists->ListRepairInstruments(4, QString());
}

void IdentForm::RecallCert() {
    // Offered only while idle, when the options allow it and to users above operator.
    if (!idle_ || !MenuStates::recallAllowed(menuInputs()))
        return;
    closeWindows({WindowKind::IDEntry, WindowKind::PriorityForm});
    const QString answer =
        ctx_.dialogs->input({recallTitle_, recallPrompt_, QString(), false}).value_or(QString());
    ctx_.run->EntryMode = QStringLiteral("Recall");
    if (answer.isEmpty()) {
        commands_.start->ShowStartScreen();
        beep();
        return;
    }
    BusyCursor busy;
    LocateItem(QStringLiteral("Recall"), answer);
}

void IdentForm::resume() {
    ctx_.run->EntryMode = QStringLiteral("ResumeCal");
    commands_.instrumentLists->ListInstrumentsForResume(2);
}

void IdentForm::recover() {
    const QString answer = ctx_.dialogs
                               ->input({kProgramName,
                                        languageText(QStringLiteral("RepairIDMsg"),
                                                     QStringLiteral("Please enter a system ID :")),
                                        QString(), false})
                               .value_or(QString());
    ctx_.run->Unit.RecoverInstId = answer;
    commands_.instrumentLists->RecoverCalibration(answer);
}

void IdentForm::saveAndExit() {
    commands_.endOfRun->SaveCalibration();
    using W = WindowKind;
    closeWindows({W::JobForm, W::STATFORM, W::EndForm, W::EndRun, W::PmtScrn, W::SaveForm, W::BefTestScrn,
                  W::PicForm, W::SetCert});
    show();
    SetMenuState(MenuStates::ExitCal);
}

void IdentForm::finishFromMenu() {
    ctx_.run->Scripts.ScriptMeas.clear();
    ShowTestList();
}

void IdentForm::abortRun() {
    using common::schema::TestKind;
    const TestKind kind = ctx_.run->CurrentTest.kind();
    if (kind == TestKind::Dorvanex || kind == TestKind::Value)
        ctx_.run->StopReadings = true;
    commands_.run->ShowAbortDialog();
}

void IdentForm::EditJob() {
    commands_.run->EditJob();
}
void IdentForm::EditInst() {
    commands_.run->EditInst();
}
void IdentForm::ShowTestList() {
    commands_.run->ShowTestList();
}
void IdentForm::DiscardTest() {
    commands_.run->DiscardTest();
}
void IdentForm::ViewHelpPic() {
    commands_.run->ViewHelpPic();
}
void IdentForm::LocateItem(const QString& mode, const QString& key) {
    commands_.start->LocateItem(mode, key);
}
void IdentForm::CheckProcCount() {
    commands_.procedureSearch->CheckProcCount();
}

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
    login.userDatabase = userDatabase();
    return login;
}

void IdentForm::login() {
    RunContext& run = *ctx_.run;
    common::users::UserSession session{run.CurrentUserName, run.CurrentUserLevel};
    const common::gui::LoginContext login = loginContext(session);
    common::guard(u"IdentForm login", [&] {
        if (ctx_.showLogin) {
            ctx_.showLogin(login);
        } else {
            common::gui::LoginForm form(login, this);
            form.run();
        }
    });
    run.CurrentUserName = session.CurrentUserName;
    run.CurrentUserLevel = session.CurrentUserLevel;
    ApplyUserLevel();
}

void IdentForm::about() {
    commands_.program->ShowAboutBox();
    SetCaption();
}

void IdentForm::startZuriv() {
    const QString folder =
        ctx_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ctx_.programFolder;
    const QString program = QDir(folder).filePath(ZurivProgram);
    try {
        ctx_.processes->startDetached(program, {}, ctx_.run->Paths.DataPath);
    } catch (...) {
        ctx_.dialogs->show(QStringLiteral("Runval : Process Error"),
                           QStringLiteral("An error occurred during the following command\r") + program,
                           common::MsgIcon::Critical);
    }
}

void IdentForm::showPortState(bool open) {
    const QString settings =
        ctx_.ports ? ctx_.ports->serialControl().settings() : SerialControl::StandardSettings;
    QString text = open ? QStringLiteral("The COM port is currently OPEN")
                        : QStringLiteral("The COM port is currently CLOSED");
    text += QStringLiteral("\r\rSettings = ") + settings;
    if (lang_.loaded()) {
        const auto translated =
            lang_.value(open ? QStringLiteral("CommPortOpenMsg") : QStringLiteral("CommPortClosedMsg"));
        if (translated)
            text = *translated + settings;
    }
    ctx_.dialogs->show(languageText(QStringLiteral("CommPortMsgTitle"), QStringLiteral("COM Port State")),
                       text, common::MsgIcon::Information);
}

void IdentForm::printTestSummary() {
    const RunContext& run = *ctx_.run;
    TestSummaryInput input;
    input.instrumentId = run.Unit.CurInstId;
    input.description = run.Unit.CurDescription;
    input.manufacturer = run.Unit.CurManufacturer;
    input.modelNumber = run.Unit.CurModelNo;
    input.procedure = run.ProcName;
    input.serialNumber = run.Unit.CurSerialNo;
    // The summary is made from the results on hand: it is dated the day it is printed.
    input.created = ctx_.clock->now().date();
    input.qualityCode = run.RunQualityCode;
    input.results = &run.RunResults;
    input.testCount = std::max(0, std::min(run.TestCount, run.RunResults.rowCount()));
    const TestSummaryTexts texts(lang_);
    PrintTestSummary(run, input, texts, ctx_.summaryPrinter, *ctx_.dialogs, this);
}

} // namespace runval
