// A reading's way from the text a meter sends to the judged result the run stores: the unit-
// sourced screen takes it from its meter (as sent, and as the drivers' overload rule gives
// it), the calibrator screen and the value screen take it typed; each judges it against the
// test's nominal, tolerances and uncertainty as a test record gives them, asks its
// out-of-specification question, and the judged result is stored as the results table holds
// it. Whatever the texts hold (an overload's 9.9E+37, infinities and not-a-number as meters
// write them, exponents past any double), a reading of the overload's size fails, and no text
// shown or stored names a number that is not finite or writes more digits than a double holds.
//
// The input's NUL-separated fields: the reading text; the test's Test_Value, Tolerance(+Value)
// and OUTPUT_TO_5051 (the limits), Uncertainties; the decimal places of the value and of the
// reading (one digit each, "-" for none).
#include "FuzzSupport.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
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
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/services/Clock.h"
#include "common/text/EngValue.h"

#include <cmath>
#include <deque>
#include <memory>
#include <QRegularExpression>

using namespace fuzzsupport;

namespace {

constexpr size_t kFields = 7;
// The longest number a reading is shown or stored with: below the overload's size 15 whole
// digits and 8 decimals with a sign ("-999999999999999.99999999"); from it on the scientific
// form ("-1.79769313486232E+308").
constexpr qsizetype kLongestNumber = 25;

QString field(const std::vector<QByteArray>& in, size_t i) {
    return QString::fromUtf8(in[i]);
}

int decimalsOf(const QString& text) {
    return !text.isEmpty() && text.front().isDigit() ? text.front().digitValue() : -1;
}

// The meter: answers each of its readings once, then none.
class ScriptedMeter : public runval::StandardDriver {
public:
    explicit ScriptedMeter(const runval::DriverParts& parts)
        : StandardDriver(parts, runval::StandardRole::Meter) {}
    runval::Reading takeReading(const runval::CancelToken&) override {
        if (readings.empty())
            return runval::Reading::none(QStringLiteral("No reply"));
        const QString r = readings.front();
        readings.pop_front();
        return runval::Reading::of(r);
    }
    std::deque<QString> readings;
};

// What must hold of a judged reading: an overload fails; its per-cent and its texts are
// readable.
void checkJudged(const runval::JudgedResult& r, const char* screen) {
    const QString where = QLatin1String(screen);
    if (!(std::fabs(r.reading) < runval::kOverloadReading) && !r.letter.isEmpty())
        require(r.letter == QLatin1String("F"), where + QStringLiteral(": an overload was not failed"));
    require(isFinite(r.reading), where + QStringLiteral(": a reading that is not finite"));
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

// The out-of-specification question names a whole per cent or the form of one beyond 999.
void checkQuestion(const QString& question, double perSpec, const char* screen) {
    const QString where = QLatin1String(screen) + QStringLiteral(": the out-of-specification question");
    checkShown(question, where);
    if (!(std::fabs(perSpec) < 100))
        require(!question.isEmpty(), where + QStringLiteral(" was not asked"));
    if (question.isEmpty())
        return;
    static const QRegularExpression number(QStringLiteral("is (-?\\d{1,15}|>999|<-999)% of"));
    require(number.match(question).hasMatch(), where + QStringLiteral(" is not readable: ") + question);
}

// The stored row: the reading and applied value are readable numbers, the per-cent its text.
void checkStored(const runval::JudgedResult& r, const runval::CurrentTestData& test,
                 const runval::DecimalFormats& formats, const char* screen) {
    runval::RunResultsTable results;
    results.reset(1);
    runval::StoreTestResult(
        results, 1, r, runval::StoreInputs{test, 1, 0, 80, formats.valuePattern, formats.readingPattern});
    const runval::ResultRow& row = results.row(1);
    const QString where = QLatin1String(screen) + QStringLiteral(": the stored ");
    for (const int column : {runval::ResultRow::Result_Value_B, runval::ResultRow::Applied_Value_B})
        checkNumber(row[column], where + QStringLiteral("value"));
    require(row[runval::ResultRow::Per_Spec_B] == runval::PerSpecText(r.perSpec),
            where + QStringLiteral("per cent"));
}

void setUp(runval::TestRun& run, const std::vector<QByteArray>& in, const runval::DecimalFormats& formats,
           const char* kind) {
    run.RunResults.reset(1);
    run.TestNumber = 1;
    run.MarginalPass = 80;
    run.ValuePattern = formats.valuePattern;
    run.ReadingPattern = formats.readingPattern;
    auto& t = run.CurrentTest;
    t.Title = QStringLiteral("Reading");
    t.TestKind = QLatin1String(kind);
    t.NominalText = field(in, 1);
    QString unit;
    const double nominal = common::text::ParseEngValue(t.NominalText, unit);
    t.NominalNumber = isFinite(nominal) ? nominal : 0;
    t.NominalUnit = unit;
    t.PlusLimitText = field(in, 2);
    t.MinusLimitText = field(in, 3);
    t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
    t.UncertaintyText = field(in, 4);
    t.ModelCode = QStringLiteral("DEMO");
    t.MeterFunction = QStringLiteral("DCV");
    t.ProceedOnPass = QStringLiteral("N");
    t.DecimalPlaces = std::max(0, decimalsOf(field(in, 5)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> in = parts(data, size, kFields);
    const QString reading = field(in, 0);
    const runval::DecimalFormats formats =
        runval::SetDecimalFormats(std::max(0, decimalsOf(field(in, 5))), decimalsOf(field(in, 6)));
    SilentDialogs dialogs;
    runval::ScreenHooks hooks;
    runval::RunContext program;
    runval::RunSetup setup;

    // The unit-sourced screen: the meter's text as the drivers' overload rule gives it, then
    // as sent, each judged on a pass of the reading loop.
    {
        runval::TestRun run{program, program.Roles, setup};
        setUp(run, in, formats, "Falwick");
        common::VirtualClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
        runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
        runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
        runval::InstrumentState instruments;
        runval::DriverParts driverParts{
            ports, runval::QuestionsThrough(dialogs), clock, program.Roles, &instruments, &run.CurrentTest};
        ScriptedMeter meter{driverParts};
        meter.readings = {runval::overloadChecked(reading), reading};
        runval::GenFormLogic logic(run, dialogs, hooks, clock, &meter, nullptr);
        if (logic.load(runval::GenFormRecord{})) {
            for (int pass = 0; pass < 2; ++pass) {
                (void)logic.pass();
                checkNumber(logic.view().readPanel, QStringLiteral("GenForm: the reading panel"));
                (void)logic.look().liveListLine();
                checkShown(runval::DeviationText(logic.values().PerSpec),
                           QStringLiteral("GenForm: the deviation"));
                if (logic.hasReading()) {
                    checkJudged(logic.result(), "GenForm");
                    checkQuestion(logic.look().outOfSpecText(), logic.values().PerSpec, "GenForm");
                    checkStored(logic.result(), run.CurrentTest, formats, "GenForm");
                }
            }
        }
    }

    // The calibrator screen: the reading typed into its entry box.
    {
        runval::TestRun run{program, program.Roles, setup};
        setUp(run, in, formats, "Dorvanex");
        runval::MulFormLogic logic(run, dialogs, hooks, nullptr);
        if (logic.load() && runval::MulFormLogic::entryProcessed(reading)) {
            logic.processReading(reading);
            checkNumber(logic.numberBoxText(), QStringLiteral("MulForm: the number box"));
            (void)logic.look().liveListLine();
            checkShown(logic.look().deviationText(), QStringLiteral("MulForm: the deviation"));
            checkJudged(logic.result(), "MulForm");
            checkQuestion(logic.look().outOfSpecText(), logic.values().PerSpec, "MulForm");
            checkStored(logic.result(), run.CurrentTest, formats, "MulForm");
        }
    }

    // The value screen: the reading typed; an overload is refused there.
    {
        runval::TestRun run{program, program.Roles, setup};
        setUp(run, in, formats, "Value");
        runval::ValueFormLogic logic(run, dialogs, hooks);
        if (logic.load() && logic.processReading(reading) == runval::ValueFormLogic::Entry::Taken) {
            checkShown(logic.deviationText(), QStringLiteral("ValueForm: the deviation"));
            (void)logic.reading().liveListLine();
            checkJudged(logic.result(), "ValueForm");
            checkQuestion(logic.outOfSpecText(), logic.result().perSpec, "ValueForm");
            checkStored(logic.result(), run.CurrentTest, formats, "ValueForm");
        }
    }

    // The settling texts of the readback loop over the per-cents of such readings.
    {
        runval::ReadbackSettler settler(QStringLiteral("5%"), 3, QStringLiteral("Stabilising..."));
        const double value = common::text::ValComma(reading);
        QString info;
        for (const double perSpec :
             {runval::PerSpecOf(value, 0, 1), 0.0, runval::PerSpecOf(value, 0, 1e-30)}) {
            (void)settler.pass(perSpec, value, 1, info);
            checkShown(info, QStringLiteral("the settling text"));
        }
    }
    return 0;
}
