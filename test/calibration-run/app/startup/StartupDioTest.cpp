/*
 * Starts Runval on a lab whose calibrator is the 5051 and checks what becomes of its digital I/O
 * card when the ports cannot be opened, when all is in place and when data files are missing. Each
 * test prepares the lab, then puts a DioCardHost into the harness before h.start(), because
 * start-up is handed the card pointer the harness holds at that moment. The opener given to the
 * host returns either a simulated card or null with an error text. In each case the start itself
 * ends Ready.
 */
#include "calibration-run/instruments/dio/DioCardHost.h"
#include "StartupHarness.h"
#include "test/calibration-run/instruments/dio/Fixture5051.h"

#include <gtest/gtest.h>

using runval::Startup;
using startuptest::StartupHarness;

namespace {

// A lab whose calibrator is the 5051 on a card at address 768.
void use5051(StartupHarness& h) {
    h.lab.setInitialize(QStringLiteral("DIO_CARD"), QStringLiteral("768"));
    h.lab.setStandard(1, QStringLiteral("5051 Calibrator"), QStringLiteral("S5051"), QStringLiteral("0"));
}

// A simulated card for the 5051 whose zero search balances at 40 counts.
void useSimCard(StartupHarness& h) {
    h.dio = std::make_unique<runval::dio::DioCardHost>(
        h.clock, h.sounds, [](std::uint16_t base, QString*) -> std::unique_ptr<runval::dio::PortIo> {
            auto card = std::make_unique<testsupport::SimDioCard>(base);
            // Input 227 balances at 40 and every other input at 0; the test that starts with all
            // files and the same target reads 40 back as DacOffset.
            card->target = [](int input) { return input == 227 ? 40L : 0L; };
            return card;
        });
}

} // namespace

TEST(StartupDio, ACardWhosePortsCannotBeReachedIsReportedAndTheStartGoesOn) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    use5051(h);
    h.dio = std::make_unique<runval::dio::DioCardHost>(
        h.clock, h.sounds, [](std::uint16_t, QString* error) -> std::unique_ptr<runval::dio::PortIo> {
            *error = QStringLiteral("Operation not permitted");
            // Null together with a text in *error says the ports could not be opened; that text
            // becomes the second line of the box.
            return nullptr;
        });
    h.dialogs.expectMessage(QStringLiteral("Digital I/O Card"));
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    EXPECT_EQ(h.run.Cards.DioCardBase, 768);
    EXPECT_EQ(
        h.dialogs.shown().front().text,
        QStringLiteral("The digital I/O card at address 768 cannot be used:\rOperation not permitted\r\rThe "
                       "5051 is treated as absent."));
    EXPECT_FALSE(h.dio->present());
    // The 5051's routine is still called although its card is absent.
    EXPECT_TRUE(h.startup->state().RoutinesCalled.contains(QStringLiteral("Init5051")));
}

TEST(StartupDio, TheFiveOhFiveOneStartsOnItsCardWithItsFiles) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    use5051(h);
    testsupport::Files5051Fixture files;
    files.writeInto(h.lab.programs());
    testsupport::SimDioCard* sim = nullptr;
    h.dio = std::make_unique<runval::dio::DioCardHost>(
        h.clock, h.sounds, [&](std::uint16_t base, QString*) -> std::unique_ptr<runval::dio::PortIo> {
            auto card = std::make_unique<testsupport::SimDioCard>(base);
            card->target = [](int input) { return input == 227 ? 40L : 0L; };
            // The card's ownership passes to the caller, so the test keeps a plain pointer to read
            // the recorded writes, usable only while the card lives.
            sim = card.get();
            return card;
        });
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    ASSERT_TRUE(h.dio->present());
    ASSERT_TRUE(sim);
    // The first write goes to port 771, three above the card's base: 768 + 3.
    EXPECT_EQ(sim->writes.front(), (testsupport::PortWrite{771, 137}));
    EXPECT_FLOAT_EQ(h.dio->unit()->state().DacOffset, 40);
    EXPECT_EQ(h.dio->unit()->tables().OptionBoard5051, 2);
}

// The 5051's driver hands the missing option file's warning back; start-up shows it and goes
// on with the R/C/L board.
TEST(StartupDio, AMissingOptionFileIsSaidByStartUpWhichGoesOn) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    use5051(h);
    testsupport::Files5051Fixture files;
    files.writeOption = false;
    files.writeInto(h.lab.programs());
    useSimCard(h);
    h.dialogs.expectMessage(QStringLiteral("Data file not found"));
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    EXPECT_EQ(h.dialogs.last().text,
              QStringLiteral("Cannot find the 5051 option data file -\rdefaulting to R/C/L o/p board."));
    EXPECT_EQ(h.dio->unit()->tables().OptionBoard5051, 2);
}

// A factor file missing as well stops the 5051's start: the option file's warning still
// comes first, then the failure as start-up reports any other.
TEST(StartupDio, AFailedFiveOhFiveOneStartStillSaysWhatItMetFirst) {
    StartupHarness h;
    ASSERT_TRUE(h.lab.ok());
    use5051(h);
    testsupport::Files5051Fixture files;
    files.writeOption = false;
    files.writeCalFact = false;
    files.writeInto(h.lab.programs());
    useSimCard(h);
    h.dialogs.expectMessage(QStringLiteral("Data file not found"));
    ASSERT_EQ(h.start(), Startup::Result::Ready);
    ASSERT_FALSE(h.dialogs.shown().empty());
    // The first box is checked, not the last, because the failure that follows may show a box of
    // its own.
    EXPECT_EQ(h.dialogs.shown().front().title, QStringLiteral("Data file not found"));
}
