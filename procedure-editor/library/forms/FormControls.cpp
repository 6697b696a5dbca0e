/*
 * Makes a window's controls and keeps them in one table by object name. Each maker creates the
 * control under its parent and passes it to add. The Qt parent owns the control, so a name must
 * not be looked up once that parent is gone.
 */
#include "procedure-editor/library/forms/FormControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace stenrow {

QLabel* FormControls::label(QWidget* parent, const QString& name, const QString& text) {
    return add(new QLabel(text, parent), name);
}

QPushButton* FormControls::button(QWidget* parent, const QString& name, const QString& text) {
    return add(new QPushButton(text, parent), name);
}

QLineEdit* FormControls::edit(QWidget* parent, const QString& name, int maxLength) {
    auto* e = add(new QLineEdit(parent), name);
    // Zero leaves Qt's own limit; setMaxLength(0) would allow no text.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QComboBox* FormControls::combo(QWidget* parent, const QString& name, bool editable, int maxLength) {
    auto* c = add(new QComboBox(parent), name);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    // lineEdit() is null unless the box is editable, so this follows setEditable.
    if (editable && maxLength > 0)
        c->lineEdit()->setMaxLength(maxLength);
    return c;
}

QCheckBox* FormControls::check(QWidget* parent, const QString& name, const QString& text) {
    return add(new QCheckBox(text, parent), name);
}

QRadioButton* FormControls::option(QWidget* parent, const QString& name, const QString& text) {
    return add(new QRadioButton(text, parent), name);
}

void bringForward(QWidget* form, QWidget* focus) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()); frame && frame->mdiArea()) {
        // A hidden frame is shown before it is made active. Without an MDI area, the parent is
        // just raised.
        frame->show();
        frame->mdiArea()->setActiveSubWindow(frame);
    } else if (QWidget* frame = form->parentWidget()) {
        frame->raise();
    }
    form->activateWindow();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

} // namespace stenrow
