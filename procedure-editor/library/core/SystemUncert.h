#pragma once
// The uncertainty of one test worked out from the system uncertainty table (Labunc.MDB, read
// at start-up into the context's SysUncertTable): the accuracy row of the test's function,
// direction (sourced or measured) and range, combined with the table's zero term.

#include "common/repositories/SystemUncertRepository.h"

#include <QString>

namespace stenrow {

struct SystemUncert {
    QString text;  // "3uV", "750.1uA", "0.75%"; empty when none is worked out
    QString error; // the description of what stopped the calculation; empty when none
    int errorNumber = 0;
};

// The error number of a table row that is missing (Labunc.MDB missing, unreadable or short).
inline constexpr int kSystemUncertRowMissing = 9;

// The 1-based table row for a test, 0 when the test has none. `value` is the test value in
// base units (its absolute value chooses the range row).
int systemUncertRow(const QString& function, const QString& type, double value);

// The uncertainty text of a test of type `type` ("1" to "4"; any other gives none) and
// function `function`, with value text `valueText` and tolerance text `toleranceText`. A
// value ending in "R4" loses its "4" and a tolerance ending in "%" its "%" (both texts are
// changed, as the caller keeps them). `toleranceWeight` weighs the tolerance into the result
// (the conversion passes 0). Prefix letters of values, tolerances and zero terms include "K"
// for kilo. Types "1" with functions "1" and "2" and types "2" to "4" with function "8"
// give a percentage; others an absolute value in the unit of the value with the prefix that
// suits it, rounded to one decimal.
SystemUncert CalcSystemUncert(QString& valueText, QString& toleranceText, const QString& function,
                              const QString& type, const common::repositories::SysUncertTable& table,
                              double toleranceWeight = 0);

// The text of the box that reports a failed calculation.
QString systemUncertErrorText(const SystemUncert& failed);
inline const QString kSystemUncertErrorTitle = QStringLiteral("Uncertainty Calculation Error");

} // namespace stenrow
