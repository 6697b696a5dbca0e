#pragma once
// The laboratory's standard uncertainty statements (StandardUncerts.MDB in the programs
// folder, table PREDEFINED_UNCERTAINTIES: LINE_NO, LINE_DESCRIPTION, UNCERT): their one
// reader and writer. Lines are numbered from 0 in table order; a procedure names a line by
// its four-digit code ("0012"), "----" for none. The file is created by common/schema
// (CreateStandardUncerts).

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"

#include <QString>
#include <vector>

namespace common::repositories {

struct StatementLine {
    QString LINE_NO; // trimmed
    Text LINE_DESCRIPTION;
    Text UNCERT;
    // The numeric value of LINE_NO (0 for a text that is no number).
    int number() const;
};

class StandardUncertRepository {
public:
    // `programsFolder`: the folder holding StandardUncerts.MDB
    // (settings::LabPaths::StandardUncertsFolder()).
    StandardUncertRepository(Connections& connections, QString programsFolder);

    // The code of a line number: four digits with leading zeros ("0000" + n, last four
    // characters).
    static QString lineCode(int lineNo);
    // The code of no line.
    static QString noLineCode();

    // Opens the file: NotFound (fileMissing) when there is none, DatabaseError when it
    // cannot be read or lacks the table.
    Status check();
    // Every row in table order.
    Result<std::vector<StatementLine>> lines();
    // The first row whose trimmed LINE_NO equals `lineNo`; NotFound when none.
    Result<StatementLine> line(int lineNo);
    // Adds a row numbered one past the last row's LINE_NO (0 in an empty table), in one
    // write transaction, so that two editors adding at once never number two rows alike.
    Result<StatementLine> addLine();
    // Stores title and statement of the row(s) numbered `lineNo` (an empty text is stored
    // as Null). NotFound when there is no such row; Refused for a text too long for its field.
    Status store(int lineNo, const Text& description, const Text& statement);
    // The code of the first line whose trimmed title equals `description` (not trimmed)
    // without regard to case; "----" when none, and on any failure.
    QString LookupUncertLine(const QString& description);

private:
    db::Database& open(db::Database::Mode mode);

    Connections& connections_;
    QString folder_;
};

} // namespace common::repositories
