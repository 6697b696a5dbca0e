#include "procedure-editor/wizards/forms/PageControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace stenrow::pagecontrols {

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
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    return combo;
}

QGroupBox* accuracyFrame(QWidget* parent, const char* title, const char* name,
                         std::initializer_list<AccuracyEntry> entries) {
    auto* box = frame(parent, QString::fromUtf8(title), QString::fromUtf8(name));
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(4, 2, 4, 2);
    int column = 0;
    for (const AccuracyEntry& e : entries) {
        const QString entryName = QString::fromUtf8(e.name);
        grid->addWidget(label(box, QString::fromUtf8(e.caption), entryName + QStringLiteral("Lab")), 0, column);
        *e.entry = entry(box, entryName, 60);
        grid->addWidget(*e.entry, 1, column++);
    }
    return box;
}

QString comboText(const QComboBox* combo) {
    return combo->currentText();
}

void setComboText(QComboBox* combo, const QString& text) {
    const int at = text.isEmpty() ? -1 : combo->findText(text);
    if (at >= 0 || !combo->isEditable()) {
        combo->setCurrentIndex(at);
        return;
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace stenrow::pagecontrols
