#pragma once
// The small controls the wizard pages are made of, named as the pages' logic and language
// tables know them.

#include "procedure-editor/wizards/core/PageBoxes.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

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

// The index of the chosen option (0 when none is), and choosing option `index`.
int chosenIndex(const std::vector<QRadioButton*>& options);
void chooseIndex(const std::vector<QRadioButton*>& options, int index);

// A page's controls linked to the fields of its logic's choices, each once: read() copies
// every control into its field (before a build or a change made through the logic), show()
// every field into its control. The fields must outlive the links (the page owns both).
class ChoiceLinks {
public:
    void text(QLineEdit* box, QString& field);
    // The chosen or typed text (comboText, setComboText).
    void combo(QComboBox* box, QString& field);
    void check(QCheckBox* box, bool& field);
    template <size_t N> void checks(const std::array<QCheckBox*, N>& boxes, std::array<bool, N>& fields) {
        for (size_t i = 0; i < N; ++i)
            check(boxes[i], fields[i]);
    }
    // Options of which one is chosen: the field is the chosen one's index (a number, a yes/no
    // or an enum numbered as the options).
    template <class T> void choice(std::vector<QRadioButton*> options, T& field) {
        links_.push_back({[options, &field] { field = static_cast<T>(chosenIndex(options)); },
                          [options, &field] { chooseIndex(options, static_cast<int>(field)); }});
    }
    void read() const;
    void show() const;
    // The field a line or a list is linked to; null for one that is not.
    QString* fieldOf(const QWidget* box) const;

private:
    struct Link {
        std::function<void()> read;
        std::function<void()> show;
    };
    std::vector<Link> links_;
    std::vector<std::pair<const QWidget*, QString*>> texts_;
};

// An accuracy frame whose entries are linked to their fields of the page's choices.
struct LinkedAccuracyEntry {
    const char* caption;
    const char* name;
    QString* field;
};
QGroupBox* accuracyFrame(QWidget* parent, const char* title, const char* name, ChoiceLinks& links,
                         std::initializer_list<LinkedAccuracyEntry> entries);

} // namespace stenrow::pagecontrols
