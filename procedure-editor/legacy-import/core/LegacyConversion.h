#pragma once
// The three converters of the legacy import: one slot of a data set becomes the values of a
// new procedure (its INSTRUMENT_INFORMATION row, its registry row and its TEST_INFORMATION
// rows, numbered 1, 2, 3 ... in order). Reading and converting write nothing: the values go
// to the new-procedure build afterwards, in one transaction. The warnings and recoverable
// errors met on the way are kept, in order, for the caller to show.
//
// Each converter works record pair by record pair and keeps what a conversion carries from
// one record to the next (the general kind's position map for formula references, the
// multimeter's last tolerance prefix). A field a rule leaves "not written" stays nullopt.

#include "common/repositories/Records.h"
#include "common/services/DialogService.h"
#include "procedure-editor/legacy-import/core/LegacyFiles.h"

#include <array>
#include <QString>
#include <vector>

namespace stenrow::legacy {

using common::repositories::InstrumentInformation;
using common::repositories::TestInformation;

// A box the conversion shows: a warning of an automatic calculation, or a recoverable error.
struct Notice {
    QString title;
    QString text;
    common::MsgIcon icon = common::MsgIcon::Information;
    bool operator==(const Notice&) const = default;
};
using Notices = std::vector<Notice>;

// "Recoverable error detected": the step was skipped and the conversion goes on. `detail`
// (what was skipped and why) follows the fixed text after a blank line.
Notice recoverableError(const QString& detail = {});
// "Unrecoverable error detected": the conversion ends; `dataSet` names what was not converted.
Notice unrecoverableError(const QString& dataSet);

// The registry row of a converted procedure (PROCEDURE is the number the build allocates).
struct RegistryValues {
    QString description, manufacturer, model, version, idNumber;
};

// A slot read and converted.
struct LegacyProcedure {
    InstrumentInformation header;
    RegistryValues registry;
    std::vector<TestInformation> tests;
    Notices notices;
};

// ---- the rules, each on its own for the tables of cases ----

// Delay rule: milliseconds as seconds in three characters ("2500" 2.5, "500" .5, "0005" 0);
// nullopt (not written) when the field's value is not above 0.
std::optional<QString> delayRule(const QString& field);
// Value rule: a trimmed value whose unit word "OHMS" or final "O" becomes "R".
QString valueRule(const QString& field);
// Range rule: the range (trimmed, or `whole` for a measurement) and for "OHMS" its last
// character replaced by "R"; nullopt for an empty "OHMS" range (a recoverable error).
std::optional<QString> rangeRule(const QString& range, const QString& functionWord, bool whole);
// FormatRangeValue: a multimeter value rewritten in the format of its range letter.
void FormatRangeValue(QChar rangeLetter, QString& value);
// Number of decimal places of a rewritten multimeter value.
QString meterDecimals(const QString& value);
// The unit text at the end of a value (what follows its last digit) and its multiplier.
QString unitText(const QString& value);
double prefixMultiplier(const QString& unit);

// ---- the converters of one record pair ----

class GeneralConverter {
public:
    // Position j (1 to 240) of the pair within the slot; appends one or two rows.
    void convert(const Record& cali, const Record& inst, int j, std::vector<TestInformation>& rows,
                 Notices& notices);

private:
    std::array<int, 241> positions_{}; // position -> TEST_NUMBER (0: none yet)
};

class MeterConverter {
public:
    explicit MeterConverter(QChar rangeLetter) : rangeLetter_(rangeLetter) {}
    void convert(const Record& caldate, const Record& caldaie, std::vector<TestInformation>& rows,
                 Notices& notices);

private:
    // Writes TOLERANCE(+VALUE) and INST_ZERO from the value and percent of reading.
    void tolerance(const Record& caldate, TestInformation& row, Notices& notices);
    QChar rangeLetter_;
    QString lastPrefix_; // the prefix of the previous tolerance of this conversion
};

class ScopeConverter {
public:
    void convert(const Record& oscdata, const Record& oscdatb, std::vector<TestInformation>& rows,
                 Notices& notices);
};

// ---- a whole slot ----

// Test capacity of a slot from its header record.
int testCapacity(Kind kind, const Record& header);

// Reads slot i of data set k (header, comments where the kind has them and the test
// records from first + 1) and converts it. `first` is (i - 1) x the kind's records per
// slot. The test list ends at a title beginning with "..", at the slot's capacity, or at the
// end of the first test file, whichever comes first.
LegacyProcedure ReadLegacyProcedure(Kind kind, const Folder& folder, int k, int i, int first);

// Values longer than their field of the procedure database or the registry are left out,
// each with a recoverable error naming the field: the old engine refused such a value and
// went on with the next step.
void fitToFields(LegacyProcedure& procedure);

} // namespace stenrow::legacy
