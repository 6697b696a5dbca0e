/*
 * Makes and arranges the controls of the calibrator-sourced screen and runs the two timers that
 * look after the 5051 beside it. The form has to call build() before layOut(): build() makes the
 * controls that need a stacking order, a hidden start or a range, while layOut() places them and
 * makes the entry labels, the noise controls and the "Uncerts" button, whose pointers are null
 * until then. paintBars() works as soon as build() has made the bars. The watches are separate
 * from the controls, and a call to start() sets them going for the current test.
 */
#include "calibration-run/testing/screens-forms/MulFormParts.h"

#include "calibration-run/testing/screens-forms/ScreenNumberBoxes.h"
#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "calibration-run/testing/screens-forms/UncertaintyFlash.h"
#include "calibration-run/testing/screens/MulFormCalibrator.h"
#include "common/gui/FocusReturn.h"
#include "common/gui/NumberBoxes.h"
#include "common/services/ErrorPolicy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace runval {

// The division is done in double, so the fraction is kept until the cast, which cuts towards zero:
// on a frame 400 pixels wide, position 1710 gives 100.59 and so pixel 100. Nothing is clamped, so
// a position outside 0..6800 lands outside the frame.
int MulFormScaleFrame::x(double position) const {
    return static_cast<int>(position / 6800 * width());
}

// The marks are worked out from the present size at each paint, so they follow a resize. At 400 by
// 30 pixels the band runs from pixel 100 to 299 in the lower half, from row 15 down, with fail
// areas 100 and 101 pixels wide beside it; the nominal mark starts higher, at row 10.
void MulFormScaleFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = height();
    const int lo = x(3400 - 100 * 16.9), hi = x(3400 + 100 * 16.9), mid = x(3400);
    p.fillRect(lo, h / 2, hi - lo, h / 2, QColor(200, 235, 200));
    p.fillRect(0, h / 2, lo, h / 2, QColor(240, 200, 200));
    p.fillRect(hi, h / 2, width() - hi, h / 2, QColor(240, 200, 200));
    // The lines come after the fills, which would otherwise paint over them.
    p.setPen(Qt::black);
    p.drawLine(0, h - 1, width(), h - 1);
    for (const int t : {lo, hi})
        p.drawLine(t, h / 2, t, h);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(mid, h / 3, mid, h);
}

void MulFormParts::build(QWidget& form) {
    createIndicators(form);
    createScale(form);
    createEntries(form);
}

void MulFormParts::createIndicators(QWidget& form) {
    nomBox = NamedLabel("NomBox", {}, &form);
    nomBox->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    nomBox->setAlignment(Qt::AlignCenter);
    // Made after nomBox on the same parent, so Qt stacks it on top; made the other way round, the
    // shadow would lie underneath.
    shadowLab = NamedLabel("ShadowLab", {}, &form);
    shadowLab->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    shadowLab->setAlignment(Qt::AlignCenter);
    // Margins on the left and top only push the centred text a little right and down from the
    // nominal's.
    shadowLab->setContentsMargins(3, 3, 0, 0);
    shadowLab->hide();
    loBox = NamedLabel("LoBox", {}, &form);
    hiBox = NamedLabel("HiBox", {}, &form);
    perSpecPanel = NamedLabel("PerSpecPanel", {}, &form);
    stateLab = NamedLabel("ShowStateLab", QStringLiteral("TEST PASSED"), &form);
    stateLab->setAlignment(Qt::AlignCenter);
    stateLab->hide();
}

void MulFormParts::createScale(QWidget& form) {
    scale = new MulFormScaleFrame(&form);
    scale->setObjectName(QStringLiteral("ScaleFrame"));
    scale->setFixedHeight(30);
    // The bars, the pointer and the arrows are children of the scale and in no layout, so they are
    // placed by hand in the frame's own coordinates, the ones x() returns.
    leftUnc = NamedLabel("LeftUncPic", {}, scale);
    rightUnc = NamedLabel("RightUncPic", {}, scale);
    // Has to follow the making of both bars, as paintBars() uses their pointers untested.
    paintBars(false);
    for (QLabel* bar : {leftUnc, rightUnc}) {
        bar->setFixedSize(4, 22);
        bar->hide();
    }
    pointer = NamedLabel("ArrDnPic", QStringLiteral("\u25BC"), scale);
    pointer->hide();
    leftArrow = NamedLabel("LeftMaxArrow_2", QStringLiteral("\u25C0"), scale);
    rightArrow = NamedLabel("RightMaxArrow_2", QStringLiteral("\u25B6"), scale);
    for (QLabel* arrow : {leftArrow, rightArrow}) {
        arrow->setStyleSheet(QStringLiteral("color: red; font-size: 14pt;"));
        arrow->hide();
    }
}

void MulFormParts::createEntries(QWidget& form) {
    manEnt = new QLineEdit(&form);
    manEnt->setObjectName(QStringLiteral("ManEnt"));
    common::gui::markAsReading(manEnt);
    markReadingBox(manEnt);
    apvBox = new QLineEdit(&form);
    apvBox->setObjectName(QStringLiteral("APVBox"));
    markTypedValueBox(apvBox);
    uncertBox = new QLineEdit(&form);
    uncertBox->setObjectName(QStringLiteral("UncertBox"));
    markTypedValueBox(uncertBox);
    adjust = new QScrollBar(Qt::Horizontal, &form);
    adjust->setObjectName(QStringLiteral("AdjustScroll"));
    adjust->setRange(0, 6801);
    adjust->setPageStep(10);
    adjust->hide();
    fine = new QRadioButton(QStringLiteral("Fine Adjust"), &form);
    fine->setObjectName(QStringLiteral("X10_Opt"));
    // Radio buttons with the same parent exclude each other in Qt, so checking one step clears the
    // other without a button group.
    fine->setChecked(true);
    coarse = new QRadioButton(QStringLiteral("Coarse Adjust"), &form);
    coarse->setObjectName(QStringLiteral("X50_Opt"));
}

// Call it once, after build(): it places controls that must already exist, and a second call would
// make another set of labels and noise controls.
void MulFormParts::layOut(QWidget& form, QVBoxLayout& body) {
    auto* grid = new QGridLayout;
    grid->addWidget(NamedLabel("Label2", QStringLiteral("FAIL (LOW)"), &form), 0, 0);
    // The shadow and the nominal share one grid cell, so they get the same rectangle and overlap.
    grid->addWidget(shadowLab, 0, 1);
    grid->addWidget(nomBox, 0, 1);
    grid->addWidget(NamedLabel("Label1", QStringLiteral("FAIL (HIGH)"), &form), 0, 2, Qt::AlignRight);
    // The middle column takes the spare width, which keeps the fail captions and the limits at the
    // outer edges.
    grid->setColumnStretch(1, 1);
    grid->addWidget(loBox, 1, 0);
    grid->addWidget(perSpecPanel, 1, 1, Qt::AlignCenter);
    grid->addWidget(hiBox, 1, 2, Qt::AlignRight);
    auto* entry = new QHBoxLayout;
    manInputLab = NamedLabel("ManInputLab", QStringLiteral("Manual Input >"), &form);
    manInputLab2 = NamedLabel("ManInputLab_2", QStringLiteral("<  Manual Input "), &form);
    stabInfo = NamedLabel("StabInfoLab", {}, &form);
    entry->addWidget(manInputLab);
    entry->addWidget(manEnt);
    entry->addWidget(manInputLab2);
    entry->addWidget(stabInfo);
    auto* values = new QHBoxLayout;
    values->addWidget(NamedLabel("ReadPanel", QStringLiteral("Test Value"), &form));
    values->addWidget(apvBox);
    values->addWidget(NamedLabel("SampPanel", QStringLiteral("Uncertainty"), &form));
    values->addWidget(uncertBox);
    noiseLabel = NamedLabel("ActReadPanel", QStringLiteral("Noise / Flicker"), &form);
    values->addWidget(noiseLabel);
    noiseCombo = new QComboBox(&form);
    noiseCombo->setObjectName(QStringLiteral("NoiseCombo"));
    noiseCombo->setEditable(true);
    // The noise / flicker term chosen from the budget's list of its own figures, read by the
    // budget (Budget::addNoise).
    common::gui::MarkTextBox(noiseCombo);
    values->addWidget(noiseCombo);
    uncertBut = new QPushButton(QStringLiteral("Uncerts"), &form);
    uncertBut->setObjectName(QStringLiteral("UncertBut"));
    values->addWidget(uncertBut);
    auto* steps = new QHBoxLayout;
    steps->addWidget(fine);
    steps->addWidget(coarse);
    steps->addStretch();
    body.addLayout(grid);
    body.addWidget(scale);
    body.addWidget(adjust);
    body.addLayout(steps);
    body.addWidget(stateLab);
    body.addLayout(entry);
    body.addLayout(values);
}

void MulFormParts::paintBars(bool alternate) {
    const QString sheet =
        QStringLiteral("background-color: %1;").arg(UncertaintyBarColour(alternate).name().toUpper());
    leftUnc->setStyleSheet(sheet);
    rightUnc->setStyleSheet(sheet);
}

MulForm5051Watches::MulForm5051Watches(QWidget& screen, MulFormCalibrator& calibrator, QPushButton& next)
    : screen_(screen), calibrator_(calibrator), next_(next) {}

// The calibrator is asked again at each call, so the answer follows the test that is current then.
void MulForm5051Watches::start() {
    const ScreenHooks::Watches5051 watches = calibrator_.watches5051();
    if (watches.operateError)
        startOperateErrorWatch();
    if (watches.minuteZero)
        startMinuteZero();
}

// The timer is made and connected at the first call only; connecting again at each test would run
// the check several times per tick. Later calls just restart it, also after a trip has stopped it.
void MulForm5051Watches::startOperateErrorWatch() {
    if (!opError_) {
        opError_ = new QTimer(&screen_);
        opError_->setObjectName(QStringLiteral("OpError"));
        opError_->setInterval(20);
        QObject::connect(opError_, &QTimer::timeout, &screen_, [this] {
            // Stays false unless the check returns a result, so a check that fails inside the
            // guard is not taken for a trip.
            bool tripped = false;
            common::guard(u"MulForm OpError", [&] { tripped = calibrator_.check5051Output(); });
            if (tripped) {
                opError_->stop();
                next_.setEnabled(false);
            }
        });
    }
    opError_->start();
}

// Starting a timer that is still running begins its minute afresh: called at 0 s and again at 40
// s, it zeroes the output once, at 100 s.
void MulForm5051Watches::startMinuteZero() {
    if (!tenTimer_) {
        tenTimer_ = new QTimer(&screen_);
        tenTimer_->setObjectName(QStringLiteral("TenTimer"));
        tenTimer_->setSingleShot(true);
        tenTimer_->setInterval(60000);
        QObject::connect(tenTimer_, &QTimer::timeout, &screen_, [this] {
            common::guard(u"MulForm TenTimer", [this] { calibrator_.zero5051Output(); });
        });
    }
    tenTimer_->start();
}

} // namespace runval
