#pragma once
// The controls the wizard pages build alike: a named check box, a named frame, a named label
// and an accuracy frame of captioned entries.

#include <initializer_list>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace stenrow {

QCheckBox* pageCheck(QWidget* parent, const QString& caption, const QString& name);
QGroupBox* pageFrame(QWidget* parent, const QString& title, const QString& name);
QLabel* pageLabel(QWidget* parent, const QString& text, const QString& name);

// One entry of an accuracy frame: its caption above it (a label named `name` + "Lab") and
// the entry, named `name`, stored in `*entry`.
struct AccuracyEntry {
    const char* caption;
    const char* name;
    QLineEdit** entry;
};
// A frame `title` named `name` with its entries side by side.
QGroupBox* accuracyFrame(QWidget* parent, const char* title, const char* name,
                         std::initializer_list<AccuracyEntry> entries);

} // namespace stenrow
