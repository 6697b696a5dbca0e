// Creating tables from their definitions and reading back what a table declares.

#include "common/db/DbInternal.h"
#include "common/db/Statement.h"

#include <cmath>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

namespace common::db {

namespace detail {

// SQLite puts the name of a failed CHECK constraint in its message, so the name itself carries the
// table and the field, as in "TooLong:Orders.Title".
QString widthConstraintName(const QString& table, const QString& field) {
    return QStringLiteral("TooLong:%1.%2").arg(table, field);
}
// fields() looks for the insert form of this name to tell whether a text field allows empty texts.
// A change of the pattern would make the tables of existing files read as allowing them.
QString zeroLengthTriggerName(const QString& table, const QString& field, bool onUpdate) {
    return QStringLiteral("%1.%2 ZeroLengthToNull %3").arg(table, field, onUpdate ? u"Update" : u"Insert");
}
// Trigger names are unique across the whole database, so the table, the field and the event all go
// into the name, as in "Orders.Paid YesNo Update".
QString yesNoTriggerName(const QString& table, const QString& field, bool onUpdate) {
    return QStringLiteral("%1.%2 YesNo %3").arg(table, field, onUpdate ? u"Update" : u"Insert");
}

} // namespace detail

using detail::quoteIdentifier;

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a field type is added. A value outside the enumeration gives a null QString.
QString toString(FieldType type) {
    switch (type) {
    case FieldType::Text:
        return QStringLiteral("Text");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Byte:
        return QStringLiteral("Byte");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::Long:
        return QStringLiteral("Long");
    case FieldType::Counter:
        return QStringLiteral("Counter");
    case FieldType::Single:
        return QStringLiteral("Single");
    case FieldType::Double:
        return QStringLiteral("Double");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::YesNo:
        return QStringLiteral("YesNo");
    case FieldType::Binary:
        return QStringLiteral("Binary");
    }
    return QString();
}

namespace {

// Declared types: names that SQLite keeps (so fields() reads them back) and whose
// affinity keeps each kind of value intact (texts stay texts, numbers stay numbers).
QString declaredType(const FieldDef& f) {
    // typeFromDeclaration() is the way back from these names; a name added here needs its
    // counterpart there, or fields() reports another type than the one declared.
    switch (f.type) {
    case FieldType::Text:
        // SQLite keeps the width but does not enforce it. It is written for fields() to read back,
        // while the CHECK of columnDefinition() does the limiting.
        return QStringLiteral("TEXT(%1)").arg(f.width);
    case FieldType::Memo:
        return QStringLiteral("LONGTEXT"); // "MEMO" would give numeric affinity
    case FieldType::Byte:
        return QStringLiteral("BYTE");
    case FieldType::Integer:
        return QStringLiteral("SHORT");
    case FieldType::Long:
        return QStringLiteral("LONG");
    case FieldType::Counter:
        // Only a column declared exactly INTEGER becomes the rowid alias as a primary key, which
        // is why ordinary whole numbers are declared LONG or SHORT instead.
        return QStringLiteral("INTEGER"); // the rowid alias
    case FieldType::Single:
        return QStringLiteral("REAL");
    case FieldType::Double:
        return QStringLiteral("DOUBLE");
    case FieldType::Currency:
        return QStringLiteral("CURRENCY");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    case FieldType::YesNo:
        return QStringLiteral("YESNO");
    case FieldType::Binary:
        return QStringLiteral("BINARY");
    }
    return QStringLiteral("TEXT");
}

bool isText(FieldType t) {
    return t == FieldType::Text || t == FieldType::Memo;
}

// Writes a default value as SQL text. The field type decides first for Yes/No, so that a default
// given as the number 1 becomes -1, the stored form of Yes; otherwise the type held by the variant
// decides.
QString literal(const QVariant& v, FieldType type) {
    if (type == FieldType::YesNo)
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // An infinity or a NaN would be printed as "inf" or "nan", which SQL reads as a name and
        // not as a number.
        if (!std::isfinite(d))
            throw DbError(DbError::Kind::Sql, QStringLiteral("A default value must be a finite number."));
        // Seventeen significant digits bring any double back exactly: 0.1 is written as
        // 0.10000000000000001, and 2.5 stays 2.5.
        return QString::number(d, 'g', 17);
    }
    case QMetaType::QDateTime:
        return QStringLiteral("'%1'").arg(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    case QMetaType::QDate:
        // A date alone gets midnight as its time, so that it has the same length and form as a
        // date with time and the two compare correctly as text.
        return QStringLiteral("'%1T00:00:00'").arg(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    default: {
        QString s = v.toString();
        // A quote inside the text is doubled, so O'Brien becomes 'O''Brien' and does not end the
        // literal early.
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

QString quotedList(const QStringList& names) {
    QStringList q;
    for (const QString& n : names)
        q << quoteIdentifier(n);
    return q.join(QStringLiteral(", "));
}

// Does not return, so validate() stops at its first finding and each later check can count on the
// earlier ones.
[[noreturn]] void badDefinition(const QString& table, const QString& what) {
    throw DbError(DbError::Kind::Sql,
                  QStringLiteral("The table definition '%1' is not valid: %2").arg(table, what));
}

// The pointer leads into t.fields and holds only as long as that vector is unchanged. Case is
// ignored because SQLite ignores it in column names; an absent name gives nullptr.
const FieldDef* findField(const TableDef& t, const QString& name) {
    for (const FieldDef& f : t.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Checks a definition on its own, before any SQL is built, so that a mistake is reported in terms
// of the definition and not as a syntax error of the engine. It does not look at what the database
// already holds.
void validate(const TableDef& t) {
    if (t.name.trimmed().isEmpty())
        badDefinition(t.name, QStringLiteral("it has no name"));
    if (t.fields.empty())
        badDefinition(t.name, QStringLiteral("it has no fields"));
    QSet<QString> seen;
    int counters = 0;
    for (const FieldDef& f : t.fields) {
        if (f.name.trimmed().isEmpty())
            badDefinition(t.name, QStringLiteral("a field has no name"));
        // Names are compared in lower case: "Code" and "code" would be one column to SQLite.
        if (seen.contains(f.name.toLower()))
            badDefinition(t.name, QStringLiteral("the field '%1' is declared twice").arg(f.name));
        seen.insert(f.name.toLower());
        // The width becomes the limit in the CHECK constraint, so 0 would refuse every text but
        // the empty one. Other types may leave the width unset.
        if (f.type == FieldType::Text && (f.width < 1 || f.width > 255))
            badDefinition(t.name,
                          QStringLiteral("the text field '%1' needs a width of 1 to 255").arg(f.name));
        if (f.type == FieldType::Counter)
            ++counters;
    }
    // A table has one rowid, so only one field can be its alias. createTable() relies on this when
    // it looks for the counter.
    if (counters > 1)
        badDefinition(t.name, QStringLiteral("it has more than one counter field"));
    for (const QString& k : t.primaryKey)
        if (!findField(t, k))
            badDefinition(t.name, QStringLiteral("the key field '%1' is not one of its fields").arg(k));
    for (const IndexDef& ix : t.indexes) {
        if (ix.name.isEmpty() || ix.fields.isEmpty())
            badDefinition(t.name, QStringLiteral("an index has no name or no fields"));
        for (const QString& k : ix.fields)
            if (!findField(t, k))
                badDefinition(t.name, QStringLiteral("the index field '%1' is not one of its fields").arg(k));
        // createIndexStatement() walks the index's fields and only asks whether each is
        // descending; a name found in this list alone would otherwise be dropped silently.
        for (const QString& k : ix.descending)
            if (!ix.fields.contains(k, Qt::CaseInsensitive))
                badDefinition(t.name,
                              QStringLiteral("the descending field '%1' is not one of the index's").arg(k));
    }
    for (const RelationDef& r : t.relations) {
        // The two field lists are paired by position, so their lengths must agree. Whether the
        // referenced table exists is not asked, as SQLite accepts a foreign key to a table that is
        // created later.
        if (r.fields.isEmpty() || r.fields.size() != r.referencedFields.size() || r.referencedTable.isEmpty())
            badDefinition(t.name, QStringLiteral("the relation '%1' is incomplete").arg(r.name));
        for (const QString& k : r.fields)
            if (!findField(t, k))
                badDefinition(t.name,
                              QStringLiteral("the relation field '%1' is not one of its fields").arg(k));
    }
}

// CREATE INDEX of one of the table's indexes, under the name "<table>.<index>".
QString createIndexStatement(const TableDef& t, const IndexDef& ix, bool ifNotExists) {
    QStringList columns;
    for (const QString& f : ix.fields)
        columns << quoteIdentifier(f) +
                       (ix.descending.contains(f, Qt::CaseInsensitive) ? QStringLiteral(" DESC") : QString());
    // Index names are shared by the whole database, so the table's name in front lets two tables
    // each have an index of the same name; indexes() takes it off again. The single arg() call
    // with all the values fills the places in one pass, so a percent sign inside a name is not
    // taken for a place.
    return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
             ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(),
             quoteIdentifier(t.name + QLatin1Char('.') + ix.name), quoteIdentifier(t.name),
             columns.join(QStringLiteral(", ")));
}

// A field's column as CREATE TABLE and ALTER TABLE write it.
QString columnDefinition(const QString& tableName, const FieldDef& f, bool inKey) {
    const QString col = quoteIdentifier(f.name);
    QString def = col + QLatin1Char(' ') + declaredType(f);
    // The counter's key clause stands in the column itself, and SQLite fills in the number when
    // none is given, so no default or NOT NULL follows. AUTOINCREMENT keeps the numbers of deleted
    // rows from being given out again.
    if (f.type == FieldType::Counter)
        return def + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    // The collation belongs to the column, so comparisons, sorting and indexes on it ignore the
    // case of ASCII letters unless a statement says otherwise.
    if (isText(f.type))
        def += QStringLiteral(" COLLATE NOCASE");
    // Key fields are marked too, because SQLite accepts Null in the primary key of an ordinary
    // table unless the column forbids it.
    if (f.required || inKey)
        def += QStringLiteral(" NOT NULL");
    // An invalid or null variant means that no default is declared. A Yes/No field then still gets
    // 0, so a row inserted without it holds No from the start.
    if (f.defaultValue.isValid() && !f.defaultValue.isNull())
        def += QStringLiteral(" DEFAULT ") + literal(f.defaultValue, f.type);
    else if (f.type == FieldType::YesNo)
        def += QStringLiteral(" DEFAULT 0");
    // length() counts characters, not bytes. For a Null the check gives Null, which SQLite lets
    // pass, so an optional field stays optional.
    if (f.type == FieldType::Text)
        def += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                   .arg(quoteIdentifier(detail::widthConstraintName(tableName, f.name)), col)
                   .arg(f.width);
    return def;
}

// After a row is written, empty texts of fields that allow none become Null, and Yes/No
// values become -1 / 0 (Null counts as No, as a Yes/No field holds no Null).
QStringList fieldTriggers(const QString& tableName, const FieldDef& f) {
    QStringList statements;
    const QString table = quoteIdentifier(tableName);
    const QString col = quoteIdentifier(f.name);
    // A SQLite trigger answers to one event, so each rule needs two. The update form names its
    // column and stays quiet when a statement sets only other fields.
    for (const bool onUpdate : {false, true}) {
        const QString when = onUpdate ? QStringLiteral("AFTER UPDATE OF %1 ON %2").arg(col, table)
                                      : QStringLiteral("AFTER INSERT ON %1").arg(table);
        // Once the text is Null the WHEN condition no longer holds, so the trigger's own update
        // does not set it off again. On a required field that update breaks NOT NULL, and the
        // whole write is refused: a required text that allows no empty text cannot be stored
        // empty.
        if (isText(f.type) && !f.allowZeroLength)
            statements << QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW WHEN NEW.%3 = '' BEGIN "
                                         "UPDATE %4 SET %3 = NULL WHERE rowid = NEW.rowid; END")
                              .arg(
                                  quoteIdentifier(detail::zeroLengthTriggerName(tableName, f.name, onUpdate)),
                                  when, col, table);
        // Any value that counts as true becomes -1 and the rest 0: 1 and 5 give -1, Null gives 0.
        // The results are within (0, -1), so the repair does not trigger itself again.
        if (f.type == FieldType::YesNo)
            statements << QStringLiteral(
                              "CREATE TRIGGER %1 %2 FOR EACH ROW WHEN NEW.%3 IS NULL OR NEW.%3 NOT "
                              "IN (0, -1) BEGIN UPDATE %4 SET %3 = CASE WHEN %3 THEN -1 ELSE 0 "
                              "END WHERE rowid = NEW.rowid; END")
                              .arg(quoteIdentifier(detail::yesNoTriggerName(tableName, f.name, onUpdate)),
                                   when, col, table);
    }
    return statements;
}

} // namespace

void Database::addField(const QString& table, const FieldDef& field) {
    if (!d)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database is closed."));
    // SQLite cannot add a primary key column, and adds a NOT NULL one only with a default that is
    // not Null. Required fields are refused here whether or not they have a default.
    if (field.type == FieldType::Counter || field.required)
        throw DbError(
            DbError::Kind::Sql,
            QStringLiteral("The field '%1' cannot be added to rows that exist already.").arg(field.name));
    // The spelling the table was created with goes into the names of the constraint and the
    // triggers, whatever case the caller used.
    const QString stored = tableName(table);
    if (stored.isEmpty())
        throw DbError(DbError::Kind::Sql, QStringLiteral("The table '%1' does not exist.").arg(table));
    // Triggers do not run for rows that are there already; these read the column's default. The
    // DEFAULT 0 of columnDefinition() is therefore what makes an added Yes/No field read as No in
    // them.
    QStringList statements{QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                               .arg(quoteIdentifier(stored), columnDefinition(stored, field, false))};
    statements << fieldTriggers(stored, field);
    // The column and its triggers belong together: without its trigger, a text field would be read
    // back by fields() as one that allows empty texts.
    Transaction tx = transaction();
    for (const QString& s : std::as_const(statements))
        d->execRaw(s);
    tx.commit();
}

// May be called again for the same index: the statement says IF NOT EXISTS, so an index already
// there under that name is kept as it is, even when its fields differ from the ones given.
void Database::addIndex(const TableDef& t, const IndexDef& index) {
    if (!d)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database is closed."));
    validate(t);
    d->execRaw(createIndexStatement(t, index, true));
}

// Decides first which form the primary key takes, then builds all the statements, and only then
// runs them. A table that exists already is an error, as no statement here says IF NOT EXISTS.
void Database::createTable(const TableDef& t) {
    if (!d)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database is closed."));
    validate(t);
    const QString table = quoteIdentifier(t.name);

    // A counter is the rowid alias and so the primary key; a different declared key
    // becomes a unique, required key beside it.
    const FieldDef* counter = nullptr;
    for (const FieldDef& f : t.fields)
        if (f.type == FieldType::Counter)
            counter = &f;
    // With a counter Id, an empty key or the key (id) is the counter itself. A key (Code) or (Id,
    // Line) is a different one and must be declared separately.
    const bool keyIsCounter =
        counter &&
        (t.primaryKey.isEmpty() ||
         (t.primaryKey.size() == 1 && t.primaryKey.first().compare(counter->name, Qt::CaseInsensitive) == 0));
    // Tells columnDefinition() which fields must be NOT NULL, also when the key ends up as a
    // UNIQUE clause or as a named index, neither of which forbids Null.
    auto inKey = [&](const QString& name) {
        for (const QString& k : t.primaryKey)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    // A unique index named on exactly the key's fields (the schema names one for most keys)
    // is the key: the table gets no second, unnamed index that repeats it. Its fields stay
    // required, and the named index serves the key's lookups and foreign keys alike.
    bool keyIsNamedIndex = false;
    if (!t.primaryKey.isEmpty() && !keyIsCounter)
        for (const IndexDef& ix : t.indexes)
            if (ix.unique && ix.fields.size() == t.primaryKey.size()) {
                // The order counts: an index on (B, A) does not stand for the key (A, B). The
                // sizes were compared above, so both lists have a field at every i.
                bool same = true;
                for (int i = 0; i < ix.fields.size(); ++i)
                    same = same && ix.fields.at(i).compare(t.primaryKey.at(i), Qt::CaseInsensitive) == 0;
                keyIsNamedIndex = keyIsNamedIndex || same;
            }

    QStringList parts;
    for (const FieldDef& f : t.fields)
        parts << columnDefinition(t.name, f, inKey(f.name));
    // A table takes only one PRIMARY KEY clause, and a counter has used it in its column; the
    // declared key is then written as UNIQUE.
    if (!t.primaryKey.isEmpty() && !keyIsCounter && !keyIsNamedIndex)
        parts << (counter ? QStringLiteral("UNIQUE (%1)") : QStringLiteral("PRIMARY KEY (%1)"))
                     .arg(quotedList(t.primaryKey));
    // Table constraints have to follow the last column in CREATE TABLE, so the relations are added
    // after all the fields and the key.
    for (const RelationDef& r : t.relations) {
        QString fk;
        if (!r.name.isEmpty())
            fk = QStringLiteral("CONSTRAINT %1 ").arg(quoteIdentifier(r.name));
        fk += QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                  .arg(quotedList(r.fields), quoteIdentifier(r.referencedTable),
                       quotedList(r.referencedFields));
        // Without a cascade SQLite's default applies: where foreign keys are enforced, a change
        // that would leave rows without their parent is refused.
        if (r.cascadeUpdate)
            fk += QStringLiteral(" ON UPDATE CASCADE");
        if (r.cascadeDelete)
            fk += QStringLiteral(" ON DELETE CASCADE");
        parts << fk;
    }

    // The table comes first because its indexes and triggers can only be created on a table that
    // exists.
    QStringList statements;
    statements
        << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(table, parts.join(QStringLiteral(",\n  ")));
    for (const IndexDef& ix : t.indexes)
        statements << createIndexStatement(t, ix, false);

    for (const FieldDef& f : t.fields)
        statements << fieldTriggers(t.name, f);

    // All or nothing, inside or outside a transaction of the caller.
    Transaction tx = transaction();
    for (const QString& s : std::as_const(statements))
        d->execRaw(s);
    tx.commit();
}

// Turns a name in any case into the spelling stored in the schema; a null QString means no such
// table or a closed database. prepare() is not const, hence the cast, but the statement only
// reads.
QString Database::tableName(const QString& anyCase) const {
    if (!d)
        return QString();
    d->ensureOpen();
    // Prepared once per connection: every repository asks for its tables by name.
    Statement q = const_cast<Database*>(this)->prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = :name COLLATE NOCASE"));
    q.bind(QStringLiteral("name"), anyCase);
    // One row is enough, since SQLite allows no two tables whose names differ only in case. The
    // handle resets the statement when it goes.
    return q.next() ? q.text(0) : QString();
}

// Also false for a closed database, where tableName() gives a null name instead of throwing.
bool Database::hasTable(const QString& name) const {
    return !tableName(name).isEmpty();
}

QStringList Database::tables() const {
    QStringList out;
    if (!d)
        return out;
    d->ensureOpen();
    // The underscore is a wildcard in LIKE and must be escaped, or a table called "sqliteData"
    // would be hidden too. The pattern leaves out SQLite's own tables, such as the sqlite_sequence
    // that AUTOINCREMENT brings.
    Statement q = const_cast<Database*>(this)->prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                       "ESCAPE '\\' ORDER BY rowid"));
    while (q.next())
        out << q.text(0);
    return out;
}

namespace {

// Reads the names declaredType() writes, and common synonyms for tables made by other programs.
// `width` is set for Text only and is 0 for the rest.
FieldType typeFromDeclaration(const QString& declared, bool primaryKey, int& width) {
    // Splits the name from the first number in brackets: "TEXT(50)" gives TEXT and 50,
    // "NUMERIC(10,2)" gives NUMERIC and 10. A declaration with a digit in its name, such as
    // "INT8", does not match and is taken whole.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)[^)]*\\))?\\s*$"));
    const QRegularExpressionMatch m = re.match(declared);
    const QString name = m.hasMatch() ? m.captured(1).toUpper() : declared.toUpper();
    width = 0;
    if (name == u"TEXT" || name == u"VARCHAR" || name == u"CHAR") {
        // A text type declared without a width gets 255, the largest width validate() accepts.
        width = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : 255;
        return FieldType::Text;
    }
    if (name == u"LONGTEXT" || name == u"MEMO")
        return FieldType::Memo;
    if (name == u"BYTE" || name == u"TINYINT")
        return FieldType::Byte;
    if (name == u"SHORT" || name == u"SMALLINT")
        return FieldType::Integer;
    if (name == u"LONG" || name == u"INT")
        return FieldType::Long;
    // declaredType() writes INTEGER only for a counter, so outside a key the word comes from
    // another program and means a plain whole number.
    if (name == u"INTEGER")
        return primaryKey ? FieldType::Counter : FieldType::Long;
    if (name == u"REAL" || name == u"SINGLE")
        return FieldType::Single;
    if (name == u"DOUBLE" || name == u"FLOAT")
        return FieldType::Double;
    if (name == u"CURRENCY" || name == u"MONEY")
        return FieldType::Currency;
    if (name == u"DATETIME" || name == u"DATE")
        return FieldType::DateTime;
    if (name == u"YESNO" || name == u"BIT" || name == u"BOOLEAN")
        return FieldType::YesNo;
    // A column without a declared type has no affinity and keeps whatever is put in it, so it is
    // read as Binary.
    if (name == u"BINARY" || name == u"LONGBINARY" || name == u"BLOB" || name.isEmpty())
        return FieldType::Binary;
    // Tables made elsewhere: by SQLite's affinity rules.
    if (name.contains(u"INT"))
        return FieldType::Long;
    // Reached by names not listed above: "NVARCHAR(40)" becomes Memo, with its width ignored. What
    // is left, such as "DECIMAL", is read as Double.
    if (name.contains(u"CHAR") || name.contains(u"CLOB") || name.contains(u"TEXT"))
        return FieldType::Memo;
    return FieldType::Double;
}

} // namespace

std::vector<FieldInfo> Database::fields(const QString& table) const {
    // Prepared statements, so that a connection on the engine alone reads them too.
    auto* self = const_cast<Database*>(this);
    // Read again only when the file's tables changed since (a save checks its values against
    // them every time).
    Statement version = self->prepare(QStringLiteral("PRAGMA schema_version"));
    // SQLite changes this number with every change of the schema, also one made by another
    // connection. -1 stands for a version that could not be read, and then the cache is not used.
    const qint64 schemaVersion = version.next() ? version.integer(0) : -1;
    // Only the first row was read, so the statement is still open; the reset ends its read before
    // the others run.
    version.reset();
    detail::Connection::DeclaredFields& cached = d->declaredFields[table.toLower()];
    if (schemaVersion >= 0 && cached.schemaVersion == schemaVersion)
        return cached.fields;
    // The entry counts as unread until the end. If a statement below throws, or the table does not
    // exist, the next call reads again and does not return half a result.
    cached.schemaVersion = -1;
    std::vector<FieldInfo> out;
    const QString stored = tableName(table);
    if (stored.isEmpty())
        return out;
    Statement triggers = self->prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = :table"));
    triggers.bind(QStringLiteral("table"), stored);
    QSet<QString> triggerNames;
    // Names are kept in lower case because the lookup below builds its name from the schema's
    // spelling of table and field, which may differ in case from the trigger's.
    while (triggers.next())
        triggerNames.insert(triggers.text(0).toLower());

    // "notnull" is quoted because it is also an SQLite keyword. Ordering by cid gives the fields
    // as they were declared.
    Statement q =
        self->prepare(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(:table) "
                                     "ORDER BY cid"));
    q.bind(QStringLiteral("table"), stored);
    while (q.next()) {
        FieldInfo f;
        f.name = q.text(0);
        // pk is the field's place in the primary key, counted from 1, and 0 for a field outside
        // it.
        const bool pk = q.integer(3) > 0;
        f.type = typeFromDeclaration(q.text(1), pk, f.width);
        // A counter reads as not required: its column carries no NOT NULL, since SQLite supplies
        // the number.
        f.required = q.integer(2) != 0;
        if (f.type == FieldType::Text || f.type == FieldType::Memo)
            f.allowZeroLength =
                !triggerNames.contains(detail::zeroLengthTriggerName(stored, f.name, false).toLower());
        out.push_back(f);
    }
    cached.fields = out;
    // This version was read before the fields. If the schema changed in between, the number is
    // already out of date and the next call reads the fields anew.
    cached.schemaVersion = schemaVersion;
    return out;
}

// Gives the indexes in the form createTable() takes them, except that the descending fields are
// not read back. An unknown table gives an empty list.
std::vector<IndexDef> Database::indexes(const QString& table) const {
    std::vector<IndexDef> out;
    const QString stored = tableName(table);
    if (stored.isEmpty())
        return out;
    auto* self = const_cast<Database*>(this);
    // Origin 'c' keeps only indexes made by CREATE INDEX. Those SQLite makes by itself for a
    // PRIMARY KEY or UNIQUE clause are left out, so a key declared that way does not appear here.
    Query q = self->query(QStringLiteral("SELECT m.name, il.\"unique\" FROM sqlite_master m "
                                         "JOIN pragma_index_list(:table) il ON il.name = m.name "
                                         "WHERE m.type = 'index' AND il.origin = 'c' ORDER BY m.rowid"));
    q.bind(QStringLiteral("table"), stored);
    const QString prefix = stored + QLatin1Char('.');
    for (const Row& r : q.all()) {
        IndexDef ix;
        const QString name = r.value(0).toString();
        // Takes off the prefix that createIndexStatement() put on: "Orders.ByDate" becomes
        // "ByDate". An index named in another way keeps its full name.
        ix.name = name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size()) : name;
        ix.unique = r.value(1).toInt() != 0;
        // seqno is the column's place in the index; the order of the fields is part of what the
        // index is.
        Query cols = self->query(QStringLiteral("SELECT name FROM pragma_index_info(:index) ORDER BY seqno"));
        cols.bind(QStringLiteral("index"), name);
        for (const Row& c : cols.all())
            ix.fields << c.value(0).toString();
        out.push_back(ix);
    }
    return out;
}

} // namespace common::db
