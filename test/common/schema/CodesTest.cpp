// Code sets of procedure tests and the instrument status letters.
#include "common/schema/InstrumentStatus.h"
#include "common/schema/TestCodes.h"

#include <gtest/gtest.h>

using namespace common::schema;

namespace {

// Codes are read with surrounding blanks and in either case, and a code outside the set gives an
// empty optional instead of a default type.
TEST(SchemaTestCodes, TypesAndFunctionsRoundTrip) {
    for (int i = 0; i < kTestTypeCount; ++i) {
        const auto type = static_cast<TestType>(i);
        // Casting the loop index works only while the enum values run from 0 to kTestTypeCount - 1
        // without gaps.
        EXPECT_EQ(testTypeFromCode(" " + code(type) + " "), type);
    }
    EXPECT_EQ(code(TestType::LoopTester), "A");
    EXPECT_EQ(testTypeFromCode("b"), TestType::Pressure);
    EXPECT_FALSE(testTypeFromCode("C"));
    EXPECT_FALSE(testTypeFromCode(""));

    EXPECT_EQ(code(MeterFunction::ThermocoupleB), "15");
    // The same function number means different things by test type, so the name needs both: 15 is
    // a thermocouple for Meter, while the Measurement list stops at 9.
    EXPECT_EQ(functionName(TestType::Meter, 15), "TYPE B");
    EXPECT_EQ(thermocoupleRange(15)->high, 1820);
    // Function 13 has no thermocouple range, so callers must test the result before using it.
    EXPECT_FALSE(thermocoupleRange(13));
    EXPECT_EQ(functionName(TestType::Measurement, 9), "Frequency");
    EXPECT_EQ(functionName(TestType::Measurement, 13), ""); // the measurement list ends at Frequency
    EXPECT_EQ(functionName(TestType::Pat, 11), "Flash C2 Current");
    EXPECT_EQ(functionName(TestType::General, 1), "");
    EXPECT_EQ(functionNumber(" 27"), 27);
    // The whole text must be a number; the leading 2 of "2x" is not taken on its own.
    EXPECT_FALSE(functionNumber("2x"));

    EXPECT_EQ(runMode(*inputMethodFromCode("4")), "IncDec");
    EXPECT_FALSE(inputMethodFromCode("5"));
}

TEST(SchemaTestKinds, EveryKindHasOneWordAndReadsBack) {
    QStringList words;
    for (int i = 0; i < kTestKindCount; ++i) {
        const auto kind = static_cast<TestKind>(i);
        const QString word = kindWord(kind);
        SCOPED_TRACE(word.toStdString());
        // Two kinds sharing a word could not be told apart when read back, so each word is checked
        // against those collected so far.
        EXPECT_FALSE(words.contains(word));
        words << word;
        EXPECT_EQ(testKindFromWord(word), kind);
    }
    // The word for no kind is a single blank, not an empty text.
    EXPECT_EQ(kindWord(TestKind::None), " ");
    // Words are compared exactly, as the run compares its stored kind.
    for (const char* other : {"", "dorvanex", "Dorvanex ", "PATC1", "Pressure"})
        EXPECT_EQ(testKindFromWord(QString::fromLatin1(other)), TestKind::None) << other;
    EXPECT_TRUE(isPressureKind(TestKind::PresSwitch));
    EXPECT_FALSE(isPressureKind(TestKind::PATLoad));
}

// Type and function are passed as stored texts, so the table also covers blanks around the type, a
// lower-case letter, and empty or unreadable functions. What an empty function gives depends on
// the type: type 1 still yields Harnlode, type 8 yields None.
TEST(SchemaTestKinds, KindOfEachTypeAndFunction) {
    struct Case {
        const char* type;
        const char* function;
        // Among these cases the flag changes the outcome only for type 1 with function 3, which
        // turns from Harnlode into YesNo; function 2 stays Harnlode.
        bool simpleScopeCalibrator;
        TestKind kind;
    } cases[] = {
        {"1", "3", false, TestKind::Harnlode},    {"1", "3", true, TestKind::YesNo},
        {"1", "2", true, TestKind::Harnlode},     {"1", "", false, TestKind::Harnlode},
        {"2", "", false, TestKind::Dorvanex},     {" 3 ", "1", false, TestKind::Falwick},
        {"4", "9", false, TestKind::Value},       {"5", "", false, TestKind::YesNo},
        {"6", "", false, TestKind::Print},        {"7", "1", false, TestKind::Cont},
        {"7", "5", false, TestKind::ContCurr},    {"7", "6", false, TestKind::None},
        {"8", "1", false, TestKind::BondRes},     {"8", "4", false, TestKind::PATLoad},
        {"8", "7", false, TestKind::PATC1VL},     {"8", "11", false, TestKind::PATC2C},
        {"8", "12", false, TestKind::None},       {"8", "", false, TestKind::None},
        {"9", "1", false, TestKind::TripCurrent}, {"9", "3", false, TestKind::RCDMains},
        {"a", "2", false, TestKind::LoopMains},   {"A", "1", false, TestKind::LoopBond},
        {"A", "x", false, TestKind::LoopBond},    {"B", "1", false, TestKind::PresSource},
        {"B", "4", false, TestKind::PresSwitch},  {"B", "5", false, TestKind::None}, // normally-open switch
        {"C", "1", false, TestKind::None},        {"", "", false, TestKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.function);
        EXPECT_EQ(testKindFor(QString::fromLatin1(c.type), QString::fromLatin1(c.function),
                              c.simpleScopeCalibrator),
                  c.kind);
    }
}

TEST(SchemaTestCodes, PrintDelayAndStandardRules) {
    EXPECT_EQ(printResultsFromCode(""), PrintResults::Always); // Null prints like "1"
    EXPECT_EQ(printResultsFromCode("7"), PrintResults::PageBreak);
    EXPECT_TRUE(isOptionalSectionCode("9"));
    EXPECT_FALSE(isOptionalSectionCode("5"));

    // The letter A outranks the other marks, so "A%N" is Automatic, with number 0 as it holds no
    // digits. Zero and negative numbers give no delay, but the number is still returned: "-3" is
    // None with -3.
    struct Case {
        QString text;
        DelayKind kind;
        double number;
    } delays[] = {{"", DelayKind::None, 0},          {"5", DelayKind::Time, 5},
                  {"5N", DelayKind::Count, 5},       {"5%", DelayKind::Percent, 5},
                  {"10A", DelayKind::Automatic, 10}, {"A%N", DelayKind::Automatic, 0},
                  {"0", DelayKind::None, 0},         {"-3", DelayKind::None, -3}};
    for (const Case& c : delays) {
        SCOPED_TRACE(c.text.toStdString());
        const Delay d = classifyDelay(c.text);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_DOUBLE_EQ(d.number, c.number);
    }

    // A first text of "0" counts as not set, just like an empty one, and the slot then follows
    // from the second code: B gives 6, A gives 4, 1 gives 3 and 4 gives 0. A set number such as
    // "11" wins over that code.
    EXPECT_EQ(standardSlot("0", "B"), 6);
    EXPECT_EQ(standardSlot("", "4"), 0);
    EXPECT_EQ(standardSlot("", "1"), 3);
    EXPECT_EQ(standardSlot("", "A"), 4);
    EXPECT_EQ(standardSlot("11", "2"), 11);
}

TEST(SchemaStatusLetters, TwentyLettersWithTheirMeanings) {
    // Asserted first because front() and back() on an empty list are undefined. Twenty entries
    // from A to T leave "U" as the first letter without a status.
    ASSERT_EQ(instrumentStatuses().size(), 20u);
    EXPECT_EQ(instrumentStatuses().front().letter, QChar('A'));
    EXPECT_EQ(instrumentStatuses().back().letter, QChar('T'));
    EXPECT_EQ(instrumentStatus("j")->meaning, "Calibration Incomplete");
    EXPECT_EQ(instrumentStatus("C")->refusalReason, "Requested (Overdue) for calibration");
    EXPECT_FALSE(instrumentStatus("*"));
    EXPECT_FALSE(instrumentStatus("U"));
    EXPECT_TRUE(statusAllowsCalibration("E"));
    // Lower-case letters count as their capitals here too, as with "j" above.
    EXPECT_TRUE(statusAllowsCalibration("i"));
    EXPECT_FALSE(statusAllowsCalibration("J"));
}

} // namespace
