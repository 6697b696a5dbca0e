// One deviation step of the maker's calibrators as a table: the scaled value or the applied
// value for a nominal not above zero, the thermocouple limits, the tolerance's share of the
// electrical test calibrator, the oscilloscope calibrator's firmware band.

#include "calibration-run/instruments/drivers/MakerDeviation.h"

#include "NumberLocales.h"
#include "QStringPrinter.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <QLocale>
#include <string>

namespace {

enum class MakerFamily { MultiProduct, ElectricalTest, Scope };

// Rows of the table are filled by position, so a field added or moved here shifts the values of
// every row below.
struct MakerStepCase {
    const char* name;
    MakerFamily family;
    // Counted in the unit shown, while nominal and applied are in the base unit: the millivolt row
    // has 100 here against 0.1 and 0.1001 there.
    double outputValue;
    double nominal;
    double applied;
    // Size of one shown unit in base units: 0.001 for mV, so an applied 0.1001 V reads 100.1.
    double unitScale;
    const char* unit;
    // The code is read together with the family: in the scope rows "1" goes with amplitude, "2"
    // with the timebase and "4" with frequency, while "13" is the thermocouple row of the
    // multi-product calibrator.
    const char* function;
    double tolerance;
    // Share of the tolerance used when the nominal is zero, in percent: a tolerance of 2 at 10
    // gives 0.2, and at -10 gives -0.2, which ends in S0 and a box.
    double specPercent;
    float firmware;
    // Nonzero in the timebase row alone, where 1.5 comes back as O1.5 although nominal and applied
    // are equal.
    float step;
    const char* token;
    const char* title;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is printed by its name
// instead of as the raw bytes of the struct.
void PrintTo(const MakerStepCase& c, std::ostream* os) {
    *os << c.name;
}

class MakerDeviationSteps : public ::testing::TestWithParam<MakerStepCase> {};

// Token and title are both compared for each row, since they do not exclude each other: the
// refused thermocouple has a title and no token, the suppressed frequencies have neither, and the
// negative tolerance share has both.
TEST_P(MakerDeviationSteps, OneTokenOrTheBoxThatReplacesIt) {
    const MakerStepCase& c = GetParam();
    runval::MakerDeviationInput in;
    in.step.outputValue = c.outputValue;
    in.step.nominal = c.nominal;
    in.step.applied = c.applied;
    in.step.unitScale = c.unitScale;
    in.step.unit = QString::fromLatin1(c.unit);
    in.step.function = QString::fromLatin1(c.function);
    in.step.step = c.step;
    in.tolerance = c.tolerance;
    in.specPercent = c.specPercent;
    in.firmware = c.firmware;
    // Whatever is not one of the first two families goes to the scope function, so a family added
    // to the enum needs its own branch here.
    const runval::MakerDeviation out = c.family == MakerFamily::MultiProduct ? runval::DeviateMultiProduct(in)
                                       : c.family == MakerFamily::ElectricalTest
                                           ? runval::DeviateElectricalTest(in)
                                           : runval::DeviateMultiProductScope(in);
    EXPECT_EQ(out.token, QString::fromLatin1(c.token));
    EXPECT_EQ(out.title, QString::fromLatin1(c.title));
}

// In the first row the scaled value is 10 * 10.05 / 10 = 10.05. The two 500 MHz rows differ only
// in firmware, 10 against 9, and so pin the edge of the band.
INSTANTIATE_TEST_SUITE_P(
    Table, MakerDeviationSteps,
    ::testing::Values(MakerStepCase{"8400 10 V to 10.05 V", MakerFamily::MultiProduct, 10, 10, 10.05, 1, "V",
                                    "1", 0, 0, 11, 0, "O10.05", ""},
                      MakerStepCase{"8400 minus 10 V takes the applied value", MakerFamily::MultiProduct, -10,
                                    -10, -10.02, 1, "V", "1", 0, 0, 11, 0, "O-10.02", ""},
                      MakerStepCase{"8400 millivolts keep their unit", MakerFamily::MultiProduct, 100, 0.1,
                                    0.1001, 0.001, "mV", "1", 0, 0, 11, 0, "O100.1", ""},
                      MakerStepCase{"8400 K thermocouple at 1400 refused", MakerFamily::MultiProduct, 1000,
                                    1000, 1400, 1, "C", "13", 0, 0, 11, 0, "",
                                    "8400/7400 Series : Deviation Value Cannot Be Set"},
                      MakerStepCase{"8500 scaled", MakerFamily::ElectricalTest, 500, 500, 505, 1, "V", "", 0,
                                    0, 8, 0, "S505", ""},
                      MakerStepCase{"8500 zero nominal takes the tolerance share",
                                    MakerFamily::ElectricalTest, 0, 0, 0.2, 1, "V", "", 2, 10, 8, 0, "S0.2",
                                    ""},
                      MakerStepCase{"8500 zero nominal below zero", MakerFamily::ElectricalTest, 0, 0, -0.2,
                                    1, "V", "", 2, -10, 8, 0, "S0", "8500 Output Deviation"},
                      MakerStepCase{"scope amplitude in millivolts", MakerFamily::Scope, 0, 0.02, 0.0202, 1,
                                    "V", "1", 0, 0, 11, 0, "O20.2", ""},
                      MakerStepCase{"scope timebase step", MakerFamily::Scope, 0, 0.001, 0.001, 1, "s", "2",
                                    0, 0, 11, 1.5F, "O1.5", ""},
                      MakerStepCase{"8600 500 MHz with firmware 10", MakerFamily::Scope, 0, 4e8, 5e8, 1, "Hz",
                                    "4", 0, 0, 10, 0, "O500", ""},
                      MakerStepCase{"8600 500 MHz suppressed below firmware 10", MakerFamily::Scope, 0, 4e8,
                                    5e8, 1, "Hz", "4", 0, 0, 9, 0, "", ""},
                      MakerStepCase{"8400 3.5 MHz below its band", MakerFamily::Scope, 0, 4e6, 3.5e6, 1, "Hz",
                                    "4", 0, 0, 5, 0, "", ""}),
    [](const ::testing::TestParamInfo<MakerStepCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names:
        // "8500 scaled" becomes "8500_scaled". Two rows that differ only in punctuation would
        // collide.
        std::string name = info.param.name;
        // The cast matters because isalnum is undefined for a negative char.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The table compares only the title of a refusal. Here 1400, above the maximum of 1340, has its
// whole message compared, including the carriage returns that part its lines.
TEST(MakerDeviationSteps, ThermocoupleRefusalNamesTheOutputAndTheLimits) {
    runval::MakerDeviationInput in;
    in.step.outputValue = 1000;
    in.step.nominal = 1000;
    in.step.applied = 1400;
    in.step.unit = QStringLiteral("C");
    in.step.function = QStringLiteral("13");
    const runval::MakerDeviation out = runval::DeviateMultiProduct(in);
    EXPECT_EQ(out.message, QStringLiteral("WARNING :\r\rIt is not possible to set the following output\r"
                                          "on the 8400/7400 Series calibrator :\r\rOutput : ") +
                               testsupport::Shown("1400.00") +
                               QStringLiteral("C\rMin = -140\u00b0C : Max = 1340\u00b0C\r\rClick OK to Continue."));
}

} // namespace
