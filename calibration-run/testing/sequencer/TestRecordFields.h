#pragma once
// The fields of one procedure record read into the current test: the meter function, the
// nominal with its passive standard and display patterns, the settings and waveform, the
// limits and the prompts. The sequencer calls these as steps of loading a record; each
// writes only the run's current test and its patterns.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/sequencer/ProcedureRecords.h"
#include "calibration-run/testing/sequencer/SequencerHost.h"
#include "calibration-run/testing/sequencer/StandardChoice.h"
#include "common/schema/TestCodes.h"
#include "common/text/CheckedNumbers.h"

#include <optional>
#include <QString>
#include <span>
#include <vector>

namespace common {
class DialogService;
}

namespace runval {

struct InstrumentState;

// The codes of a record that the steps of the loading read.
struct RecordCodes {
    QString type; // upper case
    std::optional<common::schema::TestType> testType;
    QString function;
    common::schema::TestKind kind = common::schema::TestKind::None;
};

// The nominal as number and unit (0 and no unit for a yes/no or pass/fail nominal).
struct NominalValue {
    double value = 0;
    QString unit;
};

class TestRecordFields {
public:
    // `window` gives the menu marks the settings follow (the reset-uncertainties mark).
    // `instruments`: what the drivers found (passive standards); none: nothing. `dialogs`
    // says which field held a number the test cannot use.
    TestRecordFields(TestRun& run, const RunWindow& window, const InstrumentState* instruments,
                     common::DialogService& dialogs)
        : run_(run), window_(window), instruments_(instruments), dialogs_(dialogs) {}

    void loadMeterFunction(const RecordCodes& codes);
    // The nominal, its passive standard, the decimals and the display patterns.
    void loadNominal(const ProcedureRecord& rec, const RecordCodes& codes,
                     const StandardChoiceResult& choice);
    void loadSettings(const ProcedureRecord& rec, const RecordCodes& codes);
    void rebuildPatterns();
    void loadLimits(const ProcedureRecord& rec, const RecordCodes& codes);
    // Prompts, pictures, samples, external programs and noise.
    void loadPrompts(const ProcedureRecord& rec);
    // The nominal as number and unit, kept in the current test.
    NominalValue loadNominalValue();
    // The fields of a record the run reads as stored numbers with their units and judges the test
    // by: its value, tolerances (the lower one of a value test in OutputTo5051), uncertainty,
    // frequency, per cent of reading and graticule height.
    static std::span<const TestField> storedNumberFields();
    // The record with each of those fields in its one form (ReadStoredNumber: an older editor's
    // "1.000,5mV" is "1000.5mV"); a field that cannot be read whole stays as stored and is named in
    // the current test's UnreadableNumbers, for the loading's box and the result's fault. The
    // loading's steps read this record.
    ProcedureRecord withStoredNumbersRead(const ProcedureRecord& rec, const RecordCodes& codes);
    // One box naming the test's stored numbers that could not be read whole, if any
    // (CurrentTestData::UnreadableNumbers).
    void tellUnreadableNumbers();

private:
    void readDecimals(const ProcedureRecord& rec);
    // The whole number of a decimal-places field within `range`; none, said once per field in a
    // box naming the test and the field, when it holds none (the member keeps its value).
    std::optional<int> decimalsOf(const ProcedureRecord& rec, TestField field,
                                  common::text::WholeRange<int> range, const QString& kept);
    void loadWaveform(int waveform, const RecordCodes& codes);

    TestRun& run_;
    const RunWindow& window_;
    const InstrumentState* instruments_;
    common::DialogService& dialogs_;
    std::vector<TestField> refused_; // the fields already said
};

} // namespace runval
