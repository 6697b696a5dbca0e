// Reading SQL text (named parameters) and turning engine errors into DbError.

#include "common/db/DbInternal.h"

#include <QDir>
#include <sqlite3.h>

namespace common::db::detail {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index just past a quoted run that starts at i with `open` and ends with `close`
// (a doubled closing quote stands for itself). The text is read as its UTF-16 units: every
// statement passes here, and the unoptimised builds call no function per character.
qsizetype skipQuoted(const char16_t* sql, qsizetype n, qsizetype i, char16_t close) {
    ++i;
    while (i < n) {
        if (sql[i] == close) {
            if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

} // namespace

ParsedSql parsePlaceholders(const QString& sql) {
    ParsedSql out;
    const qsizetype n = sql.size();
    const auto* text = reinterpret_cast<const char16_t*>(sql.utf16());
    qsizetype i = 0;
    // The text is copied in runs, up to each parameter and after the last: a statement of a
    // few hundred columns is read once, not appended character by character.
    qsizetype copied = 0;
    out.positional.reserve(n);
    while (i < n) {
        const char16_t c = text[i];
        qsizetype end = i + 1;
        if (c == u'\'' || c == u'"' || c == u'`') {
            end = skipQuoted(text, n, i, c);
        } else if (c == u'[') {
            end = skipQuoted(text, n, i, u']');
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql.at(i + 1)) && (i == 0 || text[i - 1] != u':')) {
            end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            out.occurrences << name;
            bool known = false;
            for (const QString& k : std::as_const(out.names))
                known = known || k.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                out.names << name;
            out.positional += QStringView(sql).mid(copied, i - copied);
            out.positional += QLatin1Char('?');
            i = copied = end;
            continue;
        } else if (c == u'?' || ((c == u'@' || c == u'$') && i + 1 < n && isNameStart(sql.at(i + 1)) &&
                                 (i == 0 || !isNameChar(sql.at(i - 1))))) {
            throw DbError(DbError::Kind::Unbound,
                          QStringLiteral("Only :name parameters can be bound; found '%1' in: %2")
                              .arg(QChar(c))
                              .arg(sql));
        }
        i = end;
    }
    out.positional += QStringView(sql).mid(copied);
    return out;
}

namespace {

// The file as the user knows it.
QString shownPath(const Connection& conn) {
    return QDir::toNativeSeparators(conn.path);
}

// The statement of a failure goes to the log only: the user's text says what happened to
// which file and what to do.
void logStatement(const Connection& conn, const QString& engineText, const QString& sql) {
    qWarning("%s: %s (in: %s)", qUtf8Printable(conn.path), qUtf8Printable(engineText), qUtf8Printable(sql));
}

// The part of an engine message after "...constraint failed: ".
QString afterColon(const QString& text) {
    const qsizetype at = text.indexOf(QStringLiteral("failed: "));
    return at < 0 ? QString() : text.mid(at + 8).trimmed();
}

} // namespace

DbError makeError(Connection& conn, int extendedCode, const QString& engineText, const QString& sql) {
    const int primary = extendedCode & 0xff;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError(DbError::Kind::Busy,
                       QStringLiteral("The database '%1' is in use by another program; try again later.")
                           .arg(conn.path));
    case SQLITE_NOTADB:
        return DbError(DbError::Kind::NotSqlite,
                       QStringLiteral("The file '%1' is not a database.").arg(conn.path));
    case SQLITE_READONLY:
        logStatement(conn, engineText, sql);
        conn.writeRefused = true;
        return DbError(DbError::Kind::Sql,
                       QStringLiteral("%1 could not be changed: this program may only read it. Nothing was "
                                      "saved. Check that this user may write the file and its folder, and "
                                      "that the disk is not write-protected, then try again.")
                           .arg(shownPath(conn)));
    case SQLITE_CONSTRAINT:
        break;
    case SQLITE_FULL:
        logStatement(conn, engineText, sql);
        return DbError(
            DbError::Kind::Full,
            QStringLiteral("The disk holding %1 is full: nothing was saved. Free some space and save again.")
                .arg(shownPath(conn)));
    case SQLITE_CORRUPT:
        logStatement(conn, engineText, sql);
        return DbError(
            DbError::Kind::Sql,
            QStringLiteral("%1 is damaged: restore it from the system archive.").arg(shownPath(conn)));
    default:
        logStatement(conn, engineText, sql);
        // A search pattern the REGEXP function refused carries the user's own text.
        if (engineText.startsWith(kPatternRefused))
            return DbError(DbError::Kind::Sql, engineText);
        return DbError(
            DbError::Kind::Sql,
            QStringLiteral("%1 could not be read or changed: %2.").arg(shownPath(conn), engineText));
    }

    const QString what = afterColon(engineText);
    if (extendedCode == SQLITE_CONSTRAINT_CHECK && what.startsWith(QStringLiteral("TooLong:"))) {
        // The constraint is named TooLong:<table>.<field>; table names may hold dots, so
        // match them against the tables of the file.
        const QString qualified = what.mid(8);
        QString field = qualified.section(QLatin1Char('.'), 1);
        QString table = qualified.section(QLatin1Char('.'), 0, 0);
        if (conn.handle) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(conn.handle, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                                   &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    const QString t =
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
                    if (qualified.startsWith(t + QLatin1Char('.')) && t.size() >= table.size()) {
                        table = t;
                        field = qualified.mid(t.size() + 1);
                    }
                }
            }
            sqlite3_finalize(stmt);
        }
        return DbError(
            DbError::Kind::TooLong,
            QStringLiteral("The field '%1.%2' is too small to accept the amount of data you attempted "
                           "to add.")
                .arg(table, field),
            field);
    }
    if (extendedCode == SQLITE_CONSTRAINT_NOTNULL) {
        const QString field = what.section(QLatin1Char('.'), -1);
        return DbError(
            DbError::Kind::Constraint,
            QStringLiteral("The field '%1' cannot contain a Null value because the Required property "
                           "for this field is set to True. Enter a value in this field.")
                .arg(what),
            field);
    }
    if (extendedCode == SQLITE_CONSTRAINT_UNIQUE || extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY) {
        const QString first = what.section(QStringLiteral(", "), 0, 0);
        return DbError(
            DbError::Kind::Constraint,
            QStringLiteral("The changes you requested to the table were not successful because they "
                           "would create duplicate values in the index or primary key (%1).")
                .arg(what),
            first.section(QLatin1Char('.'), -1));
    }
    logStatement(conn, engineText, sql);
    if (extendedCode == SQLITE_CONSTRAINT_FOREIGNKEY)
        return DbError(
            DbError::Kind::Constraint,
            QStringLiteral("The record cannot be added, changed or deleted because a related record is "
                           "missing or still refers to it (in %1).")
                .arg(shownPath(conn)));
    return DbError(DbError::Kind::Constraint,
                   QStringLiteral("%1 refused the change: %2.").arg(shownPath(conn), engineText));
}

} // namespace common::db::detail
