#include "KeyedBoxes.h"

#include "common/services/DialogService.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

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

class BoxKeys : public QObject {
public:
    BoxKeys(common::MsgAnswer answer, std::function<void(QWidget*)> seen)
        : answer_(answer), seen_(std::move(seen)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }

private:
    void tick() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (++waited_ > 250)
                finish("no box came up to be answered with the keys");
            return;
        }
        QAbstractButton* wanted = box->button(buttonOf(answer_));
        if (!wanted)
            return finish("the box has no button for " + common::toString(answer_).toStdString());
        if (seen_) {
            seen_(box);
            seen_ = {};
        }
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !box->isAncestorOf(focus))
            focus = box;
        if (focus == wanted) {
            timer_.stop();
            QTest::keyClick(focus, Qt::Key_Return);
            deleteLater();
            return;
        }
        if (++tabs_ > 10)
            return finish("Tab never reached the box's button");
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    void finish(const std::string& failure) {
        ADD_FAILURE() << failure;
        timer_.stop();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
        deleteLater();
    }

    common::MsgAnswer answer_;
    std::function<void(QWidget*)> seen_;
    QTimer timer_;
    int waited_ = 0;
    int tabs_ = 0;
};

// Presses a key in the next modal dialog of a name, as the engineer does once it is up.
class DialogKey : public QObject {
public:
    DialogKey(QString name, int key) : name_(std::move(name)), key_(key) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }

private:
    void tick() {
        QWidget* dialog = QApplication::activeModalWidget();
        QWidget* focus = QApplication::focusWidget();
        if (!dialog || dialog->objectName() != name_ || QApplication::activeWindow() != dialog || !focus ||
            !dialog->isAncestorOf(focus)) {
            if (++waited_ > 250) {
                ADD_FAILURE() << "no dialog " << name_.toStdString() << " came up with the keys";
                timer_.stop();
                deleteLater();
            }
            return;
        }
        timer_.stop();
        QTest::keyClick(focus, static_cast<Qt::Key>(key_));
        deleteLater();
    }

    QString name_;
    int key_;
    QTimer timer_;
    int waited_ = 0;
};

} // namespace

void pressInNextDialog(const QString& dialogName, int key) {
    new DialogKey(dialogName, key);
}

void answerNextBoxWithKeys(common::MsgAnswer answer, std::function<void(QWidget*)> seen) {
    new BoxKeys(answer, std::move(seen));
}

void showThroughRealBoxes(ScriptedDialogs& script, common::DialogService& real) {
    script.showAs = [&real](const common::MessageRequest& request, common::MsgAnswer answer) {
        answerNextBoxWithKeys(answer);
        EXPECT_EQ(real.message(request), answer) << "the real box " << request.title.toStdString();
    };
}

} // namespace testsupport
