/*
 * Builds the screen with two exclusive options and turns its buttons into calls on
 * CalOptionsLogic. next() passes the options to ReloadNext and closes only on the Closed outcome,
 * while back() and cancel() close in any case. The owner learns what follows from finished() or
 * backRequested(), each emitted after close().
 */
#include "calibration-run/run-flow/forms/ReLoadForm.h"

#include "common/gui/ScreenKeys.h"
#include "common/services/ErrorPolicy.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace runval {

ReLoadForm::ReLoadForm(CalOptionsLogic& logic, const QString& instrumentId, QWidget* parent)
    : QWidget(parent), logic_(logic) {
    setObjectName(QStringLiteral("ReLoadForm"));
    // Comes before reLoadTexts(), which supplies the captions set below.
    logic_.InitLang();
    const ReLoadTexts& texts = logic_.reLoadTexts();
    setWindowTitle(texts.caption(instrumentId)); // the unit shows only in a translated caption
    // Integer division drops the remainder: 626 by 406 pixels.
    setFixedSize(9400 / 15, 6100 / 15);
    auto* layout = new QVBoxLayout(this);
    append_ = new QRadioButton(texts.appendOption, this);
    append_->setObjectName(QStringLiteral("RecAsFoundOpt"));
    // Both radio buttons share this parent, so Qt keeps them exclusive and one is checked from the
    // start.
    append_->setChecked(true);
    newCertificate_ = new QRadioButton(texts.newCertificateOption, this);
    newCertificate_->setObjectName(QStringLiteral("StartNewCertOpt"));
    layout->addWidget(append_);
    layout->addWidget(newCertificate_);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const QString& caption, void (ReLoadForm::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("PrevBut", texts.back, &ReLoadForm::back);
    // Enter goes on with the option chosen, as Next does.
    button("NextBut", texts.next, &ReLoadForm::next)->setDefault(true);
    common::gui::useDialogKeys(this, button("CanBut", texts.cancel, &ReLoadForm::cancel));
    layout->addLayout(buttons);
}

void ReLoadForm::next() {
    bool newCertificate = newCertificate_->isChecked();
    bool append = append_->isChecked();
    bool appendEnabled = append_->isEnabled();
    // Stays holds if guard catches an error before the assignment, so the window neither closes
    // nor emits.
    auto outcome = CalOptionsLogic::Outcome::Stays;
    // A failing routine leaves the screen as it is.
    common::guard(u"ReLoadForm NextBut",
                  [&] { outcome = logic_.ReloadNext(newCertificate, append, appendEnabled); });
    append_->setEnabled(appendEnabled);
    // Only true is written back: checking this button clears append_, whereas Qt ignores
    // unchecking the checked button of an exclusive pair.
    if (newCertificate)
        newCertificate_->setChecked(true);
    if (outcome == CalOptionsLogic::Outcome::Closed) {
        close();
        emit finished();
    }
}

void ReLoadForm::back() {
    close();
    emit backRequested();
}

void ReLoadForm::cancel() {
    // Unlike in next(), the result is not awaited: the window closes and finished() goes out even
    // after a caught error.
    common::guard(u"ReLoadForm CanBut", [this] { logic_.ReloadCancel(); });
    close();
    emit finished();
}

} // namespace runval
