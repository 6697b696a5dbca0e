/*
 * Lays out a fixed-size splash dialog and keeps a running log in its status label, and reuses the
 * same dialog as a modal About box. Log text collects in log_ and is copied whole into the label;
 * a flag, cleared by an event filter that watches the label's paints, tells whether the newest
 * text has reached the screen. That lets start-up code queue text cheaply and force a paint only
 * when one is due. The About box bypasses the log and writes its own text straight into the label.
 * The RunContext is held by reference and must outlive the dialog.
 */
#include "calibration-run/core/windows/ProtForm.h"

#include "calibration-run/context/RunContext.h"
#include "common/files/FileLayer.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/Centering.h"
#include "common/gui/SplashParts.h"
#include "common/lang/LanguageTable.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/SettingsFiles.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>

namespace runval {

using common::gui::colourText;
using common::gui::kSplashLogDarkRed;
using common::gui::kSplashTitleBlue;
using common::gui::splashFont;

namespace {

const QString kSplashProgramName = QStringLiteral("Runval");
const QString kTitleFamily = QStringLiteral("Arial Black");
const QString kLogFamily = QStringLiteral("Arial");

} // namespace

ProtForm::ProtForm(const RunContext& run, QWidget* parent) : QDialog(parent), run_(run) {
    setObjectName(QStringLiteral("ProtForm"));
    common::gui::dressSplashWindow(this, QSize(WidthPx, HeightPx));
    setWindowTitle(QStringLiteral("Velmontrix Runval"));
    buildControls();

    // Load: every step that fails is skipped.
    common::guard(u"ProtForm logo", [this] { loadLogo(); });
    common::gui::CenterForm(this);
    InitLang();
    // Drops the first seven characters: "Runval 4.1" would show as "4.1". A text of seven
    // characters or fewer leaves the label empty.
    verLab_->setText(run_.Paths.VersionText.mid(7));
}

// Keep this in step with buildControls(): a family used there but absent here is not read ahead.
// The window font stands for controls given no font of their own, such as the version label and
// the OK button.
QList<QFont> ProtForm::textFamilies() {
    return {common::gui::splashWindowFont(), splashFont(kTitleFamily, 12, false),
            splashFont(kLogFamily, 6.75, false)};
}

void ProtForm::buildControls() {
    // Created first because later siblings stack above earlier ones; created last, this label
    // would cover the whole window's texts.
    image4_ = new QLabel(this);
    image4_->setObjectName(QStringLiteral("Image4"));
    image4_->setGeometry(0, 0, WidthPx, HeightPx);
    image4_->setScaledContents(true);

    shape1_ = common::gui::splashBorder(this);

    compLogo_ = new QLabel(this);
    compLogo_->setObjectName(QStringLiteral("CompLogo"));
    compLogo_->setGeometry(16, 14, 150, 44);
    compLogo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    compLogo_->setFont(splashFont(kTitleFamily, 12, false));
    // The default name stands in as text until loadLogo() has a distributor's picture to put in
    // its place.
    compLogo_->setText(QString(common::settings::DefaultDistributor));
    colourText(compLogo_, kSplashTitleBlue);

    titleLab0_ = new QLabel(QStringLiteral("RUNVAL"), this);
    titleLab0_->setObjectName(QStringLiteral("TitleLab_0"));
    titleLab0_->setFont(splashFont(kTitleFamily, 27.75, false));
    titleLab0_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleLab0_->setGeometry(180, 8, 310, 56);
    colourText(titleLab0_, kSplashTitleBlue);

    titleLine0_ =
        common::gui::colouredLine(this, QStringLiteral("TitleLine_0"), QRect(16, 66, WidthPx - 32, 2));

    titleLab1_ = new QLabel(QStringLiteral("Automated Calibration of Electrical Instruments"), this);
    titleLab1_->setObjectName(QStringLiteral("TitleLab_1"));
    titleLab1_->setFont(splashFont(kTitleFamily, 9, false));
    titleLab1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleLab1_->setGeometry(16, 70, WidthPx - 32, 22);
    colourText(titleLab1_, kSplashTitleBlue);

    titleLine1_ =
        common::gui::colouredLine(this, QStringLiteral("TitleLine_1"), QRect(16, 94, WidthPx - 32, 2));

    // Placeholder text; the constructor overwrites it from the run's paths.
    verLab_ = new QLabel(QStringLiteral("Version x.x [xx/xx/xx]"), this);
    verLab_->setObjectName(QStringLiteral("VerLab"));
    verLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    verLab_->setGeometry(16, 98, WidthPx - 32, 18);
    colourText(verLab_, kSplashTitleBlue);

    statusLab_ = new QLabel(this);
    statusLab_->setObjectName(QStringLiteral("StatusLab"));
    statusLab_->setFont(splashFont(kLogFamily, 6.75, false));
    statusLab_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statusLab_->setWordWrap(true);
    statusLab_->setGeometry(20, 124, WidthPx - 40, 150);
    colourText(statusLab_, kSplashLogDarkRed);
    // The filter lets the dialog see the label's own paint events, on which logUnpainted_ depends.
    statusLab_->installEventFilter(this);

    okBut_ = new QPushButton(QStringLiteral("OK"), this);
    okBut_->setObjectName(QStringLiteral("OKBut"));
    okBut_->setGeometry(WidthPx - 110, HeightPx - 42, 90, 28);
    okBut_->setVisible(false);
    connect(okBut_, &QPushButton::clicked, this, &QDialog::accept);
}

void ProtForm::loadLogo() {
    // Under the default distributor name the text set in buildControls() stays and no picture is
    // looked for.
    if (run_.Paths.DistributorName == common::settings::DefaultDistributor)
        return;
    distributorLogo_ =
        common::gui::showDistributorLogo(compLogo_, run_.Paths.DataPath, QSize(WidthPx / 2, 90));
}

void ProtForm::InitLang() {
    const auto table = common::lang::LanguageTable::load(run_.Paths.LanguageDatabasePath,
                                                         run_.Paths.LanguageName, LanguageTableName);
    common::gui::applyCaptions(this, table, {{QStringLiteral("OK"), QStringLiteral("OKBut")}});
}

void ProtForm::appendLog(const QString& text) {
    appendLogLater(text);
    paintLog();
}

void ProtForm::appendLogLater(const QString& text) {
    // No separator is added: "a" followed by "b" gives "ab", so callers supply their own line
    // breaks.
    log_ += text;
    statusLab_->setText(log_);
    // setText() merely schedules a paint, so the new text counts as unpainted until eventFilter()
    // sees the label painted.
    logUnpainted_ = true;
}

void ProtForm::paintLog() {
    // repaint() paints before it returns, and that paint clears the flag through eventFilter(). On
    // a hidden window it does nothing, so the flag stays set and the text waits for the first
    // paint.
    if (logUnpainted_)
        statusLab_->repaint();
}

// The log is painted once a paint of its label covers the whole label: the window's first
// paint shows the lines logged before it, and paintLog() need not paint them again.
bool ProtForm::eventFilter(QObject* watched, QEvent* event) {
    // Subtracting the painted region from the label's rectangle leaves nothing when the whole
    // label was covered. The label is 470 x 150, so a paint of its lower 100 rows leaves a 50-row
    // strip and the flag stays set. The event type is tested before the cast, which holds for
    // paint events alone.
    if (watched == statusLab_ && event->type() == QEvent::Paint &&
        QRegion(statusLab_->rect()).subtracted(static_cast<QPaintEvent*>(event)->region()).isEmpty())
        logUnpainted_ = false;
    // The event is passed on, not consumed; returning true for a paint would keep the label from
    // drawing its text.
    return QDialog::eventFilter(watched, event);
}

QString ProtForm::logText() const {
    return log_;
}

bool ProtForm::logContains(const QString& text) const {
    return log_.contains(text);
}

void ProtForm::setBusy(bool busy) {
    // The pointer is set on this window, not as an application-wide override, so calls need no
    // pairing: one unsetCursor() undoes several setBusy(true).
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void ProtForm::setAboutMode(bool on) {
    okBut_->setVisible(on);
}

QString AboutCaption(const RunContext& run) {
    QString caption = kSplashProgramName;
    // The level alone decides whether the bracket appears. Level "2" with the name "lab" gives
    // "Runval [User=lab : Level=2]", and an empty name still gives "[User= : Level=2]".
    if (!run.CurrentUserLevel.isEmpty())
        caption += QStringLiteral(" [User=") + run.CurrentUserName + QStringLiteral(" : Level=") +
                   run.CurrentUserLevel + QStringLiteral("]");
    return caption;
}

QString AboutStatusText(const RunContext& run) {
    const ProgramPaths& p = run.Paths;
    QString text;
    // The pairs hold pointers into run.Paths, so the strings are not copied into the list. Each
    // line, the last included, ends in a carriage return.
    for (const auto& [label, value] :
         {std::pair{"Programs Path = ", &p.DataPath}, std::pair{"Procedures Path = ", &p.ProcPath},
          std::pair{"Certificates Path = ", &p.ResultsPath}, std::pair{"Reports Path = ", &p.ReportsFolder},
          std::pair{"Language Setting = ", &p.LanguageName}})
        text += QString::fromLatin1(label) + *value + QLatin1Char('\r');
    return text;
}

void ShowAboutBox(const RunContext& run, QWidget* mainWindow) {
    ProtForm about(run, mainWindow);
    about.setAboutMode(true);
    // The label breaks its lines at line feeds.
    about.statusLab()->setText(AboutStatusText(run).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // exec() blocks until the dialog ends. Its result is not looked at, so the main window is
    // shown and captioned however the dialog was closed.
    about.exec();
    if (mainWindow) {
        mainWindow->show();
        mainWindow->setWindowTitle(AboutCaption(run));
    }
}

} // namespace runval
