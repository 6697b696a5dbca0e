// An overload on the calibrator-sourced screen of a demo run, through the testing phase that
// stores it: the unit's control program and the before commands' readback loop deliver a pass
// and then an overload, or an overload as the first reading. The window shows the overload as
// its reading, Enter asks the question, and the stored row holds the overload, failed.
#include "DemoRunFixture.h"

#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/schema/Schema.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "QStringPrinter.h"
#include "Waits.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <utility>

using namespace runflowtest;

namespace overloadruntest {

using runval::ResultRow;

// The unit's control program and the readback part of the before commands, answering from
// lists; the last readback reading is read again until the test is left.
class DeliveringHooks : public runval::ScreenHooks {
public:
    ExternalReading RunExternalControlProgram(const QString&, const QString&, double /*perSpec*/) override {
        if (answers.empty())
            return {};
        ExternalReading r{answers.front(), false, 0};
        answers.pop_front();
        return r;
    }
    void RunTestCommands(bool before, const runval::ScreenValues& /*screen*/) override {
        if (before)
            run->Scripts.ScriptMeas = readbacks.empty() ? QString() : next();
    }
    void RunCommandScript(const QString& /*script*/, const runval::ScreenValues& /*screen*/) override {
        const bool lastRead = readbacks.empty();
        run->Scripts.ScriptMeas = next();
        if (lastRead && spent)
            std::exchange(spent, nullptr)();
    }
    runval::TestRun* run = nullptr; // the testing phase's
    std::deque<QString> answers, readbacks;
    // Called once the last reading of the readback list was read (it is read again).
    std::function<void()> spent;

private:
    QString next() {
        if (!readbacks.empty()) {
            last_ = readbacks.front();
            readbacks.pop_front();
        }
        return last_;
    }
    QString last_;
};

class OverloadRunTest : public DemoRunFixture {
protected:
    void SetUp() override {
        DemoRunFixture::SetUp();
        run.Options.OptFailMessage = 2; // the lab asks about a reading out of specification
        hooks.run = &tests();
        host->testing()->useScreenHooks(&hooks);
    }
    void TearDown() override {
        host->testing()->useScreenHooks(nullptr);
        DemoRunFixture::TearDown();
    }
    // Every test of the demo multimeter's procedure with `column` set to `value`.
    void setEveryTest(const char* column, const QString& value) {
        auto db = common::schema::openProcedureDatabase(lab.procedures(), 1);
        auto q =
            db.query(QStringLiteral("UPDATE TEST_INFORMATION SET %1 = :value").arg(QLatin1String(column)));
        q.bind("value", value);
        q.exec();
    }
    QString shown(const char* name) { return child<QLabel>(screen(), name)->text(); }
    QString title() { return shown("TitleBox"); }
    const ResultRow& row(int r) { return tests().RunResults.row(r); }
    // The screen shows the overload as its reading; Enter asks the question and stores it.
    void expectOverloadShownAndEntered() {
        ASSERT_NE(screen(), nullptr);
        EXPECT_EQ(title(), "Test 2 : DCV 1V");
        EXPECT_EQ(child<QLineEdit>(screen(), "ManEnt")->text(), "<OVERRANGE>");
        EXPECT_EQ(shown("PerSpecPanel"), ">999% of Spec.");
        EXPECT_EQ(shown("ShowStateLab"), "TEST FAILED");
        dialogs.expectMessage("The current reading is >999% of instrument specification :",
                              common::MsgAnswer::Ignore);
        click(screen(), "EntBut");
        flush();
        EXPECT_EQ(dialogs.pending(), 0u) << "Enter asked its question";
    }
    // The stored row of test 2: the overload's value in volts, failed beyond any per cent.
    void expectStoredOverload(double value) {
        const QString reading = row(2)[ResultRow::Result_Value_B];
        EXPECT_DOUBLE_EQ(common::text::ReadStoredNumber(reading).largestOrValue(), value)
            << reading.toStdString();
        EXPECT_EQ(common::text::UnitOf(reading), "V");
        EXPECT_EQ(row(2)[ResultRow::Per_Spec_B], ">999");
        EXPECT_EQ(row(2)[ResultRow::Result_B], "F");
        EXPECT_EQ(row(2)[ResultRow::Test_Status], "1");
        ASSERT_NE(screen(), nullptr);
        EXPECT_EQ(title(), "Test 3 : DCV 10V") << "the run went on";
    }

    DeliveringHooks hooks;
};

// The control program runs as the screen opens and again from the main window's item.
TEST_F(OverloadRunTest, AnOverloadFromTheControlProgramIsStoredFailed) {
    setEveryTest("ExtConProg", "meter.exe");
    const struct {
        std::vector<const char*> answers;
        double value;
    } cases[] = {
        {{"1.0004V", "9.9E+37V"}, 9.9e37}, // after a pass
        {{"-9.9E+37V"}, -9.9e37},          // the first reading
        {{"1.0004V", "INF"}, 1e20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.back());
        hooks.answers.assign(c.answers.begin(), c.answers.end());
        startRun("P0000001", "1", nullptr);
        flush();
        ASSERT_NE(screen(), nullptr);
        if (c.answers.size() > 1) {
            EXPECT_EQ(shown("PerSpecPanel"), "20% of Spec.");
            EXPECT_EQ(shown("ShowStateLab"), "TEST PASSED");
            host->form()->command("UUTControlMenu")->trigger();
            flush();
        }
        EXPECT_TRUE(hooks.answers.empty());
        expectOverloadShownAndEntered();
        expectStoredOverload(c.value);
        host->testing()->abandon();
        flush();
    }
}

// The readback loop reads a pass (or nothing but the overload) and then the overload until
// Enter ends it.
TEST_F(OverloadRunTest, AnOverloadFromTheReadbackLoopIsStoredFailed) {
    const struct {
        std::vector<const char*> readings;
        double value;
    } cases[] = {
        {{"1.0004", "1.0004", "1.0004", "1.0004", "-9.9E+37"}, -9.9e37}, // after readings that settled
        {{"1E+20"}, 1e20},                                               // the first reading
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readings.back());
        hooks.readbacks.assign(c.readings.begin(), c.readings.end());
        bool entered = false;
        hooks.spent = [&] {
            QTimer::singleShot(0, [&] {
                entered = true;
                expectOverloadShownAndEntered();
            });
        };
        startRun("P0000001", "1", nullptr);
        EXPECT_TRUE(testsupport::waitUntil([&] { return entered; }, QStringLiteral("Enter on the overload")));
        flush();
        expectStoredOverload(c.value);
        hooks.readbacks.clear();
        host->testing()->abandon();
        flush();
    }
}

} // namespace overloadruntest
