#pragma once
// The standards' uncertainty files (UNCERTAINTIES in Uncertainties/<safe description>.MDB)
// and the uncertainty templates (SOURCE_OF_UNCERTAINTY in Uncertainty Templates/<name>.MDB):
// the one reader and writer of both tables for every program. File names are found without
// regard to case; a missing file is NotFound with fileMissing(), never created here (the
// creators are in common/schema).

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"

#include <QString>
#include <vector>

namespace common::repositories {

class UncertaintyRepository {
public:
    // `uncertaintiesFolder`, `templatesFolder`: the folders "Uncertainties" and
    // "Uncertainty Templates" beside the certificates folder.
    UncertaintyRepository(Connections& connections, QString uncertaintiesFolder, QString templatesFolder,
                          db::Database::Mode mode = db::Database::Mode::ReadOnly);

    // ---- a standard's uncertainty file; `name` is the safe description, without ".MDB" ----
    bool hasUncertaintyFile(const QString& name) const;
    // Every line in ascending number value of INDEX (stored order among equal numbers).
    Result<std::vector<UncertaintyLine>> lines(const QString& name);
    // The line whose INDEX text equals `index` (bound, letter case ignored); NotFound when none.
    Result<UncertaintyLine> line(const QString& name, const QString& index);
    // Adds a line at the end with INDEX one above the number of lines; the INDEX of `line`
    // is ignored. The INDEX given.
    Result<QString> appendLine(const QString& name, const UncertaintyLine& line);
    // Writes every field but INDEX of `line` into the line whose INDEX text equals line.INDEX;
    // NotFound when there is none.
    Status replaceLine(const QString& name, const UncertaintyLine& line);
    // Removes the line whose INDEX text equals `index`; NotFound when there is none.
    Status deleteLine(const QString& name, const QString& index);

    // ---- an uncertainty template ----
    bool hasTemplate(const QString& name) const;
    // Every row in stored order.
    Result<std::vector<UncertaintySource>> templateRows(const QString& name);
    // Replaces every row of the template by `rows`, in that order, in one transaction.
    Status saveTemplate(const QString& name, const std::vector<UncertaintySource>& rows);

private:
    Connections& connections_;
    QString uncertaintiesFolder_;
    QString templatesFolder_;
    db::Database::Mode mode_;
};

} // namespace common::repositories
