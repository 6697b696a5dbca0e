#pragma once
// The records of an open procedure as the sequencer walks them: every TEST_INFORMATION row
// in TEST_NUMBER order and the INSTRUMENT_INFORMATION row, read once when the procedure is
// prepared and then sought by position. Records are numbered from 1 in walk order, so a
// procedure whose TEST_NUMBERs have gaps or repeats is still walked record by record.
//
// The fields the sequencer reads are taken out of each row once; a field that is Null or
// missing from an older file reads as "".

#include "common/repositories/ProcedureRepository.h"

#include <array>
#include <optional>
#include <QString>
#include <vector>

namespace runval {

struct OpenedProcedure;

enum class TestField {
    TestNumber,
    TestFunction,
    TestType,
    TestTitle,
    TestValue,
    InputMethod,
    Frequency,
    Uncertainties,
    Waveform,
    GraticuleHeight,
    TolerancePlus,  // TOLERANCE(+VALUE)
    ToleranceMinus, // TOLERANCE(-VALUE): the test's standard slot
    InstRange,
    PercentReading, // %READING
    IeeeToInst1,    // IEEE_TO_INST(1) .. IEEE_TO_INST(10) follow in order
    IeeeToInst10 = IeeeToInst1 + 9,
    PromptBeforeTest,
    BeforeTestPicture, // BEFORE_TEST_SCAN/TEXT
    BeforeTestPrompt,
    CalibrationPicture, // CALIBRATION_SCAN/TEXT
    CalibrationPrompt,
    BlasterText,
    OutputTo5051,
    CalInstrument,
    DelayBeforeMeasurement,
    ProceedOnPass,
    PrintResults,
    DecimalPlaces, // NUMBER_OF_DECIMAL_PLACES
    MeterRange,
    Formulation,
    ReadDp,
    Noise,
    MinNoSamp,
    ExtConProg,
    ExtCalProg,
    ExtCalPerSpec,
    PreCom,
    PostCom,
    Count
};

// The stored field name of each TestField.
QString testFieldName(TestField field);

struct ProcedureRecord {
    std::array<QString, static_cast<size_t>(TestField::Count)> fields;
    const QString& operator[](TestField f) const { return fields[static_cast<size_t>(f)]; }
    QString& operator[](TestField f) { return fields[static_cast<size_t>(f)]; }
    // Trimmed text of a coded field.
    QString code(TestField f) const { return (*this)[f].trimmed(); }
};

// The INSTRUMENT_INFORMATION fields the run reads; `hasUncertState` is false for an older
// file without that field.
struct ProcedureHeader {
    QString Manufacturer;
    QString InstrumentDescription;
    QString ModelNumber;
    QString VersionNumber;
    QString CustomUncert;
    QString IeeeTrace;
    QString UncertState;
    bool hasUncertState = false;
    bool uncertStateNull = true;
};

class ProcedureRecords {
public:
    ProcedureRecords() = default;

    // The records of a procedure model (common/repositories: every TEST_INFORMATION row in
    // TEST_NUMBER order, stored order among equal numbers, and the first
    // INSTRUMENT_INFORMATION row), in walk order.
    static ProcedureRecords fromModel(const common::repositories::ProcedureModel& procedure);
    // The records of the run's open procedure.
    static ProcedureRecords fromOpened(const OpenedProcedure& procedure);
    static ProcedureRecord recordFrom(const common::repositories::TestInformation& test);

    int count() const { return static_cast<int>(records_.size()); }
    // Record `number` (1-based); nullptr outside 1..count().
    const ProcedureRecord* record(int number) const;
    const std::optional<ProcedureHeader>& header() const { return header_; }

    // The cursor: a record number, 0 before the first, count()+1 past the last.
    int position() const { return position_; }
    const ProcedureRecord* current() const { return record(position_); }
    bool pastEnd() const { return position_ > count(); }
    bool atFirst() const { return position_ == 1; }
    void moveFirst() { position_ = 1; }
    void moveNext() {
        if (position_ <= count())
            ++position_;
    }
    void movePrevious() {
        if (position_ > 0)
            --position_;
    }
    void moveTo(int number);

    // TEST_NUMBERs that are repeated or skipped (empty when numbered 1..N without gaps).
    QString numberingProblems() const;

    void append(const ProcedureRecord& record) { records_.push_back(record); }
    void setHeader(std::optional<ProcedureHeader> header) { header_ = std::move(header); }

private:
    std::vector<ProcedureRecord> records_;
    std::optional<ProcedureHeader> header_;
    int position_ = 1;
};

} // namespace runval
