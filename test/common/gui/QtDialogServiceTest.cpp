// The real boxes: the texts' carriage returns shown as line breaks, the keys given back to the
// screen the box stood over, the title whole.
#include "common/gui/QtDialogService.h"
#include "common/gui/FocusReturn.h"
#include "common/gui/KeyboardRules.h"

#include "KeyedBoxes.h"
#include "Waits.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using common::shownLineBreaks;

TEST(QtDialogService, ShowsCarriageReturnsAsLineBreaks) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Warning : \r\rDo you want to proceed?", "Warning : \n\nDo you want to proceed?"},
        {"one\r\ntwo", "one\ntwo"},
        {"one\ntwo", "one\ntwo"},
        {"\r", "\n"},
        {"no break", "no break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shownLineBreaks(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown));
    }

    // The box itself, read while it is up and closed by its button.
    common::QtDialogService dialogs;
    QString shown;
    testsupport::whenModalUp(QStringLiteral("the box"), [&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.show(QStringLiteral("Title"), QStringLiteral("Line 1\r\rLine 3"), common::MsgIcon::Information);
    EXPECT_EQ(shown, QStringLiteral("Line 1\n\nLine 3"));
}

// Every button of a box has an access key of its own, whatever buttons it offers (the
// out-of-spec question's Abort and Retry among them), and Alt with that key answers the box.
TEST(QtDialogService, EveryButtonOfABoxHasItsOwnAccessKey) {
    using common::MsgAnswer;
    using common::MsgButtons;
    const struct {
        MsgButtons buttons;
        int count;
        Qt::Key key;
        MsgAnswer answer;
    } cases[] = {
        {MsgButtons::Ok, 1, Qt::Key_O, MsgAnswer::Ok},
        {MsgButtons::OkCancel, 2, Qt::Key_C, MsgAnswer::Cancel},
        {MsgButtons::AbortRetryIgnore, 3, Qt::Key_I, MsgAnswer::Ignore},
        {MsgButtons::YesNoCancel, 3, Qt::Key_N, MsgAnswer::No},
        {MsgButtons::YesNo, 2, Qt::Key_Y, MsgAnswer::Yes},
        {MsgButtons::RetryCancel, 2, Qt::Key_R, MsgAnswer::Retry},
        {MsgButtons::AbortRetry, 2, Qt::Key_A, MsgAnswer::Abort},
        {MsgButtons::AbortRetry, 2, Qt::Key_R, MsgAnswer::Retry},
    };
    common::QtDialogService dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        testsupport::whenModalUp(QStringLiteral("the box"), [&c](QWidget* modal) {
            QList<QChar> keys;
            for (QPushButton* b : modal->findChildren<QPushButton*>()) {
                const QChar key = common::gui::accessKey(b->text()).toUpper();
                EXPECT_FALSE(key.isNull()) << b->text().toStdString();
                EXPECT_FALSE(keys.contains(key)) << b->text().toStdString();
                keys << key;
            }
            EXPECT_EQ(keys.size(), c.count);
            QTest::keyClick(modal, c.key, Qt::AltModifier);
        });
        EXPECT_EQ(dialogs.message({QStringLiteral("Title"), QStringLiteral("Text"), common::MsgIcon::Question,
                                   c.buttons, 0}),
                  c.answer);
    }
}

namespace {

// A main window and a screen it owns (a window of its own, as the test screens are), the
// engineer's reading typed into the screen's box, which has the keys.
struct OwnedScreen {
    OwnedScreen() : screen(&main, Qt::Dialog) {
        main.setObjectName(QStringLiteral("main"));
        main.resize(640, 480);
        main.show();
        screen.setObjectName(QStringLiteral("screen"));
        auto* layout = new QVBoxLayout(&screen);
        reading = new QLineEdit(QStringLiteral("1.5"), &screen);
        reading->setObjectName(QStringLiteral("ManEnt"));
        common::gui::markAsReading(reading);
        layout->addWidget(reading);
        layout->addWidget(new QPushButton(QStringLiteral("&Next >>"), &screen));
        EXPECT_TRUE(testsupport::showActive(screen));
        reading->setFocus();
        reading->deselect();
        EXPECT_EQ(QApplication::focusWidget(), reading);
    }
    QWidget main;
    QWidget screen;
    QLineEdit* reading = nullptr;
};

} // namespace

// A box over a screen (owned by the main window, as every box of a program is) takes the keys
// while it is up; once answered, the screen is the active window again and the box the
// engineer was typing in has the keys, its text selected, so that the next reading replaces it.
TEST(QtDialogService, AfterABoxTheScreenHasTheKeysBackInTheBoxTypedIn) {
    const std::function<void(common::QtDialogService&)> asks[] = {
        [](common::QtDialogService& dialogs) {
            testsupport::answerNextBoxWithKeys(common::MsgAnswer::Retry);
            EXPECT_EQ(dialogs.show(QStringLiteral("The current test is out of specification"),
                                   QStringLiteral("Retry to try again."), common::MsgIcon::Exclamation,
                                   common::MsgButtons::AbortRetry, 1),
                      common::MsgAnswer::Retry);
        },
        [](common::QtDialogService& dialogs) {
            testsupport::whenModalUp(QStringLiteral("the comment's box with the keys"), [](QWidget*) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            EXPECT_EQ(dialogs.input({QStringLiteral("Enter / Edit Comment :"), QStringLiteral("Comment"),
                                     QStringLiteral("Checked")}),
                      std::optional<QString>(QStringLiteral("Checked")));
        },
    };
    for (const auto& ask : asks) {
        OwnedScreen window;
        common::QtDialogService dialogs(&window.main);
        ask(dialogs);
        EXPECT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == &window.screen; },
                                           QStringLiteral("the screen active again")));
        EXPECT_EQ(QApplication::focusWidget(), window.reading);
        EXPECT_EQ(window.reading->selectedText(), QStringLiteral("1.5"));
        // What is typed now replaces the reading.
        if (QApplication::focusWidget())
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.0005"));
        EXPECT_EQ(window.reading->text(), QStringLiteral("1.0005"));
    }
}

// A box with a short text is as wide as its title needs beside the title bar's buttons, in
// whatever font the desktop gives (the window manager draws titles in a bold face).
TEST(QtDialogService, ABoxIsWideEnoughForItsTitle) {
    const std::pair<const char*, const char*> boxes[] = {
        {"Procedure Retry Not Found", "Not found."},
        {"Procedure Not Selected", "Please Select a Procedure"},
        {"Confirm EXPORT of Selected Procedures", "Are you sure - EXPORT selected procedures?"},
    };
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (const auto& [title, text] : boxes) {
        SCOPED_TRACE(title);
        common::QtDialogService dialogs;
        int width = 0;
        testsupport::answerNextBoxWithKeys(common::MsgAnswer::Ok,
                                           [&width](QWidget* box) { width = box->width(); });
        dialogs.show(QString::fromLatin1(title), QString::fromLatin1(text), common::MsgIcon::Information);
        // Room for the title and for at least three buttons of a title bar a line high.
        EXPECT_GE(width, metrics.horizontalAdvance(QString::fromLatin1(title)) + 3 * metrics.height());
    }
}
