#pragma once
// The numbering files of the certificates folder: the last number issued of each sequence,
// one fixed-length record each (AutoNum.Txt: system ID, accredited and standard certificate
// numbers; CCCert.dat, ESCert.dat, TRCert.dat: one certificate type each). Several benches
// write them: every write takes the file's lock (common::files::FileLock), re-reads the
// record, changes only its own field and writes the record atomically, so that what another
// bench wrote to the other fields in the meantime is kept.

#include "common/files/FileLayer.h"

#include <array>
#include <chrono>
#include <optional>
#include <QLatin1String>
#include <QString>

namespace common::settings {

inline constexpr QLatin1String AutoNumFile{"AutoNum.Txt"};
inline constexpr int AutoNumRecordLength = 60;

// One numbering field: the file, its record length, the field's first character (1-based)
// and width, and the last number that an empty field stands for.
struct NumberingField {
    QLatin1String file;
    int recordLength;
    int first;
    int width;
    QLatin1String defaultLast;
};

// Characters 1-20 of AutoNum.Txt: the last automatic system ID.
inline constexpr NumberingField SystemIdField{AutoNumFile, AutoNumRecordLength, 1, 20,
                                              QLatin1String("P0000000")};

// The field of a certificate type: "A" standard (AutoNum.Txt 41-60), "B" accredited (21-40),
// "C" CCCert.dat, "D" ESCert.dat, "E" TRCert.dat; nullopt for any other text (letter case
// and blanks around the letter are ignored).
std::optional<NumberingField> certificateNumberField(const QString& certificateType);

// The field's value, trimmed; the default when the file is missing, the field blank or its
// first character NUL (never written). The file is not created.
QString readLastNumber(const QString& resultsPath, const NumberingField& field);

// The number after `last`: its last run of digits counted up by one, every other character
// and the width kept ("2024-0041" gives "2024-0042", "ABC0999/X" "ABC1000/X"); a run of
// nines grows by one digit ("CC99999" gives "CC100000"). A number without digits gives "1".
QString nextNumber(const QString& last);

// A text of decimal digits plus one, counted in text so that no width overflows: "0099"
// gives "0100", "999" gives "1000".
QString countUp(QString digits);

// Whether the caller already holds the file's lock (a claim that reads, checks and writes
// under one lock).
enum class Locking { Take, AlreadyHeld };

// Writes `value` into the field (cut or blank-padded to its width): lock, re-read the
// record, change this field only, write the record atomically. A missing file is created.
// False with `error` saying why when the lock or the write failed; the file is unchanged.
bool writeNumber(const QString& resultsPath, const NumberingField& field, const QString& value,
                 QString* error = nullptr, Locking locking = Locking::Take);

// The path of the field's file in the certificates folder (found without regard to case, or
// the name to create).
QString numberingFilePath(const QString& resultsPath, const NumberingField& field);

// ---- the six numbers as the setup utility shows and edits them ----

enum class NumberKind { SystemId, AccreditedCertNo, StandardCertNo, CofCNo, SafetyTestNo, TestReportNo };
inline constexpr int NumberKindCount = 6;
inline constexpr int NumberWidth = 20;

// Where a number is kept (its default is the last number the run takes for an empty field).
const NumberingField& numberingField(NumberKind kind);
// What the setup utility shows for an empty field: "ID0000001", "00000", "00000", "CC00000",
// "ES00000", "TR00000".
QLatin1String shownDefault(NumberKind kind);

// The six last-used numbers, trimmed, in NumberKind order.
struct NumberingValues {
    std::array<QString, NumberKindCount> values;

    QString& operator[](NumberKind k) { return values[static_cast<size_t>(k)]; }
    const QString& operator[](NumberKind k) const { return values[static_cast<size_t>(k)]; }
    bool operator==(const NumberingValues&) const = default;
};

// Reads the six numbers of the certificates folder; a missing file, a blank field or one
// whose first character is NUL gives the field's shown default. Nothing is created.
NumberingValues ReadNumbering(const QString& resultsPath);

// Writes the numbers of `edited` that differ from `loaded` (the numbers shown when the
// edit began): for each file, under its lock, the record is read again and only those
// fields are replaced, so that a number a bench advanced meanwhile is kept unless the
// user changed that very number. A number longer than 20 characters is refused before
// anything is written. A lock held by another program longer than `wait` gives up. False
// with `error` at the first failure.
bool WriteNumberingChanges(const QString& resultsPath, const NumberingValues& loaded,
                           const NumberingValues& edited, QString* error = nullptr,
                           std::chrono::milliseconds wait = files::kLockWait);

} // namespace common::settings
