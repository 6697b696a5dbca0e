// The converters of the legacy import: their rules and field tables as cases, and whole
// slots read from fixture folders.
#include "procedure-editor/legacy-import/core/LegacyConversion.h"

#include "LegacyFolders.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace legacy_conversion_test {

using namespace stenrow::legacy;
using common::repositories::Text;
using stenrowtest::FieldValues;
using stenrowtest::LegacyFolder;
using stenrowtest::legacyRecord;
using T = TestInformation;
using Member = Text T::*;

// An unset field differs from an empty one. The converters write "" to blank a field and leave it
// unset where they have no value to give, and the tables below tell the two apart.
const Text kNotWritten = std::nullopt;

// Lays named values out as the fixed-width record that the converters read. Short values are
// padded with spaces, which is why some expected results end in blanks, such as "F1    " for the
// command F1.
Record record(const RecordLayout& layout, const FieldValues& values) {
    return Record(layout, legacyRecord(layout, values));
}

// Puts written values in quotes, so that an empty text, trailing spaces and an unset field look
// different in a failure message.
std::string show(const Text& t) {
    if (!t)
        return "not written";
    std::string quoted(1, '"');
    quoted.append(t->toStdString()).push_back('"');
    return quoted;
}

// Expected fields of a row: member, value.
using Expect = std::vector<std::pair<Member, Text>>;

// Compares only the fields listed in expected; a field left out of a table is not checked at all.
// The two arrays of the record layout run in parallel, so the position of the matching member
// pointer also gives the field's name for the message. EXPECT is used so that one run reports each
// wrong field.
void check(const TestInformation& row, const Expect& expected) {
    const auto names = common::repositories::RecordLayout<T>::names();
    const auto members = common::repositories::RecordLayout<T>::members();
    for (const auto& [member, value] : expected) {
        QString name;
        for (size_t n = 0; n < members.size(); ++n)
            if (members[n] == member)
                name = names[n];
        EXPECT_EQ(row.*member, value)
            << name.toStdString() << ": " << show(row.*member) << " instead of " << show(value);
    }
}

// Covers three small text rules: delays, values and meter ranges.
TEST(LegacyRules, DelayValueAndRange) {
    const struct {
        const char* field;
        Text expected;
    } delays[] = {{"0005", "0"},         {"2500", "2.5"},       {"500 ", ".5"},
                  {"1234", "1.2"},       {"9999", "9.9"},       {"    ", kNotWritten},
                  {"0000", kNotWritten}, {"-500", kNotWritten}, {"ABCD", kNotWritten}};
    // The field is divided by 1000 and cut, not rounded, to one decimal: 9999 gives 9.9 and 1234
    // gives 1.2. A delay too small for that decimal is still written, so 0005 gives 0, while zero
    // itself, blanks, negative numbers and letters leave the field unset. There is no leading
    // zero: 500 gives .5.
    for (const auto& d : delays)
        EXPECT_EQ(delayRule(QLatin1String(d.field)), d.expected) << d.field;

    const struct {
        const char* field;
        const char* expected;
    } values[] = {{"10KOHMS     ", "10KR"}, {"100O", "100R"}, {" 1.5V ", "1.5V"}, {"OHMS", "R"}, {"", ""}};
    // Outer spaces go, and a trailing O or OHMS becomes R. The unit alone is converted as well, so
    // OHMS without a number gives R.
    for (const auto& v : values)
        EXPECT_EQ(valueRule(QLatin1String(v.field)), QLatin1String(v.expected)) << v.field;

    const struct {
        const char* range;
        const char* function;
        bool whole;
        Text expected;
    } ranges[] = {
        {"2KO   ", "OHMS", true, "2KR"},
        {"20V   ", "DCV", true, "20V   "},
        {"20V   ", "DCV", false, "20V"},
        {"      ", "OHMS", false, kNotWritten}, // the last character of nothing: a recoverable error
    };
    // For OHMS the last character of the trimmed range is replaced by R, so 2KO becomes 2KR. For
    // the other function the text is kept, and the flag decides whether its padding stays: "20V
    // " when true, "20V" when false.
    for (const auto& r : ranges)
        EXPECT_EQ(rangeRule(QLatin1String(r.range), QLatin1String(r.function), r.whole), r.expected)
            << r.range;
}

// The letter sets the resolution and the size of the number sets how it is spread. With letter A,
// 1.5V becomes 1.500V and 150V becomes 150.0V, four digits each time. Letter B shows 10kO with
// five digits, as 10.000kO.
TEST(LegacyRules, FormatRangeValue) {
    const struct {
        char letter;
        const char* value;
        const char* expected;
    } cases[] = {
        {'A', "1.5V", "1.500V"},
        {'A', "0.5V", "500.0mV"}, // rescaled, then the third mask
        {'D', "10.00V", "10.00V"},
        {'A', "150V", "150.0V"},
        {'B', "10kO", "10.000kO"},
        {'E', "1.5mV", "1.5000mV"},
        {'C', "20V", "20.0000V"},
        {'Z', "1V", "1.000000V"},
        {'A', "0.0000005A", "0.500uA"}, // microamperes, never milliamperes
        {'A', "0.5A", "500.0mA"},
        {'A', "5mA", "5.000mA"},
        {'A', "-2.5V", "-2.500V"},
        {'A', "-0.5V", "-500.0mV"},
        {'A', "100", "100"}, // no unit: unchanged
        {'A', "2MO", "2.000MO"},
        {'A', "", ""},
    };
    for (const auto& c : cases) {
        QString value = QLatin1String(c.value);
        // The text is changed in place, hence the local copy. A number below one moves to the next
        // smaller prefix before the mask is chosen, so 0.5V turns into 500 mV and then 500.0mV.
        // The sign plays no part in that choice: -0.5V gives -500.0mV.
        FormatRangeValue(QLatin1Char(c.letter), value);
        EXPECT_EQ(value, QLatin1String(c.expected)) << c.letter << " " << c.value;
    }
}

TEST(LegacyRules, DecimalsAndUnits) {
    const struct {
        const char* value;
        const char* decimals;
        const char* unit;
    } cases[] = {
        {"1.500V", "3", "V"}, {"500.0mV", "1", "mV"}, {"10V", "0", "V"},          {"", "0", ""},
        {"1.2.3V", "2", "V"}, {"12", "0", ""},        {"5mV/Div", "0", "mV/Div"}, {"10.000kR", "3", "kR"}};
    for (const auto& c : cases) {
        // The decimals come back as text, "0" when there is no point or no value. With two points
        // the digits after the first one count, so 1.2.3V gives 2.
        EXPECT_EQ(meterDecimals(QLatin1String(c.value)), QLatin1String(c.decimals)) << c.value;
        EXPECT_EQ(unitText(QLatin1String(c.value)), QLatin1String(c.unit)) << c.value;
    }
    // Only the prefix matters: k gives 1000 and m gives 0.001, with or without /Div behind the
    // unit. A plain V or an empty unit gives 1, which leaves a multiplied value as it was.
    EXPECT_EQ(prefixMultiplier(QStringLiteral("kR")), 1000);
    EXPECT_EQ(prefixMultiplier(QStringLiteral("mV/Div")), 0.001);
    EXPECT_EQ(prefixMultiplier(QStringLiteral("V")), 1);
    EXPECT_EQ(prefixMultiplier(QString()), 1);
}

// ---- general tests ----

TEST(GeneralConversion, EachTestKindFillsItsFields) {
    // Each kind below is converted from this same pair of records, so a difference between the
    // expected rows comes from the kind alone.
    const FieldValues inst{{"command1", "F1"},   {"command2", "R2"},   {"range", "2KO"},
                           {"function", "OHMS"}, {"command3", "CMD3"}, {"command4", "CMD4"},
                           {"value", "10KOHMS"}, {"tolerance", "5O"},  {"command5", "CMD5"},
                           {"command6", "CMD6"}};
    // The title has 24 characters, more than the 20 that TEST_TITLE receives, and the prompts have
    // spaces around them, so that cutting and trimming show. The kind is missing here and is added
    // in the loop.
    const FieldValues caliBase{{"title", "RESISTANCE CHECK 10K OHM"},
                               {"prompt", "2"},
                               {"delay", "2500"},
                               {"print", "2"},
                               {"proceed", "YES"},
                               {"decimals", "3"},
                               {"beforeTest", "  CONNECT LEADS  "},
                               {"calibration", " SET 10K"}};
    const struct {
        const char* kind;
        Expect expected;
    } cases[] = {
        {"D",
         {{&T::TEST_TYPE, "5"},
          {&T::TEST_FUNCTION, ""},
          {&T::TEST_TITLE, "RESISTANCE CHECK 10K"},
          {&T::TEST_VALUE, "5O"},
          {&T::INPUT_METHOD, "2"},
          {&T::FREQUENCY, ""},
          {&T::TOLERANCE_PCT, ""},
          {&T::TOLERANCE_MINUS_VALUE, ""},
          {&T::TOLERANCE_PLUS_VALUE, ""},
          {&T::INST_ZERO, ""},
          {&T::IEEE_TO_INST_1, "F1    "},
          {&T::IEEE_TO_INST_6, "CMD6           "},
          {&T::PROMPT_BEFORE_TEST, "1"},
          {&T::BEFORE_TEST_PROMPT, "CONNECT LEADS"},
          {&T::CALIBRATION_PROMPT, "SET 10K"},
          {&T::DELAY_BEFORE_MEASUREMENT, "2.5"},
          {&T::PROCEED_ON_PASS, "N"},
          {&T::PRINT_RESULTS, "2"},
          {&T::NUMBER_OF_DECIMAL_PLACES, ""},
          {&T::METER_RANGE, ""},
          {&T::FORMULATION, ""},
          {&T::IEEE_TO_INST_7, kNotWritten}}},
        {"C",
         {{&T::TEST_TYPE, "4"},
          {&T::TEST_FUNCTION, ""},
          {&T::TEST_VALUE, "10KR"},
          {&T::INPUT_METHOD, "2"},
          {&T::TOLERANCE_PCT, kNotWritten},
          {&T::TOLERANCE_MINUS_VALUE, kNotWritten},
          {&T::TOLERANCE_PLUS_VALUE, "5R"},
          {&T::INST_ZERO, "5R"},
          {&T::CALIBRATION_PROMPT, " SET 10K           "},
          {&T::PROCEED_ON_PASS, "N"},
          {&T::NUMBER_OF_DECIMAL_PLACES, "3"},
          {&T::METER_RANGE, "2KR"}}},
        {"T",
         {{&T::TEST_TYPE, "6"},
          {&T::TEST_TITLE, ""},
          {&T::TEST_VALUE, ""},
          {&T::IEEE_TO_INST_1, ""},
          {&T::BEFORE_TEST_PROMPT, "RESISTANCE CHECK 10K OHM"},
          {&T::PROMPT_BEFORE_TEST, ""},
          {&T::DELAY_BEFORE_MEASUREMENT, ""},
          {&T::PRINT_RESULTS, "5"},
          {&T::METER_RANGE, ""}}},
        {"M",
         {{&T::TEST_TYPE, "3"},
          {&T::TEST_FUNCTION, "5"},
          {&T::TEST_VALUE, "10KR"},
          {&T::INPUT_METHOD, "3"},
          {&T::FREQUENCY, "1000"},
          {&T::TOLERANCE_PCT, kNotWritten},
          {&T::TOLERANCE_PLUS_VALUE, "5R"},
          {&T::CALIBRATION_PROMPT, "SET 10K"},
          {&T::PROCEED_ON_PASS, "Y"},
          {&T::METER_RANGE, "2KR"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        FieldValues cali = caliBase;
        cali.push_back({"kind", QLatin1String(c.kind)});
        // A converter remembers the positions it has handled, so each case gets its own, and its
        // single row is number 1.
        GeneralConverter converter;
        std::vector<TestInformation> rows;
        Notices notices;
        converter.convert(record(kCali, cali), record(kInst, inst), 1, rows, notices);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].TEST_NUMBER, QStringLiteral("1"));
        check(rows[0], c.expected);
        EXPECT_TRUE(notices.empty());
    }
}

// Maps each function word to its code. An unknown word such as TEMP leaves the code unset but
// still yields a row with its range. Only OHMS alters the range: its last character is replaced
// whatever it is, which is why 20V becomes 20R here, while the other words keep the padded field.
TEST(GeneralConversion, FunctionWordsAndMeasurementRanges) {
    const struct {
        const char* function;
        Text code;
        Text range;
    } cases[] = {{"DCV", "1", "20V   "},  {"DCI", "2", "20V   "},          {"ACV", "3", "20V   "},
                 {"ACI", "4", "20V   "},  {"CAP", "6", "20V   "},          {"IND", "7", "20V   "},
                 {"FREQ", "9", "20V   "}, {"TEMP", kNotWritten, "20V   "}, {"OHMS", "5", "20R"}};
    for (const auto& c : cases) {
        GeneralConverter converter;
        std::vector<TestInformation> rows;
        Notices notices;
        converter.convert(record(kCali, {{"title", "X"}, {"kind", "M"}}),
                          record(kInst, {{"function", QLatin1String(c.function)}, {"range", "20V"}}), 1, rows,
                          notices);
        EXPECT_EQ(rows[0].TEST_FUNCTION, c.code) << c.function;
        EXPECT_EQ(rows[0].METER_RANGE, c.range) << c.function;
    }
}

TEST(GeneralConversion, PrintCodesAddFormatRowsAndFormulasFollowTheirNumbers) {
    // Position 1 has print code 4 (a blank line before it), position 2 code 5 (a page break),
    // position 3 refers to position 1, position 4 to position 9 (not converted yet), position
    // 5 to 300.
    const struct {
        // Codes 4, 5 and 7 put a format row in front of the test and are then stored as print code
        // 1. Codes 1 and 3 add nothing and are kept.
        const char* print;
        const char* formula;
    } records[] = {{"4", ""}, {"5", ""}, {"1", "1"}, {"7", "9"}, {"3", "300"}};
    // One converter must see all five records in order. It keeps the row number each position
    // received, and later formulas are translated through that record.
    GeneralConverter converter;
    std::vector<TestInformation> rows;
    Notices notices;
    // Counts positions in the old data from 1. It runs behind the row numbers as soon as a format
    // row is added: position 1 becomes row 2.
    int j = 0;
    for (const auto& r : records)
        converter.convert(record(kCali, {{"title", "T"},
                                         {"kind", "C"},
                                         {"print", QLatin1String(r.print)},
                                         {"formula", QLatin1String(r.formula)}}),
                          record(kInst, {}), ++j, rows, notices);
    // blank, test 1, break, test 2, test 3, break, test 4, test 5
    ASSERT_EQ(rows.size(), 8u);
    // Formula 1 becomes X-T2 because a blank line took row 1 and pushed that test to row 2.
    // Formula 9 names a position that has no row yet and becomes X-T0. Formula 300 is refused and
    // leaves the field empty.
    const struct {
        Text type, print, formula;
    } expected[] = {{"6", "6", ""},     {"4", "1", ""}, {"6", "7", ""},     {"4", "1", ""},
                    {"4", "1", "X-T2"}, {"6", "7", ""}, {"4", "1", "X-T0"}, {"4", "3", ""}};
    for (size_t n = 0; n < rows.size(); ++n) {
        SCOPED_TRACE(n);
        // Format rows take numbers as well, so the numbering has no gaps.
        EXPECT_EQ(rows[n].TEST_NUMBER, QString::number(n + 1));
        EXPECT_EQ(rows[n].TEST_TYPE, expected[n].type);
        EXPECT_EQ(rows[n].PRINT_RESULTS, expected[n].print);
        EXPECT_EQ(rows[n].FORMULATION, expected[n].formula);
    }
    // A format row is empty in every field it names.
    check(rows[0],
          {{&T::TEST_TITLE, ""}, {&T::METER_RANGE, ""}, {&T::IEEE_TO_INST_6, ""}, {&T::FORMULATION, ""}});
    // Only the 300 is reported. The reference to position 9 passes without a notice although it
    // gives X-T0.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].title, QStringLiteral("Recoverable error detected"));
    EXPECT_TRUE(notices[0].text.startsWith(
        QStringLiteral("A recoverable error has occurred.\rClick O.K. to continue.")));
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("300")));
}

// ---- multimeter ----

struct MeterCase {
    // The range letter given to the converter, which selects the display resolution as in
    // FormatRangeValue.
    char letter;
    const char* value;
    // Decides what the record becomes. Codes 0, 1 and 3 are measurements here, 5 and 6 become test
    // types 5 and 4, and 7 and 8 become lines of text.
    const char* code;
    // The accuracy in percent of the value, from which the tolerance is calculated.
    const char* percent;
    Expect expected;
    // Titles of the expected notices, in order. A case that leaves the list out states that there
    // must be none.
    std::vector<const char*> warnings = {};
};

// Converts each case on its own and checks both the row and the notices. Fields not named in the
// case, such as the frequency and the prompts, are the same throughout.
void runMeter(const std::vector<MeterCase>& cases) {
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + c.value + " code " + c.code);
        // A converter keeps the prefix of the last tolerance, so a shared one would make a case
        // depend on the one before it.
        MeterConverter converter{QLatin1Char(c.letter)};
        std::vector<TestInformation> rows;
        Notices notices;
        converter.convert(
            record(kCaldate, {{"title", "DC VOLTS 1.5"},
                              {"value", QLatin1String(c.value)},
                              {"frequency", "100Hz"},
                              {"percent", QLatin1String(c.percent)},
                              {"beforeTest", " LEADS TO V "}}),
            record(kCaldaie, {{"calibration", " SET "}, {"code", QLatin1String(c.code)}, {"print", "2"}}),
            rows, notices);
        ASSERT_EQ(rows.size(), 1u);
        check(rows[0], c.expected);
        QStringList titles;
        for (const Notice& n : notices)
            titles << n.title;
        QStringList expected;
        for (const char* w : c.warnings)
            expected << QLatin1String(w);
        // The lists are compared as wholes, so a notice that is missing, extra or out of order
        // fails the case.
        EXPECT_EQ(titles, expected);
    }
}

// The tolerance is the value times the percentage, written with a fitting prefix and always
// positive: 1.5V at 0.1 gives 1.5mV, 10kO at 1 gives 100R, and -2.5V at 1 gives 25mV. The function
// follows from the unit and the code together: volts give 1 under code 0 and 3 under code 1,
// amperes give 2 under code 0 and 4 under code 3, and ohms give 5.
TEST(MeterConversion, MeasurementsGeneralAndLineRows) {
    // A measurement loses a leading star before its value is read, so *0.5V gives 500.0mV. An
    // empty value and a percentage of zero each bring a notice, but they end differently: without
    // a value the tolerance stays unset, while zero percent is written as 0V. The text lines of
    // codes 7 and 8 differ only in their print code, 5 for a title and 4 for a comment.
    runMeter({
        {'A',
         "1.5V",
         "0",
         "0.1",
         {{&T::TEST_TYPE, "2"},
          {&T::TEST_FUNCTION, "1"},
          {&T::TEST_VALUE, "1.500V"},
          {&T::NUMBER_OF_DECIMAL_PLACES, "3"},
          {&T::INPUT_METHOD, "1"},
          {&T::FREQUENCY, "100"},
          {&T::TOLERANCE_PLUS_VALUE, "1.5mV"},
          {&T::INST_ZERO, "1.5mV"},
          {&T::TOLERANCE_MINUS_VALUE, kNotWritten},
          {&T::PROMPT_BEFORE_TEST, "1"},
          {&T::BEFORE_TEST_PROMPT, "LEADS TO V"},
          {&T::CALIBRATION_PROMPT, "SET"},
          {&T::PROCEED_ON_PASS, "N"},
          {&T::PRINT_RESULTS, "2"},
          {&T::METER_RANGE, kNotWritten},
          {&T::FORMULATION, kNotWritten},
          {&T::DELAY_BEFORE_MEASUREMENT, ""}}},
        {'A', "1.5V", "1", "0.1", {{&T::TEST_FUNCTION, "3"}}},
        {'A',
         "*0.5V",
         "1",
         "1",
         {{&T::TEST_VALUE, "500.0mV"},
          {&T::NUMBER_OF_DECIMAL_PLACES, "1"},
          {&T::TOLERANCE_PLUS_VALUE, "5mV"}}},
        {'B',
         "10kO",
         "0",
         "1",
         {{&T::TEST_VALUE, "10.000kR"},
          {&T::TEST_FUNCTION, "5"},
          {&T::INPUT_METHOD, "4"},
          {&T::NUMBER_OF_DECIMAL_PLACES, "3"},
          {&T::TOLERANCE_PLUS_VALUE, "100R"}}},
        {'A',
         "10.00V",
         "0",
         "0.05",
         {{&T::TEST_VALUE, "10.00V"}, {&T::TOLERANCE_PLUS_VALUE, "5mV"}, {&T::INST_ZERO, "5mV"}}},
        {'A', "0.0000005A", "0", "10", {{&T::TEST_VALUE, "0.500uA"}, {&T::TEST_FUNCTION, "2"}}},
        {'A', "2A", "3", "1", {{&T::TEST_FUNCTION, "4"}, {&T::TOLERANCE_PLUS_VALUE, "20mA"}}},
        {'A', "-2.5V", "0", "1", {{&T::TEST_VALUE, "-2.500V"}, {&T::TOLERANCE_PLUS_VALUE, "25mV"}}},
        {'A', "1.5V", "0", "0", {{&T::TOLERANCE_PLUS_VALUE, "0V"}}, {"Error - accuracy calculated as zero"}},
        {'A',
         "",
         "0",
         "1",
         {{&T::TOLERANCE_PLUS_VALUE, kNotWritten},
          {&T::INST_ZERO, kNotWritten},
          {&T::TEST_FUNCTION, kNotWritten}},
         {"Auto Tolerance Calculation"}},
        // A general test keeps its star, so its value reads as 0 volts.
        {'A',
         "*1.5V",
         "6",
         "1",
         {{&T::TEST_TYPE, "4"},
          {&T::TEST_FUNCTION, ""},
          {&T::INPUT_METHOD, "2"},
          {&T::PROMPT_BEFORE_TEST, "1"},
          {&T::TEST_VALUE, "0.000mV"},
          {&T::TOLERANCE_PLUS_VALUE, "0V"}},
         {"Error - accuracy calculated as zero"}},
        {'A',
         "1.5V",
         "5",
         "1",
         {{&T::TEST_TYPE, "5"},
          {&T::TEST_VALUE, "YES"},
          {&T::TEST_TITLE, "DC VOLTS 1.5"},
          {&T::INPUT_METHOD, "2"},
          {&T::BEFORE_TEST_PROMPT, "DC VOLTS 1.5"},
          {&T::PRINT_RESULTS, "1"},
          {&T::PROMPT_BEFORE_TEST, ""},
          {&T::TOLERANCE_PLUS_VALUE, ""},
          {&T::METER_RANGE, ""}}},
        {'A',
         "1.5V",
         "7",
         "1",
         {{&T::TEST_TYPE, "6"},
          {&T::TEST_TITLE, ""},
          {&T::BEFORE_TEST_PROMPT, "DC VOLTS 1.5"},
          {&T::PRINT_RESULTS, "5"}}},
        {'A',
         "1.5V",
         "8",
         "1",
         {{&T::TEST_TYPE, "6"},
          {&T::TEST_VALUE, ""},
          {&T::BEFORE_TEST_PROMPT, "DC VOLTS 1.5"},
          {&T::PRINT_RESULTS, "4"}}},
    });
}

TEST(MeterConversion, AZeroToleranceTakesThePreviousTestsPrefix) {
    // Both records go through this one converter, because the result of the second depends on what
    // the first left behind.
    MeterConverter converter{QLatin1Char('A')};
    std::vector<TestInformation> rows;
    Notices notices;
    // The order matters. 10V at 0.05 percent gives 5mV and leaves the prefix m, so the zero that
    // follows is written as 0mV. With a new converter the same zero comes out as 0V, as the
    // multimeter table shows.
    for (const char* percent : {"0.05", "0"})
        converter.convert(record(kCaldate, {{"title", "T"},
                                            {"value", "10V"},
                                            {"percent", QLatin1String(percent)},
                                            {"frequency", "50Hz"}}),
                          record(kCaldaie, {{"code", "0"}}), rows, notices);
    EXPECT_EQ(rows[0].TOLERANCE_PLUS_VALUE, QStringLiteral("5mV"));
    EXPECT_EQ(rows[1].TOLERANCE_PLUS_VALUE, QStringLiteral("0mV"));
    // The field is five characters wide. 100Hz fills it and loses its Hz in the table above,
    // whereas 50Hz is followed by a space, so the text does not end in Hz and stays as it is.
    EXPECT_EQ(rows[1].FREQUENCY, QStringLiteral("50Hz ")) << "a field not ending in Hz is kept whole";
    // The first record has a proper tolerance, so the single notice belongs to the second.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text,
              QStringLiteral(
                  "The calculated accuracy value is zero\rand should be corrected as soon as possible."));
}

// ---- oscilloscope ----

TEST(ScopeConversion, TestKindsCodesAndDecimals) {
    // Kinds A, T, F and B are type 1 with functions 1 to 4. An unknown kind such as X still
    // produces a type 1 row, but with function, value and input method unset. M and C become types
    // 5 and 4.
    const struct {
        const char* kind;
        const char* value;
        // One character for each code, a space meaning a blank field. Frequency codes 1 to 4 stand
        // for 20, 100, 1000 and 10000, and waveform codes 2, 6 and 7 become 3, 4 and 1. A blank
        // waveform gives 3, the same as code 2.
        const char* codes; // waveform, graticule, frequency
        Expect expected;
        // Set only where the value is empty. The decimals then fall back to 0, and the unit suffix
        // is written without a number, as /Div.
        bool warning = false;
    } cases[] = {
        {"A",
         "5mV",
         "282",
         {{&T::TEST_TYPE, "1"},
          {&T::TEST_FUNCTION, "1"},
          {&T::TEST_VALUE, "5mV/Div"},
          {&T::INPUT_METHOD, "1"},
          {&T::NUMBER_OF_DECIMAL_PLACES, "2"},
          {&T::GRATICULE_HEIGHT, "8"},
          {&T::FREQUENCY, "100"},
          {&T::WAVEFORM, "3"},
          {&T::PCT_READING, "5"},
          {&T::TOLERANCE_MINUS_VALUE, kNotWritten},
          {&T::PROMPT_BEFORE_TEST, "2"},
          {&T::BEFORE_TEST_PROMPT, "CONNECT"},
          {&T::CALIBRATION_PROMPT, "SET"},
          {&T::PROCEED_ON_PASS, "N"},
          {&T::PRINT_RESULTS, "1"},
          {&T::METER_RANGE, ""},
          {&T::FORMULATION, ""}}},
        {"T",
         "1mS",
         "681",
         {{&T::TEST_FUNCTION, "2"}, {&T::TEST_VALUE, "1ms/Div"}, {&T::WAVEFORM, "4"}, {&T::FREQUENCY, "20"}}},
        {"T", "2us", "784", {{&T::TEST_VALUE, "2us/Div"}, {&T::WAVEFORM, "1"}, {&T::FREQUENCY, "10000"}}},
        {"F",
         "2nS",
         " 83",
         {{&T::TEST_FUNCTION, "3"},
          {&T::TEST_VALUE, "2nS"},
          {&T::INPUT_METHOD, "2"},
          {&T::FREQUENCY, "1000"},
          {&T::WAVEFORM, "3"}}},
        {"B",
         "100MHz",
         "2 2",
         {{&T::TEST_FUNCTION, "4"}, {&T::INPUT_METHOD, "1"}, {&T::GRATICULE_HEIGHT, ""}}},
        {"A", "2V", "2 2", {{&T::NUMBER_OF_DECIMAL_PLACES, "3"}}},
        {"A", "2V", "202", {{&T::NUMBER_OF_DECIMAL_PLACES, "3"}}},
        {"A", "50V", "282", {{&T::NUMBER_OF_DECIMAL_PLACES, "1"}}},
        {"A", "", "282", {{&T::NUMBER_OF_DECIMAL_PLACES, "0"}, {&T::TEST_VALUE, "/Div"}}, true},
        {"X",
         "5V",
         "282",
         {{&T::TEST_TYPE, "1"},
          {&T::TEST_FUNCTION, kNotWritten},
          {&T::TEST_VALUE, kNotWritten},
          {&T::INPUT_METHOD, kNotWritten},
          {&T::METER_RANGE, ""}}},
        {"M",
         "5V",
         "282",
         {{&T::TEST_TYPE, "5"},
          {&T::TEST_VALUE, "PASS"},
          {&T::INPUT_METHOD, "2"},
          {&T::FREQUENCY, ""},
          {&T::WAVEFORM, ""},
          {&T::GRATICULE_HEIGHT, ""},
          {&T::NUMBER_OF_DECIMAL_PLACES, ""},
          {&T::TOLERANCE_MINUS_VALUE, ""},
          {&T::PCT_READING, "5"}}},
        {"C",
         " 20mV ",
         "282",
         {{&T::TEST_TYPE, "4"},
          {&T::TEST_VALUE, "20mV"},
          {&T::NUMBER_OF_DECIMAL_PLACES, "1"},
          {&T::GRATICULE_HEIGHT, ""}}},
    };
    // Kinds A and T add /Div to the value and F does not. T also turns 1mS into 1ms, while F
    // leaves 2nS alone. The decimals depend on the value and the graticule: with graticule 8, 5mV
    // gets 2 and 50V gets 1. A graticule of 0 counts like a blank one, and 2V gets 3 decimals
    // either way.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.value);
        // Held as a QString so that mid can split off one character for each field, a space
        // included.
        const QString codes = QLatin1String(c.codes);
        ScopeConverter converter;
        std::vector<TestInformation> rows;
        Notices notices;
        converter.convert(record(kOscdata, {{"title", "AMPLITUDE"},
                                            {"kind", QLatin1String(c.kind)},
                                            {"value", QLatin1String(c.value)},
                                            {"percent", "05.00"},
                                            {"beforeTest", " CONNECT "}}),
                          record(kOscdatb, {{"waveform", codes.mid(0, 1)},
                                            {"graticule", codes.mid(1, 1)},
                                            {"frequency", codes.mid(2, 1)},
                                            {"calibration", "SET"}}),
                          rows, notices);
        ASSERT_EQ(rows.size(), 1u);
        check(rows[0], c.expected);
        // Checked for each case, so an unexpected notice fails the cases that have no warning too.
        EXPECT_EQ(notices.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(notices[0].text,
                      QStringLiteral("Decimal place calculation not possible, setting to zero."));
        }
    }
}

// ---- whole slots ----

class LegacySlot : public ::testing::Test {
protected:
    // Runs after each test and compares the folder with the state kept by written(): reading a
    // procedure must not change, add or remove a file.
    void TearDown() override { folder_.expectUnchanged(); }
    // Call this after the last fixture file is in place and before the first read. Files put in
    // later would count as changes made by the import.
    void written() { folder_.keep(); }
    // Declared before folder_, which is built from its path. Members are destroyed in reverse
    // order, so the directory also outlasts its user.
    testsupport::TempDir dir_;
    LegacyFolder folder_{dir_.path()};
};

TEST_F(LegacySlot, AFullGeneralSlotStopsAtItsCapacityAndNeverReadsTheNextSlot) {
    // Slot 2 of data set 1 (tests from record 121), capacity flag "001": 120 tests; slot 3's
    // first record follows at 241.
    folder_.put(kHeader, 1, 2,
                {{"description", "DMM"},
                 {"manufacturer", "FLUKE"},
                 {"model", "8050A"},
                 {"version", "2"},
                 {"identity", "ID42"},
                 {"capacity", "001"}});
    // Records 121 to 240 are the slot's own 120 tests. Record 241 carries another title, so
    // reading one record too many would show.
    for (int n = 121; n <= 241; ++n) {
        folder_.put(kCali, 1, n, {{"title", n == 241 ? "NEXT SLOT" : "TEST"}, {"kind", "C"}});
        folder_.put(kInst, 1, n, {{"value", "1V"}});
    }
    folder_.put(kComments, 1, 2, {{"comment1", "  FIRST LINE  "}, {"comment5", "LAST"}});
    written();
    // The last argument is the number of records in front of the slot, here 120 for the one full
    // slot before it. The reader therefore starts at record 121.
    const LegacyProcedure p = ReadLegacyProcedure(Kind::General, Folder(dir_.path()), 1, 2, 120);
    ASSERT_EQ(p.tests.size(), 120u);
    // Tests are numbered from 1 within the procedure, not by their place in the file: record 240
    // is test 120.
    EXPECT_EQ(p.tests.back().TEST_NUMBER, QStringLiteral("120"));
    for (const TestInformation& t : p.tests)
        ASSERT_EQ(t.TEST_TITLE, QStringLiteral("TEST"));
    // The description and the model keep the padding of their fields, while the identity number
    // and the comments are trimmed.
    EXPECT_EQ(p.header.INSTRUMENT_DESCRIPTION, QStringLiteral("DMM                 "));
    EXPECT_EQ(p.header.IDENT_STORES_NUMBER, QStringLiteral("ID42"));
    EXPECT_EQ(p.header.COMM_1, QStringLiteral("FIRST LINE"));
    // A blank comment in an existing record is written as empty text, not left unset.
    EXPECT_EQ(p.header.COMM_2, QString());
    EXPECT_EQ(p.header.COMM_5, QStringLiteral("LAST"));
    EXPECT_EQ(p.header.CUSTOM_UNCERT, QString());
    EXPECT_EQ(p.registry.model, QStringLiteral("8050A     "));
    EXPECT_EQ(p.registry.idNumber, QStringLiteral("ID42"));
    EXPECT_TRUE(p.notices.empty());
}

TEST_F(LegacySlot, CapacityEndMarksAndTheEndOfTheFile) {
    // Slot 1 capacity "002" (240) runs into slot 2's records; slot 2 begins with ".."; slot 3
    // has no end mark and its file ends after 5 of its records (the fifth cut short).
    folder_.put(kHeader, 1, 1, {{"manufacturer", "A"}, {"capacity", "002"}})
        .put(kHeader, 1, 2, {{"manufacturer", "B"}, {"capacity", "001"}})
        .put(kHeader, 1, 3, {{"manufacturer", "C"}, {"capacity", "001"}});
    // All three slots share this file. Record 121 is both the end mark that stops slot 1 and the
    // first record of slot 2. Any title that begins with two dots is meant to be an end mark, but
    // the one at 131 lies behind the mark at 121 and neither read gets that far.
    for (int n = 1; n <= 245; ++n)
        folder_.put(kCali, 1, n, {{"title", n == 121 ? ".." : n == 131 ? "..END" : "T"}, {"kind", "C"}});
    // A record is 149 bytes long, so 244 * 149 keeps 244 whole records and the 30 bytes more leave
    // a piece of record 245.
    folder_.cut(kCali, 1, 244 * 149 + 30);
    folder_.touch(kInst, 1);
    written();
    const Folder folder(dir_.path());
    // The capacity allows 240 tests, but the mark at record 121 ends the reading after 120.
    EXPECT_EQ(ReadLegacyProcedure(Kind::General, folder, 1, 1, 0).tests.size(), 120u);
    // The very first record of the slot is the mark, which gives a procedure without tests and not
    // an error.
    EXPECT_TRUE(ReadLegacyProcedure(Kind::General, folder, 1, 2, 120).tests.empty());
    const LegacyProcedure third = ReadLegacyProcedure(Kind::General, folder, 1, 3, 240);
    // Records 241 to 245 are read. The piece at the end of the file still counts as a test.
    EXPECT_EQ(third.tests.size(), 5u);
    // No comment file: blank comments, and none is created.
    EXPECT_EQ(third.header.COMM_3, QString());
}

TEST_F(LegacySlot, MeterAndScopeHeadersAndValuesTooLongForTheirFields) {
    // The multimeter header is in slot 3 of data set 2, but its tests start at record 121 and not
    // at 241. The records in front of a slot are passed in by the caller, so they need not be 120
    // for each earlier slot.
    folder_
        .put(kCaldahe, 2, 3,
             {{"manufacturer", "THURLBY"},
              {"version", "V1"},
              {"model", "1905A"},
              {"rangeLetter", "B"},
              {"capacity", "1"}})
        .put(kCaldate, 2, 121, {{"title", "DCV"}, {"value", "10kO"}, {"percent", "1"}})
        .put(kCaldaie, 2, 121, {{"code", "0"}})
        .put(kOscdahe, 1, 1, {{"manufacturer", "TEK"}, {"model", "2465"}})
        .put(kOscdata, 1, 1, {{"title", "AMP"}, {"kind", "A"}, {"value", "123456789012"}})
        .put(kOscdatb, 1, 1, {{"graticule", "8"}});
    written();
    const Folder folder(dir_.path());
    // Here 120 goes with slot 3, matching the records put at 121 above.
    const LegacyProcedure meter = ReadLegacyProcedure(Kind::Meter, folder, 2, 3, 120);
    // The multimeter header has no description or identity of its own in this fixture. The
    // description is filled with a fixed word and the identity with dashes, but the registry entry
    // gets an empty identity number instead of the dashes.
    EXPECT_EQ(meter.header.INSTRUMENT_DESCRIPTION, QStringLiteral("Multimeter"));
    EXPECT_EQ(meter.header.IDENT_STORES_NUMBER, QStringLiteral("----"));
    EXPECT_EQ(meter.header.CUSTOM_UNCERT, QStringLiteral("01234-----"));
    EXPECT_EQ(meter.header.MODEL_NUMBER, QStringLiteral("1905A   "));
    EXPECT_EQ(meter.registry.description, QStringLiteral("Multimeter"));
    EXPECT_EQ(meter.registry.idNumber, QString());
    // Only one test record was stored, so the end of the file stops the reading long before the
    // capacity does.
    ASSERT_EQ(meter.tests.size(), 1u);
    // The range letter B from the header reaches the converter, which gives the three decimals,
    // and the O for ohms becomes R.
    EXPECT_EQ(meter.tests[0].TEST_VALUE, QStringLiteral("10.000kR"));

    const LegacyProcedure scope = ReadLegacyProcedure(Kind::Scope, folder, 1, 1, 0);
    // A blank version is replaced by dashes, in the header as well as in the registry entry.
    EXPECT_EQ(scope.header.VERSION_NUMBER, QStringLiteral("---"));
    // An oscilloscope procedure leaves its comments unset, unlike a general one, which writes
    // blank comments as empty text.
    EXPECT_EQ(scope.header.COMM_1, kNotWritten);
    EXPECT_EQ(scope.registry.version, QStringLiteral("---"));
    // The row itself survives although one of its fields does not fit.
    ASSERT_EQ(scope.tests.size(), 1u);
    // "123456789012/Div" does not fit the 14 characters of TEST_VALUE: left out, and said.
    EXPECT_EQ(scope.tests[0].TEST_VALUE, kNotWritten);
    // The value has 12 characters and /Div adds 4, which makes 16 against the 14 allowed. The
    // notice names the field so that the user knows what to fill in by hand.
    ASSERT_EQ(scope.notices.size(), 1u);
    EXPECT_TRUE(scope.notices[0].text.contains(QStringLiteral("TEST_VALUE")));
}

} // namespace legacy_conversion_test
