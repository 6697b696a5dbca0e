/*
 * Translates between the codes stored with a test and the enumerations, names and run words that
 * the programs use. Text is read into a type, a function number or another code, and unreadable or
 * out-of-range input gives an empty optional, None or an empty string. The type and the function
 * number together then select the kind of test, the function name and the standard's slot. Most
 * names are found by position in a list, so the order of the lists must follow the enumerations.
 */
#include "common/schema/TestCodes.h"

#include "common/text/NumberReading.h"

#include <initializer_list>

namespace common::schema {

namespace {

// Position is the link between code and type: the enumerator's value indexes both arrays, and
// testTypeFromCode casts the index back. A new type must take the same place in the enumeration,
// here and in the names below.
constexpr const char* kTypeCodes[kTestTypeCount] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B"};
constexpr const char* kTypeNames[kTestTypeCount] = {"Oscilloscope",
                                                    "Meter",
                                                    "Measurement",
                                                    "General",
                                                    "Pass / Fail",
                                                    "Certificate Format",
                                                    "Continuity / Insulation Tester",
                                                    "PAT",
                                                    "RCD Tester",
                                                    "Loop Tester",
                                                    "Pressure"};

// Function numbers, input methods and print codes all go through this one reading, so they accept
// the same spellings. The callers check the range themselves.
std::optional<int> smallNumber(const QString& text) {
    return text::ReadStoredNumber(text, text::AfterNumber::Nothing).wholeNumber<int>();
}

// Counts from 1, as the stored codes do: index 2 of {"Dev", "KB"} gives "KB". The bounds test must
// come first, because the pointer arithmetic below has no check of its own.
QString pick(int index, std::initializer_list<const char*> names) {
    if (index < 1 || index > static_cast<int>(names.size()))
        return {};
    return QString::fromLatin1(*(names.begin() + (index - 1)));
}

} // namespace

// ---- test types ----

QString code(TestType type) {
    // There is no range check, so `type` must be a real enumerator.
    return QString::fromLatin1(kTypeCodes[static_cast<int>(type)]);
}

std::optional<TestType> testTypeFromCode(const QString& text) {
    // Spaces and case are levelled before the comparison, so " a " is read as "A", the tenth type.
    const QString t = text.trimmed().toUpper();
    for (int i = 0; i < kTestTypeCount; ++i)
        if (t == QLatin1String(kTypeCodes[i]))
            return static_cast<TestType>(i);
    return std::nullopt;
}

QString englishName(TestType type) {
    return QString::fromLatin1(kTypeNames[static_cast<int>(type)]);
}

// ---- test kinds ----

namespace {

// Indexed by TestKind.
constexpr const char* kKindWords[kTestKindCount] = {
    " ",          "Harnlode",  "Dorvanex",    "Falwick",     "Value",    "YesNo",     "Print",
    "Cont",       "Ins",       "TestVolt",    "VoltMeasure", "ContCurr", "BondRes",   "BondCurrent",
    "PATIns",     "PATLoad",   "PATLeak",     "PATC1V",      "PATC1VL",  "PATC1C",    "PATC2V",
    "PATC2VL",    "PATC2C",    "TripCurrent", "TripTime",    "RCDMains", "LoopMains", "LoopBond",
    "PresSource", "PresGauge", "PresTrans",   "PresSwitch"};
// Stops the build when a kind is added after the last one without raising the count. It does not
// check the words, which must be placed by hand in the order of the enumeration.
static_assert(static_cast<int>(TestKind::PresSwitch) + 1 == kTestKindCount);

// The kind of function `f` (from 1) of a type whose functions run as `kinds`, in order.
TestKind kindOfFunction(int f, std::initializer_list<TestKind> kinds) {
    // A missing function number arrives as -1 and ends here as None, as does a number past the end
    // of the list.
    if (f < 1 || f > static_cast<int>(kinds.size()))
        return TestKind::None;
    return *(kinds.begin() + (f - 1));
}

} // namespace

QString kindWord(TestKind kind) {
    return QString::fromLatin1(kKindWords[static_cast<int>(kind)]);
}

TestKind testKindFromWord(const QString& word) {
    // Starts at 1 because entry 0 is only a blank placeholder; a single space therefore falls
    // through to None. The word is neither trimmed nor changed in case.
    for (int i = 1; i < kTestKindCount; ++i)
        if (word == QLatin1String(kKindWords[i]))
            return static_cast<TestKind>(i);
    return TestKind::None;
}

// The type alone settles the kind for meter, measurement, general, pass/fail and certificate
// tests, so those keep their kind even when the function cannot be read. The remaining types also
// look at the function number. An unknown type gives None.
TestKind testKindFor(const QString& testType, const QString& testFunction, bool simpleScopeCalibrator) {
    const auto type = testTypeFromCode(testType);
    if (!type)
        return TestKind::None;
    // -1 lies outside every function list, so an unreadable function takes the same path as an
    // unknown one.
    const int f = functionNumber(testFunction.trimmed()).value_or(-1);
    using K = TestKind;
    switch (*type) {
    case TestType::Oscilloscope:
        // The condition groups as (simpleScopeCalibrator && f == 3). Only function 3 with a simple
        // calibrator becomes a yes/no test; every other oscilloscope function, readable or not, is
        // Harnlode.
        return simpleScopeCalibrator && f == 3 ? K::YesNo : K::Harnlode;
    case TestType::Meter:
        return K::Dorvanex;
    case TestType::Measurement:
        return K::Falwick;
    case TestType::General:
        return K::Value;
    case TestType::PassFail:
        return K::YesNo;
    case TestType::CertificateFormat:
        return K::Print;
    case TestType::ContinuityInsulationTester:
        return kindOfFunction(f, {K::Cont, K::Ins, K::TestVolt, K::VoltMeasure, K::ContCurr});
    case TestType::Pat:
        return kindOfFunction(f, {K::BondRes, K::BondCurrent, K::PATIns, K::PATLoad, K::PATLeak, K::PATC1V,
                                  K::PATC1VL, K::PATC1C, K::PATC2V, K::PATC2VL, K::PATC2C});
    case TestType::RcdTester:
        return kindOfFunction(f, {K::TripCurrent, K::TripTime, K::RCDMains});
    case TestType::LoopTester:
        // Anything but function 2 counts as the bond test, including -1 for an unreadable
        // function.
        return f == 2 ? K::LoopMains : K::LoopBond;
    case TestType::Pressure:
        return kindOfFunction(f, {K::PresSource, K::PresGauge, K::PresTrans, K::PresSwitch});
    }
    return K::None;
}

bool isPressureKind(TestKind kind) {
    return kind == TestKind::PresSource || kind == TestKind::PresGauge || kind == TestKind::PresTrans ||
           kind == TestKind::PresSwitch;
}

// ---- functions ----

std::optional<int> functionNumber(const QString& text) {
    return smallNumber(text);
}

QString functionName(TestType type, int f) {
    switch (type) {
    case TestType::Oscilloscope:
        return pick(f, {"Amplitude", "Timebase", "Rise Time", "Bandwidth (Levelled Sweep)"});
    case TestType::Meter:
    case TestType::Measurement:
        // Measurement shares the first nine names with Meter but has none beyond them. This test
        // must precede the ranges below, or a measurement with function 13 would be named as a
        // thermocouple.
        if (type == TestType::Measurement && f > 9)
            return {};
        if (f >= 1 && f <= 9)
            return pick(f, {"D.C. Voltage", "D.C. Current", "A.C. Voltage", "A.C. Current", "Resistance",
                            "Capacitance", "Inductance", "Mark/Space Ratio", "Frequency"});
        // Shifts the number to a position in the short list: 13 - 12 = 1 gives "TYPE K" and 20 -
        // 12 = 8 gives "TYPE T".
        if (f >= 13 && f <= 20)
            return pick(f - 12,
                        {"TYPE K", "TYPE J", "TYPE B", "TYPE E", "TYPE N", "TYPE R", "TYPE S", "TYPE T"});
        // The same shift from 20: 21 gives position 1, "PT100", and 27 gives position 7, "Power
        // (Power Factor)".
        if (f >= 21 && f <= 27)
            return pick(f - 20, {"PT100", "PT500", "RPM", "Power (Watts)", "Power (VA)",
                                 "Power (Phase Angle)", "Power (Power Factor)"});
        return {};
    case TestType::ContinuityInsulationTester:
        return pick(f, {"Continuity Resistance", "Insulation Resistance", "Insulation Test Voltage",
                        "Voltage Measurement", "Continuity Current"});
    case TestType::Pat:
        return pick(f, {"Earth Bond Resistance", "Earth Bond Current", "Insulation Testing", "Load Testing",
                        "Leakage Current", "Flash C1 Voltage (no load)", "Flash C1 Voltage (1mA load)",
                        "Flash C1 Current", "Flash C2 Voltage (no load)", "Flash C2 Voltage (1mA load)",
                        "Flash C2 Current"});
    case TestType::RcdTester:
        return pick(f, {"Trip Current", "Trip Time", "Mains Voltage Measurement"});
    case TestType::LoopTester:
        return pick(f, {"Loop Resistance", "Mains Voltage Measurement"});
    case TestType::Pressure:
        return pick(f, {"Pressure Source", "Pressure Indicator", "Pressure Transmitter",
                        "Pressure Switch (N/C)", "Pressure Switch (N/O)"});
    case TestType::General:
    case TestType::PassFail:
    case TestType::CertificateFormat:
        return {};
    }
    return {};
}

bool isThermocouple(int f) {
    // These bounds must stay equal to the "TYPE" names in functionName, which cover the same eight
    // numbers.
    return f >= 13 && f <= 20;
}

// The cases are the function numbers of functionName, so 14 is type J, and 18 and 19, types R and
// S, share one range. An empty result means no limits are held for that number, so check it before
// reading the range.
std::optional<TemperatureRange> thermocoupleRange(int f) {
    switch (f) {
    case 14:
        return TemperatureRange{-180, 750};
    case 15:
        return TemperatureRange{0, 1820};
    case 16:
        return TemperatureRange{0, 800};
    case 17:
        return TemperatureRange{-270, 1300};
    case 18:
    case 19:
        return TemperatureRange{-50, 1700};
    case 20:
        return TemperatureRange{-250, 400};
    default:
        return std::nullopt;
    }
}

// ---- input methods ----

QString code(InputMethod m) {
    return QString::number(static_cast<int>(m));
}

std::optional<InputMethod> inputMethodFromCode(const QString& text) {
    const auto n = smallNumber(text);
    // The range is checked before the cast, so a stored 0 or 5 gives no method at all instead of
    // an enumerator that does not exist.
    if (!n || *n < 1 || *n > 4)
        return std::nullopt;
    return static_cast<InputMethod>(*n);
}

QString englishName(InputMethod m) {
    return pick(static_cast<int>(m),
                {"Deviate Calibrator", "Keyboard (manual)", "GPIB / RS232", "Keyboard (deviate)"});
}

QString runMode(InputMethod m) {
    // The enumerator's value is the position counted from 1, in step with englishName: method 3 is
    // "GPIB / RS232" there and "IEEE" here.
    return pick(static_cast<int>(m), {"Dev", "KB", "IEEE", "IncDec"});
}

// ---- print codes ----

QString code(PrintResults p) {
    return QString::number(static_cast<int>(p));
}

std::optional<PrintResults> printResultsFromCode(const QString& text) {
    // Blank text is a valid setting and means Always. It must be handled before the number is
    // read, so that it stays distinct from unreadable text, which gives no value.
    if (text.trimmed().isEmpty())
        return PrintResults::Always;
    const auto n = smallNumber(text);
    if (!n || *n < 1 || *n > 9)
        return std::nullopt;
    return static_cast<PrintResults>(*n);
}

bool isOptionalSectionCode(const QString& printResults) {
    // Compared as text, not as a number, so "08" does not count as an optional section.
    const QString t = printResults.trimmed();
    return t == QLatin1String("8") || t == QLatin1String("9");
}

bool promptsBeforeTest(const QString& promptBeforeTest) {
    return promptBeforeTest.trimmed() == kPromptBeforeTestYes;
}

// ---- delays ----

Delay classifyDelay(const QString& text) {
    const QString t = text.trimmed();
    Delay d;
    // The number is stored whatever the kind turns out to be, so a caller must look at `kind`
    // before using it as a time.
    d.number = text::ReadStoredNumber(t).value;
    // The order of these tests decides a text with several marks: "A5%" is Automatic, because A is
    // tested before the percent sign. The marks must be capitals. Without a mark, a number above
    // zero makes a Time; otherwise the kind keeps its default.
    if (t.contains(QLatin1Char('A')))
        d.kind = DelayKind::Automatic;
    else if (t.contains(QLatin1Char('%')))
        d.kind = DelayKind::Percent;
    else if (t.contains(QLatin1Char('N')))
        d.kind = DelayKind::Count;
    else if (d.number > 0)
        d.kind = DelayKind::Time;
    return d;
}

// ---- standards ----

int standardSlot(const QString& toleranceMinusValue, const QString& testType) {
    const double n = text::ReadStoredNumber(toleranceMinusValue).value;
    // An explicit slot wins over the type, and its fraction is cut off: 3.7 gives slot 3. Anything
    // below 1 counts as not given, and the type then decides.
    if (n >= 1)
        return static_cast<int>(n);
    const auto type = testTypeFromCode(testType);
    if (!type)
        return 0;
    // The default slot follows the role that the type of test needs; the four electrical tester
    // types share one. A result of 0 means that no slot applies, so it must not be used as a slot
    // number.
    switch (*type) {
    case TestType::Meter:
        return static_cast<int>(StandardRole::Calibrator);
    case TestType::Measurement:
        return static_cast<int>(StandardRole::SystemMultimeter);
    case TestType::Oscilloscope:
        return static_cast<int>(StandardRole::ScopeCalibrator);
    case TestType::ContinuityInsulationTester:
    case TestType::Pat:
    case TestType::RcdTester:
    case TestType::LoopTester:
        return static_cast<int>(StandardRole::ElectricalTestCalibrator);
    case TestType::Pressure:
        return static_cast<int>(StandardRole::PressureController);
    case TestType::General:
    case TestType::PassFail:
    case TestType::CertificateFormat:
        return 0;
    }
    return 0;
}

} // namespace common::schema
