#pragma once
// The editor's check of a value text typed as a number, an optional SI prefix letter and a
// unit ("10mV", "1.5kHz", "2V/DIV", "25°C"), and the degree sign that users type as an
// apostrophe. Reading such a text as a number is ValueScanning.h's work; this only decides
// whether the text has that form.

#include "procedure-editor/editor/core/TestScreen.h"

#include <optional>
#include <QString>

namespace stenrow {

struct ValueScan {
    bool refused = false; // TestErrorFlag: the text is not a number with its unit
    // ScanUnitLength: how many characters at the end were taken as prefix and unit;
    // nullopt when the scan left it as it was (a text of fewer than two characters).
    std::optional<int> ScanUnitLength;
};

// SCANVALUE of `ScanText` for a test of the given codes (compared without surrounding
// blanks):
// - a text of fewer than two characters passes only for a meter test (type "2") or a power
//   factor (function "27");
// - a last digit other than "4" (of the four-wire "R4") is refused unless the function is
//   resistance ("5");
// - the unit part is "Hz" (or prefix + "Hz": the character before "z" is not examined),
//   "V/DIV" in any case with an optional prefix, "'C" or "°C", or else every character that
//   is not a digit, sign or separator; a lone prefix letter is refused, and a unit of two or
//   more letters ending in V, A, R or F (or of two ending in H) must start with a prefix
//   letter, except for a meter test or a VA power test (function "25");
// - the number part (the text before the unit) allows one leading sign and one separator
//   ("." or ","); any other character, a letter inside the number as in "1k5V" included,
//   is refused, and so is a text that is all unit.
ValueScan SCANVALUE(const QString& ScanText, const QString& testType, const QString& testFunction);

// AutoCharCheck: the first apostrophe of the title becomes "°" (one per call); in the value,
// ranges, zero, uncertainty and accuracy texts a text holding "'C" is cut at its first
// apostrophe and "°C" appended, except for a phase-angle test (type "2", function "26"),
// where a last apostrophe becomes "°".
void AutoCharCheck(TestScreen& screen);

// One of "+", ",", "-", "." or a digit.
bool isNumberCharacter(QChar c);
// "0" to "9".
inline bool isDigitChar(QChar c) {
    return c >= u'0' && c <= u'9';
}
// The text without its leading blanks (blanks only, as the stored texts are compared).
QString withoutLeadingBlanks(const QString& text);

} // namespace stenrow
