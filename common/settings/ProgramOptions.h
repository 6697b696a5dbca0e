#pragma once
// The program options record RV98Opt.dat in the programs folder: one record of 13
// characters, one option per character (characters 10 and 11 together are the number of
// copies). A blank or any other non-digit reads as 0.

#include <cstdint>
#include <QString>

namespace common::settings {

struct ProgramOptions {
    static constexpr int RecordLength = 13;

    std::int16_t OptStartScreen =
        0; // 1: 0 none, 1 system ID, 2 serial, 3 certificate, 4 job, 5 priority, 6 procedure
    std::int16_t OptShowWarnings = 0;   // 2
    std::int16_t OptPrintDialog = 0;    // 3
    std::int16_t OptPrintChoice = 0;    // 4: 0 certificates and labels, 1 certificates, 2 labels
    std::int16_t OptAutoCalOption = 0;  // 5: 0 none, 1 As Found, 2 After Adjustment
    std::int16_t OptShowLastCal = 0;    // 6
    std::int16_t OptFailMessage = 0;    // 7: 0 none, 1 Ignore disabled, 2 Ignore enabled
    std::int16_t OptRecallEnabled = 0;  // 8
    std::int16_t OptCopies = 0;         // 10 and 11
    std::int16_t OptPrintCofC = 0;      // 12
    std::int16_t OptCrystalReports = 0; // 13

    // The options of a record text (shorter texts read as if blank-padded).
    static ProgramOptions fromRecord(const QString& record);
    // The record text: one digit per option, the copies left-aligned in two characters,
    // character 9 (which no option uses) as given.
    QString toRecord(QChar position9) const;

    bool operator==(const ProgramOptions&) const = default;
};

// Reads RV98Opt.dat in the programs folder (found without regard to case). A missing or
// unreadable file gives every option 0; the file is never created.
ProgramOptions ReadProgramOptions(const QString& dataPath);
// Writes the options as record 1 of RV98Opt.dat (atomically), keeping character 9 of the
// record as it is (a NUL in a new file). False with `error` when the file cannot be written.
bool WriteProgramOptions(const QString& dataPath, const ProgramOptions& options, QString* error = nullptr);

} // namespace common::settings
