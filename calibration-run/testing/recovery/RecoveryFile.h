#pragma once
// The recovery file of a run: the whole results table, rewritten after every stored result,
// so that a run that dies can be resumed. A run writes it through one RecoveryWriter, which
// encodes only the rows that changed since its last write. One line per row: the system ID, the row number
// and the row's sixteen columns, every field in double quotes (a quote inside a cell is
// doubled), lines ended by CR LF, UTF-8.

#include "calibration-run/context/RunResults.h"

#include <optional>
#include <QByteArray>
#include <QString>
#include <vector>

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

// The writer of one run's recovery file. It keeps each row's encoded line beside a copy of
// the row's cells, so a write re-encodes only the rows that changed and the cost of a stored
// result does not grow with the length of the run. Every write still replaces the whole file
// atomically with the same bytes as WriteRecoveryFile: a crash at any moment leaves either
// the previous file or the new one.
class RecoveryWriter {
public:
    std::optional<QString> write(const QString& dataPath, const QString& systemId,
                                 const RunResultsTable& results, int rowCount);

private:
    struct Line {
        ResultRow row;
        QByteArray text;
    };
    QString dataPath_;
    QString systemId_;
    QString path_; // the file resolved for this data path and ID, once
    std::vector<Line> lines_;
    QByteArray bytes_;
};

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
