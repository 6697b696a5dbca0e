#pragma once
// The editor's syntax check of a test's formula (FORMULATION): "X" the reading, "T<n>" the
// result of test n, "Z" the calibrator's zero, "N=" the nominal value, "E<n>" a traceability
// slot's value, and the operators + - / *. It scans tokens (an operand with the operator
// after it), not a grammar: the run evaluates formulas with its own evaluator, and the check
// keeps to what the editor has always accepted.

#include <QString>

namespace stenrow {

// CheckFormula: examines `formula` and consumes it (the caller passes a copy); each finding
// appends its message and a carriage return to `ErrorContext`. True (TestErrorFlag) when
// anything was found. A formula without any of + - * / = is accepted unchecked. What users
// see of the scheme: an operator that ends the formula after an operand ("X-") passes, one
// standing alone at the end ("X-+") does not; a test reference without its number is found
// only at the very end ("X+T"); after the first token "X" and "P" split the rest into
// one-character tokens.
bool CheckFormula(QString& formula, QString& ErrorContext);

} // namespace stenrow
