#pragma once
// The recovery file of a run: the whole results table, rewritten after every stored result,
// so that a run that dies can be resumed. One line per row: the system ID, the row number
// and the row's sixteen columns, every field in double quotes (a quote inside a cell is
// doubled), lines ended by CR LF, UTF-8.

#include "calibration-run/context/RunResults.h"

#include <optional>
#include <QByteArray>
#include <QString>

namespace runval {

// The Recover folder beside the programs folder `dataPath`.
QString RecoverFolder(const QString& dataPath);
// The file of a system ID in that folder; the ID is made a safe file name first, so no ID
// names a file elsewhere. Empty for an empty ID.
QString RecoveryFilePath(const QString& dataPath, const QString& systemId);

// The file's text for rows 1..rowCount of the table.
QByteArray RecoveryText(const QString& systemId, const RunResultsTable& results, int rowCount);

// Writes the file atomically (the Recover folder is made when missing). The error text
// when it could not be written.
std::optional<QString> WriteRecoveryFile(const QString& dataPath, const QString& systemId,
                                         const RunResultsTable& results, int rowCount);

// What reading a recovery file gives.
struct RecoveryLoad {
    bool ok = false;
    // Why the file was refused (the table is then unchanged).
    QString error;
};
// Reads the file of `systemId` into rows 1..rowCount. The file must hold exactly rowCount
// lines, numbered 1..rowCount, each of the ID and eighteen fields; otherwise nothing is
// taken and the file is left as it is. Reads files whose cells hold an undoubled quote too.
RecoveryLoad ReadRecoveryFile(const QString& dataPath, const QString& systemId, RunResultsTable& results,
                              int rowCount);
// The same on the file's bytes.
RecoveryLoad ParseRecoveryText(const QByteArray& bytes, const QString& systemId, RunResultsTable& results,
                               int rowCount);

// The message boxes of a recovery.
QString RecoverySuccessCaption();
QString RecoverySuccessText(const QString& systemId);
QString RecoveryFailureCaption();
QString RecoveryFailureText(const QString& systemId, const QString& error);

} // namespace runval
