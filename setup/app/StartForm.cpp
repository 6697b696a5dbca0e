/*
 * Builds and drives one frameless window of fixed size that serves first as the splash and later
 * as the About box. The constructor places its parts by hand and leaves it hidden; showSplash()
 * shows it without blocking, and the caller then feeds it log text and progress. PrepareAbout()
 * adds the paths and the OK button, after which ShowModal() blocks until closeEvent() reports the
 * close through unloaded(). The log gathers in log_, so the About box still holds what the splash
 * wrote. The context is kept by reference and has to outlive the window.
 */
#include "setup/app/StartForm.h"

#include "common/files/FileLayer.h"
#include "common/gui/Twips.h"
#include "common/settings/SettingsFiles.h"
#include "setup/core/ProgramInfo.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace bramik {

namespace {
using common::kTwipsPerPixel;
constexpr int kWidth = 6600 / kTwipsPerPixel;
constexpr int kHeight = 4200 / kTwipsPerPixel;
constexpr int kBelowCentre = 500 / kTwipsPerPixel;
const QColor kTitleColour(0, 97, 165);
const QColor kLogColour(128, 0, 0);

QString colourStyle(const QColor& colour) {
    // name() gives the colour as #rrggbb, so kTitleColour (0, 97, 165) becomes "color: #0061a5;".
    return QStringLiteral("color: %1;").arg(colour.name());
}
} // namespace

StartForm::StartForm(const BramikContext& context, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ctx_(context) {
    setObjectName(QStringLiteral("StartForm"));
    setWindowTitle(QStringLiteral("Velmontrix Bramik"));
    setFixedSize(kWidth, kHeight);

    // Made first, so that the widgets created after it stack above this frame, which covers the
    // whole window.
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape2"));
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setLineWidth(2);
    shape->setGeometry(0, 0, kWidth, kHeight);
    shape->setStyleSheet(QStringLiteral("QFrame#Shape2 { border: 2px solid %1; }").arg(kTitleColour.name()));

    const QStringList titles{QStringLiteral("BRAMIK"), QStringLiteral("RUNVAL SETUP UTILITY")};
    for (int i = 0; i < 2; ++i) {
        auto* title = new QLabel(titles[i], this);
        title->setObjectName(QStringLiteral("TitleLab_%1").arg(i));
        title->setStyleSheet(colourStyle(kTitleColour));
        QFont font(i == 0 ? QStringLiteral("Arial Black") : QStringLiteral("Arial"));
        font.setPointSizeF(i == 0 ? 27.75 : 9.75);
        font.setBold(i == 1);
        title->setFont(font);
        // The first title fills y 10 to 56 with its line at 58, the second 62 to 80 with its line
        // at 82, which leaves the log free to start at 90.
        title->setGeometry(16, i == 0 ? 10 : 62, kWidth - 32, i == 0 ? 46 : 18);
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("TitleLine_%1").arg(i));
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: %1; background: %1;").arg(kTitleColour.name()));
        line->setGeometry(16, i == 0 ? 58 : 82, kWidth - 32, 2);
    }

    compLogo_ = new QLabel(this);
    compLogo_->setObjectName(QStringLiteral("CompLogo"));
    compLogo_->setGeometry(kWidth - 120, 10, 104, 46);
    compLogo_->setScaledContents(true);
    compLogo_->setVisible(false);

    actionLab_ = new QLabel(this);
    actionLab_->setObjectName(QStringLiteral("ActionLab"));
    actionLab_->setStyleSheet(colourStyle(kLogColour));
    actionLab_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    actionLab_->setWordWrap(true);
    actionLab_->setGeometry(16, 90, kWidth - 32, kHeight - 150);

    progBar_ = new QProgressBar(this);
    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setRange(0, 100);
    progBar_->setGeometry(16, kHeight - 56, kWidth - 32, 14);
    progBar_->setVisible(false);

    verLab_ = new QLabel(this);
    verLab_->setObjectName(QStringLiteral("VerLab"));
    verLab_->setStyleSheet(colourStyle(kTitleColour));
    verLab_->setGeometry(16, kHeight - 30, 200, 18);

    okBut_ = new QPushButton(QStringLiteral("&OK"), this);
    okBut_->setObjectName(QStringLiteral("OKBut"));
    okBut_->setGeometry(kWidth - 96, kHeight - 36, 80, 26);
    okBut_->setVisible(false);
    connect(okBut_, &QPushButton::clicked, this, &QWidget::close);

    // The distributor's logo in place of the maker's.
    if (ctx_.DistributorName != QLatin1String(common::settings::DefaultDistributor)) {
        if (const auto logo = common::files::resolve(ctx_.StartFolder, QStringLiteral("DLogo.bmp"))) {
            const QPixmap picture(*logo);
            // A file that cannot be read as a picture gives a null pixmap, and the logo label then
            // stays hidden.
            if (!picture.isNull()) {
                compLogo_->setPixmap(picture);
                compLogo_->setVisible(true);
            }
        }
    }
    placeOnScreen();
    verLab_->setText(VersionLabelText());
}

void StartForm::placeOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The screen's own x and y are added because its origin need not be 0, 0. On a screen 1080
    // high a window 280 high gets (1080 - 280) / 2 = 400, then kBelowCentre more.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2 + kBelowCentre);
}

void StartForm::PrepareAbout() {
    appendLog(QStringLiteral("\nPrograms Path = ") + QDir::toNativeSeparators(ctx_.DataPath));
    appendLog(QStringLiteral("\nProcedures Path = ") + QDir::toNativeSeparators(ctx_.ProcPath));
    appendLog(QStringLiteral("\nCertificates Path = ") + QDir::toNativeSeparators(ctx_.ResultsPath));
    appendLog(QStringLiteral("\nLanguage Setting = ") + ctx_.LanguageName);
    okBut_->setVisible(true);
    InitLang();
}

void StartForm::ShowModal() {
    QEventLoop loop;
    // Connected before show(), so that a close during showing is not missed; the visibility test
    // below then keeps the loop from waiting for a signal that has already gone.
    connect(this, &StartForm::unloaded, &loop, &QEventLoop::quit);
    setWindowModality(Qt::ApplicationModal);
    show();
    if (isVisible())
        loop.exec();
}

void StartForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}

void StartForm::appendLog(const QString& text) {
    log_ += text;
    actionLab_->setText(log_);
    // repaint() draws at once, so the new line appears even while the caller keeps the event loop
    // waiting.
    if (isVisible())
        actionLab_->repaint();
}

QString StartForm::logText() const {
    return log_;
}

void StartForm::setProgressVisible(bool visible) {
    progBar_->setVisible(visible);
}

void StartForm::setProgress(int value) {
    // QProgressBar ignores a value outside its range, so 130 would leave the bar where it was;
    // clamped, it shows 100.
    progBar_->setValue(std::clamp(value, 0, 100));
}

// Calls do not nest: after two calls with true, one with false brings the normal pointer back.
void StartForm::setBusy(bool busy) {
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void StartForm::showSplash() {
    InitLang();
    show();
    repaint();
}

} // namespace bramik
