#pragma once
// Tolerance of a test from its accuracy specification: per cent of reading, per cent of
// range, a fixed zero term and counts of the last displayed digit.

#include "common/services/DialogService.h"

#include <optional>
#include <QString>
#include <QStringList>

class QSqlRecord;

namespace runval {

// The accuracy fields of the current test record. An absent or Null field is nullopt;
// an empty text counts as absent too.
struct AccuracyInputs {
    QString nominal;                         // the test's nominal text ("10V", "2R4")
    std::optional<QString> percentReading;   // %Reading
    std::optional<QString> percentFullScale; // %Full_Scale
    std::optional<QString> instRange;        // Inst_Range
    std::optional<QString> instZero;         // Inst_Zero
    std::optional<QString> meterRange;       // Meter_Range: counts of the last digit
    std::optional<QString> readDp;           // Read_DP
    std::optional<QString> decimalPlaces;    // NUMBER_OF_DECIMAL_PLACES
    // Fields the record does not hold at all (each is reported once when it is read).
    QStringList missingFields;

    // Reads the fields from a procedure record (field names in any letter case).
    static AccuracyInputs fromRecord(const QSqlRecord& record, const QString& nominalText);
};

struct AccuracyLimit {
    QString text; // "12mV"; "" when the total is 0
    // The multiplier the counts term used (the run's NominalPrefixMultiplier); set only
    // when the counts term was computed.
    std::optional<double> nominalPrefixMultiplier;
};

// Computes the tolerance text. A step that fails shows the "Accuracy Calculation Error"
// box and the calculation goes on with that term at 0.
AccuracyLimit CalcAccuracyLimits(const AccuracyInputs& inputs, common::DialogService& dialogs);

} // namespace runval
