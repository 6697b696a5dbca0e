/*
 * Builds a main window with a fixed-height tool bar above an MDI area, and carries it from login
 * to its end. Menus and entries are registered by object name in actions_ and tool buttons by
 * index in buttons_, so other code can reach them without holding pointers. ShowLogin and
 * closeEvent both end the program through endProgram, whose ended_ flag makes the signal go out
 * once and lets later closes pass without a question.
 */
#include "common/gui/ProgramWindow.h"

#include "common/gui/BandedProgressBar.h"
#include "common/gui/TypedEntries.h"
#include "common/gui/WindowCommands.h"
#include "common/gui/WindowFit.h"

#include <algorithm>
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace common::gui {

// The button slots start null and their number is fixed here; `buttonCount` must not be negative,
// as the cast would turn it into a huge size. The login runner only stores `this`, so it can be
// made before the window is built.
ProgramWindow::ProgramWindow(const QString& name, const QString& program, int toolBarHeight, int buttonCount,
                             QWidget* parent)
    : QMainWindow(parent), program_(program), buttons_(static_cast<size_t>(buttonCount), nullptr),
      loginRunner_(dialogLoginRunner(this)) {
    setObjectName(name);
    setWindowTitle(program);
    auto* central = new QWidget(this);
    frameLayout_ = new QVBoxLayout(central);
    frameLayout_->setContentsMargins(0, 0, 0, 0);
    frameLayout_->setSpacing(0);
    toolBar_ = new QWidget(central);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setFixedHeight(toolBarHeight);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    KeepWindowsInArea(mdi_);
    frameLayout_->addWidget(toolBar_);
    frameLayout_->addWidget(mdi_, 1);
    setCentralWidget(central);

    // A child of the tool bar but in no layout, like the buttons and status labels added later;
    // layoutToolBar runs at each resize and show instead.
    progBar_ = new BandedProgressBar(toolBar_);
    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setRange(0, 100);
    progBar_->setValue(0);
    progBar_->setTextVisible(false);
}

ProgramWindow::~ProgramWindow() = default;

ErrorBox ProgramWindow::errorBox() const {
    return {dialogs(), program_, QStringLiteral("Unexpected error")};
}

QAction* ProgramWindow::addAction(QMenu* menu, const char* name, const QString& caption,
                                  const QKeySequence& key, std::function<void()> command) {
    // The error box is passed as a function, so dialogs() is asked for when a box is wanted and
    // not while the menus are built.
    return addNamedAction(*this, actions_, menu, name, caption, key, std::move(command),
                          [this] { return errorBox(); });
}

QMenu* ProgramWindow::addMenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // The menu's own action is registered, so Command finds a menu by name just as it finds an
    // entry. A name used twice keeps the later action.
    actions_[menu->objectName()] = menu->menuAction();
    return menu;
}

// Adds the entry without its menu; fillSubMenu hangs the menu on it later, under the same name.
QAction* ProgramWindow::addSubMenuEntry(QMenu* parent, const char* name, const QString& caption) {
    auto* entry = new QAction(caption, this);
    entry->setObjectName(QString::fromLatin1(name));
    parent->addAction(entry);
    actions_[entry->objectName()] = entry;
    return entry;
}

QMenu* ProgramWindow::fillSubMenu(const char* name) {
    // madeCommand and not Command, so that filling a menu never sets off makeLateCommands. The
    // entry must have been added before, since the result is used unchecked.
    QAction* entry = madeCommand(QString::fromLatin1(name));
    auto* menu = new QMenu(entry->text(), this);
    menu->setObjectName(entry->objectName());
    // setMenu does not take ownership; the menu lives as long as the window, its parent.
    entry->setMenu(menu);
    return menu;
}

QToolButton* ProgramWindow::addToolButton(int index, const QString& toolTip) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(QStringLiteral("MenuBut_%1").arg(index));
    button->setToolTip(toolTip);
    // at() throws std::out_of_range for an index outside the count given to the constructor, a
    // negative one included.
    buttons_.at(static_cast<size_t>(index)) = button;
    return button;
}

QLabel* ProgramWindow::addStatusLabel(const QString& name) {
    auto* label = new QLabel(toolBar_);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QAction* ProgramWindow::madeCommand(const QString& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// A miss makes the late commands and looks once more; a name that is still unknown gives null, and
// calls makeLateCommands again the next time it is asked for.
QAction* ProgramWindow::Command(const QString& name) {
    auto it = actions_.find(name);
    if (it == actions_.end()) {
        makeLateCommands();
        it = actions_.find(name);
    }
    return it == actions_.end() ? nullptr : it->second;
}

// Null both for an index out of range and for a slot no button was added to.
QToolButton* ProgramWindow::Button(int index) const {
    return index >= 0 && static_cast<size_t>(index) < buttons_.size() ? buttons_[static_cast<size_t>(index)]
                                                                      : nullptr;
}

void ProgramWindow::setToolButtonsEnabled(bool enabled) {
    for (QToolButton* button : buttons_)
        if (button)
            button->setEnabled(enabled);
}

void ProgramWindow::SetProgress(int value) {
    // 120 shows as 100 and -5 as 0, the ends of the range set in the constructor.
    progBar_->setValue(std::clamp(value, 0, 100));
}

LoginContext ProgramWindow::loginContext(const QString& resultsPath, const QString& languageName,
                                         const QString& languageDatabasePath, users::UserSession& session,
                                         LoginOptions options) {
    LoginContext login;
    login.ResultsPath = resultsPath;
    login.LanguageName = languageName;
    login.LanguageDatabasePath = languageDatabasePath;
    // Only the address is kept, so the session must outlive the context.
    login.session = &session;
    login.dialogs = dialogs();
    login.mainWindow = this;
    login.loginCommand = Command(QStringLiteral("LoginMenu"));
    login.options = std::move(options);
    return login;
}

bool ProgramWindow::ShowLogin() {
    LoginSteps steps = loginSteps();
    // These three steps are set here whatever loginSteps() put in them; the context and the level
    // steps stay as it gave them.
    steps.dialog = loginRunner_;
    steps.errorTitle = program_;
    steps.endProgram = [this] { endProgram(); };
    // True also after a cancelled login or a database error: false means only that the program is
    // ending.
    return ShowProgramLogin(steps) != LoginOutcome::EndProgram;
}

void ProgramWindow::endProgram() {
    if (ended_)
        return;
    // Set before the signal, so that a slot which closes the window or ends the program again
    // finds it already ended.
    ended_ = true;
    emit programEnded();
}

void ProgramWindow::closeEvent(QCloseEvent* event) {
    if (ended_) {
        event->accept();
        return;
    }
    // The open windows' own questions first: a window holding what was typed is not thrown
    // away without the question its Escape or Cancel asks.
    bool quit = false;
    // `quit` becomes true only when both questions agree, so one that throws leaves the window
    // open. AskQuit is not reached when an open window refuses.
    guard(
        objectName() + QStringLiteral(" quit question"),
        [&] { quit = mayDiscardOpenWindows(this) && AskQuit(); }, errorBox());
    if (!quit) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

void ProgramWindow::changeEvent(QEvent* event) {
    // showMaximized below brings another state change, which finds the window maximised and stops
    // there. The isVisible() test keeps a state set before the first show from showing the window
    // early.
    QMainWindow::changeEvent(event);
    // Whenever the window is not minimised it stays maximised.
    if (event->type() == QEvent::WindowStateChange && isVisible() && !isMinimized() && !isMaximized())
        showMaximized();
}

void ProgramWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutToolBar();
}

void ProgramWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    layoutToolBar();
}

} // namespace common::gui
