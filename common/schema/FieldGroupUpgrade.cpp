#include "common/schema/FieldGroupUpgrade.h"

#include "common/db/Statement.h"

#include <fcntl.h>
#include <QFile>
#include <QtEndian>
#include <unistd.h>

namespace common::schema {

namespace {

using SchemaRow = FieldGroupUpgrade::SchemaRow;

std::vector<SchemaRow> storedSchemaRows(db::Database& db) {
    std::vector<SchemaRow> rows;
    db::Statement q = db.prepare(QStringLiteral(
        "SELECT rowid, type, name, tbl_name, rootpage, sql FROM sqlite_master ORDER BY rowid"));
    while (q.next())
        rows.push_back(SchemaRow{q.integer(0), q.text(1), q.text(2), q.text(3), q.text(5), q.integer(4)});
    return rows;
}

// Read through prepared statements, so that a connection on the engine alone
// (adoptEngineConnection, the compacted copy in memory) serves too.
qint64 schemaVersionOf(db::Database& db) {
    db::Statement q = db.prepare(QStringLiteral("PRAGMA schema_version"));
    return q.next() ? q.integer(0) : 0;
}

// The first line of `PRAGMA quick_check`: "ok" when every check passed.
QString quickCheckOf(db::Database& db) {
    db::Statement q = db.prepare(QStringLiteral("PRAGMA quick_check"));
    return q.next() ? q.text(0) : QString();
}

// The schema format number of the file's header (offset 44); 0 when it cannot be read. ADD
// COLUMN raises a format below 3 to 3, which the kept rows would not.
// Read with one pread, as the file is read for each file of a run.
quint32 schemaFormatOfFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char bytes[4];
    const bool read = ::pread(fd, bytes, sizeof bytes, 44) == static_cast<ssize_t>(sizeof bytes);
    ::close(fd);
    return read ? qFromBigEndian<quint32>(bytes) : 0;
}

// What the field by field path did to `before`, as rows to write; nullopt when it did more
// than change the text of rows in place and add rows without a page (a new table or index, a
// removed row, a moved page).
std::optional<FieldGroupUpgrade::Learned> learnedFrom(std::vector<SchemaRow> before,
                                                      const std::vector<SchemaRow>& after) {
    FieldGroupUpgrade::Learned learned;
    size_t i = 0;
    for (const SchemaRow& old : before) {
        if (i >= after.size())
            return std::nullopt;
        const SchemaRow& now = after[i++];
        if (now.rowid != old.rowid || now.type != old.type || now.name != old.name ||
            now.table != old.table || now.rootPage != old.rootPage)
            return std::nullopt;
        if (now.sql != old.sql) {
            if (old.type != QLatin1String("table"))
                return std::nullopt;
            learned.changed.push_back(now);
        }
    }
    for (; i < after.size(); ++i) {
        if (after[i].rootPage != 0 || after[i].rowid <= (before.empty() ? 0 : before.back().rowid))
            return std::nullopt;
        learned.added.push_back(after[i]);
    }
    learned.before = std::move(before);
    return learned;
}

// Schema writing is a setting of the connection, not of the transaction: it is turned off
// (and the schema read again) whatever happens.
class SchemaWriting {
public:
    explicit SchemaWriting(db::Database& db) : db_(db) {
        db_.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    }
    SchemaWriting(const SchemaWriting&) = delete;
    SchemaWriting& operator=(const SchemaWriting&) = delete;
    ~SchemaWriting() {
        if (on_)
            try {
                end();
            } catch (const db::DbError&) {
                // Setting the flag does not touch the file: it fails only on a closed
                // connection, which then has nothing left to turn off.
                return;
            }
    }
    // Off, and the connection's schema dropped: the next statement that needs it reads it
    // again from the rows written.
    void end() {
        on_ = false;
        db_.exec(QStringLiteral("PRAGMA writable_schema = RESET"));
    }

private:
    db::Database& db_;
    bool on_ = true;
};

} // namespace

FieldGroupUpgrade::FieldGroupUpgrade(std::vector<FieldGroup> groups) : groups_(std::move(groups)) {}

QStringList FieldGroupUpgrade::apply(db::Database& db, const UpgradeErrorHandler& onError) {
    return apply(db, schemaFormatOfFile(db.path()), onError);
}

QStringList FieldGroupUpgrade::apply(db::Database& db, quint32 schemaFormat,
                                     const UpgradeErrorHandler& onError) {
    std::vector<SchemaRow> before;
    qint64 version = 0;
    try {
        before = storedSchemaRows(db);
        version = schemaVersionOf(db);
    } catch (const db::DbError&) {
        // Unreadable here: the field by field path reports it as it always has.
        before.clear();
    }
    if (!before.empty() && schemaFormat >= 3)
        for (const Learned& learned : learned_)
            if (learned.before == before) {
                if (applyLearned(db, learned)) {
                    ++filesEdited_;
                    return learned.fields;
                }
                break;
            }

    bool failed = false;
    const QStringList added =
        addMissingFieldGroups(db, groups_, [&](const FieldGroup& group, const db::DbError& e) {
            failed = true;
            if (!onError)
                throw e;
            onError(group, e);
        });
    if (failed || added.isEmpty() || before.empty())
        return added;
    // Kept only when every group went in and the result reads back (a later failure of the
    // caller's transaction does not matter: the rows depend on the schema alone).
    try {
        auto learned = learnedFrom(std::move(before), storedSchemaRows(db));
        if (learned) {
            learned->versionSteps = schemaVersionOf(db) - version;
            learned->fields = added;
            if (learned->versionSteps > 0)
                learned_.push_back(std::move(*learned));
        }
    } catch (const db::DbError&) {
        // Not kept: the next file of this schema goes field by field too.
        return added;
    }
    return added;
}

bool FieldGroupUpgrade::applyLearned(db::Database& db, const Learned& learned) const {
    try {
        auto tx = db.transaction();
        // The rows are checked as ADD COLUMN checks them, against the schema read when the
        // file was opened: the fields added hold Null in every row, which passes their width
        // checks, so the checks of the schema before and after agree. Checking first leaves the
        // schema written below to be read again only by a later statement on this connection:
        // a connection that commits and closes reads it once, at its opening.
        if (quickCheckOf(db) != QLatin1String("ok"))
            return false;
        {
            SchemaWriting writing(db);
            db::Statement change = db.prepare(QStringLiteral(
                "UPDATE sqlite_master SET sql = :sql WHERE rowid = :rowid AND type = 'table'"));
            for (const SchemaRow& row : learned.changed)
                change.bind(QStringLiteral("sql"), row.sql).bind(QStringLiteral("rowid"), row.rowid).exec();
            db::Statement add = db.prepare(
                QStringLiteral("INSERT INTO sqlite_master (rowid, type, name, tbl_name, rootpage, sql) "
                               "VALUES (:rowid, :type, :name, :tbl_name, 0, :sql)"));
            for (const SchemaRow& row : learned.added)
                add.bind(QStringLiteral("rowid"), row.rowid)
                    .bind(QStringLiteral("type"), row.type)
                    .bind(QStringLiteral("name"), row.name)
                    .bind(QStringLiteral("tbl_name"), row.table)
                    .bind(QStringLiteral("sql"), row.sql)
                    .exec();
            const qint64 version = schemaVersionOf(db);
            db.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version + learned.versionSteps));
            writing.end();
        }
        tx.commit();
        return true;
    } catch (const db::DbError&) {
        // Rolled back with the transaction; the field by field path tells why.
        return false;
    }
}

} // namespace common::schema
