#include "certificate-print/app/MainForm.h"
#include "certificate-print/labels/CalLabel.h"
#include "certificate-print/labels/SystemLabelPrinters.h"
#include "certificate-print/printjob/PrintFiles.h"

#include "certificate-print/app/BandedToolBar.h"
#include "certificate-print/app/StartForm.h"
#include "certificate-print/certificate/CertificateMessages.h"
#include "certificate-print/forms/LabPrintForm.h"
#include "certificate-print/forms/LogoForm.h"
#include "certificate-print/forms/SystemPrinters.h"
#include "common/files/FileLayer.h"
#include "common/gui/Background.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/Twips.h"
#include "common/gui/WindowFit.h"
#include "common/services/ErrorPolicy.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace tolmere {

using common::lang::LanguageTable;

// The tool bar's action line. It takes the room the buttons leave and no more: a text longer
// than that (the path of a filed PDF) is drawn elided in its middle, keeping its start and the
// file's name, and is whole in the tooltip; it never pushes the buttons or the progress bar
// into the tool bar's overflow menu.
class ActionLine : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    // The text, and the whole of it in the tooltip.
    void setLine(const QString& text) {
        setText(text);
        setToolTip(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect room = contentsRect();
        style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()),
                              foregroundRole());
    }
};

namespace {

// Size of the search and list windows, in pixels of the twips they were designed in.
constexpr int kChildWidth = 9400 / common::kTwipsPerPixel;
constexpr int kChildHeight = 6100 / common::kTwipsPerPixel;
constexpr int kChildRaiseTwips = 500;
constexpr int kToolbarIconSize = 32;

// A toolbar picture: the style's standard icon, decoded from its compressed picture once per
// program at the buttons' size and kept in the picture cache for every later main window.
QIcon toolbarIcon(const QStyle& style, QStyle::StandardPixmap which) {
    const QString key = QStringLiteral("tolmere toolbar %1").arg(static_cast<int>(which));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = style.standardIcon(which).pixmap(kToolbarIconSize, kToolbarIconSize);
        QPixmapCache::insert(key, pixmap);
    }
    return QIcon(pixmap);
}

// The search and list windows stand centred across the main window, a little above its middle.
// They keep their designed size where the area has room for it, and are never smaller than
// their contents ask.
void placeChild(QMdiArea* /*area*/, QMdiSubWindow* child) {
    common::gui::PlaceInArea(child, kChildRaiseTwips, QSize(kChildWidth, kChildHeight));
}

LanguageTable tableOf(const TolmereContext& ctx, const char* table) {
    return LanguageTable::load(ctx.LanguageDatabasePath(), ctx.LanguageName, QLatin1String(table));
}

} // namespace

MainForm::MainForm(TolmereContext& context, QWidget* parent)
    : QMainWindow(parent), ctx_(context),
      results_(std::make_unique<common::repositories::ResultsRepository>(
          ctx_.connections, ctx_.paths.ResultsPath, common::db::Database::Mode::ReadOnly)) {
    setObjectName(QStringLiteral("MainForm"));
    common::gui::useKeyboardRules();
    QString caption = QStringLiteral("Tolmere");
    if (ctx_.CustomerMode)
        caption += QStringLiteral(" [Certificates For ") + ctx_.CustomerName + QStringLiteral("]");
    setWindowTitle(caption);
    area_ = new QMdiArea(this);
    setCentralWidget(area_);
    common::gui::KeepWindowsInArea(area_);
    buildMenus();
    buildToolbar();
    applyLanguage();
    resize(1024, 700);
}

MainForm::~MainForm() {
    // A label printer set-up still open closes first, while the toolbar its closing turns back
    // on is still this window's.
    qDeleteAll(findChildren<LabPrintForm*>(Qt::FindDirectChildrenOnly));
}

void MainForm::buildMenus() {
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this,
                [name, handler] { common::guard(QString::fromLatin1(name), handler); });
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    item(file, "FileSearchCert", QStringLiteral("&Search for certificate(s)"),
         [this] { searchCertificates(); });
    filePrint_ =
        item(file, "FilePrint", QStringLiteral("&Print certificate(s)"), [this] { printCertificates(); });
    filePrint_->setEnabled(false);
    file->addSeparator();
    item(file, "FileExitMenu", QStringLiteral("&Exit"), [this] { confirmExit(); });

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("OptMenu"));
    QMenu* logos = options->addMenu(QStringLiteral("&Set Logo Positions"));
    logos->setObjectName(QStringLiteral("SetLogoPos"));
    const char* logoNames[] = {"LogoMenu1", "LogoMenu2", "LogoMenu3"};
    const QString logoCaptions[] = {QStringLiteral("&Certificate Cover Company Logo"),
                                    QStringLiteral("Certificate &UKAS Logo"),
                                    QStringLiteral("Certificate of C&onformance Logo")};
    for (int i = 0; i < 3; ++i)
        item(logos, logoNames[i], logoCaptions[i],
             [this, i] { editLogoPosition(static_cast<LogoKind>(i + 1)); });
    item(options, "ConfLabPrint", QStringLiteral("&Configure Label Printer"),
         [this] { configureLabelPrinter(); });
    item(options, "EditConformText", QStringLiteral("&Edit Certificate of Conformance Text"),
         [this] { editConformanceText(); });
    item(options, "EditFooterMenu", QStringLiteral("Edit Certificate &Footer Text"),
         [this] { editFooterText(); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    item(help, "HelpAbout", QStringLiteral("&About Tolmere"), [this] { showAbout(); });
}

void MainForm::buildToolbar() {
    QToolBar* bar = new BandedToolBar(QStringLiteral("Toolbar"), this);
    addToolBar(bar);
    bar->setObjectName(QStringLiteral("ToolbarPanel"));
    bar->setMovable(false);
    const struct {
        QStyle::StandardPixmap icon;
        const char* tip;
        const char* action;
    } buttons[] = {
        {QStyle::SP_FileDialogContentsView, "Search For a Certificate", "FileSearchCert"},
        {QStyle::SP_DialogSaveButton, "Print Certificate", "FilePrint"},
        {QStyle::SP_DesktopIcon, "Set Logo Positions", nullptr},
        {QStyle::SP_FileDialogDetailedView, "Edit Certificate of Conformance Text", "EditConformText"},
        {QStyle::SP_DriveHDIcon, "Configure Label Printer", "ConfLabPrint"},
    };
    for (size_t i = 0; i < menuButtons_.size(); ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("MenuBut%1").arg(i));
        b->setIcon(toolbarIcon(*style(), buttons[i].icon));
        b->setToolTip(QLatin1String(buttons[i].tip));
        b->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
        if (buttons[i].action) {
            QAction* a = findChild<QAction*>(QLatin1String(buttons[i].action));
            connect(b, &QToolButton::clicked, a, &QAction::trigger);
            b->setEnabled(a->isEnabled());
        } else {
            b->setMenu(findChild<QMenu*>(QStringLiteral("SetLogoPos")));
            b->setPopupMode(QToolButton::InstantPopup);
        }
        bar->addWidget(b);
        menuButtons_[i] = b;
    }
    action_ = new ActionLine(bar);
    action_->setObjectName(QStringLiteral("ActionLab"));
    // Grey text (#808080) through the palette: a style sheet would give the label a style of
    // its own to parse and polish at every start. The label draws in its foreground role, which
    // a toolbar's background would otherwise make ButtonText.
    action_->setForegroundRole(QPalette::WindowText);
    QPalette grey = action_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    action_->setPalette(grey);
    action_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    action_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(action_);
    progress_ = new QProgressBar(bar);
    progress_->setObjectName(QStringLiteral("ProgBar"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(256);
    bar->addWidget(progress_);
}

void MainForm::applyLanguage() {
    const LanguageTable t = tableOf(ctx_, "TLeScreen 3");
    if (!t.loaded())
        return;
    const std::pair<const char*, const char*> keys[] = {{"file", "FileMenu"},
                                                        {"SearchCert", "FileSearchCert"},
                                                        {"PRINTCERT", "FilePrint"},
                                                        {"Exit", "FileExitMenu"},
                                                        {"Options", "OptMenu"},
                                                        {"SetLogoPos", "SetLogoPos"},
                                                        {"CertCovLogo", "LogoMenu1"},
                                                        {"CertAccredLogo", "LogoMenu2"},
                                                        {"CofCLogo", "LogoMenu3"},
                                                        {"ConfLabPrint", "ConfLabPrint"},
                                                        {"EditCofCText", "EditConformText"},
                                                        {"Help", "HelpMenu"},
                                                        {"About Tolmere", "HelpAbout"}};
    for (const auto& [key, name] : keys) {
        const auto text = t.value(QLatin1String(key));
        if (!text)
            continue;
        if (auto* menu = findChild<QMenu*>(QLatin1String(name)))
            menu->setTitle(*text);
        else if (auto* action = findChild<QAction*>(QLatin1String(name)))
            action->setText(*text);
    }
    exitQuestion_ = t.text(QStringLiteral("Exit Tolmere"), exitQuestion_);
    exitTitle_ = t.text(QStringLiteral("Exit App"), exitTitle_);
}

void MainForm::disableToolbar() {
    for (size_t i : {0u, 2u, 3u, 4u})
        menuButtons_[i]->setEnabled(false);
}

void MainForm::enableToolbar() {
    menuButtons_[0]->setEnabled(true);
    menuButtons_[2]->setEnabled(true);
    for (size_t i : {3u, 4u})
        menuButtons_[i]->setEnabled(
            findChild<QAction*>(i == 3 ? QStringLiteral("EditConformText") : QStringLiteral("ConfLabPrint"))
                ->isEnabled());
}

void MainForm::editLogoPosition(LogoKind kind) {
    LogoForm form(ctx_.paths.DataPath, kind, *ctx_.dialogs, this);
    form.exec();
}

void MainForm::configureLabelPrinter() {
    LabPrintSetup setup;
    setup.DataPath = ctx_.paths.DataPath;
    setup.LanguageName = ctx_.LanguageName;
    setup.LanguageDatabasePath = ctx_.LanguageDatabasePath();
    setup.dialogs = ctx_.dialogs;
    setup.SetProgress = [this](int value) { setProgress(value); };
    setup.SetStatus = [this](const QString& text) { action_->setLine(text); };
    UseSystemLabelPrinters(setup, ctx_.processes);
    disableToolbar();
    auto* form = new LabPrintForm(std::move(setup), this);
    form->setWindowFlag(Qt::Window);
    form->setWindowModality(Qt::ApplicationModal);
    form->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &QObject::destroyed, this, [this] { enableToolbar(); });
    form->Load();
    common::gui::FitToRoom(form);
    // Centred across the main window, 500 twips below its middle.
    const QRect frame = geometry();
    form->move(frame.center().x() - form->width() / 2,
               frame.center().y() + 500 / common::kTwipsPerPixel - form->height() / 2);
    common::gui::KeepInRoom(form);
    form->show();
}

void MainForm::editConformanceText() {
    editTextFile(QStringLiteral("Conformance.txt"),
                 QStringLiteral("The certificate of conformance text file could not be loaded."),
                 QStringLiteral("Could not load file 'Conformance.txt'"));
}

void MainForm::editFooterText() {
    editTextFile(QStringLiteral("StdFooter.txt"),
                 QStringLiteral("The certificate footer text file could not be loaded."),
                 QStringLiteral("Could not load file 'StdFooter.txt'"));
}

void MainForm::editTextFile(const QString& fileName, const QString& failText, const QString& failTitle) {
    const QString path = ctx_.paths.ResultsPath.isEmpty()
                             ? fileName
                             : common::files::resolveForWrite(ctx_.paths.ResultsPath, fileName);
    // When the file is there and only the editor failed, the title says so: the file loaded.
    const QString noEditorTitle = QStringLiteral("Could not edit file '%1'").arg(fileName);
    if (ctx_.processes && !ctx_.processes->textEditorAvailable()) {
        ctx_.dialogs->show(noEditorTitle, common::launchFailureText(common::Launch::TextEditor, path),
                           common::MsgIcon::Information);
        return;
    }
    bool made = false;
    bool started = false;
    if (ctx_.processes && !ctx_.paths.ResultsPath.isEmpty()) {
        // Opening without truncating creates the file empty when it is missing.
        QFile file(path);
        made = file.open(QIODevice::ReadWrite);
        if (made) {
            file.close();
            try {
                started = ctx_.processes->editText(path);
            } catch (const std::exception&) {
                // A start that raises an error is reported below like one that fails.
                started = false;
            }
        }
    }
    // The file is there: the editor did not start on it.
    if (!started)
        ctx_.dialogs->show(made ? noEditorTitle : failTitle,
                           made ? common::launchFailureText(common::Launch::TextEditor, path, failText)
                                : failText,
                           common::MsgIcon::Information);
}

void MainForm::showAbout() {
    ShowAboutBox(ctx_, this);
}

void MainForm::setProgress(int value) {
    progress_->setValue(std::clamp(value, 0, 100));
}

void MainForm::setListOpen(bool open) {
    menuButtons_[1]->setEnabled(open);
    filePrint_->setEnabled(open);
}

void MainForm::searchCertificates() {
    disableToolbar();
    if (!search_) {
        search_ = new CertSearchForm(*results_, *ctx_.dialogs, this, tableOf(ctx_, "TLeScreen 6"));
        searchWindow_ = area_->addSubWindow(search_);
        searchWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    } else if (!searchWindow_->isVisible()) {
        // Closed, the window opens anew; shown (behind the list), it keeps its criteria.
        search_->startAnew();
    }
    placeChild(area_, searchWindow_);
    common::gui::ApplyBackgroundPicture(search_, ctx_.paths.DataPath);
    // Close closed the form itself: it shows again with its window.
    search_->show();
    searchWindow_->show();
    area_->setActiveSubWindow(searchWindow_);
}

void MainForm::showList(const CertificateList& certificates, const QString& captionSuffix) {
    if (!list_) {
        list_ = new CertListForm(*ctx_.dialogs, this, tableOf(ctx_, "TLeScreen 4"));
        listWindow_ = area_->addSubWindow(list_);
        listWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
        // The caption follows the list's as it fills.
        connect(list_, &QWidget::windowTitleChanged, listWindow_, &QWidget::setWindowTitle);
    }
    placeChild(area_, listWindow_);
    list_->show(certificates, captionSuffix);
    common::gui::ApplyBackgroundPicture(list_, ctx_.paths.DataPath);
    listWindow_->setWindowTitle(list_->windowTitle());
    listWindow_->show();
    area_->setActiveSubWindow(listWindow_);
    setListOpen(true);
}

void MainForm::closed() {
    enableToolbar();
    if (searchWindow_)
        searchWindow_->hide();
}

void MainForm::printCertificates() {
    if (list_ && listWindow_ && listWindow_->isVisible())
        list_->printClicked();
}

void MainForm::print(const std::vector<CertificateEntry>& selected) {
    // Each certificate is loaded by its keys as the print job reads it.
    for (const CertificateEntry& e : selected) {
        const LoadOutcome outcome = loadCertData(*results_, e.instId, e.certNo, false, certificate_);
        if (!reportLoad(*ctx_.dialogs, outcome, e.certNo))
            return;
    }
    // The job stores each PDF certificate's signatory: it writes through a repository of its own.
    common::repositories::ResultsRepository writer(ctx_.connections, ctx_.paths.ResultsPath);
    PrintDialogSetup setup = printDialogSetup(writer, ctx_.paths.DataPath, ctx_.paths.ResultsPath,
                                              ctx_.LanguageDatabasePath(), ctx_.LanguageName, *ctx_.dialogs);
    for (const CertificateEntry& e : selected)
        setup.items.push_back({e.instId, e.certNo});
    setup.customerMode = ctx_.CustomerMode;
    setup.reportsOn = ctx_.OptCrystalReports == 1;
    setup.reportFolder =
        common::reports::certificateReportFolder(ctx_.paths.ResultsPath, ctx_.paths.DataPath);
    // The labels of the job, each by the keys the list keeps with its line; "Print Cal Due?"
    // as the dialog last stored it.
    SystemLabelPrinters labelPrinters(ctx_.paths.DataPath, *ctx_.dialogs, ctx_.processes);
    CalLabelContext labels = calLabelContext(writer, *ctx_.dialogs, ctx_.paths.DataPath,
                                             ctx_.LanguageDatabasePath(), ctx_.LanguageName);
    labelPrinters.attach(labels);
    labels.notices = &labelNotices_;
    setup.printLabel = [&](const PrintItem& item, int /*copy*/) {
        for (const CertificateEntry& e : selected)
            if (e.instId == item.instId && e.certNo == item.certNo) {
                PrintCalLabel(labels, LabelRequestOf(e, readCalDueOption(ctx_.paths.DataPath)));
                return;
            }
    };
    PrintCertForm form(std::move(setup), this);
    // The keys come back where they were (the list) once the dialog has closed, whatever the
    // window system activates then.
    const QPointer<QWidget> keysWere = QApplication::focusWidget();
    runPrintDialog_(form);
    if (keysWere && keysWere->isVisible() && !QApplication::activeModalWidget()) {
        activateWindow();
        keysWere->setFocus(Qt::ActiveWindowFocusReason);
    }
    // Where the PDF certificates went stays on the status line; otherwise it is emptied.
    action_->setLine(pdfFiledText(form.outcome().pdfs));
}

void MainForm::searchAgain() {
    setListOpen(false);
    if (listWindow_)
        listWindow_->hide();
    if (searchWindow_) {
        searchWindow_->show();
        area_->setActiveSubWindow(searchWindow_);
    }
}

void MainForm::closeAll() {
    enableToolbar();
    closeSearchWindows();
}

void MainForm::closeSearchWindows() {
    setListOpen(false);
    if (listWindow_)
        listWindow_->hide();
    if (searchWindow_)
        searchWindow_->hide();
}

bool MainForm::confirmExit() {
    if (!ctx_.dialogs->askYesNo(exitTitle_, exitQuestion_ + QStringLiteral("?")))
        return false;
    ending_ = true;
    emit programEnded();
    return true;
}

void MainForm::closeEvent(QCloseEvent* event) {
    if (ending_ || confirmExit())
        event->accept();
    else
        event->ignore();
}

} // namespace tolmere
