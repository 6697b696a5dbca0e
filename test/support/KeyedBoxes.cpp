/*
 * Answers modal dialogs and message boxes with key presses, as a user at the keyboard would. The
 * helpers hand whenModalUp an action and a test for the awaited window, so they are called before
 * the code that opens that window. showThroughRealBoxes ties this to a script: a message handed to
 * showAs goes through the real service, whose result must equal the scripted answer.
 */
#include "KeyedBoxes.h"

#include "common/services/DialogService.h"
#include "ScriptedDialogs.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace testsupport {

namespace {

QMessageBox::StandardButton buttonOf(common::MsgAnswer answer) {
    switch (answer) {
    case common::MsgAnswer::Ok:
        return QMessageBox::Ok;
    case common::MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case common::MsgAnswer::Abort:
        return QMessageBox::Abort;
    case common::MsgAnswer::Retry:
        return QMessageBox::Retry;
    case common::MsgAnswer::Ignore:
        return QMessageBox::Ignore;
    case common::MsgAnswer::Yes:
        return QMessageBox::Yes;
    case common::MsgAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

} // namespace

void pressInNextDialog(const QString& dialogName, int key) {
    whenModalUp(
        QStringLiteral("the dialog %1 up with the keys").arg(dialogName),
        [key](QWidget*) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key)); },
        [dialogName]() -> QWidget* {
            // A dialog of another name gives null here, so the key is kept for the one awaited.
            QWidget* dialog = modalWithTheKeys();
            return dialog && dialog->objectName() == dialogName ? dialog : nullptr;
        });
}

void answerNextBoxWithKeys(common::MsgAnswer answer, std::function<void(QWidget*)> seen) {
    const auto boxUp = [] { return qobject_cast<QMessageBox*>(modalWithTheKeys()); };
    const QString awaited =
        QStringLiteral("a message box to answer %1 with the keys").arg(common::toString(answer));
    whenModalUp(
        awaited,
        [answer, seen = std::move(seen)](QWidget* modal) {
            // The cast holds because boxUp yields a window only when it is a QMessageBox.
            auto* box = static_cast<QMessageBox*>(modal);
            QAbstractButton* wanted = box->button(buttonOf(answer));
            if (!wanted) {
                ADD_FAILURE() << "the box has no button for " << common::toString(answer).toStdString();
                box->reject();
                return;
            }
            if (seen)
                seen(box);
            // Eleven Tabs at most: with tabs at 11 and the focus still elsewhere, the test fails
            // and the box is rejected.
            for (int tabs = 0; QApplication::focusWidget() != wanted; ++tabs) {
                if (tabs > 10 || !QApplication::focusWidget()) {
                    ADD_FAILURE() << "Tab never reached the box's button";
                    box->reject();
                    return;
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QTest::keyClick(wanted, Qt::Key_Return);
        },
        boxUp);
}

void showThroughRealBoxes(ScriptedDialogs& script, common::DialogService& real,
                          std::function<void(QWidget* box)> seen) {
    script.showAs = [&real, seen = std::move(seen)](const common::MessageRequest& request,
                                                    common::MsgAnswer answer) {
        // Set up first, since the keys must arrive while message() is still waiting on its box;
        // seen is copied, so that it serves later messages too.
        answerNextBoxWithKeys(answer, seen);
        EXPECT_EQ(real.message(request), answer) << "the real box " << request.title.toStdString();
    };
}

} // namespace testsupport
