// A reading is read, judged and stored alike in every locale: the value, calibrator-sourced and
// unit-sourced screens take the demo laboratory's readings typed in the locale's form and with
// "." (or sent by a meter) and give the same per cent, verdict and stored row under C, en_US,
// de_DE and fr_FR; the texts the screens read of a test (nominal, uncertainty, samples) and the
// decimal places a digit "1000.000000mV" keeps are read the same way.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/GenFormLogic.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ReadbackLoop.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/TestListLines.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"
#include "common/services/Clock.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "RecordingDriver.h"
#include "ScriptedDialogs.h"

#include <deque>
#include <gtest/gtest.h>

namespace localereadingstest {

using runval::ResultRow;
using testsupport::ForEachNumberLocale;
using testsupport::TypedIn;

// A test of the demo laboratory and the reading a person reads off the unit ("." form).
struct Probe {
    const char* nominal;
    const char* limit;
    const char* pattern;
    const char* reading;
    double perSpec;
    const char* letter;
    const char* storedReading;
    const char* storedApplied;
};

const Probe kProbes[] = {
    {"10V", "20mV", "0.0000", "10.025", 125, "F", "10.0250V", "10.0000V"},
    {"1V", "10mV", "0.0000", "1.012", 120, "F", "1.0120V", "1.0000V"},
    {"100R", "0.5R", "0.00", "99.7", -60, "P", "99.70R", "100.00R"},
    {"1V", "2mV", "0.0000", "1.0005", 25, "P", "1.0005V", "1.0000V"},
};

// The meter of the unit-sourced screen: sends its scripted readings, then none.
class SendingMeter : public runval::StandardDriver {
public:
    explicit SendingMeter(const runval::DriverParts& parts)
        : StandardDriver(parts, runval::StandardRole::Meter) {}
    runval::Reading takeReading(const runval::CancelToken&) override {
        if (sent.empty())
            return runval::Reading::none(QStringLiteral("No reply"));
        const QString r = sent.front();
        sent.pop_front();
        return runval::Reading::of(r);
    }
    std::deque<QString> sent;
};

class LocaleReadings : public ::testing::Test {
protected:
    void setTest(const Probe& p, const char* kind) {
        run.RunResults.reset(1);
        run.TestNumber = 1;
        run.MarginalPass = 80;
        run.ValuePattern = QString::fromLatin1(p.pattern);
        run.ReadingPattern = QString::fromLatin1(p.pattern);
        auto& t = run.CurrentTest;
        t.Title = QStringLiteral("Probe");
        t.TestKind = QString::fromLatin1(kind);
        t.Function = QStringLiteral("1");
        t.NominalText = QString::fromLatin1(p.nominal);
        QString unit;
        t.NominalNumber = common::text::ReadStoredNumber(t.NominalText).scaled(unit);
        t.NominalUnit = unit;
        t.PlusLimitText = QString::fromLatin1(p.limit);
        t.MinusLimitText = t.PlusLimitText;
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.InputMethod = QStringLiteral("KB");
        t.ModelCode = QStringLiteral("3458");
        t.MeterFunction = QStringLiteral("DCV");
        t.InstRange = QStringLiteral("10V");
        t.ProceedOnPass = QStringLiteral("N");
    }

    // The judged reading as the run's table stores it: applied, reading, per cent, verdict, limits.
    QStringList stored(const runval::JudgedResult& r) const {
        runval::RunResultsTable results;
        results.reset(1);
        EXPECT_TRUE(runval::StoreTestResult(results, 1, r,
                                            runval::StoreInputs{run.CurrentTest, 1, 0, run.MarginalPass,
                                                                run.ValuePattern, run.ReadingPattern}));
        const ResultRow& row = results.row(1);
        QStringList out;
        for (const int column : {ResultRow::Applied_Value_B, ResultRow::Result_Value_B, ResultRow::Per_Spec_B,
                                 ResultRow::Result_B, ResultRow::HI_Lim, ResultRow::LO_Lim})
            out << row[column];
        return out;
    }

    // Each probe's reading in each locale, in the locale's form and with ".": `judge` gives its
    // judged result, which must be the probe's and store the same row everywhere.
    void eachReading(const std::function<runval::JudgedResult(const Probe&, const QString&)>& judge) {
        for (const Probe& p : kProbes) {
            SCOPED_TRACE(p.reading);
            QStringList first;
            ForEachNumberLocale([&](const QLocale& locale) {
                for (const QString& reading : {QString::fromLatin1(p.reading), TypedIn(locale, p.reading)}) {
                    const runval::JudgedResult r = judge(p, reading);
                    EXPECT_NEAR(r.perSpec, p.perSpec, 1e-3) << reading.toStdString();
                    EXPECT_EQ(r.letter, QLatin1String(p.letter)) << reading.toStdString();
                    const QStringList row = stored(r);
                    ASSERT_EQ(row.size(), 6);
                    EXPECT_EQ(row[0], QLatin1String(p.storedApplied)) << reading.toStdString();
                    EXPECT_EQ(row[1], QLatin1String(p.storedReading)) << reading.toStdString();
                    if (first.isEmpty())
                        first = row;
                    EXPECT_EQ(row, first) << reading.toStdString();
                }
            });
        }
    }

    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    runval::ScreenHooks hooks;
    common::VirtualClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    testsupport::DriverBench bench{dialogs, clock, program.Roles, &run.CurrentTest};
};

TEST_F(LocaleReadings, TheValueScreenJudgesAndStoresATypedReadingAlikeInEveryLocale) {
    eachReading([&](const Probe& p, const QString& typed) {
        setTest(p, "Value");
        runval::ValueFormLogic logic(run, dialogs, hooks);
        EXPECT_TRUE(logic.load());
        EXPECT_EQ(logic.processReading(typed), runval::ValueFormLogic::Entry::Taken) << typed.toStdString();
        return logic.result();
    });
}

TEST_F(LocaleReadings, TheCalibratorSourcedScreenJudgesAndStoresATypedReadingAlikeInEveryLocale) {
    eachReading([&](const Probe& p, const QString& typed) {
        setTest(p, "Dorvanex");
        runval::MulFormLogic logic(run, dialogs, hooks, nullptr);
        EXPECT_TRUE(logic.load());
        logic.processReading(typed);
        return logic.result();
    });
}

// The meter's reading, judged as it comes and as the mean of the settled samples.
TEST_F(LocaleReadings, TheUnitSourcedScreenJudgesAndStoresAMetersReadingAlikeInEveryLocale) {
    for (const char* delay : {"", "1N"}) {
        SCOPED_TRACE(delay);
        eachReading([&](const Probe& p, const QString& sent) {
            setTest(p, "Falwick");
            SendingMeter meter(bench.parts);
            meter.sent = {sent, sent, sent, sent};
            runval::GenFormLogic logic(run, dialogs, hooks, clock, &meter, nullptr);
            runval::GenFormRecord record;
            record.delayField = QString::fromLatin1(delay);
            record.minNoSamp = QStringLiteral("2");
            EXPECT_TRUE(logic.load(record));
            for (int pass = 0; pass < 4; ++pass)
                if (logic.pass())
                    break;
            EXPECT_TRUE(logic.hasReading());
            return logic.result();
        });
    }
}

// A reading typed with the locale's digit grouping is read whole ("1,000.5" in English,
// "1.000,5" in German, "1 000,5" in French, typed with a blank or the locale's own space); one
// grouped in another locale's way is refused naming what was typed, on the value and the
// calibrator-sourced screens alike: never taken as its first group, 1.
TEST_F(LocaleReadings, AGroupedReadingIsReadWholeOrRefused) {
    const Probe thousand{"1000V", "2V", "0.0", "1000.5", 25, "P", "1000.5V", "1000.0V"};
    const QStringList grouped{QStringLiteral("1,000.5"), QStringLiteral("1.000,5"),
                              QStringLiteral("1 000,5")};
    ForEachNumberLocale([&](const QLocale& locale) {
        const QString group = locale.groupSeparator();
        QStringList taken{QStringLiteral("1") + group + QStringLiteral("000") + locale.decimalPoint() +
                          QStringLiteral("5")};
        if (group == QStringLiteral("\u00A0") || group == QStringLiteral("\u202F"))
            taken << QString(taken.front()).replace(group, QStringLiteral(" "));
        for (const QString& typed : grouped + taken) {
            SCOPED_TRACE(typed.toStdString());
            const bool read = taken.contains(typed);
            setTest(thousand, "Value");
            runval::ValueFormLogic value(run, dialogs, hooks);
            ASSERT_TRUE(value.load());
            EXPECT_EQ(value.processReading(typed), read ? runval::ValueFormLogic::Entry::Taken
                                                        : runval::ValueFormLogic::Entry::NotANumber);
            if (read) {
                EXPECT_EQ(stored(value.result())[1], "1000.5V");
            } else {
                EXPECT_TRUE(runval::ValueFormLogic::refusedText(typed).startsWith("\"" + typed + "\""));
            }

            setTest(thousand, "Dorvanex");
            runval::MulFormLogic mul(run, dialogs, hooks, nullptr);
            ASSERT_TRUE(mul.load());
            EXPECT_EQ(runval::MulFormLogic::entryRefused(typed), !read);
            if (read) {
                EXPECT_FALSE(mul.refuseEntry(typed));
                mul.processReading(typed);
                EXPECT_EQ(stored(mul.result())[1], "1000.5V");
                EXPECT_NEAR(mul.result().perSpec, 25, 1e-3);
            } else {
                dialogs.expectMessage("Reading Not Accepted");
                EXPECT_TRUE(mul.refuseEntry(typed));
                dialogs.verify();
                EXPECT_EQ(dialogs.last().text, runval::ValueFormLogic::refusedText(typed));
            }
        }
    });
}

// A meter's overload is read with its size in every locale: never as the 9 of "9,9E+37".
TEST_F(LocaleReadings, AnOverloadReadsWithItsSizeAndFailsInEveryLocale) {
    ForEachNumberLocale([&](const QLocale& locale) {
        for (const QString& reply : {QStringLiteral("9.9E+37"), TypedIn(locale, QStringLiteral("9.9E+37"))}) {
            EXPECT_EQ(runval::ReadingValueOfText(reply + QStringLiteral("V")), 9.9e37) << reply.toStdString();
            setTest(kProbes[0], "Dorvanex");
            runval::MulFormLogic logic(run, dialogs, hooks, nullptr);
            EXPECT_TRUE(logic.load());
            logic.processReading(reply);
            EXPECT_EQ(logic.result().letter, "F") << reply.toStdString();
        }
    });
}

// The texts a screen reads of its test: the nominal, the uncertainty and the samples of a
// reading loop, as the locale wrote them or with ".".
TEST_F(LocaleReadings, TheTestsTextsReadAlikeInEveryLocale) {
    ForEachNumberLocale([&](const QLocale& locale) {
        for (const QString& nominal :
             {QStringLiteral("100.00mV"), TypedIn(locale, QStringLiteral("100.00mV"))}) {
            runval::CurrentTestData t;
            t.NominalText = nominal;
            runval::ScreenValues s;
            runval::LoadScreenNominal(s, t);
            EXPECT_DOUBLE_EQ(s.ScreenNominalValue, 0.1) << nominal.toStdString();
        }
        // 5 uV, not the 4 of "4,99999987376214E-06": a reading 1000 % out fails outright.
        EXPECT_EQ(runval::UncertaintyValueOf(QStringLiteral("5uV")), 5e-6);
        EXPECT_EQ(
            runval::JudgeReading(10.2, 10, 0.02, runval::UncertaintyValueOf(QStringLiteral("5uV")), 1000, 80),
            "F");
        // The noise of the samples the reading loop took, written in the locale's form.
        runval::SampleAverager samples(4);
        for (const char* x : {"1.0000", "1.0004", "1.0000", "1.0004"})
            samples.add(TypedIn(locale, QString::fromLatin1(x)));
        EXPECT_EQ(samples.noise(QStringLiteral("V"), QLatin1Char('V')),
                  TypedIn(locale, QStringLiteral("200.00uV")));
        EXPECT_EQ(samples.mean(QStringLiteral("0.0000"), 0), TypedIn(locale, QStringLiteral("1.0002")));
    });
}

// An 8½-digit meter's reading is stored with the digits it had, to its pattern: the prefix's
// factor adds none.
TEST_F(LocaleReadings, AReadingWithAPrefixIsStoredWithTheDigitsTyped) {
    const struct {
        const char* typed;
        const char* pattern;
    } cases[] = {
        {"1000.000000mV", "0.000000"},
        {"10000.12345678mV", "0.00000000"},
        {"999.99999999mV", "0.00000000"},
    };
    ForEachNumberLocale([&](const QLocale& locale) {
        for (const auto& c : cases) {
            Probe p{"1V", "20mV", c.pattern, "", 0, "", "", ""};
            setTest(p, "Value");
            runval::ValueFormLogic logic(run, dialogs, hooks);
            EXPECT_TRUE(logic.load());
            const QString typed = TypedIn(locale, QString::fromLatin1(c.typed));
            EXPECT_EQ(logic.processReading(typed), runval::ValueFormLogic::Entry::Taken);
            EXPECT_EQ(stored(logic.result())[1], QLatin1String(c.typed)) << typed.toStdString();
        }
    });
}

// Stored in one form, a row is shown in the locale's: the test list gives its values so.
TEST(LocaleTestList, AStoredRowIsListedInTheLocalesDecimalSign) {
    ResultRow row;
    row[ResultRow::Test_Status] = runval::TestStatus::Done;
    row[ResultRow::Test_Title] = QStringLiteral("DC 10 V");
    row[ResultRow::Applied_Value_B] = QStringLiteral("10.0000V");
    row[ResultRow::Result_Value_B] = QStringLiteral("10.0250V");
    row[ResultRow::Per_Spec_B] = QStringLiteral(">999");
    row[ResultRow::APV_Swap] = QStringLiteral("0");
    ForEachNumberLocale([&](const QLocale& locale) {
        const QString line = runval::TestListLine(row, 1, runval::ListSections{});
        EXPECT_TRUE(line.contains(TypedIn(locale, QStringLiteral("10.0000V")))) << line.toStdString();
        EXPECT_TRUE(line.contains(TypedIn(locale, QStringLiteral("10.0250V")))) << line.toStdString();
    });
}

} // namespace localereadingstest
