#pragma once
// The fixed data of the multimeter and process-calibrator pages, as tables: the function
// rows (their codes, digits, titles and statement names), the display counts, the range
// digit of each count, the range and linearity lists, the test value placed in a range for
// the meter's counts, the spin steps and the workstation's routing commands.

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace stenrow::wizards {

// The page's rows: seven measuring functions, then the process calibrator's two sources.
enum class MeterRowId { DCV, ACV, DCI, ACI, OHMS, CAPS, FREQ, DCVS, DCIS };
inline constexpr int kMeterRows = 9;
inline constexpr int kMeasuringRows = 7;

struct MeterRowInfo {
    MeterRowId id;
    const char* code;      // the control prefix and section code ("DCV")
    const char* digit;     // TEST_FUNCTION of its tests
    const char* title;     // the section's title
    const char* titleKey;  // its key in the page's language table
    const char* statement; // the uncertainty statement it names in Uncert_State
    bool hasCounts;        // a "No. Of Counts" box (the sources have none)
    bool hasFrequency;     // ACVFREQ, ACIFREQ
    bool hasLinearity;     // an option button of the linearity choice
    bool source;           // a process calibrator's source row
    const char* linOption; // the linearity option's name ("DCVLIN"), or ""
};

const std::array<MeterRowInfo, kMeterRows>& meterRows();
const MeterRowInfo& meterRow(MeterRowId id);
inline int rowIndex(MeterRowId id) {
    return static_cast<int>(id);
}

// RESLIST: the 20 display counts, "999" to "4999999".
const QStringList& displayCounts();
// The first digit of the ranges for `counts` ("1999" gives "2", "999" gives "1"); nullopt
// for a text that is not one of the display counts.
std::optional<QString> rangeDigitOf(const QString& counts);

// A row's LOW and HIGH lists for range digit `d`: an empty entry, then its ranges.
QStringList rangeEntries(MeterRowId row, const QString& d);
// LINRANGE and LINSTEP for the linearity option of `row`: an empty entry, then the entries.
QStringList linearityRanges(MeterRowId row, const QString& d);
QStringList linearitySteps(MeterRowId row);

// A range text split at its unit: the characters after its last digit ("200mV": "200",
// "mV"; "1000V": "1000", "V"; a text without digits is all unit).
struct RangeParts {
    QString number;
    QString unit;
};
RangeParts splitRange(const QString& range);

// The test value of a range for the meter's counts: `lead` is the Actual Test Value's first
// digit (empty for counts beginning with 9), `tail` the number of its other digits, `actual`
// the Actual Test Value itself. The value carries no unit. nullopt for a range number the
// table does not know.
struct MeterValue {
    QString value;
    int decimals = 0;
};
std::optional<MeterValue> meterTestValue(const RangeParts& range, const QString& section, const QString& lead,
                                         int tail, const QString& actual);

// The Actual Test Value's spin: the step of a multiplier text ("x10": 10), and the value after
// a press down or up (unchanged at a limit), zero-padded to the width of the counts.
int spinStep(const QString& multiplier);
QString spinTestValue(const QString& value, const QString& counts, int step, bool up);
// MultCombo: one of "x1", "x10", "x100", "x1000", else "x1".
QString normalisedMultiplier(const QString& text);

// The workstation's routing commands of a process calibrator test (Pre_Com): the relay and
// display lines of section `section` for the test value `testValue`, each ending in CR LF,
// then the release line.
QString workstationCommands(const QString& section, const QString& testValue);

} // namespace stenrow::wizards
