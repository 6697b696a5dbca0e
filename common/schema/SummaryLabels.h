#pragma once
// The short labels of test types and functions that the procedure editor's printed summary
// shows in its Type and Func. columns (" DCV", "T/C 'K'", "TRIPC"), by the stored codes of
// TestCodes.h. Kept as data here, beside the codes they label.

#include <QString>

namespace common::schema {

// The type column of a TEST_TYPE code (trimmed): " Scope", " Meter", "Measure", " Manual",
// "Pass/Fail", "  CIT", "  PAT", "  RCD", "  LOOP"; "" for any other.
QString summaryTypeLabel(const QString& testType);

// The function column of a test of type `testType` (not "5" or "6") and TEST_FUNCTION
// `function` (trimmed); `calInstrument` is CAL_INSTRUMENT (resistance "Res[A]" when exactly
// "Y"). "" for a code the type does not label.
QString summaryFunctionLabel(const QString& testType, const QString& function, const QString& calInstrument);

} // namespace common::schema
