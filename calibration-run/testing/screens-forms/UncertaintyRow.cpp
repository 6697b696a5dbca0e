/*
 * Puts the uncertainty box and the budget's noise controls on a screen and passes the operator's
 * changes to the ScreenBudget. Typed uncertainty goes to the budget as it stands, while a noise or
 * the button makes the budget work out a new text for the box. Both paths end in the changed
 * callback, once the budget is up to date. showTest() sets the row up for a loaded test, and
 * refuse() is asked before a result is kept.
 */
#include "calibration-run/testing/screens-forms/UncertaintyRow.h"

#include "calibration-run/testing/screens-forms/ScreenNumberBoxes.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenBudget.h"
#include "common/gui/NumberBoxes.h"
#include "common/services/DialogService.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace runval {

UncertaintyRow::UncertaintyRow(QWidget* screen, QBoxLayout* layout, ScreenBudget& budget,
                               std::function<bool()> judged, std::function<void()> changed)
    : QObject(screen), budget_(budget), judged_(std::move(judged)), changed_(std::move(changed)) {
    caption_ = new QLabel(QStringLiteral("Uncertainty"), screen);
    caption_->setObjectName(QStringLiteral("Panel3D4"));
    uncertBox_ = new QLineEdit(screen);
    uncertBox_->setObjectName(QStringLiteral("UncertBox"));
    markTypedValueBox(uncertBox_);
    uncertBox_->setMaximumWidth(140);
    noiseLab_ = new QLabel(QStringLiteral("Noise / Flicker"), screen);
    noiseLab_->setObjectName(QStringLiteral("NoiseLab"));
    noiseCombo_ = new QComboBox(screen);
    noiseCombo_->setObjectName(QStringLiteral("NoiseCombo"));
    noiseCombo_->setEditable(true);
    // The noise / flicker term chosen from the budget's list of its own figures, read by the
    // budget (Budget::addNoise).
    common::gui::MarkTextBox(noiseCombo_);
    noiseCombo_->setMinimumWidth(110);
    uncertBut_ = new QPushButton(QStringLiteral("Uncerts"), screen);
    uncertBut_->setObjectName(QStringLiteral("UncertBut"));
    // In a QDialog a push button is auto-default, and Enter typed in a box could then press it.
    uncertBut_->setAutoDefault(false);
    layout->addWidget(caption_);
    layout->addWidget(uncertBox_);
    layout->addWidget(noiseLab_);
    layout->addWidget(noiseCombo_);
    layout->addWidget(uncertBut_);
    for (QWidget* w : {static_cast<QWidget*>(noiseLab_), static_cast<QWidget*>(noiseCombo_),
                       static_cast<QWidget*>(uncertBut_)})
        w->hide();
    // A noise chosen, or typed and entered, computes the budget again silently.
    connect(noiseCombo_, &QComboBox::activated, this, [this] { recalculate(false); });
    connect(uncertBut_, &QPushButton::clicked, this, [this] { recalculate(true); });
    // textEdited reports only the operator's typing, so the setText() calls in showTest() and
    // recalculate() do not come back here as edits.
    connect(uncertBox_, &QLineEdit::textEdited, this, [this](const QString& t) {
        budget_.edit(t, judged_());
        changed_();
    });
}

void UncertaintyRow::showTest(const QString& uncertainty) {
    uncertBox_->setText(uncertainty);
    const bool shown = budget_.shown();
    noiseLab_->setVisible(shown);
    noiseCombo_->setVisible(shown);
    uncertBut_->setVisible(shown);
    if (!shown)
        return;
    QString selected;
    // Clearing and refilling the list changes the current entry several times; none of these steps
    // is to be heard as a choice.
    const QSignalBlocker block(noiseCombo_);
    noiseCombo_->clear();
    // noiseChoices() also fills in the text to select, so it has to run before setCurrentText().
    noiseCombo_->addItems(budget_.noiseChoices(&selected));
    noiseCombo_->setCurrentText(selected);
}

void UncertaintyRow::setNoise(const QString& noise) {
    // The comparison with the shown text keeps a screen that reports the same noise again from
    // computing the budget anew.
    if (noise.isEmpty() || !budget_.shown() || noise == noiseCombo_->currentText())
        return;
    {
        const QSignalBlocker block(noiseCombo_);
        noiseCombo_->setCurrentText(noise);
    }
    recalculate(false);
}

void UncertaintyRow::recalculate(bool breakdown) {
    // The noise is read from the combo box itself, so setNoise() has to put its text there before
    // calling this.
    uncertBox_->setText(budget_.recalculate(noiseCombo_->currentText(), breakdown, judged_()));
    changed_();
}

bool UncertaintyRow::refuse(common::DialogService& dialogs) {
    if (budget_.refusal().isEmpty())
        return false;
    dialogs.show(RefusedReadingTitle(), budget_.refusal(), common::MsgIcon::Exclamation);
    uncertBox_->selectAll();
    uncertBox_->setFocus();
    return true;
}

} // namespace runval
