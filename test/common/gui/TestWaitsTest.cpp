// The waits the window tests share (test/support/Waits.h), against real dialogs on a thread
// that is slow to get to them, as on a loaded machine.
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The program's thread busy before its dialog runs: events run, time goes, no dialog yet.
void busyBeforeTheDialog() {
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < 150) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// A dialog answered with the keys gets them only once it is up and active: the answer waits
// for that, however late the dialog comes.
TEST(TestWaits, AModalDialogThatComesLateIsAnsweredOnceItHasTheKeys) {
    QWidget main;
    auto* layout = new QVBoxLayout(&main);
    auto* box = new QLineEdit(&main);
    layout->addWidget(box);
    ASSERT_TRUE(testsupport::showActive(main));
    ASSERT_EQ(QApplication::focusWidget(), box);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        testsupport::whenModalUp(QStringLiteral("the input box"), [](QWidget*) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        busyBeforeTheDialog();
        QInputDialog dialog(&main);
        QThread::msleep(100); // its loop starts late
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.textValue(), QStringLiteral("typed"));
        EXPECT_EQ(box->text(), QString()) << "no key went to the window behind";
    }
}

// A window that may not come up: nothing is answered, nothing fails.
TEST(TestWaits, AWatchForAWindowThatNeverComesEndsQuietly) {
    bool answered = false;
    {
        const testsupport::ModalWatch watch(QStringLiteral("a window"), [&](QWidget*) { answered = true; });
        busyBeforeTheDialog();
        EXPECT_FALSE(watch.answered());
    }
    busyBeforeTheDialog();
    EXPECT_FALSE(answered);
}

// A button pressed with its access key clicks from a timer: the wait ends once it has, and at
// once when no button is pressed.
TEST(TestWaits, KeyClicksDoneWaitsForTheButtonsClick) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    auto* go = new QPushButton(QStringLiteral("&Go"), &window);
    layout->addWidget(box);
    layout->addWidget(go);
    int clicks = 0;
    QObject::connect(go, &QPushButton::clicked, [&] { ++clicks; });
    ASSERT_TRUE(testsupport::showActive(window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(go->isDown()) << "drawn pressed, not clicked yet";
    EXPECT_TRUE(testsupport::keyClicksDone());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(go->isDown());

    EXPECT_TRUE(testsupport::keyClicksDone());
    EXPECT_EQ(clicks, 1);
}

// A wait that runs out says what it waited for.
TEST(TestWaits, AWaitThatRunsOutNamesWhatItAwaited) {
    const ::testing::AssertionResult waited = testsupport::waitUntil(
        [] { return false; }, QStringLiteral("the moon"), std::chrono::milliseconds(50));
    EXPECT_FALSE(waited);
    EXPECT_NE(std::string(waited.message()).find("the moon"), std::string::npos) << waited.message();
}

} // namespace
