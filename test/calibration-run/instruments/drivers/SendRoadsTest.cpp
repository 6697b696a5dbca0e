// The maker's instruments through their drivers on the real serial transport, against a scripted
// instrument on a pseudo-terminal that ComPorts.ini reaches, by every road their commands take in
// a run (the drivers' own list), under each fault of the line, with the instrument alone on the
// serial control or sharing it with a 34401 meter read between the instrument's set-up and the
// road. No answer is taken for another command; a restart has the instrument set up again before
// what depends on it, and nothing is sent again without one; a lost command costs no more than
// one reply's time; and every wait on the instrument serves the window's events and says on the
// status line what it waits for.

#include "calibration-run/instruments/drivers/MakerDrivers.h"
#include "calibration-run/instruments/drivers/SafeState.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/GenFormLogic.h"

#include "DriverFixture.h"
#include "MakerLineClock.h"

#include <deque>
#include <map>
#include <QFile>
#include <QTimer>
#include <stdexcept>
#include <vector>

using namespace runval;
using testsupport::PtyPeer;

namespace {

constexpr int kInstrumentPort = 3;
constexpr int kMeterPort = 4;
// The reply wait of an attempt, and the poll on top of it before the next attempt goes.
constexpr qint64 kReplyTimeMs = 2100;

enum class Fault { None, Late, Banner, Lost, Prompt, Xon };
struct FaultCase {
    Fault fault;
    const char* name;
};
const FaultCase kFaults[] = {{Fault::Late, "late answers"},
                             {Fault::Banner, "a power-on banner before the road"},
                             {Fault::Lost, "the road's first command lost on the line"},
                             {Fault::Prompt, "a prompt a moment after each answer"},
                             {Fault::Xon, "XON with each answer"}};

// One run of a road: the instrument on COM3 (and the meter on COM4) through the program's real
// ports and drivers, the window's events counted by a timer that ticks whenever they run.
class Line {
public:
    Line() {
        QFile map(dir.file(QStringLiteral("ComPorts.ini")));
        EXPECT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("COM3=" + instrument.devicePath().toLocal8Bit() +
                  "\nCOM4=" + meter.devicePath().toLocal8Bit() + "\n");
        map.close();
        ports.configure(dir.path(), 0);
        ports.setStatusSink(&status);
        clock.attach(ports.serialControl(), kInstrumentPort, instrument, &meter);
        meter.on("READ?\n", QByteArray("+1.00020000E+01\n"));

        RunContext& p = program;
        p.Roles.CalibratorModel = QStringLiteral("8405");
        p.Roles.CalibratorComPort = kInstrumentPort;
        p.Roles.TesterModel = QStringLiteral("8500");
        p.Roles.TesterComPort = kInstrumentPort;
        p.Roles.MeterModel = QStringLiteral("34401");
        p.Roles.MeterAddress = kMeterPort;
        instruments.CalibratorDetected = instruments.ElecTestCalDetected = true;
        instruments.CalibratorFirmware = 6;
        CurrentTestData& t = run.CurrentTest;
        t.ModelCode = QStringLiteral("8405");
        t.Function = QStringLiteral("1");
        t.FrequencyText = QStringLiteral("0");
        t.MeterFunction = QStringLiteral("DCV");
        t.MeterRange = QStringLiteral("10V");

        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [this] { tick(); });
        status.onWait = [this](bool begins) {
            if (begins)
                waits.push_back({clock.monotonicMs(), -1, 0, {}});
            else if (!waits.empty())
                waits.back().endMs = clock.monotonicMs();
        };
    }

    StandardDriver& driver(StandardRole role, const char* model) {
        drivers_.push_back(registry.make(role, QString::fromLatin1(model), parts));
        return *drivers_.back();
    }
    // The test screen's output and what it makes of the outcome; true when it was accepted.
    bool output(StandardDriver& d, const char* nominal) {
        run.TestDataInvalid = false;
        TakeDriverOutcome(
            run, dialogs,
            d.setOutput(OutputRequestFor(run, screen, nullptr, dialogs, QString::fromLatin1(nominal))));
        return !run.TestDataInvalid;
    }
    bool deviate(StandardDriver& d) {
        TakeDriverOutcome(run, dialogs, d.deviate(DeviationRequestFor(run, screen)));
        return !run.TestDataInvalid;
    }
    void readMeter() {
        const Reading reading = driver(StandardRole::Meter, "34401").takeReading();
        EXPECT_EQ(reading.text.trimmed(), QStringLiteral("+1.00020000E+01")) << reading.reason.toStdString();
    }

    // Marks the start and end of the road; the events counted from then on.
    void beginRoad() {
        roadFrom = clock.commandsReceived();
        roadStartMs = clock.monotonicMs();
        ticks.clear();
        ticker.start();
    }
    void endRoad() {
        ticker.stop();
        roadEndMs = clock.monotonicMs();
    }
    // The commands the instrument received on the road, a command repeated at once (an
    // attempt again, a poll) counted once.
    QList<QByteArray> roadCommands() const {
        QList<QByteArray> commands;
        int n = 0;
        for (const drivertest::MakerLineClock::Event& e : clock.log) {
            if (e.answered || n++ < roadFrom)
                continue;
            if (commands.isEmpty() || commands.back() != e.command)
                commands << e.command;
        }
        return commands;
    }
    // The commands received from `from` to `to` (the set-up, say), repeats counted once.
    QList<QByteArray> commandsBetween(int from, int to) const {
        QList<QByteArray> commands;
        int n = 0;
        for (const drivertest::MakerLineClock::Event& e : clock.log) {
            if (e.answered)
                continue;
            const int at = n++;
            if (at < from || at >= to)
                continue;
            if (commands.isEmpty() || commands.back() != e.command)
                commands << e.command;
        }
        return commands;
    }

    struct Tick {
        qint64 ms;
        QString status;
        bool waiting;
        qint64 waitingForMs; // how long the wait under way had lasted
    };
    struct Wait {
        qint64 beginMs;
        qint64 endMs;
        int ticks;
        QStringList said;
    };

    PtyPeer instrument;
    PtyPeer meter;
    testsupport::TempDir dir;
    RunContext program;
    RunSetup setup;
    TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    drivertest::MakerLineClock clock;
    testsupport::SimStatusSink status;
    GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    Ports ports{QuestionsThrough(dialogs), clock, gpib};
    DriverRegistry registry = DriverRegistry::standard();
    ScreenValues screen;
    InstrumentState instruments;
    DriverParts parts{ports,        QuestionsThrough(dialogs), clock,   program.Roles,
                      &instruments, &run.CurrentTest,          nullptr, &program.Paths};
    QTimer ticker;
    std::vector<Tick> ticks;
    std::vector<Wait> waits;
    int roadFrom = 0;
    qint64 roadStartMs = 0;
    qint64 roadEndMs = 0;

private:
    void tick() {
        const bool waiting = status.waitDepth > 0 && !waits.empty();
        ticks.push_back({clock.monotonicMs(), status.status, waiting,
                         waiting ? clock.monotonicMs() - waits.back().beginMs : 0});
        if (waiting) {
            ++waits.back().ticks;
            waits.back().said << status.status;
        }
    }

    std::vector<std::unique_ptr<StandardDriver>> drivers_;
};

// A road of the drivers' list as a run takes it: what sets the instrument up before (an output),
// and the road itself, true when it came out as it should (the output or step accepted, the
// reading the instrument's, the safe state without a box).
struct Play {
    std::function<void(Line&)> setUp;
    std::function<bool(Line&)> road;
    // How late the instrument answers under that fault: the multi-product calibrator 9 s; the
    // tester, whose set-up commands take one attempt of 2 s, within that time (its trip test's
    // poll waits for nothing).
    qint64 lateMs = 9000;
};

Play playOf(SendRoad road) {
    const auto dcOutput = [](Line& l) {
        ASSERT_TRUE(l.output(l.driver(StandardRole::Calibrator, "8405"), "10V"));
    };
    switch (road) {
    case SendRoad::Output:
        return {dcOutput,
                [](Line& l) { return l.output(l.driver(StandardRole::Calibrator, "8405"), "10V"); }};
    case SendRoad::DeviationStep:
        return {dcOutput, [](Line& l) {
                    l.screen.ScreenNominalValue = 10;
                    l.screen.ReadingValue = 10.002;
                    l.screen.ScreenUnitScale = 1;
                    return l.deviate(l.driver(StandardRole::Calibrator, "8405"));
                }};
    case SendRoad::ScopeStep:
        return {[](Line& l) {
                    l.run.CurrentTest.Function = QStringLiteral("2"); // timebase
                    l.screen.ScreenNominalValue = 1e-3;
                    ASSERT_TRUE(l.output(l.driver(StandardRole::OscCal, "8400"), ""));
                },
                [](Line& l) {
                    l.screen.ScopeDeviation = -1.5;
                    return l.deviate(l.driver(StandardRole::OscCal, "8400"));
                }};
    case SendRoad::Reading:
        return {dcOutput, [](Line& l) {
                    const Reading r = l.driver(StandardRole::Calibrator, "8405").takeReading();
                    return r.taken() && r.text == QStringLiteral("1");
                }};
    case SendRoad::TripTest:
        return {[](Line& l) {
                    l.run.CurrentTest.ModelCode = QStringLiteral("8500");
                    l.run.CurrentTest.TestKind = QStringLiteral("TripCurrent");
                    l.run.CurrentTest.MeterRange = QStringLiteral("0.04");
                    ASSERT_TRUE(l.output(l.driver(StandardRole::Tester, "8500"), "30mA"));
                },
                [](Line& l) {
                    // START pressed on the tester; the screen polls until it has the trip current,
                    // a pass with the window's events between two polls.
                    l.clock.startPressedMs = l.clock.monotonicMs();
                    StandardDriver& tester = l.driver(StandardRole::Tester, "8500");
                    for (int poll = 0; poll < 300; ++poll) {
                        const Reading r = tester.takeReading();
                        if (r.taken())
                            return r.text == QStringLiteral("25");
                        l.clock.waitWithEvents(GenFormLogic::kPassSeconds);
                    }
                    return false;
                },
                // Two polls of 0.1 s and a pass of 0.02 s make a round of 0.22 s: the answer comes
                // in the pass after the sixth round, between two polls.
                1530};
    case SendRoad::Reset:
        return {dcOutput, [](Line& l) {
                    StandardDrivers drivers(l.registry, l.parts);
                    drivers.choose();
                    ShowDriverBoxes(l.dialogs, SetStandardsSafe(drivers, l.run.Scripts.SavedComPort));
                    return l.dialogs.shown().empty();
                }};
    case SendRoad::Detection:
        break;
    }
    ADD_FAILURE() << "no play for the road " << SendRoadName(road).toStdString();
    return {};
}

// What the instrument receives on the road after it restarted, from what it received for its
// set-up and on the road without a fault.
QList<QByteArray> afterARestart(SendRoad road, const QList<QByteArray>& setUp,
                                const QList<QByteArray>& alone) {
    switch (road) {
    case SendRoad::Output: // the same output again, from the range on
        return setUp;
    case SendRoad::DeviationStep:
    case SendRoad::ScopeStep:
    case SendRoad::Reading:
    case SendRoad::TripTest: // what the output set, then the road
        return setUp + alone;
    case SendRoad::Reset: // standby needs nothing set up
    case SendRoad::Detection:
        return alone;
    }
    return {};
}

struct Outcome {
    QList<QByteArray> setUp;
    QList<QByteArray> road;
    qint64 roadMs = 0;
};

// Runs the road's play under the fault, with or without the meter read between; checks what
// holds whatever the fault.
Outcome runRoad(SendRoad road, Fault fault, bool meterBetween) {
    Line line;
    drivertest::MakerLineClock& clock = line.clock;
    const Play play = playOf(road);
    Outcome out;
    if (!play.setUp)
        return out;
    if (fault == Fault::Late)
        clock.lateMs = play.lateMs;
    if (fault == Fault::Prompt) {
        clock.afterEachAnswer = ">";
        clock.afterEachAnswerApart = true;
    }
    if (fault == Fault::Xon)
        clock.afterEachAnswer = "\x11";
    play.setUp(line);
    const int setUpEnd = clock.commandsReceived();
    out.setUp = line.commandsBetween(0, setUpEnd);
    if (meterBetween)
        line.readMeter();
    if (fault == Fault::Banner)
        clock.say("Multi-Product Calibrator V6.00\r\n");
    if (fault == Fault::Lost)
        clock.lostCommand = clock.commandsReceived();
    line.status.setStatusText(QString());
    line.beginRoad();
    EXPECT_TRUE(play.road(line)) << "the road did not come out as it should";
    line.endRoad();
    out.road = line.roadCommands();
    out.roadMs = line.roadEndMs - line.roadStartMs;
    EXPECT_TRUE(clock.settled) << "the peers did not answer in time";
    EXPECT_EQ(line.dialogs.pending(), 0U);

    // The meter's port gets the meter's commands and nothing else.
    if (meterBetween) {
        EXPECT_EQ(line.meter.received(), QByteArray("*CLS\nSYST:REM\nREAD?\n"));
    }
    // No command goes while the instrument owes an answer to another: an answer that came
    // would be taken for the new command's.
    for (const std::string& sent : clock.sentWhileOwed())
        ADD_FAILURE() << sent;

    // The window's events ran all along the road, at least once a second, and a wait that
    // lasted said on the status line what it waited for.
    qint64 last = line.roadStartMs;
    for (const Line::Tick& t : line.ticks) {
        EXPECT_LE(t.ms - last, 1000) << "no event served from " << last << " to " << t.ms << " ms";
        last = t.ms;
        if (t.waiting && t.waitingForMs >= 300) {
            EXPECT_TRUE(t.status.contains(QStringLiteral(": waiting for "))) << t.status.toStdString();
        }
    }
    EXPECT_LE(line.roadEndMs - last, 1000) << "no event served from " << last << " ms to the road's end";
    for (const Line::Wait& w : line.waits) {
        if (w.endMs - w.beginMs >= 300 && w.beginMs >= line.roadStartMs) {
            EXPECT_GT(w.ticks, 0) << "a wait of " << w.endMs - w.beginMs << " ms served no event";
        }
    }
    if (out.roadMs > 3000) {
        bool said = false;
        for (const Line::Tick& t : line.ticks)
            said = said || t.status.contains(QStringLiteral(": waiting for "));
        EXPECT_TRUE(said) << "a road of " << out.roadMs << " ms never said what it waited for";
    }
    return out;
}

std::string listed(const QList<QByteArray>& commands) {
    return commands.join(' ').toStdString();
}

// One table: every road of the drivers' list, by fault, by layout of the ports.
TEST(SendRoads, EveryRoadHoldsAgainstEachFaultOfTheLineOnOneOrTwoPorts) {
    for (const SendRoad road : kRunSendRoads) {
        for (const bool meterBetween : {false, true}) {
            SCOPED_TRACE(SendRoadName(road).toStdString() +
                         (meterBetween ? ", a meter read between" : ", alone"));
            const Outcome alone = runRoad(road, Fault::None, meterBetween);
            ASSERT_FALSE(alone.road.isEmpty());
            for (const FaultCase& f : kFaults) {
                SCOPED_TRACE(f.name);
                const Outcome got = runRoad(road, f.fault, meterBetween);
                switch (f.fault) {
                case Fault::Banner:
                    EXPECT_EQ(got.road, afterARestart(road, alone.setUp, alone.road))
                        << listed(got.road) << " | set-up " << listed(alone.setUp);
                    break;
                case Fault::Lost:
                    // One reply's time to find it lost, and well under a second more for what an
                    // instrument that was only busy would still owe.
                    EXPECT_LE(got.roadMs, alone.roadMs + kReplyTimeMs + 800);
                    [[fallthrough]];
                default:
                    EXPECT_EQ(got.road, alone.road) << "nothing sent again: " << listed(got.road);
                }
            }
        }
    }
}

} // namespace

namespace {

// An event served during a wait that asks for another exchange, or for the control on another
// port, is refused (a fault of whoever asked) and the line is left to the exchange under way.
TEST(SendRoads, AnExchangeAskedForDuringAWaitIsRefusedAndTheLineLeftAlone) {
    Line line;
    line.clock.lateMs = 3000;
    QStringList refused;
    QTimer intruder;
    intruder.setInterval(0);
    QObject::connect(&intruder, &QTimer::timeout, [&] {
        if (line.status.waitDepth == 0 || !refused.isEmpty())
            return;
        for (const auto& ask : std::initializer_list<std::function<void()>>{
                 [&] { line.ports.serial().CalibratorCommand(QStringLiteral("X")); },
                 [&] { line.ports.serial().usePort(kMeterPort); }}) {
            try {
                ask();
            } catch (const std::logic_error& e) {
                refused << QString::fromLatin1(e.what());
            }
        }
    });
    intruder.start();
    EXPECT_TRUE(line.output(line.driver(StandardRole::Calibrator, "8405"), "10V"));
    intruder.stop();
    ASSERT_EQ(refused.size(), 2) << refused.join(" | ").toStdString();
    EXPECT_TRUE(refused[0].startsWith(
        QStringLiteral("CalibratorCommand was asked while an exchange with COM3 waited")))
        << refused[0].toStdString();
    EXPECT_EQ(line.roadCommands(), (QList<QByteArray>{"R3", "O10", "S0"}));
    EXPECT_EQ(line.meter.received(), QByteArray());
    EXPECT_EQ(line.ports.serialControl().commPort(), kInstrumentPort);
}

} // namespace
