/*
 * Turns the results table of a run into quoted, comma-separated lines and back, and places the
 * file that holds them. On the way out a row becomes a line in appendLine, the lines become UTF-8
 * bytes, and writeFile makes the folder and replaces the file; RecoveryWriter takes the same path
 * but keeps its encoded lines between calls. On the way in the bytes are split into records, the
 * records are checked, and then the cells are copied into the table. Writing and reading share
 * RecoveryFilePath, whose empty result means that the ID can name no file.
 */
#include "calibration-run/testing/recovery/RecoveryFile.h"

#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/text/StoredText.h"

#include <QDir>
#include <vector>

namespace runval {

namespace {

// The system ID and the row number stand before the row's columns, so column c of a row is field c
// + 1 of a line, counted from 0.
constexpr int kFieldCount = ResultRow::ColumnCount + 2;
const QChar kCR(u'\r');

// A cell reading 5" pipe is written as "5"" pipe". Commas and line ends need no escape, since
// splitRecords takes them as text while it is inside quotes.
void appendQuoted(QString& out, const QString& cell) {
    out += QLatin1Char('"');
    for (const QChar c : cell) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

// Splits the text into lines of fields. A quoted field ends at a quote that is followed by
// a comma, a line end or the end of the text; a doubled quote inside it is one quote and
// any other quote is kept as it stands.
std::vector<QStringList> splitRecords(const QString& text) {
    std::vector<QStringList> records;
    QStringList fields;
    QString field;
    bool inField = false;
    const qsizetype n = text.size();
    // A line with no field and no text is dropped, so blank lines add no record and neither does
    // the line end that closes the file.
    auto endLine = [&] {
        if (!fields.isEmpty() || !field.isEmpty()) {
            fields.push_back(field);
            records.push_back(fields);
        }
        fields.clear();
        field.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inField) {
            if (c != QLatin1Char('"')) {
                field += c;
                continue;
            }
            // Past the last character a line end is assumed, so a quote that ends the text closes
            // its field.
            const QChar next = i + 1 < n ? text.at(i + 1) : QChar(u'\n');
            if (next == QLatin1Char('"')) {
                // One quote is kept and the second skipped: "a""b" is read as a"b.
                field += c;
                ++i;
            } else if (next == QLatin1Char(',') || next == kCR || next == QLatin1Char('\n')) {
                inField = false;
            } else {
                // A lone quote inside a cell: in "5" pipe" the quote after the 5 is followed by a
                // space, so it belongs to the cell.
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"'))
            inField = true;
        else if (c == QLatin1Char(',')) {
            fields.push_back(field);
            field.clear();
        } else if (c == QLatin1Char('\n'))
            endLine();
        else if (c != kCR)
            field += c; // an unquoted field (not written by us) is taken as it stands
    }
    // Takes in a last line that has no line end; after a closing line end this call adds nothing.
    endLine();
    return records;
}

} // namespace

// The folder is a sibling of the programs folder: a data path of /cal/programs gives /cal/Recover.
QString RecoverFolder(const QString& dataPath) {
    const QString programs = common::files::withoutTrailingSeparator(common::files::fromStoredPath(dataPath));
    QDir dir(programs);
    dir.cdUp();
    return common::files::join(dir.path(), QStringLiteral("Recover"));
}

// An ID of nothing but spaces counts as empty. The empty path returned here is what writeFile and
// ReadRecoveryFile test for before they touch the disk.
QString RecoveryFilePath(const QString& dataPath, const QString& systemId) {
    QString name = systemId.trimmed().isEmpty() ? QString() : systemId;
    if (name.isEmpty())
        return {};
    common::helpers::SafeFileName(name);
    // The check is made with the extension on, since that is the name the file will carry.
    if (!common::files::usableAsFileName(name + QStringLiteral(".prs")))
        return {};
    return common::files::resolveForWrite(RecoverFolder(dataPath), name + QStringLiteral(".prs"));
}

namespace {

void appendLine(QString& out, const QString& systemId, int number, const ResultRow& row) {
    appendQuoted(out, systemId);
    out += QLatin1Char(',');
    appendQuoted(out, QString::number(number));
    for (int c = 1; c <= ResultRow::ColumnCount; ++c) {
        out += QLatin1Char(',');
        appendQuoted(out, row[c]);
    }
    out += QStringLiteral("\r\n");
}

// Encodes one row by itself. It shares appendLine with RecoveryText, so the joined lines of a
// RecoveryWriter are the same bytes as the text encoded in one go.
QByteArray lineText(const QString& systemId, int number, const ResultRow& row) {
    QString out;
    out.reserve(160);
    appendLine(out, systemId, number, row);
    return out.toUtf8();
}

// Gives nothing on success, otherwise the text to show. The path is tested first, so an ID that
// names no file does not cause a folder to be made.
std::optional<QString> writeFile(const QString& dataPath, const QString& systemId, const QString& path,
                                 const QByteArray& bytes) {
    if (path.isEmpty())
        return QStringLiteral("The system ID '%1' cannot name a recovery file.").arg(systemId);
    const QString folder = RecoverFolder(dataPath);
    if (!common::files::makeFolders(folder))
        return QStringLiteral("The folder %1 cannot be made.").arg(folder);
    QString error;
    // The file layer's own error text is preferred; the general sentence stands in when it gives
    // none.
    if (!common::files::writeAtomically(path, bytes, &error))
        return error.isEmpty() ? QStringLiteral("%1 cannot be written.").arg(path) : error;
    return std::nullopt;
}

} // namespace

QByteArray RecoveryText(const QString& systemId, const RunResultsTable& results, int rowCount) {
    // A count larger than the table is cut to the table's rows.
    const int rows = std::min(rowCount, results.rowCount());
    QString out;
    out.reserve(rows * 160);
    for (int i = 1; i <= rows; ++i)
        appendLine(out, systemId, i, results.row(i));
    return out.toUtf8();
}

std::optional<QString> WriteRecoveryFile(const QString& dataPath, const QString& systemId,
                                         const RunResultsTable& results, int rowCount) {
    return writeFile(dataPath, systemId, RecoveryFilePath(dataPath, systemId),
                     RecoveryText(systemId, results, rowCount));
}

std::optional<QString> RecoveryWriter::write(const QString& dataPath, const QString& systemId,
                                             const RunResultsTable& results, int rowCount) {
    // The ID is part of every encoded line, so lines kept for another ID cannot be reused. An
    // empty path_, left by a failed write or by an ID that names no file, also leads here, and the
    // next write then encodes all rows afresh.
    if (dataPath != dataPath_ || systemId != systemId_ || path_.isEmpty()) {
        dataPath_ = dataPath;
        systemId_ = systemId;
        lines_.clear();
        path_ = RecoveryFilePath(dataPath, systemId);
    }
    const int rows = std::max(0, std::min(rowCount, results.rowCount()));
    // Rows that remain keep their encoded line; added ones start with an empty text, which marks
    // them for encoding below.
    lines_.resize(static_cast<size_t>(rows));
    qsizetype size = 0;
    for (int i = 1; i <= rows; ++i) {
        Line& line = lines_[static_cast<size_t>(i - 1)];
        const ResultRow& row = results.row(i);
        // An encoded line holds at least its quotes and commas, so an empty text can only mean
        // that the row has not been encoded yet.
        if (line.text.isEmpty() || line.row.cells != row.cells) {
            line.row = row;
            line.text = lineText(systemId, i, row);
        }
        size += line.text.size();
    }
    // The lengths summed above let the buffer be reserved once before the lines are joined.
    bytes_.clear();
    bytes_.reserve(size);
    for (const Line& line : lines_)
        bytes_ += line.text;
    const auto error = writeFile(dataPath, systemId, path_, bytes_);
    if (error)
        path_.clear(); // resolved again next time, in case the folder changed under the run
    return error;
}

// Works in two passes: the first only checks, the second only copies. Keep them apart, or a bad
// line late in the file would leave the table half overwritten.
RecoveryLoad ParseRecoveryText(const QByteArray& bytes, const QString& systemId, RunResultsTable& results,
                               int rowCount) {
    const std::vector<QStringList> records = splitRecords(common::text::readText(bytes));
    if (static_cast<int>(records.size()) != rowCount)
        return {false, QStringLiteral("The file holds %1 results, the procedure has %2 tests.")
                           .arg(records.size())
                           .arg(rowCount)};
    if (rowCount > results.rowCount())
        return {false, QStringLiteral("The run's results table has only %1 rows.").arg(results.rowCount())};
    for (int i = 0; i < rowCount; ++i) {
        const QStringList& f = records[static_cast<size_t>(i)];
        // The field count is checked before any field is read, because the checks below and the
        // copying index into the list without testing its size.
        if (f.size() != kFieldCount)
            return {false, QStringLiteral("Line %1 holds %2 fields instead of %3.")
                               .arg(i + 1)
                               .arg(f.size())
                               .arg(kFieldCount)};
        if (f.at(0) != systemId)
            return {false, QStringLiteral("Line %1 belongs to system ID '%2'.").arg(i + 1).arg(f.at(0))};
        if (f.at(1).trimmed() != QString::number(i + 1))
            return {false, QStringLiteral("Line %1 is numbered '%2'.").arg(i + 1).arg(f.at(1))};
    }
    for (int i = 0; i < rowCount; ++i) {
        const QStringList& f = records[static_cast<size_t>(i)];
        ResultRow& row = results.row(i + 1);
        // Column 1 is taken from field 2, after the ID and the number, and column 16 from field
        // 17, the last one.
        for (int c = 1; c <= ResultRow::ColumnCount; ++c)
            row[c] = f.at(c + 1);
    }
    return {true, {}};
}

RecoveryLoad ReadRecoveryFile(const QString& dataPath, const QString& systemId, RunResultsTable& results,
                              int rowCount) {
    const QString path = RecoveryFilePath(dataPath, systemId);
    // An ID that names no file and a file that cannot be read end in the same message.
    const auto bytes = path.isEmpty() ? std::nullopt : common::files::readAll(path);
    if (!bytes)
        return {false, QStringLiteral("Error 53 : File not found")};
    return ParseRecoveryText(*bytes, systemId, results, rowCount);
}

QString RecoverySuccessCaption() {
    return QStringLiteral("Recover Certificate Data : Success");
}

QString RecoverySuccessText(const QString& systemId) {
    return QStringLiteral("Results from file '") + systemId +
           QStringLiteral(".prs ' have been successfully recovered.");
}

QString RecoveryFailureCaption() {
    return QStringLiteral("Recover Certificate Data : Failure");
}

// The parts are separated by carriage returns, two of them before the error, so that it stands
// after an empty line.
QString RecoveryFailureText(const QString& systemId, const QString& error) {
    return QStringLiteral("A problem occurred while loading recovery file '") + systemId +
           QStringLiteral("'") + kCR + QStringLiteral("These results have not been recovered.") + kCR + kCR +
           error;
}

} // namespace runval
