#pragma once
// The named controls of a window: made by one maker, each with the object name the window's
// design gives it, and found again by that name. The editor's, the header editor's and the
// search's faces are built with it instead of holding a member for every control.

#include <QHash>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace stenrow {

class FormControls {
public:
    QLabel* label(QWidget* parent, const QString& name, const QString& text);
    QPushButton* button(QWidget* parent, const QString& name, const QString& text);
    // A text box; `maxLength` 0 takes the box's own limit.
    QLineEdit* edit(QWidget* parent, const QString& name, int maxLength = 0);
    // A list that takes no typed entry into its items; editable: the user may type a text.
    QComboBox* combo(QWidget* parent, const QString& name, bool editable = true, int maxLength = 0);
    QCheckBox* check(QWidget* parent, const QString& name, const QString& text);
    QRadioButton* option(QWidget* parent, const QString& name, const QString& text);
    // Any other control, named and kept.
    template <class W> W* add(W* control, const QString& name) {
        control->setObjectName(name);
        byName_.insert(name, control);
        return control;
    }

    // The control of that name (null when none was made so).
    template <class W = QWidget> W* get(const QString& name) const {
        return qobject_cast<W*>(byName_.value(name));
    }
    template <class W = QWidget> W* get(const QString& name, int index) const {
        return get<W>(name + QLatin1Char('_') + QString::number(index));
    }

private:
    QHash<QString, QWidget*> byName_;
};

// A window inside the main window brought forward as its active window, the keyboard in
// `focus` (a window only raised would leave no control with the focus).
void bringForward(QWidget* form, QWidget* focus);

} // namespace stenrow
