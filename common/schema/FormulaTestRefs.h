#pragma once
// Test references inside a test's formula (FORMULATION): an upper-case "T" followed directly
// by decimal digits names the test of that number in the same procedure ("N=T10/E15" names
// test 10; "E15" is a traceability value, not a test). Inserting or deleting a test moves
// the tests after it, and these references move with them.

#include <QString>
#include <vector>

namespace common::schema {

// Rewrites the test references of one formula for an insert (direction n > 0: n tests were
// put in front of test `changedTest`, so every reference to `changedTest` or above goes up by
// n) or a delete (direction -1: test `changedTest` was removed, so every reference above it goes
// down by one). A reference to the deleted test itself is left as it is (see
// FormulaNamesTest). Numbers are written in decimal without leading zeros; everything else,
// and a formula without references, comes back unchanged.
QString ShiftFormulaTestRef(const QString& formula, int direction, int changedTest);

// True when the formula holds a reference to test `number` ("T7" or "T007" for 7).
bool FormulaNamesTest(const QString& formula, int number);

// The test numbers a formula refers to, in the order written.
std::vector<int> FormulaTestRefs(const QString& formula);

} // namespace common::schema
