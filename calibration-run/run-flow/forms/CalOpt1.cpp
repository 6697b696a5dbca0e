/*
 * Presents the calibration choices as a widget and leaves each decision to CalOptionsLogic. start
 * shows the screen and lets the logic load, and apply puts the view it returns into the controls.
 * Next sends the state of the controls back through inputs and closes the screen unless the logic
 * wants it to stay, while Back and Cancel close it in any case. Each way out closes first and then
 * emits finished, so a receiver finds the screen already closed.
 */
#include "calibration-run/run-flow/forms/CalOpt1.h"

#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace runval {

namespace {
using common::kTwipsPerPixel;
}

CalOpt1::CalOpt1(CalOptionsLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setObjectName(QStringLiteral("CalOpt1"));
    // The texts are loaded before the first caption is read from them.
    logic_.InitLang();
    const CalOpt1Texts& texts = logic_.calOpt1Texts();
    setWindowTitle(texts.caption);
    setFixedSize(9400 / kTwipsPerPixel, 6100 / kTwipsPerPixel);

    auto* layout = new QVBoxLayout(this);
    auto* instruct = new QLabel(texts.instruction, this);
    instruct->setObjectName(QStringLiteral("InstructLab"));
    instruct->setWordWrap(true);
    layout->addWidget(instruct);

    asFound_ = new QRadioButton(texts.asFound, this);
    asFound_->setObjectName(QStringLiteral("CalOption_0"));
    afterAdjustment_ = new QRadioButton(texts.afterAdjustment, this);
    afterAdjustment_->setObjectName(QStringLiteral("CalOption_1"));
    // The group keeps the two choices exclusive, and its ids 0 and 1 match the endings of the
    // object names.
    auto* group = new QButtonGroup(this);
    group->addButton(asFound_, 0);
    group->addButton(afterAdjustment_, 1);
    layout->addWidget(asFound_);
    layout->addWidget(afterAdjustment_);

    // These boxes take no part in what the user sees, yet the logic still gets the state of two of
    // them through inputs(). The other two can be reached just by object name, as no member holds
    // them.
    auto hiddenBox = [this, layout](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setVisible(false);
        layout->addWidget(box);
        return box;
    };
    adjustment_ = hiddenBox("AdjChkOpt", "Adjustment Readings");
    mains_ = hiddenBox("MainsChkOpt", "Mains Safety Tests");
    hiddenBox("BefChkOpt", "As Found Readings");
    hiddenBox("AftChkOpt", "After Adjustment Readings");

    custComFrame_ = new QGroupBox(texts.customerComments, this);
    custComFrame_->setObjectName(QStringLiteral("CustComFrame"));
    auto* frameLayout = new QVBoxLayout(custComFrame_);
    custComLab_ = new QLabel(custComFrame_);
    custComLab_->setObjectName(QStringLiteral("CustComLab"));
    custComLab_->setWordWrap(true);
    frameLayout->addWidget(custComLab_);
    custComFrame_->setVisible(false);
    layout->addWidget(custComFrame_);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    // Returns the button so that the caller can make it the default or pass it on, as is done for
    // Next and Cancel.
    auto button = [this, buttons](const char* name, const QString& caption, void (CalOpt1::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("PrevBut", texts.back, &CalOpt1::back);
    button("EntBut", texts.next, &CalOpt1::next)->setDefault(true);
    QPushButton* cancel = button("CanBut", texts.cancel, &CalOpt1::cancel);
    layout->addLayout(buttons);
    common::gui::useDialogKeys(this, cancel);
}

void CalOpt1::start() {
    // Shown before loading, so an error in Load leaves the screen open with the constructor's
    // captions and default states.
    show();
    // The screen carries on past any error of a called routine.
    common::guard(u"CalOpt1 Load", [this] { apply(logic_.Load()); });
}

void CalOpt1::apply(const CalOptionsView& view) {
    asFound_->setEnabled(view.asFoundEnabled);
    asFound_->setText(view.asFoundCaption);
    afterAdjustment_->setEnabled(view.afterAdjustmentEnabled);
    adjustment_->setEnabled(view.adjustmentEnabled);
    mains_->setEnabled(view.mainsEnabled);
    // A false flag does not clear a button but leaves the current choice. If both flags are set,
    // After Adjustment wins because it is checked last.
    if (view.asFoundSelected)
        asFound_->setChecked(true);
    if (view.afterAdjustmentSelected)
        afterAdjustment_->setChecked(true);
    custComLab_->setText(view.customerComments);
    custComFrame_->setVisible(view.customerCommentsShown);
    // Comes last because it needs the final checked and enabled states.
    common::gui::keysOnChosenOption(this);
}

CalOptionInputs CalOpt1::inputs() const {
    // The values are matched by position, so their order must follow the fields of
    // CalOptionInputs.
    return CalOptionInputs{asFound_->isChecked(), afterAdjustment_->isChecked(), adjustment_->isChecked(),
                           mains_->isChecked()};
}

void CalOpt1::next() {
    // Starting from Stays means that a Next which throws leaves the screen open and emits nothing.
    auto outcome = CalOptionsLogic::Outcome::Stays;
    common::guard(u"CalOpt1 EntBut", [&] { outcome = logic_.Next(inputs()); });
    if (outcome != CalOptionsLogic::Outcome::Stays) {
        close();
        emit finished(outcome);
    }
}

void CalOpt1::back() {
    // The guard covers just the logic's call, so the screen closes even when that fails. Back and
    // Cancel both report Closed, so the outcome does not tell them apart.
    common::guard(u"CalOpt1 PrevBut", [this] { logic_.Back(); });
    close();
    emit finished(CalOptionsLogic::Outcome::Closed);
}

void CalOpt1::cancel() {
    common::guard(u"CalOpt1 CanBut", [this] { logic_.Cancel(); });
    close();
    emit finished(CalOptionsLogic::Outcome::Closed);
}

} // namespace runval
