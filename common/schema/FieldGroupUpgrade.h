#pragma once
// Bringing many files of one older layout up to date (the all-procedures upkeep).
//
// addMissingFieldGroups appends each missing field with ALTER TABLE ... ADD COLUMN, and the
// engine then reads the whole schema again and checks every row of the table against its
// checks: for a small file that is nearly all the work, a dozen times over. Adding a field at
// the end with a Null default changes no stored row, only the table's definition text in
// sqlite_master (and new rows there, such as a field's triggers). So the first file of a
// given stored schema is upgraded field by field as always, and what that did to its
// sqlite_master is kept; a later file whose sqlite_master is the same before (type, name,
// table, text and place of every row) has `PRAGMA quick_check` run once (the checks the field
// by field path would have run: the fields added hold Null, which passes their own checks),
// then gets the same rows written directly and the schema version moved on as far. The
// connection's schema is dropped, to be read again by its next statement, if any: a
// connection that commits and closes reads the schema once, when it opens. Anything
// unexpected (another stored schema, a group that failed, an engine that refuses the edit, a
// check that fails) takes the field by field path, with its own errors.
//
// Use it only on a file that no other connection has open (the upkeep's private compacted
// copy): the edit is made inside the caller's transaction, but a reader holding the file
// would keep its schema until it notices the new version.

#include "common/schema/Schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace common::schema {

class FieldGroupUpgrade {
public:
    explicit FieldGroupUpgrade(std::vector<FieldGroup> groups);

    // What addMissingFieldGroups(db, groups, onError) does, with the same result: the names
    // of the fields added, a failing group to `onError` (thrown without one).
    QStringList apply(db::Database& db, const UpgradeErrorHandler& onError = {});
    // The same for a database whose header the caller has read: `schemaFormat` is its schema
    // format number (offset 44), for a copy that is not in a file of its own yet.
    QStringList apply(db::Database& db, quint32 schemaFormat, const UpgradeErrorHandler& onError = {});

    const std::vector<FieldGroup>& groups() const { return groups_; }
    // Files brought up to date by writing the kept sqlite_master rows (the rest went field by
    // field).
    int filesEdited() const { return filesEdited_; }

    // One row of sqlite_master, in rowid order.
    struct SchemaRow {
        qint64 rowid = 0;
        QString type, name, table, sql;
        qint64 rootPage = 0;
        bool operator==(const SchemaRow&) const = default;
    };
    // What the field by field path did to one stored schema.
    struct Learned {
        std::vector<SchemaRow> before;
        std::vector<SchemaRow> changed; // rows of `before` (same rowid) with their new text
        std::vector<SchemaRow> added;   // new rows without a page of their own (triggers)
        qint64 versionSteps = 0;        // how far the schema version moved
        QStringList fields;             // the fields added
    };

private:
    bool applyLearned(db::Database& db, const Learned& learned) const;

    std::vector<FieldGroup> groups_;
    std::vector<Learned> learned_;
    int filesEdited_ = 0;
};

} // namespace common::schema
