#include "procedure-editor/app/MenuForm.h"

#include "common/files/FileLayer.h"
#include "common/gui/BandedProgressBar.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/LoginForm.h"
#include "common/gui/Twips.h"
#include "common/gui/WindowCommands.h"
#include "common/helpers/SharedHelpers.h"
#include "common/lang/LanguageTable.h"
#include "common/reports/ReportFiles.h"
#include "procedure-editor/app/PassForm.h"
#include "procedure-editor/app/ToolPictures.h"
#include "procedure-editor/app/WelcomeForm.h"
#include "procedure-editor/library/core/EditorSettings.h"
#include "procedure-editor/library/core/ProgramInfo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace stenrow {

using common::kTwipsPerPixel;
using common::MsgIcon;

namespace {

constexpr int kToolBarHeight = 450 / kTwipsPerPixel;
constexpr int kButtonSize = 330 / kTwipsPerPixel;
constexpr int kButtonTop = 60 / kTwipsPerPixel;
constexpr int kLabelGap = 200 / kTwipsPerPixel;
constexpr int kProgTop = 120 / kTwipsPerPixel;
constexpr int kProgHeight = 210 / kTwipsPerPixel;
constexpr int kProgLabWidth = 3525 / kTwipsPerPixel;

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
const char* const kLevelBoundCommands[] = {"BASICCREATE", "BASICEDIT", "FileAutoMenu", "BASICCOPY",
                                           "BASICDELETE"};

// The symbols pop-up: degree, superscript one, two, three, one quarter, one half, three quarters.
const char16_t kSymbols[] = {0x00B0, 0x00B9, 0x00B2, 0x00B3, 0x00BC, 0x00BD, 0x00BE};

} // namespace

MenuForm::MenuForm(StenrowContext& context, StenrowHooks& hooks, QWidget* parent)
    : QMainWindow(parent), ctx_(context), hooks_(hooks) {
    setObjectName(QStringLiteral("MenuForm"));
    common::gui::useKeyboardRules();
    setWindowTitle(ProgramName());
    loginRunner_ = [this](const common::gui::LoginContext& login) {
        common::gui::LoginForm form(login, this);
        return form.run();
    };
    modalRunner_ = [](QDialog& dialog) { dialog.exec(); };

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new QWidget(central);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setFixedHeight(kToolBarHeight);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    mdi_->setBackground(QColor(0x80, 0x80, 0x80));
    layout->addWidget(toolBar_);
    layout->addWidget(mdi_, 1);
    setCentralWidget(central);

    buildMenus();
    buildToolBar();
}

MenuForm::~MenuForm() {
    // The windows in the main window give its menus back as they go: they go while it is
    // still whole, not among its children after its own parts have gone.
    if (mdi_)
        qDeleteAll(mdi_->subWindowList());
    while (busy_ > 0)
        SetBusy(false);
}

common::ErrorBox MenuForm::errorBox() const {
    return {ctx_.dialogs, ProgramName(), QStringLiteral("Unexpected error")};
}

QAction* MenuForm::addAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                             std::function<void()> command) {
    return common::gui::addNamedAction(*this, actions_, menu, name, caption, key, std::move(command),
                                       [this] { return errorBox(); });
}

QMenu* MenuForm::addMenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    actions_[menu->objectName()] = menu->menuAction();
    return menu;
}

QAction* MenuForm::addSubMenuEntry(QMenu* parent, const char* name, const QString& caption) {
    auto* entry = new QAction(caption, this);
    entry->setObjectName(QString::fromLatin1(name));
    parent->addAction(entry);
    actions_[entry->objectName()] = entry;
    return entry;
}

QMenu* MenuForm::fillSubMenu(const char* name) {
    QAction* entry = Command(QString::fromLatin1(name));
    auto* menu = new QMenu(entry->text(), this);
    menu->setObjectName(entry->objectName());
    entry->setMenu(menu);
    return menu;
}

void MenuForm::ensureSubMenus() {
    if (subMenusBuilt_)
        return;
    subMenusBuilt_ = true;

    QMenu* wizards = fillSubMenu("FileAutoMenu");
    addAction(wizards, "AutoSelMenu", QStringLiteral("Select an instrument..."), {},
              [this] { hooks_.ShowWizardChooser(); });
    const struct {
        const char* name;
        const char* caption;
        Wizard wizard;
    } wizardItems[] = {
        {"FileAutoMeterMenu", "&Multimeter", Wizard::Meter},
        {"FileAutoScopeMenu", "&Oscilloscope", Wizard::Scope},
        {"FileAutoPSUMenu", "&Power Supply", Wizard::PowerSupply},
        {"FileAutoCITMenu", "Continuity && Insulation Tester", Wizard::ContinuityInsulation},
        {"FileAutoRCDMenu", "&RCD Tester", Wizard::Rcd},
        {"FileAutoLoopMenu", "&Loop Tester", Wizard::Loop},
        {"FileAutoPATMenu", "Portable &Appliance Tester (PAT)", Wizard::Pat},
        {"FileAutoPCMenu", "Process Control Meters", Wizard::ProcessControl},
        {"FileAutoPIMenu", "Pressure Indicator", Wizard::PressureIndicator},
        {"FileAutoPTMenu", "Pressure Transmitter", Wizard::PressureTransmitter},
    };
    for (const auto& item : wizardItems) {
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
    archive->setChecked(archiveTicked_);

    // The captions of the language read at the load.
    for (QMenu* menu : {wizards, conv, custom, advanced})
        for (QAction* item : menu->actions())
            if (const auto caption = captions_.find(item->objectName()); caption != captions_.end())
                item->setText(caption->second);
}

void MenuForm::buildMenus() {
    QMenu* file = addMenu(nullptr, "FILEMENU", QStringLiteral("&File"));
    addAction(file, "BASICCREATE", QStringLiteral("C&reate New Procedure"),
              QKeySequence(Qt::CTRL | Qt::Key_N), [this] { CreateNew(); });
    addAction(file, "BASICEDIT", QStringLiteral("E&dit An Existing Procedure"),
              QKeySequence(Qt::CTRL | Qt::Key_E), [this] { SearchFor(Mode::Edit); });
    file->addSeparator();
    // The four sub-menus are entries here; their menus are made the first time their menu
    // opens or one of their commands is asked for (ensureSubMenus).
    addSubMenuEntry(file, "FileAutoMenu", QStringLiteral("&Procedure Builder Wizard"));
    addSubMenuEntry(file, "ConvMenu", QStringLiteral("Convert Procedure(s)"))->setVisible(false);
    file->addSeparator();
    addAction(file, "BASICPRINT", QStringLiteral("P&rint Procedure(s)"), QKeySequence(Qt::CTRL | Qt::Key_P),
              [this] { SearchFor(Mode::Print); });
    addAction(file, "BASICCOPY", QStringLiteral("C&opy a Procedure"), {}, [this] { SearchFor(Mode::Copy); });
    addAction(file, "BASICDELETE", QStringLiteral("&Delete Procedure(s)"), {},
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
    for (QMenu* menu : {file, util})
        connect(menu, &QMenu::aboutToShow, this, [this] { ensureSubMenus(); });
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

void MenuForm::buildToolBar() {
    buttons_.assign(kToolButtonCount, nullptr);
    for (int i = 0; i < kToolButtonCount; ++i) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(QStringLiteral("MenuBut_%1").arg(i));
        button->setToolTip(QString::fromLatin1(kButtons[i].toolTip));
        button->setIcon(toolIcon(i));
        button->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
        button->setAutoRaise(true);
        button->setGeometry(kButtons[i].x / kTwipsPerPixel, kButtonTop, kButtonSize, kButtonSize);
        button->setVisible(i != 7);
        connect(button, &QToolButton::clicked, this, [this, i] { runButton(i); });
        buttons_[static_cast<size_t>(i)] = button;
    }
    progLab_ = new QLabel(toolBar_);
    progLab_->setObjectName(QStringLiteral("ProgLab"));
    progLab_->setFont(QFont(QStringLiteral("Arial"), 8));
    progLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progBar_ = new common::gui::BandedProgressBar(toolBar_);
    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setRange(0, 100);
    progBar_->setValue(0);
    progBar_->setTextVisible(false);
    layoutToolBar();
}

QMenu* MenuForm::ReportMenu() {
    if (!reportMenu_) {
        reportMenu_ = new QMenu(this);
        reportMenu_->setObjectName(QStringLiteral("ReportMenu"));
        QAction* first = reportMenu_->addAction(QStringLiteral("<< None Available >>"));
        first->setObjectName(QStringLiteral("ReportMenuItem_0"));
        first->setEnabled(false);
        fillReportMenu();
    }
    return reportMenu_;
}

QMenu* MenuForm::SymMenu() {
    if (symMenu_)
        return symMenu_;
    symMenu_ = new QMenu(this);
    symMenu_->setObjectName(QStringLiteral("SymMenu"));
    for (int i = 0; i < 7; ++i) {
        const QString symbol{QChar(kSymbols[i])};
        QAction* item = symMenu_->addAction(symbol);
        item->setObjectName(QStringLiteral("SymItem_%1").arg(i));
        connect(item, &QAction::triggered, this, [this, symbol] { emit symbolChosen(symbol); });
    }
    return symMenu_;
}

int MenuForm::ProgressBarLeft(int screenWidth, int windowWidth, int designedLeft) {
    if (screenWidth == 9600 / kTwipsPerPixel)
        return windowWidth - 2700 / kTwipsPerPixel;
    if (screenWidth == 12000 / kTwipsPerPixel)
        return windowWidth - 3200 / kTwipsPerPixel;
    if (screenWidth == 15360 / kTwipsPerPixel)
        return windowWidth - 4200 / kTwipsPerPixel;
    return designedLeft;
}

void MenuForm::layoutToolBar() {
    if (!progBar_)
        return;
    const int w = width();
    const int barWidth = std::max(w / 4, 40);
    const int lastButton = (kButtons[kToolButtonCount - 1].x / kTwipsPerPixel) + kButtonSize;
    // Designed: against the right edge, never over the buttons.
    const int designedLeft = std::max(w - barWidth - 8, lastButton + kLabelGap + 40);
    const QScreen* s = screen();
    const int left = ProgressBarLeft(s ? s->geometry().width() : 0, w, designedLeft);
    progBar_->setGeometry(left, kProgTop, barWidth, kProgHeight);
    const int labelLeft = std::max(left - kProgLabWidth - kLabelGap, lastButton + kLabelGap);
    progLab_->setGeometry(labelLeft, kProgTop - 2, std::max(left - kLabelGap - labelLeft, 0),
                          kProgHeight + 4);
}

void MenuForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutToolBar();
}

void MenuForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    layoutToolBar();
}

void MenuForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Whenever the window is not minimised it stays maximised.
    if (event->type() == QEvent::WindowStateChange && isVisible() && !isMinimized() && !isMaximized())
        showMaximized();
}

void MenuForm::Load() {
    Command(QStringLiteral("AdvWebLoad"))->setEnabled(true);
    Button(10)->setEnabled(true);
    Command(QStringLiteral("GenWeb"))->setVisible(ctx_.WebExportMode);
    Command(QStringLiteral("ConvMenu"))->setVisible(ctx_.WebExportMode);
    archiveTicked_ = ArchiveBeforeEditing(ctx_.CurrentFolder());
    if (subMenusBuilt_)
        Command(QStringLiteral("UtilAdvArch"))->setChecked(archiveTicked_);
    LoadReportMenu();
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
    layoutToolBar();
}

void MenuForm::InitLang() {
    if (common::lang::isEnglish(ctx_.LangName) || !common::lang::locateLanguageDatabase(ctx_.LangDbFile))
        return;
    const auto table =
        common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName, QStringLiteral("SRScreen 9"));
    if (!table.loaded())
        return;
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
            captions_[binding.objectName] = *text;
            if (const auto it = actions_.find(binding.objectName); it != actions_.end())
                it->second->setText(*text);
        }
    }
    createTexts_.question = table.text(QStringLiteral("Msg New Procedure"), createTexts_.question);
    createTexts_.caption = table.text(QStringLiteral("Msg new Procedure Title"), createTexts_.caption);
    quitText_ = table.text(QStringLiteral("Quit Stenrow"), quitText_);
    sureText_ = table.text(QStringLiteral("Are You Sure"), sureText_);
    for (int i = 0; i < kToolButtonCount; ++i) {
        if (!kButtonKeys[i])
            continue;
        if (const auto text = table.value(QString::fromLatin1(kButtonKeys[i])))
            Button(i)->setToolTip(QString(*text).remove(QLatin1Char('&')));
    }
}

QAction* MenuForm::Command(const QString& name) {
    auto it = actions_.find(name);
    if (it == actions_.end() && !subMenusBuilt_) {
        // A command of a sub-menu not made yet.
        ensureSubMenus();
        it = actions_.find(name);
    }
    return it == actions_.end() ? nullptr : it->second;
}

QToolButton* MenuForm::Button(int index) const {
    return index >= 0 && index < kToolButtonCount ? buttons_[static_cast<size_t>(index)] : nullptr;
}

void MenuForm::setToolButtonsEnabled(bool enabled) {
    // The icon holds both pictures: a disabled button shows Icon_Disabled.
    for (QToolButton* button : buttons_)
        button->setEnabled(enabled);
}

void MenuForm::DisableMainMenu() {
    for (const char* name : {"FILEMENU", "MenuUtil", "WelMenu"})
        Command(QString::fromLatin1(name))->setEnabled(false);
    setToolButtonsEnabled(false);
}

void MenuForm::EnableMainMenu() {
    Command(QStringLiteral("FILEMENU"))->setEnabled(true);
    Command(QStringLiteral("WelMenu"))->setEnabled(true);
    const bool full = !ctx_.OperatorLevel();
    Command(QStringLiteral("MenuUtil"))->setEnabled(full);
    setToolButtonsEnabled(full);
}

void MenuForm::ApplyUserLevel() {
    const bool full = !ctx_.OperatorLevel();
    for (const char* name : kLevelBoundCommands)
        Command(QString::fromLatin1(name))->setEnabled(full);
    if (full) {
        EnableMainMenu();
        return;
    }
    Command(QStringLiteral("MenuUtil"))->setEnabled(false);
    setToolButtonsEnabled(false);
}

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
    progLab_->repaint();
}

void MenuForm::SetProgress(int value) {
    progBar_->setValue(std::clamp(value, 0, 100));
}

void MenuForm::CreateNew(const CreateTexts& texts) {
    std::optional<common::schema::Allocation> allocation = RunCreateSequence(ctx_, *this, texts);
    if (allocation)
        hooks_.ShowNewProcedureHeader(std::move(*allocation));
}

void MenuForm::SearchFor(Mode mode) {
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

bool MenuForm::ShowLogin() {
    common::gui::LoginContext login;
    login.ResultsPath = ctx_.ResultsPath();
    login.LanguageName = ctx_.LangName;
    login.LanguageDatabasePath = ctx_.LangDbFile;
    login.session = &ctx_.session;
    login.dialogs = ctx_.dialogs;
    login.mainWindow = this;
    login.loginCommand = Command(QStringLiteral("LoginMenu"));
    login.options = common::gui::LoginOptions::stenrow([this] { ApplyUserLevel(); });
    login.userDatabase = [this](const QString& path) -> common::db::Database& {
        return ctx_.Databases->openPath(path, common::db::Database::Mode::ReadOnly);
    };
    const common::gui::LoginOutcome outcome = loginRunner_(login);
    switch (outcome) {
    case common::gui::LoginOutcome::NoUsers:
        // Everyone is administrator: the commands follow that level.
        ApplyUserLevel();
        return true;
    case common::gui::LoginOutcome::EndProgram:
        // Nobody may work: the login was given up, or the user database cannot be read.
        ctx_.session.CurrentUserLevel.clear();
        ctx_.session.CurrentUserName.clear();
        endProgram();
        return false;
    case common::gui::LoginOutcome::LoggedIn:
    case common::gui::LoginOutcome::Cancelled:
    case common::gui::LoginOutcome::DatabaseError:
    case common::gui::LoginOutcome::Open:
        return true;
    }
    return true;
}

void MenuForm::runModal(QDialog& dialog) {
    modalRunner_(dialog);
}

void MenuForm::ShowWelcome() {
    WelcomeForm welcome(ctx_, *this, this);
    runModal(welcome);
    welcome.runPending();
}

void MenuForm::ShowAbout() {
    PassForm about(ctx_, this);
    about.PrepareAbout();
    runModal(about);
}

void MenuForm::EditCustomList(bool manufacturers) {
    const QString name = manufacturers ? ManufacturerListFile : DescriptionListFile;
    QString error;
    const QString path = EnsureCustomList(ctx_.ResultsPath(), name, &error);
    bool started = false;
    if (!path.isEmpty() && ctx_.processes)
        started = common::helpers::RunAndWait(
            *ctx_.processes, *ctx_.dialogs, QStringLiteral("NOTEPAD.EXE ") + path, common::helpers::kNoWait);
    if (started)
        return;
    if (manufacturers)
        ctx_.dialogs->show(QStringLiteral("Could not load the manufacturer list"),
                           QStringLiteral("The manufacturer list could not be loaded."),
                           MsgIcon::Information);
    else
        ctx_.dialogs->show(QStringLiteral("Could not load the instrument description list"),
                           QStringLiteral("The instrument description list could not be loaded."),
                           MsgIcon::Information);
}

void MenuForm::ToggleArchive() {
    QAction* tick = Command(QStringLiteral("UtilAdvArch"));
    // The action has inverted its tick already; the marker follows it. A marker that
    // cannot be written or removed leaves the tick showing the file as it is.
    QString error;
    if (!SetArchiveBeforeEditing(ctx_.CurrentFolder(), tick->isChecked(), &error))
        common::reportError(u"UtilAdvArch", error);
    tick->setChecked(ArchiveBeforeEditing(ctx_.CurrentFolder()));
}

void MenuForm::LoadReportMenu() {
    reportFiles_.clear();
    const QFileInfo folder(ctx_.ReportPath);
    if (!ctx_.ReportPath.isEmpty() && folder.isDir()) {
        if (!folder.isReadable() || !folder.isExecutable()) {
            ctx_.dialogs->show(QStringLiteral("Problem Detected While Loading Reports"),
                               QStringLiteral("The following problem was detected while loading reports : \n"
                                              "Error 75 : Path/File access error\n\nClick OK to Continue."),
                               MsgIcon::Exclamation);
        } else {
            reportFiles_ = common::reports::loadReports(ctx_.ReportPath);
        }
    }
    if (reportMenu_)
        fillReportMenu();
}

void MenuForm::fillReportMenu() {
    QAction* none = nullptr;
    const QList<QAction*> old = reportMenu_->actions();
    for (QAction* action : old) {
        if (action->objectName() == QLatin1String("ReportMenuItem_0")) {
            none = action;
            continue;
        }
        reportMenu_->removeAction(action);
        action->deleteLater();
    }
    int k = 0;
    for (const QString& file : std::as_const(reportFiles_)) {
        QAction* item = reportMenu_->addAction(file);
        item->setObjectName(QStringLiteral("ReportMenuItem_%1").arg(++k));
        connect(item, &QAction::triggered, this, [this, file] {
            common::guard(
                u"ReportMenuItem", [&] { ShowProcedureReport(common::files::join(ctx_.ReportPath, file)); },
                errorBox());
        });
    }
    if (none)
        none->setVisible(k == 0);
}

void MenuForm::ShowProcedureReport(const QString& reportPath) {
    const QString procFile = common::files::join(ctx_.ProcPath(), ctx_.CurrentProc + QStringLiteral(".mdb"));
    const auto found =
        ctx_.CurrentProc.isEmpty()
            ? std::nullopt
            : common::files::resolve(ctx_.ProcPath(), ctx_.CurrentProc + QStringLiteral(".mdb"));
    if (!found) {
        ctx_.dialogs->show(QStringLiteral("Procedure Not Found"),
                           QStringLiteral("Could not find procedure ") + QDir::toNativeSeparators(procFile),
                           MsgIcon::Information);
        return;
    }
    common::gui::ReportViewerRequest request;
    request.program = ProgramName();
    request.reportFile = reportPath;
    request.reportName = QFileInfo(reportPath).fileName();
    request.databaseFile = *found;
    request.caption =
        ProgramName() + QStringLiteral(" : ") + reportPath.chopped(std::min<qsizetype>(4, reportPath.size()));
    request.errorBox = false;
    common::gui::CRForm viewer(request, *ctx_.dialogs, this);
    if (!viewer.load()) {
        const auto& error = viewer.loadError();
        ctx_.dialogs->show(
            common::reports::kReportProblemTitle,
            common::reports::reportProblemText(reportPath, error ? static_cast<int>(error->number) : 0,
                                               error ? error->description : QString(), QStringLiteral("\n")),
            MsgIcon::Exclamation);
        return;
    }
    runModal(viewer);
}

bool MenuForm::AskQuit() {
    return ctx_.dialogs->askYesNo(ProgramName(), quitText_ + QStringLiteral("\n\n") + sureText_,
                                  MsgIcon::Exclamation);
}

void MenuForm::endProgram() {
    if (ended_)
        return;
    ended_ = true;
    emit programEnded();
}

void MenuForm::closeEvent(QCloseEvent* event) {
    if (ended_) {
        event->accept();
        return;
    }
    bool quit = false;
    common::guard(
        u"MenuForm quit question", [&] { quit = AskQuit(); }, errorBox());
    if (!quit) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

} // namespace stenrow
