/*
 * Creates named check boxes, frames and labels, and combines them into an accuracy frame. Every
 * widget gets a parent that owns it, so the pointers handed back must not be used after that
 * parent is gone.
 */
#include "procedure-editor/wizards/forms/PageWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace stenrow {

QCheckBox* pageCheck(QWidget* parent, const QString& caption, const QString& name) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QGroupBox* pageFrame(QWidget* parent, const QString& title, const QString& name) {
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    return frame;
}

QLabel* pageLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QGroupBox* accuracyFrame(QWidget* parent, const char* title, const char* name,
                         std::initializer_list<AccuracyEntry> entries) {
    auto* frame = pageFrame(parent, QString::fromUtf8(title), QString::fromUtf8(name));
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(4, 2, 4, 2);
    int column = 0;
    // Each entry takes one column, caption in row 0 and line in row 1. An entry named "X" gets a
    // label "XLab", and its line is written through `e.entry`, which therefore must not be null.
    for (const AccuracyEntry& e : entries) {
        const QString entryName = QString::fromUtf8(e.name);
        grid->addWidget(pageLabel(frame, QString::fromUtf8(e.caption), entryName + QStringLiteral("Lab")), 0,
                        column);
        *e.entry = new QLineEdit(frame);
        (*e.entry)->setObjectName(entryName);
        (*e.entry)->setMaximumWidth(60);
        grid->addWidget(*e.entry, 1, column++);
    }
    return frame;
}

} // namespace stenrow
