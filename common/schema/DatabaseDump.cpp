/*
 * Turns an open database into plain text, one table after another in the order db.tables() gives.
 * Each table gets a heading with its field count, its fields through fieldLine, its indexes, then
 * its rows with every cell passed through valueText, and a blank line closes it. Dumping by path
 * only adds a read-only open in front of the same routine.
 */
#include "common/schema/DatabaseDump.h"

#include "common/schema/Schema.h"

#include <QByteArray>

namespace common::schema {

namespace {

QString valueText(const QVariant& v) {
    // Null is tested before the type, because a null text still has a type and would otherwise be
    // shown as an empty pair of quotes.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("Null");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits tell any two doubles apart, so 0.1 is shown as
        // 0.10000000000000001.
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case QMetaType::QByteArray:
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    default: {
        QString s = v.toString();
        s.replace(QLatin1Char('"'), QLatin1String("\"\""));
        // Line breaks become visible escapes, which keeps each row of the dump on one line.
        s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    }
}

QString fieldLine(const db::FieldInfo& f) {
    QString type = db::toString(f.type);
    if (f.type == db::FieldType::Text)
        type += QStringLiteral("(%1)").arg(f.width);
    QString line = QStringLiteral("  %1 %2").arg(f.name, type);
    if (f.required)
        line += QStringLiteral(" required");
    if ((f.type == db::FieldType::Text || f.type == db::FieldType::Memo) && !f.allowZeroLength)
        line += QStringLiteral(" no-zero-length");
    return line;
}

} // namespace

QString dumpDatabase(db::Database& db) {
    QString out;
    for (const QString& table : db.tables()) {
        const auto fields = db.fields(table);
        out += QStringLiteral("TABLE %1 (%2 fields)\n").arg(table).arg(fields.size());
        for (const auto& f : fields)
            out += fieldLine(f) + QLatin1Char('\n');
        for (const auto& index : db.indexes(table))
            out += QStringLiteral("  INDEX %1 (%2)%3\n")
                       .arg(index.name, index.fields.join(QStringLiteral(", ")),
                            index.unique ? QStringLiteral(" unique") : QString());
        const auto rows = db.query(QStringLiteral("SELECT * FROM %1").arg(quoteName(table))).all();
        out += QStringLiteral("ROWS %1\n").arg(rows.size());
        int n = 0;
        for (const db::Row& row : rows) {
            QStringList parts;
            for (int i = 0; i < row.size(); ++i)
                parts << row.names().value(i) + QLatin1Char('=') + valueText(row.value(i));
            // The joined values are substituted last, so a percent sign in the data is not taken
            // for a placeholder.
            out += QStringLiteral("  [%1] %2\n").arg(++n).arg(parts.join(QStringLiteral(" | ")));
        }
        out += QLatin1Char('\n');
    }
    return out;
}

QString dumpDatabaseFile(const QString& path) {
    db::Database db = db::Database::open(path, db::Database::Mode::ReadOnly);
    return dumpDatabase(db);
}

} // namespace common::schema
