// The form-control maker's editable lists behave as a list made editable by QComboBox itself:
// what is typed is completed from the items (the completer is made when the list is first
// typed into or takes the keyboard), the pop-up shows them, the length limit holds.
#include "procedure-editor/library/forms/FormControls.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

const QStringList kItems{QStringLiteral("200mV"), QStringLiteral("20V"), QStringLiteral("Auto"),
                         QStringLiteral("AC 1kHz")};

QComboBox* qtEditable(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

TEST(FormControlsTest, EditableListCompletesTypedTextAsQtsOwn) {
    const struct {
        const char* typed;
        bool focusFirst; // the box takes the keyboard before the keys, or is sent them alone
    } cases[] = {
        {"2", true},   {"20V", true}, {"a", true},   {"ac", false},
        {"AU", false}, {"x", false},  {"20", false}, {"2\b", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.focusFirst ? " focused" : " keys alone"));
        QWidget window;
        stenrow::FormControls controls;
        QComboBox* ours = controls.combo(&window, QStringLiteral("OURS"));
        QComboBox* qts = qtEditable(&window);
        ours->setGeometry(0, 0, 120, 24);
        qts->setGeometry(0, 30, 120, 24);
        window.show();
        for (QComboBox* box : {ours, qts}) {
            box->addItems(kItems);
            box->setEditText(QString());
            if (c.focusFirst)
                box->setFocus();
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(ours->currentText(), qts->currentText());
        EXPECT_EQ(ours->lineEdit()->selectedText(), qts->lineEdit()->selectedText());
        ASSERT_TRUE(ours->completer());
        EXPECT_EQ(ours->completer()->caseSensitivity(), qts->completer()->caseSensitivity());
        EXPECT_EQ(ours->completer()->completionMode(), qts->completer()->completionMode());
        EXPECT_EQ(ours->completer()->model(), ours->model());
    }
}

TEST(FormControlsTest, EditableListKeepsItsLimitAndShowsItsItems) {
    QWidget window;
    stenrow::FormControls controls;
    QComboBox* box = controls.combo(&window, QStringLiteral("LIMITED"), true, 4);
    box->addItems(kItems);
    box->setEditText(QString());
    window.show();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("xyzwv"));
    EXPECT_EQ(box->currentText(), QStringLiteral("xyzw"));
    EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
    box->showPopup();
    EXPECT_EQ(box->view()->model()->rowCount(), kItems.size());
    EXPECT_TRUE(box->view()->isVisible());
    box->hidePopup();

    QComboBox* fixed = controls.combo(&window, QStringLiteral("FIXED"), false);
    EXPECT_FALSE(fixed->isEditable());
    EXPECT_EQ(controls.get<QComboBox>(QStringLiteral("LIMITED")), box);
}

} // namespace
