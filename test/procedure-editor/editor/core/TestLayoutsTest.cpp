// The editor's layout tables: which groups each type and function shows, what the options
// offer and write, the suggestion lists, and the stability and autostep codes.
#include "procedure-editor/editor/core/TestLayouts.h"

#include <gtest/gtest.h>

using namespace stenrow;
using common::schema::TestType;

namespace {

// Each row runs typeLayout once for a type position and a chosen function, then compares nine Show
// values and, where it applies, one pixel position. The rows are filled by position, so a member
// added to Case or moved within it shifts the values after it in the whole table.
TEST(TypeLayouts, GroupsPerTypePosition) {
    struct Case {
        int position;
        const char* function;
        // The entry is the zero-based place in the function list and goes with the stored code
        // beside it: code "4" is entry 3. The two types without a function list carry an empty
        // code and -1.
        int functionEntry;
        Show decimals, frequency, question, counts, uncertainty, dual, stability, totalAccuracy, functionList;
        // Only read when the total accuracy group is Shown. The 6000 in the oscilloscope and pass
        // / fail rows is therefore filler and proves nothing about those types.
        int totalAccuracyLeft;
    };
    // Unchanged differs from Hidden: the layout leaves the group in whatever state it already has.
    // Replacing one with the other would make a group disappear, or stay, after a change of type.
    const Show S = Show::Shown, H = Show::Hidden, U = Show::Unchanged;
    // Two types appear twice because the function can alter the result of the type. Pressure entry
    // 0 shows the counts and puts the total accuracy at 6000, while entry 2 hides the counts and
    // moves it to 5220. PAT entry 0 shows the uncertainty, and entry 3 leaves it alone.
    const Case cases[] = {
        {0, "1", 0, U, H, U, U, U, H, H, H, S, 6000},  // oscilloscope
        {1, "1", 0, S, U, H, S, S, H, S, S, S, 6000},  // meter
        {2, "1", 0, S, H, H, H, S, S, S, S, S, 5220},  // measurement
        {3, "", -1, S, S, H, S, S, H, H, S, H, 6000},  // general
        {4, "", -1, H, H, S, U, H, H, H, U, H, 6000},  // pass / fail
        {6, "1", 0, S, H, H, S, S, H, U, S, S, 6000},  // continuity / insulation
        {7, "1", 0, S, H, H, H, S, H, U, S, S, 5220},  // PAT
        {7, "4", 3, S, H, H, H, U, H, U, S, S, 5220},  // PAT load test keeps the uncertainty
        {8, "1", 0, S, H, H, H, S, H, U, S, S, 5220},  // RCD
        {9, "1", 0, S, H, H, S, S, H, U, S, S, 6000},  // loop
        {10, "1", 0, S, U, H, S, S, U, H, S, S, 6000}, // pressure
        {10, "3", 2, S, U, H, H, S, U, H, S, S, 5220}, // pressure transmitter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " function " << c.function);
        // The last flag stays false for the whole table. It matters to the oscilloscope question,
        // which is why that row expects Unchanged there; the case with the flag set is in the next
        // test.
        const TypeLayout l =
            typeLayout(c.position, {QString::fromLatin1(c.function), c.functionEntry, false});
        EXPECT_EQ(l.decimals, c.decimals);
        EXPECT_EQ(l.frequency, c.frequency);
        EXPECT_EQ(l.question, c.question);
        EXPECT_EQ(l.counts, c.counts);
        EXPECT_EQ(l.uncertainty, c.uncertainty);
        EXPECT_EQ(l.dual, c.dual);
        EXPECT_EQ(l.stability, c.stability);
        EXPECT_EQ(l.totalAccuracy, c.totalAccuracy);
        EXPECT_EQ(l.function, c.functionList);
        if (c.totalAccuracy == S) {
            EXPECT_EQ(l.totalAccuracyLeft, c.totalAccuracyLeft);
        }
    }
}

// The four flags of InputOffer stand in the order manual keyboard, deviate keyboard, deviate
// calibrator, bus. What is offered and what is selected are separate results, so a type can offer
// options and still select none.
TEST(TypeLayouts, InputOptionsAndTheirCodes) {
    // Measurement: GPIB / RS232 alone, selected; general: both keyboards, none selected;
    // pass / fail: keyboard (manual) alone, selected.
    EXPECT_EQ(typeLayout(2, {}).offer, (InputOffer{false, false, false, true}));
    // An empty function state is enough here, since these offers and selections follow from the
    // type position alone.
    EXPECT_EQ(typeLayout(2, {}).select, InputOption::Bus);
    EXPECT_EQ(typeLayout(3, {}).offer, (InputOffer{true, true, false, false}));
    // The optional is empty and not set to some default option, so a caller can tell "select
    // nothing" from "select the manual keyboard".
    EXPECT_FALSE(typeLayout(3, {}).select.has_value());
    EXPECT_EQ(typeLayout(4, {}).select, InputOption::KeyboardManual);
    EXPECT_TRUE(typeLayout(4, {}).passFailDefaults);
    // The type choice writes "1" for oscilloscope and general, "2" for meter.
    EXPECT_EQ(typeChoiceInputMethod(0), QString("1"));
    EXPECT_EQ(typeChoiceInputMethod(1), QString("2"));
    EXPECT_EQ(typeChoiceInputMethod(3), QString("1"));
    // Measurement gets no code at all, which is not the same as an empty code: an empty string
    // read back through inputOptionFor would mean the manual keyboard.
    EXPECT_FALSE(typeChoiceInputMethod(2).has_value());
    // The oscilloscope question shows only for the 50 kHz check.
    EXPECT_EQ(typeLayout(0, {"3", 2, true}).question, Show::Shown);
    // The function entry is the same as in the line above and only the flag differs. Without the
    // flag the question is left alone, not hidden.
    EXPECT_EQ(typeLayout(0, {"3", 2, false}).question, Show::Unchanged);
    // Meter DMM caption hidden below function 14, left alone from 14 (power tests show it).
    EXPECT_EQ(typeLayout(1, {"9", 8, false}).dmmCaption, Show::Hidden);
    EXPECT_EQ(typeLayout(1, {"24", 14, false}).dmmCaption, Show::Unchanged);

    // Stored codes are read leniently. Spaces around the digit are ignored, so " 3 " still means
    // the bus, and an empty code falls back to the manual keyboard just as "2" does.
    for (const auto& [stored, option] :
         std::vector<std::pair<QString, InputOption>>{{"1", InputOption::DeviateCalibrator},
                                                      {"3", InputOption::Bus},
                                                      {"4", InputOption::KeyboardDeviate},
                                                      {"2", InputOption::KeyboardManual},
                                                      {"", InputOption::KeyboardManual},
                                                      {" 3 ", InputOption::Bus}}) {
        EXPECT_EQ(inputOptionFor(stored), option) << stored.toStdString();
    }
    // inputCode is the way back from option to stored code, so it has to agree with the table
    // above: "1" reads as DeviateCalibrator and is written as "1" again.
    EXPECT_EQ(inputCode(InputOption::DeviateCalibrator), "1");
    EXPECT_EQ(inputCode(InputOption::KeyboardDeviate), "4");
    EXPECT_TRUE(busRefused("1"));
    EXPECT_FALSE(busRefused("3"));
    // The argument is the zero-based type position, not the stored code. A position without a word
    // of its own gives an empty string, as the meter does.
    EXPECT_EQ(typeStatusWord(6), "Insulation");
    EXPECT_EQ(typeStatusWord(9), "Loop");
    EXPECT_EQ(typeStatusWord(1), "");
}

// The first argument is the stored type code, the second the function code. A meter ("2") has to
// have a function first, while general ("4") and loop ("A") pass without one. An empty or unknown
// type is refused whatever the function is, as "Z" with "1" shows.
TEST(TypeLayouts, TabsWaitForAFunction) {
    EXPECT_FALSE(tabsUsable("2", ""));
    EXPECT_TRUE(tabsUsable("2", "1"));
    EXPECT_TRUE(tabsUsable("4", ""));
    EXPECT_TRUE(tabsUsable("A", ""));
    EXPECT_FALSE(tabsUsable("", ""));
    EXPECT_FALSE(tabsUsable("Z", "1"));
}

// functionLayout turns a type and a list position into the code to store, the input options to
// offer and the rule for selecting one. The last two arguments describe the calibrator; the table
// keeps both false and the cases that need them follow it.
TEST(FunctionLayouts, CodesOffersAndSelections) {
    struct Case {
        TestType type;
        int position;
        // The code can't be computed as position plus one. Oscilloscope position 3 gives "4" but
        // position 4 gives "3", and meter position 13 gives "23", because codes 13 to 22 belong to
        // the temperature and PRT entries.
        const char* code;
        InputOffer offer;
        InputSelect select;
        // Compared only for the selection rules that name a single option. In rows with None or
        // IfNeitherKNorC the value is filler.
        InputOption option;
    };
    // Short names for the offers that recur below: manual keyboard alone, bus alone, and manual
    // keyboard with deviate calibrator.
    const InputOffer K{true, false, false, false}, G{false, false, false, true}, KC{true, false, true, false};
    const Case cases[] = {
        {TestType::Oscilloscope,
         0,
         "1",
         {false, false, true, true},
         InputSelect::Choice,
         InputOption::DeviateCalibrator},
        {TestType::Oscilloscope,
         3,
         "4",
         {false, false, true, false},
         InputSelect::Always,
         InputOption::DeviateCalibrator},
        {TestType::Oscilloscope, 4, "3", K, InputSelect::Always,
         InputOption::KeyboardManual}, // fast rise stores "3"
        {TestType::Meter, 0, "1", {true, true, true, false}, InputSelect::None, InputOption::KeyboardManual},
        {TestType::Measurement, 0, "1", G, InputSelect::None, InputOption::KeyboardManual},
        {TestType::Meter, 8, "9", {true, true, false, false}, InputSelect::None, InputOption::KeyboardManual},
        {TestType::Meter,
         13,
         "23",
         {true, true, false, false},
         InputSelect::None,
         InputOption::KeyboardManual},
        {TestType::Measurement,
         16,
         "26",
         {true, true, false, false},
         InputSelect::None,
         InputOption::KeyboardManual},
        {TestType::ContinuityInsulationTester, 1, "2", KC, InputSelect::IfNeitherKNorC,
         InputOption::KeyboardManual},
        {TestType::ContinuityInsulationTester, 2, "3", G, InputSelect::IfNotOn, InputOption::Bus},
        {TestType::Pat, 1, "2", G, InputSelect::Always, InputOption::Bus},
        {TestType::Pat, 6, "7", G, InputSelect::IfNotOn, InputOption::Bus},
        {TestType::Pat, 10, "11", K, InputSelect::IfNotOn, InputOption::KeyboardManual},
        {TestType::RcdTester, 0, "1", G, InputSelect::Always, InputOption::Bus},
        {TestType::RcdTester, 1, "2", K, InputSelect::Always, InputOption::KeyboardManual},
        {TestType::LoopTester, 0, "1", K, InputSelect::Always, InputOption::KeyboardManual},
        {TestType::LoopTester, 1, "2", K, InputSelect::Always, InputOption::KeyboardManual},
        {TestType::Pressure,
         1,
         "2",
         {true, true, true, false},
         InputSelect::None,
         InputOption::KeyboardManual},
        {TestType::Pressure, 3, "4", G, InputSelect::Always, InputOption::Bus}, // both switches: GPIB only
        {TestType::Pressure, 4, "5", G, InputSelect::Always, InputOption::Bus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " position " << c.position);
        const FunctionLayout l = functionLayout(c.type, c.position, false, false);
        // The code is an optional, and an empty optional equals no string, so this line also
        // proves that the row has a code to store.
        EXPECT_EQ(l.code, QString::fromLatin1(c.code));
        EXPECT_EQ(l.offer, c.offer);
        EXPECT_EQ(l.select, c.select);
        // With None there is no option to compare. IfNeitherKNorC is left out as well, so a change
        // to the option it carries would not be noticed here.
        if (c.select != InputSelect::None && c.select != InputSelect::IfNeitherKNorC) {
            EXPECT_EQ(l.option, c.option);
        }
    }
    // Resistance and capacitance offer the deviate calibrator only with a 9100 or 5500.
    EXPECT_FALSE(functionLayout(TestType::Meter, 4, false, false).offer.deviateCalibrator);
    // Only the last argument is true, which shows that the offer depends on it and not on the
    // levelled calibrator flag before it.
    EXPECT_TRUE(functionLayout(TestType::Meter, 5, false, true).offer.deviateCalibrator);
    EXPECT_TRUE(calibratorDeviatesResistance("01 : L : 9100 Universal Calibrator"));
    EXPECT_TRUE(calibratorDeviatesResistance("01 : L : 5500A Calibrator"));
    // The 5520A text differs from the accepted 5500A text in the model alone. A looser match, on
    // "55" or on the word "Calibrator", would wrongly let it through.
    EXPECT_FALSE(calibratorDeviatesResistance("01 : L : 5520A Calibrator"));
    EXPECT_FALSE(calibratorDeviatesResistance("01 : [Empty]"));
}

// A layout is only a description of what the editor should do. Fields such as touched,
// emptyFunction and the optional code separate "clear this" from "leave this as it is", and these
// cases pin that difference.
TEST(FunctionLayouts, UnderDevelopmentAndSpecialRows) {
    const FunctionLayout markSpace = functionLayout(TestType::Meter, 7, false, false);
    EXPECT_TRUE(markSpace.underDevelopment);
    EXPECT_FALSE(markSpace.emptyFunction); // the code stays as it was
    EXPECT_EQ(markSpace.boxTitle, "Mark/Space Ratio Function");
    EXPECT_EQ(markSpace.boxText, "The Mark/Space Ratio function is currently under development.");
    // Unlike mark/space, these two entries ask for the stored function to be emptied. The code
    // must then be absent, or the layout would ask for two opposite things.
    for (int position : {11, 12}) {
        const FunctionLayout l = functionLayout(TestType::Meter, position, false, false);
        EXPECT_TRUE(l.underDevelopment);
        EXPECT_TRUE(l.emptyFunction);
        EXPECT_FALSE(l.code.has_value());
    }
    EXPECT_EQ(functionLayout(TestType::Meter, 12, false, false).boxText,
              "The pressure function is currently under development.");

    // Temperature keeps a stored thermocouple code, PRT a stored PRT code.
    const FunctionLayout temperature = functionLayout(TestType::Meter, 9, false, false);
    EXPECT_EQ(temperature.code, QString("13"));
    // The bounds are inclusive and match functionEntryFor, which maps codes 13 to 20 to entry 9. A
    // stored 15 lies inside and is kept; a stored 21 lies outside, so the default "13" applies.
    EXPECT_EQ(temperature.keepLow, 13);
    EXPECT_EQ(temperature.keepHigh, 20);
    EXPECT_EQ(temperature.selectorCaption, "Thermocouple Type");
    EXPECT_TRUE(temperature.instrumentRanges.touched);
    // Touched with no entries means the list is to be emptied. An empty list alone would not say
    // so, because an untouched list has nothing to offer either.
    EXPECT_TRUE(temperature.instrumentRanges.entries.isEmpty());
    EXPECT_FALSE(temperature.testValues.touched); // the typed value stays

    // The 50 kHz bandwidth check with a levelled calibrator; rise time otherwise.
    const FunctionLayout bandwidth = functionLayout(TestType::Oscilloscope, 2, true, false);
    EXPECT_TRUE(bandwidth.bandwidthCheck);
    EXPECT_EQ(bandwidth.testValues.entries, QStringList{"50kHz"});
    EXPECT_EQ(bandwidth.question, Show::Shown);
    // The same list position as the bandwidth check; only the levelled calibrator flag has
    // changed, and with it the meaning of the entry.
    const FunctionLayout riseTime = functionLayout(TestType::Oscilloscope, 2, false, false);
    EXPECT_FALSE(riseTime.bandwidthCheck);
    EXPECT_TRUE(riseTime.percentReadingNA);

    // The PAT load test hides the measuring groups.
    const FunctionLayout load = functionLayout(TestType::Pat, 3, false, false);
    EXPECT_TRUE(load.offerSetDirectly);
    EXPECT_EQ(load.testValues.entries, (QStringList{"0.13kVA", "S/C", "O/C"}));
    // typeLayout reports Unchanged for this same function, PAT entry 3. The two must stay in step:
    // if the type layout showed the uncertainty, applying it afterwards would bring back the group
    // hidden here.
    EXPECT_EQ(load.uncertainty, Show::Hidden);
    EXPECT_EQ(load.stability, Show::Hidden);

    // Power tests: the phase angle selector, current shown for watts and VA only.
    EXPECT_EQ(functionLayout(TestType::Meter, 14, false, false).powerCurrent, Show::Shown);
    EXPECT_EQ(functionLayout(TestType::Meter, 16, false, false).powerCurrent, Show::Hidden);
    // Compared with the suggestion list itself and not with literal angles, so editing the list
    // leaves this line passing and only the choice of a different list breaks it.
    EXPECT_EQ(functionLayout(TestType::Meter, 16, false, false).selectorEntries,
              suggestionList("phase angles"));

    // RCD trip tests hold the other quantity in the DMM range list, its first entry first.
    const FunctionLayout trip = functionLayout(TestType::RcdTester, 0, false, false);
    EXPECT_EQ(trip.dmmCaptionText, "Trip Time");
    EXPECT_EQ(trip.dmmRanges.entries.first(), "250ms");
    EXPECT_EQ(functionLayout(TestType::RcdTester, 1, false, false).dmmRanges.entries.first(), "100mA");

    // Pressure input type selector for positions 1 to 4, not for the source.
    EXPECT_EQ(functionLayout(TestType::Pressure, 0, false, false).selector, Show::Hidden);
    EXPECT_EQ(functionLayout(TestType::Pressure, 2, false, false).selectorEntries,
              (QStringList{"Gauge", "Absolute", "Differential"}));
}

// The lists are fetched by name. Counts, ends and order are pinned for some of them; the loop at
// the end only makes sure that none of the named lists comes back empty.
TEST(SuggestionLists, ContentsThatMatter) {
    const QStringList time = suggestionList("time per division");
    // The count follows from 1-2-5 steps between 5ns and 5s: seven in nanoseconds, nine in
    // microseconds, nine in milliseconds and three in seconds, 28 in all. ASSERT stops the test
    // here because first() and last() need a list that is not empty.
    ASSERT_EQ(time.size(), 28);
    EXPECT_EQ(time.first(), "5ns/Div");
    EXPECT_EQ(time.last(), "5s/Div");
    // 1-2-5 steps without a gap, the microsecond settings included.
    const int us = time.indexOf("1us/Div");
    // indexOf gives -1 for an absent entry, and the slice below would then start in the wrong
    // place, so the test stops first.
    ASSERT_GT(us, 0);
    EXPECT_EQ(time.mid(us, 9), (QStringList{"1us/Div", "2us/Div", "5us/Div", "10us/Div", "20us/Div",
                                            "50us/Div", "100us/Div", "200us/Div", "500us/Div"}));
    EXPECT_EQ(suggestionList("volts").size(), 14);
    EXPECT_EQ(suggestionList("ohm ranges").size(), 22);
    EXPECT_EQ(suggestionList("temperatures").first(), "-100'C");
    for (const char* name :
         {"volts", "amps", "ohm ranges", "ohm values", "farads", "henry ranges", "henry values", "hertz",
          "temperatures", "speeds", "thermocouples", "phase angles", "volts per division",
          "time per division", "trip currents", "trip times"})
        EXPECT_FALSE(suggestionList(name).isEmpty()) << name;
}

// Stored codes are turned into list entries and back. Unknown codes give an empty optional, except
// in the print list, where they fall back to an entry or land outside the list.
TEST(ListEntries, TypeFunctionAndPrintSelection) {
    EditorNames english;
    EXPECT_EQ(testTypeEntries(english).size(), 11);
    EXPECT_EQ(testTypeEntries(english)[5], "Certificate Format");
    // Digits and letters both count from one, and letters are accepted in either case: "A" is
    // entry 9 and "b" entry 10. "12" gives 11, one past the eleven entries of the list, so a
    // result is no proof that the list has such an entry.
    const std::vector<std::pair<QString, std::optional<int>>> types{{"1", 0},
                                                                    {"9", 8},
                                                                    {"A", 9},
                                                                    {"b", 10},
                                                                    {"12", 11},
                                                                    {"", std::nullopt},
                                                                    {"X", std::nullopt},
                                                                    {"0", std::nullopt}};
    for (const auto& [code, entry] : types)
        EXPECT_EQ(typeEntryFor(code), entry) << code.toStdString();

    // Several codes share an entry: 13 to 20 are all temperature (9) and 21 and 22 both PRT (10).
    // Later codes lie ten above their entry, so "23" is 13 and "27" is 17. An entry alone
    // therefore can't restore the stored code.
    const std::vector<std::pair<QString, std::optional<int>>> functions{
        {"1", 0},   {"12", 11}, {"13", 9},  {"17", 9},  {"20", 9},           {"21", 10},
        {"22", 10}, {"23", 13}, {"24", 14}, {"27", 17}, {"0", std::nullopt}, {"", std::nullopt}};
    for (const auto& [code, entry] : functions)
        EXPECT_EQ(functionEntryFor(code), entry) << code.toStdString();

    // The flag chooses between two print lists. With false, "4" and "8" share entry 3 and the
    // foreign code "7" falls to entry 0. With true, the entry is the code less four, so "5" gives
    // 1 and "1" gives -3, while an empty code or "0" gives 2.
    EXPECT_EQ(printEntryFor(false, "8"), 3);
    EXPECT_EQ(printEntryFor(false, "4"), 3);
    EXPECT_EQ(printEntryFor(false, "9"), 4);
    EXPECT_EQ(printEntryFor(false, "7"), 0);
    EXPECT_EQ(printEntryFor(true, "5"), 1);
    EXPECT_EQ(printEntryFor(true, ""), 2);
    EXPECT_EQ(printEntryFor(true, "0"), 2);
    EXPECT_EQ(printEntryFor(true, "1"), -3); // outside the list: the display reports it
    // The way back yields one code per entry, so with false a stored "4" shown as entry 3 would be
    // written as "8". With true, entry 3 plus four gives "7".
    EXPECT_EQ(printCodeFor(false, 3), QString("8"));
    EXPECT_EQ(printCodeFor(true, 3), QString("7"));
    // That list ends at entry 3. Here and for -1, no selection, the result is an empty optional,
    // so there is no code to write.
    EXPECT_FALSE(printCodeFor(true, 4).has_value());
    EXPECT_FALSE(printCodeFor(false, -1).has_value());

    // Oscilloscope functions by calibrator; the same count and order translated.
    EXPECT_EQ(functionEntries(TestType::Oscilloscope, true, english)[2], "Bandwidth (50kHz Ref.)");
    EXPECT_EQ(functionEntries(TestType::Oscilloscope, false, english).size(), 5);
    EXPECT_EQ(functionEntries(TestType::Meter, false, english).size(), 18);
    EXPECT_EQ(functionEntries(TestType::Measurement, false, english).size(), 9);
    // Agrees with typeLayout, which hides the function list for the general type.
    EXPECT_TRUE(functionEntries(TestType::General, false, english).isEmpty());
    EXPECT_TRUE(namesLevelledScopeCalibrator("03 : L : 8430 Scope Calibrator"));
    EXPECT_FALSE(namesLevelledScopeCalibrator("03 : L : 9500 Scope Calibrator"));
}

TEST(ListEntries, EnglishNamesWithoutALanguageDatabase) {
    // A name table that was never filled gives the English names, never empty entries.
    EditorNames none;
    none.translated = false;
    // The name tables count from one, so index 1 names entry 0. The name is set on purpose: with
    // translated off it has to be ignored.
    none.typeNames[1] = "Oszilloskop";
    EXPECT_EQ(testTypeEntries(none)[0], "Oscilloscope");
    EditorNames partial;
    partial.translated = true;
    partial.typeNames[1] = "Oszilloskop";
    EXPECT_EQ(testTypeEntries(partial)[0], "Oszilloskop");
    EXPECT_EQ(testTypeEntries(partial)[1], "Meter"); // an empty translation falls back
    EXPECT_EQ(testTypeEntries(partial)[10], "Pressure");
    // Only a type name was filled in, so function, print and waveform names depend entirely on the
    // fallback to English.
    for (const QString& e : functionEntries(TestType::Pat, false, partial) +
                                printEntries(false, partial, "", "") + waveformEntries(partial))
        EXPECT_FALSE(e.isEmpty());
}

TEST(PrintLineMarkers, DashesEachSide) {
    EXPECT_EQ(listMarkerDashes(false, false, "BLANK LINE"), 64);
    EXPECT_EQ(listMarkerDashes(true, false, "PAGE BREAK"), 62);
    EXPECT_EQ(listMarkerDashes(false, true, QString(10, 'x')), 60);
    EXPECT_EQ(listMarkerDashes(false, true, QString(9, 'x')), 60);  // 60.5
    EXPECT_EQ(listMarkerDashes(false, true, QString(11, 'x')), 60); // 59.5
    EXPECT_EQ(listMarkerDashes(false, true, QString(7, 'x')), 62);  // 61.5
    EXPECT_EQ(printLineMarker("PB", 2), "--PB--");
}

// The end of the stored text decides the option: "%" for a difference, "N" for samples, plain
// digits for seconds, and "A" alone for automatic. The number for the box comes without its suffix
// and is empty where the option has none.
TEST(Stability, OptionsFromStoredDelays) {
    const std::vector<std::tuple<QString, StabilityOption, QString>> cases{
        {"A", StabilityOption::Automatic, ""},   {"5%", StabilityOption::PercentDifference, "5"},
        {"10N", StabilityOption::Samples, "10"}, {"30", StabilityOption::Seconds, "30"},
        {"", StabilityOption::None, ""},         {"90", StabilityOption::Seconds, "90"}};
    for (const auto& [stored, option, number] : cases) {
        EXPECT_EQ(stabilityOptionFor(stored), option) << stored.toStdString();
        EXPECT_EQ(stabilityNumberFor(stored), number) << stored.toStdString();
    }
}

// stabilityCode builds the text to store from the option and the number box. The suffix counts
// towards the limit, so seconds may have three digits but percent and samples only two.
TEST(Stability, CodesWrittenAndTheThreeCharacterLimit) {
    struct Case {
        StabilityOption option;
        const char* box;
        // True when the user edits the number box, false when an option is chosen. The same empty
        // box with Seconds gives "0" in the first case and "" in the second.
        bool fromBox;
        // An empty optional means nothing is written; an empty string is written and clears the
        // stored delay.
        std::optional<QString> value;
        bool refused;
    };
    using O = StabilityOption;
    const Case cases[] = {
        {O::None, "12", false, QString(""), false},
        {O::Seconds, "5", false, QString("5"), false},
        {O::Seconds, "", false, QString(""), false}, // choosing Seconds with an empty box
        {O::Seconds, "", true, QString("0"), false}, // clearing the box with Seconds on
        {O::Seconds, "999", true, QString("999"), false},
        {O::Seconds, "1000", true, std::nullopt, true},
        {O::Automatic, "7", false, QString("A"), false},
        {O::Automatic, "7", true, std::nullopt, false}, // the box writes nothing
        {O::PercentDifference, "5", false, QString("5%"), false},
        {O::PercentDifference, "99", true, QString("99%"), false},
        {O::PercentDifference, "100", true, std::nullopt, true}, // "100%" would not fit
        {O::PercentDifference, "2.5", true, std::nullopt, true}, // "2.5%" would not fit
        {O::Samples, "10", true, QString("10N"), false},
        {O::Samples, "100", false, std::nullopt, true},
        {O::Samples, "0", false, QString(""), false},
        {O::Seconds, "-5", true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.option) << " '" << c.box << "' " << c.fromBox);
        const StabilityWrite w = stabilityCode(c.option, QString::fromLatin1(c.box), c.fromBox);
        EXPECT_EQ(w.value, c.value);
        // A missing value alone is no refusal: editing the box under Automatic writes nothing and
        // raises no message. Callers have to look at both fields.
        EXPECT_EQ(!w.refusal.isEmpty(), c.refused);
        if (w.value) {
            EXPECT_LE(w.value->size(), 3);
        }
        // The message names the limit even where length is not the cause, as for "-5", which is
        // refused although it has two characters.
        if (c.refused) {
            EXPECT_TRUE(w.refusal.contains("3 characters")) << w.refusal.toStdString();
        }
    }
}

// At most two characters survive, so "100" becomes "10". An empty limit turns into "Y", and a
// leading space is dropped.
TEST(Autostep, LimitTexts) {
    EXPECT_EQ(autostepLimit("100"), "10");
    EXPECT_EQ(autostepLimit("Y"), "Y");
    EXPECT_EQ(autostepLimit(""), "Y");
    EXPECT_EQ(autostepLimit(" 5"), "5");
    EXPECT_EQ(autostepLimit("25"), "25");
}

// Codes 13 to 20 are thermocouples and those from 21 on PRTs. A code without a name, such as 24,
// gives an empty string.
TEST(Selector, NamesAndCodes) {
    EXPECT_EQ(selectorNameFor(13), "TYPE K");
    EXPECT_EQ(selectorNameFor(17), "TYPE N");
    EXPECT_EQ(selectorNameFor(22), "PT500");
    EXPECT_EQ(selectorNameFor(24), "");
    // The current code picks the family and the chosen entry is added to its first code: 17 is a
    // thermocouple, so entry 2 gives 13 + 2 = 15. From 22 the base is 21. A code in neither
    // family, such as 0, counts as a thermocouple.
    EXPECT_EQ(selectorCode(17, 2), 15);
    EXPECT_EQ(selectorCode(0, 0), 13);
    EXPECT_EQ(selectorCode(22, 0), 21);
}

} // namespace
