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
#include <functional>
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

// Whether `number` comes after `last` in the same series: the same text around the digits
// (letter case aside) and the same count of digit runs, the runs read as numbers from the
// first to the last ("P0000010" after "P0000009", "2025-0001" after "2024-0099"). nullopt
// when the two belong to different series ("Q12345" and "00041"), neither before the other.
std::optional<bool> isBeyond(const QString& number, const QString& last);

// What advanceNumber does with a number of another series than the field holds: start that
// series (a certificate number the engineer typed) or keep the field (an ID the setup
// utility has since renumbered).
enum class OtherSeries { Start, Keep };

// Writes `value` into the field only when it moves the field on: under the lock the field is
// read again and written when it is empty, when `value` is beyond it, or when `value` is of
// another series and `otherSeries` is Start. A field is never moved back to a number another
// bench has passed. True when the field holds what it should (written or left); false with
// `error` when the lock or the write failed.
bool advanceNumber(const QString& resultsPath, const NumberingField& field, const QString& value,
                   OtherSeries otherSeries, QString* error = nullptr);

// The next number of the field that is not used yet: the successor of the field's number,
// skipping every number `taken` says is used. The numbers passed over are written into the
// field under its lock, so that the file catches up with numbers saved without it (a save
// stopped between its commit and its numbering write). When `taken` cannot tell (nullopt)
// the candidate so far is proposed; the save checks it again. When the lock cannot be had,
// the proposal still skips the used numbers and the file is left as it is.
QString proposeNumber(const QString& resultsPath, const NumberingField& field,
                      const std::function<std::optional<bool>(const QString&)>& taken);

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
