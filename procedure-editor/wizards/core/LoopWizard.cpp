/*
 * Turns the choices of the loop impedance page into procedure records: the general checks first,
 * then one section per range column with a test for each ticked resistance. validate() reports
 * what is missing and rewrites the boxes in stored form. It also empties blank ranges, which
 * writeSections() relies on to skip a column. CreateLoopTest() fills the records of one column and
 * takes the number of decimals from ResolutionDecimals(). These steps share choices, and messages_
 * is handed to the field writer of each test.
 */
#include "procedure-editor/wizards/core/LoopWizard.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/ValueScanning.h"
#include "procedure-editor/wizards/core/AccuracyBoxes.h"
#include "procedure-editor/wizards/core/PageBoxes.h"

#include <algorithm>

namespace stenrow::wizards {

// Numbers without a unit, to which CreateLoopTest() appends "R". The index is also the second
// index of RangeCheck, so a new order here changes which point a tick stands for.
const std::array<const char*, kLoopPoints> kLoopPointValues = {"0", "0.05", "0.1", "0.22", "0.33", "0.5",
                                                               "1", "5",    "10",  "100",  "1000"};
const std::array<const char*, 3> kLoopRanges = {"20R", "200R", "2000R"};
const std::array<const char*, 4> kLoopResolutions = {"0.01R", "0.1R", "1R", "10R"};
const std::array<const char*, 6> kLoopCounts = {"0", "1", "2", "3", "4", "5"};
namespace {

// The first lines of the box that names a field the loop writers could not write.
const QString kLoopErrorLead =
    QStringLiteral("The following error occurred while creating the LOOP tests :\r\r");

} // namespace

// This is the order of AddTestCheck. The procedure has another order, which writeSections()
// reaches through the box number in its own table.
const std::array<const char*, kLoopChecks> kLoopCheckCaptions = {"Display Check", "Indicator Check",
                                                                 "Controls Check"};

int ResolutionDecimals(const QString& resolution) {
    // The leading blank stops the loop when the text has no digit, so back() is not called on an
    // empty string. "R" leaves " " as the number and "R" as the suffix.
    QString number = QLatin1Char(' ') + resolution;
    QString suffix;
    while (number != u" " && !number.back().isDigit()) {
        suffix.prepend(number.back());
        number.chop(1);
    }
    const double factor = suffix.isEmpty() ? 1.0 : UnitPrefixFactor(suffix.left(1));
    // Fifteen fixed decimals hide binary rounding, and the loop then cuts the zeros behind the
    // point. "50mR" is 50 * 0.001, printed as 0.050000000000000 and cut to 0.05: 2 decimals. The
    // loop stops once the point is gone, so 10 keeps its zero and gives 0 decimals.
    QString shortest = QString::number(common::text::ReadStoredNumber(number).value * factor, 'f', 15);
    while (shortest.contains(QLatin1Char('.')) &&
           (shortest.endsWith(QLatin1Char('0')) || shortest.endsWith(QLatin1Char('.'))))
        shortest.chop(1);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    // The result is capped at 8 decimals, however fine the resolution.
    return point < 0 ? 0 : static_cast<int>(std::min<qsizetype>(8, shortest.size() - point - 1));
}

const WizardSlots& LoopWizard::pageSlots() const {
    return *wizardSlots(Wizard::Loop);
}

// A column number out of range is ignored. The ticks change even in a column without a range,
// where they affect neither the count nor the records.
void LoopWizard::SelectColumn(int column, bool ticked) {
    if (column >= 0 && column < kLoopColumns)
        choices.RangeCheck[static_cast<size_t>(column)].fill(ticked);
}

QStringList LoopWizard::validate(const WizardTexts& texts) {
    QStringList lines;
    LoopChoices& c = choices;
    bool anyRange = false;
    for (size_t i = 0; i < kLoopColumns; ++i) {
        QString& range = c.Range[i];
        if (range.trimmed().isEmpty()) {
            // A blank range means that the column is not in use, so its ticks and resolution go
            // unchecked. It is made truly empty because writeSections() tests isEmpty() and would
            // take a lone blank for a range.
            range.clear();
            continue;
        }
        anyRange = true;
        if (!storeQuantity(range, utf8("R")))
            lines << validationLine(utf8("The range '") + range + utf8("' must be a resistance (\"20R\")."));
        if (!anyTicked(c.RangeCheck[i]))
            lines << validationLine(
                texts.translated({"ValMsg"})
                    ? range + QLatin1Char(' ') + texts.text(utf8("ValMsg"), {})
                    : range + utf8(" Range : At least one resistance value should be selected."));
        if (c.Res[i].trimmed().isEmpty())
            lines << validationLine(texts.translated({"ResMsg"})
                                        ? range + QLatin1Char(' ') + texts.text(utf8("ResMsg"), {})
                                        : range + utf8(" Range : A resolution should be selected."));
        else if (!storeQuantity(c.Res[i], utf8("R")))
            lines << validationLine(range + utf8(" Range : The resolution '") + c.Res[i] +
                                    utf8("' must be a resistance (\"0.01R\")."));
    }
    // Without a range the build would have no loop test to count.
    if (!anyRange)
        lines << validationLine(utf8("At least one range should be selected."));
    if (c.ReadingText.trimmed().isEmpty())
        lines << validationLine(texts.text(
            utf8("SpecReadMsg"), utf8("The instrument specification (% reading) should be entered.")));
    if (c.ReadingText.trimmed().isEmpty() && c.RangeText.trimmed().isEmpty())
        lines << validationLine(texts.text(
            utf8("SpecRangeMsg"), utf8("The instrument specification (% range) should be entered.")));
    if (!storePercent(c.ReadingText))
        lines << validationLine(
            namingBox(utf8("The instrument specification (% reading) must be a number."), c.ReadingText));
    if (!storePercent(c.RangeText))
        lines << validationLine(
            namingBox(utf8("The instrument specification (% range) must be a number."), c.RangeText));
    // The counts may be left blank. The check is the one of the percent boxes, used here on a
    // plain number.
    if (!c.CountsCombo.trimmed().isEmpty() && !storePercent(c.CountsCombo))
        lines << validationLine(
            namingBox(utf8("The instrument specification (counts) must be a number."), c.CountsCombo));
    return lines;
}

QStringList LoopWizard::uncertaintyLines() const {
    return {utf8("Loop Impedance")};
}

// Counts loop tests only: the general checks are left out, as are ticks in a column without a
// range. Two columns in use with 11 and 4 ticked points give 15.
int LoopWizard::countTests() const {
    int count = 0;
    for (size_t i = 0; i < kLoopColumns; ++i)
        if (!choices.Range[i].trimmed().isEmpty())
            count += static_cast<int>(
                std::count(choices.RangeCheck[i].begin(), choices.RangeCheck[i].end(), true));
    return count;
}

void LoopWizard::writeSections(WizardRecords& records, const WizardTexts& texts) {
    messages_.clear();
    bool first = true;
    // One flag serves all sections, so each title but the first gets a blank line before it,
    // whether the procedure opens with the checks or with a range.
    const auto title = [&](const QString& text) {
        if (!first)
            records.CreateBlankLine();
        first = false;
        records.CreateTitleTest(text);
    };
    // The checks in the order Indicator, Display, Controls.
    struct Check {
        size_t box;
        const char *title, *titleKey, *prompt, *promptKey;
    };
    static const Check checks[] = {
        {1, "Indicator check", "Indicator Check", "Do the indicators function correctly?", "IndPrompt"},
        {0, "Display check", "Display Check", "Does the display function correctly?", "DispPrompt"},
        {2, "Controls check", "Controls Check", "Do the controls function correctly?", "ContPrompt"},
    };
    const auto& ticked = choices.AddTestCheck;
    if (std::any_of(ticked.begin(), ticked.end(), [](bool b) { return b; })) {
        title(utf8("General Operation Tests"));
        for (const Check& check : checks)
            if (ticked[check.box])
                CreateGeneralTest(records, utf8("5"), QString(),
                                  texts.text(utf8(check.titleKey), utf8(check.title)), utf8("YES"),
                                  texts.text(utf8(check.promptKey), utf8(check.prompt)));
    }
    for (int number = 1; number <= kLoopColumns; ++number) {
        const QString& range = choices.Range[static_cast<size_t>(number - 1)];
        if (range.isEmpty())
            continue;
        title(range + utf8(" Range"));
        CreateLoopTest(records, number);
    }
}

// The title is cut to 20 characters. The English titles are shorter than that, but a longer
// translation loses its end.
void LoopWizard::CreateGeneralTest(WizardRecords& records, const QString& type, const QString& function,
                                   const QString& title, const QString& value, const QString& prompt) {
    using T = TestInformation;
    TestInformation& r = records.NewRecord(true);
    RecordFields set(r, messages_, kLoopErrorLead);
    set(&T::TEST_TYPE, type, "TEST_TYPE");
    set(&T::TEST_FUNCTION, function, "TEST_FUNCTION");
    set(&T::TEST_TITLE, title.left(20), "TEST_TITLE");
    set(&T::TEST_VALUE, value, "TEST_VALUE");
    set(&T::PROMPT_BEFORE_TEST, utf8("2"), "PROMPT_BEFORE_TEST");
    set(&T::BEFORE_TEST_PROMPT, prompt, "BEFORE_TEST_PROMPT");
    set(&T::PRINT_RESULTS, utf8("1"), "PRINT_RESULTS");
}

// Writes one record for each ticked point of the column. Columns are numbered from 1 here, and a
// number outside them writes nothing. The box texts go in as they stand, so validate() must have
// brought them to stored form.
void LoopWizard::CreateLoopTest(WizardRecords& records, int number) {
    using T = TestInformation;
    if (number < 1 || number > kLoopColumns)
        return;
    const size_t column = static_cast<size_t>(number - 1);
    const LoopChoices& c = choices;
    const QString& range = c.Range[column];
    // Worked out once per column and used both for the record's decimals and for the tolerance, so
    // that the two agree.
    const int decimals = ResolutionDecimals(c.Res[column]);
    for (size_t i = 0; i < kLoopPoints; ++i) {
        if (!c.RangeCheck[column][i])
            continue;
        TestInformation& r = records.NewRecord(true);
        RecordFields set(r, messages_, kLoopErrorLead);
        // With range "20R" and resolution "0.01R", the point at index 3 gives the title and value
        // "0.22R", 2 decimals and the prompt "Select 20R Range".
        const QString value = utf8(kLoopPointValues[i]) + utf8("R"); // always with "."
        set(&T::TEST_TYPE, utf8("A"), "TEST_TYPE");
        set(&T::TEST_FUNCTION, utf8("1"), "TEST_FUNCTION");
        set(&T::TEST_TITLE, value, "TEST_TITLE");
        set(&T::TEST_VALUE, value, "TEST_VALUE");
        set(&T::INPUT_METHOD, utf8("2"), "INPUT_METHOD");
        set(&T::INST_RANGE, range, "INST_RANGE");
        set(&T::PCT_READING, c.ReadingText, "%READING");
        set(&T::PCT_FULL_SCALE, c.RangeText, "%FULL_SCALE");
        set(&T::METER_RANGE, c.CountsCombo, "METER_RANGE");
        set(&T::NUMBER_OF_DECIMAL_PLACES, QString::number(decimals), "NUMBER_OF_DECIMAL_PLACES");
        set(&T::TOLERANCE_PLUS_VALUE,
            CalcTolValueCounts(value, range, c.CountsCombo, c.ReadingText, c.RangeText, decimals),
            "TOLERANCE(+VALUE)");
        set(&T::PROMPT_BEFORE_TEST, utf8("1"), "PROMPT_BEFORE_TEST");
        set(&T::BEFORE_TEST_PROMPT, utf8("Select ") + range + utf8(" Range"), "BEFORE_TEST_PROMPT");
        set(&T::CAL_INSTRUMENT, utf8("0"), "CAL_INSTRUMENT");
        set(&T::PROCEED_ON_PASS, utf8("N"), "PROCEED_ON_PASS");
        set(&T::PRINT_RESULTS, utf8("1"), "PRINT_RESULTS");
    }
}

} // namespace stenrow::wizards
