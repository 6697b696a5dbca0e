// The table of model profiles: which models answer each question the screens, phases and
// start-up ask, and what a code the table does not list gets.

#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "common/schema/StandardModels.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace runval;

namespace {

using Codes = std::set<std::string>;

// Each yes/no question of the profile, with exactly the models that answer yes.
struct Question {
    const char* name;
    std::function<bool(const ModelProfile&)> asks;
    // A set, so the order in which a row lists its codes does not matter. A code missing from the
    // row and a code too many both make the comparison fail.
    Codes yes;
};

// Each row's question is put to every profile, and the codes that say yes must equal the row's
// set. A model added to the table therefore has to be added to each row it answers yes to, or this
// test fails.
TEST(ModelProfileTest, EachQuestionIsAnsweredYesByExactlyItsModels) {
    // The two reader rows differ only in the address they ask about: at 30 the 34401 says no, at 2
    // it says yes. The high voltage row negates its flag, so its set holds the 8500, the one model
    // whose rampsHighVoltage is false.
    const Question questions[] = {
        {"read on the reading screen",
         [](const ModelProfile& p) { return p.readingScreen; },
         {"DEMO",  "5075", "8840", "5051", "3458", "1281", "3245",   "B905", "4503", "34401",
          "2000K", "1061", "8500", "8400", "1992", "6517", "DPI515", "1906", "4950", "3700"}},
        {"read without the reader at any address",
         [](const ModelProfile& p) { return p.readsWithoutReader(30); },
         {"DEMO", "8500", "8400", "1906", "4950", "3700"}},
        {"read without the reader at address 2",
         [](const ModelProfile& p) { return p.readsWithoutReader(2); },
         {"DEMO", "8500", "8400", "1906", "4950", "3700", "34401"}},
        {"first reading primed on the board",
         [](const ModelProfile& p) { return p.primedFirstReading; },
         {"5075", "5051", "3458", "1281", "8840", "3245", "B905", "4503", "34401", "4950", "3700"}},
        {"peak hold", [](const ModelProfile& p) { return p.peakHold; }, {"8500"}},
        {"load current read first", [](const ModelProfile& p) { return p.readsLoadCurrent; }, {"8500"}},
        {"ramps a high voltage", [](const ModelProfile& p) { return !p.rampsHighVoltage; }, {"8500"}},
        {"served by the oscilloscope screen",
         [](const ModelProfile& p) { return p.scopeCalibrator; },
         {"8400", "8600", "9803", "5051", "5500"}},
        {"simple oscilloscope calibrator",
         [](const ModelProfile& p) { return p.simpleScopeCalibrator; },
         {"8400", "8600"}},
        {"oscilloscope outputs in the calibrator's slot",
         [](const ModelProfile& p) { return p.scopeInCalibratorSlot; },
         {"8400", "5500"}},
        {"own cold junction", [](const ModelProfile& p) { return p.ownColdJunction; }, {"8405"}},
        {"yes/no tests set up", [](const ModelProfile& p) { return p.yesNoSetUps; }, {"8405"}},
        {"back to local after a save",
         [](const ModelProfile& p) { return p.localAfterSaveFromFirmware.has_value(); },
         {"8405"}},
        {"variant by serial number", [](const ModelProfile& p) { return p.variantBySerial; }, {"9822"}},
        {"nothing on a bus or port", [](const ModelProfile& p) { return p.placeholder(); }, {"None", "DEMO"}},
        {"on the digital I/O card",
         [](const ModelProfile& p) { return p.reach == Reach::DioCard; },
         {"5051"}},
        {"on a COM port of its own",
         [](const ModelProfile& p) { return p.reach == Reach::Serial; },
         {"8405", "8600", "8500", "DPI515", "1906"}},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.name);
        Codes got;
        for (const ModelProfile& p : ModelProfiles())
            if (q.asks(p))
                got.insert(p.code);
        EXPECT_EQ(got, q.yes);
        // Every question must come out as no for an unlisted code. That is why the high voltage
        // row asks for the flag being off: the default profile has rampsHighVoltage on.
        EXPECT_FALSE(q.asks(ProfileOf(QStringLiteral("XYZ")))) << "the default profile";
    }
}

TEST(ModelProfileTest, EachModelHasOneRowAndAnyOtherCodeTheDefaultProfile) {
    Codes seen;
    for (const ModelProfile& p : ModelProfiles()) {
        // insert gives false in second when the code is already in the set, which is how a
        // repeated row shows up.
        EXPECT_TRUE(seen.insert(p.code).second) << p.code << " twice";
        // The addresses are compared, not the contents: the lookup has to return the row of the
        // table itself. A copy of the row, or an earlier row with the same code, would fail here.
        EXPECT_EQ(&ProfileOf(QString::fromLatin1(p.code)), &p) << p.code;
    }
    // Codes are matched exactly: blanks and case make another code.
    for (const char* other : {"XYZ", "", " 8405", "8405 ", "demo", "3458A"}) {
        // "3458A" gets the default although "3458" has a row, so the lookup does not go by a
        // prefix, unlike DemoModel and DioCardModel below.
        const ModelProfile& p = ProfileOf(QString::fromLatin1(other));
        // The default profile is recognised by its empty code. The checks after it fix what an
        // unlisted model is given: the GPIB bus, a ramp step of 0.05 s and no wait between
        // readings.
        EXPECT_STREQ(p.code, "") << other;
        EXPECT_EQ(p.reach, Reach::Gpib) << other;
        EXPECT_EQ(p.calibratorAddress, AddressRule::ByNumber) << other;
        EXPECT_EQ(p.rampStepSeconds, 0.05) << other;
        EXPECT_EQ(p.readingWaitSeconds, 0) << other;
    }
}

// The profiles are Runval's rules of the suite's models: every code is one of the model table.
TEST(ModelProfileTest, EveryProfiledCodeIsAModelOfTheSuitesTable) {
    for (const ModelProfile& p : ModelProfiles()) {
        const QString code = QString::fromLatin1(p.code);
        // kNoModel is accepted on its own, so this check does not depend on whether the standard
        // models count it as one of theirs.
        EXPECT_TRUE(code == common::schema::kNoModel || common::schema::IsStandardModelCode(code)) << p.code;
    }
}

// Rows such as the 3458's, with no wait, a 0.05 s ramp and no screen port, are here on purpose:
// they show that a listed model keeps the ordinary values where it has no special ones.
TEST(ModelProfileTest, PaceRampAndPortsOfTheModelsThatHaveThem) {
    const struct {
        const char* code;
        double wait;
        double ramp;
        ScreenPort port;
        ScreenSetUp setUp;
        // nullopt means that the profile names no role of its own for the reading. In this table
        // only the 8500 and the DPI515 name one.
        std::optional<StandardRole> readingRole;
    } cases[] = {
        {"1906", 0.2, 0.05, ScreenPort::Meter, ScreenSetUp::Range, std::nullopt},
        {"34401", 0, 0.05, ScreenPort::Meter, ScreenSetUp::Range, std::nullopt},
        {"8400", 1, 0.05, ScreenPort::Calibrator, ScreenSetUp::PortOnly, std::nullopt},
        {"8500", 0.5, 0.05, ScreenPort::Tester, ScreenSetUp::Output, StandardRole::Tester},
        {"DPI515", 1, 0.05, ScreenPort::Dpi515, ScreenSetUp::Output, StandardRole::Dpi515},
        {"5051", 0, 0.1, ScreenPort::None, ScreenSetUp::Range, std::nullopt},
        {"9100", 0, 0.3, ScreenPort::None, ScreenSetUp::Range, std::nullopt},
        {"9822", 0, 0.5, ScreenPort::None, ScreenSetUp::Range, std::nullopt},
        {"3458", 0, 0.05, ScreenPort::None, ScreenSetUp::Range, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ModelProfile& p = ProfileOf(QString::fromLatin1(c.code));
        // The seconds are compared exactly. That holds as long as the profiles carry the same
        // plain literals and not values worked out by arithmetic.
        EXPECT_EQ(p.readingWaitSeconds, c.wait);
        EXPECT_EQ(p.rampStepSeconds, c.ramp);
        EXPECT_EQ(p.screenPort, c.port);
        EXPECT_EQ(p.screenSetUp, c.setUp);
        EXPECT_EQ(p.readingRole, c.readingRole);
    }
    // The 34401 is on its COM port below address 7 and read without the reader up to 2;
    // the 1906's port is opened without its control lines.
    EXPECT_EQ(ProfileOf(QStringLiteral("34401")).serialBelowAddress, 7);
    // This is the far side of the limit: address 2 is covered by the question table above, and 3
    // is the first address that says no.
    EXPECT_FALSE(ProfileOf(QStringLiteral("34401")).readsWithoutReader(3));
    EXPECT_TRUE(ProfileOf(QStringLiteral("1906")).portLinesOff);
    // The f suffix is part of the expected value, since 11.3f and the double 11.3 are different
    // numbers and would not compare equal.
    EXPECT_EQ(ProfileOf(QStringLiteral("8405")).localAfterSaveFromFirmware, 11.3f);
    EXPECT_EQ(ProfileOf(QStringLiteral("8405")).passiveStandards, PassiveStandards::Precision);
    EXPECT_EQ(ProfileOf(QStringLiteral("8500")).passiveStandards, PassiveStandards::Bond);
}

TEST(ModelProfileTest, DemoAndAbsentModelsAreKnownByTheirFirstThreeLettersInAnyCase) {
    for (const char* demo : {"DEMO", "demo", "Dem", "DEMX"})
        EXPECT_TRUE(DemoModel(QString::fromLatin1(demo))) << demo;
    // Two letters are too few, and a leading blank is not trimmed, so " DEMO" starts with the
    // wrong three characters.
    for (const char* other : {"DE", "", " DEMO", "3458"})
        EXPECT_FALSE(DemoModel(QString::fromLatin1(other))) << other;
    for (const char* none : {"None", "NONE", "non"})
        EXPECT_TRUE(NoModel(QString::fromLatin1(none))) << none;
    EXPECT_FALSE(NoModel(QStringLiteral("No")));
}

TEST(ModelProfileTest, TheCardsInstrumentAndTheMakersCalibratorTypesAreKnownByTheirCodes) {
    // Three characters decide here as well: "505" and "5051A" both pass, while "5500" differs at
    // the second character.
    for (const char* card : {"5051", "505", "5051A"})
        EXPECT_TRUE(DioCardModel(QString::fromLatin1(card))) << card;
    for (const char* other : {"50", "", " 5051", "5500"})
        EXPECT_FALSE(DioCardModel(QString::fromLatin1(other))) << other;
    for (const char* maker : {"840", "844", "845", "850", "860", "741", "744", "745"})
        EXPECT_TRUE(MakerCalibratorType(QString::fromLatin1(maker))) << maker;
    // "8405" is refused although it begins with "840", so these types are compared as whole codes
    // and not by their beginning.
    for (const char* other : {"8405", "84", "550", "", "746"})
        EXPECT_FALSE(MakerCalibratorType(QString::fromLatin1(other))) << other;
}

TEST(ModelProfileTest, TheRolesUseTheCardWhenAnyOfTheFirstThreeHoldsItsInstrument) {
    StandardRoles roles;
    EXPECT_FALSE(RolesUseDioCard(roles));
    // The loop goes over pointers to members, and every pass fills one role of a fresh
    // StandardRoles. This shows that each of the three is enough by itself.
    for (QString StandardRoles::*role :
         {&StandardRoles::CalibratorModel, &StandardRoles::MeterModel, &StandardRoles::OscCalModel}) {
        StandardRoles r;
        r.*role = QStringLiteral("5051");
        EXPECT_TRUE(RolesUseDioCard(r));
    }
    roles.TesterModel = QStringLiteral("5051"); // not a role the card's instrument can hold
    // The trailing blank keeps this from counting as the card's instrument, although DioCardModel
    // accepts a longer code such as "5051A". Do not swap one check for the other without looking
    // at both.
    roles.CalibratorModel = QStringLiteral("5051 ");
    EXPECT_FALSE(RolesUseDioCard(roles));
}

} // namespace
