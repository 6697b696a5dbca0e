/*
 * Carries the multimeter and process-calibrator pages from the user's choices to finished test
 * records. Choosing the counts fills the range lists and the Actual Test Value; validate then
 * checks the choices, and writeSections goes through the function rows and passes each used one to
 * CreateMeterTest, which calls writeTest once per range or sweep point. These steps share the
 * choices object, where low and high are indexes into a row's range list. The accuracy boxes are
 * rewritten in stored form by validate and copied unchanged into the records, so validation has to
 * come before writing. The process_ flag decides whether the two source rows take part.
 */
#include "procedure-editor/wizards/core/MeterWizard.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/TypedValue.h"

#include <cmath>

namespace stenrow::wizards {

// The order is that of the checks table in writeSections, whose index also selects the tick in
// choices.checks.
const std::array<const char*, kMeterChecks> kMeterCheckCaptions = {"Continuity Bleeper", "Diode Test",
                                                                   "Bar Display"};

namespace {

// A sweep of more points than this is refused: a step that small is a typing slip.
constexpr int kMaxLinearityPoints = 10000;

QString mtx(const char* text) {
    return QString::fromUtf8(text);
}

QString codeOf(MeterRowId id) {
    return mtx(meterRow(id).code);
}

// "LIN" is a section code but not a row code, so it gives nullopt here and CreateMeterTest has to
// deal with it beforehand.
std::optional<MeterRowId> rowOfCode(const QString& code) {
    for (const auto& row : meterRows())
        if (code == QLatin1String(row.code))
            return row.id;
    return std::nullopt;
}

// An accuracy box: empty, or a number typed without a sign or letters (the locale's grouping
// read, typedNumber); `counts` boxes may not begin with the decimal sign. A box that passes is
// stored in the stored form, "." its decimal sign and no grouping.
bool acceptNumber(QString& box, bool counts) {
    const QString t = box.trimmed();
    // An empty box is valid, since accuracies are optional one by one. Clearing it turns a box of
    // blanks into a truly empty text before it is copied to a record.
    if (t.isEmpty()) {
        box.clear();
        return true;
    }
    // Digits and the signs that may stand between them: no sign in front, no exponent.
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(t, common::text::AfterNumber::Nothing);
    // The number must take up the whole text, so "5%" fails, and so do "-1" and "+1".
    if (!read.whole() || read.number.contains(QLatin1Char('E')) || read.number.startsWith(QLatin1Char('-')) ||
        read.number.startsWith(QLatin1Char('+')))
        return false;
    // A counts box refuses ".5", while the percentage boxes accept it.
    if (counts && read.number.startsWith(QLatin1Char('.')))
        return false;
    // The box changes only on success; a refused text stays as typed, so that the message can name
    // it.
    box = read.number;
    return true;
}

// The unit of a linearity text: the characters after its last digit, the whole text when it
// has none.
QString unitOf(const QString& text) {
    return splitRange(text).unit;
}

// The number a range or step text begins with.
std::optional<double> leadingNumber(const QString& text) {
    // The unit is dropped, so two of these numbers can be compared only when their units match,
    // which validate checks for range and step.
    return typedNumber(splitRange(text).number);
}

} // namespace

// The frequency is left out on purpose of this test: a frequency alone does not make a row used.
// Boxes holding nothing but blanks do not count either.
bool MeterRowChoice::anyFilled() const {
    return !lowText().isEmpty() || !highText().isEmpty() || !read.trimmed().isEmpty() ||
           !rng.trimmed().isEmpty() || !cnt.trimmed().isEmpty();
}

// ---- the page's lists ----

void MeterWizard::Activate() {
    // A list that is already filled is kept, so activating the page again does not replace it.
    if (choices.countsList.isEmpty())
        choices.countsList = displayCounts();
    SetMultiplier(choices.multiplier);
}

void MeterWizard::ChooseCounts(const QString& counts) {
    MeterChoices& c = choices;
    c.counts = counts;
    // A text outside the display counts leaves the range lists and the range digit as they were,
    // though the test value below still follows it.
    if (const auto digit = rangeDigitOf(counts)) {
        c.rangeDigit = *digit;
        for (const auto& row : meterRows()) {
            MeterRowChoice& r = c.row(row.id);
            r.ranges = rangeEntries(row.id, c.rangeDigit);
            // The old indexes would point at other ranges in the new list, so both choices go back
            // to none.
            r.low = r.high = -1;
        }
        // Must follow the new range digit, from which the linearity ranges are built.
        FillLinearityLists();
    }
    if (!counts.isEmpty()) {
        // The last two digits become zeros, so "1999" gives "1900" and "999" gives "900". The
        // value keeps the length of the counts, which LeadDigit and TailDigits depend on.
        c.testValue = counts.left(counts.size() - 2) + mtx("00");
        c.spinShown = true;
    }
}

void MeterWizard::SelectLinearity(MeterRowId row) {
    // Capacitance and the source rows are ignored, and the earlier choice stays in force.
    if (!meterRow(row).hasLinearity)
        return;
    choices.linearity = row;
    FillLinearityLists();
}

void MeterWizard::FillLinearityLists() {
    MeterChoices& c = choices;
    if (!c.linearity)
        return;
    c.linRanges = linearityRanges(*c.linearity, c.rangeDigit);
    c.linSteps = linearitySteps(*c.linearity);
    // The chosen texts may not exist in the new lists, or may carry another unit, so both are
    // dropped; selecting the same option again therefore clears them too.
    c.linRange.clear();
    c.linStep.clear();
}

void MeterWizard::SpinTestValueDown() {
    // Without counts there is neither a limit nor a width for the value, so the press does
    // nothing.
    if (!choices.counts.isEmpty())
        choices.testValue =
            spinTestValue(choices.testValue, choices.counts, spinStep(choices.multiplier), false);
}

void MeterWizard::SpinTestValueUp() {
    if (!choices.counts.isEmpty())
        choices.testValue =
            spinTestValue(choices.testValue, choices.counts, spinStep(choices.multiplier), true);
}

void MeterWizard::SetMultiplier(const QString& text) {
    choices.multiplier = normalisedMultiplier(text);
}

void MeterWizard::SampleFill() {
    MeterChoices& c = choices;
    // On the process page the sample spans the whole list of each row: index 0 is the blank entry,
    // so the span runs from 1 to the last index. On the meter page the range choices stay as they
    // are.
    if (process_) {
        for (const auto& row : meterRows()) {
            MeterRowChoice& r = c.row(row.id);
            if (r.ranges.size() < 2)
                continue; // the lists are filled once counts are chosen
            r.low = 1;
            r.high = static_cast<int>(r.ranges.size()) - 1;
        }
        for (const MeterRowId source : {MeterRowId::DCVS, MeterRowId::DCIS}) {
            c.row(source).rng = mtx("2");
            c.row(source).read = mtx("2");
        }
    }
    const struct {
        MeterRowId row;
        const char *rng, *read, *cnt;
    } sample[] = {{MeterRowId::DCV, "1", "0.5", "1"},
                  {MeterRowId::ACV, "1", "0.5", "2"},
                  {MeterRowId::DCI, "2", "1", "5"},
                  {MeterRowId::ACI, "2", "1", "10"},
                  {MeterRowId::OHMS, "5", "2", "15"}};
    for (const auto& s : sample) {
        c.row(s.row).rng = mtx(s.rng);
        c.row(s.row).read = mtx(s.read);
        c.row(s.row).cnt = mtx(s.cnt);
    }
    c.row(MeterRowId::CAPS).read = mtx("1");
    c.row(MeterRowId::FREQ).read = mtx("5");
    c.row(MeterRowId::ACV).freq = mtx("1000");
    c.row(MeterRowId::ACI).freq = mtx("60");
}

// ---- the build ----

const WizardSlots& MeterWizard::pageSlots() const {
    return *wizardSlots(process_ ? Wizard::ProcessControl : Wizard::Meter);
}

// Gathers the messages for the whole page instead of stopping at the first, and returns an empty
// list when nothing is wrong. It also changes the choices: accuracy boxes that pass are rewritten
// in stored form.
QStringList MeterWizard::validate(const WizardTexts& texts) {
    QStringList lines;
    MeterChoices& c = choices;
    const auto add = [&](const QString& text) { lines << validationLine(text); };
    const auto rowLine = [&](const QString& prefix, const char* key, const QString& rest) {
        add(prefix + u' ' + texts.text(mtx(key), rest));
    };

    if (c.counts.isEmpty())
        add(texts.text(mtx("DispMsg"), mtx("The meter display must be selected.")));

    for (int i = 0; i < kMeasuringRows; ++i) {
        const MeterRowInfo& info = meterRows()[static_cast<size_t>(i)];
        const MeterRowChoice& r = c.rows[static_cast<size_t>(i)];
        const QString prefix = mtx(info.code);
        // A row is held to the full rules as soon as one of its boxes is filled; an untouched row
        // passes without a message.
        if (r.anyFilled()) {
            if (r.lowText().isEmpty())
                rowLine(prefix, "LowMsg", mtx("lowest range must be selected."));
            if (r.highText().isEmpty())
                rowLine(prefix, "HighMsg", mtx("highest range must be selected."));
            const bool reading = !r.read.trimmed().isEmpty();
            const bool range = !r.rng.trimmed().isEmpty();
            const bool counts = !r.cnt.trimmed().isEmpty();
            // The two messages exclude each other: the first is for a row without any accuracy,
            // the second for counts standing alone, which need a percentage beside them.
            if (!reading && !range && !counts)
                rowLine(prefix, "MultiMsg",
                        mtx("(% of reading) and/or (% of range) and/or (number of counts) must be entered."));
            else if (counts && !reading && !range)
                rowLine(
                    prefix, "MissMsg",
                    mtx("(% of reading) and/or (% of range) must be entered as well as (number of counts)."));
            if (info.hasFrequency) {
                // The frequency is checked but not rewritten; writeTest reads the typed text again
                // and stores its number.
                if (r.freq.trimmed().isEmpty())
                    rowLine(prefix, "FreqMsg", mtx("frequency must be entered"));
                else if (!typedNumber(r.freq) || *typedNumber(r.freq) <= 0)
                    add(namingBox(prefix + mtx(" frequency must be a number only"), r.freq));
            }
        } else if (c.linearity == info.id) {
            // The records of a sweep take their accuracies from the row itself, so a sweep of an
            // empty row is refused.
            rowLine(prefix, "LinMsg",
                    mtx("linearity is possible only when ") + prefix + mtx(" information is entered."));
        }
    }

    if (process_) {
        const struct {
            MeterRowId row;
            const char *lowPrefix, *multiPrefix;
        } sources[] = {{MeterRowId::DCVS, "DCV Source", "DCV Source"},
                       {MeterRowId::DCIS, "DCI Measure", "DCI Source"}};
        for (const auto& s : sources) {
            // A source row has no counts box, so one of the two percentages has to be there.
            const MeterRowChoice& r = c.row(s.row);
            const bool reading = !r.read.trimmed().isEmpty();
            const bool range = !r.rng.trimmed().isEmpty();
            if (!r.anyFilled())
                continue;
            if (r.lowText().isEmpty())
                rowLine(mtx(s.lowPrefix), "LowMsg", mtx("lowest range must be selected."));
            if (r.highText().isEmpty())
                rowLine(mtx(s.lowPrefix), "HighMsg", mtx("highest range must be selected."));
            if (!reading && !range)
                rowLine(mtx(s.multiPrefix), "MultiMsg",
                        mtx("(% of reading) and/or (% of range) must be entered."));
        }
    }

    // The number tests, each box's line named by its row and column.
    const bool translatedColumns =
        texts.translated({"% Of Reading", "% Of Range", "No Of Counts", "NumberOnly"});
    // The line is put together from translated words only when all four are translated, which
    // avoids a mixture of languages; otherwise the English text is used whole.
    const auto numberTest = [&](QString& box, const QString& prefix, const char* english, const char* key,
                                bool counts) {
        if (acceptNumber(box, counts))
            return;
        if (translatedColumns)
            add(namingBox(prefix + u' ' + texts.text(mtx(key), {}) + mtx("  ") +
                              texts.text(mtx("NumberOnly"), {}),
                          box));
        else
            add(namingBox(prefix + mtx(english) + mtx("must be a number only"), box));
    };
    for (int i = 0; i < kMeasuringRows; ++i) {
        const MeterRowInfo& info = meterRows()[static_cast<size_t>(i)];
        MeterRowChoice& r = c.rows[static_cast<size_t>(i)];
        const QString prefix = mtx(info.code);
        numberTest(r.read, prefix, " % Of Reading ", "% Of Reading", false);
        numberTest(r.rng, prefix, " % Of Range ", "% Of Range", false);
        // The counts of resistance, capacitance and frequency take any text.
        if (i < rowIndex(MeterRowId::OHMS))
            numberTest(r.cnt, prefix, " Number Of Counts ", "No Of Counts", true);
    }

    bool anyFunction = false;
    for (int i = 0; i < kMeterRows; ++i) {
        const MeterRowInfo& info = meterRows()[static_cast<size_t>(i)];
        if (info.source && !process_)
            continue;
        const MeterRowChoice& r = c.rows[static_cast<size_t>(i)];
        // Accuracies count as a function only when the boxes are complete: a measuring row needs
        // its three, a source row two. A row with just "% of reading" and no range thus also
        // brings up the general message below.
        const bool accuracies = !r.read.trimmed().isEmpty() && !r.rng.trimmed().isEmpty() &&
                                (info.source || !r.cnt.trimmed().isEmpty());
        if (!r.lowText().isEmpty() || !r.highText().isEmpty() || accuracies)
            anyFunction = true;
    }
    if (!anyFunction)
        add(texts.text(mtx("NotSetMsg"), mtx("Please enter information for at least one function, or click "
                                             "exit to return to main menu.")));

    if (process_) {
        numberTest(c.row(MeterRowId::DCVS).read, mtx("DCV Measure"), " % Of Reading ", "% Of Reading", false);
        numberTest(c.row(MeterRowId::DCVS).rng, mtx("DCV Measure"), " % Of Range ", "% Of Range", false);
        numberTest(c.row(MeterRowId::DCIS).read, mtx("DCI Measure"), " % Of Reading ", "% Of Reading", false);
        numberTest(c.row(MeterRowId::DCIS).rng, mtx("DCI Measure"), " % Of Range ", "% Of Range", false);
    }

    // Units are compared as text, so "1V" with "100mV" is refused although the values would fit. A
    // range without a step, or the reverse, is caught here as well, because an empty text has an
    // empty unit; two empty texts pass.
    if (unitOf(c.linRange.trimmed()) != unitOf(c.linStep.trimmed())) {
        add(texts.text(mtx("LinSetMsg"), mtx("Linearity range and step setting units must be the same.")));
    } else if (c.linearity && !c.linRange.trimmed().isEmpty() && !c.linStep.trimmed().isEmpty()) {
        // A sweep needs a step above 0 and a sensible number of points.
        const auto step = leadingNumber(c.linStep.trimmed());
        // The step is tested first because LinearityPoints returns nothing for a step of 0 or
        // less. For a sweep that is too long it stops one point past the limit, which is enough
        // for the size test to notice.
        if (!step || *step <= 0)
            add(namingBox(mtx("Linearity step must be a number above 0."), c.linStep));
        else if (LinearityPoints().size() > static_cast<size_t>(kMaxLinearityPoints))
            add(mtx("Linearity step is too small for its range."));
    }
    return lines;
}

bool MeterWizard::used(MeterRowId id) const {
    // A source row keeps its contents on the meter page but is not used there.
    if (meterRow(id).source && !process_)
        return false;
    return choices.row(id).anyFilled();
}

QStringList MeterWizard::uncertaintyLines() const {
    QStringList out;
    // Follows the table's order, the same as that of the written sections; a sweep adds no
    // statement of its own.
    for (const auto& row : meterRows())
        if (used(row.id))
            out << mtx(row.statement);
    return out;
}

// Builds the values of the sweep in the unit shared by range and step; the result is empty if the
// choice is incomplete or unreadable. validate, countTests and CreateMeterTest all use it, so the
// limit, the count and the records agree.
std::vector<double> MeterWizard::LinearityPoints() const {
    const MeterChoices& c = choices;
    if (!c.linearity || c.linRange.trimmed().isEmpty() || c.linStep.trimmed().isEmpty())
        return {};
    const auto range = leadingNumber(c.linRange.trimmed());
    const auto step = leadingNumber(c.linStep.trimmed());
    if (!range || !step || *step <= 0)
        return {};
    using common::text::RoundHalfEven;
    // The sweep stays one step inside the range at both ends: 200mV in steps of 100mV gives -100,
    // 0 and 100. Frequency has no negative side and starts at the step, so 10Hz in steps of 1Hz
    // gives 1 to 9. A step equal to the range leaves the single point 0, or none for frequency.
    const double start = RoundHalfEven(*c.linearity == MeterRowId::FREQ ? *step : *step - *range, 0);
    const double end = RoundHalfEven(*range - *step, 0);
    std::vector<double> points;
    for (int k = 0;; ++k) {
        // Each point from the start, rounded to twelve digits, so that no error adds up.
        const double point =
            common::text::ReadStoredNumber(QString::number(start + k * *step, 'g', 12)).value;
        // The small allowance keeps the last point when rounding puts it just above the end. The
        // size test bounds the loop for very small steps and lets one point more than the limit
        // through, which validate looks for.
        if (point > end + std::fabs(*step) * 1e-9 || points.size() > static_cast<size_t>(kMaxLinearityPoints))
            break;
        points.push_back(point);
    }
    return points;
}

int MeterWizard::countTests() const {
    const MeterChoices& c = choices;
    int count = 0;
    for (const auto& row : meterRows()) {
        const MeterRowChoice& r = c.row(row.id);
        // Both ends belong to the span and high may lie before low, hence the absolute difference
        // plus one.
        if ((process_ || !row.source) && r.rangesChosen())
            count += std::abs(r.high - r.low) + 1;
    }
    count += static_cast<int>(LinearityPoints().size());
    // The "750V" test the writer skips below a highest range of "1000V", when it is in the span.
    const MeterRowChoice& acv = c.row(MeterRowId::ACV);
    // Mirrors the skip in CreateMeterTest, and the two must change together. For counts "1999" the
    // AC span from 20mV to 1000V holds seven ranges, of which six are tested.
    const int at750 = static_cast<int>(acv.ranges.indexOf(mtx("750V")));
    if (acv.rangesChosen() && acv.highText() == u"1000V" && at750 >= std::min(acv.low, acv.high) &&
        at750 <= std::max(acv.low, acv.high))
        --count;
    return count;
}

// Counts beginning with 9 have no separate leading digit, so for them the Actual Test Value is
// placed whole. For "1999" with "1900" the lead is "1".
QString MeterWizard::LeadDigit() const {
    if (choices.counts.startsWith(u'9'))
        return {};
    return choices.testValue.left(1);
}

// Counts the digits that LeadDigit leaves: "1900" under "1999" gives 3, and "900" under "999" also
// gives 3.
int MeterWizard::TailDigits() const {
    const int size = static_cast<int>(choices.testValue.size());
    return choices.counts.startsWith(u'9') ? size : size - 1;
}

void MeterWizard::writeSections(WizardRecords& records, const WizardTexts& texts) {
    // The messages belong to one run, so those of an earlier run must not remain.
    messages_.clear();
    const MeterChoices& c = choices;
    bool first = true;
    const auto title = [&](const QString& text) {
        // The blank line separates sections, so none goes before the first one.
        if (!first)
            records.CreateBlankLine();
        records.CreateTitleTest(text);
        first = false;
    };

    static const struct {
        const char *title, *titleKey, *prompt, *promptKey;
    } checks[kMeterChecks] = {
        {"Continuity Bleeper", "Continuity Bleeper", "Switch to continuity mode : does bleeper work?",
         "ContPrompt"},
        {"Diode Test", "Diode Test", "Switch to diode test mode : does meter display 0.6V?", "DiodePrompt"},
        {"Bar Display", "Bar Display", "Does the bar display function correctly?", "BarPrompt"},
    };
    for (size_t i = 0; i < kMeterChecks; ++i) {
        if (!c.checks[i])
            continue;
        // The checks share one title, written with the first ticked check; writing it clears the
        // flag, so later checks add no further title.
        if (first)
            title(texts.text(mtx("General"), mtx("General Operation Tests")));
        records.CreateGeneralTest(mtx("5"), QString(),
                                  texts.text(mtx(checks[i].titleKey), mtx(checks[i].title)), mtx("YES"),
                                  texts.text(mtx(checks[i].promptKey), mtx(checks[i].prompt)), QString());
    }

    const bool sweep = !c.linRange.trimmed().isEmpty() && !c.linStep.trimmed().isEmpty();
    for (const auto& row : meterRows()) {
        if (used(row.id)) {
            title(texts.text(mtx(row.titleKey), mtx(row.title)));
            CreateMeterTest(records, texts, codeOf(row.id), mtx(row.digit));
        }
        // The sweep gets its own section directly after that of its row. It needs both range and
        // step, as without them there would be a title with no tests beneath it.
        if (row.hasLinearity && c.linearity == row.id && sweep) {
            title(texts.text(mtx("Linearity"), mtx("Linearity")));
            CreateMeterTest(records, texts, mtx("LIN"), mtx("1"));
        }
    }
}

void MeterWizard::CreateMeterTest(WizardRecords& records, const WizardTexts& texts, const QString& code,
                                  const QString& /*digit*/) {
    const MeterChoices& c = choices;
    // Must come before the search by row code, which does not know "LIN". The swept row comes from
    // the linearity choice, and each point becomes a record with the same range.
    if (code == u"LIN") {
        if (!c.linearity)
            return;
        for (const double point : LinearityPoints())
            writeTest(records, texts, code, *c.linearity, c.linRange.trimmed(), point);
        return;
    }
    const auto id = rowOfCode(code);
    if (!id)
        return;
    const MeterRowChoice& r = c.row(*id);
    if (!r.rangesChosen())
        return;
    // The ranges are written in the order chosen, so a low choice that stands after the high one
    // in the list is walked downwards.
    const int step = r.high < r.low ? -1 : 1;
    // Below a highest range of "1000V" the meter's "750V" range is not tested.
    const bool skip750 = *id == MeterRowId::ACV && r.highText() == u"1000V";
    // The end test follows the writing, so the high range is included and equal choices give
    // exactly one test.
    for (int i = r.low;; i += step) {
        const QString range = r.entry(i);
        if (!(skip750 && range == u"750V"))
            writeTest(records, texts, code, *id, range, std::nullopt);
        if (i == r.high)
            break;
    }
}

QString linearityPointText(double point) {
    // The fixed format avoids an exponent, and the shortest form adds no padding zeros.
    QString text = QString::number(point, 'f', QLocale::FloatingPointShortest);
    // A negative zero would otherwise show its sign in the test value.
    if (text == u"-0")
        return mtx("0");
    // The zero before the point is dropped: 0.5 becomes ".5" and -0.5 becomes "-.5", where the
    // removal starts behind the sign.
    if (text.startsWith(mtx("0.")))
        text.remove(0, 1);
    else if (text.startsWith(mtx("-0.")))
        text.remove(1, 1);
    return text;
}

// Fills one record from the row, the range and, for a sweep, the point, which must be given when
// the code is "LIN" because it is read without a test. For other codes the value comes from
// meterTestValue.
void MeterWizard::writeTest(WizardRecords& records, const WizardTexts& texts, const QString& code,
                            MeterRowId row, const QString& range, std::optional<double> point) {
    using T = TestInformation;
    const MeterChoices& c = choices;
    const MeterRowInfo& info = meterRow(row);
    const MeterRowChoice& r = c.row(row);
    const bool linearity = code == u"LIN";
    const bool source = info.source;
    // The workstation choice has an effect only on the process page.
    const bool workstation = process_ && c.workstation;

    TestInformation& rec = records.NewRecord(true);
    // A text that does not fit does not stop the record: the field is left out and a message
    // naming the test and the field is kept for writerMessages.
    const auto set = [&](common::repositories::Text T::*field, const QString& text, const char* name) {
        if (!WizardRecords::SetField(rec, field, text))
            messages_ << QStringLiteral("Test %1: '%2' does not fit %3 and was left out.")
                             .arg(common::repositories::text(rec.TEST_NUMBER), text, mtx(name));
    };

    // The words of titles and prompts; the process calibrator's English prompts say "range".
    const bool ownRange = texts.translated({"Range"});
    const QString word = texts.text(mtx("Range"), mtx("Range"));
    const QString promptWord = ownRange ? word : (process_ ? mtx("range") : mtx("Range"));
    const QString select = texts.text(mtx("Select"), mtx("Select"));
    const QString freqText = r.freq.trimmed();

    QString function = mtx(info.digit);
    if (row == MeterRowId::DCIS && !workstation)
        function = mtx("2");
    set(&T::TEST_FUNCTION, function, "TEST_FUNCTION");
    set(&T::TEST_TYPE, source ? mtx("3") : mtx("2"), "TEST_TYPE");

    QString title, prompt;
    const QString linKind = row == MeterRowId::DCV || row == MeterRowId::DCI   ? mtx(" D.C. ")
                            : row == MeterRowId::ACV || row == MeterRowId::ACI ? mtx(" A.C. ")
                                                                               : mtx(" ");
    if (linearity) {
        title = texts.translated({"Linearity"}) ? range + u' ' + texts.text(mtx("Linearity"), {})
                                                : range + mtx(" Linearity");
        prompt = select + u' ' + range + linKind + promptWord;
    } else if (row == MeterRowId::DCVS || row == MeterRowId::DCIS) {
        title = range + mtx(" D.C. ") + word;
        prompt = select + u' ' + range +
                 (row == MeterRowId::DCVS ? mtx(" DCV Source ") : mtx(" DCI Source ")) + promptWord;
    } else if (row == MeterRowId::DCV || row == MeterRowId::DCI) {
        title = range + mtx(" D.C. ") + word;
        prompt = select + u' ' + range + mtx(" D.C. ") + promptWord;
    } else if (row == MeterRowId::ACV || row == MeterRowId::ACI) {
        title = range + mtx(" A.C. @ ") + freqText + mtx("Hz");
        // A title may have 20 characters. "200mV A.C. @ 1000Hz" has 19 and stays; with 100000 it
        // would have 21, so the frequency gives way to the range word.
        if (title.size() > 20)
            title = range + mtx(" A.C. ") + word;
        prompt = select + u' ' + range + mtx(" A.C. ") + promptWord;
    } else {
        title = range + u' ' + word;
        prompt = select + u' ' + range + u' ' + promptWord;
    }
    set(&T::TEST_TITLE, title, "TEST_TITLE");

    const RangeParts parts = splitRange(range);
    // A sweep passes "LIN" and takes only the decimals from this result, since its value is the
    // point itself. For DCV on 200mV with "1900" the result is "190.0" with 1 decimal.
    const auto value = meterTestValue(parts, code, LeadDigit(), TailDigits(), c.testValue);
    QString testValue;
    if (linearity)
        testValue = linearityPointText(*point) + parts.unit;
    else if (value)
        testValue = value->value + parts.unit;
    // A range number that the table does not know leaves the test value and the decimals unset in
    // the record.
    if (!testValue.isEmpty())
        set(&T::TEST_VALUE, testValue, "TEST_VALUE");
    if (value)
        set(&T::NUMBER_OF_DECIMAL_PLACES, QString::number(value->decimals), "NUMBER_OF_DECIMAL_PLACES");

    // The order of the tests sets the priority: a source keeps "3" even with the keyboard chosen,
    // and the keyboard overrides the "4" of resistance, capacitance and frequency. A frequency
    // sweep stays at "1", while a resistance sweep keeps "4".
    QString input = mtx("1");
    if (source)
        input = mtx("3");
    else if (c.keyboard)
        input = mtx("2");
    else if (row == MeterRowId::OHMS || row == MeterRowId::CAPS || row == MeterRowId::FREQ)
        input = linearity && row != MeterRowId::OHMS ? mtx("1") : mtx("4");
    set(&T::INPUT_METHOD, input, "INPUT_METHOD");
    // The field is set only when the text reads as a number, and then from the number and not the
    // typed text.
    if (info.hasFrequency)
        if (const auto hz = typedNumber(freqText))
            set(&T::FREQUENCY, storedNumber(*hz), "FREQUENCY");
    set(&T::UNCERTAINTIES, QString(), "UNCERTAINTIES");
    set(&T::WAVEFORM, QString(), "WAVEFORM");
    set(&T::GRATICULE_HEIGHT, QString(), "GRATICULE_HEIGHT");
    set(&T::INST_RANGE, range, "INST_RANGE");
    set(&T::PCT_READING, r.read, "%READING");
    set(&T::PCT_FULL_SCALE, r.rng, "%FULL_SCALE");
    // The field has two uses: a measuring row stores its number of counts here, a source row its
    // test value, or "10V" at the workstation.
    if (source)
        set(&T::METER_RANGE, workstation ? mtx("10V") : testValue, "METER_RANGE");
    else
        set(&T::METER_RANGE, r.cnt, "METER_RANGE");

    // Without a table value the tolerance is calculated with 0 decimals. Source rows pass empty
    // counts to it, as METER_RANGE holds no counts for them.
    const int decimals = value ? value->decimals : 0;
    set(&T::TOLERANCE_PCT, QString(), "TOLERANCE(%)");
    set(&T::TOLERANCE_PLUS_VALUE,
        CalcTolValueCounts(testValue, range, source ? QString() : r.cnt, r.read, r.rng, decimals),
        "TOLERANCE(+VALUE)");
    set(&T::TOLERANCE_MINUS_VALUE, source && workstation ? mtx("1") : QString(), "TOLERANCE(-VALUE)");
    set(&T::PROMPT_BEFORE_TEST, mtx("1"), "PROMPT_BEFORE_TEST");
    set(&T::BEFORE_TEST_PROMPT, prompt, "BEFORE_TEST_PROMPT");
    set(&T::CAL_INSTRUMENT, source && workstation ? mtx("NY") : mtx("0"), "CAL_INSTRUMENT");
    set(&T::PROCEED_ON_PASS, mtx("N"), "PROCEED_ON_PASS");
    set(&T::PRINT_RESULTS, mtx("1"), "PRINT_RESULTS");
    // The commands depend on the section code and the finished test value, so this has to follow
    // the steps that build the value.
    if (workstation) {
        set(&T::Pre_Com, workstationCommands(code, testValue), "Pre_Com");
        if (source)
            set(&T::FORMULATION, mtx("X*1"), "FORMULATION");
    }
}

} // namespace stenrow::wizards
