/*
 * Turns each RunMenuItem into the object name of a menu action and reads or changes that action on
 * the main window. Nothing is cached here: check marks, visibility and captions stay in the form,
 * so an answer is the form's state at that moment. Where a direct lookup gives no action, reads
 * answer false or an empty text and writes do nothing.
 */
#include "calibration-run/testing/forms/IdentFormRunWindow.h"

#include "calibration-run/core/mainwindow/IdentForm.h"

#include <QAction>

namespace runval {

QString IdentFormRunWindow::itemName(RunMenuItem item) {
    switch (item) {
    case RunMenuItem::AutoStep:
        return QStringLiteral("POPMenu");
    case RunMenuItem::IgnoreFail:
        return QStringLiteral("POPFail");
    case RunMenuItem::AutoSafetyPrompts:
        return QStringLiteral("AutoPromptMenu");
    case RunMenuItem::AutoConnectionPrompts:
        return QStringLiteral("AutoConPromptMenu");
    case RunMenuItem::NonPrinting:
        return QStringLiteral("NonPrintMenu");
    case RunMenuItem::RunCalibrationTests:
        return QStringLiteral("RunCalMenu");
    case RunMenuItem::ResetUncertainties:
        return QStringLiteral("ControlResetUncert");
    }
    // Reached only by a value outside the listed cases; callers then look up an empty name.
    return {};
}

bool IdentFormRunWindow::checked(RunMenuItem item) const {
    return form_.checked(itemName(item));
}

void IdentFormRunWindow::setChecked(RunMenuItem item, bool on) {
    form_.setChecked(itemName(item), on);
}

bool IdentFormRunWindow::visible(RunMenuItem item) const {
    const QAction* a = form_.command(itemName(item));
    return a && a->isVisible();
}

void IdentFormRunWindow::showStepItems() {
    // Both items are only made visible; their check marks stay as they were.
    for (RunMenuItem item : {RunMenuItem::AutoStep, RunMenuItem::IgnoreFail})
        if (QAction* a = form_.command(itemName(item)))
            a->setVisible(true);
}

QString IdentFormRunWindow::autoStepCaption() const {
    const QAction* a = form_.command(itemName(RunMenuItem::AutoStep));
    return a ? a->text() : QString();
}

void IdentFormRunWindow::setAutoStepCaption(const QString& caption) {
    if (QAction* a = form_.command(itemName(RunMenuItem::AutoStep)))
        a->setText(caption);
}

void IdentFormRunWindow::resetProcedureViewItem() {
    // This item has no RunMenuItem, so its name stands here. It is left disabled until other code
    // enables it.
    if (QAction* a = form_.command(QStringLiteral("HelpViewFileMenu"))) {
        a->setText(QStringLiteral("View &Uncertainty Template"));
        a->setEnabled(false);
    }
}

void IdentFormRunWindow::setActionText(const QString& text) {
    form_.setStatusText(text);
}

} // namespace runval
