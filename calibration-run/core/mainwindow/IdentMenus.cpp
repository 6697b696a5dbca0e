/*
 * Builds the main window's menus and toolbar buttons under their object names, routes their clicks
 * to IdentCommands, and moves enabled, visible and checked states between the widgets and
 * MenuStates. Menu bar menus exist at once, while submenus start as an entry action plus a list of
 * items in laterMenus_, and menu() turns them into a QMenu when one is first needed. Actions are
 * registered by name in actionsByName_ as they are made, so states can be applied to items whose
 * menu is still to be made. State changes run as snapshot(), then a MenuStates rule, then apply().
 * buildMenus() and buildToolbarButtons() must both have run before a snapshot is taken, because it
 * reads every button pointer.
 */
#include "calibration-run/core/mainwindow/IdentMenus.h"

#include "calibration-run/core/mainwindow/IdentCommands.h"
#include "calibration-run/core/mainwindow/IdentLayout.h"
#include "calibration-run/core/mainwindow/ToolbarPictures.h"
#include "common/services/ErrorPolicy.h"

#include <algorithm>
#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStringList>
#include <QToolButton>

namespace runval {

namespace {

// One toolbar button. The index picks its object name, place, picture and command, so it must stay
// the same when rows are moved.
struct ButtonInfo {
    // Doubles as the slot in buttons_, so it must lie below MenuStates::ButtonCount and be used by
    // one row only.
    int index;
    // Null means the button gets no tooltip.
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

// ---- building ----

void IdentMenus::onTriggered(QAction* action, std::function<void()> fn) {
    // The object name is read when the action fires, not here, so a name set after this call still
    // reaches guard(). With window_ as context, the connection ends when the window is destroyed.
    QObject::connect(action, &QAction::triggered, &window_,
                     [action, fn = std::move(fn)] { common::guard(action->objectName(), fn); });
}

// Creates the action, puts it in its menu or in the waiting list, and registers it by name. Names
// must be unique over all menus: a second item of the same name would replace the first in
// actionsByName_, and state changes would no longer reach the first. Without a slot nothing is
// connected here; the caller connects its own function or uses the item as a mark read by name.
QAction* IdentMenus::addItem(const MenuPlace& menu, const QString& name, const QString& caption,
                             void (IdentCommands::*slot)()) {
    // For a menu still to be made, the window owns the action. QMenu::addActions() takes no
    // ownership, so it stays the window's after the menu is made.
    auto* action = new QAction(caption, menu.menu ? static_cast<QObject*>(menu.menu) : &window_);
    place(menu, action);
    action->setObjectName(name);
    actionsByName_[name] = action;
    if (slot)
        onTriggered(action, [this, slot] { (commands_.*slot)(); });
    return action;
}

IdentMenus::MenuPlace IdentMenus::addMenu(const QString& name, const QString& caption) {
    QMenu* menu = window_.menuBar()->addMenu(caption);
    menu->setObjectName(name);
    // The same name leads to the menu in menus_ and to its entry here, so apply() finds and sets
    // both.
    actionsByName_[name] = menu->menuAction();
    menus_[name] = menu;
    return {menu, name};
}

// Registers the submenu without making a QMenu. The returned place has a null menu, which sends
// items added to it into the LaterMenu list through place(). Such a place is for building only:
// once menu() has made the submenu, its list is gone and place() would throw.
IdentMenus::MenuPlace IdentMenus::addLaterMenu(const MenuPlace& parent, const QString& name,
                                               const QString& caption) {
    // The entry stands for the menu until it is made; the menu then takes it as its own.
    auto* entry = new QAction(caption, parent.menu ? static_cast<QObject*>(parent.menu) : &window_);
    entry->setObjectName(name);
    // A pop-up has no parent name, so its entry sits in no menu; it still carries the caption and
    // state.
    if (!parent.name.isEmpty())
        place(parent, entry);
    actionsByName_[name] = entry;
    laterMenus_[name] = LaterMenu{parent.name, entry, {}};
    // If the parent is itself still to be made, there is nothing to connect to yet; menu() makes
    // this connection when it makes the parent. So FileCalProc is hooked to FileMenu here, but
    // FileCalSearchStandard waits until FileCalProc is made.
    if (parent.menu)
        makeSubmenusOnOpening(parent.menu, parent.name);
    return {nullptr, name};
}

// Separators are named and registered like items, so a snapshot can show or hide them too.
QAction* IdentMenus::addSeparator(const MenuPlace& menu, const QString& name) {
    auto* sep = new QAction(menu.menu ? static_cast<QObject*>(menu.menu) : &window_);
    sep->setSeparator(true);
    place(menu, sep);
    sep->setObjectName(name);
    actionsByName_[name] = sep;
    return sep;
}

void IdentMenus::place(const MenuPlace& menu, QAction* action) {
    if (menu.menu)
        menu.menu->addAction(action);
    else
        laterMenus_.at(menu.name).items.push_back(action);
}

void IdentMenus::makeSubmenusOnOpening(QMenu* menu, const QString& name) {
    // The insert succeeds once per name, so a parent with several submenus, such as FileMenu with
    // its five, gets one connection. The signal comes on every opening, but after the first there
    // is nothing left to make.
    if (makesSubmenus_.insert(name).second)
        QObject::connect(menu, &QMenu::aboutToShow, &window_, [this, name] { makeSubmenus(name); });
}

void IdentMenus::makeSubmenus(const QString& parent) {
    // The names are collected first because menu() erases from laterMenus_, which would break the
    // loop over that map.
    QStringList names;
    for (const auto& [name, later] : laterMenus_)
        if (later.parent == parent)
            names << name;
    for (const QString& name : names)
        menu(name);
}

// Adds one submenu with four search items, all passing the same letter and differing in `how`.
// Object names come from `group`, not from the caption: group "TR" gives the submenu
// FileCalSearchTR and items such as FileCalSearchTRManu.
void IdentMenus::addSearchGroup(const MenuPlace& parent, const QString& group, const QString& caption,
                                const QString& letter) {
    const QString base = QStringLiteral("FileCalSearch") + group;
    const MenuPlace sub = addLaterMenu(parent, base, caption);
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
        // Copied so that the handler holds its own value; `items` is gone by the time the user
        // clicks.
        const int how = item.how;
        onTriggered(a, [this, letter, how] { commands_.procedureSearch(letter, how); });
    }
}

// Within the menu bar and within each menu no two entries share an access key: where two
// captions would give the same letter, the later entry takes another letter of its own words.
void IdentMenus::buildMenus() {
    // The order of these calls is the order on the screen: the menu bar and the File menu both
    // append. The calibrate submenus must therefore come before the other File items.
    const MenuPlace file = addMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    buildCalibrateMenus(file);
    buildFileItems(file);
    buildEditAndSearchMenus();
    buildControlMenu();
    buildHelpMenus();
}

void IdentMenus::buildCalibrateMenus(const MenuPlace& file) {
    using E = EntryBox;
    const MenuPlace cal =
        addLaterMenu(file, QStringLiteral("FileCal"), QStringLiteral("&Calibrate An Instrument"));
    onTriggered(addItem(cal, QStringLiteral("FileCalID"), QStringLiteral("By &System ID")),
                [this] { commands_.calibrateBy(E::SystemId); });
    onTriggered(addItem(cal, QStringLiteral("FileCalSerial"), QStringLiteral("By Serial &Number")),
                [this] { commands_.calibrateBy(E::SerialNumber); });
    onTriggered(addItem(cal, QStringLiteral("FileCalCert"), QStringLiteral("By &Certificate Number")),
                [this] { commands_.calibrateBy(E::CertificateNumber); });
    onTriggered(addItem(cal, QStringLiteral("FileCalJob"), QStringLiteral("By &Job Number")),
                [this] { commands_.calibrateBy(E::JobNumber); });
    addSeparator(file, QStringLiteral("Sep20"));

    const MenuPlace prio = addLaterMenu(file, QStringLiteral("FileCalPriority"),
                                        QStringLiteral("Instrument Calibration &Priority Lists"));
    onTriggered(addItem(prio, QStringLiteral("FileCalPriorityAll"),
                        QStringLiteral("List &All Instruments (Active Jobs)")),
                [this] { commands_.priorityList(1); });
    onTriggered(addItem(prio, QStringLiteral("FileCalPriorityCal"),
                        QStringLiteral("List Instruments Awaiting &Calibration")),
                [this] { commands_.priorityList(2); });
    // The numbers passed to priorityList() do not follow the menu order: the quote list is 4 and
    // stands above the repair list, which is 3. Moving an item must not renumber it.
    onTriggered(addItem(prio, QStringLiteral("FileCalPriorityQuo"),
                        QStringLiteral("List Instruments Awaiting &Quote")),
                [this] { commands_.priorityList(4); });
    onTriggered(addItem(prio, QStringLiteral("FileCalPriorityRep"),
                        QStringLiteral("List Instruments Awaiting &Repair")),
                [this] { commands_.priorityList(3); });
    addSeparator(prio, QStringLiteral("Sep18"));
    onTriggered(addItem(prio, QStringLiteral("FileCalPriorityCust"),
                        QStringLiteral("List Instruments For a &Specific Customer")),
                [this] { commands_.priorityList(5); });
    addSeparator(file, QStringLiteral("Sep80"));

    const MenuPlace proc = addLaterMenu(file, QStringLiteral("FileCalProc"),
                                        QStringLiteral("Search For a Pr&ocedure (Calibrate Instrument)"));
    addSearchGroup(proc, QStringLiteral("Standard"), QStringLiteral("&Standard Calibration"),
                   QStringLiteral("A"));
    addSearchGroup(proc, QStringLiteral("NAMAS"), QStringLiteral("&Accredited Calibration"),
                   QStringLiteral("B"));
    addSearchGroup(proc, QStringLiteral("CofC"), QStringLiteral("&C of C Certificate"), QStringLiteral("C"));
    addSearchGroup(proc, QStringLiteral("ES"), QStringLiteral("&Electrical Safety Test"), QStringLiteral("D"));
    addSearchGroup(proc, QStringLiteral("TR"), QStringLiteral("&Test Report"), QStringLiteral("E"));
    addSeparator(file, QStringLiteral("Sep17"));

    const MenuPlace repair =
        addLaterMenu(file, QStringLiteral("FileRepair"), QStringLiteral("&Repair An Instrument"));
    onTriggered(addItem(repair, QStringLiteral("FileRepSerial"), QStringLiteral("By &Serial Number")),
                [this] { commands_.repairBy(1); });
    onTriggered(addItem(repair, QStringLiteral("FileRepJob"), QStringLiteral("By &Job Number")),
                [this] { commands_.repairBy(2); });
    onTriggered(addItem(repair, QStringLiteral("FileRepSys"), QStringLiteral("By System &ID")),
                [this] { commands_.repairBy(3); });
    addItem(repair, QStringLiteral("FileRepAll"), QStringLiteral("&List All Instruments"),
            &IdentCommands::repairAll);
    addSeparator(file, QStringLiteral("Sep7"));

    const MenuPlace aft =
        addLaterMenu(file, QStringLiteral("AftAdjMenu"), QStringLiteral("Add A&fter Adjustment Results"));
    onTriggered(addItem(aft, QStringLiteral("AftAdjCertMenu"), QStringLiteral("By &Certificate Number")),
                [this] { commands_.addAfterAdjustmentBy(E::CertificateNumber); });
    onTriggered(addItem(aft, QStringLiteral("AftAdjSerialMenu"), QStringLiteral("By &Serial Number")),
                [this] { commands_.addAfterAdjustmentBy(E::SerialNumber); });
}

void IdentMenus::buildFileItems(const MenuPlace& file) {
    addSeparator(file, QStringLiteral("Sep25"));
    addItem(file, QStringLiteral("FileExistCertMenu"), QStringLiteral("R&ecall a Certificate"),
            &IdentCommands::RecallCert);
    addSeparator(file, QStringLiteral("Sep50"));
    addItem(file, QStringLiteral("ResumeMenu"),
            QStringLiteral("Res&ume a Calibration (Calibration Incomplete)"), &IdentCommands::resume);
    addItem(file, QStringLiteral("RecoverMenu"), QStringLiteral("Reco&ver a Calibration"),
            &IdentCommands::recover);
    addSeparator(file, QStringLiteral("Sep1"));
    onTriggered(addItem(file, QStringLiteral("FilePrintTestMenu"), QStringLiteral("Print &Test Summary")),
                [this] { commands_.printTestSummary(); });
    addItem(file, QStringLiteral("FilePrintJobMenu"), QStringLiteral("Print &Job Information"));
    addSeparator(file, QStringLiteral("Sep2"));
    // The doubled ampersand shows as a plain "&"; a single one would mark an access key.
    addItem(file, QStringLiteral("FileSaveCalMenu"), QStringLiteral("&Save && Exit Calibration"),
            &IdentCommands::saveAndExit);
    addSeparator(file, QStringLiteral("Sep3"));
    onTriggered(addItem(file, QStringLiteral("CTracemenu"), QStringLiteral("Check &Instrument Traceability")),
                [this] { commands_.roles().program->ShowTraceabilityStatus(); });
    addSeparator(file, QStringLiteral("Sep99"));
    // Goes through close() like the window's own close button, so the window's close handling
    // applies here as well.
    onTriggered(addItem(file, QStringLiteral("FileExitMenu"), QStringLiteral("E&xit")),
                [this] { window_.close(); });
}

void IdentMenus::buildEditAndSearchMenus() {
    const MenuPlace edit = addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    addItem(edit, QStringLiteral("EditJobSheet"), QStringLiteral("&Job Information"),
            &IdentCommands::EditJob);
    addItem(edit, QStringLiteral("EditInstInfo"), QStringLiteral("&Instrument Information"),
            &IdentCommands::EditInst);

    // The procedure search pop-up: never in the menu bar.
    const MenuPlace procSearchMenu =
        addLaterMenu({}, QStringLiteral("ProcSearchMenu"), QStringLiteral("Search For a Procedure"));
    onTriggered(addItem(procSearchMenu, QStringLiteral("ProcSearchManu"), QStringLiteral("By &Manufacturer")),
                [this] { commands_.roles().procedureSearch->PromptProcSearchByManufacturer(); });
    onTriggered(addItem(procSearchMenu, QStringLiteral("ProcSearchType"),
                        QStringLiteral("By &Instrument Description")),
                [this] { commands_.roles().procedureSearch->PromptProcSearchByDescription(); });
    onTriggered(
        addItem(procSearchMenu, QStringLiteral("ProcSearchModel"), QStringLiteral("By M&odel Number")),
        [this] { commands_.roles().procedureSearch->PromptProcSearchByModel(); });
    addItem(procSearchMenu, QStringLiteral("ProcSearchAll"), QStringLiteral("&List All Procedures"),
            &IdentCommands::procSearchAll);
}

void IdentMenus::buildControlMenu() {
    // Made at once rather than later, which its shortcuts depend on: Qt fires an action's shortcut
    // only when the action belongs to a widget, and the items of a later menu belong to none until
    // it is made.
    const MenuPlace control = addMenu(QStringLiteral("ControlMenu"), QStringLiteral("C&ontrol"));
    auto mark = [this, control](const QString& name, const QString& caption) {
        QAction* a = addItem(control, name, caption);
        // Qt flips the mark of a checkable action itself on each click, so marks without a handler
        // still work and can be read with checked().
        a->setCheckable(true);
        return a;
    };
    onTriggered(mark(QStringLiteral("POPMenu"), QStringLiteral("A &U T O S T E P")),
                [this] { commands_.toggleAutoStep(); });
    mark(QStringLiteral("IntelliStepMenu"), QStringLiteral("I N T E L L I S T E P  (Store Readings)"));
    mark(QStringLiteral("POPFail"), QStringLiteral("&Ignore Fail"));
    mark(QStringLiteral("AutoPromptMenu"), QStringLiteral("&Show Auto Safety Prompts"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // These two keep their marks by their own routines: the click itself changes nothing.
    QAction* conPrompt =
        mark(QStringLiteral("AutoConPromptMenu"), QStringLiteral("Show Auto Connection &Prompts"));
    onTriggered(conPrompt, [this, conPrompt] {
        // Qt has already flipped the mark when triggered arrives, so this flips it back: an
        // unchecked item becomes checked by the click and unchecked again here, before the routine
        // runs. setChecked() does not emit triggered, so the handler is not entered again.
        conPrompt->setChecked(!conPrompt->isChecked());
        commands_.roles().run->ToggleConnectionPrompts();
    });
    QAction* nonPrint = mark(QStringLiteral("NonPrintMenu"), QStringLiteral("S&et to Non-Printing"));
    nonPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    onTriggered(nonPrint, [this, nonPrint] {
        // Undoes the flip made by the click, as for the connection prompts above.
        nonPrint->setChecked(!nonPrint->isChecked());
        commands_.roles().run->ToggleNonPrinting();
    });
    mark(QStringLiteral("RunCalMenu"), QStringLiteral("Run Calibration Tests"));
    addSeparator(control, QStringLiteral("UUTSep"));
    QAction* uutControl =
        addItem(control, QStringLiteral("UUTControlMenu"), QStringLiteral("Run UUT &Control Program"));
    uutControl->setShortcut(QKeySequence(Qt::Key_F1));
    onTriggered(uutControl, [this] { commands_.roles().run->RunUutControlProgram(); });
    QAction* uutAdj =
        addItem(control, QStringLiteral("UUTAdjMenu"), QStringLiteral("Run UUT A&djustment Program"));
    uutAdj->setShortcut(QKeySequence(Qt::Key_F2));
    onTriggered(uutAdj, [this] { commands_.roles().run->RunUutAdjustmentProgram(); });
    addSeparator(control, QStringLiteral("Sep6"));
    mark(QStringLiteral("ControlResetUncert"), QStringLiteral("Reset Procedure Uncertainties"));
    addSeparator(control, QStringLiteral("Sep100"));
    addItem(control, QStringLiteral("ControlTestList"),
            QStringLiteral("&Finish Calibration (Review Results)"), &IdentCommands::finishFromMenu);
    addItem(control, QStringLiteral("ControlDiscTest"), QStringLiteral("&Abort Current Test"),
            &IdentCommands::DiscardTest);
    addSeparator(control, QStringLiteral("Sep5"));
    addItem(control, QStringLiteral("ControlAbortRun"), QStringLiteral("A&bort Calibration Run"),
            &IdentCommands::abortRun);
    // The Pause key, from any of the program's windows, pauses the running test.
    auto* pauseKey = new QShortcut(QKeySequence(Qt::Key_Pause), &window_);
    pauseKey->setObjectName(QStringLiteral("PauseKey"));
    pauseKey->setContext(Qt::ApplicationShortcut);
    QObject::connect(pauseKey, &QShortcut::activated, &window_,
                     [this] { commands_.roles().run->PauseRun(); });
}

void IdentMenus::buildHelpMenus() {
    const MenuPlace help = addMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    onTriggered(
        addItem(help, QStringLiteral("HelpViewNotesMenu"), QStringLiteral("&View Technical Help File")),
        [this] { commands_.openTechnicalNotes(); });
    addItem(help, QStringLiteral("HelpViewPicMenu"), QStringLiteral("View &Calibration Help"),
            &IdentCommands::ViewHelpPic);
    onTriggered(
        addItem(help, QStringLiteral("HelpViewFileMenu"), QStringLiteral("View &Laboratory Procedure")),
        [this] { commands_.roles().run->ViewUncertaintyTemplate(); });

    QAction* loginAction = window_.menuBar()->addAction(QStringLiteral("&User Login"));
    loginAction->setObjectName(QStringLiteral("LoginMenu"));
    // Registered by hand because this action sits directly in the menu bar and does not pass
    // through addItem(). Without this line command() and the snapshots would miss it.
    actionsByName_[QStringLiteral("LoginMenu")] = loginAction;
    onTriggered(loginAction, [this] { commands_.login(); });

    const MenuPlace aboutMenu = addMenu(QStringLiteral("AboutMenu"), QStringLiteral("&About"));
    addItem(aboutMenu, QStringLiteral("HelpAboutMenu"), QStringLiteral("A&bout Runval"),
            &IdentCommands::about);
    addSeparator(aboutMenu, QStringLiteral("VadodSep"));
    addItem(aboutMenu, QStringLiteral("VadodMenu"), QStringLiteral("Run Runval-Zuriv"),
            &IdentCommands::startZuriv);
}

void IdentMenus::buildToolbarButtons(QFrame* toolBar) {
    // The design size of 330 twips gives 22 pixels at 15 twips to the pixel, which leaves a margin
    // of 2 pixels on each side of the 18 pixel icon.
    const int size = toPixels(ToolbarDesign::ButtonSize);
    for (const ButtonInfo& info : kButtons) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(MenuStates::buttonNames().at(info.index));
        button->setGeometry(toPixels(ToolbarDesign::buttonLeft(info.index)),
                            toPixels(ToolbarDesign::ButtonTop), size, size);
        // Each picture is drawn when the button is first painted in its state.
        button->setIcon(toolbarIcon(info.index));
        button->setIconSize(QSize(18, 18));
        if (info.tooltip)
            button->setToolTip(QString::fromLatin1(info.tooltip));
        // A click then leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        const int index = info.index;
        QObject::connect(button, &QToolButton::clicked, &window_, [this, button, index] {
            common::guard(button->objectName(), [&] { commands_.onToolbarButton(index); });
        });
        buttons_[info.index] = button;
    }
}

// ---- finding ----

QAction* IdentMenus::command(const QString& name) const {
    const auto it = actionsByName_.find(name);
    return it == actionsByName_.end() ? nullptr : it->second;
}

// Returns a made menu, makes a waiting one, or returns null when the name is in neither map. Each
// waiting menu is made once: it moves from laterMenus_ to menus_.
QMenu* IdentMenus::menu(const QString& name) {
    if (const auto it = menus_.find(name); it != menus_.end())
        return it->second;
    const auto it = laterMenus_.find(name);
    if (it == laterMenus_.end())
        return nullptr;
    // Taken out of the map before the parent is made, so that the check for waiting submenus
    // further down does not count this one for its parent.
    LaterMenu later = std::move(it->second);
    laterMenus_.erase(it);
    // Made as the parent's addMenu() makes it, with the entry as its action: the entry keeps
    // its caption, state and place, and the menu's title is the entry's text.
    QWidget* parent = later.parent.isEmpty() ? static_cast<QWidget*>(&window_) : menu(later.parent);
    auto* made = new QMenu(parent);
    made->setObjectName(name);
    later.entry->setMenu(made);
    made->addActions(QList<QAction*>(later.items.begin(), later.items.end()));
    menus_[name] = made;
    // apply() can set only menus that exist, so a state applied earlier is kept under this name
    // and passed on now. popup() needs this, since it tests the menu and not the entry. With no
    // state kept, the menu stays enabled.
    if (const auto enabled = hiddenEnabled_.find(name); enabled != hiddenEnabled_.end())
        made->setEnabled(enabled->second);
    // Submenus that were added while this menu was waiting could not be hooked to its opening
    // then, so it is done here.
    if (std::any_of(laterMenus_.begin(), laterMenus_.end(),
                    [&name](const auto& other) { return other.second.parent == name; }))
        makeSubmenusOnOpening(made, name);
    return made;
}

QToolButton* IdentMenus::toolbarButton(int index) const {
    // Gives null for an index out of range, and also before the buttons are built.
    return index >= 0 && index < MenuStates::ButtonCount ? buttons_[index] : nullptr;
}

// An unknown name reads as unchecked.
bool IdentMenus::checked(const QString& name) const {
    const QAction* a = command(name);
    return a && a->isChecked();
}

void IdentMenus::setChecked(const QString& name, bool on) {
    // Setting a mark from code emits no triggered signal, so the item's handler does not run.
    // Unknown names are ignored.
    if (QAction* a = command(name))
        a->setChecked(on);
}

void IdentMenus::popup(QMenu* m) {
    // Accepts null, which menu() returns for an unknown name.
    if (m && m->isEnabled())
        m->popup(QCursor::pos());
}

void IdentMenus::popupProcSearchMenu() {
    popup(menu(QStringLiteral("ProcSearchMenu")));
}

// ---- state ----

MenuSnapshot IdentMenus::snapshot() const {
    MenuSnapshot s;
    for (const auto& [name, action] : actionsByName_) {
        // A hidden action reads as disabled: its own enabled state is the one last set.
        bool on = action->isEnabled();
        if (!action->isVisible()) {
            const auto it = hiddenEnabled_.find(name);
            // A hidden action with no state applied yet counts as enabled.
            on = it == hiddenEnabled_.end() || it->second;
        }
        s.set(name, on, action->isVisible());
    }
    for (int i = 0; i < MenuStates::ButtonCount; ++i)
        s.set(MenuStates::buttonNames().at(i), buttons_[i]->isEnabled(), !buttons_[i]->isHidden());
    return s;
}

namespace {

// The first entry of `map` from `from` on whose name is not before `name`.
template <typename Map>
typename Map::iterator advanceToName(Map& map, typename Map::iterator from, const QString& name) {
    // Never moves backwards, so it serves only callers that ask for names in ascending order. It
    // returns the end when every remaining name is smaller, and callers must compare the name
    // found, which may be a later one.
    while (from != map.end() && from->first < name)
        ++from;
    return from;
}

} // namespace

void IdentMenus::apply(const MenuSnapshot& snapshot) {
    // The snapshot, the menus, the actions and the kept enabled states are all ordered by
    // name: one walk through each finds every name of the snapshot. A menu made meanwhile
    // is met where it belongs (nothing is removed from these maps).
    auto menu = menus_.begin();
    auto action = actionsByName_.begin();
    auto kept = hiddenEnabled_.begin();
    for (const auto& [name, state] : snapshot.items()) {
        // A menu's name is in both maps, so the search goes on to the action after the menu is
        // set.
        menu = advanceToName(menus_, menu, name);
        if (menu != menus_.end() && menu->first == name)
            menu->second->setEnabled(state.enabled);
        action = advanceToName(actionsByName_, action, name);
        if (action != actionsByName_.end() && action->first == name) {
            // Visibility first: an action shown later takes the enabled state set here.
            action->second->setVisible(state.visible);
            action->second->setEnabled(state.enabled);
            // Kept for visible actions as well, since they may be hidden later and their submenu
            // may still have to be made. With enabled true and visible false, the action reads as
            // disabled, but snapshot() finds true here and the state survives the round trip.
            kept = advanceToName(hiddenEnabled_, kept, name);
            if (kept != hiddenEnabled_.end() && kept->first == name)
                kept->second = state.enabled;
            else
                kept = hiddenEnabled_.emplace_hint(kept, name, state.enabled);
            continue;
        }
        // Buttons are looked up by position, as their list is in index order and not in name
        // order: as text, "MenuBut_10" comes before "MenuBut_2". A name found nowhere is passed
        // over.
        if (const qsizetype i = MenuStates::buttonNames().indexOf(name); i >= 0) {
            buttons_[i]->setEnabled(state.enabled);
            buttons_[i]->setVisible(state.visible);
        }
    }
}

void IdentMenus::applyLoadState(const MenuInputs& inputs) {
    // Sets the loaded states and marks but leaves idle_ as it is.
    apply(MenuStates::loadState(inputs));
    for (const auto& [name, on] : MenuStates::loadChecks(inputs))
        setChecked(name, on);
}

void IdentMenus::applyState(const QString& word, const MenuInputs& inputs) {
    MenuSnapshot s = snapshot();
    // An unknown word returns here, before idle_ or any widget changes.
    if (!MenuStates::apply(s, word, inputs))
        return;
    // Saving does not start or end a run, so it leaves idle_ alone. ENTERCAL makes it false, a
    // SAVERUN after that keeps it false, and EXITCAL makes it true again.
    if (word != MenuStates::SaveRun)
        idle_ = word == MenuStates::ExitCal;
    apply(s);
}

// The rule depends on idle_, so after a change of run state this must follow applyState(), not
// precede it.
void IdentMenus::applyRecallRule(const MenuInputs& inputs) {
    MenuSnapshot s = snapshot();
    MenuStates::applyRecallRule(s, inputs, idle_);
    apply(s);
}

} // namespace runval
