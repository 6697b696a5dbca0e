// A reading's way from the text a meter sends to the judged result the run stores, on every
// screen that judges a number. The unit-sourced screen reads it from a real model's driver: the
// 8840 passes its reply on as sent, the 3458 through the drivers' overload rule, the electrical
// test calibrator (a tester's output) and the multi-product calibrator's input scale it. The
// calibrator-sourced screen takes the 8840's reply from its readback loop and takes it typed,
// and takes the reading after an earlier one from the unit's control program and its readback
// loop;
// the value and oscilloscope screens take it typed. Each screen judges it against the test's
// nominal, tolerances and uncertainty as a test record gives them, asks its
// out-of-specification question, and the judged result is stored as the results table holds it
// and as the final save writes it into its columns of 14 characters.
//
// What holds for any text: a reading that arrives is judged; one of the overload's size fails,
// shows its side and is stored failed (its size as the screen shows it, in the test's unit:
// 1E+13 V on a 10 mV test is an overload of 1E+16 mV); no text shown or stored names a number that is not
// finite or writes more digits than a double holds; the question gives the per cent as it is stored (no sign,
// ">999" beyond); a stored value keeps its unit and its size in its column. Each input runs in the C locale
// and in two comma ones (de_DE, fr_FR): the screens judge and store a reading the same in all three, unless
// the text is one a locale's digit grouping reads otherwise ("1.234,5" typed in German).
//
// The input's NUL-separated fields: the reading text; the test's Test_Value, Tolerance(+Value)
// and OUTPUT_TO_5051 (the limits), Uncertainties; the decimal places of the value and of the
// reading (one digit each, "-" for none). A test no procedure can hold is skipped: a nominal or
// a limit that is itself of the overload's size, which no reading could be told from.
#include "FuzzSupport.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/MeterReads.h"
#include "calibration-run/instruments/drivers/Readbacks.h"
#include "calibration-run/instruments/drivers/Reading.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/maths/DisplayPatterns.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/GenFormLogic.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ReadbackLoop.h"
#include "calibration-run/testing/screens/ScopeFormLogic.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/services/Clock.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <deque>
#include <functional>
#include <QRegularExpression>

using namespace fuzzsupport;

namespace {

constexpr size_t kFields = 7;
// The longest number a reading is shown or stored with: below the overload's size 15 whole
// digits and 8 decimals with a sign ("-999999999999999.99999999"); from it on the scientific
// form ("-1.79769313486232E+308").
constexpr qsizetype kLongestNumber = 25;
// The width of the results' value columns the final save writes.
constexpr int kStoredValueWidth = 14;

// The stored rows and verdicts of the input in the locale it runs in, to compare between locales.
QStringList* outcomes = nullptr;

QString field(const std::vector<QByteArray>& in, size_t i) {
    return QString::fromUtf8(in[i]);
}

int decimalsOf(const QString& text) {
    return !text.isEmpty() && text.front().isDigit() ? text.front().digitValue() : -1;
}

bool overloadSize(double value) {
    return !(std::fabs(value) < runval::kOverloadReading);
}

// A test a procedure can hold: its nominal and limits are finite numbers below the overload's
// size.
bool heldByAProcedure(const std::vector<QByteArray>& in) {
    QString unit;
    const double nominal = common::text::ReadStoredNumber(field(in, 1)).scaled(unit);
    const runval::TestLimits limits = runval::TestLimitsOf(field(in, 2), field(in, 3));
    return !(isFinite(nominal) && overloadSize(nominal)) && !overloadSize(limits.UpperTolerance) &&
           !overloadSize(limits.LowerTolerance);
}

// The reply a model's driver makes of the text its instrument sends.
using ModelReply = std::function<runval::Reading(const QString& sent)>;

// The unit-sourced screen's instrument: answers each reading once through its model's reply,
// then none.
class ModelMeter : public runval::StandardDriver {
public:
    ModelMeter(const runval::DriverParts& parts, ModelReply reply)
        : StandardDriver(parts, runval::StandardRole::Meter), reply_(std::move(reply)) {}
    runval::Reading takeReading(const runval::CancelToken&) override {
        if (sent.empty())
            return runval::Reading::none(QStringLiteral("No reply"));
        const QString s = sent.front();
        sent.pop_front();
        return reply_(s);
    }
    std::deque<QString> sent;

private:
    ModelReply reply_;
};

// The readback part of the before commands: each pass reads the 8840 once more, then nothing.
// The unit's control program answers from the same replies.
class ReadbackHooks : public runval::ScreenHooks {
public:
    explicit ReadbackHooks(runval::TestRun& run) : run_(run) {}
    void RunCommandScript(const QString&, const runval::ScreenValues&) override {
        run_.Scripts.ScriptMeas = replies.empty() ? QString() : replies.front();
        if (!replies.empty())
            replies.pop_front();
    }
    ExternalReading RunExternalControlProgram(const QString&, const QString&, double /*perSpec*/) override {
        ExternalReading answer{replies.empty() ? QString() : replies.front(), false, 0};
        if (!replies.empty())
            replies.pop_front();
        return answer;
    }
    std::deque<QString> replies;

private:
    runval::TestRun& run_;
};

// What must hold of a judged reading: an overload fails; its reading is finite.
void checkJudged(const runval::JudgedResult& r, const QString& screen) {
    if (overloadSize(r.reading))
        require(r.letter == QLatin1String("F"), screen + QStringLiteral(": an overload was not failed"));
    require(isFinite(r.reading), screen + QStringLiteral(": a reading that is not finite"));
}

void checkShown(const QString& shown, const QString& what) {
    require(!namesNonFinite(shown), what + QStringLiteral(" names a number that is not finite: ") + shown);
}

// A number followed by its unit (the unit is the test's own text): the number is finite and
// no longer than a double's.
void checkNumber(const QString& shown, const QString& what) {
    const QString number = shown.left(shown.size() - common::text::UnitOf(shown).size());
    checkShown(number, what);
    require(number.trimmed().size() <= kLongestNumber, what + QStringLiteral(" is not readable: ") + shown);
}

// The out-of-specification question names the per cent as the screen shows it: no sign, a whole
// number up to 999, ">999" beyond.
QString checkQuestion(const QString& question, double perSpec, const QString& screen) {
    const QString where = screen + QStringLiteral(": the out-of-specification question");
    checkShown(question, where);
    if (!(std::fabs(perSpec) < 100))
        require(!question.isEmpty(), where + QStringLiteral(" was not asked"));
    if (question.isEmpty())
        return {};
    static const QRegularExpression number(QStringLiteral("is (\\d{1,3}|>999)% of"));
    const QRegularExpressionMatch m = number.match(question);
    require(m.hasMatch(), where + QStringLiteral(" is not readable: ") + question);
    return m.captured(1);
}

// A value the final save writes into its column of 14: it fits, keeps its unit and its size.
void checkSaved(const QString& value, const QString& what) {
    const QString saved = common::text::FittedValueText(value, kStoredValueWidth);
    // The unit without the blanks around the value: the save takes them off a value it shortens
    // and keeps those of one that fits ("10 " stays whole).
    const QString unit = common::text::UnitOf(value.trimmed());
    const double original = common::text::ReadStoredNumber(value.trimmed()).largestOrValue();
    if (saved == value && value.size() > kStoredValueWidth)
        return; // no number with room beside its unit: left whole for the save to name
    require(saved.size() <= kStoredValueWidth, what + QStringLiteral(" does not fit its column: ") + saved);
    require(common::text::UnitOf(saved.trimmed()) == unit, what + QStringLiteral(" lost its unit: ") + saved);
    // Within half a unit of its last digit.
    static const QRegularExpression digits(QStringLiteral("^[+-]?\\d*[.,]?(\\d*)(?:E([+-]\\d+))?"));
    const QRegularExpressionMatch m = digits.match(saved);
    const double lastDigit = std::pow(10.0, m.captured(2).toInt() - m.capturedLength(1));
    const double kept = common::text::ReadStoredNumber(saved).largestOrValue();
    require(std::fabs(kept - original) <= 0.51 * lastDigit + std::fabs(original) * 1e-12,
            what + QStringLiteral(" lost its size: ") + value + QStringLiteral(" saved as ") + saved);
}

// The stored row: the reading and applied value are readable numbers that the final save keeps,
// the per-cent its text, and the question's per cent is the stored one.
void checkStored(const runval::JudgedResult& r, const runval::CurrentTestData& test,
                 const runval::DecimalFormats& formats, const QString& asked, const QString& screen) {
    runval::RunResultsTable results;
    results.reset(1);
    runval::StoreTestResult(
        results, 1, r, runval::StoreInputs{test, 1, 0, 80, formats.valuePattern, formats.readingPattern});
    const runval::ResultRow& row = results.row(1);
    const QString where = screen + QStringLiteral(": the stored ");
    if (outcomes) {
        QStringList cells{screen, r.letter};
        for (int column = 0; column < runval::ResultRow::ColumnCount; ++column)
            cells << row[column];
        *outcomes << cells.join(QLatin1Char('|'));
    }
    for (const int column : {runval::ResultRow::Result_Value_B, runval::ResultRow::Applied_Value_B}) {
        checkNumber(row[column], where + QStringLiteral("value"));
        checkSaved(row[column], where + QStringLiteral("value"));
    }
    const QString stored = row[runval::ResultRow::Per_Spec_B];
    require(stored == runval::PerSpecText(r.perSpec), where + QStringLiteral("per cent"));
    // One per cent, shown and stored: the stored form differs only at 999 itself (">999" there).
    if (!asked.isEmpty())
        require(stored.trimmed() == asked ||
                    (asked == QLatin1String("999") && stored == QLatin1String(">999")),
                where + QStringLiteral("per cent ") + stored + QStringLiteral(" is not the asked ") + asked);
}

// The reading the unit-sourced screen reads from a driver's reply: none when the reply is none
// or names no number.
bool arrives(const runval::Reading& reply) {
    return reply.taken() && runval::IsReading(runval::ReadingNumberText(reply.text.trimmed()));
}

void setUp(runval::TestRun& run, const std::vector<QByteArray>& in, const runval::DecimalFormats& formats,
           const char* kind, const char* model) {
    run.RunResults.reset(1);
    run.TestNumber = 1;
    run.MarginalPass = 80;
    run.ValuePattern = formats.valuePattern;
    run.ReadingPattern = formats.readingPattern;
    auto& t = run.CurrentTest;
    t.Title = QStringLiteral("Reading");
    t.TestKind = QLatin1String(kind);
    t.Function = QStringLiteral("1");
    t.NominalText = field(in, 1);
    QString unit;
    const double nominal = common::text::ReadStoredNumber(t.NominalText).scaled(unit);
    t.NominalNumber = isFinite(nominal) ? nominal : 0;
    t.NominalUnit = unit;
    t.PlusLimitText = field(in, 2);
    t.MinusLimitText = field(in, 3);
    t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
    t.UncertaintyText = field(in, 4);
    t.ModelCode = QLatin1String(model);
    t.MeterFunction = QStringLiteral("DCV");
    t.InstRange = QStringLiteral("10V");
    t.ProceedOnPass = QStringLiteral("N");
    t.DecimalPlaces = std::max(0, decimalsOf(field(in, 5)));
}

struct Fixture {
    SilentDialogs dialogs;
    runval::ScreenHooks hooks;
    runval::RunContext program;
    runval::RunSetup setup;
    common::VirtualClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::InstrumentState instruments;
};

// The unit-sourced screen with the model's driver: the reading as sent, twice, each judged on a
// pass of the reading loop.
void unitSourced(Fixture& f, const std::vector<QByteArray>& in, const runval::DecimalFormats& formats,
                 const char* kind, const char* model, const ModelReply& reply) {
    const QString screen = QStringLiteral("GenForm ") + QLatin1String(model);
    const QString reading = field(in, 0);
    runval::TestRun run{f.program, f.program.Roles, f.setup};
    setUp(run, in, formats, kind, model);
    runval::DriverParts parts{f.ports,        runval::QuestionsThrough(f.dialogs),
                              f.clock,        f.program.Roles,
                              &f.instruments, &run.CurrentTest};
    ModelMeter meter{parts, reply};
    meter.sent = {reading, reading};
    runval::GenFormLogic logic(run, f.dialogs, f.hooks, f.clock, &meter, nullptr);
    if (!logic.load(runval::GenFormRecord{}))
        return;
    const bool arriving = arrives(reply(reading));
    for (int pass = 0; pass < 2; ++pass) {
        (void)logic.pass();
        (void)logic.look().liveListLine();
        checkShown(runval::DeviationText(logic.values().PerSpec), screen + QStringLiteral(": the deviation"));
        if (!arriving)
            continue;
        require(logic.hasReading(), screen + QStringLiteral(": a reading that arrived was not judged"));
        const bool overload = overloadSize(logic.values().ReadingValue);
        if (overload) {
            const QString side =
                logic.values().PerSpec < 0 ? QStringLiteral(" UNDERRANGE") : QStringLiteral(" OVERRANGE");
            require(logic.view().readPanel == side,
                    screen + QStringLiteral(": an overload's panel: ") + logic.view().readPanel);
            require(logic.view().checkConnections,
                    screen + QStringLiteral(": an overload without its warning"));
        } else {
            checkNumber(logic.view().readPanel, screen + QStringLiteral(": the reading panel"));
        }
        checkJudged(logic.result(), screen);
        const QString asked = checkQuestion(logic.look().outOfSpecText(), logic.values().PerSpec, screen);
        checkStored(logic.result(), run.CurrentTest, formats, asked, screen);
    }
}

void judgeEverywhere(const std::vector<QByteArray>& in) {
    if (!heldByAProcedure(in))
        return;
    const QString reading = field(in, 0);
    const runval::DecimalFormats formats =
        runval::SetDecimalFormats(std::max(0, decimalsOf(field(in, 5))), decimalsOf(field(in, 6)));
    Fixture f;
    const runval::MeterReadContext dcv{QStringLiteral("DCV"), QStringLiteral("10V")};
    const auto sentOnce = [](const QString& sent) {
        // The instrument answers once; a second ask gets nothing.
        return [sent, asked = false](const QString&) mutable {
            const QString answer = asked ? QString() : sent;
            asked = true;
            return answer;
        };
    };

    // The unit-sourced screen: reference meters on the bus, a tester's output read by the
    // electrical test calibrator, and the multi-product calibrator's input.
    unitSourced(f, in, formats, "Falwick", "8840", [&](const QString& sent) {
        return runval::meterBusReading(QStringLiteral("8840"), sent, dcv);
    });
    unitSourced(f, in, formats, "Falwick", "3458", [&](const QString& sent) {
        return runval::meterBusReading(QStringLiteral("3458"), sent, dcv);
    });
    unitSourced(f, in, formats, "TestVolt", "8500", [&](const QString& sent) {
        return runval::ReadElectricalTestCalibrator(sentOnce(sent), f.ports.status(), f.clock,
                                                    QStringLiteral("TestVolt"), 5.0f);
    });
    unitSourced(f, in, formats, "Falwick", "8400", [&](const QString& sent) {
        return runval::ReadMultiProductInput(sentOnce(sent), f.ports.status(), QStringLiteral("1"),
                                             field(in, 1));
    });

    // The calibrator-sourced screen's readback loop: the 8840's reply, read on each pass. An
    // overload is the reading too, listed as "-".
    {
        const QString screen = QStringLiteral("MulForm readback");
        runval::TestRun run{f.program, f.program.Roles, f.setup};
        setUp(run, in, formats, "Dorvanex", "DEMO");
        run.CurrentTest.InputMethod = QStringLiteral("IEEE");
        ReadbackHooks hooks(run);
        runval::MulFormLogic logic(run, f.dialogs, hooks, nullptr);
        const runval::Reading reply = runval::meterBusReading(QStringLiteral("8840"), reading, dcv);
        if (logic.load() && reply.taken() && !reply.text.isEmpty()) {
            run.Scripts.ScriptMeas = reply.text;
            hooks.replies = {reply.text};
            (void)logic.loops().runReadback(f.clock,
                                            {QStringLiteral("READ?"), QString(), 1, QStringLiteral("N")}, {});
            require(!logic.loops().entryText().isEmpty(),
                    screen + QStringLiteral(": the reply was not read"));
            if (logic.loops().entryText() == QLatin1String("<OVERRANGE>"))
                require(logic.liveReadingText() == QLatin1String("-"),
                        screen + QStringLiteral(": an overload's list line: ") + logic.liveReadingText());
            require(logic.hasReading(), screen + QStringLiteral(": a reading that arrived was not judged"));
            checkNumber(logic.numberBoxText(), screen + QStringLiteral(": the number box"));
            checkJudged(logic.result(), screen);
            const QString asked = checkQuestion(logic.look().outOfSpecText(), logic.values().PerSpec, screen);
            checkStored(logic.result(), run.CurrentTest, formats, asked, screen);
        }
    }

    // The calibrator-sourced screen after an earlier reading (the test's nominal as the meter
    // reads it): the unit's control program answers it and then the reading, and so does the
    // readback loop. An overload shown is the reading: never the earlier one's verdict.
    for (const bool readback : {false, true}) {
        const QString screen = readback ? QStringLiteral("MulForm readback after a reading")
                                        : QStringLiteral("MulForm control program after a reading");
        runval::TestRun run{f.program, f.program.Roles, f.setup};
        setUp(run, in, formats, "Dorvanex", "DEMO");
        run.CurrentTest.InputMethod = QStringLiteral("IEEE");
        run.CurrentTest.ExtConProg = QStringLiteral("meter.exe");
        const QString earlier = run.CurrentTest.NominalText.trimmed();
        ReadbackHooks hooks(run);
        hooks.replies = {earlier, reading};
        runval::MulFormLogic logic(run, f.dialogs, hooks, nullptr);
        if (!logic.load() || earlier.isEmpty() || reading.trimmed().isEmpty())
            continue;
        QString entry;
        if (readback) {
            run.Scripts.ScriptMeas = hooks.replies.front();
            hooks.replies.pop_front();
            (void)logic.loops().runReadback(f.clock,
                                            {QStringLiteral("READ?"), QString(), 1, QStringLiteral("N")}, {});
            entry = logic.loops().entryText();
        } else {
            runval::MulFormView view;
            (void)logic.loops().RunExtProg(view);
            entry = logic.loops().RunExtProg(view).entry;
        }
        if (entry != QLatin1String("<OVERRANGE>"))
            continue;
        require(logic.hasReading(), screen + QStringLiteral(": an overload shown was not judged"));
        require(logic.liveReadingText() == QLatin1String("-"),
                screen + QStringLiteral(": an overload's list line: ") + logic.liveReadingText());
        require(overloadSize(logic.result().reading / logic.values().ScreenUnitScale),
                screen + QStringLiteral(": an overload shown stored the earlier reading"));
        checkJudged(logic.result(), screen);
        const QString asked = checkQuestion(logic.look().outOfSpecText(), logic.values().PerSpec, screen);
        // Out of specification: its own per cent from 100 on (an overload only in the test's unit
        // may be near its tolerance in volts), ">999" beyond.
        require(asked == QLatin1String(">999") || asked.toInt() >= 100,
                screen + QStringLiteral(": an overload's question: ") + asked);
        checkStored(logic.result(), run.CurrentTest, formats, asked, screen);
    }

    // The calibrator-sourced screen: the reading typed into its entry box (a box of blanks holds
    // none).
    {
        const QString screen = QStringLiteral("MulForm");
        runval::TestRun run{f.program, f.program.Roles, f.setup};
        setUp(run, in, formats, "Dorvanex", "DEMO");
        runval::MulFormLogic logic(run, f.dialogs, f.hooks, nullptr);
        if (logic.load() && runval::MulFormLogic::entryProcessed(reading)) {
            require(!reading.trimmed().isEmpty(), screen + QStringLiteral(": blanks taken as a reading"));
            logic.processReading(reading);
            checkNumber(logic.numberBoxText(), screen + QStringLiteral(": the number box"));
            (void)logic.look().liveListLine();
            checkShown(logic.look().deviationText(), screen + QStringLiteral(": the deviation"));
            checkJudged(logic.result(), screen);
            const QString asked = checkQuestion(logic.look().outOfSpecText(), logic.values().PerSpec, screen);
            checkStored(logic.result(), run.CurrentTest, formats, asked, screen);
        }
    }

    // The value screen: the reading typed (an overload is the reading there too).
    {
        const QString screen = QStringLiteral("ValueForm");
        runval::TestRun run{f.program, f.program.Roles, f.setup};
        setUp(run, in, formats, "Value", "DEMO");
        runval::ValueFormLogic logic(run, f.dialogs, f.hooks);
        using Entry = runval::ValueFormLogic::Entry;
        const Entry entry = logic.load() ? logic.processReading(reading) : Entry::Empty;
        if (entry == Entry::Taken || entry == Entry::Overrange) {
            require(logic.hasReading(), screen + QStringLiteral(": a reading that arrived was not judged"));
            checkShown(logic.deviationText(), screen + QStringLiteral(": the deviation"));
            (void)logic.reading().liveListLine();
            checkJudged(logic.result(), screen);
            const QString asked = checkQuestion(logic.outOfSpecText(), logic.result().perSpec, screen);
            checkStored(logic.result(), run.CurrentTest, formats, asked, screen);
        }
    }

    // The oscilloscope screen: the value the oscilloscope shows, typed.
    {
        const QString screen = QStringLiteral("ScopeForm");
        runval::TestRun run{f.program, f.program.Roles, f.setup};
        setUp(run, in, formats, "Harnlode", "DEMO");
        run.CurrentTest.InputMethod = QStringLiteral("KB");
        runval::ScopeFormLogic logic(run, f.dialogs, f.hooks, nullptr);
        logic.load();
        if (logic.manualEntry(reading)) {
            checkShown(runval::DeviationText(logic.values().PerSpec),
                       screen + QStringLiteral(": the deviation"));
            (void)logic.reading().liveListLine();
            checkJudged(logic.result(), screen);
            const QString asked = checkQuestion(logic.outOfSpecText(), logic.values().PerSpec, screen);
            checkStored(logic.result(), run.CurrentTest, formats, asked, screen);
        }
    }

    // The settling texts of the readback loop over the per-cents of such readings.
    {
        runval::ReadbackSettler settler(QStringLiteral("5%"), 3, QStringLiteral("Stabilising..."));
        const double value = common::text::ReadStoredNumber(reading).largestOrValue();
        QString info;
        for (const double perSpec :
             {runval::PerSpecOf(value, 0, 1), 0.0, runval::PerSpecOf(value, 0, 1e-30)}) {
            (void)settler.pass(perSpec, value, 1, info);
            checkShown(info, QStringLiteral("the settling text"));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> in = parts(data, size, kFields);
    const QLocale before;
    const QLocale locales[] = {QLocale::c(), QLocale(QStringLiteral("de_DE")),
                               QLocale(QStringLiteral("fr_FR"))};
    QStringList seen[std::size(locales)];
    bool grouped = false; // a locale's grouping reads the text otherwise
    for (size_t i = 0; i < std::size(locales); ++i) {
        QLocale::setDefault(locales[i]);
        const QString reading = field(in, 0).trimmed();
        grouped = grouped || common::text::UngroupedNumberText(reading, locales[i]) != reading;
        outcomes = &seen[i];
        judgeEverywhere(in);
        outcomes = nullptr;
    }
    QLocale::setDefault(before);
    for (size_t i = 1; i < std::size(locales) && !grouped; ++i) {
        require(seen[i].size() == seen[0].size(),
                QStringLiteral("judged on other screens in ") + locales[i].name());
        for (qsizetype k = 0; k < seen[0].size(); ++k)
            require(seen[i][k] == seen[0][k], QStringLiteral("judged or stored otherwise in ") +
                                                  locales[i].name() + QStringLiteral(": ") + seen[i][k] +
                                                  QStringLiteral(" where C gives ") + seen[0][k]);
    }
    return 0;
}
