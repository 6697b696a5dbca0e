/*
 * Turns the choices of the continuity and insulation tester page into procedure records. The
 * tables hold the points, and the command tables and relay arithmetic turn a point into the script
 * line that sets it on the workstation. validate() checks the choices and rewrites the boxes in
 * stored form, so it belongs before writeSections(), which goes through the sections in order and
 * hands each measuring point to CreateCITTest(). That method picks the record's fields by the test
 * code and the calibration chosen. These steps share the public choices, and messages_ is handed
 * to the field writer of each measuring test.
 */
#include "procedure-editor/wizards/core/CitWizard.h"

#include "common/text/ControlChars.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/ValueScanning.h"
#include "procedure-editor/wizards/core/AccuracyBoxes.h"
#include "procedure-editor/wizards/core/PageBoxes.h"

#include <algorithm>
#include <cmath>

namespace stenrow::wizards {

// The same index stands for another point on the workstation: box 1 is 1R here and 10R in the next
// list. A caption is also the value written to the record.
const std::array<const char*, kCitContinuity> kCitContinuityCaptions = {"0.5R", "1R",   "2R", "5R",
                                                                        "10R",  "100R", "1kR"};
const std::array<const char*, kCitContinuity - 1> kCitWorkstationContinuity = {"1R",   "10R",  "19R",
                                                                               "100R", "190R", "1kR"};
const std::array<const char*, kCitInsulation> kCitInsulationCaptions = {
    "1MR", "5MR", "10MR", "20MR", "50MR", "100MR", "200MR", "500MR", "1GR"};
const std::array<const char*, kCitVoltages> kCitVoltageCaptions = {"50V", "100V", "250V", "500V", "1kV"};
const std::array<const char*, kCitAcVoltages> kCitAcVoltageCaptions = {"100V", "200V", "230V", "300V",
                                                                       "400V"};
// The doubled "&" makes Qt show one "&" instead of a shortcut mark. The order must match the
// checks table in writeSections(), because both are read with the index of GenChk.
const std::array<const char*, kCitChecks> kCitCheckCaptions = {"Controls && Display", "Continuity Beeper",
                                                               "Bar Display", "Battery Test"};
const std::array<const char*, 6> kCitContinuityCurrents = {"", "50mA", "100mA", "150mA", "200mA", "250mA"};

const std::array<RelayCommand, 6> kContinuityCommands = {{
    {"1R", "@01 p8446011/#Cont.: 1 Ohm>CR"},
    {"10R", "@01 p8388670/#Cont.: 10 Ohms>CR"},
    {"19R", "@01 p8388669/#Cont.: 19 Ohms>CR"},
    {"100R", "@01 p8388663/#Cont.: 100 Ohms>CR"},
    {"190R", "@01 p8388655/#Cont.: 190 Ohms>CR"},
    {"1kR", "@01 p8388639/#Cont.: 1 kOhm>CR"},
}};
// The numbers equal what relaysOfSteps() gives for the same resistance, so a change of the relay
// layout has to be made in both places. 5MR is 500 steps of 10 kΩ, a 5 in the third decade: 7 << 8
// = 1792.
const std::array<RelayCommand, kCitInsulation> kInsulationCommands = {{
    {"1MR", "@01 p256/#Ins.: 1 MOhm>CR"},
    {"5MR", "@01 p1792/#Ins.: 5 MOhm>CR"},
    {"10MR", "@01 p4096/#Ins.: 10 MOhm>CR"},
    {"20MR", "@01 p8192/#Ins.: 20 MOhm>CR"},
    {"50MR", "@01 p28672/#Ins.: 50 MOhm>CR"},
    {"100MR", "@01 p65536/#Ins.: 100 MOhm>CR"},
    {"200MR", "@01 p131072/#Ins.: 200 MOhm>CR"},
    {"500MR", "@01 p458752/#Ins.: 500 MOhm>CR"},
    {"1GR", "@01 p1048576/#Ins.: 1 GOhm>CR"},
}};
// Without the ">CR" marker.
const std::array<RelayCommand, kCitVoltages> kTestVoltageCommands = {{
    {"50V", "@01 p7/#Ins.: 50V Range"},
    {"100V", "@01 p15/#Ins.: 100V Range"},
    {"250V", "@01 p39/#Ins.: 250V Range"},
    {"500V", "@01 p111/#Ins.: 500V Range"},
    {"1kV", "@01 p255/#Ins.: 1kV Range"},
}};

namespace {

// The bits a digit of a decade sets, as offsets from the decade's first relay (weights 1, 2, 2, 5).
constexpr std::array<quint32, 10> kDigitBits = {
    0b0000, // 0
    0b0001, // 1: +0
    0b0010, // 2: +1
    0b0011, // 3: +0 +1
    0b0110, // 4: +1 +2
    0b0111, // 5: +0 +1 +2
    0b1001, // 6: +0 +3
    0b1010, // 7: +1 +3
    0b1011, // 8: +0 +1 +3
    0b1110, // 9: +1 +2 +3
};
constexpr quint32 kGigaohmRelay = 1u << 20;
constexpr double kDecadeStep = 10000; // ohms of the lowest decade's unit

// The relay number of a count of 10 kΩ steps, read as six digits from the right: five decades
// and the 1 GΩ position, where only "1" sets its relay.
quint32 relaysOfSteps(long long steps) {
    // A negative count becomes 0, so no minus sign can take the place of a digit. Padding and
    // right(6) leave exactly six characters, which keeps the indexes below in range. 15MR, 1500
    // steps, becomes "001500".
    const QString digits = QStringLiteral("%1").arg(std::max(0LL, steps), 6, 10, QLatin1Char('0')).right(6);
    quint32 relays = 0;
    for (int decade = 0; decade < 5; ++decade) {
        const int digit = common::text::StoredWholeNumber<int>(QString(digits[5 - decade])).value_or(0);
        // Each decade owns four neighbouring relays, hence the shift by 4. In "001500" the 5 of
        // decade 2 gives 7 << 8 = 1792 and the 1 of decade 3 gives 1 << 12 = 4096, together 5888.
        relays |= kDigitBits[static_cast<size_t>(digit)] << (4 * decade);
    }
    if (digits[0] == u'1')
        relays |= kGigaohmRelay;
    return relays;
}

// Compares the exact text, so "1.0MR" does not find "1MR". A point that is not in the table gives
// an empty string and leaves the script without its command.
QString commandOf(std::span<const RelayCommand> table, const QString& point) {
    for (const RelayCommand& entry : table)
        if (point == utf8(entry.point))
            return utf8(entry.command);
    return {};
}

// A custom point as a resistance in ohms: a number and "R" with its prefix, blanks around it aside.
std::optional<double> customOhms(const QString& point) {
    const auto typed = readQuantity(point.trimmed(), utf8("R"), false);
    if (!typed || typed->number <= 0)
        return std::nullopt;
    return typed->number * UnitPrefixFactor(typed->prefix);
}

QString scriptLines(std::initializer_list<QString> lines) {
    QString out;
    for (const QString& line : lines)
        out += line;
    return out;
}

// The real line end characters within a script. The ">CR" that closes a command is ordinary text
// and stays in the script beside them.
const QString kLineBreak = QString(common::CR) + common::LF;

} // namespace

// Each run lists the digits 1 to 9 of one decade, so 5 runs of 9 and the closing 1GR make 46.
// Digit 3 of the second run is 3 * 100 with "kR", "300kR".
QStringList decadePoints() {
    QStringList out;
    const struct {
        int scale;
        const char* unit;
    } runs[] = {{10, "kR"}, {100, "kR"}, {1, "MR"}, {10, "MR"}, {100, "MR"}};
    for (const auto& run : runs)
        for (int digit = 1; digit <= 9; ++digit)
            out << QString::number(digit * run.scale) + utf8(run.unit);
    out << utf8("1GR");
    return out;
}

std::optional<quint32> insulationRelays(const QString& resistance) {
    const auto ohms = customOhms(resistance);
    if (!ohms)
        return std::nullopt;
    // 15MR is 15000000 / 10000 = 1500 steps and passes. 15.005MR is 1500.5 steps, half a step off
    // a whole number, and is refused.
    const double steps = *ohms / kDecadeStep;
    // The upper limit is the largest count the relays can form: five nines behind the single 1 of
    // the 1 GΩ relay, 199999 steps. The tolerance absorbs floating-point rounding and grows with
    // the value, from a millionth of a step at 10 kΩ to about a fifth of a step at the top.
    const double whole = std::round(steps);
    // Only a whole number of 10 kΩ steps up to 1 GΩ + 999.99 MΩ is set exactly.
    if (whole < 1 || whole > 199999 || std::fabs(steps - whole) > 1e-6 * std::max(1.0, whole))
        return std::nullopt;
    return relaysOfSteps(static_cast<long long>(whole));
}

// Rounds to the nearest step where insulationRelays() would refuse, so validate() has to run first
// if the point is to be set exactly. "15MR" gives 1500 steps and the command "@01 p5888>CR".
QString GetInsCommand(const QString& resistance) {
    const SplitValue split = SplitValueUnits(resistance.trimmed()); // a listed point keeps its blanks
    const double steps = std::round(split.number / kDecadeStep);
    // The cap comes before the cast because converting a double beyond the range of long long is
    // undefined. Zero, negative, infinite and NaN values all end as 0 steps.
    const long long count =
        std::isfinite(steps) && steps > 0 ? static_cast<long long>(std::min(steps, 9999999.0)) : 0;
    return utf8("@01 p") + QString::number(relaysOfSteps(count)) + utf8(">CR");
}

const WizardSlots& CitWizard::pageSlots() const {
    return *wizardSlots(Wizard::ContinuityInsulation);
}

// The other six ticks stay while their captions change: a ticked box 3 turns from 5R into 100R.
// Clearing the seventh keeps countTests() from counting a point that has no caption. Each call for
// the calibrator ticks it again, even if it had been cleared by hand.
void CitWizard::SetWorkstation(bool workstation) {
    choices.Workstation = workstation;
    choices.ConResChk[kCitContinuity - 1] = !workstation;
}

// The cast turns a negative index into a very large one, so the one bounds check covers both ends
// and gives an empty caption.
QString CitWizard::ContinuityCaption(int index) const {
    const size_t i = static_cast<size_t>(index);
    if (!choices.Workstation)
        return i < kCitContinuityCaptions.size() ? utf8(kCitContinuityCaptions[i]) : QString();
    return i < kCitWorkstationContinuity.size() ? utf8(kCitWorkstationContinuity[i]) : QString();
}

// Going back to the standard points leaves the custom list filled. That does no harm to the
// result, because validate(), countTests() and writeSections() ignore the list while the custom
// box is clear.
void CitWizard::SetCustom(bool custom) {
    auto& c = choices;
    c.InsResChk[kCitInsulation] = custom;
    for (size_t i = 0; i < kCitInsulation; ++i)
        c.InsResChk[i] = !custom;
    if (custom)
        c.CustResList.clear();
}

// Only the blank test uses trimmed text; the point goes in as typed, and validate() brings it to
// stored form. Duplicates are kept, and each becomes a test of its own.
bool CitWizard::AddCustomPoint() {
    if (choices.CustResText.trimmed().isEmpty())
        return false;
    choices.CustResList << choices.CustResText;
    return true;
}

void CitWizard::AddDecadePoints() {
    choices.CustResList << decadePoints();
}

// Returns the complaints and, on the way, rewrites the boxes and custom points in place.
// CreateCITTest() copies those texts into the records, so this must run again after a change of
// the choices. An empty list means that no complaint was found.
QStringList CitWizard::validate(const WizardTexts& texts) {
    QStringList lines;
    CitChoices& c = choices;
    const bool custom = c.InsResChk[kCitInsulation];
    const bool insulation = anyTicked(c.InsResChk, kCitInsulation) || (custom && !c.CustResList.isEmpty());
    if (anyTicked(c.ConResChk) && c.ConResRead.trimmed().isEmpty() && c.ConResZero.trimmed().isEmpty())
        lines << validationLine(texts.text(
            utf8("ContResMsg"),
            utf8("Continuity Resistance (% of reading) and/or (Absolute value) must be entered.")));
    if (!storePercent(c.ConResRead))
        lines << validationLine(
            namingBox(utf8("Continuity Resistance (% of reading) must be a number."), c.ConResRead));
    if (!storeAbsolute(c.ConResZero, utf8("R"), AbsoluteForm::WithUnit))
        lines << validationLine(
            namingBox(utf8("Continuity Resistance (Absolute value) must be a number of ohms (\"0.1R\")."),
                      c.ConResZero));
    if (insulation && c.InsResRead.trimmed().isEmpty() && c.InsResZero.trimmed().isEmpty()) {
        // The bare carriage return sets off the line that follows. It is added only together with
        // a complaint, so lines.isEmpty() further down stays a valid test.
        lines << QString(common::CR);
        lines << validationLine(texts.text(
            utf8("InsResMsg"),
            utf8("Insulation Resistance (% of reading) and/or (Absolute value) must be entered.")));
    }
    // A voltage is required because writeSections() writes the resistance points inside its loop
    // over the voltages: without one they would leave no record.
    if (insulation && !anyTicked(c.InsTVChk))
        lines << validationLine(texts.text(
            utf8("InsTestVoltMsg"), utf8("Please select at least one Insulation Test Voltage range.")));
    if (!storePercent(c.InsResRead))
        lines << validationLine(
            namingBox(utf8("Insulation Resistance (% of reading) must be a number."), c.InsResRead));
    if (!storeAbsolute(c.InsResZero, utf8("kR"), AbsoluteForm::WithUnit))
        lines << validationLine(
            namingBox(utf8("Insulation Resistance (Absolute value) must be a number of kilo-ohms (\"2kR\")."),
                      c.InsResZero));
    if (custom && c.CustResList.isEmpty())
        lines << validationLine(utf8("Please add at least one custom Insulation Resistance value."));
    if (custom) {
        for (QString& point : c.CustResList) {
            // The point is checked again after storeQuantity(), because the records take the
            // stored text and not the typed one. The relay check is for the workstation alone:
            // 15.005MR passes for the calibrator.
            if (customOhms(point))
                storeQuantity(point, utf8("R")); // stored with "." and without blanks
            if (!customOhms(point))
                lines << validationLine(utf8("The custom Insulation Resistance value '") + point +
                                        utf8("' is not a resistance (\"15MR\")."));
            else if (c.Workstation && !insulationRelays(point))
                lines << validationLine(
                    utf8("The custom Insulation Resistance value '") + point +
                    utf8("' cannot be set on the workstation (steps of 10kR up to 1.99999GR)."));
        }
    }
    if (c.MultiSecText.trimmed().isEmpty())
        lines << validationLine(texts.text(
            utf8("ReadAccuracyMsg"), utf8("% Reading Accuracy for section 3, 4, 5, & 6 must be entered.")));
    else if (!storePercent(c.MultiSecText))
        lines << validationLine(
            namingBox(utf8("% Reading Accuracy for section 3, 4, 5, & 6 must be a number."), c.MultiSecText));
    // Asked last, and only of a page without other complaints.
    if (lines.isEmpty() && countTests() < 1)
        lines << validationLine(utf8("Please select at least one test."));
    return lines;
}

QStringList CitWizard::uncertaintyLines() const {
    const CitChoices& c = choices;
    QStringList out;
    if (anyTicked(c.ConResChk))
        out << utf8("Continuity Ohms") << utf8("Continuity Current");
    if (anyTicked(c.InsResChk, kCitInsulation) || (c.InsResChk[kCitInsulation] && !c.CustResList.isEmpty()))
        out << utf8("Insulation Ohms");
    if (anyTicked(c.InsTVChk))
        out << utf8("Insulation Voltage");
    if (anyTicked(c.ACVChk))
        out << utf8("AC Voltage");
    return out;
}

// Counts choices, not records: an insulation resistance counts once, though writeSections() writes
// it under each ticked voltage. The initial choices give 7 + 9 + 5 + 5 + 4 = 30. The custom box
// counts by the length of its list, not as a tick.
int CitWizard::countTests() const {
    const CitChoices& c = choices;
    int count = countTicked(c.ConResChk) + countTicked(c.InsResChk, kCitInsulation) +
                countTicked(c.InsTVChk) + countTicked(c.ACVChk) + countTicked(c.GenChk) +
                (c.ContCurCombo.isEmpty() ? 0 : 1);
    if (c.InsResChk[kCitInsulation])
        count += static_cast<int>(c.CustResList.size());
    return count;
}

void CitWizard::writeSections(WizardRecords& records, const WizardTexts& texts) {
    messages_.clear();
    const CitChoices& c = choices;
    struct Check {
        const char *title, *titleKey, *prompt, *promptKey;
    };
    static const Check checks[kCitChecks] = {
        {"Controls & Display", "Controls Display", "Do the Controls & Display function correctly?",
         "Controls Display Q"},
        {"Continuity Beeper", "Continuity Beeper", "Does the continuity beeper function correctly?",
         "Continuity Beeper Q"},
        {"Bar Display", "Bar Display", "Does the bar display function correctly?", "Bar Display Q"},
        {"Battery Test", "Battery Test", "Does the battery test function correctly?", "Battery Test Q"},
    };
    bool started = false;
    for (size_t j = 0; j < kCitChecks; ++j) {
        if (!c.GenChk[j])
            continue;
        // The title waits for the first ticked check, so a section without ticks leaves no title
        // behind. The continuity and AC voltage sections work the same way.
        if (!started)
            records.CreateTitleTest(texts.text(utf8("General Tests"), utf8("General Operation Tests")));
        started = true;
        records.CreateGeneralTest(utf8("5"), QString(),
                                  texts.text(utf8(checks[j].titleKey), utf8(checks[j].title)), utf8("YES"),
                                  texts.text(utf8(checks[j].promptKey), utf8(checks[j].prompt)), QString());
    }

    started = false;
    for (int i = 0; i < kCitContinuity; ++i) {
        const QString caption = ContinuityCaption(i);
        // The caption test covers a Workstation flag set directly in choices and not through
        // SetWorkstation(): the seventh box can then be ticked without having a point.
        if (!c.ConResChk[static_cast<size_t>(i)] || caption.isEmpty())
            continue;
        if (!started) {
            records.CreateBlankLine();
            records.CreateTitleTest(texts.text(utf8("Continuity Resistance"), utf8("Continuity Resistance")));
        }
        started = true;
        CreateCITTest(records, texts, utf8("CONRES"), caption);
    }

    if (!c.ContCurCombo.isEmpty()) {
        records.CreateBlankLine();
        // The "@ 1R" agrees with the 1R continuity command that CreateCITTest() puts into the
        // workstation script of this test.
        records.CreateTitleTest(utf8("Continuity Current @ 1R"));
        CreateCITTest(records, texts, utf8("CONCUR"), c.ContCurCombo);
    }

    const bool custom = c.InsResChk[kCitInsulation];
    // Each ticked voltage gets a title, its own voltage test and then the full set of resistances.
    // The initial choices make 5 * (1 + 9) = 50 tests here.
    for (size_t k = 0; k < kCitVoltages; ++k) {
        if (!c.InsTVChk[k])
            continue;
        const QString voltage = utf8(kCitVoltageCaptions[k]);
        records.CreateBlankLine();
        records.CreateTitleTest(texts.translated({"Insulation Range"})
                                    ? voltage + texts.text(utf8("Insulation Range"), {})
                                    : voltage + utf8(" Insulation Range"));
        CreateCITTest(records, texts, utf8("INSTV"), voltage);
        bool first = true;
        for (size_t i = 0; i < kCitInsulation; ++i) {
            if (!c.InsResChk[i])
                continue;
            if (first)
                records.CreateBlankLine();
            first = false;
            CreateCITTest(records, texts, utf8("INSRES"), utf8(kCitInsulationCaptions[i]));
        }
        if (custom)
            for (const QString& point : c.CustResList)
                CreateCITTest(records, texts, utf8("INSRES"), point);
    }

    started = false;
    for (size_t i = 0; i < kCitAcVoltages; ++i) {
        if (!c.ACVChk[i])
            continue;
        if (!started) {
            records.CreateBlankLine();
            records.CreateTitleTest(texts.text(utf8("AC Voltage"), utf8("AC Voltage Measurement")));
        }
        started = true;
        CreateCITTest(records, texts, utf8("ACV"), utf8(kCitAcVoltageCaptions[i]));
    }
}

// Fills one record for a point. The code is CONRES, INSRES, CONCUR, INSTV or ACV; on the
// workstation any other code would be written as an AC voltage test. Title and value both start as
// the plain point, and only the title is replaced later for the current and voltage tests.
void CitWizard::CreateCITTest(WizardRecords& records, const WizardTexts& texts, const QString& code,
                              const QString& value) {
    using T = TestInformation;
    TestInformation& r = records.NewRecord(false);
    RecordFields set(r, messages_);
    const CitChoices& c = choices;
    const QString testCurrent =
        texts.translated({"Test Current"}) ? texts.text(utf8("Test Current"), {}) : utf8(" Test Current");
    set(&T::TEST_TITLE, value, "TEST_TITLE");
    set(&T::TEST_VALUE, value, "TEST_VALUE");
    const bool current = code == u"CONCUR";
    const bool voltage = code == u"INSTV";
    if (!c.Workstation) {
        struct Kind {
            const char *code, *function, *input;
        };
        static const Kind kinds[] = {{"CONRES", "1", "2"},
                                     {"INSRES", "2", "2"},
                                     {"CONCUR", "5", "3"},
                                     {"INSTV", "3", "3"},
                                     {"ACV", "4", "2"}};
        set(&T::TEST_TYPE, utf8("7"), "TEST_TYPE");
        for (const Kind& kind : kinds) {
            if (code != utf8(kind.code))
                continue;
            set(&T::TEST_FUNCTION, utf8(kind.function), "TEST_FUNCTION");
            set(&T::INPUT_METHOD, utf8(kind.input), "INPUT_METHOD");
        }
    } else if (code == u"CONRES" || code == u"INSRES") {
        set(&T::TEST_TYPE, utf8("4"), "TEST_TYPE");
        // The custom box decides, not the point. A standard 1MR takes the table's line with its
        // "#Ins.: 1 MOhm" text, while a custom 1MR gets "@01 p256>CR", the same relays without
        // that text.
        const QString command = code == u"CONRES"             ? commandOf(kContinuityCommands, value)
                                : c.InsResChk[kCitInsulation] ? GetInsCommand(value)
                                                              : commandOf(kInsulationCommands, value);
        set(&T::Pre_Com, scriptLines({utf8(kWorkstationReady), kLineBreak, command}), "Pre_Com");
    } else if (current || voltage) {
        set(&T::TEST_TYPE, utf8("3"), "TEST_TYPE");
        set(&T::TEST_FUNCTION, utf8("1"), "TEST_FUNCTION");
        set(&T::INPUT_METHOD, utf8("3"), "INPUT_METHOD");
        set(&T::TOLERANCE_MINUS_VALUE, utf8("1"), "TOLERANCE(-VALUE)");
        set(&T::METER_RANGE, utf8("10V"), "METER_RANGE");
        set(&T::CAL_INSTRUMENT, utf8("NY"), "CAL_INSTRUMENT");
        set(&T::FORMULATION, utf8("X*1"), "FORMULATION");
        set(&T::Pre_Com,
            current
                ? scriptLines({commandOf(kContinuityCommands, utf8("1R")), kLineBreak, utf8(kWorkstationOpen),
                               kLineBreak})
                : scriptLines({utf8(kWorkstationReady), kLineBreak, commandOf(kTestVoltageCommands, value)}),
            "Pre_Com");
    } else { // "ACV"
        set(&T::TEST_TYPE, utf8("2"), "TEST_TYPE");
        set(&T::TEST_FUNCTION, utf8("3"), "TEST_FUNCTION");
        set(&T::INPUT_METHOD, utf8("2"), "INPUT_METHOD");
        set(&T::Pre_Com, QString(), "Pre_Com");
    }
    // Has to follow the common title set above, which it overwrites. "200mA" becomes "200mA Test
    // Current" in English, and "500V" below becomes "500V Test V @ 1mA".
    if (current)
        set(&T::TEST_TITLE, value + testCurrent, "TEST_TITLE");
    if (voltage)
        set(&T::TEST_TITLE, value + utf8(" Test V @ 1mA"), "TEST_TITLE");
    set(&T::NUMBER_OF_DECIMAL_PLACES, utf8("2"), "NUMBER_OF_DECIMAL_PLACES");
    set(&T::UNCERTAINTIES, QString(), "UNCERTAINTIES");
    set(&T::WAVEFORM, QString(), "WAVEFORM");
    set(&T::GRATICULE_HEIGHT, QString(), "GRATICULE_HEIGHT");
    // The same two texts go into the record and into CalcTolValue(), so the stored terms and the
    // tolerance agree. zero stays empty for the current and voltage tests, which therefore have no
    // absolute term.
    QString reading, zero;
    if (code == u"CONRES") {
        reading = c.ConResRead;
        zero = c.ConResZero;
    } else if (code == u"INSRES") {
        reading = c.InsResRead;
        zero = c.InsResZero;
    } else {
        reading = c.MultiSecText.trimmed();
    }
    set(&T::PCT_READING, reading, "%READING");
    // The resistance tests take their absolute term, an empty one too; the others have none.
    if (code == u"CONRES" || code == u"INSRES")
        set(&T::INST_ZERO, zero, "INST_ZERO");
    set(&T::TOLERANCE_PLUS_VALUE, CalcTolValue(value, QString(), zero, reading, QString(), 2),
        "TOLERANCE(+VALUE)");
    set(&T::TOLERANCE_PCT, QString(), "TOLERANCE(%)");
    set(&T::PROMPT_BEFORE_TEST, utf8("1"), "PROMPT_BEFORE_TEST");
    set(&T::BEFORE_TEST_PROMPT,
        texts.translated({"Select", "Range on Tester"})
            ? texts.text(utf8("Select"), {}) + value + texts.text(utf8("Range on Tester"), {})
            : utf8("Select") + value + utf8(" range on tester"),
        "BEFORE_TEST_PROMPT");
    set(&T::PROCEED_ON_PASS, utf8("N"), "PROCEED_ON_PASS");
    set(&T::PRINT_RESULTS, utf8("1"), "PRINT_RESULTS");
}

} // namespace stenrow::wizards
