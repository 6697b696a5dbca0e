#pragma once
// The procedure registry (Qref.MDB, table INSTINFO) of the procedures folder: the list of
// procedures a run chooses from. (Allocating and registering a procedure number belongs
// to the schema module, which creates the registry: common/schema/Creators.h.)

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"
#include "common/repositories/ReusedRows.h"
#include "common/repositories/TextRows.h"

#include <memory>
#include <optional>
#include <QString>
#include <QStringList>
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

// The criteria of the procedure editor's search. Each set criterion is a typed pattern of
// the Access engine (* any run, ? one character, # one digit, [a-z] one of a list; letter case
// ignored; a text without these signs equals the whole field), matched against the stored
// field as stored. The caller trims the texts that its window trims. Always bound.
struct RegistryCriteria {
    std::optional<QString> procedure;
    std::optional<QString> version;
    std::optional<QString> manufacturer;
    std::optional<QString> description;
    std::optional<QString> model;
    // IDNUMBER, the date created or edited: a pattern in the stored form of dates, matched against
    // each row's date as stored whatever form its writer gave it (the SQL function WrittenDateOf).
    std::optional<QString> idNumber;
    // The date as the user typed it, matched too against the date as written: a row whose date's
    // order cannot be known ("12/5/2026" from a US desk) is kept as written and found so.
    std::optional<QString> idNumberAsTyped;
    // Which procedures: accredited (trimmed VERSION ending "/N") and standard (any other
    // VERSION). A Null VERSION is neither; both ticks take every row, Null or not.
    bool accredited = true;
    bool standard = true;
};

// The order of the editor's list, ascending; ties in stored order.
enum class RegistryOrder { Procedure, Version, Manufacturer, Description, Model, IdNumber };

// The rows of the editor's search, in its order, kept as the file's UTF-8 in one buffer:
// each RegistryRecord is made when it is asked for, so a list of 9,999 procedures holds a
// few buffers instead of 70,000 strings, and the list makes only the lines it shows.
class RegistryListings {
public:
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.size() == 0; }
    // Row `i` with every field, as the file's reader gives it.
    RegistryRecord operator[](size_t i) const;
    std::vector<RegistryRecord> all() const;
    // The bytes of one field of row `i` as the file holds them (UTF-8; none for Null), for a
    // reader that makes its own text of a few fields without making the whole record.
    QByteArrayView utf8(size_t i, Text RegistryRecord::*field) const;
    // No rows, the room kept for the next search.
    void clear() { rows_.clear(); }

private:
    friend class RegistryRepository;
    TextRows rows_{static_cast<size_t>(RecordLayout<RegistryRecord>::count())};
};

// The manufacturers' list of a registry kept for a program that shows it again and again (the
// editor's search, each time it opens): RegistryRepository::manufacturers reads the registry's
// rows again only when a change was committed to it since the last reading.
class KeptManufacturers {
private:
    friend class RegistryRepository;
    std::optional<db::Database::ChangeStamp> stamp_;
    QStringList names_;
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

    // Every row by Val(PROCEDURE), then stored order, with all its fields (Stock Code too).
    Result<std::vector<RegistryRecord>> all();

    // Under the registry's lock (the one AllocateProcNumber and RegisterProcedure take):
    // stores VERSION (nullopt: Null) in the procedure's rows (by the trimmed PROCEDURE).
    // NotFound when it has none; DatabaseError when the lock cannot be had.
    Status setVersion(const QString& procedure, const Text& version);
    // Stores VERSION in the procedure's rows of the registry attached to `db` as `schemaName`,
    // in the caller's transaction (a procedure's version written with its row, see
    // ProcedureRepository::writeAccreditation). The number of rows that hold the procedure.
    // Throws DbError.
    static int setVersionIn(db::Database& db, const QString& schemaName, const QString& procedure,
                            const Text& version);
    // Under the registry's lock, for a list that loaded `loaded` as the procedure's Stock Code
    // earlier: re-reads the row; when `wanted` differs from `loaded` (the user changed it) it
    // is stored, otherwise the row keeps what another program may have stored meanwhile.
    // Returns the code the row now holds. NotFound when the procedure has no row.
    Result<Text> storeStockCode(const QString& procedure, const Text& loaded, const Text& wanted);

    // The editor's search: every field of the matching rows, in `order` (Procedure by the
    // numeric value of PROCEDURE, the others as texts without regard to case).
    Result<std::vector<RegistryRecord>> find(const RegistryCriteria& criteria, RegistryOrder order);
    // The same rows, kept compact for a long list.
    Result<RegistryListings> findListings(const RegistryCriteria& criteria, RegistryOrder order);
    // The same rows read into room that `kept` hands back (rows of its earlier searches that
    // nothing shows any more), for a program that searches again: a search of 9,999 rows then
    // fills buffers it has instead of freeing and faulting a megabyte anew each time.
    Result<std::shared_ptr<const RegistryListings>>
    findListings(const RegistryCriteria& criteria, RegistryOrder order, ReusedRows<RegistryListings>& kept);
    // The first row (stored order) whose trimmed PROCEDURE equals `procedure` trimmed, with
    // every field. NotFound when there is none.
    Result<RegistryRecord> procedureRow(const QString& procedure);

    // The Stock Code that prices the procedure's calibration (its row by the trimmed
    // PROCEDURE; nullopt when Null). NotFound when the procedure has no row.
    Result<Text> stockCode(const QString& procedure);
    // Stores it (nullopt: Null) in the procedure's rows. NotFound when there is none.
    Status setStockCode(const QString& procedure, const Text& code);

    // Every row in stored order, all fields.
    Result<std::vector<RegistryRecord>> rows();
    // The manufacturers the procedures name, as stored (a search for one finds its procedures),
    // in stored order: each once without regard to case, the first spelling kept; none that is
    // Null or blank. Taken from `kept` while the registry is unchanged since it was read into it.
    Result<QStringList> manufacturers(KeptManufacturers& kept);
    // Writes DESCRIPTION, MANUFACTURER, MODEL, VERSION, IDNUMBER and Stock Code of `entry`
    // (nullopt: Null) into the procedure's rows in one statement, under the registry's
    // lock. NotFound when the procedure has no row; Refused, nothing written, when a value
    // does not fit its field.
    Status updateEntry(const QString& procedure, const RegistryRecord& entry);

    // The SQL condition on VERSION for a certificate type (constant text, no parameter).
    static QString certificateTypeCondition(const QString& certificateType);

private:
    // Runs `body` holding the registry's lock.
    template <class T, class Body> Result<T> locked(Body&& body);
    // Writes one field (its name quoted for SQL, a constant of this class) of the procedure's rows.
    Status setField(const QString& procedure, const QString& quotedField, const QVariant& value);
    // The manufacturers of the registry open on `db` (manufacturers). Throws DbError.
    static QStringList readManufacturers(db::Database& db);
    // The editor's search read into `into` (empty). Throws DbError.
    void readListings(const RegistryCriteria& criteria, RegistryOrder order, RegistryListings& into);

    Connections& connections_;
    QString folder_;
    db::Database::Mode mode_;
};

} // namespace common::repositories
