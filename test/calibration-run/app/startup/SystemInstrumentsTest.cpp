/*
 * Checks how seven instrument rows become the models, addresses and ports in StandardRoles, and
 * how two card settings are parsed from text. The tests work outwards: first the address rules on
 * bare text, then the choice functions that pair a model code with a rule, then
 * ReadSystemInstruments on whole rows. StandardRoles is passed in and filled in place, so what it
 * held before can matter, and one test presets fields to see which survive. Failures arrive as a
 * thrown StartupError, and the tests compare its number.
 */
#include "calibration-run/app/startup/SystemInstruments.h"
#include "calibration-run/app/startup/Startup.h"
#include "calibration-run/context/RunContext.h"

#include <gtest/gtest.h>

using namespace runval;

namespace {

// Builds a row set that reads without error, so a test need only change the row it cares about.
// Only the first three rows get a description, because a null one is an error there, as the null
// meter case below shows; the last four stay default-constructed.
std::vector<TraceabilityRow> sevenRows(const QString& description = QStringLiteral("DEMO MODE")) {
    std::vector<TraceabilityRow> rows(7);
    for (int i = 0; i < 3; ++i)
        rows[static_cast<size_t>(i)].InstDescription = description;
    return rows;
}

// Pins what each rule accepts. ByNumber skips a leading space and stops at the first non-digit, so
// "12ab" gives 12 and "COM3" gives 0. ByComOrNumber takes both forms, so "COM12" and "14" both
// work. Text with no usable number gives 0 rather than an error, and None gives 0 even for "22".
TEST(AddressRulesTest, EachRuleReadsTheAddressTexts) {
    struct Case {
        AddressRule rule;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {AddressRule::ByNumber, "22", 22},
        {AddressRule::ByNumber, " 7", 7},
        {AddressRule::ByNumber, "12ab", 12},
        {AddressRule::ByNumber, "COM3", 0},
        {AddressRule::ByNumber, "", 0},
        {AddressRule::ByLastCharacter, "COM3", 3},
        {AddressRule::ByLastCharacter, "3", 3},
        {AddressRule::ByLastCharacter, "COMX", 0},
        {AddressRule::ByLastCharacter, "", 0},
        // Two-digit ports keep their whole number.
        {AddressRule::ByLastCharacter, "COM10", 10},
        {AddressRule::ByLastCharacter, "COM12", 12},
        {AddressRule::ByLastCharacter, "com11", 11},
        {AddressRule::ByComOrNumber, "COM3", 3},
        {AddressRule::ByComOrNumber, "COM12", 12},
        {AddressRule::ByComOrNumber, "4", 4},
        {AddressRule::ByComOrNumber, "14", 14},
        {AddressRule::None, "22", 0},
    };
    // EXPECT lets the loop go on after a mismatch, so the rule and text are printed to tell which
    // case failed.
    for (const Case& c : cases)
        EXPECT_EQ(ReadAddress(c.rule, QString::fromLatin1(c.text)), c.expected)
            << static_cast<int>(c.rule) << " " << c.text;
}

// 99999 is above 65535, so it fits no sixteen-bit integer, signed or unsigned. The test therefore
// doesn't pin the exact limit.
TEST(AddressRulesTest, ANumberBeyondSixteenBitsIsAnOverflow) {
    try {
        AddressByNumber(QStringLiteral("99999"));
        // Reached only if nothing was thrown; without it a call that returned normally would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const StartupError& e) {
        EXPECT_EQ(e.number, startuperror::Overflow);
    }
}

// The model code is not always the start of the description: "4708 Calibrator" gives "4705", and
// "7450" shares "8405". Matching is case-sensitive for role 1, where "demo" gives "None" but "DEMO
// MODE" gives "DEMO". The role matters too: "5500A" as role 1 reads an address, while "5500A SC"
// as role 3 does not.
TEST(RoleTableTest, DescriptionsChooseModelCodesAndAddressRules) {
    struct Case {
        int role; // 1..3
        const char* description;
        const char* model;
        AddressRule rule;
    };
    using R = AddressRule;
    const Case cases[] = {
        {1, "5051 Source", "5051", R::None},
        {1, "9822 Calibrator", "9822", R::ByNumber},
        {1, "4708 Calibrator", "4705", R::ByNumber},
        {1, "5100B", "5100", R::ByNumber},
        {1, "5130A", "5100", R::ByNumber},
        {1, "5500A", "5500", R::ByComOrNumber},
        {1, "5700A", "5700", R::ByComOrNumber},
        {1, "9100", "9100", R::ByNumber},
        {1, "8405", "8405", R::ByLastCharacter},
        {1, "7450", "8405", R::ByLastCharacter},
        {1, "DEMO MODE", "DEMO", R::None},
        {1, "** NONE **", "None", R::None},
        {1, "demo", "None", R::None},
        {1, "", "None", R::None},
        {2, "5051", "5051", R::None},
        {2, "5075", "5075", R::ByNumber},
        {2, "3458A", "3458", R::ByNumber},
        {2, "8842A", "8840", R::ByNumber},
        {2, "1271", "1281", R::ByNumber},
        {2, "1281", "1281", R::ByNumber},
        {2, "3245A", "3245", R::ByNumber},
        {2, "B905", "B905", R::ByNumber},
        {2, "4503", "4503", R::ByNumber},
        {2, "34401A", "34401", R::ByComOrNumber},
        {2, "2000", "2000K", R::ByNumber},
        {2, "2700", "2000K", R::ByNumber},
        {2, "1061", "1061", R::ByNumber},
        {2, "1992", "1992", R::ByNumber},
        {2, "6517A", "6517", R::ByNumber},
        {2, "1906", "1906", R::ByLastCharacter},
        {2, "4950", "4950", R::ByNumber},
        {2, "3706", "3700", R::ByNumber},
        {2, "DEMO", "DEMO", R::None},
        {2, "9999", "None", R::None},
        {3, "8400", "8400", R::None},
        {3, "7400", "8400", R::None},
        {3, "8600", "8600", R::ByLastCharacter},
        {3, "5051", "5051", R::None},
        {3, "5500A SC", "5500", R::None},
        {3, "9803", "9803", R::ByNumber},
        {3, "DEMO", "DEMO", R::None},
        {3, "1234", "None", R::None},
    };
    for (const Case& c : cases) {
        const QString d = QString::fromLatin1(c.description);
        // Any role other than 1 or 2 falls through to OscCalChoice, so a case with a new role
        // number needs its own branch here.
        const RoleChoice choice = c.role == 1   ? CalibratorChoice(d)
                                  : c.role == 2 ? MeterChoice(d)
                                                : OscCalChoice(d);
        // Converting to std::string makes this compare characters with the C string and lets gtest
        // print the value on failure.
        EXPECT_EQ(choice.model.toStdString(), c.model) << "role " << c.role << " " << c.description;
        EXPECT_EQ(choice.rule, c.rule) << "role " << c.role << " " << c.description;
    }
}

// Position decides the role: rows[0] is the calibrator and rows[6] the last port. The seven
// addresses all differ, so a value stored under the wrong role shows up.
TEST(RoleTableTest, SevenRowsFillEveryRoleAndItsAddress) {
    std::vector<TraceabilityRow> rows(7);
    rows[0] = {QStringLiteral("5500A Calibrator"), QStringLiteral("X1"), QStringLiteral("COM3")};
    rows[1] = {QStringLiteral("3458A"), std::nullopt, QStringLiteral("22")};
    rows[2] = {QStringLiteral("9803"), std::nullopt, QStringLiteral("5")};
    rows[3] = {QStringLiteral("8500 Tester"), std::nullopt, QStringLiteral("COM4")};
    rows[4] = {QStringLiteral("B905"), std::nullopt, QStringLiteral("9")};
    rows[5] = {QStringLiteral("DPI 515 Controller"), std::nullopt, QStringLiteral("COM12")};
    rows[6] = {QStringLiteral("DPI 415 Indicator"), std::nullopt, QStringLiteral("COM6")};
    StandardRoles roles;
    ReadSystemInstruments(rows, roles);
    EXPECT_EQ(roles.CalibratorModel, "5500");
    EXPECT_EQ(roles.CalibratorAddress, 3);
    EXPECT_EQ(roles.MeterModel, "3458");
    EXPECT_EQ(roles.MeterAddress, 22);
    EXPECT_EQ(roles.OscCalModel, "9803");
    EXPECT_EQ(roles.OscCalAddress, 5);
    EXPECT_EQ(roles.TesterModel, "8500");
    EXPECT_EQ(roles.TesterComPort, 4);
    EXPECT_EQ(roles.BridgeModel, "B905");
    EXPECT_EQ(roles.BridgeAddress, 9);
    EXPECT_EQ(roles.Dpi515Model, "DPI515");
    EXPECT_EQ(roles.Dpi515ComPort, 12);
    EXPECT_EQ(roles.Dpi415ComPort, 6);
}

// Presets three fields to separate what is cleared from what is kept. The calibrator's 9 becomes 0
// because "8405" puts its 2 in the port field instead, whereas "1906" uses the same last-character
// rule but stores 5 as the meter's address.
TEST(RoleTableTest, PortsGoToTheirOwnVariablesAndNullAddressesKeepTheOldValue) {
    std::vector<TraceabilityRow> rows = sevenRows(QStringLiteral("None"));
    rows[0] = {QStringLiteral("8405"), std::nullopt, QStringLiteral("COM2")};
    rows[1] = {QStringLiteral("1906"), std::nullopt, QStringLiteral("COM5")};
    rows[2] = {QStringLiteral("8400"), std::nullopt, QStringLiteral("x")};
    rows[3] = {QStringLiteral("7500"), std::nullopt, std::nullopt};
    rows[5] = {QStringLiteral("DPI 516"), std::nullopt, QStringLiteral("COM7")};
    StandardRoles roles;
    roles.CalibratorAddress = 9;
    roles.TesterComPort = 8;
    roles.Dpi515ComPort = 1;
    ReadSystemInstruments(rows, roles);
    EXPECT_EQ(roles.CalibratorAddress, 0); // first set to 0
    EXPECT_EQ(roles.CalibratorComPort, 2);
    EXPECT_EQ(roles.MeterModel, "1906");
    EXPECT_EQ(roles.MeterAddress, 5);
    EXPECT_EQ(roles.OscCalModel, "8400");
    EXPECT_EQ(roles.OscCalComPort, 2); // the calibrator's port
    EXPECT_EQ(roles.TesterModel, "8500");
    EXPECT_EQ(roles.TesterComPort, 8); // Null address: left as it was
    EXPECT_EQ(roles.Dpi515Model, "None");
    EXPECT_EQ(roles.Dpi515ComPort, 1); // not read without a match
}

// Serials "1000" and "1199XYZ" give variant 1, so trailing letters do no harm. "0999" and "1200"
// on either side give 2, as do a short, null or non-numeric serial.
TEST(RoleTableTest, The982xVariantFollowsTheSerialNumber) {
    struct Case {
        std::optional<QString> serial;
        int variant;
    };
    const Case cases[] = {{QStringLiteral("1000"), 1}, {QStringLiteral("1199XYZ"), 1},
                          {QStringLiteral("1200"), 2}, {QStringLiteral("0999"), 2},
                          {QStringLiteral("12"), 2},   {std::nullopt, 2},
                          {QStringLiteral("AB12"), 2}};
    for (const Case& c : cases) {
        std::vector<TraceabilityRow> rows = sevenRows();
        rows[0] = {QStringLiteral("9822"), c.serial, QStringLiteral("12")};
        StandardRoles roles;
        ReadSystemInstruments(rows, roles);
        // The serial may be null, so value_or supplies printable text for the failure message.
        EXPECT_EQ(roles.Calibrator982xVariant, c.variant) << c.serial.value_or("(null)").toStdString();
        EXPECT_EQ(roles.CalibratorAddress, 12);
    }
}

// Six rows, one short, raise NoCurrentRecord, and a null meter description raises
// InvalidUseOfNull.
TEST(RoleTableTest, ReadingErrorsCarryTheirNumbers) {
    struct Case {
        std::vector<TraceabilityRow> rows;
        int number;
    };
    std::vector<TraceabilityRow> six = sevenRows();
    six.pop_back();
    std::vector<TraceabilityRow> nullMeter = sevenRows();
    nullMeter[1].InstDescription.reset();
    std::vector<TraceabilityRow> nullRole4 = sevenRows();
    nullRole4[3].InstDescription.reset(); // roles 04 to 07 take Null as "None"
    const Case cases[] = {
        {six, startuperror::NoCurrentRecord}, {nullMeter, startuperror::InvalidUseOfNull}, {nullRole4, 0}};
    for (const Case& c : cases) {
        StandardRoles roles;
        // Stays 0 when nothing is thrown, which is the result expected for the null fourth row.
        int number = 0;
        try {
            ReadSystemInstruments(c.rows, roles);
        } catch (const StartupError& e) {
            number = e.number;
        }
        EXPECT_EQ(number, c.number);
    }
}

// The two parsers differ on bad text: "1a" is a type mismatch for the IEEE card, which needs the
// whole text to be a number apart from outer spaces, while the DIO card gives 0 for "abc".
TEST(CardValuesTest, IeeeCardNeedsANumberAndDioCardReadsLeadingDigits) {
    EXPECT_EQ(IeeeCardValue(QStringLiteral("2")), 2);
    EXPECT_EQ(IeeeCardValue(QStringLiteral(" 1 ")), 1);
    for (const char* bad : {"X", " ", "1a"}) {
        try {
            IeeeCardValue(QString::fromLatin1(bad));
            // ADD_FAILURE records the miss and carries on, so the remaining bad texts are still
            // tried; FAIL would leave the test.
            ADD_FAILURE() << "no error for '" << bad << "'";
        } catch (const StartupError& e) {
            EXPECT_EQ(e.number, startuperror::TypeMismatch);
            EXPECT_EQ(e.description, "Type mismatch");
        }
    }
    EXPECT_EQ(DioCardValue(QStringLiteral("768")), 768);
    // The &H prefix marks hexadecimal: 3 * 256 = 768, the same value as the decimal text above.
    EXPECT_EQ(DioCardValue(QStringLiteral("&H300")), 768);
    EXPECT_EQ(DioCardValue(QStringLiteral("abc")), 0);
}

} // namespace
