/*
 * Builds the setup program's main window and routes its menu entries and tool bar buttons to
 * settings windows, hooks and dialogs. Most buttons trigger the menu action of the same command,
 * so both ways run the same code; the others call the entry methods directly. The view and edit
 * entries first do their own work, a borrowed user level or the archive question, and then end in
 * ShowSettingsWindow, which closes the other settings windows and builds or raises the wanted one.
 * Object names tie this together: commands and open windows are found by them. Load has to follow
 * the constructor, which leaves the window hidden and its captions in English.
 */
#include "setup/app/MainForm.h"

#include "common/gui/WindowFit.h"

#include "common/files/FileLayer.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/FocusReturn.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/ProgramLogin.h"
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
// Sizes are given in twips and divided down to whole pixels; the division drops any remainder.
constexpr int kButtonSize = 330 / kTwipsPerPixel;
// Kept free on both sides of the status label: after the last button and before the progress bar.
constexpr int kLabelGap = 200 / kTwipsPerPixel;
// Has to equal the number of entries in kButtons, because the base window is told this count
// before the buttons are added.
constexpr int kButtonCount = 12;
// A file of this name in the current folder makes EditEntry open its window without the archive
// question and without an archive.
const QString kDisableArchiveMarker = QStringLiteral("DisableArchiveMode.dat");

// The hourglass pointer for the length of a command.
class BusyPointer {
public:
    // Qt keeps override cursors on a stack, so these objects may be nested: a print started from
    // the tool bar sets the pointer twice and each destructor takes back one.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the pointer a second time and so take away one that an outer command
    // had set.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The index is the button's identity, not its place: Button(), runButton and
// SetRegisterCommandsVisible go by it, while the order of the table alone decides the position.
// The entry with index 7, for example, stands fourth from the left.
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

// The list is built on the first call and lives until the program ends, so the reference may be
// kept. The same strings are the keys of the window hooks and the object names of the open
// windows; closeOtherSettingsWindows leaves alone a child window whose name is not in it.
const QStringList& SettingsWindowNames() {
    static const QStringList names{QStringLiteral("SysSet"),      QStringLiteral("TracForm"),
                                   QStringLiteral("CertInfo"),    QStringLiteral("OptForm"),
                                   QStringLiteral("UserForm"),    QStringLiteral("UncTempForm"),
                                   QStringLiteral("LabPrintForm")};
    return names;
}

MainForm::MainForm(BramikContext& context, MainFormHooks hooks, QWidget* parent)
    : ProgramWindow(QStringLiteral("MainForm"), ProgramName(), kButtonSize + 6, kButtonCount, parent),
      ctx_(context), hooks_(std::move(hooks)) {
    // Everything built here gets its English text; InitLang replaces captions later, once Load has
    // been called.
    common::gui::useKeyboardRules();
    copyPanel_ = new QLabel(this);
    copyPanel_->setObjectName(QStringLiteral("CopyPanel"));
    copyPanel_->setMinimumHeight(18);
    frameLayout()->addWidget(copyPanel_);
    buildMenus();
    buildToolBar();
}

MainForm::~MainForm() = default;

// The second argument of each call is the name by which Command() finds the action again, for the
// tool bar, the user rights and the quit question. Renaming an entry therefore means changing
// those places and the caption pairs in InitLang too.
void MainForm::buildMenus() {
    QMenu* file = addMenu(nullptr, "FileMenu", QStringLiteral("&File"));
    addAction(file, "FileSysSet", QStringLiteral("&System Settings"), QKeySequence(Qt::CTRL | Qt::Key_S),
              [this] { ShowSettingsWindow(QStringLiteral("SysSet")); });
    file->addSeparator();
    addAction(file, "FileInstTracView", QStringLiteral("&View Instrument Traceability"), {},
              [this] { ViewEntry(QStringLiteral("TracForm")); });
    addAction(file, "FileInstTracEdit", QStringLiteral("&Edit Instrument Traceability"), {},
              [this] { EditEntry(QStringLiteral("TracForm")); });
    file->addSeparator();
    addAction(file, "UncTempDataView", QStringLiteral("View Uncertainty &Templates"), {},
              [this] { ViewEntry(QStringLiteral("UncTempForm")); });
    addAction(file, "UncTempDataEdit", QStringLiteral("Edit Uncertainty Te&mplates"), {},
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
                  // The hook is tested when the entry is chosen, so a window built without it
                  // still works and the entry simply does nothing.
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
    addAction(file, "FileExit", QStringLiteral("E&xit"), {}, [this] { close(); });

    // The traceability register's commands; the register connects to these actions.
    editMenu_ = addMenu(nullptr, "EditMenu", QStringLiteral("&Edit"));
    // The four Edit actions get an empty handler because the register attaches its own; the tool
    // bar buttons 3, 4, 8 and 9 trigger the same actions and so reach the register as well.
    addAction(editMenu_, "EditAdd", QStringLiteral("&Add Instrument"), QKeySequence(Qt::CTRL | Qt::Key_A),
              {});
    addAction(editMenu_, "EditClear", QStringLiteral("&Clear Instrument"),
              QKeySequence(Qt::SHIFT | Qt::Key_Delete), {});
    editMenu_->addSeparator();
    addAction(editMenu_, "EditCopy", QStringLiteral("C&opy Instrument"), {}, {});
    addAction(editMenu_, "EditPaste", QStringLiteral("&Paste Instrument"), {}, {});
    // Hidden from the start, like the four matching tool bar buttons; SetRegisterCommandsVisible
    // shows and hides both together.
    editMenu_->menuAction()->setVisible(false);

    // Made without a parent menu and put straight on the menu bar, so a click on it opens the
    // login at once instead of a drop-down.
    menuBar()->addAction(
        addAction(nullptr, "LoginMenu", QStringLiteral("User &Login"), {}, [this] { ShowLogin(); }));

    QMenu* help = addMenu(nullptr, "HelpMenu", QStringLiteral("&Help"));
    addAction(help, "HelpAbout", QStringLiteral("&About Bramik"), {}, [this] { ShowAbout(); });
}

// Creates the buttons in table order, then the status label, and lays them out last, because
// layoutToolBar does nothing as long as the label does not exist.
void MainForm::buildToolBar() {
    for (const ButtonDef& def : kButtons) {
        QToolButton* button = addToolButton(def.index, QString::fromLatin1(def.toolTip));
        button->setIcon(style()->standardIcon(def.icon));
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setVisible(def.visible);
        // The handler captures the number by value, so each button keeps its own index after the
        // loop has moved on.
        const int index = def.index;
        connect(button, &QToolButton::clicked, this, [this, index] { runButton(index); });
    }
    progBar_->setToolTip(QStringLiteral("Progress Indicator"));
    actionLab_ = addStatusLabel(QStringLiteral("ActionLab"));
    layoutToolBar();
}

// Both comparisons need the exact pixel width; a screen even one pixel wider gets designedLeft.
// The width 0 that layoutToolBar passes when there is no screen ends there too.
int MainForm::ProgressBarLeft(int screenWidth, int windowWidth, int designedLeft) {
    if (screenWidth == 9600 / kTwipsPerPixel)
        return windowWidth - 2700 / kTwipsPerPixel;
    if (screenWidth == 12000 / kTwipsPerPixel)
        return windowWidth - 3100 / kTwipsPerPixel;
    return designedLeft;
}

// Places the buttons from the left, the progress bar at the right and the label in the room
// between. It may be called before the label exists and then leaves everything as it is.
void MainForm::layoutToolBar() {
    if (!actionLab_)
        return;
    int x = 2;
    // Hidden buttons get a place as well. The register's four leave a gap before the print button,
    // and nothing moves when they are shown.
    for (const ButtonDef& def : kButtons) {
        Button(def.index)->move(x, 3);
        x += kButtonSize + 2;
    }
    const int w = width();
    // The bar takes a quarter of the width but never less than 40 pixels: a 1000 pixel window
    // gives 250, a 120 pixel one gives 40 instead of 30.
    const int barWidth = std::max(w / 4, 40);
    // The bar normally ends 8 pixels from the right edge, so a 1000 pixel window puts it at 742.
    // In a narrow window it stops one gap after the last button rather than covering the buttons.
    const int designedLeft = std::max(w - barWidth - 8, x + kLabelGap);
    const QScreen* s = screen();
    const int left = ProgressBarLeft(s ? s->geometry().width() : 0, w, designedLeft);
    progBar_->setGeometry(left, 5, barWidth, kButtonSize - 4);
    const int labelRight = left - kLabelGap;
    // Keeps the label's left edge from passing its right one. If the bar sits just one gap after
    // the buttons, labelRight equals x, labelLeft is cut back to x and the label gets width 0.
    const int labelLeft = std::min(x + kLabelGap, labelRight);
    actionLab_->setGeometry(labelLeft, 3, std::max(labelRight - labelLeft, 0), kButtonSize);
}

// The window is maximised before the layout because the positions are worked out from its current
// width.
void MainForm::Load() {
    showMaximized();
    layoutToolBar();
    setWindowTitle(ProgramName());
    InitLang();
}

// Leaves the captions from buildMenus in place when the language is English, when no language
// database is found or when the table does not load, so a missing translation never empties a
// menu.
void MainForm::InitLang() {
    if (common::lang::isEnglish(ctx_.LanguageName) ||
        !common::lang::locateLanguageDatabase(ctx_.LanguageDatabasePath))
        return;
    const auto table = common::lang::LanguageTable::load(ctx_.LanguageDatabasePath, ctx_.LanguageName,
                                                         QStringLiteral("BMScreen 3"));
    if (!table.loaded())
        return;
    // Each pair is the key of a text in the table and the name of the object that receives it.
    // Entries without a pair, such as LoginMenu and UserMenu, keep their English text.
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

void MainForm::SetActionText(const QString& text) {
    actionLab_->setText(text);
    // Draws the text at once. A long command keeps the event loop from running, and without this
    // the label would change only after the command had ended.
    actionLab_->repaint();
}

void MainForm::FlashViewOnly() {
    // The namespace has to be written out: inside the class the bare name means this method and
    // not the free function that does the blinking. Without a clock nothing blinks.
    if (ctx_.clock)
        bramik::FlashViewOnly(*ctx_.clock, this);
}

// Administrator and engineer may both use the program and differ in whether the bound entries are
// enabled. A refused level leaves the entries as they were and leads to the question: yes clears
// the user and answers Retry, while no, or having no dialog service, answers EndProgram.
MainForm::RightsResult MainForm::ApplyUserRights() {
    const auto setEntries = [this](bool enabled) {
        common::gui::setCommandsEnabled(RightsBoundEntries(), enabled,
                                        [this](const QString& name) -> QObject* {
                                            // A bound name may belong to a menu action or to a
                                            // widget; the action is tried first.
                                            if (QAction* action = Command(name))
                                                return action;
                                            return findChild<QWidget*>(name);
                                        });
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
    // The question is put together while the session still holds the refused user, since a yes
    // clears name and level.
    const RefusalQuestion question = RefusalQuestionFor(ctx_);
    if (ctx_.dialogs && ctx_.dialogs->askYesNo(question.title, question.text)) {
        ctx_.session.CurrentUserLevel.clear();
        ctx_.session.CurrentUserName.clear();
        return RightsResult::Retry;
    }
    return RightsResult::EndProgram;
}

// Only hands over the steps; nothing is asked here. The context step reads paths, language and
// session when it is run, so later changes to them count. Both steps hold this window's pointer
// and must not outlive it.
common::gui::LoginSteps MainForm::loginSteps() {
    common::gui::LoginSteps steps;
    // The rights are applied once the dialog has closed, so that a refused level can be
    // asked to log in again without a dialog inside a dialog.
    steps.context = [this] {
        return loginContext(ctx_.ResultsPath, ctx_.LanguageName, ctx_.LanguageDatabasePath, ctx_.session,
                            common::gui::LoginOptions::bramik({}));
    };
    steps.applyLevel = [this] { return ApplyUserRights(); };
    return steps;
}

// Returns the widget inside the child window, not the frame around it, or null if none is open. It
// relies on the object name that ShowSettingsWindow gives each window.
QWidget* MainForm::SettingsWindow(const QString& name) const {
    for (QMdiSubWindow* sub : MdiArea()->subWindowList()) {
        // A closed window is hidden until it is deleted.
        if (!sub->isHidden() && sub->widget() && sub->widget()->objectName() == name)
            return sub->widget();
    }
    return nullptr;
}

// Goes through the list that subWindowList returned by value, so closing a window does not disturb
// the loop. With keepSysSet set and "UncTempForm" as the one to keep, an open SysSet stays while
// an open TracForm is asked to close. A child window without a widget has an empty name and is
// passed over.
void MainForm::closeOtherSettingsWindows(const QString& keep, bool keepSysSet) {
    for (QMdiSubWindow* sub : MdiArea()->subWindowList()) {
        const QString name = sub->widget() ? sub->widget()->objectName() : QString();
        if (sub->isHidden() || !SettingsWindowNames().contains(name) || name == keep)
            continue;
        if (keepSysSet && name == QLatin1String("SysSet"))
            continue;
        // A window that fails to close stays; the command goes on.
        common::guard(u"Close settings window", [&] { sub->close(); });
    }
}

// The other settings windows are closed first, even if the wanted one then turns out to have no
// factory. A window that is already open is raised and given the keys but not built again, so what
// was typed in it stays.
void MainForm::ShowSettingsWindow(const QString& name, bool keepSysSet) {
    closeOtherSettingsWindows(name, keepSysSet);
    if (QWidget* open = SettingsWindow(name)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
            MdiArea()->setActiveSubWindow(sub);
        open->raise();
        common::gui::giveKeysTo(open);
        return;
    }
    const auto factory = hooks_.windows.find(name);
    if (factory == hooks_.windows.end() || !factory->second)
        return; // this window comes with a later part of the program
    // The factory may decline by returning null; at this point no frame has been created that
    // would have to be removed.
    QWidget* window = factory->second(*this, MdiArea());
    if (!window)
        return;
    // Set after the factory has run, so it replaces a name the window gave itself. SettingsWindow
    // finds the window by it, and without it a second call would open a second copy.
    window->setObjectName(name);
    QMdiSubWindow* sub = MdiArea()->addSubWindow(window);
    // Closing destroys the window, so the next call builds a fresh one that loads its data again.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Sized from its contents within the area, where the area places it.
    common::gui::FitToRoom(sub);
    window->show();
    sub->show();
    common::gui::KeepInRoom(sub);
    MdiArea()->setActiveSubWindow(sub);
    // What is typed at once goes into the window's first control (or the one it keeps).
    common::gui::giveKeysTo(window);
}

// Relies on ShowSettingsWindow building the window before it returns; a window that read
// CurrentUserLevel later would see the real level again.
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

// Asks and archives before the window opens, so the archive holds the data as it was before
// editing. A no, a missing archive hook or a failed archive each end the entry with nothing
// opened.
void MainForm::EditEntry(const QString& name) {
    const auto factory = hooks_.windows.find(name);
    if (factory == hooks_.windows.end() || !factory->second)
        return; // nothing to edit yet: no question about archiving
    const bool keepSysSet = name == QLatin1String("UncTempForm");
    // The question comes once per opening: a window that is already open is brought forward
    // without another archive.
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

// The window lives on the stack, so it is gone as soon as the modal call returns; it is prepared
// before it is shown.
void MainForm::ShowAbout() {
    StartForm about(ctx_, this);
    about.PrepareAbout();
    about.ShowModal();
}

// Menu and buttons change together since they carry the same four commands. The indexes are those
// of kButtons: 3 adds, 4 clears, 8 copies and 9 pastes.
void MainForm::SetRegisterCommandsVisible(bool visible) {
    editMenu_->menuAction()->setVisible(visible);
    for (int index : {3, 4, 8, 9})
        Button(index)->setVisible(visible);
}

// The panel does not follow the buffer by itself; call this again after RegisterCopy has changed.
void MainForm::ShowCopyBuffer() {
    if (auto* panel = qobject_cast<QLabel*>(copyPanel_))
        panel->setText(QStringLiteral("  Copy Buffer : ") + ctx_.RegisterCopy.description);
}

// Catches whatever the hook throws and keeps only the text, so that the message is shown after the
// inner block has taken back its hourglass.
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
    // Tests for null rather than empty: an exception whose text is empty still gives a string that
    // is not null, and the user still hears of the failure.
    if (!error.isNull())
        ctx_.dialogs->show(QStringLiteral("Print Error"),
                           QStringLiteral("The following error occurred while attempting to print :\n\n") +
                               error + QStringLiteral("\n\nClick OK to continue"),
                           MsgIcon::Exclamation);
}

// Buttons with a matching menu action trigger it. Numbers 1 and 11 call EditEntry, the same method
// as their edit entries in the menu, and 10 opens its window directly. An unknown index does
// nothing.
void MainForm::runButton(int index) {
    BusyPointer busy;
    const auto press = [&] {
        switch (index) {
        case 0:
            Command(QStringLiteral("FileSysSet"))->trigger();
            break;
        case 1:
            EditEntry(QStringLiteral("TracForm"));
            break;
        case 2:
            Command(QStringLiteral("FileCertInfo"))->trigger();
            break;
        case 3:
            Command(QStringLiteral("EditAdd"))->trigger();
            break;
        case 4:
            Command(QStringLiteral("EditClear"))->trigger();
            break;
        case 5:
            Command(QStringLiteral("FilePrint"))->trigger();
            break;
        case 6:
            Command(QStringLiteral("FileConfig"))->trigger();
            break;
        case 7:
            Command(QStringLiteral("FileProgOpt"))->trigger();
            break;
        case 8:
            Command(QStringLiteral("EditCopy"))->trigger();
            break;
        case 9:
            Command(QStringLiteral("EditPaste"))->trigger();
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
    // The label carries the index, as in "Toolbar button 7", so a reported error can be traced to
    // its button.
    common::guard(QString(QStringLiteral("Toolbar button ") + QString::number(index)), press, errorBox());
}

// Without a dialog service there is nobody to ask and quitting is allowed. Other languages have no
// quit sentence of their own, so one is made from the translated Exit caption and the program's
// name: "E&xit" with an ExeName of "Setup" asks "Exit Setup?".
bool MainForm::AskQuit() {
    if (!ctx_.dialogs)
        return true;
    if (common::lang::isEnglish(ctx_.LanguageName))
        return ctx_.dialogs->askYesNo(QStringLiteral("Quit Application"),
                                      QStringLiteral("Quit Bramik\n\nAre You Sure ?"), MsgIcon::Exclamation);
    // The caption without its access key's sign ("E&xit": "Exit").
    QString caption = Command(QStringLiteral("FileExit"))->text();
    caption.remove(QLatin1Char('&'));
    return ctx_.dialogs->askYesNo(ProgramName(), caption + QLatin1Char(' ') + ctx_.ExeName + QLatin1Char('?'),
                                  MsgIcon::Exclamation);
}

} // namespace bramik
