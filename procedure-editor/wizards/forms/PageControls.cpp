/*
 * Builds the named Qt controls of a wizard page and copies values between them and the page's
 * fields. Each builder hands its control to a parent, which owns it, and gives it an object name
 * by which it can be looked up later. ChoiceLinks keeps a pair of closures per linked control, one
 * for each direction, and runs them in the order of linking. The closures hold the controls as raw
 * pointers, so no linked control may be destroyed while read() or show() can still be called.
 */
#include "procedure-editor/wizards/forms/PageControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace stenrow::pagecontrols {

// With `to` below `from` no numbers are added. From 1 to 3 with the empty entry gives "", "1",
// "2", "3", so there the list index equals the number.
QStringList numberEntries(int from, int to, bool leadingEmpty) {
    QStringList out;
    if (leadingEmpty)
        out << QString();
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

QLabel* label(QWidget* parent, const QString& text, const QString& name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* entry(QWidget* parent, const QString& name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(width);
    return e;
}

QCheckBox* check(QWidget* parent, const QString& caption, const QString& name) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QRadioButton* option(QWidget* parent, const QString& caption, const QString& name) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QGroupBox* frame(QWidget* parent, const QString& title, const QString& name) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

QComboBox* list(QWidget* parent, const QString& name, const QStringList& items, bool editable) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(editable);
    // An editable combo would otherwise add typed text to its list when Enter is pressed.
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // Qt selects the first item added to an empty combo, so the choice has to be cleared after
    // addItems.
    combo->setCurrentIndex(-1);
    return combo;
}

namespace {

QGroupBox* accuracyFrameOf(QWidget* parent, const char* title, const char* name,
                           const std::vector<AccuracyEntry>& entries) {
    auto* box = frame(parent, QString::fromUtf8(title), QString::fromUtf8(name));
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(4, 2, 4, 2);
    int column = 0;
    for (const AccuracyEntry& e : entries) {
        const QString entryName = QString::fromUtf8(e.name);
        grid->addWidget(label(box, QString::fromUtf8(e.caption), entryName + QStringLiteral("Lab")), 0,
                        column);
        *e.entry = entry(box, entryName, 60);
        // The column advances only after both widgets are placed, so a caption (row 0) and its
        // entry (row 1) share it.
        grid->addWidget(*e.entry, 1, column++);
    }
    return box;
}

} // namespace

QGroupBox* accuracyFrame(QWidget* parent, const char* title, const char* name,
                         std::initializer_list<AccuracyEntry> entries) {
    return accuracyFrameOf(parent, title, name, std::vector<AccuracyEntry>(entries));
}

QString comboText(const QComboBox* combo) {
    return combo->currentText();
}

void setComboText(QComboBox* combo, const QString& text) {
    // findText compares whole texts and minds case; an empty text skips the search, so an empty
    // first entry is not selected.
    const int at = text.isEmpty() ? -1 : combo->findText(text);
    // A fixed list cannot show a text it lacks, so it falls to -1, nothing chosen. Only an
    // editable combo goes on to take the text as typed.
    if (at >= 0 || !combo->isEditable()) {
        combo->setCurrentIndex(at);
        return;
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

QGroupBox* accuracyFrame(QWidget* parent, const char* title, const char* name, ChoiceLinks& links,
                         std::initializer_list<LinkedAccuracyEntry> entries) {
    // Sized in full before any address is taken: growing the vector later would leave the pointers
    // in `plain` dangling.
    std::vector<QLineEdit*> made(entries.size(), nullptr);
    std::vector<AccuracyEntry> plain;
    // plain.size() is read before the push, so the third entry sees 2 and gets &made[2]. The same
    // order lets the second loop pair each line with its field.
    for (const LinkedAccuracyEntry& e : entries)
        plain.push_back({e.caption, e.name, &made[plain.size()]});
    QGroupBox* box = accuracyFrameOf(parent, title, name, plain);
    size_t i = 0;
    for (const LinkedAccuracyEntry& e : entries)
        links.text(made[i++], *e.field);
    return box;
}

int chosenIndex(const std::vector<QRadioButton*>& options) {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            return static_cast<int>(i);
    return 0;
}

// An index outside the options, such as -1 or 2 for two options, leaves the present choice as it
// is.
void chooseIndex(const std::vector<QRadioButton*>& options, int index) {
    if (index >= 0 && static_cast<size_t>(index) < options.size())
        options[static_cast<size_t>(index)]->setChecked(true);
}

void ChoiceLinks::text(QLineEdit* box, QString& field) {
    links_.push_back({[box, &field] { field = box->text(); }, [box, &field] { box->setText(field); }});
    texts_.emplace_back(box, &field);
}

void ChoiceLinks::combo(QComboBox* box, QString& field) {
    links_.push_back(
        {[box, &field] { field = comboText(box); }, [box, &field] { setComboText(box, field); }});
    texts_.emplace_back(box, &field);
}

// Only text() and combo() record their boxes here, so check boxes and options give null even when
// linked.
QString* ChoiceLinks::fieldOf(const QWidget* box) const {
    for (const auto& [linked, field] : texts_)
        if (linked == box)
            return field;
    return nullptr;
}

void ChoiceLinks::check(QCheckBox* box, bool& field) {
    links_.push_back(
        {[box, &field] { field = box->isChecked(); }, [box, &field] { box->setChecked(field); }});
}

void ChoiceLinks::read() const {
    for (const Link& link : links_)
        link.read();
}

// Setting a control can emit its change signal at once, so a connected slot may run while controls
// linked later still show old values.
void ChoiceLinks::show() const {
    for (const Link& link : links_)
        link.show();
}

} // namespace stenrow::pagecontrols
