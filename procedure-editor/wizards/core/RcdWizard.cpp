/*
 * Turns the ticked boxes and accuracy entries of the RCD tester page into test records. validate()
 * has to run first, because it rewrites the accuracy boxes in place and the writers later take
 * their text as it stands. writeSections() fixes the order (mains voltage, yes/no checks, trip
 * currents, multipliers, trip times) and hands the caption of each ticked current or time to
 * CreateRCDTest(), which works out value, ranges, tolerance and prompt from that text. The caption
 * tables are therefore input to the records as well as labels.
 */
#include "procedure-editor/wizards/core/RcdWizard.h"

#include "common/text/NumberReading.h"
#include "procedure-editor/wizards/core/AccuracyBoxes.h"
#include "procedure-editor/wizards/core/PageBoxes.h"

#include <algorithm>
#include <span>

namespace stenrow::wizards {

// Place i belongs to CurrCheck[i], and the text itself becomes the test value, so a changed
// caption changes the records. CreateRCDTest() recognises the last three as multipliers by their
// capital I; a plain current must not contain one.
const std::array<const char*, kRcdCurrents> kRcdCurrentCaptions = {
    "3mA",   "5mA",   "6mA",   "10mA",  "15mA", "30mA", "50mA", "100mA",
    "150mA", "250mA", "300mA", "500mA", "½ I",  "2 I",  "5 I"};
// CreateRCDTest() keeps the part before the @ as the trip time. The current after it is not read:
// the meter range follows from comparing the time with 30ms, so editing the current here would not
// change the record.
const std::array<const char*, kRcdTimes> kRcdTimeCaptions = {"30ms @ 150mA", "200ms @ 30mA", "500ms @ 30mA",
                                                             "1000ms @ 30mA"};
// The doubled && is how Qt shows one & in a control's caption, where a single & would mark a
// shortcut key. The record titles come from the table in writeSections(), which has a plain &.
const std::array<const char*, kRcdChecks> kRcdCheckCaptions = {"Mains Voltage", "P-E / P-N Indicator Check",
                                                               "Display && Controls Check", "± 180° Check"};

namespace {

// The literals contain characters such as ½ and ±, which take two bytes in UTF-8; a Latin-1
// conversion would turn each into two wrong characters.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Looks at the places from `from` up to but not including `to`; with the defaults that is the
// whole array.
template <size_t N> bool any(const std::array<bool, N>& boxes, size_t from = 0, size_t to = N) {
    for (size_t i = from; i < to; ++i)
        if (boxes[i])
            return true;
    return false;
}

// The checks of one accuracy frame: the boxes read, and the lines of those that are not
// numbers.
void checkAccuracy(QStringList& lines, const QString& what, QString& reading, QString& range, QString& zero,
                   const QString& unit) {
    // Three separate ifs, so a bad box does not keep the next one from being stored, and one call
    // can add up to three lines.
    if (!storePercent(reading))
        lines << validationLine(namingBox(what + QStringLiteral(" % Of Reading must be a number."), reading));
    if (!storePercent(range))
        lines << validationLine(namingBox(what + QStringLiteral(" % Of Range must be a number."), range));
    if (!storeAbsolute(zero, unit, AbsoluteForm::WithUnit))
        lines << validationLine(namingBox(
            what + QStringLiteral(" ± Absolute must be a number of ") + unit + QLatin1Char('.'), zero));
}

} // namespace

const WizardSlots& RcdWizard::pageSlots() const {
    return *wizardSlots(Wizard::Rcd);
}

// Only sets ticks: the three multipliers at places 12 to 14 keep whatever state they had.
void RcdWizard::SelectAllCurrents() {
    for (int i = 0; i < kRcdTripCurrents; ++i)
        choices.CurrCheck[static_cast<size_t>(i)] = true;
}

QStringList RcdWizard::validate(const WizardTexts& texts) {
    QStringList lines;
    RcdChoices& c = choices;
    // An accuracy is asked for only once a current or multiplier is ticked, and one filled box of
    // the three is enough. The else keeps the two messages from appearing together.
    if (!any(c.CurrCheck))
        lines << validationLine(
            texts.text(u8("TripCurrentMsg"), u8("At least one Trip Current should be selected.")));
    else if (c.CurrRead.trimmed().isEmpty() && c.CurrRng.trimmed().isEmpty() &&
             c.CurrZero.trimmed().isEmpty())
        lines << validationLine(
            texts.text(u8("TripCurrentMsg2"), u8("Trip Current (% of reading) and/or (% of range) "
                                                 "and/or (number of counts) must be entered.")));
    // Runs with or without a ticked current, so text left in the boxes of an unused section is
    // still checked and can stop the build.
    checkAccuracy(lines, u8("Trip Current"), c.CurrRead, c.CurrRng, c.CurrZero, u8("mA"));
    // The same rule as for the currents: first a ticked time, then at least one of its three
    // accuracy boxes.
    if (!any(c.TimeCheck))
        lines << validationLine(
            texts.text(u8("TripTimeMsg"), u8("At least one Trip Time should be selected.")));
    else if (c.TimeRead.trimmed().isEmpty() && c.TimeRng.trimmed().isEmpty() &&
             c.TimeZero.trimmed().isEmpty())
        lines << validationLine(
            texts.text(u8("TripTimeMsg2"), u8("Trip Time (% of reading) and/or (% of range) and/or "
                                              "(number of counts) must be entered.")));
    checkAccuracy(lines, u8("Trip Time"), c.TimeRead, c.TimeRng, c.TimeZero, u8("ms"));
    // Checked even when the mains voltage test is not ticked.
    if (!storeAbsolute(c.VoltAccText, u8("V"), AbsoluteForm::WithUnit))
        lines << validationLine(
            namingBox(u8("Mains Voltage accuracy must be a number of V."), c.VoltAccText));
    return lines;
}

QStringList RcdWizard::uncertaintyLines() const {
    QStringList out;
    // The % of reading box alone decides: a section with just % of range or an absolute filled in
    // adds no line here, and the ticks are not consulted.
    if (!choices.CurrRead.trimmed().isEmpty())
        out << u8("RCD Current");
    if (!choices.TimeRead.trimmed().isEmpty())
        out << u8("RCD Time");
    return out;
}

// Counts currents, multipliers and times. Three currents, one multiplier and two times give 6; the
// additional checks do not add to it.
int RcdWizard::countTests() const {
    int count = 0;
    for (bool b : choices.CurrCheck)
        count += b ? 1 : 0;
    for (bool b : choices.TimeCheck)
        count += b ? 1 : 0;
    return count;
}

void RcdWizard::writeSections(WizardRecords& records, const WizardTexts& texts) {
    // The page object can build more than once, so messages of an earlier build must go before the
    // first record is written.
    messages_.clear();
    const RcdChoices& c = choices;
    // Additional checks: the mains voltage under its own title, then the yes/no checks.
    struct Check {
        const char* title;
        const char* titleKey;
        const char* prompt;
        const char* promptKey;
    };
    // Row i belongs to AddCheck[i]. Row 0 is blank because the mains voltage is a measurement
    // written through CreateRCDTest(); the i > 0 test below keeps its empty texts out of the
    // records.
    static const Check checks[] = {
        {"", "", "", ""},
        {"P-E P-N Indicators", "PEPN Indicators", "Do the P-E P-N indicators indicate the correct states?",
         "PEPN Indicators Q"},
        {"Display & Controls", "Display Controls", "Do the Display & Controls function correctly?",
         "Display Controls Q"},
        {"± 180° Check", "180 Check", "Does the RCD switch between + and - 180° correctly?", "180 Check Q"},
    };
    bool first = true;
    for (size_t i = 0; i < kRcdChecks; ++i) {
        if (!c.AddCheck[i])
            continue;
        if (i == 0) {
            records.CreateTitleTest(
                texts.text(u8("MainsVoltageMeasurement"), u8("Mains Voltage Measurement")));
            CreateRCDTest(records, texts, u8("MAINS"), u8("230V"));
        }
        if (first) {
            records.CreateBlankLine();
            records.CreateTitleTest(texts.text(u8("GenOpTests"), u8("General Operation Tests")));
            first = false;
        }
        if (i > 0)
            records.CreateGeneralTest(u8("5"), QString(),
                                      texts.text(u8(checks[i].titleKey), u8(checks[i].title)),
                                      texts.text(u8("YES"), u8("YES")),
                                      texts.text(u8(checks[i].promptKey), u8(checks[i].prompt)), QString());
    }
    // Trip currents, multipliers and trip times, each section after a blank line and its title.
    const auto section = [&](const char* key, const char* title, const QString& kind, size_t from, size_t to,
                             std::span<const bool> ticked, std::span<const char* const> captions) {
        // Ticks and captions are read with the same index, so the end is cut to the shorter of the
        // two.
        to = std::min({to, ticked.size(), captions.size()});
        // With nothing ticked in the range the section leaves no trace, neither blank line nor
        // title.
        if (std::none_of(ticked.begin() + from, ticked.begin() + to, [](bool b) { return b; }))
            return;
        records.CreateBlankLine();
        records.CreateTitleTest(texts.text(u8(key), u8(title)));
        for (size_t i = from; i < to; ++i)
            if (ticked[i])
                CreateRCDTest(records, texts, kind, u8(captions[i]));
    };
    // This call and the next share CurrCheck and its captions: places 0 to 11 here, 12 to 14
    // there. Both pass CURR, since the multiplier is told from the caption and not from the kind.
    section("TripCurrentTest", "Trip Current @ 200ms", u8("CURR"), 0, kRcdTripCurrents, c.CurrCheck,
            kRcdCurrentCaptions);
    section("CurrentMultiplierTest", "I Multiplier @ 200ms", u8("CURR"), kRcdTripCurrents, kRcdCurrents,
            c.CurrCheck, kRcdCurrentCaptions);
    section("TripTimeTest", "Trip Time", u8("TIME"), 0, kRcdTimes, c.TimeCheck, kRcdTimeCaptions);
}

void RcdWizard::CreateRCDTest(WizardRecords& records, const WizardTexts& texts, const QString& kind,
                              QString value) {
    using T = TestInformation;
    // The reference is filled step by step and read again for the prompt, so no other record
    // should be added before this method ends.
    TestInformation& r = records.NewRecord(false);
    RecordFields set(r, messages_);
    const RcdChoices& c = choices;
    set(&T::TEST_TITLE, value.contains(QLatin1Char('I')) ? u8("30mA @ ") + value : value, "TEST_TITLE");
    set(&T::TEST_TYPE, u8("9"), "TEST_TYPE");
    QString range;
    QString reading, ofRange, zero, decimals;
    if (kind == u"CURR") {
        set(&T::TEST_FUNCTION, u8("1"), "TEST_FUNCTION");
        // A multiplier is turned into a current based on 30mA: "5 I" becomes the value 150mA while
        // the range stays 30mA. The title was set before this replacement and so still reads "30mA
        // @ 5 I".
        if (value.contains(QLatin1Char('I'))) {
            range = u8("30mA");
            if (value.contains(u8("½ I")))
                value = u8("15mA");
            else if (value.contains(u8("2 I")))
                value = u8("60mA");
            else if (value.contains(u8("5 I")))
                value = u8("150mA");
        } else {
            // A plain trip current is its own range: 100mA is tested with the range 100mA.
            range = value;
        }
        set(&T::METER_RANGE, u8("200ms"), "METER_RANGE");
        decimals = u8("2");
        reading = c.CurrRead;
        ofRange = c.CurrRng;
        zero = c.CurrZero;
    } else if (kind == u"TIME") {
        set(&T::TEST_FUNCTION, u8("2"), "TEST_FUNCTION");
        // "200ms @ 30mA" has its @ at place 6, so the first 5 characters, "200ms", remain. Without
        // an @ the value is kept whole.
        const qsizetype at = value.indexOf(QLatin1Char('@'));
        if (at > 0)
            value = value.left(at - 1).trimmed();
        range = value;
        set(&T::METER_RANGE, value == u"30ms" ? u8("150mA") : u8("30mA"), "METER_RANGE");
        decimals = u8("2");
        reading = c.TimeRead;
        ofRange = c.TimeRng;
        zero = c.TimeZero;
    } else {
        set(&T::TEST_FUNCTION, u8("3"), "TEST_FUNCTION");
        decimals = u8("0");
        zero = c.VoltAccText;
    }
    set(&T::TEST_VALUE, value, "TEST_VALUE");
    // Still empty for the mains voltage, which then gets no INST_RANGE.
    if (!range.isEmpty())
        set(&T::INST_RANGE, range, "INST_RANGE");
    set(&T::NUMBER_OF_DECIMAL_PLACES, decimals, "NUMBER_OF_DECIMAL_PLACES");
    set(&T::INPUT_METHOD, u8("3"), "INPUT_METHOD");
    set(&T::UNCERTAINTIES, QString(), "UNCERTAINTIES");
    set(&T::WAVEFORM, QString(), "WAVEFORM");
    set(&T::GRATICULE_HEIGHT, QString(), "GRATICULE_HEIGHT");
    // The mains voltage has an absolute accuracy only, so its two percentage fields are not set
    // here.
    if (kind != u"MAINS") {
        set(&T::PCT_READING, reading, "%READING");
        set(&T::PCT_FULL_SCALE, ofRange, "%FULL_SCALE");
    }
    set(&T::INST_ZERO, zero, "INST_ZERO");
    set(&T::TOLERANCE_PCT, QString(), "TOLERANCE(%)");
    set(&T::TOLERANCE_PLUS_VALUE,
        CalcTolValue(value, range, zero, reading, ofRange,
                     common::text::StoredWholeNumber<int>(decimals).value_or(0)),
        "TOLERANCE(+VALUE)");
    set(&T::TOLERANCE_MINUS_VALUE, QString(), "TOLERANCE(-VALUE)");
    set(&T::PROMPT_BEFORE_TEST, u8("1"), "PROMPT_BEFORE_TEST");
    QString prompt;
    if (kind == u"MAINS") {
        prompt = texts.text(u8("Connect RCD LOOP"), u8("Connect tester to RCD & LOOP socket"));
    } else {
        // A current test names the value, after the multiplier was replaced: "2 I" asks for 60mA.
        // A time test names the current to select, read back from METER_RANGE, which must be set
        // by now: 150mA for 30ms, otherwise 30mA.
        const QString shown = kind == u"CURR" ? value : common::repositories::text(r.METER_RANGE);
        // The translated prompt is joined from two texts around the range, so both keys are asked
        // for together before the English sentence is given up.
        prompt = texts.translated({"Select", "Range On RCD"})
                     ? texts.text(u8("Select"), {}) + QLatin1Char(' ') + shown + QLatin1Char(' ') +
                           texts.text(u8("Range On RCD"), {})
                     : u8("Select ") + shown +
                           (kind == u"CURR" ? u8(" range on RCD tester") : u8(" range on RCD Tester"));
    }
    set(&T::BEFORE_TEST_PROMPT, prompt, "BEFORE_TEST_PROMPT");
    set(&T::CAL_INSTRUMENT, u8("0"), "CAL_INSTRUMENT");
    set(&T::PROCEED_ON_PASS, u8("N"), "PROCEED_ON_PASS");
    set(&T::PRINT_RESULTS, u8("1"), "PRINT_RESULTS");
}

} // namespace stenrow::wizards
