#pragma once
// The total accuracy (+) of a test, worked out from its accuracy terms while the user types
// them, and the current a power test needs from the calibrator. Both are pure: the editor
// window passes the texts of its boxes and writes what comes back.
//
// Texts that programs read later (the accuracy, the current) are always written with "." as
// the decimal sign; the terms are read as stored, with either "." or "," (one number that
// groups its digits read whole, one that cannot be read whole giving no total).

#include "common/lang/LanguageTable.h"

#include <optional>
#include <QString>

namespace stenrow {

// The boxes the total accuracy is worked out from, as typed.
struct AccuracyTerms {
    QString testType;        // TEST_TYPE
    QString testValue;       // TEST_VALUE, such as "10.5mV" or "100R4"
    QString pctReading;      // %READING
    QString range;           // INST_RANGE
    QString pctFullScale;    // %FULL_SCALE
    QString zero;            // INST_ZERO: a zero term or a total typed directly; "-" makes the total negative
    QString counts;          // METER_RANGE as display counts
    QString valueDecimals;   // NUMBER_OF_DECIMAL_PLACES
    QString readingDecimals; // Read_DP (optional; takes precedence)
    bool autoUnits = false;  // the result chooses its own unit prefix
};

// A calculation that could not be done: the box to show (warning icon).
struct AccuracyError {
    QString title;
    QString text;
};

struct TotalAccuracy {
    // False for the test types that have no total accuracy (oscilloscope, pass / fail,
    // certificate format, none): the field is left as it is.
    bool applies = false;
    // The text for TOLERANCE(+VALUE), such as "1.5mV"; empty when the total is 0 or no term
    // can be read.
    QString accuracy;
    // Set when the calculation was refused; the field is then left as it is.
    std::optional<AccuracyError> error;
};

// The sum of % of reading, % of range, the zero term and (for meter, general, continuity /
// insulation and loop tests) the display counts, written with a unit prefix: the prefix the
// total reaches with Auto Units, the zero term's prefix without. General tests without Auto
// Units do the arithmetic on the bare numbers and keep the value's unit as typed.
TotalAccuracy CalcTotalAccuracy(const AccuracyTerms& terms);

// What a power test (meter functions 24 Watts and 25 VA) needs from the calibrator.
struct PowerTerms {
    QString testValue; // the test power, such as "1kW"
    QString voltage;   // the test voltage, such as "240V"
    QString phase;     // the phase angle in degrees
    QString coilTurns; // the clamp coil's turns; empty when no coil is set
};

struct PowerCurrent {
    // The caption of the current panel: the current ("4.167A"), with the coil note above
    // 20 A, or the too-low / too-high text; empty when the terms are incomplete.
    QString caption;
    // Lines to add to the validation's error list, each ending in a carriage return; empty
    // when the current is within its band.
    QString errorLines;
    double current = 0; // amperes, cut to three decimals; 0 when the terms are incomplete
    // The panel keeps the caption it shows: a language is in use but its power texts could
    // not be read.
    bool keepCaption = false;
};

// `language`: the row of the editor's power texts ([SR ERR2]) in the user's language; a key
// it lacks gives the English text. `languageInUse`: the user works in another language with
// its database; when that row is not loaded the caption is kept as it is, while the error
// lines still come in English, so that the check's verdict never hangs on a translation.
PowerCurrent CalcPowerI(const PowerTerms& terms, const common::lang::LanguageTable& language = {},
                        bool languageInUse = false);

} // namespace stenrow
