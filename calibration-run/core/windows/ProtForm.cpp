#include "calibration-run/core/windows/ProtForm.h"

#include "calibration-run/context/RunContext.h"
#include "common/files/FileLayer.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/Centering.h"
#include "common/lang/LanguageTable.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/SettingsFiles.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace runval {

namespace {

const QColor kTitleBlue(0, 97, 165);
const QColor kLogDarkRed(128, 0, 0);
const QString kSplashProgramName = QStringLiteral("Runval");

QFont makeFont(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Where the heavy face is not installed, the fallback keeps its weight.
    if (family.endsWith(QLatin1String(" Black")))
        f.setWeight(QFont::Black);
    return f;
}

QFrame* line(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* l = new QFrame(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::NoFrame);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, kTitleBlue);
    l->setPalette(p);
    l->setGeometry(geometry);
    return l;
}

void colourText(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

ProtForm::ProtForm(const RunContext& run, QWidget* parent) : QDialog(parent), run_(run) {
    setObjectName(QStringLiteral("ProtForm"));
    // Borderless, no control box, not in the task bar.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    setWindowTitle(QStringLiteral("Velmontrix Runval"));
    setFixedSize(WidthPx, HeightPx);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    buildControls();

    // Load: every step that fails is skipped.
    common::guard(u"ProtForm logo", [this] { loadLogo(); });
    common::gui::CenterForm(this);
    InitLang();
    verLab_->setText(run_.Paths.VersionText.mid(7));
}

void ProtForm::buildControls() {
    image4_ = new QLabel(this);
    image4_->setObjectName(QStringLiteral("Image4"));
    image4_->setGeometry(0, 0, WidthPx, HeightPx);
    image4_->setScaledContents(true);

    shape1_ = new QFrame(this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setGeometry(0, 0, WidthPx, HeightPx);
    shape1_->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 2px solid rgb(0, 97, 165); background: "
                                          "transparent; }"));

    compLogo_ = new QLabel(this);
    compLogo_->setObjectName(QStringLiteral("CompLogo"));
    compLogo_->setGeometry(16, 14, 150, 44);
    compLogo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    compLogo_->setFont(makeFont(QStringLiteral("Arial Black"), 12, false));
    compLogo_->setText(QString(common::settings::DefaultDistributor));
    colourText(compLogo_, kTitleBlue);

    titleLab0_ = new QLabel(QStringLiteral("RUNVAL"), this);
    titleLab0_->setObjectName(QStringLiteral("TitleLab_0"));
    titleLab0_->setFont(makeFont(QStringLiteral("Arial Black"), 27.75, false));
    titleLab0_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleLab0_->setGeometry(180, 8, 310, 56);
    colourText(titleLab0_, kTitleBlue);

    titleLine0_ = line(this, QStringLiteral("TitleLine_0"), QRect(16, 66, WidthPx - 32, 2));

    titleLab1_ = new QLabel(QStringLiteral("Automated Calibration of Electrical Instruments"), this);
    titleLab1_->setObjectName(QStringLiteral("TitleLab_1"));
    titleLab1_->setFont(makeFont(QStringLiteral("Arial Black"), 9, false));
    titleLab1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleLab1_->setGeometry(16, 70, WidthPx - 32, 22);
    colourText(titleLab1_, kTitleBlue);

    titleLine1_ = line(this, QStringLiteral("TitleLine_1"), QRect(16, 94, WidthPx - 32, 2));

    verLab_ = new QLabel(QStringLiteral("Version x.x [xx/xx/xx]"), this);
    verLab_->setObjectName(QStringLiteral("VerLab"));
    verLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    verLab_->setGeometry(16, 98, WidthPx - 32, 18);
    colourText(verLab_, kTitleBlue);

    statusLab_ = new QLabel(this);
    statusLab_->setObjectName(QStringLiteral("StatusLab"));
    statusLab_->setFont(makeFont(QStringLiteral("Arial"), 6.75, false));
    statusLab_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statusLab_->setWordWrap(true);
    statusLab_->setGeometry(20, 124, WidthPx - 40, 150);
    colourText(statusLab_, kLogDarkRed);

    okBut_ = new QPushButton(QStringLiteral("OK"), this);
    okBut_->setObjectName(QStringLiteral("OKBut"));
    okBut_->setGeometry(WidthPx - 110, HeightPx - 42, 90, 28);
    okBut_->setVisible(false);
    connect(okBut_, &QPushButton::clicked, this, &QDialog::accept);
}

void ProtForm::loadLogo() {
    if (run_.Paths.DistributorName == common::settings::DefaultDistributor)
        return;
    const auto logo = common::files::resolve(run_.Paths.DataPath, QStringLiteral("DLogo.bmp"));
    if (!logo)
        return;
    QImageReader reader(*logo);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    compLogo_->setText(QString());
    compLogo_->setPixmap(QPixmap::fromImage(image));
    compLogo_->resize(image.size().boundedTo(QSize(WidthPx / 2, 90)));
    compLogo_->setScaledContents(true);
    compLogo_->show();
    distributorLogo_ = true;
}

void ProtForm::InitLang() {
    const auto table = common::lang::LanguageTable::load(run_.Paths.LanguageDatabasePath,
                                                         run_.Paths.LanguageName, LanguageTableName);
    common::gui::applyCaptions(this, table, {{QStringLiteral("OK"), QStringLiteral("OKBut")}});
}

void ProtForm::appendLog(const QString& text) {
    log_ += text;
    statusLab_->setText(log_);
    statusLab_->repaint();
}

QString ProtForm::logText() const {
    return log_;
}

bool ProtForm::logContains(const QString& text) const {
    return log_.contains(text);
}

void ProtForm::setBusy(bool busy) {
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
    if (!run.CurrentUserLevel.isEmpty())
        caption += QStringLiteral(" [User=") + run.CurrentUserName + QStringLiteral(" : Level=") +
                   run.CurrentUserLevel + QStringLiteral("]");
    return caption;
}

void ShowAboutBox(const RunContext& run, QWidget* mainWindow) {
    ProtForm about(run, mainWindow);
    about.setAboutMode(true);
    about.exec();
    if (mainWindow) {
        mainWindow->show();
        mainWindow->setWindowTitle(AboutCaption(run));
    }
}

} // namespace runval
