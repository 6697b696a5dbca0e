/*
 * Works out from one stored test record what the editor has to show, without touching the window
 * or the record. showTest builds the lists first, because the selections that follow are checked
 * against their lengths. A function, type or print code that fails its check leaves its selection
 * unset and adds a line to errors, and the rest is still filled in. Fields that no branch sets
 * keep the defaults of TestDisplay.
 */
#include "procedure-editor/editor/core/TestDisplay.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace stenrow {

using common::repositories::text;
using common::schema::TestType;

namespace {

// Drops any fraction and gives 0 for unreadable text, so an empty function falls outside the
// number ranges tested below.
int number(const QString& t) {
    return common::text::ReadStoredNumber(t).truncated<int>().value_or(0);
}

// True for a unit such as "OHMR4"; the case must match.
bool endsInFourWire(const QString& t) {
    return t.size() > 1 && t.endsWith(u"R4");
}

} // namespace

QString displayErrorText(const QString& description) {
    return QStringLiteral("Stenrow encountered the following error while updating the display :\r\r") +
           description + QStringLiteral("\r\rClick OK to continue.");
}

// The function is kept both as text and as a number: exact comparisons use the text, ranges use f.
TestDisplay showTest(const common::repositories::TestInformation& r, const DisplayInputs& in) {
    TestDisplay d;
    const QString type = text(r.TEST_TYPE).trimmed().toUpper();
    const QString function = text(r.TEST_FUNCTION).trimmed();
    const int f = number(function);
    const auto testType = common::schema::testTypeFromCode(type);

    // The lists.
    d.typeEntries = testTypeEntries(in.names);
    // An unknown type leaves the function list empty, and the function selection below then
    // reports no error of its own.
    if (testType)
        d.functionEntries = functionEntries(*testType, in.levelledScopeCalibrator, in.names);
    d.printLines = type == u"6";
    d.printEntries = printEntries(d.printLines, in.names, in.blankLineCaption, in.pageBreakCaption);

    // Check boxes from CAL_INSTRUMENT and the four-wire units.
    const QString cal = text(r.CAL_INSTRUMENT);
    // A lone "Y" does not count; something must stand before it, as in "1Y".
    d.dual = cal.size() > 1 && cal.endsWith(QLatin1Char('Y'));
    d.fourWireVisible = type == u"2" || type == u"3";
    // The four-wire unit is looked for in TEST_VALUE for type "2" and in METER_RANGE for type "3".
    if (type == u"2")
        d.fourWire = endsInFourWire(text(r.TEST_VALUE));
    else if (type == u"3")
        d.fourWire = endsInFourWire(text(r.METER_RANGE));
    d.peakVisible = type == u"3";

    // The function selection.
    if (const auto entry = functionEntryFor(function)) {
        // An entry can be valid in general and still lie beyond this type's list; selecting it
        // would point past the end. With 3 entries, index 3 is already an error.
        if (*entry < d.functionEntries.size())
            d.functionEntry = entry;
        else if (!d.functionEntries.isEmpty()) // a type without functions has nothing to select
            d.errors.push_back(
                QStringLiteral("TEST_FUNCTION '%1' names no entry of the function list.").arg(function));
    }
    d.accuracyControls = !(type == u"8" && function == u"4");

    // The type selection. A code outside the set selects nothing and is kept as stored
    // until the user chooses a type.
    const auto typeEntry = typeEntryFor(type);
    // An empty type selects nothing and is no error, as a blank test has none yet.
    if (typeEntry && *typeEntry < d.typeEntries.size())
        d.typeEntry = typeEntry;
    else if (!type.isEmpty())
        d.errors.push_back(QStringLiteral("TEST_TYPE '%1' names no entry of the test type list.").arg(type));

    // Options from their codes.
    d.input = inputOptionFor(text(r.INPUT_METHOD));
    d.helpScreen = text(r.PROMPT_BEFORE_TEST).trimmed() == u"1";
    const QString pop = text(r.PROCEED_ON_PASS).trimmed();
    // Any code other than empty or "N" turns autostep on.
    d.autostep = !(pop.isEmpty() || pop == u"N");
    if (const auto entry = printEntryFor(d.printLines, text(r.PRINT_RESULTS));
        entry && *entry >= 0 && *entry < d.printEntries.size())
        d.printEntry = entry;
    else
        d.errors.push_back(QStringLiteral("PRINT_RESULTS '%1' names no entry of the print type list.")
                               .arg(text(r.PRINT_RESULTS).trimmed()));
    d.instrumentRange = text(r.INST_RANGE);
    const QString standard = text(r.TOLERANCE_MINUS_VALUE).trimmed();
    d.defaultStandard = standard.isEmpty() || standard == u"0";
    // The length test is needed because contains also accepts an empty string and a run such as
    // "12".
    d.uncertaintyLines = type.size() == 1 && QStringLiteral("123789AB").contains(type);

    // Oscilloscope rows.
    if (type == u"1") {
        QString frequency = text(r.FREQUENCY);
        // Removes only leading spaces; whatever follows the value stays.
        while (frequency.startsWith(QLatin1Char(' ')))
            frequency.remove(0, 1);
        d.amplitudeFrequency = frequency;
        d.graticuleHeight = text(r.GRATICULE_HEIGHT);
        d.waveEntry = waveEntryFor(text(r.WAVEFORM));
    }

    // The pass/fail answers.
    const bool bandwidthCheck = type == u"1" && function == u"3" && in.levelledScopeCalibrator;
    // Outside these two cases answer keeps its default and says nothing about TEST_VALUE;
    // passOptions tells the window whether to use it.
    if (type == u"5" || bandwidthCheck) {
        d.passOptions = true;
        const QString value = text(r.TEST_VALUE).trimmed();
        // Only "NO" and "PASS" are recognised, so an empty or unexpected value shows as Yes.
        d.answer = value == u"NO" ? PassAnswer::No : value == u"PASS" ? PassAnswer::Pass : PassAnswer::Yes;
        d.passNoAndPassVisible = type == u"5";
    }

    // Covers functions 13 to 22 and 24 to 27 for every type, and any function above 0 for type
    // "B". Function 23 is left out unless the type is "B".
    d.selectorVisible = (f > 12 && f < 23) || (f > 23 && f < 28) || (type == u"B" && f > 0);

    // The DMM caption and what stands beside it.
    if (f >= 24 && f <= 27) {
        d.dmmCaption = QStringLiteral("Voltage");
        // Within 24 to 27, only 24 and 25 show the power current, while all four show the voltage.
        d.powerCurrentVisible = f <= 25;
        d.voltageVisible = true;
    } else if (type == u"9" && function == u"1") {
        d.dmmCaption = QStringLiteral("Trip Time");
    } else if (type == u"9" && function == u"2") {
        d.dmmCaption = QStringLiteral("Trip Current");
    }

    if (type == u"B") {
        d.pressureInputEntry = pressureInputEntryFor(text(r.WAVEFORM));
        // An empty function gives f = 0, so readback is visible for it too.
        d.readbackVisible = f != 2;
        // An empty Readback_Inst gives entry 0. The number is not compared with the length of a
        // list here.
        if (d.readbackVisible)
            d.readbackEntry = number(text(r.Readback_Inst));
    }

    const QString autoUnits = text(r.AutoUnits).trimmed();
    // Empty means on for the automatic units but off for peak below, so the two tests are not
    // interchangeable.
    d.autoUnits = autoUnits.isEmpty() || autoUnits == u"1";
    const QString noise = text(r.Noise).trimmed();
    d.peak = !(noise.isEmpty() || noise == u"0");
    // The mark counts wherever it stands in the text, not just at the start.
    d.editDuringCalibration = text(r.BEFORE_TEST_PROMPT).contains(u"<Q>");
    d.generalAccuracyLayout = type == u"4";

    const QString delay = text(r.DELAY_BEFORE_MEASUREMENT);
    // One stored delay text supplies both the option and its number, so both must be read from the
    // same field.
    d.stability = stabilityOptionFor(delay);
    d.stabilityNumber = stabilityNumberFor(delay);
    return d;
}

} // namespace stenrow
