#include "setup/app/MainForm.h"

#include "common/gui/WindowFit.h"

#include "common/files/FileLayer.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/LoginForm.h"
#include "common/gui/Twips.h"
#include "common/gui/WindowCommands.h"
#include "common/lang/LanguageTable.h"
#include "setup/app/Infoform.h"
#include "setup/app/StartForm.h"
#include "setup/app/UserRights.h"
#include "setup/core/ProgramInfo.h"

#include <exception>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace bramik {

using common::MsgIcon;

namespace {
using common::kTwipsPerPixel;
constexpr int kButtonSize = 330 / kTwipsPerPixel;
constexpr int kLabelGap = 200 / kTwipsPerPixel;
const QString kDisableArchiveMarker = QStringLiteral("DisableArchiveMode.dat");

// The hourglass pointer for the length of a command.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

struct ButtonDef {
    int index;
    const char* toolTip;
    bool visible;
    QStyle::StandardPixmap icon;
};
// Left to right as the tool bar shows them.
const ButtonDef kButtons[] = {
    {0, "System Settings", true, QStyle::SP_ComputerIcon},
    {1, "Instrument Traceability", true, QStyle::SP_FileDialogDetailedView},
    {2, "Certificate Information", true, QStyle::SP_FileDialogInfoView},
    {7, "Program Options", true, QStyle::SP_FileDialogListView},
    {11, "Uncertainty Templates", true, QStyle::SP_FileDialogContentsView},
    {10, "User Access Permissions", true, QStyle::SP_DirHomeIcon},
    {6, "Configure Label Printer", true, QStyle::SP_DriveFDIcon},
    {3, "Add a Traceable Instrument Line", false, QStyle::SP_FileDialogNewFolder},
    {4, "Clear a Traceable Instrument Line", false, QStyle::SP_DialogDiscardButton},
    {8, "Copy a Traceable Instrument", false, QStyle::SP_FileLinkIcon},
    {9, "Paste a Traceable Instrument", false, QStyle::SP_FileIcon},
    {5, "Print Setup Information", true, QStyle::SP_DialogSaveButton},
};
} // namespace

const QStringList& SettingsWindowNames() {
    static const QStringList names{QStringLiteral("SysSet"),      QStringLiteral("TracForm"),
                                   QStringLiteral("CertInfo"),    QStringLiteral("OptForm"),
                                   QStringLiteral("UserForm"),    QStringLiteral("UncTempForm"),
                                   QStringLiteral("LabPrintForm")};
    return names;
}

MainForm::MainForm(BramikContext& context, MainFormHooks hooks, QWidget* parent)
    : QMainWindow(parent), ctx_(context), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ProgramName());
    loginRunner_ = [this](const common::gui::LoginContext& login) {
        common::gui::LoginForm form(login, this);
        return form.run();
    };

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new QWidget(central);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setFixedHeight(kButtonSize + 6);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    copyPanel_ = new QLabel(central);
    copyPanel_->setObjectName(QStringLiteral("CopyPanel"));
    copyPanel_->setMinimumHeight(18);
    layout->addWidget(toolBar_);
    layout->addWidget(mdi_, 1);
    layout->addWidget(copyPanel_);
    setCentralWidget(central);

    buildMenus();
    buildToolBar();
}

MainForm::~MainForm() = default;

// The box of an error that reaches one of the window's commands.
common::ErrorBox MainForm::errorBox() const {
    return {ctx_.dialogs, ProgramName(), QStringLiteral("Unexpected error")};
}

QAction* MainForm::addAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                             std::function<void()> command) {
    return common::gui::addNamedAction(*this, actions_, menu, name, caption, key, std::move(command),
                                       [this] { return errorBox(); });
}

void MainForm::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    addAction(file, "FileSysSet", QStringLiteral("&System Settings"), QKeySequence(Qt::CTRL | Qt::Key_S),
              [this] { ShowSettingsWindow(QStringLiteral("SysSet")); });
    file->addSeparator();
    addAction(file, "FileInstTracView", QStringLiteral("&View Instrument Traceability"), {},
              [this] { ViewEntry(QStringLiteral("TracForm")); });
    addAction(file, "FileInstTracEdit", QStringLiteral("&Edit Instrument Traceability"), {},
              [this] { EditEntry(QStringLiteral("TracForm")); });
    file->addSeparator();
    addAction(file, "UncTempDataView", QStringLiteral("&View Uncertainty Templates"), {},
              [this] { ViewEntry(QStringLiteral("UncTempForm")); });
    addAction(file, "UncTempDataEdit", QStringLiteral("&Edit Uncertainty Templates"), {},
              [this] { EditEntry(QStringLiteral("UncTempForm")); });
    file->addSeparator();
    addAction(file, "FileCertInfo", QStringLiteral("&Certificate Information"),
              QKeySequence(Qt::CTRL | Qt::Key_I), [this] { ShowSettingsWindow(QStringLiteral("CertInfo")); });
    file->addSeparator();
    addAction(file, "FileProgOpt", QStringLiteral("Program &Options"), QKeySequence(Qt::CTRL | Qt::Key_O),
              [this] { ShowSettingsWindow(QStringLiteral("OptForm")); });
    file->addSeparator();
    addAction(file, "UserMenu", QStringLiteral("&User Access Permissions"),
              QKeySequence(Qt::CTRL | Qt::Key_U), [this] { ShowSettingsWindow(QStringLiteral("UserForm")); });
    file->addSeparator();
    addAction(file, "CheckTraceMenu", QStringLiteral("Check Traceable Instruments"), QKeySequence(Qt::Key_F1),
              [this] {
                  if (hooks_.CheckTraceability)
                      hooks_.CheckTraceability();
              });
    file->addSeparator();
    addAction(file, "FileConfig", QStringLiteral("Configure &Label Printer"), {},
              [this] { ShowSettingsWindow(QStringLiteral("LabPrintForm")); });
    file->addSeparator();
    addAction(file, "FilePrint", QStringLiteral("&Print Setup Information"), {},
              [this] { PrintSetupInformation(); });
    file->addSeparator();
    addAction(file, "FileExit", QStringLiteral("&Exit"), {}, [this] { close(); });

    // The traceability register's commands; the register connects to these actions.
    editMenu_ = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu_->setObjectName(QStringLiteral("EditMenu"));
    addAction(editMenu_, "EditAdd", QStringLiteral("&Add Instrument"), QKeySequence(Qt::CTRL | Qt::Key_A),
              {});
    addAction(editMenu_, "EditClear", QStringLiteral("&Clear Instrument"),
              QKeySequence(Qt::SHIFT | Qt::Key_Delete), {});
    editMenu_->addSeparator();
    addAction(editMenu_, "EditCopy", QStringLiteral("&Copy Instrument"), {}, {});
    addAction(editMenu_, "EditPaste", QStringLiteral("&Paste Instrument"), {}, {});
    editMenu_->menuAction()->setVisible(false);

    loginMenu_ = addAction(nullptr, "LoginMenu", QStringLiteral("User L&ogin"), {}, [this] { ShowLogin(); });
    menuBar()->addAction(loginMenu_);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    addAction(help, "HelpAbout", QStringLiteral("&About Bramik"), {}, [this] { ShowAbout(); });
}

void MainForm::buildToolBar() {
    buttons_.assign(12, nullptr);
    for (const ButtonDef& def : kButtons) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(QStringLiteral("MenuBut_%1").arg(def.index));
        button->setToolTip(QString::fromLatin1(def.toolTip));
        button->setIcon(style()->standardIcon(def.icon));
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setVisible(def.visible);
        const int index = def.index;
        connect(button, &QToolButton::clicked, this, [this, index] { runButton(index); });
        buttons_[static_cast<size_t>(def.index)] = button;
    }
    progBar_ = new QProgressBar(toolBar_);
    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setToolTip(QStringLiteral("Progress Indicator"));
    progBar_->setRange(0, 100);
    progBar_->setValue(0);
    progBar_->setTextVisible(false);
    actionLab_ = new QLabel(toolBar_);
    actionLab_->setObjectName(QStringLiteral("ActionLab"));
    actionLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layoutToolBar();
}

int MainForm::ProgressBarLeft(int screenWidth, int windowWidth, int designedLeft) {
    if (screenWidth == 9600 / kTwipsPerPixel)
        return windowWidth - 2700 / kTwipsPerPixel;
    if (screenWidth == 12000 / kTwipsPerPixel)
        return windowWidth - 3100 / kTwipsPerPixel;
    return designedLeft;
}

void MainForm::layoutToolBar() {
    if (!progBar_)
        return;
    int x = 2;
    for (const ButtonDef& def : kButtons) {
        buttons_[static_cast<size_t>(def.index)]->move(x, 3);
        x += kButtonSize + 2;
    }
    const int w = width();
    const int barWidth = std::max(w / 4, 40);
    const int designedLeft = std::max(w - barWidth - 8, x + kLabelGap);
    const QScreen* s = screen();
    const int left = ProgressBarLeft(s ? s->geometry().width() : 0, w, designedLeft);
    progBar_->setGeometry(left, 5, barWidth, kButtonSize - 4);
    const int labelRight = left - kLabelGap;
    const int labelLeft = std::min(x + kLabelGap, labelRight);
    actionLab_->setGeometry(labelLeft, 3, std::max(labelRight - labelLeft, 0), kButtonSize);
}

void MainForm::Load() {
    showMaximized();
    layoutToolBar();
    setWindowTitle(ProgramName());
    InitLang();
}

void MainForm::InitLang() {
    if (common::lang::isEnglish(ctx_.LanguageName) ||
        !common::lang::locateLanguageDatabase(ctx_.LanguageDatabasePath))
        return;
    const auto table = common::lang::LanguageTable::load(ctx_.LanguageDatabasePath, ctx_.LanguageName,
                                                         QStringLiteral("BMScreen 3"));
    if (!table.loaded())
        return;
    static const std::vector<common::gui::CaptionBinding> bindings{
        {QStringLiteral("File"), QStringLiteral("FileMenu")},
        {QStringLiteral("System Settings"), QStringLiteral("FileSysSet")},
        {QStringLiteral("Certificate Information"), QStringLiteral("FileCertInfo")},
        {QStringLiteral("Program Options"), QStringLiteral("FileProgOpt")},
        {QStringLiteral("Configure Label Printer"), QStringLiteral("FileConfig")},
        {QStringLiteral("Print setup Information"), QStringLiteral("FilePrint")},
        {QStringLiteral("Exit"), QStringLiteral("FileExit")},
        {QStringLiteral("Edit"), QStringLiteral("EditMenu")},
        {QStringLiteral("Add Instrument"), QStringLiteral("EditAdd")},
        {QStringLiteral("Clear Instrument"), QStringLiteral("EditClear")},
        {QStringLiteral("Copy Instrument"), QStringLiteral("EditCopy")},
        {QStringLiteral("Paste Instrument"), QStringLiteral("EditPaste")},
        {QStringLiteral("Help"), QStringLiteral("HelpMenu")},
        {QStringLiteral("About Bramik"), QStringLiteral("HelpAbout")},
    };
    common::gui::applyCaptions(this, table, bindings);
}

void MainForm::SetProgress(int value) {
    progBar_->setValue(std::clamp(value, 0, 100));
}

void MainForm::SetActionText(const QString& text) {
    actionLab_->setText(text);
    actionLab_->repaint();
}

void MainForm::FlashViewOnly() {
    if (ctx_.clock)
        bramik::FlashViewOnly(*ctx_.clock, this);
}

MainForm::RightsResult MainForm::ApplyUserRights() {
    const auto setEntries = [this](bool enabled) {
        for (const QString& name : RightsBoundEntries()) {
            if (auto it = actions_.find(name); it != actions_.end())
                it->second->setEnabled(enabled);
            else if (auto* widget = findChild<QWidget*>(name))
                widget->setEnabled(enabled);
        }
    };
    switch (RightsForLevel(ctx_.session.CurrentUserLevel)) {
    case Rights::Administrator:
        setEntries(true);
        return RightsResult::Granted;
    case Rights::Engineer:
        setEntries(false);
        return RightsResult::Granted;
    case Rights::Refused:
        break;
    }
    const RefusalQuestion question = RefusalQuestionFor(ctx_);
    if (ctx_.dialogs && ctx_.dialogs->askYesNo(question.title, question.text)) {
        ctx_.session.CurrentUserLevel.clear();
        ctx_.session.CurrentUserName.clear();
        return RightsResult::Retry;
    }
    return RightsResult::EndProgram;
}

bool MainForm::ShowLogin() {
    for (;;) {
        common::gui::LoginContext login;
        login.ResultsPath = ctx_.ResultsPath;
        login.LanguageName = ctx_.LanguageName;
        login.LanguageDatabasePath = ctx_.LanguageDatabasePath;
        login.session = &ctx_.session;
        login.dialogs = ctx_.dialogs;
        login.mainWindow = this;
        login.loginCommand = loginMenu_;
        // The rights are applied here once the dialog has closed, so that a refused level
        // can be asked to log in again without a dialog inside a dialog.
        login.options = common::gui::LoginOptions::bramik({});

        common::gui::LoginOutcome outcome = common::gui::LoginOutcome::EndProgram;
        try {
            outcome = loginRunner_(login);
        } catch (const std::exception& e) {
            if (ctx_.dialogs)
                ctx_.dialogs->show(ProgramName(), QString::fromLocal8Bit(e.what()), MsgIcon::Critical);
            outcome = ctx_.session.CurrentUserName.isEmpty() ? common::gui::LoginOutcome::EndProgram
                                                             : common::gui::LoginOutcome::DatabaseError;
        }
        switch (outcome) {
        case common::gui::LoginOutcome::LoggedIn:
            switch (ApplyUserRights()) {
            case RightsResult::Granted:
                return true;
            case RightsResult::Retry:
                continue;
            case RightsResult::EndProgram:
                // A refused level keeps no rights while the program ends.
                ctx_.session.CurrentUserLevel.clear();
                ctx_.session.CurrentUserName.clear();
                endProgram();
                return false;
            }
            return true;
        case common::gui::LoginOutcome::EndProgram:
            // Nobody may work: the login was given up, or the user database cannot be read.
            ctx_.session.CurrentUserLevel.clear();
            ctx_.session.CurrentUserName.clear();
            endProgram();
            return false;
        case common::gui::LoginOutcome::NoUsers:
        case common::gui::LoginOutcome::Cancelled:
        case common::gui::LoginOutcome::DatabaseError:
        case common::gui::LoginOutcome::Open:
            return true;
        }
        return true;
    }
}

QWidget* MainForm::SettingsWindow(const QString& name) const {
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        // A closed window is hidden until it is deleted.
        if (!sub->isHidden() && sub->widget() && sub->widget()->objectName() == name)
            return sub->widget();
    }
    return nullptr;
}

void MainForm::closeOtherSettingsWindows(const QString& keep, bool keepSysSet) {
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        const QString name = sub->widget() ? sub->widget()->objectName() : QString();
        if (sub->isHidden() || !SettingsWindowNames().contains(name) || name == keep)
            continue;
        if (keepSysSet && name == QLatin1String("SysSet"))
            continue;
        // A window that fails to close stays; the command goes on.
        common::guard(u"Close settings window", [&] { sub->close(); });
    }
}

void MainForm::ShowSettingsWindow(const QString& name, bool keepSysSet) {
    closeOtherSettingsWindows(name, keepSysSet);
    if (QWidget* open = SettingsWindow(name)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
            mdi_->setActiveSubWindow(sub);
        open->raise();
        return;
    }
    const auto factory = hooks_.windows.find(name);
    if (factory == hooks_.windows.end() || !factory->second)
        return; // this window comes with a later part of the program
    QWidget* window = factory->second(*this, mdi_);
    if (!window)
        return;
    window->setObjectName(name);
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Sized from its contents within the area, where the area places it.
    common::gui::FitToRoom(sub);
    window->show();
    sub->show();
    common::gui::KeepInRoom(sub);
    mdi_->setActiveSubWindow(sub);
}

void MainForm::ViewEntry(const QString& name) {
    const bool keepSysSet = name == QLatin1String("UncTempForm");
    // The window's load sees ENGINEER and opens view-only; the level comes back whatever happens.
    const QString remembered = ctx_.session.CurrentUserLevel;
    ctx_.session.CurrentUserLevel = common::users::kEngineer;
    try {
        ShowSettingsWindow(name, keepSysSet);
    } catch (...) {
        ctx_.session.CurrentUserLevel = remembered;
        throw;
    }
    ctx_.session.CurrentUserLevel = remembered;
}

void MainForm::EditEntry(const QString& name) {
    const auto factory = hooks_.windows.find(name);
    if (factory == hooks_.windows.end() || !factory->second)
        return; // nothing to edit yet: no question about archiving
    const bool keepSysSet = name == QLatin1String("UncTempForm");
    if (!SettingsWindow(name) && !common::files::markerPresent(ctx_.CurrentFolder(), kDisableArchiveMarker)) {
        const QString first = name == QLatin1String("TracForm")
                                  ? QStringLiteral("Do you want to EDIT the Traceable Instrument list?")
                                  : QStringLiteral("Do you want to EDIT the Uncertainty Templates?");
        if (!ctx_.dialogs->askYesNo(QStringLiteral("Edit System Data"),
                                    first +
                                        QStringLiteral("\n\nNote : This will archive existing data.\n\n"
                                                       "Click YES to archive and proceed with editing or\n"
                                                       "NO to abort editing")))
            return;
        // Editing goes on only over an archive that was made.
        if (!hooks_.ArchiveSystemData || !hooks_.ArchiveSystemData())
            return;
    }
    ShowSettingsWindow(name, keepSysSet);
}

void MainForm::ShowAbout() {
    StartForm about(ctx_, this);
    about.PrepareAbout();
    about.ShowModal();
}

void MainForm::SetRegisterCommandsVisible(bool visible) {
    editMenu_->menuAction()->setVisible(visible);
    for (int index : {3, 4, 8, 9})
        buttons_[static_cast<size_t>(index)]->setVisible(visible);
}

void MainForm::ShowCopyBuffer() {
    if (auto* panel = qobject_cast<QLabel*>(copyPanel_))
        panel->setText(QStringLiteral("  Copy Buffer : ") + ctx_.RegisterCopy.description);
}

QAction* MainForm::Command(const QString& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void MainForm::PrintSetupInformation() {
    if (!hooks_.PrintSetupInfo)
        return;
    QString error;
    {
        BusyPointer busy;
        try {
            hooks_.PrintSetupInfo();
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            error = QStringLiteral("Unexpected error");
        }
    }
    if (!error.isNull())
        ctx_.dialogs->show(QStringLiteral("Print Error"),
                           QStringLiteral("The following error occurred while attempting to print :\n\n") +
                               error + QStringLiteral("\n\nClick OK to continue"),
                           MsgIcon::Exclamation);
}

void MainForm::runButton(int index) {
    BusyPointer busy;
    const auto press = [&] {
        switch (index) {
        case 0:
            actions_.at(QStringLiteral("FileSysSet"))->trigger();
            break;
        case 1:
            EditEntry(QStringLiteral("TracForm"));
            break;
        case 2:
            actions_.at(QStringLiteral("FileCertInfo"))->trigger();
            break;
        case 3:
            actions_.at(QStringLiteral("EditAdd"))->trigger();
            break;
        case 4:
            actions_.at(QStringLiteral("EditClear"))->trigger();
            break;
        case 5:
            actions_.at(QStringLiteral("FilePrint"))->trigger();
            break;
        case 6:
            actions_.at(QStringLiteral("FileConfig"))->trigger();
            break;
        case 7:
            actions_.at(QStringLiteral("FileProgOpt"))->trigger();
            break;
        case 8:
            actions_.at(QStringLiteral("EditCopy"))->trigger();
            break;
        case 9:
            actions_.at(QStringLiteral("EditPaste"))->trigger();
            break;
        case 10:
            ShowSettingsWindow(QStringLiteral("UserForm"));
            break;
        case 11:
            EditEntry(QStringLiteral("UncTempForm"));
            break;
        default:
            break;
        }
    };
    common::guard(QString(QStringLiteral("Toolbar button ") + QString::number(index)), press, errorBox());
}

void MainForm::endProgram() {
    if (ended_)
        return;
    ended_ = true;
    emit programEnded();
}

bool MainForm::askQuit() {
    if (!ctx_.dialogs)
        return true;
    if (common::lang::isEnglish(ctx_.LanguageName))
        return ctx_.dialogs->askYesNo(QStringLiteral("Quit Application"),
                                      QStringLiteral("Quit Bramik\n\nAre You Sure ?"), MsgIcon::Exclamation);
    QString caption = actions_.at(QStringLiteral("FileExit"))->text();
    if (caption.startsWith(QLatin1Char('&')))
        caption.remove(0, 1);
    return ctx_.dialogs->askYesNo(ProgramName(), caption + QLatin1Char(' ') + ctx_.ExeName + QLatin1Char('?'),
                                  MsgIcon::Exclamation);
}

void MainForm::closeEvent(QCloseEvent* event) {
    if (ended_) {
        event->accept();
        return;
    }
    bool quit = false;
    common::guard(
        u"MainForm close", [&] { quit = askQuit(); }, errorBox());
    if (!quit) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

void MainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutToolBar();
}

void MainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible() &&
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        setWindowState(windowState() | Qt::WindowMaximized);
}

} // namespace bramik
