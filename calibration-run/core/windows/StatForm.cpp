/*
 * Builds a small fixed-size status window with an action text, a progress bar, two alternative
 * port symbols and a high voltage warning strip. The symbols and the strip start hidden and are
 * reached through accessors, so the caller decides when they appear. Progress is clamped and text
 * is painted at once. The RunContext is held by reference for the language lookup and must outlive
 * the window.
 */
#include "calibration-run/core/windows/StatForm.h"

#include "calibration-run/context/RunContext.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/Centering.h"
#include "common/gui/WindowFit.h"
#include "common/lang/LanguageTable.h"

#include <algorithm>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace runval {

namespace {
// 1000 / 15 = 66.7, held as 67.
constexpr int kAboveCentrePx = 67; // 1000 twips
constexpr int kHvPanelTopPx = 14;  // 210 twips
} // namespace

STATFORM::STATFORM(const RunContext& run, QWidget* mainWindow) : QWidget(mainWindow), run_(run) {
    setObjectName(QStringLiteral("STATFORM"));
    // A fixed single border, no minimise or maximise box, kept over the main window.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(WidthPx, HeightPx);

    actionLab_ = new QLabel(this);
    actionLab_->setObjectName(QStringLiteral("ActionLab"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    actionLab_->setFont(arial);
    actionLab_->setWordWrap(true);
    actionLab_->setAlignment(Qt::AlignCenter);
    actionLab_->setGeometry(48, 10, WidthPx - 58, 60);

    comImage0_ = new QLabel(this);
    comImage0_->setObjectName(QStringLiteral("ComImage_0"));
    comImage1_ = new QLabel(this);
    comImage1_->setObjectName(QStringLiteral("ComImage_1"));
    // Both symbols share one place, so a caller showing one should hide the other.
    for (QLabel* image : {comImage0_, comImage1_}) {
        image->setGeometry(10, 20, 32, 32);
        image->setVisible(false);
    }
    comImage0_->setText(QStringLiteral("\u21c4"));
    comImage1_->setText(QStringLiteral("\u21c6"));

    // Created after the action text and the symbols, so when shown the strip lies over them.
    hvPanel_ = new QWidget(this);
    hvPanel_->setObjectName(QStringLiteral("HVPanel"));
    hvPanel_->setGeometry(0, 0, WidthPx, 40);
    hvLab_ = new QLabel(QStringLiteral("Warning High Voltage"), hvPanel_);
    hvLab_->setObjectName(QStringLiteral("HVLab"));
    hvLab_->setGeometry(48, 4, WidthPx - 58, 32);
    QPalette red = hvLab_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    hvLab_->setPalette(red);
    auto* warning = new QLabel(QStringLiteral("\u26a0"), hvPanel_);
    warning->setGeometry(10, 4, 32, 32);
    hvPanel_->setVisible(false);

    progBar_ = new QProgressBar(this);
    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setRange(0, 100);
    progBar_->setValue(0);
    progBar_->setTextVisible(false);
    progBar_->setGeometry(6, HeightPx - 26, WidthPx - 12, 18);

    // Load: above the centre of the main window's screen.
    if (mainWindow)
        common::gui::OpenOnScreenOf(this, mainWindow);
    // The screen is asked for after the window has been assigned to the main window's screen. With
    // no screen the window keeps its position.
    if (const QScreen* screen = common::gui::ScreenFor(this)) {
        const QRect area = screen->geometry();
        // On a 1920 x 1080 screen at (0, 0), x is 1572 / 2 = 786 and y is 961 / 2 - 67 = 413.
        // Adding the screen's origin keeps the sum right on a second monitor.
        move(area.x() + (area.width() - WidthPx) / 2,
             area.y() + (area.height() - HeightPx) / 2 - kAboveCentrePx);
    }
    hvPanel_->move(0, kHvPanelTopPx);
    InitLang();
}

void STATFORM::InitLang() {
    const auto table = common::lang::LanguageTable::load(run_.Paths.LanguageDatabasePath,
                                                         run_.Paths.LanguageName, LanguageTableName);
    common::gui::applyCaptions(this, table,
                               {{QStringLiteral("Warning High Voltage"), QStringLiteral("HVLab")}});
}

void STATFORM::SetStatusProgress(int value) {
    // QProgressBar ignores a value outside its range, so an unclamped 105 would leave the bar
    // where it was instead of filling it.
    progBar_->setValue(std::clamp(value, 0, 100));
}

void STATFORM::setAction(const QString& text) {
    actionLab_->setText(text);
    // Painted before returning, so the text appears even if the caller then works on without
    // running events.
    actionLab_->repaint();
}

} // namespace runval
