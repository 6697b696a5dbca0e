/*
 * Shows the recall choices that RecallOptions permits and passes each click to it through
 * handOn(), which runs the action and then closes the window. Caption, texts and enabled states
 * are read once, in the constructor, so options must be loaded by then.
 */
#include "calibration-run/run-flow/forms/RecForm.h"

#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace runval {

RecForm::RecForm(RecallOptions& options, QWidget* parent) : QWidget(parent), options_(options) {
    setObjectName(QStringLiteral("RecForm"));
    // Qt::Dialog makes this a window of its own even when it has a parent.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    using common::kTwipsPerPixel;
    setFixedSize(4000 / kTwipsPerPixel, 3700 / kTwipsPerPixel);
    setWindowTitle(options_.caption());
    const RecallTexts& texts = options_.texts();

    auto* layout = new QVBoxLayout(this);
    const auto button = [this, layout](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(48);
        layout->addWidget(b);
        return b;
    };
    asFound_ = button("AsFoundBut", texts.asFound);
    after_ = button("AfterBut", texts.after);
    // The stretch takes up the spare height, keeping the exit button at the bottom, apart from the
    // two sections.
    layout->addStretch();
    auto* exit = button("ExitBut", texts.exit);
    common::gui::useDialogKeys(this, exit);
    asFound_->setEnabled(options_.asFoundEnabled());
    after_->setEnabled(options_.afterEnabled());

    connect(asFound_, &QPushButton::clicked, this,
            [this] { handOn(u"RecForm AsFoundBut", [this] { options_.asFound(); }); });
    connect(after_, &QPushButton::clicked, this,
            [this] { handOn(u"RecForm AfterBut", [this] { options_.afterAdjustment(); }); });
    connect(exit, &QPushButton::clicked, this,
            [this] { handOn(u"RecForm ExitBut", [this] { options_.exit(); }); });
}

// The action runs while this window is still open; close() follows even if guard caught an error.
void RecForm::handOn(QStringView step, const std::function<void()>& action) {
    // Each button hands on to another screen and this one closes.
    common::guard(step, action);
    close();
}

void RecForm::keyPressEvent(QKeyEvent* event) {
    // Compares the typed character, not a key code, so it works wherever the keyboard layout puts
    // the question mark.
    if (event->text() == QLatin1String("?")) {
        common::guard(u"RecForm Form_KeyPress", [this] { options_.showDebugInformation(); });
        // Returning without the base call leaves the event accepted, so it goes no further; other
        // keys take QWidget's default handling.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace runval
