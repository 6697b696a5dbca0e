#pragma once
// The standard that serves a test: its slot, its model code, and for tests on a
// calibrator's built-in passive standards the calibrated value of the standard matching
// the nominal.

#include "calibration-run/context/TestRun.h"

#include <QString>
#include <QStringList>

namespace runval {

struct InstrumentState;
struct ProcedureRecord;

// The laboratory's standards as the test loader uses them (the run's standards register).
class StandardServices {
public:
    virtual ~StandardServices() = default;
    // The value text of the standard in `slot`, "*" when there is none; with makeCurrent
    // it also sets the run's ModelCode (and the meter address) from that standard.
    virtual QString SelectStandard(int slot, bool makeCurrent) = 0;
    // Refreshes the address of role `role` (1..7) from the register.
    virtual void LoadStandardAddress(int role) = 0;
};

struct StandardChoiceResult {
    int slot = 0;
    bool slotFromRecord = false; // the record named its slot (no passive lookup then)
    QString standardValueText = QStringLiteral("*");
};

// Slot and model code (sets run.CurrentTest.ModelCode). `standards` may be null: no
// register, the value text stays "*".
StandardChoiceResult ChooseStandardSlot(TestRun& run, const ProcedureRecord& record,
                                        StandardServices* standards);

// One passive standard: bound (the nominal must be below it; none = any larger value),
// entry number, divisor, pattern and unit.
struct PassiveRow {
    double bound;
    bool hasBound;
    int entry;
    double divisor;
    const char* pattern;
    const char* unit;
};

// The calibrated value of the passive standard matching `nominalText` on the precision
// calibrator (unit letter R, 4, F or H) by firmware, or "*" when none matches or its
// entry is not available. Sets nominalNumber, nominalUnit and fourWire as parsed.
QString PrecisionPassiveStandard(const QString& nominalText, float firmware, const QStringList& entries,
                                 double& nominalNumber, QString& nominalUnit, bool& fourWire);
// The same for the bond-resistance standards of the electrical test calibrator.
QString BondPassiveStandard(const QString& nominalText, float firmware, const QStringList& entries,
                            double& nominalNumber, QString& nominalUnit);

// Passive-standard step of the loader: when the record's type, slot and the role's model
// allow it, the matching value text of what the drivers found (`instruments`; none: nothing
// matches), else "*".
QString PassiveStandardValue(TestRun& run, const ProcedureRecord& record, const StandardChoiceResult& choice,
                             const InstrumentState* instruments);

} // namespace runval
