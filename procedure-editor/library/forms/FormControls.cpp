#include "procedure-editor/library/forms/FormControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace stenrow {

namespace {

// An editable list's completer (its items, matched from the start in any case and completed in
// the box, as QComboBox makes its own) made when the box first takes the keyboard or a key:
// making one costs more than the rest of the list, and most lists of a window are never typed
// into. Until then the box holds an empty completer, which keeps QComboBox from making its own.
class CompleterOnFirstUse : public QObject {
public:
    CompleterOnFirstUse(QComboBox* box, QLineEdit* line)
        : QObject(line), box_(box), empty_(new QCompleter(this)) {
        line->setCompleter(empty_);
        line->installEventFilter(this);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::FocusIn || type == QEvent::KeyPress || type == QEvent::InputMethod)
            makeCompleter();
        return false;
    }

private:
    void makeCompleter() {
        box_->removeEventFilter(this);
        QLineEdit* line = box_->lineEdit();
        if (line)
            line->removeEventFilter(this);
        // A box given another line edit or completer since keeps it.
        if (line && line->completer() == empty_) {
            auto* completer = new QCompleter(box_->model(), line);
            completer->setCaseSensitivity(Qt::CaseInsensitive);
            completer->setCompletionMode(QCompleter::InlineCompletion);
            completer->setCompletionColumn(box_->modelColumn());
            box_->setCompleter(completer);
        }
        deleteLater(); // the empty completer with it
    }

    QComboBox* box_;
    QCompleter* empty_;
};

} // namespace

QLabel* FormControls::label(QWidget* parent, const QString& name, const QString& text) {
    return add(new QLabel(text, parent), name);
}

QPushButton* FormControls::button(QWidget* parent, const QString& name, const QString& text) {
    return add(new QPushButton(text, parent), name);
}

QLineEdit* FormControls::edit(QWidget* parent, const QString& name, int maxLength) {
    auto* e = add(new QLineEdit(parent), name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QComboBox* FormControls::combo(QWidget* parent, const QString& name, bool editable, int maxLength) {
    auto* c = add(new QComboBox(parent), name);
    if (editable) {
        // What setEditable(true) gives, without its building the drop-down list's pop-up at
        // once (it is built when first shown) and with the completer made on first use.
        auto* line = new QLineEdit(c);
        line->setPalette(c->palette());
        new CompleterOnFirstUse(c, line);
        c->setLineEdit(line);
    }
    c->setInsertPolicy(QComboBox::NoInsert);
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
