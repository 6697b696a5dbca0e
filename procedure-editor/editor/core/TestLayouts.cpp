/*
 * Turns the codes stored in a test record into list positions and back, and describes how the
 * screen should look for a chosen type and function. A stored type goes through typeEntryFor to a
 * position that typeLayout takes; a stored function goes through functionEntryFor to a position
 * that functionLayout hands to the builder for its type. The results are plain values for the
 * caller to apply, and no state is kept between calls beyond constant tables. List order is the
 * contract that holds this together: the entry lists, the switch cases and the code conversions
 * count the same positions, so moving an entry means changing all of them.
 */
#include "procedure-editor/editor/core/TestLayouts.h"

#include "common/schema/StandardModels.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <QHash>

namespace stenrow {

using common::schema::TestType;

namespace {

QStringList list(std::initializer_list<const char*> entries) {
    QStringList out;
    for (const char* e : entries)
        out << QString::fromUtf8(e);
    return out;
}

// The number of a stored code read whole, whatever follows it (0 when it holds none).
int codeNumber(const QString& text) {
    // Zero doubles as "no code": typeEntryFor and functionEntryFor answer nothing for it, and
    // printEntryFor takes it as a blank line.
    return common::text::ReadStoredNumber(text).truncated<int>().value_or(0);
}

// The leading true marks the list as set by the layout. emptied() gives the same flag with no
// entries, which is how a layout asks for a list to be cleared.
SuggestionList fill(const QStringList& entries) {
    return {true, entries};
}
SuggestionList emptied() {
    return {true, {}};
}

// The flags are positional and all of one type, so a swapped pair would still compile; keep the
// order k, d, c, g in every call.
InputOffer offer(bool k, bool d, bool c, bool g) {
    return {k, d, c, g};
}

} // namespace

// Index 0 is refused, so the names count from 1. A table that is too short or holds an empty text
// falls back to the English name, so a partly translated language still fills its lists.
QString EditorNames::pick(int index, const QString& english) const {
    if (!translated || index < 1 || index >= static_cast<int>(typeNames.size()))
        return english;
    const QString& name = typeNames[static_cast<size_t>(index)];
    return name.isEmpty() ? english : name;
}

// ---------------------------------------------------------------- lists

QStringList testTypeEntries(const EditorNames& names) {
    QStringList out;
    for (int i = 0; i < kTypeListCount; ++i) {
        const QString english = common::schema::englishName(static_cast<TestType>(i));
        // Only the first ten types have a translated name, at indexes 1 to 10. Index 11 already
        // belongs to the function name "Amplitude", so the entry at i = 10 has to stay English.
        out << (i < 10 ? names.pick(i + 1, english) : english);
    }
    return out;
}

// Gives the zero-based list position: "1" is 0, "9" is 8, "A" is 9 and "B" is 10, in either letter
// case and with blanks around it.
std::optional<int> typeEntryFor(const QString& testType) {
    const QString t = testType.trimmed().toUpper();
    if (t.size() == 1 && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9'))
        return t[0].unicode() - '1';
    if (t == u"A")
        return 9;
    if (t == u"B")
        return 10;
    // Takes what the single characters above did not match, such as a type written with two
    // digits: "10" gives 9, the same entry as "A". A blank text or "0" gives no entry.
    const int n = codeNumber(t);
    if (n > 0)
        return n - 1;
    return std::nullopt;
}

bool namesLevelledScopeCalibrator(const QString& thirdReferenceLine) {
    return common::schema::HasOscilloscopeOption(thirdReferenceLine);
}

bool calibratorDeviatesResistance(const QString& firstReferenceLine) {
    // Only the four characters from the tenth onwards are examined. A line that ends before them
    // passes on a shorter or empty text rather than failing.
    return common::schema::DeviatesResistance(firstReferenceLine.mid(9, 4));
}

// The position of an entry is what functionLayout switches on, so the order here must match the
// cases of the builder for that type. The numbers given to pick are indexes into the translated
// names.
QStringList functionEntries(TestType type, bool levelled, const EditorNames& n) {
    switch (type) {
    case TestType::Oscilloscope:
        // Amplitude, Timebase and the levelled sweep keep positions 0, 1 and 3 in both lists.
        // Position 2 is the one that changes meaning, and position 4 exists only without the
        // levelled calibrator.
        if (levelled)
            return {n.pick(11, "Amplitude"), n.pick(12, "Timebase"), n.pick(14, "Bandwidth (50kHz Ref.)"),
                    n.pick(15, "Bandwidth (Levelled Sweep)")};
        return {n.pick(11, "Amplitude"), n.pick(12, "Timebase"), n.pick(13, "Rise Time"),
                n.pick(15, "Bandwidth (Levelled Sweep)"), n.pick(16, "Bandwidth (Fast Rise)")};
    case TestType::Meter:
    case TestType::Measurement: {
        static const char* const english[] = {"D.C. Voltage",
                                              "D.C. Current",
                                              "A.C. Voltage",
                                              "A.C. Current",
                                              "Resistance",
                                              "Capacitance",
                                              "Inductance",
                                              "Mark/Space Ratio",
                                              "Frequency",
                                              "Temperature",
                                              "PRT",
                                              "Torque",
                                              "Pressure",
                                              "RPM",
                                              "Power (Watts)",
                                              "Power (VA)",
                                              "Power (Phase Angle)",
                                              "Power (Power Factor)"};
        // A measurement uses the same names but stops after Frequency, the ninth, so its positions
        // agree with the meter's from 0 to 8 and one builder serves both types.
        const int count = type == TestType::Meter ? 18 : 9;
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << n.pick(17 + i, QString::fromLatin1(english[i]));
        return out;
    }
    case TestType::ContinuityInsulationTester:
        // Entries given as plain literals, here and in the lists below, have no index in the name
        // table and appear in English whatever the language.
        return {n.pick(35, "Continuity Resistance"), n.pick(36, "Insulation Resistance"),
                n.pick(37, "Insulation Test Voltage"), n.pick(38, "Voltage Measurement"),
                QStringLiteral("Continuity Current")};
    case TestType::Pat:
        return QStringList{n.pick(41, "Earth Bond Resistance"), n.pick(42, "Earth Bond Current"),
                           n.pick(43, "Insulation Testing")} +
               list({"Load Testing", "Leakage Current", "Flash C1 Voltage (no load)",
                     "Flash C1 Voltage (1mA load)", "Flash C1 Current", "Flash C2 Voltage (no load)",
                     "Flash C2 Voltage (1mA load)", "Flash C2 Current"});
    case TestType::RcdTester:
        return {n.pick(45, "Trip Current"), n.pick(46, "Trip Time"),
                QStringLiteral("Mains Voltage Measurement")};
    case TestType::LoopTester:
        return list({"Loop Resistance", "Mains Voltage Measurement"});
    case TestType::Pressure:
        return list({"Pressure Source", "Pressure Indicator", "Pressure Transmitter", "Pressure Switch (N/C)",
                     "Pressure Switch (N/O)"});
    default:
        return {};
    }
}

// Undoes the coding of the function layouts. Other types number their functions from 1 without
// gaps and end in the first branch; the later ranges exist for the meter, where some functions own
// several codes.
std::optional<int> functionEntryFor(const QString& testFunction) {
    const int f = codeNumber(testFunction);
    if (f >= 1 && f <= 12)
        return f - 1;
    // Eight thermocouple codes share the Temperature entry, so 13 ("TYPE K") and 16 ("TYPE E")
    // both give position 9; the selector list tells them apart.
    if (f >= 13 && f <= 20)
        return 9;
    if (f == 21 || f == 22)
        return 10;
    // The codes above the PRT pair do not follow the list order. 23 is RPM at position 13, and the
    // power functions 24 to 27 lie at 14 to 17, which is where the 10 subtracted below comes from.
    if (f == 23)
        return 13;
    if (f >= 24 && f <= 27)
        return f - 10;
    if (f <= 0)
        return std::nullopt;
    return f - 1; // past the lists: the display reports it
}

QStringList printEntries(bool printLines, const EditorNames& n, const QString& blankLineCaption,
                         const QString& pageBreakCaption) {
    // Print lines and ordinary tests have separate lists over the same stored field. Both orders
    // are repeated in printEntryFor and printCodeFor and must be changed together with them.
    if (printLines)
        return {n.pick(49, "Comment Line"), n.pick(50, "Title Line"), blankLineCaption, pageBreakCaption};
    return {n.pick(51, "Always Print Test"), n.pick(52, "Print Only If Failed"),
            n.pick(53, "Do Not Print Test"), QStringLiteral("Print If Completed"),
            QStringLiteral("DO NOT Print If Completed")};
}

// Always gives an entry, although the return type allows none. An ordinary test with an empty or
// unknown code counts as "Always Print Test".
std::optional<int> printEntryFor(bool printLines, const QString& printResults) {
    const QString t = printResults.trimmed();
    if (printLines) {
        const int code = codeNumber(t);
        // Print lines use codes 4 to 7, so "5" gives 1, the title line. A missing code is shown as
        // a blank line, the entry that "6" stands for.
        if (t.isEmpty() || code == 0 || code == 6)
            return 2;
        return code - 4;
    }
    if (t == u"2")
        return 1;
    if (t == u"3")
        return 2;
    // Both codes show as "Print If Completed", but printCodeFor writes only "8" for that entry, so
    // choosing it again turns a stored "4" into "8".
    if (t == u"4" || t == u"8")
        return 3;
    if (t == u"9")
        return 4;
    return 0;
}

// An entry outside the list, such as -1, gives no code, which lets the caller leave the record
// alone. The bounds must follow the lengths of the two tables.
std::optional<QString> printCodeFor(bool printLines, int entry) {
    static const char* const lines[] = {"4", "5", "6", "7"};
    static const char* const tests[] = {"1", "2", "3", "8", "9"};
    if (printLines && entry >= 0 && entry < 4)
        return QString::fromLatin1(lines[entry]);
    if (!printLines && entry >= 0 && entry < 5)
        return QString::fromLatin1(tests[entry]);
    return std::nullopt;
}

QString printLineMarker(const QString& caption, int dashes) {
    // A count of zero or less gives no dashes at all, so a very long caption simply stands alone.
    const QString side(dashes, QLatin1Char('-'));
    return side + caption + side;
}

int listMarkerDashes(bool pageBreak, bool translated, const QString& caption) {
    if (!translated)
        return pageBreak ? 62 : 64;
    const int twice = 130 - static_cast<int>(caption.size());
    if (twice % 2 == 0)
        return twice / 2;
    const int low = (twice - 1) / 2; // x.5 goes to the even neighbour
    return low % 2 == 0 ? low : low + 1;
}

// ---------------------------------------------------------------- input options

InputOption inputOptionFor(const QString& inputMethod) {
    // Code "2", an empty field and any unknown code all come out as KeyboardManual, so a record
    // without an input method still has an option to show. inputCode is the reverse for the four
    // known codes.
    const QString t = inputMethod.trimmed();
    if (t == u"1")
        return InputOption::DeviateCalibrator;
    if (t == u"3")
        return InputOption::Bus;
    if (t == u"4")
        return InputOption::KeyboardDeviate;
    return InputOption::KeyboardManual;
}

QString inputCode(InputOption option) {
    switch (option) {
    case InputOption::DeviateCalibrator:
        return QStringLiteral("1");
    case InputOption::KeyboardManual:
        return QStringLiteral("2");
    case InputOption::Bus:
        return QStringLiteral("3");
    case InputOption::KeyboardDeviate:
        return QStringLiteral("4");
    }
    return QStringLiteral("2");
}

bool busRefused(const QString& testType) {
    return testType.trimmed() == u"1";
}

// ---------------------------------------------------------------- type layout

TypeLayout typeLayout(int position, const TypeLayoutInputs& in) {
    // Each case assigns only what its type decides; a member it leaves out keeps the default that
    // TypeLayout gives it. Position 5 has no case and so returns those defaults unaltered.
    TypeLayout l;
    const int f = codeNumber(in.testFunction);
    switch (position) {
    case 0: // oscilloscope
        l.dmmList = l.dmmCaption = Show::Hidden;
        l.frequency = Show::Hidden;
        // Function 3 with a levelled calibrator is the 50kHz bandwidth test, the one oscilloscope
        // function that asks the question. oscilloscope() shows it under the same condition, and
        // the two must agree.
        if (in.testFunction.trimmed() == u"3" && in.levelledScopeCalibrator)
            l.question = Show::Shown;
        l.dual = l.stability = l.totalAccuracy = Show::Hidden;
        l.function = Show::Shown;
        break;
    case 1: // meter
        l.decimals = Show::Shown;
        l.dmmList = Show::Hidden;
        // From code 14 up the caption is left as it is. That range includes the power functions 24
        // to 27, whose function layout shows the caption as "Voltage".
        if (f < 14)
            l.dmmCaption = Show::Hidden;
        l.question = l.waveform = Show::Hidden;
        l.counts = l.uncertainty = Show::Shown;
        l.dual = Show::Hidden;
        l.stability = l.totalAccuracy = l.function = Show::Shown;
        break;
    case 2: // measurement
        l.inputOptions = Show::Shown;
        l.offer = offer(false, false, false, true);
        // A selected option has to be one the offer allows; the measurement functions repeat this
        // same single offer in meter().
        l.select = InputOption::Bus;
        l.decimals = Show::Shown;
        l.dmmList = l.dmmCaption = Show::Shown;
        l.dmmCaptionText = true;
        l.frequency = l.question = l.waveform = l.counts = Show::Hidden;
        l.uncertainty = l.dual = l.stability = l.totalAccuracy = l.function = Show::Shown;
        // Wherever this function sets the value, 5220 goes with hidden counts and 6000 with shown
        // counts. Change the two together.
        l.totalAccuracyLeft = 5220;
        break;
    case 3: // general
        l.inputOptions = Show::Shown;
        l.offer = offer(true, true, false, false);
        l.decimals = Show::Shown;
        l.dmmList = l.dmmCaption = Show::Hidden;
        l.frequency = Show::Shown;
        l.question = l.waveform = Show::Hidden;
        l.counts = l.uncertainty = Show::Shown;
        l.dual = l.stability = Show::Hidden;
        l.totalAccuracy = Show::Shown;
        l.function = Show::Hidden;
        // This type has no function list, and functionLayout returns an empty layout for it, so
        // the panel is shown here instead of by a function.
        l.accuracyPanel = Show::Shown;
        l.clearInstrumentRanges = true;
        break;
    case 4: // pass / fail
        l.inputOptions = Show::Shown;
        l.offer = offer(true, false, false, false);
        l.select = InputOption::KeyboardManual;
        l.decimals = l.dmmList = l.dmmCaption = l.frequency = Show::Hidden;
        l.question = Show::Shown;
        l.waveform = l.uncertainty = l.dual = l.stability = l.function = l.accuracyPanel = Show::Hidden;
        l.passFailDefaults = true;
        break;
    case 6: // continuity / insulation tester
    case 7: // PAT
    case 8: // RCD tester
    case 9: // loop tester
        l.decimals = Show::Shown;
        // The RCD tester is left out because rcd() decides by function: the two trip tests show
        // the list and caption, the mains measurement hides them.
        if (position != 8)
            l.dmmList = l.dmmCaption = Show::Hidden;
        l.frequency = l.question = l.waveform = Show::Hidden;
        l.counts = (position == 6 || position == 9) ? Show::Shown : Show::Hidden;
        // Function 4 of this type is load testing, for which pat() hides the uncertainty. Showing
        // it here would contradict that layout.
        if (!(position == 7 && in.testFunction.trimmed() == u"4"))
            l.uncertainty = Show::Shown;
        l.dual = Show::Hidden;
        l.totalAccuracy = Show::Shown;
        l.totalAccuracyLeft = (position == 6 || position == 9) ? 6000 : 5220;
        l.function = Show::Shown;
        l.clearInstrumentRanges = true;
        break;
    case 10: // pressure
        l.decimals = Show::Shown;
        l.question = l.waveform = Show::Hidden;
        // Entry 2 is the pressure transmitter. pressure() hides the counts and uses 5220 for it as
        // well, so both places have to change together.
        l.counts = in.functionEntry == 2 ? Show::Hidden : Show::Shown;
        l.uncertainty = Show::Shown;
        l.stability = Show::Hidden;
        l.totalAccuracy = Show::Shown;
        l.totalAccuracyLeft = in.functionEntry == 2 ? 5220 : 6000;
        l.function = Show::Shown;
        break;
    default:
        break;
    }
    return l;
}

// The codes are those inputOptionFor reads: "1" deviates the calibrator and "2" is manual keyboard
// entry. For other types nothing is returned, so choosing them prescribes no input method here.
std::optional<QString> typeChoiceInputMethod(int position) {
    if (position == 0 || position == 3)
        return QStringLiteral("1");
    if (position == 1)
        return QStringLiteral("2");
    return std::nullopt;
}

QString typeStatusWord(int position) {
    switch (position) {
    case 6:
        return QStringLiteral("Insulation");
    case 7:
        return QStringLiteral("PAT");
    case 8:
        return QStringLiteral("RCD");
    case 9:
        return QStringLiteral("Loop");
    default:
        return {};
    }
}

bool typeNeedsFunction(const QString& testType) {
    static const QString withFunctions = QStringLiteral("123789B");
    const QString t = testType.trimmed().toUpper();
    // The length test is needed because contains() looks for a substring: an empty text or "12"
    // would otherwise be found in the string.
    return t.size() == 1 && withFunctions.contains(t);
}

// The type must be a known single character, and a type that needs a function must have one. Type
// "2" with an empty function gives false, while "4" with an empty function gives true.
bool tabsUsable(const QString& testType, const QString& testFunction) {
    static const QString known = QStringLiteral("123456789AB");
    const QString t = testType.trimmed().toUpper();
    if (t.size() != 1 || !known.contains(t))
        return false;
    return !(typeNeedsFunction(t) && testFunction.trimmed().isEmpty());
}

// ---------------------------------------------------------------- suggestion lists

QStringList suggestionList(const QString& name) {
    // Built once, on the first call, and then shared. Order matters to what the user sees: "trip
    // time limits" holds the values of "trip times" with 250ms moved to the front, and "trip test
    // currents" those of "trip currents" with 100mA first.
    static const QHash<QString, QStringList> lists{
        {"volts", list({"3mV", "10mV", "30mV", "100mV", "300mV", "1V", "3V", "10V", "30V", "100V", "300V",
                        "1kV", "3kV", "10kV"})},
        {"amps", list({"3mA", "10mA", "30mA", "100mA", "300mA", "1A", "3A", "10A", "30A"})},
        {"ohm ranges",
         list({"30mR", "100mR", "300mR", "1R",    "3R",  "10R", "30R",  "100R", "300R",  "1kR",   "3kR",
               "10kR", "30kR",  "100kR", "300kR", "1MR", "3MR", "10MR", "30MR", "100MR", "300MR", "1GR"})},
        {"ohm values",
         list({"0R", "0.1R", "1R", "10R", "100R", "1kR", "10kR", "100kR", "1MR", "10MR", "100MR"})},
        {"farads", list({"1nF", "10nF", "20nF", "50nF", "100nF", "1uF", "10uF", "100uF"})},
        {"henry ranges",
         list({"3mH", "10mH", "30mH", "100mH", "300mH", "1H", "3H", "10H", "30H", "100H", "300H"})},
        {"henry values", list({"1mH", "10mH", "19mH", "29mH", "50mH", "100mH", "1H", "10H"})},
        {"hertz",
         list({"1Hz", "10Hz", "100Hz", "1kHz", "10kHz", "20kHz", "50kHz", "100kHz", "1MHz", "10MHz"})},
        {"temperatures", list({"-100'C", "0'C", "30'C", "60'C", "100'C", "200'C", "300'C", "400'C"})},
        {"speeds", list({"240RPM", "600RPM", "1200RPM", "2400RPM", "3600RPM", "4800RPM", "6000RPM",
                         "12000RPM", "24000RPM", "32000RPM", "60000RPM"})},
        {"thermocouples",
         list({"TYPE K", "TYPE J", "TYPE B", "TYPE E", "TYPE N", "TYPE R", "TYPE S", "TYPE T"})},
        {"phase angles", list({"45", "90", "135", "180", "225", "270", "315", "360"})},
        {"volts per division",
         list({"2mV/Div", "5mV/Div", "10mV/Div", "20mV/Div", "50mV/Div", "100mV/Div", "200mV/Div",
               "500mV/Div", "1V/Div", "2V/Div", "5V/Div", "10V/Div", "20V/Div", "50V/Div"})},
        {"time per division",
         list({"5ns/Div",   "10ns/Div",  "20ns/Div",  "50ns/Div",  "100ns/Div", "200ns/Div", "500ns/Div",
               "1us/Div",   "2us/Div",   "5us/Div",   "10us/Div",  "20us/Div",  "50us/Div",  "100us/Div",
               "200us/Div", "500us/Div", "1ms/Div",   "2ms/Div",   "5ms/Div",   "10ms/Div",  "20ms/Div",
               "50ms/Div",  "100ms/Div", "200ms/Div", "500ms/Div", "1s/Div",    "2s/Div",    "5s/Div"})},
        {"trip currents", list({"10mA", "20mA", "30mA", "40mA", "50mA", "100mA", "150mA", "200mA", "300mA",
                                "500mA", "1000mA"})},
        {"trip times", list({"20ms", "30ms", "40ms", "50ms", "100ms", "250ms", "500ms", "1000ms"})},
        {"earth bond values",
         list({"0R", "0.05R", "0.1R", "0.22R", "0.33R", "0.5R", "1R", "5R", "10R", "100R", "1000R"})},
        {"trip time limits", list({"250ms", "20ms", "30ms", "40ms", "50ms", "100ms", "500ms", "1000ms"})},
        {"trip test currents", list({"100mA", "10mA", "20mA", "30mA", "40mA", "50mA", "150mA", "200mA",
                                     "300mA", "500mA", "1000mA"})},
        {"mains volts", list({"110V", "230V"})},
    };
    // An unknown name gives an empty list and no error, so a misspelt name passed through fill()
    // would clear the box it was meant to fill.
    return lists.value(name);
}

// ---------------------------------------------------------------- function layout

namespace {

// Sets only the message and the flags, with no code, offer or lists. emptyFunction is true for
// torque and pressure and false for the mark/space ratio.
FunctionLayout underDevelopment(const char* title, const char* text, bool emptyFunction) {
    FunctionLayout l;
    l.underDevelopment = true;
    l.boxTitle = QString::fromLatin1(title);
    l.boxText = QString::fromLatin1(text);
    l.emptyFunction = emptyFunction;
    return l;
}

FunctionLayout oscilloscope(int position, bool levelled) {
    FunctionLayout l;
    l.accuracyPanel = Show::Hidden;
    // Sets the four members that vary and always hides the question. A case that wants the
    // question must therefore show it after this call, as the levelled branch of case 2 does.
    const auto fields = [&l](Show dp, Show wave, Show unc, Show pr) {
        l.decimals = dp;
        l.waveform = wave;
        l.question = Show::Hidden;
        l.uncertainty = unc;
        l.percentReading = pr;
    };
    switch (position) {
    case 0:
        l.code = QStringLiteral("1");
        l.offer = offer(false, false, true, true);
        l.select = InputSelect::Choice;
        l.option = InputOption::DeviateCalibrator;
        fields(Show::Shown, Show::Shown, Show::Shown, Show::Shown);
        l.testValues = fill(suggestionList("volts per division"));
        l.amplitudeDefaults = true;
        break;
    case 1:
        l.code = QStringLiteral("2");
        l.offer = offer(false, false, true, true);
        fields(Show::Shown, Show::Hidden, Show::Shown, Show::Shown);
        l.testValues = fill(suggestionList("time per division"));
        break;
    case 2:
        // Position 2 stores code 3 from either list: the 50kHz bandwidth test with a levelled
        // calibrator, the rise time without. Which of them a stored 3 means depends on the
        // calibrator, not on the record.
        l.code = QStringLiteral("3");
        l.offer = offer(true, false, false, false);
        l.select = InputSelect::Always;
        fields(Show::Hidden, Show::Hidden, Show::Hidden, Show::Hidden);
        if (levelled) {
            l.testValues = fill({QStringLiteral("50kHz")});
            l.question = Show::Shown;
            l.hidePassAnswers = true;
            l.bandwidthCheck = true;
        } else {
            l.percentReadingNA = true;
        }
        break;
    case 3:
        l.code = QStringLiteral("4");
        l.offer = offer(false, false, true, false);
        l.select = InputSelect::Always;
        l.option = InputOption::DeviateCalibrator;
        fields(Show::Shown, Show::Hidden, Show::Shown, Show::Hidden);
        l.percentReadingNA = true;
        break;
    case 4:
        l.code = QStringLiteral("3");
        l.offer = offer(true, false, false, false);
        l.select = InputSelect::Always;
        fields(Show::Shown, Show::Hidden, Show::Shown, Show::Hidden);
        l.percentReadingNA = true;
        break;
    default:
        break;
    }
    return l;
}

FunctionLayout meter(bool isMeter, int position, bool calibratorDeviates) {
    // The unfinished functions return before any layout is built, so their result carries neither
    // ranges nor an input offer.
    if (position == 7)
        return underDevelopment("Mark/Space Ratio Function",
                                "The Mark/Space Ratio function is currently under development.", false);
    if (position == 11)
        return underDevelopment("Torque Function", "The torque function is currently under development.",
                                true);
    if (position == 12)
        return underDevelopment("Pressure Function", "The pressure function is currently under development.",
                                true);
    FunctionLayout l;
    l.frequency = Show::Hidden;
    l.selector = Show::Hidden;
    l.accuracyPanel = Show::Shown;
    // Every measurement function that gets a layout offers this one way of input, whatever the
    // quantity; the offers that differ between functions apply to the meter.
    const InputOffer measured = offer(false, false, false, true);
    const auto ranges = [&l](const char* dmm, const char* inst, const char* values) {
        l.dmmRanges = fill(suggestionList(QString::fromLatin1(dmm)));
        l.instrumentRanges = fill(suggestionList(QString::fromLatin1(inst)));
        // A null name leaves the test values unset, which differs from clearing them. The voltage
        // and current functions use this.
        if (values)
            l.testValues = fill(suggestionList(QString::fromLatin1(values)));
    };
    switch (position) {
    case 0:
    case 1:
    case 2:
    case 3: {
        l.code = QString::number(position + 1);
        l.offer = isMeter ? offer(true, true, true, false) : measured;
        // Even positions are voltages and odd ones currents: D.C. volts, D.C. amps, A.C. volts,
        // A.C. amps.
        const char* quantity = (position % 2 == 0) ? "volts" : "amps";
        ranges(quantity, quantity, nullptr);
        // Positions 2 and 3 are the A.C. functions, and only a meter test shows a frequency for
        // them. The D.C. pair keeps the Hidden set at the top.
        if (position >= 2)
            l.frequency = isMeter ? Show::Shown : Show::Hidden;
        break;
    }
    case 4:
    case 5:
        l.code = QString::number(position + 1);
        // The third flag follows the calibrator's ability to deviate resistance, and the same
        // answer is used for capacitance at position 5.
        l.offer = isMeter ? offer(true, true, calibratorDeviates, false) : measured;
        if (position == 4)
            ranges("ohm ranges", "ohm ranges", "ohm values");
        else
            ranges("farads", "farads", "farads");
        break;
    case 6:
        l.code = QStringLiteral("7");
        l.offer = isMeter ? offer(true, true, false, false) : measured;
        ranges("henry ranges", "henry ranges", "henry values");
        break;
    case 8:
        l.code = QStringLiteral("9");
        l.offer = isMeter ? offer(true, true, false, false) : measured;
        ranges("hertz", "hertz", "hertz");
        break;
    case 9:
        // Code 13 is only the first of eight. The range 13 to 20 covers the thermocouple types, so
        // a stored 16 ("TYPE E") belongs to this function just as much as 13 does.
        l.code = QStringLiteral("13");
        l.keepLow = 13;
        l.keepHigh = 20;
        l.offer = isMeter ? offer(true, true, true, false) : measured;
        l.selector = Show::Shown;
        l.selectorCaption = QStringLiteral("Thermocouple Type");
        l.selectorEntries = suggestionList("thermocouples");
        l.instrumentRanges = emptied();
        break;
    case 10:
        l.code = QStringLiteral("21");
        l.keepLow = 21;
        l.keepHigh = 99;
        l.offer = isMeter ? offer(true, true, false, false) : measured;
        l.selector = Show::Shown;
        l.selectorCaption = QStringLiteral("PRT Type");
        l.selectorEntries = {QStringLiteral("PT100")};
        l.accuracyPanel = Show::Unchanged;
        l.instrumentRanges = fill(suggestionList("temperatures"));
        l.testValues = fill(suggestionList("temperatures"));
        break;
    case 13:
        l.code = QStringLiteral("23");
        l.offer = isMeter ? offer(true, true, false, false) : measured;
        l.dmmCaption = Show::Hidden;
        l.accuracyPanel = Show::Unchanged;
        l.instrumentRanges = fill(suggestionList("speeds"));
        l.testValues = fill(suggestionList("speeds"));
        break;
    case 14:
    case 15:
    case 16:
    case 17:
        // Positions 14 to 17 become codes 24 to 27, the reverse of the subtraction in
        // functionEntryFor.
        l.code = QString::number(position + 10);
        l.offer = offer(true, true, false, false);
        l.frequency = Show::Shown;
        l.dmmCaption = Show::Shown;
        l.dmmCaptionText = QStringLiteral("Voltage");
        l.voltage = Show::Shown;
        l.selector = Show::Shown;
        l.selectorCaption = QStringLiteral("Phase Angle (°)");
        l.selectorEntries = suggestionList("phase angles");
        l.selectorKeepsText = true;
        // Watts and VA, at 14 and 15, show the calculated current; phase angle and power factor
        // hide it.
        l.powerCurrent = position <= 15 ? Show::Shown : Show::Hidden;
        l.dmmRanges = emptied();
        l.instrumentRanges = emptied();
        break;
    default:
        break;
    }
    return l;
}

FunctionLayout tester(int position) {
    FunctionLayout l;
    l.frequency = l.selector = Show::Hidden;
    l.accuracyPanel = Show::Shown;
    const auto values = [&l](std::initializer_list<const char*> v) { l.testValues = fill(list(v)); };
    // Set before the switch and taken back in the default branch, so a position outside the list,
    // such as -1, yields no code instead of "0". pat(), rcd() and pressure() work the same way.
    l.code = QString::number(position + 1);
    switch (position) {
    case 0:
        l.offer = offer(true, false, true, false);
        l.counts = Show::Shown;
        break;
    case 1:
        l.offer = offer(true, false, true, false);
        l.select = InputSelect::IfNeitherKNorC;
        break;
    case 2:
        l.offer = offer(false, false, false, true);
        l.select = InputSelect::IfNotOn;
        l.option = InputOption::Bus;
        values({"50V", "100V", "250V", "500V", "1000V"});
        break;
    case 3:
        l.offer = offer(true, false, false, false);
        l.select = InputSelect::Always;
        values({"100V", "200V", "240V", "300V", "400V"});
        break;
    case 4:
        l.offer = offer(false, false, false, true);
        l.select = InputSelect::IfNotOn;
        l.option = InputOption::Bus;
        values({"50mA", "100mA", "150mA", "200mA", "250mA"});
        break;
    default:
        l.code.reset();
        break;
    }
    return l;
}

FunctionLayout pat(int position) {
    FunctionLayout l;
    l.frequency = l.selector = Show::Hidden;
    l.accuracyPanel = Show::Shown;
    l.code = QString::number(position + 1);
    const auto values = [&l](std::initializer_list<const char*> v) { l.testValues = fill(list(v)); };
    // Offers the keyboard alone; the caller says only how firmly to select it. The option itself
    // is not set here and stays at the layout's default.
    const auto keyboard = [&l](InputSelect s) {
        l.offer = offer(true, false, false, false);
        l.select = s;
    };
    const auto bus = [&l] {
        l.offer = offer(false, false, false, true);
        l.select = InputSelect::IfNotOn;
        l.option = InputOption::Bus;
    };
    switch (position) {
    case 0:
        keyboard(InputSelect::Always);
        l.testValues = fill(suggestionList("earth bond values"));
        break;
    case 1:
        bus();
        // Must come after bus(), which sets IfNotOn and would overwrite it.
        l.select = InputSelect::Always;
        values({"100mA", "10A", "30A"});
        break;
    case 2:
        l.offer = offer(true, false, true, false);
        l.select = InputSelect::IfNeitherKNorC;
        break;
    case 3:
        keyboard(InputSelect::Always);
        l.offerSetDirectly = true;
        values({"0.13kVA", "S/C", "O/C"});
        // Load testing has no reading with a tolerance on screen, so this undoes the accuracy
        // panel shown at the top and hides the measuring fields. typeLayout makes the matching
        // exception for function 4.
        l.decimals = l.dmmList = l.dmmCaption = l.instrumentRange = Show::Hidden;
        l.accuracyPanel = l.percentReading = l.dual = l.stability = l.uncertainty = Show::Hidden;
        break;
    case 4:
        keyboard(InputSelect::IfNotOn);
        values({"2mA", "4.7mA", "7.7mA"});
        break;
    // The flash tests are grouped by what they share, not by position: 5 and 6 are the C1 voltages
    // at 1.5kV, 8 and 9 the C2 voltages at 3kV, and 7 and 10 the two currents.
    case 5:
    case 6:
        bus();
        values({"1.5kV"});
        break;
    case 8:
    case 9:
        bus();
        values({"3kV"});
        break;
    case 7:
    case 10:
        keyboard(InputSelect::IfNotOn);
        values({"1mA"});
        break;
    default:
        l.code.reset();
        break;
    }
    return l;
}

FunctionLayout rcd(int position) {
    FunctionLayout l;
    l.frequency = l.selector = Show::Hidden;
    l.accuracyPanel = Show::Shown;
    l.code = QString::number(position + 1);
    switch (position) {
    case 0:
        l.offer = offer(false, false, false, true);
        l.select = InputSelect::Always;
        l.option = InputOption::Bus;
        // The trip tests are mirror images: the test value is one quantity and this list holds the
        // other. A trip current test lists time limits here, and the trip time test below lists
        // currents.
        l.dmmCaption = l.dmmList = Show::Shown;
        l.dmmCaptionText = QStringLiteral("Trip Time");
        l.testValues = fill(suggestionList("trip currents"));
        l.dmmRanges = fill(suggestionList("trip time limits"));
        break;
    case 1:
        l.offer = offer(true, false, false, false);
        l.select = InputSelect::Always;
        l.dmmCaption = l.dmmList = Show::Shown;
        l.dmmCaptionText = QStringLiteral("Trip Current");
        l.testValues = fill(suggestionList("trip times"));
        l.dmmRanges = fill(suggestionList("trip test currents"));
        break;
    case 2:
        l.offer = offer(true, false, false, false);
        l.select = InputSelect::Always;
        l.dmmCaption = l.dmmList = Show::Hidden;
        l.testValues = fill(suggestionList("mains volts"));
        break;
    default:
        l.code.reset();
        break;
    }
    return l;
}

FunctionLayout pressure(int position) {
    FunctionLayout l;
    l.frequency = Show::Hidden;
    l.accuracyPanel = Show::Shown;
    l.code = QString::number(position + 1);
    // The settings up to the switch are the common case, bus input with a selector for the input
    // type. The cases then override them, so anything added here also reaches the cases that do
    // not reset it.
    l.offer = offer(false, false, false, true);
    l.select = InputSelect::Always;
    l.option = InputOption::Bus;
    l.selector = Show::Shown;
    l.selectorCaption = QStringLiteral("            Input               Type");
    l.selectorEntries = list({"Gauge", "Absolute", "Differential"});
    l.instrumentRanges = emptied();
    switch (position) {
    case 0:
        // A pressure source has no input type to choose, so the selector prepared above is hidden
        // and its caption and entries are removed.
        l.selector = Show::Hidden;
        l.selectorCaption.clear();
        l.selectorEntries.clear();
        l.dmmRanges = emptied();
        l.readback = Show::Shown;
        break;
    case 1:
        // An indicator is the one pressure function not read over the bus. Both the offer and the
        // selection mode must be replaced; leaving Always would select the bus although it is no
        // longer offered.
        l.offer = offer(true, true, true, false);
        l.select = InputSelect::None;
        l.dmmCaption = l.dmmList = l.dual = Show::Hidden;
        l.readback = Show::Hidden;
        break;
    case 2:
        l.dmmRanges = fill(list({"135mV", "135mV(C)", "11V", "25mA"}));
        l.dmmCaption = l.dmmList = l.dual = Show::Shown;
        // Repeats what typeLayout does for entry 2, because the function can be changed while the
        // type stays the same.
        l.counts = Show::Hidden;
        l.totalAccuracy = Show::Shown;
        l.totalAccuracyLeft = 5220;
        l.readback = Show::Shown;
        break;
    case 3:
    case 4:
        l.dmmCaption = l.dmmList = l.dual = Show::Hidden;
        l.readback = Show::Shown;
        break;
    default:
        l.code.reset();
        break;
    }
    return l;
}

} // namespace

FunctionLayout functionLayout(TestType type, int position, bool levelled, bool calibratorDeviates) {
    switch (type) {
    case TestType::Oscilloscope:
        return oscilloscope(position, levelled);
    case TestType::Meter:
        return meter(true, position, calibratorDeviates);
    case TestType::Measurement:
        return meter(false, position, calibratorDeviates);
    case TestType::ContinuityInsulationTester:
        return tester(position);
    case TestType::Pat:
        return pat(position);
    case TestType::RcdTester:
        return rcd(position);
    case TestType::LoopTester: {
        // Laid out as the appliance tester's earth bond resistance and the RCD tester's mains
        // measurement, with codes 1 and 2.
        FunctionLayout l = position == 0 ? pat(0) : position == 1 ? rcd(2) : FunctionLayout{};
        // rcd(2) brings code "3" with it, which must become "2" here. The condition keeps any
        // other position without a code.
        if (position == 0 || position == 1)
            l.code = QString::number(position + 1);
        return l;
    }
    case TestType::Pressure:
        return pressure(position);
    default:
        return {};
    }
}

// ---------------------------------------------------------------- selector

QString selectorNameFor(int function) {
    static const char* const names[] = {"TYPE K", "TYPE J", "TYPE B", "TYPE E", "TYPE N",
                                        "TYPE R", "TYPE S", "TYPE T", "PT100",  "PT500"};
    // The table starts at code 13, so 13 is "TYPE K", 20 is "TYPE T" and 21 is "PT100". The first
    // eight names must stay in the order of the "thermocouples" list, because selectorCode adds
    // the chosen position to 13.
    if (function >= 13 && function <= 22)
        return QString::fromLatin1(names[function - 13]);
    return {};
}

// The stored function decides the family, so it must already hold a thermocouple or PRT code when
// the selector is used. With 13 stored, position 3 gives 16 ("TYPE E"); with 21 stored, position 0
// gives 21.
int selectorCode(int storedFunction, int position) {
    return storedFunction < 21 ? position + 13 : position + 21;
}

// ---------------------------------------------------------------- autostep, stability

QString autostepLimit(const QString& text) {
    // The text is cut to two characters before blanks are removed: "100" becomes "10", " 5"
    // becomes "5", and two leading blanks leave nothing, which counts as "Y".
    QString t = text.left(2);
    t.remove(QLatin1Char(' '));
    return (t.isEmpty() || t == u"Y") ? QStringLiteral("Y") : t;
}

// The markers are tested before the plain number, since "5%" and "10N" are not blank either and
// would otherwise pass for seconds. The match is case-sensitive, so a lower-case "n" is not a
// marker.
StabilityOption stabilityOptionFor(const QString& delay) {
    if (delay.contains(QLatin1Char('A')))
        return StabilityOption::Automatic;
    if (delay.contains(QLatin1Char('%')))
        return StabilityOption::PercentDifference;
    if (delay.contains(QLatin1Char('N')))
        return StabilityOption::Samples;
    if (!delay.trimmed().isEmpty())
        return StabilityOption::Seconds;
    return StabilityOption::None;
}

QString stabilityNumberFor(const QString& delay) {
    const double n = common::text::ReadStoredNumber(delay).value;
    // Zero shows as an empty box, the counterpart of stabilityCode, which reads an empty box as 0.
    if (n == 0)
        return {};
    return common::text::ShownNumberText(QString::number(n, 'g', 15));
}

// There are three outcomes: a code to write, no code with a message when the number is refused,
// and no code with no message when there is nothing to do. fromNumberBox tells a typed number from
// a click on an option, which is treated more leniently.
StabilityWrite stabilityCode(StabilityOption option, const QString& numberText, bool fromNumberBox) {
    // The box's number, typed in the desktop's locale; an empty box reads as 0.
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(numberText, common::text::AfterNumber::Nothing);
    const bool readable = read.whole() || read.text.isEmpty();
    const double n = read.whole() ? read.value : 0;
    const auto written = [&](const QString& suffix, int digits) -> StabilityWrite {
        // The field holds three characters, so seconds may use three digits, up to 999, while "%"
        // and "N" take one place and leave two, up to 99.
        const double limit = std::pow(10.0, digits) - 1;
        // Fractions, negative numbers and unreadable texts are refused here, and the upper limit
        // is checked before the conversion to int below. For example, "12.5" fails because it
        // differs from its floor.
        if (!readable || n < 0 || n != std::floor(n) || n > limit) {
            const QString what = suffix.isEmpty() ? QStringLiteral("seconds")
                                 : suffix == u"%" ? QStringLiteral("% Difference")
                                                  : QStringLiteral("No. of Samples");
            // A text that is no number of the locale is named first.
            const QString named =
                read.whole() || read.text.isEmpty() ? QString() : read.refusal() + QLatin1Char(' ');
            // The arg() calls bind to the literal and not to the whole sum, so a "%1" inside the
            // typed text quoted in front is not mistaken for a placeholder.
            return {std::nullopt,
                    named + QStringLiteral("The pre-test stability setting holds 3 characters: for %1 "
                                           "enter a whole number from 0 to %2.")
                                .arg(what)
                                .arg(static_cast<int>(limit))};
        }
        return {QString::number(static_cast<int>(n)) + suffix, {}};
    };
    switch (option) {
    case StabilityOption::None:
        return {QString(), {}};
    case StabilityOption::Automatic:
        // The automatic setting has no number, so typing in the box changes nothing and raises no
        // message.
        if (fromNumberBox)
            return {std::nullopt, {}};
        return {QStringLiteral("A"), {}};
    case StabilityOption::Seconds:
        // Clicking an option without a usable number stores an empty setting and does not
        // complain. Typing is different: clearing the box under "% Difference" writes "0%", which
        // stabilityOptionFor still reads as a percentage, so the option stays chosen.
        if (!fromNumberBox && !(n > 0))
            return {QString(), {}};
        return written(QString(), 3);
    case StabilityOption::PercentDifference:
        if (!fromNumberBox && !(n > 0))
            return {QString(), {}};
        return written(QStringLiteral("%"), 2);
    case StabilityOption::Samples:
        if (!fromNumberBox && !(n > 0))
            return {QString(), {}};
        return written(QStringLiteral("N"), 2);
    }
    return {std::nullopt, {}};
}

// ---------------------------------------------------------------- fixed lists

QStringList amplitudeFrequencies() {
    return list({"20", "100", "1000", "10000"});
}
QStringList autostepLimits() {
    // No entry is longer than two characters, the length that autostepLimit keeps.
    return list({"Y", "5", "10", "20", "30", "40", "50", "60", "70", "80", "90"});
}
QStringList graticuleHeights() {
    return list({"2", "4", "6", "8"});
}
QStringList waveformEntries(const EditorNames& n) {
    // The order must match waveEntryFor, where codes 1 to 4 stand for positions 0 to 3.
    return {n.pick(55, "D.C. (+VE)"), n.pick(56, "D.C. (-VE)"), n.pick(57, "Square Wave"),
            n.pick(58, "Trapezoidal")};
}
QStringList decimalPlaces() {
    return list({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
}

// Codes count from 1 and positions from 0. An empty or unknown code falls to the first entry,
// "D.C. (+VE)", the same as "1".
int waveEntryFor(const QString& waveform) {
    const QString t = waveform.trimmed();
    if (t == u"2")
        return 1;
    if (t == u"3")
        return 2;
    if (t == u"4")
        return 3;
    return 0;
}

// Reads the waveform text with a different numbering: here the code equals the position, so "1"
// gives 1 where waveEntryFor gives 0. Do not use one for the other. Empty and unknown texts give
// 0.
int pressureInputEntryFor(const QString& waveform) {
    const QString t = waveform.trimmed();
    if (t == u"1")
        return 1;
    if (t == u"2")
        return 2;
    return 0;
}

} // namespace stenrow
