/*
 * Builds the main window's menus and tool bar and turns each command into a call of the hooks,
 * which open the editor's windows, or into a small job of its own. The constructor makes the fixed
 * menus and buttons; Load then applies the export mode, the archive marker and the language, and
 * shows the window maximised. Four sub-menus are filled late, so captions and the archive tick are
 * also kept in members until their items exist. The user level and a counted busy state decide
 * which commands answer and which cursor shows.
 */
#include "procedure-editor/app/MenuForm.h"

#include "common/files/FileLayer.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/ProgramLogin.h"
#include "common/gui/Twips.h"
#include "common/gui/WindowCommands.h"
#include "common/helpers/SharedHelpers.h"
#include "common/lang/LanguageTable.h"
#include "procedure-editor/app/PassForm.h"
#include "procedure-editor/app/ToolPictures.h"
#include "procedure-editor/app/WelcomeForm.h"
#include "procedure-editor/library/core/EditorSettings.h"
#include "procedure-editor/library/core/ProgramInfo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace stenrow {

using common::kTwipsPerPixel;
using common::MsgIcon;

namespace {

// The measures are written in twips and divided down to whole pixels, dropping the fraction: at 15
// twips to a pixel the bar is 450 / 15 = 30 pixels high and the 200 twip label gap becomes 13.
constexpr int kToolBarHeight = 450 / kTwipsPerPixel;
constexpr int kButtonSize = 330 / kTwipsPerPixel;
constexpr int kButtonTop = 60 / kTwipsPerPixel;
constexpr int kLabelGap = 200 / kTwipsPerPixel;
constexpr int kProgTop = 120 / kTwipsPerPixel;
constexpr int kProgHeight = 210 / kTwipsPerPixel;
constexpr int kProgLabWidth = 3525 / kTwipsPerPixel;

// The index of an entry is the button's number in kButtons, kButtonKeys, the tool pictures and
// runButton alike, so the hidden entry 7 has to keep its place or the later buttons would run the
// wrong commands.
struct ButtonDef {
    int x; // twips
    const char* toolTip;
};
// MenuBut(0) to MenuBut(10); MenuBut(7) is never visible.
const ButtonDef kButtons[kToolButtonCount] = {
    {75, "Create New Procedure"},
    {405, "Edit An Existing Procedure"},
    {915, "Procedure Builder Wizard"},
    {1485, "Print Procedure(s)"},
    {1950, "Copy a Procedure"},
    {2415, "Delete a Procedure"},
    {3045, "Edit Uncertainty Statements"},
    {3375, ""},
    {3840, "Export Procedures"},
    {4170, "Import Procedures"},
    {4650, "Import WEB Procedures"},
};
// The language keys of the tool tips (those of the matching menu items).
const char* const kButtonKeys[kToolButtonCount] = {
    "Create New Procedure",   "Edit An Existing Procedure",
    "Auto Procedure Builder", "Print Procedures",
    "Copy a Procedure",       "Delete a Procedure",
    "Edit Uncert Statements", nullptr,
    "Export Procs",           "Import Procs",
    "Import WEB Procs",
};

// The commands an OPERATOR loses besides the Utilities menu and the tool buttons.
const QStringList kLevelBoundCommands{QStringLiteral("BASICCREATE"), QStringLiteral("BASICEDIT"),
                                      QStringLiteral("FileAutoMenu"), QStringLiteral("BASICCOPY"),
                                      QStringLiteral("BASICDELETE")};

// The symbols pop-up: degree, superscript one, two, three, one quarter, one half, three quarters.
const char16_t kSymbols[] = {0x00B0, 0x00B9, 0x00B2, 0x00B3, 0x00BC, 0x00BD, 0x00BE};

} // namespace

// The reports get a runner that looks up modalRunner_ at each call instead of a copy of it, so a
// runner put in its place later serves their dialogs too.
MenuForm::MenuForm(StenrowContext& context, StenrowHooks& hooks, QWidget* parent)
    : ProgramWindow(QStringLiteral("MenuForm"), ProgramName(), kToolBarHeight, kToolButtonCount, parent),
      ctx_(context), hooks_(hooks), modalRunner_([](QDialog& dialog) { dialog.exec(); }),
      reports_(context, *this, [this](QDialog& dialog) { modalRunner_(dialog); }) {
    common::gui::useKeyboardRules();
    MdiArea()->setBackground(QColor(0x80, 0x80, 0x80));
    buildMenus();
    buildToolBar();
}

MenuForm::~MenuForm() {
    // The windows in the main window give its menus back as they go: they go while it is
    // still whole, not among its children after its own parts have gone.
    qDeleteAll(MdiArea()->subWindowList());
    // So do its own windows over it (the costings).
    QList<QPointer<QWidget>> windows;
    // The windows are collected before any is deleted, since deleting changes the child list being
    // walked. A window that goes along with an earlier one leaves its QPointer null, and deleting
    // null does nothing.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow())
            windows << child;
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    // The override cursor belongs to the whole application, so each wait cursor still open is
    // taken back here; otherwise it would outlive the window.
    while (busy_ > 0)
        SetBusy(false);
}

// Fills the four sub-menus once. It runs when File or Utilities is about to open, and works from
// what Load and InitLang left in archiveTicked_ and texts_.captions, so it gives the same result
// whether it comes early or late.
void MenuForm::makeLateCommands() {
    if (subMenusBuilt_)
        return;
    // Set before the filling, so that a call arriving on the way returns at once and does not add
    // the items twice.
    subMenusBuilt_ = true;

    QMenu* wizards = fillSubMenu("FileAutoMenu");
    addAction(wizards, "AutoSelMenu", QStringLiteral("&Select an instrument..."), {},
              [this] { hooks_.ShowWizardChooser(); });
    // In the captions a single ampersand marks the access key and a doubled one shows as one
    // ampersand: "&Continuity && Insulation Tester" reads "Continuity & Insulation Tester" with C
    // as its key.
    const struct {
        const char* name;
        const char* caption;
        Wizard wizard;
    } wizardItems[] = {
        {"FileAutoMeterMenu", "&Multimeter", Wizard::Meter},
        {"FileAutoScopeMenu", "&Oscilloscope", Wizard::Scope},
        {"FileAutoPSUMenu", "&Power Supply", Wizard::PowerSupply},
        {"FileAutoCITMenu", "&Continuity && Insulation Tester", Wizard::ContinuityInsulation},
        {"FileAutoRCDMenu", "&RCD Tester", Wizard::Rcd},
        {"FileAutoLoopMenu", "&Loop Tester", Wizard::Loop},
        {"FileAutoPATMenu", "Portable &Appliance Tester (PAT)", Wizard::Pat},
        {"FileAutoPCMenu", "Process Con&trol Meters", Wizard::ProcessControl},
        {"FileAutoPIMenu", "Pressure &Indicator", Wizard::PressureIndicator},
        {"FileAutoPTMenu", "Pressure Tra&nsmitter", Wizard::PressureTransmitter},
    };
    for (const auto& item : wizardItems) {
        // Copied out so that the command captures the value: wizardItems is a local array and is
        // gone by the time the item is chosen.
        const Wizard wizard = item.wizard;
        addAction(wizards, item.name, QString::fromLatin1(item.caption), {}, [this, wizard] {
            common::guard(u"Procedure builder wizard", [&] { hooks_.ShowWizard(wizard); });
        });
    }

    QMenu* conv = fillSubMenu("ConvMenu");
    addAction(conv, "ConvUKASMenu", QStringLiteral("UKAS -> Standard"), {},
              [this] { SearchFor(Mode::SConv); });
    addAction(conv, "ConvStdMenu", QStringLiteral("Standard -> UKAS"), {},
              [this] { SearchFor(Mode::UConv); });

    QMenu* custom = fillSubMenu("EditCustom");
    addAction(custom, "EditManuList", QStringLiteral("Edit &Manufacturer List"), {},
              [this] { EditCustomList(true); });
    addAction(custom, "EditDescList", QStringLiteral("Edit &Instrument Description List"), {},
              [this] { EditCustomList(false); });

    QMenu* advanced = fillSubMenu("UtilAdvMenu");
    addAction(advanced, "CompMenu", QStringLiteral("C&ompact && Update All Procedures"), {},
              [this] { hooks_.CompactAllProcedures(); });
    QAction* archive = addAction(advanced, "UtilAdvArch", QStringLiteral("Archive Procedure Before Editing"),
                                 {}, [this] { ToggleArchive(); });
    archive->setCheckable(true);
    // The tick comes from the value Load read from the marker. If the menu is made before Load,
    // Load sets the tick itself.
    archive->setChecked(archiveTicked_);

    // The captions of the language read at the load.
    for (QMenu* menu : {wizards, conv, custom, advanced})
        for (QAction* item : menu->actions())
            if (const auto caption = texts_.captions.find(item->objectName());
                caption != texts_.captions.end())
                item->setText(caption->second);
}

// The object names given here are the keys by which Load, InitLang, the level rules and the
// welcome screen find the commands, so a name changed here has to change there as well.
void MenuForm::buildMenus() {
    QMenu* file = addMenu(nullptr, "FILEMENU", QStringLiteral("&File"));
    addAction(file, "BASICCREATE", QStringLiteral("C&reate New Procedure"),
              QKeySequence(Qt::CTRL | Qt::Key_N), [this] { CreateNew(); });
    addAction(file, "BASICEDIT", QStringLiteral("E&dit An Existing Procedure"),
              QKeySequence(Qt::CTRL | Qt::Key_E), [this] { SearchFor(Mode::Edit); });
    file->addSeparator();
    // The four sub-menus are entries here; their menus are made the first time their menu
    // opens or one of their commands is asked for (makeLateCommands).
    addSubMenuEntry(file, "FileAutoMenu", QStringLiteral("&Procedure Builder Wizard"));
    // Hidden until Load has looked at WebExportMode, as is GenWeb under Utilities.
    addSubMenuEntry(file, "ConvMenu", QStringLiteral("Convert Procedure(s)"))->setVisible(false);
    file->addSeparator();
    // Print and Delete take a letter of their own words: R is Create's, D Edit's; and not E,
    // which reads as Edit's.
    addAction(file, "BASICPRINT", QStringLiteral("Pr&int Procedure(s)"), QKeySequence(Qt::CTRL | Qt::Key_P),
              [this] { SearchFor(Mode::Print); });
    addAction(file, "BASICCOPY", QStringLiteral("C&opy a Procedure"), {}, [this] { SearchFor(Mode::Copy); });
    addAction(file, "BASICDELETE", QStringLiteral("De&lete Procedure(s)"), {},
              [this] { SearchFor(Mode::Delete); });
    file->addSeparator();
    addAction(file, "BASICEXIT", QStringLiteral("E&xit"), {}, [this] { close(); });

    QMenu* util = addMenu(nullptr, "MenuUtil", QStringLiteral("&Utilities"));
    addAction(util, "EditUncertStat", QStringLiteral("Edit &Uncertainty Statements"), {},
              [this] { hooks_.ShowUncertaintyStatements(); });
    util->addSeparator();
    addAction(util, "ADVSAVE", QStringLiteral("&Export Procedures"), {}, [this] { SearchFor(Mode::Save); });
    addAction(util, "ADVLOAD", QStringLiteral("&Import Procedures"), {}, [this] { PackagesFor(Mode::Load); });
    addAction(util, "AdvWebLoad", QStringLiteral("Import &WEB Procedures"),
              QKeySequence(Qt::CTRL | Qt::Key_W), [this] { PackagesFor(Mode::WebLoad); });
    addAction(util, "GenWeb", QStringLiteral("E&xport WEB Procedures [Velmontrix Use Only]"), {}, [this] {
        SearchFor(Mode::GenWeb);
    })->setVisible(false);
    util->addSeparator();
    addSubMenuEntry(util, "EditCustom", QStringLiteral("Edit Custom Lists"));
    util->addSeparator();
    addAction(util, "ProcCostMenu", QStringLiteral("&View / Edit Procedure Costings"), {},
              [this] { hooks_.ShowProcedureCostings(); });
    addAction(util, "AutoConvMenu", QStringLiteral("Auto Conversion"), {}, [this] {
        hooks_.ShowConversionDialog();
    })->setVisible(false);
    util->addSeparator();
    addSubMenuEntry(util, "UtilAdvMenu", QStringLiteral("&Advanced"));
    // The sub-menus hang under these two menus, and aboutToShow comes before the menu is on the
    // screen, so their items are in place before the user can reach them. Opening either menu
    // fills all four.
    for (QMenu* menu : {file, util})
        connect(menu, &QMenu::aboutToShow, this, [this] { makeLateCommands(); });
    // On the menu bar, so that an operator (who has no Utilities) can change the user.
    QAction* login = addAction(nullptr, "LoginMenu", QStringLiteral("User &Login"), {}, [this] {
        // A failing login leaves the user as it was.
        common::guard(u"LoginMenu", [&] { ShowLogin(); });
    });
    menuBar()->addAction(login);

    QMenu* help = addMenu(nullptr, "HelpMenu", QStringLiteral("&Help"));
    addAction(help, "WelMenu", QStringLiteral("Show Welcome Screen"), {}, [this] { ShowWelcome(); });
    help->addSeparator();
    addAction(help, "HelpAboutMenu", QStringLiteral("&About Stenrow"), {}, [this] { ShowAbout(); });
}

// Makes the buttons in index order, then the status label, and places the bar's parts last.
void MenuForm::buildToolBar() {
    for (int i = 0; i < kToolButtonCount; ++i) {
        QToolButton* button = addToolButton(i, QString::fromLatin1(kButtons[i].toolTip));
        button->setIcon(toolIcon(i));
        button->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
        button->setAutoRaise(true);
        // At 15 twips to a pixel a button is 22 pixels wide: the first starts at 75 / 15 = 5 and
        // the second at 405 / 15 = 27, so the two touch. Wider steps in the table make the gaps
        // between groups.
        button->setGeometry(kButtons[i].x / kTwipsPerPixel, kButtonTop, kButtonSize, kButtonSize);
        button->setVisible(i != 7);
        connect(button, &QToolButton::clicked, this, [this, i] { runButton(i); });
    }
    progLab_ = addStatusLabel(QStringLiteral("ProgLab"));
    progLab_->setFont(QFont(QStringLiteral("Arial"), 8));
    // Earlier calls return at once because progLab_ is still null, so this is the first one that
    // places the progress bar and the label.
    layoutToolBar();
}

// Made at the first call and then kept; the window owns it. Choosing an item only emits
// symbolChosen with the character, and whoever listens decides where it goes.
QMenu* MenuForm::SymMenu() {
    if (symMenu_)
        return symMenu_;
    symMenu_ = new QMenu(this);
    symMenu_->setObjectName(QStringLiteral("SymMenu"));
    // The 7 is the number of entries in kSymbols; the two have to change together.
    for (int i = 0; i < 7; ++i) {
        const QString symbol{QChar(kSymbols[i])};
        QAction* item = symMenu_->addAction(symbol);
        item->setObjectName(QStringLiteral("SymItem_%1").arg(i));
        connect(item, &QAction::triggered, this, [this, symbol] { emit symbolChosen(symbol); });
    }
    return symMenu_;
}

// Three screen widths have a fixed distance from the window's right edge; any other width takes
// designedLeft. At 15 twips to a pixel they are 640, 800 and 1024 pixels, with distances of 180,
// 213 and 280: a 1024 pixel window on a 1024 pixel screen puts the bar at 744.
int MenuForm::ProgressBarLeft(int screenWidth, int windowWidth, int designedLeft) {
    if (screenWidth == 9600 / kTwipsPerPixel)
        return windowWidth - 2700 / kTwipsPerPixel;
    if (screenWidth == 12000 / kTwipsPerPixel)
        return windowWidth - 3200 / kTwipsPerPixel;
    if (screenWidth == 15360 / kTwipsPerPixel)
        return windowWidth - 4200 / kTwipsPerPixel;
    return designedLeft;
}

// Places the progress bar first and fits the label into the room left of it. At 15 twips to a
// pixel the last button ends at 310 + 22 = 332. A window 1920 wide on a screen as wide gets a bar
// of 480 at 1432 and a label of 235 at 1184.
void MenuForm::layoutToolBar() {
    if (!progLab_)
        return;
    const int w = width();
    // A quarter of the window, but at least 40 pixels, so the bar stays visible in a very narrow
    // window.
    const int barWidth = std::max(w / 4, 40);
    const int lastButton = (kButtons[kToolButtonCount - 1].x / kTwipsPerPixel) + kButtonSize;
    // Designed: against the right edge, never over the buttons.
    const int designedLeft = std::max(w - barWidth - 8, lastButton + kLabelGap + 40);
    // Without a screen the width passed is 0, which matches none of the fixed widths and so gives
    // the designed place.
    const QScreen* s = screen();
    const int left = ProgressBarLeft(s ? s->geometry().width() : 0, w, designedLeft);
    progBar_->setGeometry(left, kProgTop, barWidth, kProgHeight);
    // The label gives way before the buttons do. In a 400 pixel window with the bar at its
    // designed 385, the wished place 385 - 235 - 13 = 137 would cover buttons, so the label starts
    // at 345 and is 27 pixels wide.
    const int labelLeft = std::max(left - kProgLabWidth - kLabelGap, lastButton + kLabelGap);
    // The bar's place on the fixed screen widths takes no account of the buttons, so the room can
    // come out negative; it is then 0 and the label shows nothing.
    progLab_->setGeometry(labelLeft, kProgTop - 2, std::max(left - kLabelGap - labelLeft, 0),
                          kProgHeight + 4);
}

// Brings the window built by the constructor in line with the context, then shows it. Commands and
// captions are settled before showMaximized, so the user does not see them change.
void MenuForm::Load() {
    Command(QStringLiteral("AdvWebLoad"))->setEnabled(true);
    Button(10)->setEnabled(true);
    Command(QStringLiteral("GenWeb"))->setVisible(ctx_.WebExportMode);
    Command(QStringLiteral("ConvMenu"))->setVisible(ctx_.WebExportMode);
    archiveTicked_ = ArchiveBeforeEditing(ctx_.CurrentFolder());
    // The tick is touched only if its menu exists: asking Command for it would make the sub-menus
    // now, and archiveTicked_ already holds the value for later.
    if (subMenusBuilt_)
        Command(QStringLiteral("UtilAdvArch"))->setChecked(archiveTicked_);
    reports_.LoadReportMenu();
    InitLang();
    setWindowTitle(ProgramName());
    // Sized to the screen first: a window centred over it before the window manager has
    // maximised it (the welcome screen after the login) is then centred over the screen.
    if (const QScreen* s = screen())
        setGeometry(s->availableGeometry());
    // The layout settles before the window system has the window: the window is made with its
    // minimum size instead of being told it as a change straight after.
    ensurePolished();
    if (QLayout* windowLayout = layout())
        windowLayout->activate();
    showMaximized();
    // Placed again because the window now has another width than in the constructor, and perhaps
    // another screen.
    layoutToolBar();
}

// Replaces the built-in English texts by those of the chosen language. With English, without a
// language database or with a table that does not load, it returns early and the built-in texts
// stay; a single missing key keeps just its own text.
void MenuForm::InitLang() {
    if (common::lang::isEnglish(ctx_.LangName) || !common::lang::locateLanguageDatabase(ctx_.LangDbFile))
        return;
    const auto table =
        common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName, QStringLiteral("SRScreen 9"));
    if (!table.loaded())
        return;
    // Each pair holds the key in the language table, then the object name of the command. The keys
    // do not always match the English caption, so they cannot be derived from it. The list is
    // built once, at the first use.
    static const std::vector<common::gui::CaptionBinding> bindings{
        {QStringLiteral("File"), QStringLiteral("FILEMENU")},
        {QStringLiteral("Create New Procedure"), QStringLiteral("BASICCREATE")},
        {QStringLiteral("Edit An Existing Procedure"), QStringLiteral("BASICEDIT")},
        {QStringLiteral("Auto Procedure Builder"), QStringLiteral("FileAutoMenu")},
        {QStringLiteral("Select an Instrument"), QStringLiteral("AutoSelMenu")},
        {QStringLiteral("Multimeter"), QStringLiteral("FileAutoMeterMenu")},
        {QStringLiteral("Oscilloscope"), QStringLiteral("FileAutoScopeMenu")},
        {QStringLiteral("Loop Tester"), QStringLiteral("FileAutoLoopMenu")},
        {QStringLiteral("Power Supply"), QStringLiteral("FileAutoPSUMenu")},
        {QStringLiteral("PAT"), QStringLiteral("FileAutoPATMenu")},
        {QStringLiteral("RCD Tester"), QStringLiteral("FileAutoRCDMenu")},
        {QStringLiteral("Continuity and Insulation"), QStringLiteral("FileAutoCITMenu")},
        {QStringLiteral("Process Control Meters"), QStringLiteral("FileAutoPCMenu")},
        {QStringLiteral("Pressure Indicator"), QStringLiteral("FileAutoPIMenu")},
        {QStringLiteral("Pressure Transmitter"), QStringLiteral("FileAutoPTMenu")},
        {QStringLiteral("Print Procedures"), QStringLiteral("BASICPRINT")},
        {QStringLiteral("Copy a Procedure"), QStringLiteral("BASICCOPY")},
        {QStringLiteral("Delete a Procedure"), QStringLiteral("BASICDELETE")},
        {QStringLiteral("Exit"), QStringLiteral("BASICEXIT")},
        {QStringLiteral("Utilities"), QStringLiteral("MenuUtil")},
        {QStringLiteral("Edit Uncert Statements"), QStringLiteral("EditUncertStat")},
        {QStringLiteral("Export Procs"), QStringLiteral("ADVSAVE")},
        {QStringLiteral("Import Procs"), QStringLiteral("ADVLOAD")},
        {QStringLiteral("Import WEB Procs"), QStringLiteral("AdvWebLoad")},
        {QStringLiteral("Edit Custom Lists"), QStringLiteral("EditCustom")},
        {QStringLiteral("Edit Menu List"), QStringLiteral("EditManuList")},
        {QStringLiteral("Edit Inst List"), QStringLiteral("EditDescList")},
        {QStringLiteral("ViewProcCost"), QStringLiteral("ProcCostMenu")},
        {QStringLiteral("Advanced Menu"), QStringLiteral("UtilAdvMenu")},
        {QStringLiteral("Compact and Update"), QStringLiteral("CompMenu")},
        {QStringLiteral("Archive Procedure"), QStringLiteral("UtilAdvArch")},
        {QStringLiteral("User Login"), QStringLiteral("LoginMenu")},
        {QStringLiteral("Help"), QStringLiteral("HelpMenu")},
        {QStringLiteral("Show Welcome"), QStringLiteral("WelMenu")},
        {QStringLiteral("About Stenrow"), QStringLiteral("HelpAboutMenu")},
    };
    // Sub-menus are captioned through their menu entries; the commands of a sub-menu not
    // made yet take their captions when it is made.
    for (const auto& binding : bindings) {
        if (const auto text = table.value(binding.key)) {
            // Kept as well as applied: makeLateCommands reads it for items that do not exist yet.
            // madeCommand gives null for those instead of making them.
            texts_.captions[binding.objectName] = *text;
            if (QAction* command = madeCommand(binding.objectName))
                command->setText(*text);
        }
    }
    // The present text is handed in as the fallback, so a missing key leaves the question as it
    // was.
    texts_.create.question = table.text(QStringLiteral("Msg New Procedure"), texts_.create.question);
    texts_.create.caption = table.text(QStringLiteral("Msg new Procedure Title"), texts_.create.caption);
    texts_.quit = table.text(QStringLiteral("Quit Stenrow"), texts_.quit);
    texts_.sure = table.text(QStringLiteral("Are You Sure"), texts_.sure);
    for (int i = 0; i < kToolButtonCount; ++i) {
        if (!kButtonKeys[i])
            continue;
        // The keys are shared with menu items, so a text may hold access key marks. A tool tip
        // would show them as they are, and they are taken out: "Pr&int" becomes "Print".
        if (const auto text = table.value(QString::fromLatin1(kButtonKeys[i])))
            Button(i)->setToolTip(QString(*text).remove(QLatin1Char('&')));
    }
}

// User Login and About stay usable, as neither is under a menu disabled here; of the Help menu
// only the welcome screen is closed off.
void MenuForm::DisableMainMenu() {
    for (const char* name : {"FILEMENU", "MenuUtil", "WelMenu"})
        Command(QString::fromLatin1(name))->setEnabled(false);
    setToolButtonsEnabled(false);
}

// Not the plain reverse of DisableMainMenu: an operator gets File and the welcome screen back, but
// neither Utilities nor the tool buttons. The single File commands bound to the level are left to
// ApplyUserLevel.
void MenuForm::EnableMainMenu() {
    Command(QStringLiteral("FILEMENU"))->setEnabled(true);
    Command(QStringLiteral("WelMenu"))->setEnabled(true);
    const bool full = !ctx_.OperatorLevel();
    Command(QStringLiteral("MenuUtil"))->setEnabled(full);
    setToolButtonsEnabled(full);
}

// To be called whenever the user may have changed. An operator keeps File with printing, which is
// not among the level-bound commands. A full user also gets back what DisableMainMenu took, so a
// call while the menu is meant to be disabled would open it again.
void MenuForm::ApplyUserLevel() {
    const bool full = !ctx_.OperatorLevel();
    common::gui::setCommandsEnabled(kLevelBoundCommands, full,
                                    [this](const QString& name) { return Command(name); });
    if (full) {
        EnableMainMenu();
        return;
    }
    Command(QStringLiteral("MenuUtil"))->setEnabled(false);
    setToolButtonsEnabled(false);
}

// Counts nested calls, as Qt stacks override cursors: after two calls with true, the first false
// leaves the wait cursor and the second removes it. A surplus false is ignored, so it cannot take
// away a cursor set by other code.
void MenuForm::SetBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busy_;
    } else if (busy_ > 0) {
        QApplication::restoreOverrideCursor();
        --busy_;
    }
}

void MenuForm::SetStatusText(const QString& text) {
    progLab_->setText(text);
    // Painted at once, not at the next pass of the event loop, so the text also appears during a
    // long job that does not return to the loop.
    progLab_->repaint();
}

// The header editor opens only when the sequence yields an allocation, which is handed on by move;
// without one nothing further happens.
void MenuForm::CreateNew(const CreateTexts& texts) {
    std::optional<common::schema::Allocation> allocation = RunCreateSequence(ctx_, *this, texts);
    if (allocation)
        hooks_.ShowNewProcedureHeader(std::move(*allocation));
}

void MenuForm::SearchFor(Mode mode) {
    // Set before the hook is called, so that code reading the mode from the context while the
    // window opens finds the new one. PackagesFor keeps the same order.
    ctx_.CurrentMode = mode;
    hooks_.ShowProcedureSearch(mode);
}

void MenuForm::PackagesFor(Mode mode) {
    ctx_.CurrentMode = mode;
    hooks_.ShowPackageDialog(mode);
}

void MenuForm::runButton(int index) {
    // Errors of the command are passed over.
    common::guard(QStringLiteral("MenuBut(%1)").arg(index), [&] {
        // The cases are the button indexes of kButtons. The hidden button 7 has no case and would
        // fall to the default, which does nothing.
        switch (index) {
        case 0:
            CreateNew();
            break;
        case 1:
            SearchFor(Mode::Edit);
            break;
        case 2:
            hooks_.ShowWizardChooser();
            break;
        case 3:
            SearchFor(Mode::Print);
            break;
        case 4:
            SearchFor(Mode::Copy);
            break;
        case 5:
            SearchFor(Mode::Delete);
            break;
        case 6:
            hooks_.ShowUncertaintyStatements();
            break;
        case 8:
            SearchFor(Mode::Save);
            break;
        case 9:
            PackagesFor(Mode::Load);
            break;
        case 10:
            PackagesFor(Mode::WebLoad);
            break;
        default:
            break;
        }
    });
}

// The steps hold this window, so they must not be used after it has gone.
common::gui::LoginSteps MenuForm::loginSteps() {
    common::gui::LoginSteps steps;
    // A function rather than a ready value: paths, language and session are read when the login
    // asks for them, so a change made since then counts.
    steps.context = [this] {
        common::gui::LoginContext login =
            loginContext(ctx_.ResultsPath(), ctx_.LangName, ctx_.LangDbFile, ctx_.session,
                         common::gui::LoginOptions::stenrow([this] { ApplyUserLevel(); }));
        login.userDatabase = [this](const QString& path) -> common::db::Database& {
            // The login only reads the users, so the database is opened read-only.
            return ctx_.Databases->openPath(path, common::db::Database::Mode::ReadOnly);
        };
        return login;
    };
    // Without users everyone is administrator: the commands follow that level too.
    steps.applyLevel = [this] {
        ApplyUserLevel();
        return common::gui::LevelAnswer::Granted;
    };
    steps.levelWhenNoUsers = true;
    return steps;
}

// Joins the welcome screen's three choices to the main window's commands. The links hold the menu
// by reference, so it has to outlive the form. The wizard choice goes through the menu command,
// whose lookup makes the sub-menus if they have not been opened yet.
WelcomeForm::WelcomeForm(StenrowContext& context, MenuForm& menu, QWidget* parent)
    : WelcomeForm(context,
                  WelcomeLinks{
                      // The welcome screen asks in English whatever the language.
                      [&menu] { menu.CreateNew(CreateTexts{}); },
                      [&menu] { menu.SearchFor(Mode::Edit); },
                      [&menu] { menu.Command(QStringLiteral("AutoSelMenu"))->trigger(); },
                  },
                  parent) {}

void MenuForm::ShowWelcome() {
    WelcomeForm welcome(ctx_, *this, this);
    modalRunner_(welcome);
    // Called after the dialog has stopped running, so a window that it opens does not come up
    // behind a modal one.
    welcome.runPending();
}

void MenuForm::ShowAbout() {
    PassForm about(ctx_, this);
    about.PrepareAbout();
    modalRunner_(about);
}

// Makes sure that the list file exists and opens it in Notepad without waiting for the user to
// finish. The one flag chooses the file and the wording of the message.
void MenuForm::EditCustomList(bool manufacturers) {
    const QString name = manufacturers ? ManufacturerListFile : DescriptionListFile;
    QString error;
    const QString path = EnsureCustomList(ctx_.ResultsPath(), name, &error);
    using common::helpers::StartResult;
    // The starting value also stands for an empty path and for a context without processes: in
    // both cases no start is tried and the message below is shown.
    StartResult started = StartResult::NotStarted;
    if (!path.isEmpty() && ctx_.processes)
        started = common::helpers::StartCommand(
            *ctx_.processes, *ctx_.dialogs, QStringLiteral("NOTEPAD.EXE ") + path, common::helpers::kNoWait);
    if (started != StartResult::NotStarted) // a start that raised an error has shown its own box
        return;
    const QString title = manufacturers ? QStringLiteral("Could not load the manufacturer list")
                                        : QStringLiteral("Could not load the instrument description list");
    const QString text = manufacturers
                             ? QStringLiteral("The manufacturer list could not be loaded.")
                             : QStringLiteral("The instrument description list could not be loaded.");
    // The list is there: the editor did not start on it.
    ctx_.dialogs->show(
        title, path.isEmpty() ? text : common::launchFailureText(common::Launch::TextEditor, path, text),
        MsgIcon::Information);
}

void MenuForm::ToggleArchive() {
    QAction* tick = Command(QStringLiteral("UtilAdvArch"));
    // The action has inverted its tick already; the marker follows it. A marker that
    // cannot be written or removed leaves the tick showing the file as it is.
    QString error;
    if (!SetArchiveBeforeEditing(ctx_.CurrentFolder(), tick->isChecked(), &error))
        common::reportError(u"UtilAdvArch", error);
    // Read back from the marker, not assumed: if the user ticks the item and the marker cannot be
    // written, the tick goes off again.
    tick->setChecked(ArchiveBeforeEditing(ctx_.CurrentFolder()));
}

// Only asks; true means yes, and acting on it is left to the caller. The question and the "are you
// sure" line come from texts_, so they follow the language once InitLang has run.
bool MenuForm::AskQuit() {
    return ctx_.dialogs->askYesNo(ProgramName(), texts_.quit + QStringLiteral("\n\n") + texts_.sure,
                                  MsgIcon::Exclamation);
}

} // namespace stenrow
