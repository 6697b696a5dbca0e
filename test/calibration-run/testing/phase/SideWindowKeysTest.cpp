// The windows the main window's Edit menu opens beside a test screen (the unit's Instrument
// Information, the Job Information), left every way the engineer leaves them: what was typed
// given up with Escape or with the window manager's close and Yes to the real "Discard Changes"
// box, OK, and Escape with nothing typed. Each time the keys are back in the test screen's
// reading, and the reading typed next with Return is the one stored.
#include "DemoRunFixture.h"

#include "common/gui/QtDialogService.h"
#include "KeyChecks.h"
#include "KeyedBoxes.h"

#include <QListWidget>
#include <QMenu>
#include <QPointer>

using namespace runflowtest;

namespace side_window_keys_test {

// How the engineer leaves the side window.
enum class Leave { DiscardByEscape, DiscardByClose, Ok, CancelUnchanged };

const char* leaveName(Leave how) {
    switch (how) {
    case Leave::DiscardByEscape:
        return "Escape, then Yes to discard";
    case Leave::DiscardByClose:
        return "the window manager's close, then Yes to discard";
    case Leave::Ok:
        return "OK";
    case Leave::CancelUnchanged:
        return "Escape with nothing typed";
    }
    return "";
}

class SideWindowKeys : public DemoRunFixture {
protected:
    void SetUp() override {
        DemoRunFixture::SetUp();
        // As the program does once it has started: the boxes belong to the main window.
        realDialogs.setParent(host->form());
        testsupport::showThroughRealBoxes(dialogs, realDialogs, [this](QWidget*) { seeScreen(); });
        ASSERT_TRUE(testsupport::showActive(*host->form()));
    }

    // A key where the keys are, from an event loop as the program's keys come.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QPointer<QWidget> focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no control has the keys";
        testsupport::pressFromEventLoop(focus, key, modifiers);
        flush();
    }
    static QString focusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }
    // The test screen with the keys in its reading, the review's first test chosen again when
    // the run has come to the review.
    QWidget* testScreenWithTheKeys() {
        if (!screen()) {
            EndForm* review = host->endOfRun()->screens().endForm();
            EXPECT_NE(review, nullptr) << "neither a test screen nor the review";
            if (!review)
                return nullptr;
            auto* lines = child<QListWidget>(review, "TestList");
            lines->setFocus();
            lines->setCurrentRow(0);
            while (!lines->currentItem()->text().startsWith("2 "))
                lines->setCurrentRow(lines->currentRow() + 1);
            press(Qt::Key_Return);
        }
        QWidget* s = screen();
        EXPECT_NE(s, nullptr);
        if (s) {
            EXPECT_TRUE(testsupport::waitUntil(
                [&] {
                    QWidget* focus = QApplication::focusWidget();
                    return s->isActiveWindow() && focus && focus->objectName() == QLatin1String("ManEnt") &&
                           s->isAncestorOf(focus);
                },
                QStringLiteral("the keys in the test screen's reading")))
                << "the keys in " << focusName().toStdString();
        }
        return s;
    }
    // The reading of the screen's test typed where the keys are and Return: the row of the test
    // stores it.
    void typeTheReading(QWidget* s) {
        const QString title = child<QLabel>(s, "TitleBox")->text();
        const int test = tests().TestNumber;
        QString reading;
        for (const auto& [name, typed] : kMultimeterReadings)
            if (title.section(" : ", 1) == QLatin1String(name))
                reading = QLatin1String(typed);
        ASSERT_FALSE(reading.isEmpty()) << title.toStdString();
        seeScreen(); // the engineer has read the screen before typing on it
        QTest::keyClicks(QApplication::focusWidget(), reading);
        // The optional resistance section follows the a.c. test: skipped.
        const bool asks = title.endsWith("ACV 1V 1kHz");
        if (asks)
            dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
        press(Qt::Key_Return);
        if (asks) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return dialogs.pending() == 0; },
                                               QStringLiteral("the optional section's question")));
        }
        const ResultRow& row = tests().RunResults.row(test);
        EXPECT_EQ(row[ResultRow::Test_Status], "1") << "the reading typed next is stored, test " << test;
        // The stored text is the number with its unit ("1.0005V").
        const QString stored = row[ResultRow::Result_Value_B];
        EXPECT_DOUBLE_EQ(stored.left(stored.size() - 1).toDouble(), reading.toDouble())
            << stored.toStdString();
    }

    common::QtDialogService realDialogs;
};

TEST_F(SideWindowKeys, AfterEverySideWindowTheReadingTypedNextIsStored) {
    startRun("P0000001", "1", nullptr);
    QMenu* edit = host->form()->menu("EditMenu");
    ASSERT_NE(edit, nullptr);
    QList<QAction*> items;
    for (QAction* item : edit->actions())
        if (!item->isSeparator() && !item->menu())
            items << item;
    ASSERT_GE(items.size(), 2) << "Instrument Information and Job Information";
    for (QAction* item : items) {
        for (const Leave how :
             {Leave::DiscardByEscape, Leave::DiscardByClose, Leave::Ok, Leave::CancelUnchanged}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(item->objectName(), leaveName(how)).toStdString());
            QWidget* s = testScreenWithTheKeys();
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(item->isEnabled());
            item->trigger();
            flush();
            const QPointer<QWidget> side = QApplication::activeWindow();
            ASSERT_NE(side, nullptr);
            ASSERT_NE(side.data(), s) << "the side window in front with the keys";
            ASSERT_NE(side.data(), host->form());
            if (how != Leave::CancelUnchanged) {
                press(Qt::Key_End);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Z"));
            }
            switch (how) {
            case Leave::DiscardByEscape:
                dialogs.expectMessage("Discard Changes", common::MsgAnswer::Yes);
                press(Qt::Key_Escape);
                break;
            case Leave::DiscardByClose:
                dialogs.expectMessage("Discard Changes", common::MsgAnswer::Yes);
                testsupport::closeAsTheWindowManager(side);
                break;
            case Leave::Ok:
                // The job sheet's OK goes through its pages first.
                for (int page = 0; page < 6 && side && side->isVisible(); ++page)
                    click(side, "ContBut");
                break;
            case Leave::CancelUnchanged:
                press(Qt::Key_Escape);
                break;
            }
            EXPECT_TRUE(testsupport::waitUntil([&] { return !side || !side->isVisible(); },
                                               QStringLiteral("the side window gone")));
            dialogs.verify();
            ASSERT_EQ(testScreenWithTheKeys(), s) << "the same test screen";
            ASSERT_NO_FATAL_FAILURE(typeTheReading(s));
        }
    }
}

} // namespace side_window_keys_test
