#include "calibration-run/maths/Temperature.h"
#include "NumberLocales.h"
#include "ScriptedDialogs.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace runval;

namespace {

// Expected voltages worked out apart from this code: the reference polynomials summed term
// by term in 60-digit decimal arithmetic, then rounded half away from zero to 0.1 uV.
struct TcCase {
    const char* function;
    double t;
    const char* coldJunction;
    const char* expected; // with "." for the decimal sign
};

const TcCase kTcCases[] = {
    {"13", 100, "0", "4.0953"},   // 4.095271094
    {"13", -50, "20", "-2.6872"}, // E(20) positive branch, E(-50) negative branch
    {"14", 800, "23", "44.3246"}, // E(23) from the branch below 760
    {"13", -270, "0", "-6.4578"}, // bottom of type K
    {"13", -200, "25", "-6.8915"},  {"13", 0, "23", "-.9193"}, // no leading zero
    {"13", 500, "-20", "21.4175"},                             // -20 is still in range
    {"13", 1000, "50", "39.2463"},                             // and so is 50
    {"13", 1372, "0", "54.8749"},                              // top of type K
    {"14", -210, "0", "-8.0956"},                              // bottom of type J
    {"14", -50, "10", "-2.9377"},   {"14", 500, "0", "27.3882"},
    {"14", 759.9, "20", "41.8966"},                         // last point below the branch change
    {"14", 760, "20", "41.9029"},                           // first point of the upper branch
    {"14", 1200, "0", "69.536"},                            // trailing zeros are not shown
    {" 13 ", 100, "0.0", "4.0953"}, {"13", 0, "0", "."},    // nothing to source: a lone decimal sign
    {"13", 21.5, "21.5 degC", "."}, {"15", 100, "20", "."}, // not a thermocouple function
    {"13", -0.000001, "0", "."},                            // rounds to nothing: no sign left over
    {"13", 100, "21.5", "3.2366"},                          // 3.2568 is the cold junction at 21
    {"14", -50, "-12.25", "-1.8186"},
};

// The millivolts go to the calibrators: a decimal point in every locale. The cold junction is
// read as the operator types it, in the locale's form or with ".".
TEST(Thermocouple, ReferenceValuesInEveryLocaleWithTheColdJunctionTypedEitherWay) {
    testsupport::ForEachNumberLocale([](const QLocale& locale) {
        for (const auto& c : kTcCases) {
            const QString typed = testsupport::TypedIn(locale, QString::fromUtf8(c.coldJunction));
            for (const QString& coldJunction : {QString::fromUtf8(c.coldJunction), typed}) {
                SCOPED_TRACE(std::string(c.function) + " at " + std::to_string(c.t) + ", cold junction " +
                             coldJunction.toStdString());
                testsupport::ScriptedDialogs dialogs;
                EXPECT_EQ(ThermocoupleCompensation(QString::fromUtf8(c.function), c.t, coldJunction, dialogs),
                          QString::fromUtf8(c.expected));
            }
        }
    });
}

TEST(Thermocouple, EmfIsContinuousAndRisingOverTheWholeRange) {
    // A wrong coefficient shows as a step at a branch change or a dip somewhere.
    const struct {
        ThermocoupleType type;
        double from, to, branch;
    } ranges[] = {{ThermocoupleType::K, -270, 1372, 0}, {ThermocoupleType::J, -210, 1200, 760}};
    for (const auto& r : ranges) {
        double previous = ThermocoupleEmf(r.type, r.from);
        for (double t = r.from + 0.5; t <= r.to; t += 0.5) {
            const double e = ThermocoupleEmf(r.type, t);
            ASSERT_GT(e, previous) << t;
            previous = e;
        }
        EXPECT_NEAR(ThermocoupleEmf(r.type, r.branch - 1e-9), ThermocoupleEmf(r.type, r.branch), 0.1);
    }
    EXPECT_NEAR(ThermocoupleEmf(ThermocoupleType::K, 0), 0, 0.001);
    EXPECT_EQ(ThermocoupleEmf(ThermocoupleType::J, 0), 0);
}

TEST(Thermocouple, ColdJunctionOutOfRangeIsReportedAndTakenAsZero) {
    for (const char* cj : {"60", "50.01", "50,01", "-20.5", "-20,5", "-100"}) {
        SCOPED_TRACE(cj);
        testsupport::ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Cold junction temperature out of range."));
        EXPECT_EQ(ThermocoupleCompensation(QStringLiteral("13"), 100, QString::fromUtf8(cj), dialogs),
                  QStringLiteral("4.0953"));
        dialogs.verify();
        EXPECT_EQ(dialogs.last().text,
                  QStringLiteral("Cold junction temperature out of range.\nRe-start this test "
                                 "with a new cold junction temperature."));
        EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::Ok);
    }
    testsupport::ScriptedDialogs quiet; // no number reads as 0, which is in range
    EXPECT_EQ(ThermocoupleCompensation(QStringLiteral("13"), 100, QStringLiteral("abc"), quiet),
              QStringLiteral("4.0953"));
}

// Interpolated by hand from the table rows on either side.
struct Pt100Case {
    double t;
    double ohms;
};
const Pt100Case kPt100Cases[] = {
    {-200, 18.49},    {-190, 22.785},    {-0.5, 99.804}, {0, 100},       {0.5, 100.194}, {25, 109.7},
    {49.9, 119.3612}, {137.5, 152.6075}, {500, 280.9},   {825, 382.885}, {850, 390.26},
};

TEST(Pt100, InterpolatesTheTableAcrossItsRange) {
    for (const auto& c : kPt100Cases) {
        double t = c.t;
        int flag = -1;
        double ohms = -1;
        InterpolateTempTable(t, flag, ohms);
        EXPECT_EQ(flag, 0) << c.t;
        EXPECT_NEAR(ohms, c.ohms, 1e-9) << c.t;
    }
    // Every row is hit exactly, and the curve rises between them.
    int count = 0;
    const Pt100Point* table = Pt100Table(&count);
    ASSERT_EQ(count, 28);
    double previous = 0;
    for (double t = -200; t <= 850; t += 0.25) {
        double tt = t;
        int flag = -1;
        double ohms = 0;
        InterpolateTempTable(tt, flag, ohms);
        ASSERT_EQ(flag, 0);
        ASSERT_GT(ohms, previous) << t;
        previous = ohms;
    }
    for (int i = 0; i < count; ++i) {
        double t = table[i].celsius;
        int flag = -1;
        double ohms = 0;
        InterpolateTempTable(t, flag, ohms);
        EXPECT_EQ(ohms, table[i].ohms);
    }
}

TEST(Pt100, OutsideTheTableSetsTheErrorFlagAndLeavesTheResistance) {
    for (double t : {-200.001, -201.0, 850.001, 851.0, std::nan(""), static_cast<double>(INFINITY)}) {
        double tt = t;
        int flag = 0;
        double ohms = 42;
        InterpolateTempTable(tt, flag, ohms);
        EXPECT_EQ(flag, 1) << t;
        EXPECT_EQ(ohms, 42) << t;
    }
}

} // namespace
