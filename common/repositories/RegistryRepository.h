#pragma once
// The procedure registry (Qref.MDB, table INSTINFO) of the procedures folder: the list of
// procedures a run chooses from. (Allocating and registering a procedure number belongs
// to the schema module, which creates the registry: common/schema/Creators.h.)

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"

#include <QString>
#include <vector>

namespace common::repositories {

enum class RegistryField { All, Manufacturer, Description, Model, Procedure };

struct RegistrySearch {
    RegistryField field = RegistryField::All;
    // Manufacturer, Description, Model: a typed pattern of the Access engine (*, ?, #,
    // [a-z]) matched against the trimmed field; Procedure: the number as typed, compared
    // with the trimmed field. Always bound, never part of the SQL.
    QString text;
    // The certificate type of the run (its letter): "B" wants VERSION ending "/N", "C"
    // "/C", "D" "/E", "E" "/T"; any other type wants a VERSION with none of these endings.
    QString certificateType;
};

class RegistryRepository {
public:
    // `folder`: the procedures folder holding Qref.MDB (a stored path).
    // `mode`: ReadOnly unless the program writes through this repository (a read-only
    // connection refuses writes).
    RegistryRepository(Connections& connections, QString folder,
                       db::Database::Mode mode = db::Database::Mode::ReadOnly);

    // Opens the registry: NotFound (fileMissing) when there is none, DatabaseError when it
    // cannot be read.
    Status check();
    // The matching rows by Val(PROCEDURE), then stored order: PROCEDURE, MANUFACTURER,
    // MODEL, DESCRIPTION and VERSION (IDNUMBER and Stock Code are not read).
    Result<std::vector<RegistryRecord>> search(const RegistrySearch& search);

    // The Stock Code that prices the procedure's calibration (its row by the trimmed
    // PROCEDURE; nullopt when Null). NotFound when the procedure has no row.
    Result<Text> stockCode(const QString& procedure);
    // Stores it (nullopt: Null) in the procedure's rows. NotFound when there is none.
    Status setStockCode(const QString& procedure, const Text& code);
    // Stores VERSION in the procedure's rows (a web version). NotFound when there is none.
    Status setVersion(const QString& procedure, const QString& version);

    // The SQL condition on VERSION for a certificate type (constant text, no parameter).
    static QString certificateTypeCondition(const QString& certificateType);

private:
    // Writes one field (its name quoted for SQL, a constant of this class) of the procedure's rows.
    Status setField(const QString& procedure, const QString& quotedField, const QVariant& value);

    Connections& connections_;
    QString folder_;
    db::Database::Mode mode_;
};

} // namespace common::repositories
