#pragma once
// The small controls the wizard pages are made of, named as the pages' logic and language
// tables know them.

#include "procedure-editor/wizards/core/PageBoxes.h"

#include <array>
#include <initializer_list>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace stenrow::pagecontrols {

using wizards::utf8;
// The entries of a fixed list, with `leadingEmpty` after an empty first entry.
template <size_t N> QStringList entries(const std::array<const char*, N>& list, bool leadingEmpty = false) {
    QStringList out;
    if (leadingEmpty)
        out << QString();
    for (const char* e : list)
        out << utf8(e);
    return out;
}
// "from" to "to" as texts, with `leadingEmpty` after an empty first entry.
QStringList numberEntries(int from, int to, bool leadingEmpty = false);

QLabel* label(QWidget* parent, const QString& text, const QString& name);
QLineEdit* entry(QWidget* parent, const QString& name, int width = 70);
QCheckBox* check(QWidget* parent, const QString& caption, const QString& name);
QRadioButton* option(QWidget* parent, const QString& caption, const QString& name);
QGroupBox* frame(QWidget* parent, const QString& title, const QString& name);
// A drop-down list, or with `editable` a combo that also takes typed text; `items` in order,
// nothing chosen.
QComboBox* list(QWidget* parent, const QString& name, const QStringList& items, bool editable = false);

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

// The chosen or typed text of a combo, and choosing `text` (typed into an editable one when it
// is not in the list; nothing chosen for an empty text).
QString comboText(const QComboBox* combo);
void setComboText(QComboBox* combo, const QString& text);

} // namespace stenrow::pagecontrols
