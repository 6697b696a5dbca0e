// The check of the test on screen: missing items, errors, marked fields, the report box and
// its verdict in English and in another language, and the fields a test type does not use.
#include "procedure-editor/editor/core/TestValidation.h"

#include "common/db/Database.h"

#include "TempDir.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>

namespace testvalidationtest {

using common::repositories::TestInformation;
using stenrow::CheckedField;
using stenrow::FieldMarks;
using stenrow::TestScreen;
using stenrow::ValidateTest;
using stenrow::ValidationContext;
using stenrow::ValidationOutcome;
using stenrow::ValidationTexts;
using F = CheckedField;

// A meter test (type 2, DC volts) that passes every rule.
TestScreen meterTest() {
    // The rules lean on one another here: zero and range share the value's volts, the 0.1 % of
    // full scale has its range, both decimals are filled and the total accuracy is not zero. Cases
    // change one or two of these, so a new rule that refuses this screen breaks them too.
    TestScreen s;
    s.TTYPELAB = QStringLiteral("2");
    s.TFUNCLAB = QStringLiteral("1");
    s.TITLTEXT = QStringLiteral("DC Volts 10mV");
    s.TVALTEXT = QStringLiteral("10mV");
    s.INSTZEROTEXT = QStringLiteral("2mV");
    s.INSTRNGLIST = QStringLiteral("20V");
    s.PERVALTEXT = QStringLiteral("0.5");
    s.PERFSTEXT = QStringLiteral("0.1");
    s.TotAccText = QStringLiteral("0.52");
    s.DPText_0 = QStringLiteral("3");
    s.DPText_1 = QStringLiteral("3");
    return s;
}

ValidationOutcome validate(TestScreen s, const ValidationContext& context = {},
                           const FieldMarks& marks = {}) {
    return ValidateTest(s, marks, context);
}

// The English line: its indent, its text, the carriage return.
QString line(int indent, const char* text) {
    // The text is read as UTF-8 because some expected lines contain the degree sign. The indent is
    // part of the expectation: line(6, "* X") is six spaces, the text and a carriage return.
    return QString(indent, u' ') + QString::fromUtf8(text) + QLatin1Char('\r');
}

// The lists are not equally strict. Lines in missing and errors need only occur somewhere in the
// report, so a case may name one line of several, but an empty list demands an empty report, and
// bad must match completely.
struct Case {
    const char* name;
    std::function<void(TestScreen&)> change;
    std::vector<QString> missing; // lines the missing list holds
    std::vector<QString> errors;  // lines the error list holds
    std::vector<F> bad;           // exactly the fields marked bad
};

// Runs each case on a fresh meter test, so changes do not leak from one case to the next. A case
// that needs another kind of screen assigns a new TestScreen first.
void check(const std::vector<Case>& cases, const ValidationContext& context = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScreen s = meterTest();
        c.change(s);
        const ValidationOutcome out = ValidateTest(s, FieldMarks(), context);
        for (const QString& l : c.missing)
            EXPECT_TRUE(out.MissingList.contains(l))
                << out.MissingList.toStdString() << "\nlacks " << l.toStdString();
        for (const QString& l : c.errors)
            EXPECT_TRUE(out.ErrorContext.contains(l))
                << out.ErrorContext.toStdString() << "\nlacks " << l.toStdString();
        // A case that expects nothing missing must get a completely empty list. The loop above
        // cannot show that, since it has no lines to look for.
        if (c.missing.empty()) {
            EXPECT_EQ(out.MissingList, QString());
        }
        if (c.errors.empty()) {
            EXPECT_EQ(out.ErrorContext, QString());
        }
        // The vectors are compared element by element and badFields() gives its fields in enum
        // order, so sorting lets a case list its fields in whatever order reads best.
        std::vector<F> bad = c.bad;
        std::sort(bad.begin(), bad.end());
        EXPECT_EQ(out.marks.badFields(), bad);
        // Without raw edit mode a test is valid exactly when both lists are empty, so a case needs
        // no verdict of its own.
        EXPECT_EQ(out.valid(), c.missing.empty() && c.errors.empty());
    }
}

// A missing item can raise errors as well: an empty value is listed as missing and also fails the
// number check. Units are asked for from two characters up, so "50" is refused and "5" passes. The
// indent depends on the item and the test: 32 for the type, 26 for meter items, 22 or 19 for scope
// items.
TEST(ValidateTest, MissingItemsOfEachRule) {
    check({
        {"a whole meter test", [](TestScreen&) {}, {}, {}, {}},
        {"no type",
         [](TestScreen& s) { s.TTYPELAB.clear(); },
         {line(32, "* Test type")},
         {},
         {F::TestTypeList}},
        {"no function",
         [](TestScreen& s) { s.TFUNCLAB = QStringLiteral(" "); },
         {line(26, "* Test Function")},
         {},
         {F::TestFuncList}},
        {"no value",
         [](TestScreen& s) { s.TVALTEXT.clear(); },
         {line(26, "* Test value")},
         {line(6, "* Test value must be a number with units"), line(9, "- eg. 1mV Or 100Hz")},
         {F::TVALTEXT}},
        {"a value without units",
         [](TestScreen& s) { s.TVALTEXT = QStringLiteral("50"); },
         {line(26, "* Test units")},
         {line(6, "* Test value must be a number with units")},
         {F::TVALTEXT}},
        {"a one-character value", [](TestScreen& s) { s.TVALTEXT = QStringLiteral("5"); }, {}, {}, {}},
        {"a full-scale accuracy without its range",
         [](TestScreen& s) { s.INSTRNGLIST.clear(); },
         {line(26, "* Instrument range")},
         {},
         {F::INSTRNGLIST}},
        {"no accuracy at all",
         [](TestScreen& s) {
             // The line appears when reading, range and zero/total accuracy are all empty, so the
             // four texts have to go together. The empty total also counts as zero, which brings
             // the error lines, but only the three entry fields are marked.
             s.PERVALTEXT.clear();
             s.PERFSTEXT.clear();
             s.INSTZEROTEXT.clear();
             s.TotAccText.clear();
         },
         {QLatin1Char('\r') + line(26, "* One Or More Of The") + line(28, "Following Must Be Entered :-") +
          line(28, "% Of Reading") + line(28, "% Of Range") + line(28, "Zero/Total Accuracy") +
          QLatin1Char('\r')},
         {line(6, "* + or - accuracy can be any value except zero"),
          line(9, "Please check the accuracy values")},
         {F::PERVALTEXT, F::PERFSTEXT, F::INSTZEROTEXT}},
        {"no decimals",
         [](TestScreen& s) { s.DPText_0.clear(); },
         {line(26, "* Number of D.P. (Test Value)")},
         {},
         {F::DPText_0}},
        {"no frequency of an AC test",
         [](TestScreen& s) {
             // FREQTEXT is still empty from the meter test and its box is set visible, so the
             // frequency is the one item missing. The value and zero stay in volts to keep the
             // unit rules quiet.
             s.TTYPELAB = QStringLiteral("4");
             s.TFUNCLAB = QStringLiteral("3");
             s.TVALTEXT = QStringLiteral("10V");
             s.INSTZEROTEXT = QStringLiteral("2mV");
             s.FREQTEXTVisible = true;
         },
         {line(26, "* Frequency")},
         {},
         {F::FREQTEXT}},
        {"a pass / fail test without result and question",
         [](TestScreen& s) {
             // A blank screen removes the meter test's entries, which this type does not need. Two
             // items are missing, but only the question has a mark.
             s = TestScreen();
             s.TTYPELAB = QStringLiteral("5");
         },
         {line(26, "* Expected Result"), line(26, "* Prompt/question")},
         {},
         {F::QUESTEXT}},
        {"a certificate format line is never refused",
         [](TestScreen& s) {
             // The "x" would be refused as a number of decimals in a meter test, and nearly
             // everything else is empty, so a pass shows that type 6 skips these rules.
             s = TestScreen();
             s.TTYPELAB = QStringLiteral("6");
             s.DPText_0 = QStringLiteral("x");
         },
         {},
         {},
         {}},
        {"a scope amplitude test without its settings",
         [](TestScreen& s) {
             // Starting blank leaves the five scope settings empty at once. The empty value also
             // fails the V/DIV unit check and the number check, so it appears in both lists but is
             // marked once.
             s = TestScreen();
             s.TTYPELAB = QStringLiteral("1");
             s.TFUNCLAB = QStringLiteral("1");
         },
         {line(22, "* Test value"), line(22, "* Number of D.P. (Test Value)"),
          line(22, "* Amplitude frequency"), line(22, "* Graticule height"), line(19, "* Waveform")},
         {line(6, "* Test value units must be in 'V/DIV'"),
          line(6, "* Test value must be a number with units")},
         {F::TVALTEXT, F::DPText_0, F::AMPFREQLIST, F::GRATLIST, F::WAVELIST}},
    });
}

TEST(ValidateTest, UnitAgreementAndUnitsByTypeAndFunction) {
    // Arguments are type, function, value, zero and range. The case names below describe the
    // pairing of type and function, which decides the unit that is demanded.
    const auto meter = [](const char* type, const char* function, const char* value, const char* zero,
                          const char* range) {
        // The change runs later, inside check(), so the arguments are captured by copy. They are
        // pointers to string literals, which live as long as the program.
        return [=](TestScreen& s) {
            s.TTYPELAB = QString::fromLatin1(type);
            s.TFUNCLAB = QString::fromLatin1(function);
            s.TVALTEXT = QString::fromUtf8(value);
            s.INSTZEROTEXT = QString::fromUtf8(zero);
            s.INSTRNGLIST = QString::fromUtf8(range);
            // A % of full scale without a range is reported as a missing range, so it is dropped
            // with the range to keep that line out of cases about units.
            if (s.INSTRNGLIST.isEmpty())
                s.PERFSTEXT.clear();
            // Functions from 24 up also demand voltage, phase angle (held in THERMOLIST) and
            // frequency. Without them a power factor case would fail for its settings instead of
            // its units.
            if (QString::fromLatin1(function).toInt() >= 24) { // a power test's settings
                s.VoltageList = QStringLiteral("230");
                s.THERMOLIST = QStringLiteral("0");
                s.FREQTEXT = QStringLiteral("50");
            }
            // The meter range is 20V for each case built here. Types 2, 4 and 8 pass over it,
            // while types 3 and 9 check it, which is why the resistance, frequency and RCD cases
            // expect DMMRNGLIST to be marked.
            s.DMMRNGLIST = QStringLiteral("20V");
        };
    };
    // Some values sit on the edge of a rule. 100R4 is a number with the unit letter as its decimal
    // point. 25'C agrees with 0.5°C because the apostrophe is replaced first, but a range of 100K
    // does not. 1500 RPM is 250 times 6 and passes, while 1000 leaves a remainder of 4. A
    // disagreement marks both fields, since either could be the wrong one.
    check({
        {"zero and range agree", meter("2", "1", "10mV", "2mV", "20V"), {}, {}, {}},
        {"a zero in amps for a volts value",
         meter("2", "1", "10mV", "2mA", "20V"),
         {},
         {line(6, "* Test value and instrument zero units must be of"), line(9, "the same type"),
          line(6, "* Accuracy (instrument zero units) must be in 'V'")},
         {F::TVALTEXT, F::INSTZEROTEXT}},
        {"a range of another unit",
         meter("2", "2", "10mA", "2mA", "20V"),
         {},
         {line(6, "* Test value and instrument range units must be of"),
          line(6, "* Accuracy (instrument range units) must be in 'A'")},
         {F::TVALTEXT, F::INSTRNGLIST}},
        {"a four-wire resistance", meter("2", "5", "100R4", "1R", "1kR"), {}, {}, {}},
        {"a four-wire measurement test",
         meter("3", "5", "100R4", "1R", "1kR"),
         {},
         {line(6, "* DMM range units must be in 'R'")},
         {F::DMMRNGLIST}},
        {"a value in volts for a current test",
         meter("4", "2", "10mV", "", ""),
         {},
         {line(6, "* Test value units must be in 'A'")},
         {F::TVALTEXT}},
        {"frequency endings",
         meter("3", "9", "1kHz", "1Hz", "10kHz"),
         {},
         {line(6, "* DMM range units must be in 'Hz'")},
         {F::DMMRNGLIST}},
        {"temperatures",
         meter("2", "13", "25'C", "0.5°C", "100K"),
         {},
         {line(6, "* Test value and instrument range units must be of"),
          line(6, "* Accuracy (instrument range units) must be in °C")},
         {F::TVALTEXT, F::INSTRNGLIST}},
        {"revolutions", meter("2", "23", "1500RPM", "6RPM", "6000RPM"), {}, {}, {}},
        {"revolutions not a multiple of 6",
         meter("2", "23", "1000RPM", "6RPM", "6000RPM"),
         {},
         {line(6, "* RPM value must be a multiple of 6.")},
         {F::TVALTEXT}},
        {"a power factor without units", meter("2", "27", "0.5", "0.1", ""), {}, {}, {}},
        {"a power factor with units",
         meter("2", "27", "0.5W", "0.1", ""),
         {},
         {line(6, "* Power Factor does not required units."),
          line(6, "* Test value must be a number with units")},
         {F::TVALTEXT, F::INSTZEROTEXT}},
        {"a power factor zero with units",
         meter("2", "27", "0.5", "0.1%", ""),
         {},
         {line(6, "* Accuracy (instrument zero) units not required")},
         {F::INSTZEROTEXT}},
        {"a PAT flash current needs amps",
         meter("8", "8", "10mV", "", ""),
         {},
         {line(6, "* Test value units must be in 'A'")},
         {F::TVALTEXT}},
        {"a PAT load test needs nothing", meter("8", "4", "10mV", "", ""), {}, {}, {}},
        {"an RCD trip time",
         meter("9", "1", "30mA", "", ""),
         {},
         {line(6, "* RCD Trip Time units must be in 's'")},
         {F::DMMRNGLIST}},
        {"an RCD trip current",
         meter("9", "2", "300ms", "", ""),
         {},
         {line(6, "* RCD Trip Current units must be in 'A'")},
         {F::DMMRNGLIST}},
        {"a measurement test with an empty meter range",
         [](TestScreen& s) {
             // An empty meter range counts as a wrong unit and goes to the error list. It is not
             // reported as a missing item.
             s.TTYPELAB = QStringLiteral("3");
             s.DMMRNGLIST.clear();
         },
         {},
         {line(6, "* DMM range units must be in 'V'")},
         {F::DMMRNGLIST}},
        {"a meter range that is no number",
         [](TestScreen& s) {
             // The text ends in V as the function wants, so the x inside the number is what gets
             // it refused.
             s.TTYPELAB = QStringLiteral("3");
             s.DMMRNGLIST = QStringLiteral("2xV");
         },
         {},
         {line(6, "* DMM Range must be a number with units")},
         {F::DMMRNGLIST}},
        {"dual units skip the unit check of a measurement test, not the agreement",
         [](TestScreen& s) {
             // The value is 10mV and the zero 2mA. DualChk waives the unit the function asks for,
             // but value and zero must still be of one kind, so both are marked.
             s.TTYPELAB = QStringLiteral("3");
             s.DMMRNGLIST = QStringLiteral("20V");
             s.DualChk = true;
             s.INSTZEROTEXT = QStringLiteral("2mA");
         },
         {},
         {line(6, "* Test value and instrument zero units must be of")},
         {F::TVALTEXT, F::INSTZEROTEXT}},
    });
}

// The same type and function has two opposite rules, chosen by the text of slot03Line. With the
// multi-product calibrator the value must be the word YES; with another instrument there it must
// be a time in seconds, and YES is then a value with a wrong unit.
TEST(ValidateTest, OscilloscopeRiseTimeDependsOnTheCalibratorInSlot03) {
    const auto riseTime = [](const char* value, const char* slot03) {
        return [=](TestScreen& s) {
            // Starts blank, so only the entries this function needs are filled in. Without the
            // decimals the cases that pass would report a missing item.
            s = TestScreen();
            s.TTYPELAB = QStringLiteral("1");
            s.TFUNCLAB = QStringLiteral("3");
            s.TVALTEXT = QString::fromLatin1(value);
            s.DPText_0 = QStringLiteral("1");
            s.slot03Line = QString::fromLatin1(slot03);
        };
    };
    // The refusal of 2ns with the multi-product calibrator marks no field, unlike the wrong unit
    // in the last case, so its bad list is empty on purpose.
    check({
        {"YES with a multi-product calibrator", riseTime("YES", "03  Maker 8400 Calibrator"), {}, {}, {}},
        {"a time with a multi-product calibrator",
         riseTime("2ns", "03  Maker 8400 Calibrator"),
         {},
         {line(6, "* Result must be set to YES")},
         {}},
        {"a time with another calibrator", riseTime("2ns", "03  Pulse generator"), {}, {}, {}},
        {"YES with another calibrator",
         riseTime("YES", "03  Pulse generator"),
         {},
         {line(6, "* Test value units must be in 's'")},
         {F::TVALTEXT}},
    });
}

// Decimals are whole numbers from 0 to 8, ends included. Spaces and a leading zero are accepted,
// so " 08 " is 8, while 9, -1, a lone sign and a lone comma are refused. DPText_0 holds the
// decimals of the test value and DPText_1 those of the reading, each with its own line and mark.
TEST(ValidateTest, NumbersDecimalsAccuracyFormulaAndOtherErrors) {
    check({
        {"decimals 8", [](TestScreen& s) { s.DPText_0 = QStringLiteral("8"); }, {}, {}, {}},
        {"decimals 08", [](TestScreen& s) { s.DPText_1 = QStringLiteral(" 08 "); }, {}, {}, {}},
        {"decimals 9",
         [](TestScreen& s) { s.DPText_0 = QStringLiteral("9"); },
         {},
         {line(6, "* Number of D.P. (Test Value) must be a number"), line(9, "between 0 and 8")},
         {F::DPText_0}},
        {"decimals -1",
         [](TestScreen& s) { s.DPText_1 = QStringLiteral("-1"); },
         {},
         {line(6, "* Number of D.P. (Reading) must be a number")},
         {F::DPText_1}},
        {"decimals +",
         [](TestScreen& s) { s.DPText_0 = QStringLiteral("+"); },
         {},
         {line(6, "* Number of D.P. (Test Value) must be a number")},
         {F::DPText_0}},
        {"decimals ,",
         [](TestScreen& s) { s.DPText_0 = QStringLiteral(","); },
         {},
         {line(6, "* Number of D.P. (Test Value) must be a number")},
         {F::DPText_0}},
        {"decimals 2.5 of an insulation test",
         [](TestScreen& s) {
             s.TTYPELAB = QStringLiteral("4");
             // 2.5 lies between 0 and 8 but is not a whole number, so being in range is not
             // enough.
             s.DPText_0 = QStringLiteral("2.5");
         },
         {},
         {line(6, "* Number of D.P. (Test Value) must be a number")},
         {F::DPText_0}},
        {"a % of value with units",
         [](TestScreen& s) { s.PERVALTEXT = QStringLiteral("0.5%"); },
         {},
         {line(6, "* Accuracy (% of value) must be a number"), line(8, "without units")},
         {F::PERVALTEXT}},
        {"a % of full scale with a sign inside",
         [](TestScreen& s) { s.PERFSTEXT = QStringLiteral("0.1-"); },
         {},
         {line(6, "* Accuracy (% of full scale) must be a number")},
         {F::PERFSTEXT}},
        {"a zero that is no number",
         [](TestScreen& s) { s.INSTZEROTEXT = QStringLiteral("1.2.3mV"); },
         {},
         {line(6, "* Accuracy (instrument zero value ) must be a"),
          line(8, "number with units - eg. 1V Or 100Hz")},
         {F::INSTZEROTEXT}},
        {"a value with letters inside the number",
         [](TestScreen& s) { s.TVALTEXT = QStringLiteral("1k5V"); },
         {},
         {line(6, "* Test value must be a number with units"),
          line(6, "* Test value and instrument zero units must be of")},
         {F::TVALTEXT, F::INSTZEROTEXT, F::INSTRNGLIST}},
        {"a lone prefix",
         [](TestScreen& s) { s.TVALTEXT = QStringLiteral("5m"); },
         {},
         {line(6, "* Test value must be a number with units")},
         {F::TVALTEXT}},
        {"zero accuracy",
         [](TestScreen& s) { s.TotAccText = QStringLiteral("0.00mV"); },
         {},
         {line(6, "* + or - accuracy can be any value except zero")},
         {}},
        {"an accuracy in the comma form",
         [](TestScreen& s) { s.TotAccText = QStringLiteral("0,5"); },
         {},
         {},
         {}},
        {"an insulation test with only the - accuracy",
         [](TestScreen& s) {
             // For type 4 one side is enough: the + accuracy is zero but the - accuracy is 0.5. In
             // the meter test above, a zero total is refused.
             s.TTYPELAB = QStringLiteral("4");
             s.TotAccText = QStringLiteral("0");
             s.NegAccText = QStringLiteral("0.5");
         },
         {},
         {},
         {}},
        {"an insulation test with only the - accuracy in the comma form",
         [](TestScreen& s) {
             // The comma has to be read as a decimal sign. If reading stopped there, 0,5 would
             // count as 0 and both sides would be zero.
             s.TTYPELAB = QStringLiteral("4");
             s.TotAccText = QStringLiteral("0");
             s.NegAccText = QStringLiteral("0,5");
         },
         {},
         {},
         {}},
        {"an insulation test without accuracy",
         [](TestScreen& s) {
             // With both sides zero the type 4 wording appears in place of the meter test's. No
             // field is marked, since either one could be filled in.
             s.TTYPELAB = QStringLiteral("4");
             s.TotAccText = QStringLiteral("0");
             s.NegAccText = QStringLiteral("0");
         },
         {},
         {line(6, "* Either + or - accuracy must be > 0")},
         {}},
        {"a bad formula",
         [](TestScreen& s) { s.FORMTEXT = QStringLiteral("X+2A"); },
         {},
         {QStringLiteral("Invalid character where value/test number expected.\r")},
         {F::FORMTEXT}},
        {"a formula on a deviation test",
         [](TestScreen& s) {
             // The formula itself is well formed. The refusal comes from INCDECOPT being set with
             // it, and the mark goes to the formula.
             s.FORMTEXT = QStringLiteral("X-T1");
             s.INCDECOPT = true;
         },
         {},
         {line(6, "* A formula cannot be used with a modify value type test.")},
         {F::FORMTEXT}},
        {"coil turns with a letter",
         [](TestScreen& s) { s.SPEECHPROMTEXT = QStringLiteral("12a"); },
         {},
         {line(6, "* Entered coil turns should be a number only.")},
         {F::SPEECHPROMTEXT}},
        {"a proceed-on-pass limit of Y",
         [](TestScreen& s) {
             // The limit is either a percentage or the letter Y, here with a space on each side,
             // the form the error text below quotes.
             s.POPLIMITVisible = true;
             s.POPLIMIT = QStringLiteral(" Y ");
         },
         {},
         {},
         {}},
        {"a proceed-on-pass limit of text",
         [](TestScreen& s) {
             s.POPLIMITVisible = true;
             s.POPLIMIT = QStringLiteral("half");
         },
         {},
         {line(6, "* Proceed on pass limit must be a percentage"), line(8, "of spec. or ' Y '")},
         {F::POPLIMIT}},
        {"a PRT outside its range without its type",
         [](TestScreen& s) {
             // 900°C is above the upper limit of 850°C and THERMOLIST, which holds the PRT type
             // here, is empty, so two rules fire and two fields are marked. Zero and meter range
             // are in °C, and the % of full scale goes with the range, so that no other rule adds
             // a line.
             s.TTYPELAB = QStringLiteral("3");
             s.TFUNCLAB = QStringLiteral("21");
             s.TVALTEXT = QStringLiteral("900°C");
             s.INSTZEROTEXT = QStringLiteral("0.1°C");
             s.INSTRNGLIST.clear();
             s.PERFSTEXT.clear();
             s.DMMRNGLIST = QStringLiteral("1000°C");
         },
         {},
         {line(6, "* Valid PRT temperatures are -200°C to 850°C"), line(6, "* Please select a PRT Type")},
         {F::TVALTEXT, F::THERMOLIST}},
        {"a power test without its settings",
         [](TestScreen& s) {
             // Value, zero and range are all in watts, so the unit rules stay quiet. One line
             // covers the three empty settings and marks each of them; the value is named in the
             // line but not marked, because it is filled in.
             s.TFUNCLAB = QStringLiteral("24");
             s.TVALTEXT = QStringLiteral("100W");
             s.INSTZEROTEXT = QStringLiteral("1W");
             s.INSTRNGLIST = QStringLiteral("1kW");
         },
         {},
         {line(6, "* Please Set Test Value, Frequency, Voltage & Phase Angle")},
         {F::FREQTEXT, F::THERMOLIST, F::VoltageList}},
        {"a stability delay of nothing",
         [](TestScreen& s) {
             // A delay of 0 counts as not entered. The line names the chosen kind of delay, here
             // Samples.
             s.PreTestFrameVisible = true;
             s.PreTestText = QStringLiteral("0");
             s.PreTestOption = stenrow::PreTestChoice::Samples;
         },
         {},
         {line(6, "* Delay before measurement (Samples) incomplete.")},
         {F::PreTestText}},
    });
}

TEST(ValidateTest, ScopeSettingsFrequenciesAndTheTestersUnits) {
    // A complete amplitude test that the scope cases call first and then spoil in one place. It
    // replaces the whole screen, so it must run before the change, not after it.
    const auto scopeAmplitude = [](TestScreen& s) {
        s = TestScreen();
        s.TTYPELAB = QStringLiteral("1");
        s.TFUNCLAB = QStringLiteral("1");
        s.TVALTEXT = QStringLiteral("10mV/DIV");
        s.DPText_0 = QStringLiteral("1");
        s.AMPFREQLIST = QStringLiteral("1000");
        s.GRATLIST = QStringLiteral("8");
        s.WAVELIST = QStringLiteral("Square");
    };
    // Clears zero, range and % of full scale, whose volts would clash with the tester's units. The
    // 0.5 % of value and the total of 0.52 stay, so the accuracy rules are still met.
    const auto tester = [](const char* type, const char* function, const char* value) {
        return [=](TestScreen& s) {
            s.TTYPELAB = QString::fromLatin1(type);
            s.TFUNCLAB = QString::fromLatin1(function);
            s.TVALTEXT = QString::fromLatin1(value);
            s.INSTZEROTEXT.clear();
            s.INSTRNGLIST.clear();
            s.PERFSTEXT.clear();
        };
    };
    check({
        {"a whole scope amplitude test", scopeAmplitude, {}, {}, {}},
        {"a graticule of 5",
         [&](TestScreen& s) {
             // The helper is captured by reference, which holds because check() runs the change
             // before this test function returns.
             scopeAmplitude(s);
             // Only 2, 4, 6 and 8 are allowed, so a value inside the span such as 5 is still
             // refused.
             s.GRATLIST = QStringLiteral("5");
         },
         {},
         {line(6, "* Graticule height must be 2, 4, 6 or 8")},
         {F::GRATLIST}},
        {"an amplitude frequency with units",
         [&](TestScreen& s) {
             scopeAmplitude(s);
             s.AMPFREQLIST = QStringLiteral("1kHz");
         },
         {},
         {line(6, "* Amplitude frequency must be a number without units")},
         {F::AMPFREQLIST}},
        {"a scope timebase",
         [&](TestScreen& s) {
             // The amplitude settings left from the helper do no harm to a timebase test. The
             // lower case "/div" is accepted as well.
             scopeAmplitude(s);
             s.TFUNCLAB = QStringLiteral("2");
             s.TVALTEXT = QStringLiteral("1ms/div");
         },
         {},
         {},
         {}},
        {"a frequency with units on an AC test",
         [](TestScreen& s) {
             // A frequency is present, so nothing is missing, but this field takes the bare number
             // 50 and the Hz makes it an error.
             s.TFUNCLAB = QStringLiteral("3");
             s.FREQTEXT = QStringLiteral("50Hz");
         },
         {},
         {line(6, "* Frequency must be a number without units")},
         {F::FREQTEXT}},
        {"an insulation tester's resistance", tester("7", "1", "10MR"), {}, {}, {}},
        {"an insulation tester's resistance in volts",
         tester("7", "1", "10V"),
         {},
         {line(6, "* Test value units must be in 'R'")},
         {F::TVALTEXT}},
        {"a loop tester's voltage in ohms",
         tester("A", "2", "10R"),
         {},
         {line(6, "* Test value units must be in 'V'")},
         {F::TVALTEXT}},
        {"a stability delay in seconds of nothing",
         [](TestScreen& s) {
             // A text of spaces counts as no delay, just like the 0 of the Samples case, and the
             // line names Seconds instead.
             s.PreTestFrameVisible = true;
             s.PreTestText = QStringLiteral(" ");
             s.PreTestOption = stenrow::PreTestChoice::Seconds;
         },
         {},
         {line(6, "* Delay before measurement (Seconds) incomplete.")},
         {F::PreTestText}},
        {"a stability delay of 5 %",
         [](TestScreen& s) {
             // A delay above zero passes, which shows that a visible delay frame is no error in
             // itself.
             s.PreTestFrameVisible = true;
             s.PreTestText = QStringLiteral("5");
             s.PreTestOption = stenrow::PreTestChoice::PercentDifference;
         },
         {},
         {},
         {}},
    });
}

TEST(ValidateTest, PowerCalculationAddsItsLinesWhenThePowerTestIsComplete) {
    // Keeps the voltage it was called with and returns a fixed line, so the test can tell that the
    // calculation ran and what became of its text.
    struct Power : stenrow::PowerCalculation {
        QString CalcPowerI(TestScreen& screen) override {
            seen = screen.VoltageList;
            return QStringLiteral("      * Current above the range\r");
        }
        // Empty until the calculation is called, so finding 230 here later proves the call took
        // place with the screen's voltage.
        QString seen;
    } power;
    TestScreen s = meterTest();
    s.TFUNCLAB = QStringLiteral("24");
    s.TVALTEXT = QStringLiteral("100W");
    s.INSTZEROTEXT = QStringLiteral("1W");
    s.INSTRNGLIST = QStringLiteral("1kW");
    // Voltage, phase angle and frequency are all given. With one of them empty the settings line
    // would join the errors and the exact comparison below would fail.
    s.VoltageList = QStringLiteral("230");
    s.THERMOLIST = QStringLiteral("0");
    s.FREQTEXT = QStringLiteral("50");
    ValidationContext context;
    // The context holds only a pointer, so the calculation object must live until ValidateTest
    // returns.
    context.power = &power;
    const auto out = ValidateTest(s, FieldMarks(), context);
    EXPECT_EQ(power.seen, QStringLiteral("230"));
    // Compared as a whole: the returned text goes into the error list as it is, indent and
    // carriage return included, and it alone makes the test invalid.
    EXPECT_EQ(out.ErrorContext, QStringLiteral("      * Current above the range\r"));
    EXPECT_FALSE(out.valid());
}

TEST(ValidateTest, AMarkStaysWhileSomethingElseIsFound) {
    // Marks from the previous check are passed in. The coil turns field is marked bad although its
    // text in the meter test breaks no rule, so the mark can only come from here.
    FieldMarks before;
    before.set(F::SPEECHPROMTEXT, stenrow::FieldMark::Bad);
    TestScreen s = meterTest();
    // The missing decimals are a finding elsewhere, and while there is one the old mark is carried
    // over.
    s.DPText_0.clear();
    EXPECT_TRUE(ValidateTest(s, before, {}).marks.bad(F::SPEECHPROMTEXT));
    // With nothing found on the screen the old mark is dropped, so marks cannot outlast a test
    // that passes.
    TestScreen whole = meterTest();
    EXPECT_FALSE(ValidateTest(whole, before, {}).marks.bad(F::SPEECHPROMTEXT));
}

TEST(ValidateTest, ChecksTheTextsAfterTheApostrophesAreReplaced) {
    // ValidateTest takes the screen by reference and changes it: 25'C becomes 25°C in the caller's
    // copy. Callers that need the typed text must keep it themselves.
    TestScreen s = meterTest();
    s.TFUNCLAB = QStringLiteral("13");
    s.TVALTEXT = QStringLiteral("25'C");
    s.INSTZEROTEXT = QStringLiteral("0.5'C");
    s.INSTRNGLIST = QStringLiteral("100'C");
    const auto out = ValidateTest(s, FieldMarks(), {});
    // Function 13 wants °C, so the test could not be valid if the rules had looked at the
    // apostrophes.
    EXPECT_TRUE(out.valid()) << out.ErrorContext.toStdString();
    EXPECT_EQ(s.TVALTEXT, QStringLiteral("25°C"));
}

TEST(DispErrMsg, TitlesAndLayoutOfTheThreeReports) {
    // A default-constructed ValidationTexts gives the English wording, so no language database is
    // needed here.
    const ValidationTexts english;
    const QString d(84, u'-');
    const QString missing = line(26, "* Test value");
    const QString errors = line(6, "* Graticule height must be 2, 4, 6 or 8");

    const auto both = stenrow::DispErrMsg(missing, errors, false, english);
    // Asserted, not merely expected, because the next lines dereference the box.
    ASSERT_TRUE(both.box);
    EXPECT_TRUE(both.TestErrorFlag);
    EXPECT_EQ(both.box->title, QStringLiteral("Missing Data And Data Error(s) Detected"));
    // The missing items come first, then a blank line and the errors, each part with its heading
    // between two rules of 84 dashes. "have been detected" is indented by 25 here but by 27 when
    // errors stand alone, so the two layouts cannot share one heading.
    EXPECT_EQ(both.box->text, d + "\r          The following items (highlighted in red)\r" +
                                  QString(21, u' ') + "must be selected/entered\r" + d + "\r" + missing +
                                  "\r" + d + "\r          The following errors (highlighted in red)\r" +
                                  QString(25, u' ') + "have been detected\r" + d + "\r" + errors);
    EXPECT_EQ(both.box->icon, common::MsgIcon::None);
    EXPECT_EQ(both.box->buttons, common::MsgButtons::Ok);

    const auto onlyMissing = stenrow::DispErrMsg(missing, QString(), false, english);
    EXPECT_EQ(onlyMissing.box->title, QStringLiteral("Missing Data Detected"));
    // The text must end with the missing list, which shows that the errors part, heading included,
    // is left out when there are none.
    EXPECT_TRUE(
        onlyMissing.box->text.endsWith(QStringLiteral("must be selected/entered\r") + d + "\r" + missing));

    const auto onlyErrors = stenrow::DispErrMsg(QString(), errors, false, english);
    EXPECT_EQ(onlyErrors.box->title, QStringLiteral("Data Error(s) Detected"));
    EXPECT_EQ(onlyErrors.box->text, d + "\r          The following errors (highlighted in red)\r" +
                                        QString(27, u' ') + "have been detected\r" + d + "\r" + errors);

    // With both lists empty there is no box at all and the flag stays false, so a caller must test
    // the box before using it.
    const auto nothing = stenrow::DispErrMsg(QString(), QString(), false, english);
    EXPECT_FALSE(nothing.box);
    EXPECT_FALSE(nothing.TestErrorFlag);
}

TEST(DispErrMsg, RawEditModeShowsNothingAndLetsTheTestGo) {
    TestScreen s = meterTest();
    // A missing value would normally refuse the test. Raw edit mode suppresses the box and the
    // refusal, but the list and the mark are still filled in, so valid() cannot be worked out from
    // the lists alone in this mode.
    s.TVALTEXT.clear();
    ValidationContext context;
    context.RawEditMode = true;
    const auto out = ValidateTest(s, FieldMarks(), context);
    EXPECT_FALSE(out.report.box);
    EXPECT_TRUE(out.valid());
    EXPECT_FALSE(out.MissingList.isEmpty());
    EXPECT_TRUE(out.marks.bad(F::TVALTEXT));
}

// A language database with the editor's error tables; ErrMsg21 and the caption "Test Value"
// have no text.
class TranslatedValidation : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before the database file can be created in it, and nothing after
        // this makes sense without it, hence the assertion.
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("Languages")));
        auto db = common::db::Database::create(path());
        // Gaps in these tables are deliberate. ErrMsg35, the title for both kinds of finding, is
        // absent too, so the tests can see single texts fall back to English while others are
        // translated.
        table(db, QStringLiteral("SR ERR"),
              {{"ErrMsg2", "Nombre de décimales"}, {"ErrMsg9", "Unités de la valeur"}});
        table(db, QStringLiteral("SR ERR2"),
              {{"ErrMsg27", "Précision nulle"}, {"ErrMsg36", "Données manquantes"}, {"ErrMsg37", "Erreurs"}});
        table(db, QStringLiteral("SRScreen 4"), {{"Test Type", "Type d'essai"}});
    }
    // Creates one table with a single row for French. Each key becomes a column and its
    // translation the value in it; fields, column names and values are extended in the same pass
    // so that they stay in step.
    void table(common::db::Database& db, const QString& name,
               std::vector<std::pair<const char*, const char*>> texts) {
        common::db::TableDef t;
        t.name = name;
        t.fields.push_back({QStringLiteral("Language Type"), common::db::FieldType::Text, 50});
        // Names such as Language Type and SR ERR contain a space, so they are put in double quotes
        // in the SQL.
        QString columns = QStringLiteral("\"Language Type\"");
        QString values = QStringLiteral("'French'");
        for (const auto& [key, text] : texts) {
            t.fields.push_back({QString::fromLatin1(key), common::db::FieldType::Text, 100});
            columns += QStringLiteral(", \"%1\"").arg(QString::fromLatin1(key));
            // An apostrophe is doubled inside an SQL literal: "Type d'essai" is written 'Type
            // d''essai'. Undoubled it would end the literal early and the insert would fail.
            values +=
                QStringLiteral(", '%1'").arg(QString::fromUtf8(text).replace(u'\'', QStringLiteral("''")));
        }
        // The table must exist before the row goes in, and its fields are only complete after the
        // loop.
        db.createTable(t);
        db.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(name, columns, values));
    }
    QString path() const { return temp.file(QStringLiteral("Languages/French.mdb")); }
    testsupport::TempDir temp;
};

TEST_F(TranslatedValidation, LinesInTheLanguageAndEnglishWhereItHasNone) {
    const ValidationTexts texts = ValidationTexts::load(path(), QStringLiteral("French"));
    ASSERT_TRUE(texts.translated());
    ValidationContext context;
    // The context points to texts, which therefore has to outlive the calls below.
    context.texts = &texts;

    TestScreen s = meterTest();
    // Type 4 with function 2 wants amps, so 10mV gives one wrong unit, and the decimals cleared
    // below give one missing item: one translated line for each list.
    s.TTYPELAB = QStringLiteral("4");
    s.TFUNCLAB = QStringLiteral("2");
    s.TVALTEXT = QStringLiteral("10mV");
    // Zero, range and % of full scale go, because volts there would add lines and the lists are
    // compared as a whole.
    s.INSTZEROTEXT.clear();
    s.INSTRNGLIST.clear();
    s.PERFSTEXT.clear();
    s.DPText_0.clear();
    const auto out = ValidateTest(s, FieldMarks(), context);
    // Translated lines start at the margin without the English indent, and a unit rule adds the
    // unit in quotes after the text.
    EXPECT_EQ(out.MissingList, QStringLiteral("* Nombre de décimales\r"));
    EXPECT_EQ(out.ErrorContext, QStringLiteral("* Unités de la valeur 'A'\r"));
    EXPECT_EQ(out.report.box->title, QStringLiteral("Missing Data And Data Error(s) Detected"))
        << "ErrMsg35 missing: the English title";
    EXPECT_FALSE(out.valid());

    // A text the database lacks gives the English line, and the test is still refused.
    TestScreen scanned = meterTest();
    // The k inside the number makes it unreadable. Zero and range are cleared again so that no
    // line about unit agreement joins it.
    scanned.TVALTEXT = QStringLiteral("1k5V");
    scanned.INSTZEROTEXT.clear();
    scanned.INSTRNGLIST.clear();
    scanned.PERFSTEXT.clear();
    const auto refused = ValidateTest(scanned, FieldMarks(), context);
    EXPECT_EQ(refused.ErrorContext,
              line(6, "* Test value must be a number with units") + line(9, "- eg. 1mV Or 100Hz"));
    // The body is English and the title French in one report, so the fallback works text by text,
    // not report by report.
    EXPECT_EQ(refused.report.box->title, QStringLiteral("Erreurs"));
    EXPECT_FALSE(refused.valid());

    TestScreen noValue = meterTest();
    noValue.TVALTEXT.clear();
    // This type and function pair asks for no unit, so the only thing left to find is the value.
    // Its caption is not in the database, and the line keeps the English text with its indent of
    // 26.
    noValue.TTYPELAB = QStringLiteral("8");
    noValue.TFUNCLAB = QStringLiteral("4");
    const auto missingValue = ValidateTest(noValue, FieldMarks(), context);
    EXPECT_EQ(missingValue.MissingList, line(26, "* Test value"));
    EXPECT_FALSE(missingValue.valid());
}

TEST_F(TranslatedValidation, OneAccuracyRuleInEveryLanguage) {
    const ValidationTexts french = ValidationTexts::load(path(), QStringLiteral("French"));
    // A null pointer means English. The cast gives both entries of the list one type; a bare
    // nullptr beside &french would not compile.
    for (const ValidationTexts* texts : {static_cast<const ValidationTexts*>(nullptr), &french}) {
        SCOPED_TRACE(texts ? "French" : "English");
        ValidationContext context;
        context.texts = texts;
        TestScreen onlyMinus = meterTest();
        onlyMinus.TTYPELAB = QStringLiteral("4");
        onlyMinus.TotAccText = QStringLiteral("0");
        // A + accuracy of 0 with a - accuracy of 0.5 must pass with and without a translation, so
        // the rule may not depend on which texts are loaded.
        onlyMinus.NegAccText = QStringLiteral("0.5");
        EXPECT_TRUE(ValidateTest(onlyMinus, FieldMarks(), context).valid());
        onlyMinus.NegAccText = QStringLiteral("0");
        const auto none = ValidateTest(onlyMinus, FieldMarks(), context);
        EXPECT_FALSE(none.valid());
        // The rule is the same but the lines differ: French has one line, English adds a second
        // that asks the user to check the values.
        EXPECT_EQ(none.ErrorContext, texts ? QStringLiteral("* Précision nulle\r")
                                           : line(6, "* Either + or - accuracy must be > 0") +
                                                 line(9, "Please check the accuracy values"));
    }
}

TEST_F(TranslatedValidation, MissingDatabaseOrRowLeavesEnglish) {
    // There is no German file here. Loading still returns a usable object that reports itself as
    // untranslated, so a caller needs no check for the file.
    EXPECT_FALSE(
        ValidationTexts::load(temp.file(QStringLiteral("Languages/German.mdb")), QStringLiteral("German"))
            .translated());
    // The file is there but has no row for this language, which ends the same way as a missing
    // file.
    EXPECT_FALSE(ValidationTexts::load(path(), QStringLiteral("German")).translated());
    EXPECT_FALSE(ValidationTexts::load(path(), QStringLiteral("English")).translated());
}

TEST(ClearUnusedFields, BlanksWhatEachTypeDoesNotUse) {
    using R = TestInformation;
    // Blanked fields are pointers to members, so one loop can check any field of the record
    // without a branch for each.
    struct Case {
        const char* type;
        const char* function;
        const char* print;
        std::vector<common::repositories::Text R::*> blanked;
    };
    // The pairs show what the choice depends on. A type 6 line keeps BEFORE_TEST_PROMPT with print
    // 4 and loses it with print 6. Type 1 keeps its waveform and graticule height for function 1
    // but not for function 2. Type B differs from type 2 in keeping the waveform, and type 4 loses
    // even its function.
    const std::vector<Case> cases = {
        {"6",
         "",
         "4",
         {&R::TEST_VALUE, &R::GRATICULE_HEIGHT, &R::WAVEFORM, &R::TEST_TITLE, &R::NUMBER_OF_DECIMAL_PLACES,
          &R::INST_ZERO, &R::TOLERANCE_MINUS_VALUE, &R::DELAY_BEFORE_MEASUREMENT, &R::FORMULATION}},
        {"6",
         "",
         "6",
         {&R::TEST_VALUE, &R::GRATICULE_HEIGHT, &R::WAVEFORM, &R::TEST_TITLE, &R::NUMBER_OF_DECIMAL_PLACES,
          &R::INST_ZERO, &R::TOLERANCE_MINUS_VALUE, &R::BEFORE_TEST_PROMPT, &R::DELAY_BEFORE_MEASUREMENT,
          &R::FORMULATION}},
        {"1", "1", "1", {&R::DELAY_BEFORE_MEASUREMENT}},
        {"1", "2", "1", {&R::WAVEFORM, &R::GRATICULE_HEIGHT, &R::INST_ZERO, &R::DELAY_BEFORE_MEASUREMENT}},
        {"5",
         "",
         "1",
         {&R::GRATICULE_HEIGHT, &R::WAVEFORM, &R::NUMBER_OF_DECIMAL_PLACES, &R::INST_ZERO,
          &R::DELAY_BEFORE_MEASUREMENT, &R::FORMULATION, &R::TOLERANCE_PLUS_VALUE}},
        {"2", "1", "1", {&R::GRATICULE_HEIGHT, &R::WAVEFORM}},
        {"B", "1", "1", {&R::GRATICULE_HEIGHT}},
        {"4", "1", "1", {&R::TEST_FUNCTION, &R::GRATICULE_HEIGHT, &R::DELAY_BEFORE_MEASUREMENT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + c.type + " function " + c.function + " print " + c.print);
        R record;
        record.TEST_TYPE = QString::fromLatin1(c.type);
        // An empty function in the table stands for no value at all, not for an empty text. Those
        // cases also show that a null function is left null, since it is not among the blanked
        // fields.
        record.TEST_FUNCTION =
            *c.function ? std::optional<QString>(QString::fromLatin1(c.function)) : std::nullopt;
        record.PRINT_RESULTS = QString::fromLatin1(c.print);
        // Each field that a case expects to be blanked holds a text beforehand, because one that
        // is empty already would not be reported as changed.
        record.TEST_VALUE = QStringLiteral("10mV");
        record.TEST_TITLE = QStringLiteral("Title");
        record.GRATICULE_HEIGHT = QStringLiteral("8");
        record.WAVEFORM = QStringLiteral("Sine");
        record.NUMBER_OF_DECIMAL_PLACES = QStringLiteral("2");
        record.INST_ZERO = QStringLiteral("1mV");
        record.TOLERANCE_MINUS_VALUE = QStringLiteral("3");
        record.TOLERANCE_PLUS_VALUE = QStringLiteral("0.5");
        record.BEFORE_TEST_PROMPT = QStringLiteral("Comment");
        record.DELAY_BEFORE_MEASUREMENT = QStringLiteral("10");
        record.FORMULATION = QStringLiteral("X-T1");
        record.UNCERTAINTIES = QString(); // empty already: not changed
        // The copy is taken before the call, which changes the record in place.
        const R before = record;
        const auto changed = stenrow::ClearUnusedFields(record);
        std::vector<common::repositories::Text R::*> expected = c.blanked;
        // Equal sizes together with finding each expected member in the loop below mean that the
        // reported set is exactly the expected one.
        EXPECT_EQ(changed.size(), expected.size());
        for (auto member : expected) {
            // Blanked means an empty text, not null, and the comparison tells the two apart.
            EXPECT_EQ(record.*member, std::optional<QString>(QString()));
            EXPECT_NE(std::find(changed.begin(), changed.end(), member), changed.end());
        }
        // Goes through the whole record layout, so a field that was altered without being reported
        // is caught here, including the ones this test never filled.
        for (auto member : common::repositories::RecordLayout<R>::members()) {
            if (std::find(expected.begin(), expected.end(), member) == expected.end()) {
                EXPECT_EQ(record.*member, before.*member);
            }
        }
    }
}

} // namespace testvalidationtest
