#pragma once
// The pure parts of the line lookup: which standard slot serves a test, its frequency and
// the default template of its type and function.

#include "common/repositories/Records.h"
#include "common/text/CheckedNumbers.h"

#include <optional>
#include <QString>

namespace runval::uncertainty {

// A field of a test whose number no whole number can hold (not finite, or too large), or one
// outside the field's range: the lookups below count it as 0 and name it here, for the
// caller's box.
struct UnusableField {
    QString field; // as the procedure names it: "FREQUENCY", "TOLERANCE(-VALUE)"
    QString text;  // what it holds
    // The field's range, when it has one (a slot's); none: no whole number holds the number.
    std::optional<common::text::WholeRange<int>> range;
};

// The standard slots a test or a template names: 16-bit whole numbers, as the run reads them
// (0: none, by the test's type).
inline constexpr common::text::WholeRange<int> kStandardSlots{0, 32767};

// The standard slot of a test: its TOLERANCE(-VALUE) when that holds a non-zero whole
// number, else by type: meter 1, measurement 2, oscilloscope 3, testers 4, pressure 6;
// 0 when none. A TOLERANCE(-VALUE) whose number is no slot (kStandardSlots) counts as 0 and is named
// in `unusable` (when given).
int TestStandardNumber(const common::repositories::TestInformation& test, UnusableField* unusable = nullptr);

// The test frequency in whole hertz. A measurement test (type 3) carries it in its title:
// the whole number before the first "Hz", with a point or a comma, an optional blank and an
// optional k, M or G ("1.5kHz" is 1500, "50 Hz" is 50). Other types read FREQUENCY. 0 when
// there is none; 0, named in `unusable` (when given), when the number is too large for a
// frequency or not a number.
long TestFrequency(const common::repositories::TestInformation& test, UnusableField* unusable = nullptr);

// The default template of a test type and function ("DCV Source"); empty when none.
QString TemplateNameForTest(const common::repositories::TestInformation& test);

} // namespace runval::uncertainty
