// Runval's windows hold their contents on the screen the test runs on (ctest runs this suite
// once per screen size): the main window, each window of a run's set-up, each kind of test
// screen and every screen of the end of run, met on the demo laboratory's runs. Each is sized
// within its screen, every control in view or reachable by scrolling, nothing cut, nothing
// overlapping.
#include "DemoRunFixture.h"

#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "KeyChecks.h"
#include "Waits.h"
#include "WindowChecks.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace runflowtest;

namespace runval_window_fit_test {

class WindowFitRunval : public DemoRunFixture {
protected:
    void SetUp() override {
        DemoRunFixture::SetUp();
        host->form()->showMaximized();
        flush();
    }
    void windowShown(const char* what, QWidget* window) override { check(what, window); }
    void check(const QString& what, QWidget* window) {
        SCOPED_TRACE(what.toStdString());
        ASSERT_NE(window, nullptr);
        flush();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(testsupport::HoldsItsContents(window));
        // Every drop-down list, filled as the window fills it, opens on the value it shows.
        EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(window), QStringList());
        QString name = what;
        testsupport::savePicture(window, QStringLiteral("runval ") + name.remove(QStringLiteral("the ")));
    }
    // Runs the unit's demo procedure with the engineer's hand, checking every test screen as
    // it opens, to the review.
    void runChecked(const char* unit, const char* procedure, OperatorHand::Readings readings) {
        runToTheReview(unit, procedure, std::move(readings),
                       [this](const QString& what, QWidget* s) { check(what, s); });
    }
};

TEST_F(WindowFitRunval, TheMainWindow) {
    check(QStringLiteral("the main window"), host->form());
}

// The multimeter: the set-up's windows, its screens with the optional section taken, then every
// screen of the end of run to the certificate number.
TEST_F(WindowFitRunval, AMultimeterRunFromItsSetUpToItsCertificateNumber) {
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::Yes);
    runChecked("P0000001", "1", kMultimeterReadings);
    toTheCertificateNumber([this](const QString& what, QWidget* window) { check(what, window); });
}

// The power supply's screens read the reference meter, ask a question and take a typed value;
// the clamp meter's ask and take a zero reading.
TEST_F(WindowFitRunval, ThePowerSuppliesScreens) {
    runChecked("P0000002", "2", {{"Output ripple", "10.5"}});
}

TEST_F(WindowFitRunval, TheClampMetersScreens) {
    dialogs.expectMessage("Proceed To Zero check (optional)", common::MsgAnswer::Yes);
    runChecked("P0000003", "3", {{"Zero offset", "2"}});
}

} // namespace runval_window_fit_test
