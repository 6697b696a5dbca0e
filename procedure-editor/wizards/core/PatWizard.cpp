/*
 * Turns the ticks and accuracy boxes of the PAT page into test records for earth bond, insulation,
 * leakage, load and flash tests, plus a yes/no check of the controls. All methods share `choices`:
 * the earth bond handlers keep the linearity boxes in step with the ticked currents, and validate
 * checks the same accuracy boxes that CreatePATTest later copies into the records, so it belongs
 * before writeSections. writeSections decides which sections and values are written, and
 * CreatePATTest fills one record per call from the kCodes table. Texts that do not fit their
 * fields end up in messages_.
 */
#include "procedure-editor/wizards/core/PatWizard.h"

#include "procedure-editor/wizards/core/AccuracyBoxes.h"
#include "procedure-editor/wizards/core/PageBoxes.h"

#include <algorithm>

namespace stenrow::wizards {

// The index here is also the index into EBCChk, LinOpt and kLinearity, so the order of the
// currents cannot change alone. The text is written too: "25A" becomes the value of the EBC test
// and the start of its section title.
const std::array<const char*, kPatCurrents> kPatCurrentCaptions = {"25A", "12A", "10A",  "8A",
                                                                   "6A",  "4A",  "100mA"};
// Bare numbers, to which writeSections adds "R", so "0.12" is written as "0.12R". The order must
// match the tick arrays in kLinearity.
const std::array<const char*, kPatResistances> kPatResistanceCaptions = {
    "0.02", "0.07", "0.12", "0.24", "0.35", "0.5", "1", "5", "10"};
// The multiplier is part of the caption and the writer adds "R", which makes "1M" the test value
// "1MR". The leakage captions below already carry their whole unit and get nothing added.
const std::array<const char*, kPatInsulation> kPatInsulationCaptions = {"1M", "7M", "9M", "15M", "19M"};
const std::array<const char*, kPatLeakage> kPatLeakageCaptions = {"2mA", "5mA", "7mA"};
// The doubled ampersand is how a Qt caption shows a single one. writeSections spells its own
// "Controls & Display", so this form does not reach a record.
const std::array<const char*, kPatGeneral> kPatGeneralCaptions = {"Load Tests", "Controls && Display"};

namespace {

// Index of "100mA" in kPatCurrentCaptions. It must stay the last one, because the loop over the
// higher currents uses it as its upper bound.
constexpr int kHundredMilliamps = 6;

// The boxes 0.02, 0.12, 0.24 and 0.35 ohms, ticked by every current from 25A to 4A.
constexpr std::array<bool, kPatResistances> kHighCurrentPoints = {true,  false, true,  true, true,
                                                                  false, false, false, false};
// `last` is included: upTo(4) sets five boxes, 0.02 to 0.35. It has to stay below kPatResistances.
constexpr std::array<bool, kPatResistances> upTo(int last) {
    std::array<bool, kPatResistances> out{};
    for (int i = 0; i <= last; ++i)
        out[static_cast<size_t>(i)] = true;
    return out;
}

const std::array<LinearityRow, kPatCurrents> kLinearity = {{
    {upTo(4), kHighCurrentPoints}, // 25A: 0.02 to 0.35
    {upTo(5), kHighCurrentPoints}, // 12A: 0.02 to 0.5
    {upTo(5), kHighCurrentPoints}, // 10A
    {upTo(6), kHighCurrentPoints}, // 8A: 0.02 to 1
    {upTo(6), kHighCurrentPoints}, // 6A
    {upTo(7), kHighCurrentPoints}, // 4A: 0.02 to 5
    // 100mA: 0.5 to 10, and 0.35 stays ticked while disabled.
    {{false, false, false, false, false, true, true, true, true},
     {false, false, false, false, true, true, true, true, true}},
}};

// What a PAT test code writes: its function and input method, its title (none: the value) and
// its prompt, in English and from the language table.
struct PatCode {
    // The key that codeOf compares; it must match the code strings passed by writeSections and
    // those listed in CreatePATTest's accuracy table.
    const char* code;
    const char* function;
    const char* input;
    const char* title;                    // nullptr: the value
    // Unused keys are nullptr here, and CreatePATTest tests the pointers. With no first key the
    // English title is always used.
    const char* titleKeys[2];             // the title's keys, joined by a blank
    bool prompt;                          // false: no prompt written
    const char *before, *between, *after; // English: before + between + value + after
    bool valueShown;                      // false: the English prompt has no value
    // Unlike the title keys, an unused key here must be "" and not nullptr, because CreatePATTest
    // reads its first character. An empty promptKey means the English prompt is always used.
    const char *promptKey, *keyBetween, *afterKey;
};
// Rows are found by code, so their order does not matter. For LC at 2mA the English parts join to
// "Leakage I @ 2mA"; blanks belong to the parts, as nothing is added between them.
const PatCode kCodes[] = {
    {"EBR", "1", "2", nullptr, {}, true, "Earth Bond Resistance ", " @ ", "", true, "EBR", "@ ", ""},
    {"EBRL",
     "1",
     "2",
     "Linearity",
     {"Linearity"},
     true,
     "Earth Bond Resistance ",
     " @ ",
     "",
     true,
     "EBR",
     "@ ",
     ""},
    {"EBC", "2", "3", "Current", {"Current"}, true, "", "@ ", "", true, "", "@ ", ""},
    {"INSRES",
     "3",
     "2",
     nullptr,
     {},
     true,
     "Insulation Resistance",
     "@ ",
     "",
     true,
     "Insulation Resistance",
     "@ ",
     ""},
    {"LC", "5", "2", nullptr, {}, true, "Leakage", " I @ ", "", true, "Leakage", " I @ ", ""},
    {"FC1V",
     "6",
     "3",
     "Voltage (No Load)",
     {"Voltage", "No Load"},
     true,
     "Class 1 Flash test",
     " @ ",
     "(no load)",
     true,
     "Class1FlashTest",
     " @ ",
     "No Load"},
    {"FC1VL",
     "7",
     "3",
     "Voltage (1mA Load)",
     {"Voltage", "1mA Load"},
     true,
     "Class 1 Flash test (1mA load)",
     "",
     "",
     false,
     "Class1FlashTest",
     "",
     "1mA Load"},
    {"FC1C",
     "8",
     "3",
     "Current",
     {"Current"},
     true,
     "Class 1 Flash current test",
     " @ ",
     "",
     true,
     "Class1FlashCurrentTest",
     " @ ",
     ""},
    {"FC2V",
     "9",
     "3",
     "Voltage (no load)",
     {"Voltage", "No Load"},
     true,
     "Class 2 Flash voltage test",
     "@ ",
     " (no load)",
     true,
     "Class2FlashVoltageTest",
     "@ ",
     "No Load"},
    {"FC2VL",
     "10",
     "3",
     "Voltage (1mA load)",
     {"Voltage", "1mA Load"},
     true,
     "Class 2 Flash voltage test",
     "@ ",
     " (1mA load)",
     true,
     "Class2FlashVoltageTest",
     "@ ",
     "1mA Load"},
    {"FC2C",
     "11",
     "3",
     "Current",
     {"Current"},
     true,
     "Class 2 Flash current test",
     " @ ",
     "",
     true,
     "Class2FlashCurrentTest",
     " @ ",
     ""},
    {"O/C", "4", "2", "O/C Test", {}, false, "", "", "", false, "", "", ""},
    {"0.13kW", "4", "2", "0.13kW Test", {}, false, "", "", "", false, "", "", ""},
};

// Exact, case-sensitive search; returns nullptr for an unknown code. The pointer leads into the
// static table, so it stays valid.
const PatCode* codeOf(const QString& code) {
    for (const PatCode& c : kCodes)
        if (code == utf8(c.code))
            return &c;
    return nullptr;
}

// Passes an empty fallback, so callers first ask texts.translated whether the keys can be used.
QString keyText(const WizardTexts& texts, const char* key) {
    return texts.text(utf8(key), {});
}

} // namespace

// An option outside the list is clamped to the nearest end: -1 gives the 25A row and 7 the 100mA
// row.
const LinearityRow& linearityRow(int option) {
    return kLinearity[static_cast<size_t>(std::clamp(option, 0, kPatCurrents - 1))];
}

const WizardSlots& PatWizard::pageSlots() const {
    return *wizardSlots(Wizard::Pat);
}

// Moves the linearity sweep to the lowest ticked current above 100mA. With 25A and 10A ticked the
// loop ends on index 2, 10A. 100mA is taken only when no higher current is ticked, which includes
// no tick at all.
void PatWizard::EarthBondCurrentsChanged() {
    PatChoices& c = choices;
    c.LinOptEnabled = c.EBCChk;
    int option = kHundredMilliamps;
    for (int i = 0; i < kHundredMilliamps; ++i)
        if (c.EBCChk[static_cast<size_t>(i)])
            option = i;
    // Choosing again would reset the resistance boxes to their defaults, so ticks changed by hand
    // survive as long as the option stays the same.
    if (option != c.LinOpt)
        ChooseLinearity(option);
}

// Replaces both the enabled boxes and the ticks with the row's defaults, so earlier ticks are
// lost. An option out of range changes nothing. Whether the current itself is ticked is not
// checked here.
void PatWizard::ChooseLinearity(int option) {
    if (option < 0 || option >= kPatCurrents)
        return;
    choices.LinOpt = option;
    const LinearityRow& row = linearityRow(option);
    SetRes(row.enabled);
    choices.EBRChk = row.ticked;
}

// Leaves the ticks alone: a box can be disabled and still ticked, and writeSections goes by the
// tick.
void PatWizard::SetRes(const std::array<bool, kPatResistances>& enabled) {
    choices.EBREnabled = enabled;
}

void PatWizard::ToggleAdvanced() {
    choices.Advanced = !choices.Advanced;
}

// Collects every complaint rather than stopping at the first. The "must be entered" checks depend
// on what is ticked, while the number checks run on all accuracy boxes, so a bad entry is reported
// even for a test that is not chosen.
QStringList PatWizard::validate(const WizardTexts& texts) {
    QStringList lines;
    PatChoices& c = choices;
    const auto line = [&](const char* key, const char* english) {
        lines << validationLine(texts.text(utf8(key), utf8(english)));
    };
    // A box that is not a number is named after its frame.
    const auto percent = [&](QString& box, const char* what) {
        if (!storePercent(box))
            lines << validationLine(
                namingBox(utf8("> ") + utf8(what) + utf8(" (% of reading) must be a number."), box));
    };
    // The units given here are the ones CreatePATTest appends to the same boxes ("R", "kR", "mA"),
    // so both places must change together.
    const auto absolute = [&](QString& box, const char* unit, const char* what) {
        if (!storeAbsolute(box, utf8(unit), AbsoluteForm::Bare))
            lines << validationLine(namingBox(
                utf8("> ") + utf8(what) + utf8(" (± ") + utf8(unit) + utf8(") must be a number."), box));
    };
    // Blanks count as empty, and one filled box of the pair is enough.
    const auto empty = [](const QString& a, const QString& b) {
        return a.trimmed().isEmpty() && b.trimmed().isEmpty();
    };
    if (anyTicked(c.EBCChk)) {
        if (empty(c.EBRRead, c.EBRZero))
            line("EBRMsg", "> Earth Bond Resistance (% of reading) and/or (± Ohms) must be entered.");
        // Asked only when an earth bond current is ticked, as the sweep is written inside a
        // current's section.
        if (!anyTicked(c.EBRChk))
            line("EBRLMsg", "> Earth Bond Resistance Linearity - no values selected (Advanced).");
    }
    percent(c.EBCRead, "Earth Bond Current");
    percent(c.EBRRead, "Earth Bond Resistance");
    absolute(c.EBRZero, "R", "Earth Bond Resistance");
    if (anyTicked(c.InsResChk) && empty(c.InsRead, c.InsZero))
        line("InsulationResistanceMsg",
             "> Insulation Resistance (% of reading) and/or (± Ohms) must be entered.");
    percent(c.InsRead, "Insulation Resistance");
    absolute(c.InsZero, "kR", "Insulation Resistance");
    if (anyTicked(c.LCChk) && empty(c.LeakRead, c.LeakZero))
        line("LeakageCurrentMsg", "> Leakage Current (% of reading) and/or (± mA) must be entered.");
    percent(c.LeakRead, "Leakage Current");
    absolute(c.LeakZero, "mA", "Leakage Current");
    if (c.FC1Chk || c.FC2Chk) {
        if (empty(c.FlashRead, c.FlashZero))
            line("FlashCurrentMsg", "> Flash Current (% of reading) and/or (± mA) must be entered.");
        // Flash voltage has no absolute box, so its % of reading is required by itself.
        if (c.FVREAD.trimmed().isEmpty())
            line("FlashVoltageMsg", "> Flash Voltage (% of reading) must be entered.");
    }
    percent(c.FlashRead, "Flash Current");
    absolute(c.FlashZero, "mA", "Flash Current");
    percent(c.FVREAD, "Flash Voltage");
    // The resistance ticks are left out on purpose of this test: without a current they write
    // nothing.
    if (!anyTicked(c.EBCChk) && !anyTicked(c.InsResChk) && !anyTicked(c.LCChk) && !c.FC1Chk && !c.FC2Chk &&
        !anyTicked(c.GenChk))
        lines << validationLine(utf8("> At least one test should be selected."));
    return lines;
}

// Load tests add a line, but the controls check does not. The two flash classes share their pair
// of lines, so ticking both adds it once.
QStringList PatWizard::uncertaintyLines() const {
    const PatChoices& c = choices;
    QStringList out;
    if (anyTicked(c.EBCChk))
        out << utf8("Earth Bond Current") << utf8("Earth Bond Ohms");
    if (anyTicked(c.InsResChk))
        out << utf8("Insulation Ohms");
    if (anyTicked(c.LCChk))
        out << utf8("PAT Leakage");
    if (c.GenChk[0])
        out << utf8("Load Current");
    if (c.FC1Chk || c.FC2Chk)
        out << utf8("Flash Voltage") << utf8("Breakdown Current");
    return out;
}

int PatWizard::countTests() const {
    const PatChoices& c = choices;
    return 2 * countTicked(c.EBCChk) + countTicked(c.EBRChk) + countTicked(c.InsResChk) +
           countTicked(c.LCChk) + (c.FC1Chk ? 1 : 0) + (c.FC2Chk ? 1 : 0) + countTicked(c.GenChk);
}

// Both comments replace whatever the header held, and do not depend on the tests chosen.
void PatWizard::addHeaderFields(common::repositories::InstrumentInformation& header,
                                const WizardTexts& texts) const {
    header.COMM_1 =
        texts.text(utf8("InstComment1"), utf8("Instrument was allowed to stabilise before calibration."));
    header.COMM_2 =
        texts.text(utf8("InstComment2"), utf8("Instrument calibrated with earth bond lead supplied."));
}

// The order of the blocks is the order of the records. Messages are cleared first, so a second
// build does not repeat those of the first.
void PatWizard::writeSections(WizardRecords& records, const WizardTexts& texts) {
    messages_.clear();
    const PatChoices& c = choices;
    if (c.GenChk[1]) {
        records.CreateTitleTest(utf8("General Operation Tests"));
        records.CreateGeneralTest(utf8("5"), QString(), utf8("Controls & Display"), utf8("YES"),
                                  utf8("Do the Controls & Display function correctly?"), QString());
    }
    for (size_t i = 0; i < kPatCurrents; ++i) {
        if (!c.EBCChk[i])
            continue;
        const QString current = utf8(kPatCurrentCaptions[i]);
        records.CreateBlankLine();
        records.CreateTitleTest(current + utf8(" Earth Bond Range"));
        CreatePATTest(records, texts, utf8("EBC"), current);
        // Only the current chosen for linearity gets the sweep; the others get a single resistance
        // test. With 25A and 10A ticked and 10A chosen, 25A gets one EBR test at 0.12R, and 10A by
        // default gets EBRL tests at 0.02R, 0.12R, 0.24R and 0.35R.
        if (c.LinOpt == static_cast<int>(i)) {
            for (size_t j = 0; j < kPatResistances; ++j)
                if (c.EBRChk[j])
                    CreatePATTest(records, texts, utf8("EBRL"), utf8(kPatResistanceCaptions[j]) + utf8("R"));
        } else {
            // 0.12R is not among the enabled points of the 100mA row in kLinearity, so that
            // current is tested at 1R instead.
            CreatePATTest(records, texts, utf8("EBR"), i == kHundredMilliamps ? utf8("1R") : utf8("0.12R"));
        }
    }
    // Writes the blank line and title just before the first ticked box, so a section without ticks
    // leaves no heading. `boxes` and `captions` must be equally long, as one index serves both.
    const auto section = [&](const char* title, const char* code, std::span<const bool> boxes,
                             std::span<const char* const> captions, const char* suffix) {
        bool first = true;
        for (size_t k = 0; k < boxes.size(); ++k) {
            if (!boxes[k])
                continue;
            if (first) {
                records.CreateBlankLine();
                records.CreateTitleTest(utf8(title));
            }
            first = false;
            CreatePATTest(records, texts, utf8(code), utf8(captions[k]) + utf8(suffix));
        }
    };
    section("Insulation Resistance", "INSRES", c.InsResChk, kPatInsulationCaptions, "R");
    section("Leakage Current", "LC", c.LCChk, kPatLeakageCaptions, "");
    if (c.GenChk[0]) {
        records.CreateBlankLine();
        records.CreateTitleTest(utf8("Load Tests"));
        CreatePATTest(records, texts, utf8("O/C"), utf8("O/C"));
        CreatePATTest(records, texts, utf8("0.13kW"), utf8("0.13kW"));
    }
    if (c.FC1Chk) {
        records.CreateBlankLine();
        records.CreateTitleTest(utf8("Flash Tests"));
        records.CreateTitleTest(utf8("Class 1"));
        CreatePATTest(records, texts, utf8("FC1V"), utf8("1.5kV"));
        CreatePATTest(records, texts, utf8("FC1VL"), utf8("1.5kV"));
        CreatePATTest(records, texts, utf8("FC1C"), utf8("1mA"));
    }
    if (c.FC2Chk) {
        // Both classes stand under one "Flash Tests" heading, which class 2 writes only if class 1
        // has not done so.
        if (!c.FC1Chk) {
            records.CreateBlankLine();
            records.CreateTitleTest(utf8("Flash Tests"));
        }
        records.CreateTitleTest(utf8("Class 2"));
        CreatePATTest(records, texts, utf8("FC2V"), utf8("3kV"));
        CreatePATTest(records, texts, utf8("FC2VL"), utf8("3kV"));
        CreatePATTest(records, texts, utf8("FC2C"), utf8("1mA"));
    }
}

// Fills one new record for `code`. `value` is the test value, and also the title when the code has
// none of its own, so an EBR test at 0.12R is titled "0.12R".
void PatWizard::CreatePATTest(WizardRecords& records, const WizardTexts& texts, const QString& code,
                              const QString& value) {
    using T = TestInformation;
    TestInformation& r = records.NewRecord(false);
    RecordFields set(r, messages_);
    const PatCode* kind = codeOf(code);
    // The record has already been created at this point; an unknown code only adds a message and
    // sets none of the fields below.
    if (!kind) {
        messages_ << QStringLiteral("Test %1: the test code '%2' is not known.")
                         .arg(common::repositories::text(r.TEST_NUMBER), code);
        return;
    }
    QString title = value;
    if (kind->title) {
        title = utf8(kind->title);
        const bool twoKeys = kind->titleKeys[1] != nullptr;
        // Two keys are asked for in one call and then joined by a blank, as with "Voltage" and "No
        // Load". If the answer is no, the English title set above stays.
        if (kind->titleKeys[0] && (twoKeys ? texts.translated({kind->titleKeys[0], kind->titleKeys[1]})
                                           : texts.translated({kind->titleKeys[0]})))
            title = twoKeys
                        ? keyText(texts, kind->titleKeys[0]) + utf8(" ") + keyText(texts, kind->titleKeys[1])
                        : keyText(texts, kind->titleKeys[0]);
    }
    set(&T::TEST_TITLE, title, "TEST_TITLE");
    set(&T::TEST_TYPE, utf8("8"), "TEST_TYPE");
    set(&T::TEST_VALUE, value, "TEST_VALUE");
    set(&T::TEST_FUNCTION, utf8(kind->function), "TEST_FUNCTION");
    set(&T::INPUT_METHOD, utf8(kind->input), "INPUT_METHOD");
    if (kind->prompt) {
        const bool hasAfter = *kind->afterKey != '\0';
        // The prompt is built wholly from keys or wholly from the English parts. EBC has no prompt
        // key, so at 25A its prompt is "@ 25A" in any language.
        const bool translated =
            *kind->promptKey != '\0' && (hasAfter ? texts.translated({kind->promptKey, kind->afterKey})
                                                  : texts.translated({kind->promptKey}));
        const QString prompt = translated ? keyText(texts, kind->promptKey) + utf8(kind->keyBetween) + value +
                                                (hasAfter ? keyText(texts, kind->afterKey) : QString())
                                          : utf8(kind->before) + utf8(kind->between) +
                                                (kind->valueShown ? value : QString()) + utf8(kind->after);
        set(&T::BEFORE_TEST_PROMPT, prompt, "BEFORE_TEST_PROMPT");
    }
    set(&T::NUMBER_OF_DECIMAL_PLACES, utf8("2"), "NUMBER_OF_DECIMAL_PLACES");
    set(&T::UNCERTAINTIES, QString(), "UNCERTAINTIES");
    set(&T::WAVEFORM, QString(), "WAVEFORM");
    set(&T::GRATICULE_HEIGHT, QString(), "GRATICULE_HEIGHT");

    // The accuracy of each kind of test: its % of reading and its absolute with the unit.
    const PatChoices& c = choices;
    // Links a group of codes to its boxes in `choices`. A null `zero` means that the test has no
    // absolute accuracy box.
    struct Accuracy {
        const char* codes;
        const QString* reading;
        const QString* zero;
        const char* unit;
    };
    const Accuracy accuracies[] = {
        {"EBC", &c.EBCRead, nullptr, ""},
        {"EBR EBRL", &c.EBRRead, &c.EBRZero, "R"},
        {"INSRES", &c.InsRead, &c.InsZero, "kR"},
        {"LC", &c.LeakRead, &c.LeakZero, "mA"},
        {"FC1C FC2C", &c.FlashRead, &c.FlashZero, "mA"},
        {"FC1V FC1VL FC2V FC2VL", &c.FVREAD, nullptr, ""},
    };
    for (const Accuracy& a : accuracies) {
        // Splitting at the blanks compares whole codes, so "EBR" cannot match inside "EBRL". Each
        // code stands in at most one row; O/C and 0.13kW are in none and get no accuracy fields
        // here.
        if (!utf8(a.codes).split(u' ').contains(code))
            continue;
        QString zero;
        // An empty box leaves INST_ZERO unset and passes an empty text to CalcTolValue, instead of
        // a unit without a number. A resistance entry of "0.01" becomes "0.01R".
        if (a.zero && !a.zero->trimmed().isEmpty()) {
            zero = a.zero->trimmed() + utf8(a.unit);
            set(&T::INST_ZERO, zero, "INST_ZERO");
        }
        set(&T::PCT_READING, *a.reading, "%READING");
        set(&T::TOLERANCE_PLUS_VALUE, CalcTolValue(value, QString(), zero, *a.reading, QString(), 2),
            "TOLERANCE(+VALUE)");
    }
    set(&T::TOLERANCE_PCT, QString(), "TOLERANCE(%)");
    set(&T::TOLERANCE_MINUS_VALUE, QString(), "TOLERANCE(-VALUE)");
    set(&T::PROMPT_BEFORE_TEST, utf8("1"), "PROMPT_BEFORE_TEST");
    set(&T::CAL_INSTRUMENT, utf8("0"), "CAL_INSTRUMENT");
    set(&T::PROCEED_ON_PASS, utf8("N"), "PROCEED_ON_PASS");
    set(&T::PRINT_RESULTS, utf8("1"), "PRINT_RESULTS");
}

} // namespace stenrow::wizards
