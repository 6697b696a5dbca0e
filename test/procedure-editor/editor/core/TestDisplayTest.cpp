// What the editor shows for a stored test, as a table over the type, function and print
// codes, and the controls that stand for other stored codes.
#include "procedure-editor/editor/core/TestDisplay.h"

#include <gtest/gtest.h>

using namespace stenrow;
using common::repositories::TestInformation;

namespace {

// Passes stored records to showTest and checks the TestDisplay that comes back, a plain value, so
// neither a window nor a fixture is needed. record fills the three codes and leaves a field Null
// for nullptr, which lets the tables tell Null from an empty code. DisplayInputs carries what the
// record does not hold, here whether the scope calibrator is levelled. The display gives list
// positions, visible controls, box contents and errors, and displayErrorText turns an error into
// the message shown.
TestInformation record(const char* type, const char* function, const char* print) {
    TestInformation r;
    if (type)
        r.TEST_TYPE = QString::fromLatin1(type);
    if (function)
        r.TEST_FUNCTION = QString::fromLatin1(function);
    if (print)
        r.PRINT_RESULTS = QString::fromLatin1(print);
    return r;
}

TEST(ShowTest, TypeFunctionAndPrintSelections) {
    struct Case {
        const char* type;
        const char* function;
        const char* print;
        bool levelled;
        // Zero-based positions in the lists, not stored codes; nullopt means that nothing is
        // selected.
        std::optional<int> typeEntry, functionEntry, printEntry;
        const char* functionText; // the entry shown, "" for none
        int errors;
    };
    const std::nullopt_t none = std::nullopt;
    // Codes and positions need not run in step. In {"2", "17", "3"} type 2 is entry 1, function 17
    // is entry 9 and print code 3 is entry 2, yet print codes 8 and 9 are entries 3 and 4. Type 6
    // has a print list of its own, where "5", "" and "7" are entries 1, 2 and 3. An unknown code
    // selects nothing and adds an error; an empty or Null type or function selects nothing without
    // one.
    const Case cases[] = {
        {"1", "1", "1", false, 0, 0, 0, "Amplitude", 0},
        {"1", "3", "2", false, 0, 2, 1, "Rise Time", 0},
        {"1", "3", "2", true, 0, 2, 1, "Bandwidth (50kHz Ref.)", 0},
        {"2", "17", "3", false, 1, 9, 2, "Temperature", 0},
        {"2", "22", "8", false, 1, 10, 3, "PRT", 0},
        {"2", "24", "9", false, 1, 14, 4, "Power (Watts)", 0},
        {"3", "5", nullptr, false, 2, 4, 0, "Resistance", 0},
        {"3", "14", "1", false, 2, none, 0, "", 1}, // the measurement list stops at Frequency
        {"4", nullptr, "1", false, 3, none, 0, "", 0},
        {"5", "", "4", false, 4, none, 3, "", 0},
        {"6", nullptr, "5", false, 5, none, 1, "", 0},
        {"6", nullptr, "", false, 5, none, 2, "", 0},
        {"6", nullptr, "7", false, 5, none, 3, "", 0},
        {"6", nullptr, "1", false, 5, none, none, "", 1}, // a format line with a test's print code
        {"7", "5", "1", false, 6, 4, 0, "Continuity Current", 0},
        {"8", "11", "1", false, 7, 10, 0, "Flash C2 Current", 0},
        {"9", "2", "1", false, 8, 1, 0, "Trip Time", 0},
        {"A", "1", "1", false, 9, 0, 0, "Loop Resistance", 0},
        {"B", "3", "1", false, 10, 2, 0, "Pressure Transmitter", 0},
        {"12", "1", "1", false, none, none, 0, "", 1}, // a type outside the set
        {"", nullptr, "1", false, none, none, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " / " << (c.function ? c.function : "null") << " / "
                                        << (c.print ? c.print : "null") << (c.levelled ? " levelled" : ""));
        // Fresh inputs for each row, so a levelled calibrator does not carry over to the next one.
        DisplayInputs in;
        in.levelledScopeCalibrator = c.levelled;
        const TestDisplay d = showTest(record(c.type, c.function, c.print), in);
        EXPECT_EQ(d.typeEntry, c.typeEntry);
        EXPECT_EQ(d.functionEntry, c.functionEntry);
        EXPECT_EQ(d.printEntry, c.printEntry);
        // Reads the text at the chosen position, which proves that the list was filled for this
        // type as well as that the number is right. The entry is tested first because an empty
        // optional has no position to read.
        EXPECT_EQ(d.functionEntry ? d.functionEntries[*d.functionEntry] : QString(),
                  QString::fromLatin1(c.functionText));
        EXPECT_EQ(static_cast<int>(d.errors.size()), c.errors);
        EXPECT_EQ(d.printLines, QString(c.type) == "6");
    }
}

TEST(ShowTest, ATypeOutsideTheSetIsReportedOnceAndAnEmptyOneIsNot) {
    for (const char* code : {"X", "0", "12"}) {
        // Function and print hold valid codes, so the single error must come from the type; the
        // function, which has no list without a type, must not add a second.
        const TestDisplay d = showTest(record(code, "1", "1"), {});
        EXPECT_FALSE(d.typeEntry.has_value()) << code;
        // Stops here if the count is wrong, because errors[0] is read next.
        ASSERT_EQ(d.errors.size(), 1u) << code;
        EXPECT_TRUE(
            displayErrorText(d.errors[0])
                .startsWith("Stenrow encountered the following error while updating the display :\r\r"));
        EXPECT_TRUE(displayErrorText(d.errors[0]).endsWith("\r\rClick OK to continue."));
    }
    const TestDisplay empty = showTest(record("", nullptr, nullptr), {});
    EXPECT_TRUE(empty.errors.empty());
    EXPECT_FALSE(empty.typeEntry.has_value());
    EXPECT_TRUE(empty.functionEntries.isEmpty());
}

TEST(ShowTest, OptionsAndBoxesFromTheirCodes) {
    TestInformation r = record("2", "5", "1");
    r.TEST_VALUE = "10kR4";
    // Two flags in one field: the first character is the default standard, the second is dual.
    // "NY" gives no default standard and dual on; the lone "Y" further down gives the default
    // standard and dual off.
    r.CAL_INSTRUMENT = "NY";
    r.PROCEED_ON_PASS = "10";
    r.PROMPT_BEFORE_TEST = "1";
    r.TOLERANCE_MINUS_VALUE = "07";
    // One field feeds two controls: the letter picks the Samples option and the digits before it
    // fill the number box with "10".
    r.DELAY_BEFORE_MEASUREMENT = "10N";
    r.AutoUnits = "0";
    r.INPUT_METHOD = "4";
    TestDisplay d = showTest(r, {});
    EXPECT_TRUE(d.fourWireVisible);
    EXPECT_TRUE(d.fourWire);
    EXPECT_TRUE(d.dual);
    EXPECT_TRUE(d.autostep);
    EXPECT_TRUE(d.helpScreen);
    EXPECT_FALSE(d.defaultStandard);
    EXPECT_EQ(d.stability, StabilityOption::Samples);
    EXPECT_EQ(d.stabilityNumber, "10");
    EXPECT_FALSE(d.autoUnits);
    EXPECT_EQ(d.input, InputOption::KeyboardDeviate);
    EXPECT_FALSE(d.peakVisible);

    // One character of CAL_INSTRUMENT, an empty autostep, a Null AutoUnits.
    r.CAL_INSTRUMENT = "Y";
    r.PROCEED_ON_PASS = "N";
    // reset makes the field Null, which ticks the box just as "1" would; only the "0" above had
    // cleared it.
    r.AutoUnits.reset();
    r.TOLERANCE_MINUS_VALUE = "0";
    d = showTest(r, {});
    EXPECT_FALSE(d.dual);
    EXPECT_FALSE(d.autostep);
    EXPECT_TRUE(d.autoUnits);
    EXPECT_TRUE(d.defaultStandard);

    // A measurement test takes the four wires from METER_RANGE; a general test hides the box.
    TestInformation m = record("3", "5", "1");
    m.TEST_VALUE = "10kR4";
    m.METER_RANGE = "100kR4";
    // Noise holds the tick of the peak box, which is visible for this measurement test but was
    // hidden for the meter test above.
    m.Noise = "1";
    d = showTest(m, {});
    EXPECT_TRUE(d.fourWire);
    EXPECT_TRUE(d.peakVisible);
    EXPECT_TRUE(d.peak);
    EXPECT_FALSE(showTest(record("4", nullptr, "1"), {}).fourWireVisible);
    EXPECT_TRUE(showTest(record("4", nullptr, "1"), {}).generalAccuracyLayout);
}

TEST(ShowTest, PassAnswersSelectorsAndCaptions) {
    // An empty value shows as Yes, so a test with no stored answer still has one option selected.
    const std::vector<std::pair<const char*, PassAnswer>> answers{
        {"YES", PassAnswer::Yes}, {"", PassAnswer::Yes}, {"NO", PassAnswer::No}, {"PASS", PassAnswer::Pass}};
    for (const auto& [value, answer] : answers) {
        TestInformation r = record("5", nullptr, "1");
        r.TEST_VALUE = QString::fromLatin1(value);
        const TestDisplay d = showTest(r, {});
        EXPECT_TRUE(d.passOptions);
        EXPECT_TRUE(d.passNoAndPassVisible);
        EXPECT_EQ(d.answer, answer) << value;
    }
    // The 50 kHz bandwidth check shows the answers, "Yes" only.
    DisplayInputs levelled;
    levelled.levelledScopeCalibrator = true;
    // The same codes mean Bandwidth with a levelled calibrator and Rise Time without one, so the
    // pass answers appear in the first case and not in the second.
    const TestDisplay bandwidth = showTest(record("1", "3", "1"), levelled);
    EXPECT_TRUE(bandwidth.passOptions);
    EXPECT_FALSE(bandwidth.passNoAndPassVisible);
    EXPECT_FALSE(showTest(record("1", "3", "1"), {}).passOptions);

    // For a meter test the selector depends on the function: 17 and 26 need it, 23 does not.
    EXPECT_TRUE(showTest(record("2", "17", "1"), {}).selectorVisible);
    EXPECT_FALSE(showTest(record("2", "23", "1"), {}).selectorVisible);
    EXPECT_TRUE(showTest(record("2", "26", "1"), {}).selectorVisible);
    EXPECT_TRUE(showTest(record("B", "1", "1"), {}).selectorVisible);

    EXPECT_EQ(showTest(record("9", "1", "1"), {}).dmmCaption, "Trip Time");
    // The caption names the other quantity: function 2 is listed as Trip Time, and its caption is
    // Trip Current.
    EXPECT_EQ(showTest(record("9", "2", "1"), {}).dmmCaption, "Trip Current");
    const TestDisplay power = showTest(record("2", "25", "1"), {});
    EXPECT_EQ(power.dmmCaption, "Voltage");
    EXPECT_TRUE(power.powerCurrentVisible);
    EXPECT_FALSE(showTest(record("2", "27", "1"), {}).powerCurrentVisible);
    EXPECT_EQ(showTest(record("2", "1", "1"), {}).dmmCaption, "DMM Range");

    TestInformation pressure = record("B", "1", "1");
    // Here the code is the position itself: "2" selects entry 2. For the oscilloscope test below
    // the same field counts from one, so "3" selects entry 2.
    pressure.WAVEFORM = "2";
    pressure.Readback_Inst = "1";
    const TestDisplay p = showTest(pressure, {});
    EXPECT_EQ(p.pressureInputEntry, 2);
    EXPECT_TRUE(p.readbackVisible);
    EXPECT_EQ(p.readbackEntry, 1);
    EXPECT_FALSE(showTest(record("B", "2", "1"), {}).readbackVisible);

    TestInformation scope = record("1", "1", "1");
    scope.WAVEFORM = "3";
    // The leading blanks are dropped before the frequency is shown.
    scope.FREQUENCY = "  1000";
    scope.GRATICULE_HEIGHT = "6";
    const TestDisplay s = showTest(scope, {});
    EXPECT_EQ(s.waveEntry, 2);
    EXPECT_EQ(s.amplitudeFrequency, "1000");
    EXPECT_EQ(s.graticuleHeight, "6");

    TestInformation comment = record("6", nullptr, "4");
    // The <Q> mark in the comment's text is what ticks the box for editing during calibration.
    comment.BEFORE_TEST_PROMPT = "Section A <Q>";
    EXPECT_TRUE(showTest(comment, {}).editDuringCalibration);
    EXPECT_FALSE(showTest(record("8", "4", "1"), {}).accuracyControls);
}

} // namespace
