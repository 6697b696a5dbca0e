// The SQL functions of every connection (Val, REGEXP), the number-reading rule and the
// translation of typed wildcard patterns.

#include "common/db/DbInternal.h"
#include "common/text/EngValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <QRegularExpression>
#include <sqlite3.h>
#include <string>

namespace common::db {

double val(QStringView text) {
    return common::text::LeadingNumberValue(text);
}

namespace {

bool isPlainName(const QString& field) {
    for (const QChar c : field)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.')))
            return false;
    return !field.isEmpty();
}

QString fieldSql(const QString& field) {
    const QString f = field.trimmed();
    if (isPlainName(f) || f.startsWith(QLatin1Char('"')) || f.startsWith(QLatin1Char('[')) ||
        f.contains(QLatin1Char('(')))
        return f;
    return detail::quoteIdentifier(f);
}

// A character list of a pattern starting after "[" at i: its end (index of "]"), or -1.
qsizetype listEnd(const QString& p, qsizetype i) {
    return p.indexOf(QLatin1Char(']'), i);
}

// True when the list [..] is a single literal character ("[*]", "[?]", "[#]", "[[]") that LIKE can take.
bool isSingleLiteral(const QString& inner) {
    return inner.size() == 1 && inner != QStringLiteral("!");
}

QString regexListChar(QChar c) {
    if (c == QLatin1Char('\\') || c == QLatin1Char(']') || c == QLatin1Char('[') || c == QLatin1Char('^') ||
        c == QLatin1Char('-'))
        return QStringLiteral("\\") + c;
    return QString(c);
}

QString regexList(const QString& inner) {
    bool negate = false;
    QString body = inner;
    if (body.startsWith(QLatin1Char('!')) && body.size() > 1) {
        negate = true;
        body = body.mid(1);
    }
    QString out = negate ? QStringLiteral("[^") : QStringLiteral("[");
    for (qsizetype k = 0; k < body.size(); ++k) {
        const bool range = body.at(k) == QLatin1Char('-') && k > 0 && k + 1 < body.size();
        out += range ? QStringLiteral("-") : regexListChar(body.at(k));
    }
    return out + QLatin1Char(']');
}

} // namespace

PatternCondition likeCondition(const QString& field, const QString& parameter, const QString& typedPattern) {
    const QString param = parameter.startsWith(QLatin1Char(':')) ? parameter : QLatin1Char(':') + parameter;
    const QString& p = typedPattern;

    // Does the pattern need a regular expression (# or a real character list)?
    bool needsRegex = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (p.at(i) == QLatin1Char('#')) {
            needsRegex = true;
        } else if (p.at(i) == QLatin1Char('[')) {
            const qsizetype end = listEnd(p, i + 1);
            if (end < 0)
                break; // an unclosed "[" is a literal character
            if (!isSingleLiteral(p.mid(i + 1, end - i - 1)))
                needsRegex = true;
            i = end;
        }
    }

    if (!needsRegex) {
        QString like;
        for (qsizetype i = 0; i < p.size(); ++i) {
            const QChar c = p.at(i);
            if (c == QLatin1Char('*')) {
                like += QLatin1Char('%');
            } else if (c == QLatin1Char('?')) {
                like += QLatin1Char('_');
            } else {
                QChar literal = c;
                if (c == QLatin1Char('[')) {
                    const qsizetype end = listEnd(p, i + 1);
                    if (end == i + 2) { // "[x]": x literally
                        literal = p.at(i + 1);
                        i = end;
                    }
                }
                if (literal == QLatin1Char('%') || literal == QLatin1Char('_') ||
                    literal == QLatin1Char('\\'))
                    like += QLatin1Char('\\');
                like += literal;
            }
        }
        return {fieldSql(field) + QStringLiteral(" LIKE ") + param + QStringLiteral(" ESCAPE '\\'"), like};
    }

    QString rx = QStringLiteral("^");
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('*')) {
            rx += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            rx += QLatin1Char('.');
        } else if (c == QLatin1Char('#')) {
            rx += QStringLiteral("[0-9]");
        } else if (c == QLatin1Char('[') && listEnd(p, i + 1) >= 0) {
            const qsizetype end = listEnd(p, i + 1);
            const QString inner = p.mid(i + 1, end - i - 1);
            if (inner == QStringLiteral("!"))
                rx += QStringLiteral("!");
            else if (!inner.isEmpty())
                rx += regexList(inner);
            i = end;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    rx += QLatin1Char('$');
    return {fieldSql(field) + QStringLiteral(" REGEXP ") + param, rx};
}

namespace detail {

namespace {

QString argText(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(v)) : QString();
}

void valFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    default:
        sqlite3_result_double(ctx, val(argText(argv[0])));
    }
}

void deleteRegex(void* p) {
    delete static_cast<QRegularExpression*>(p);
}

// x REGEXP p calls regexp(p, x): the whole text must match, without regard to case.
void regexpFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* re = static_cast<QRegularExpression*>(sqlite3_get_auxdata(ctx, 0));
    if (!re) {
        re = new QRegularExpression(QRegularExpression::anchoredPattern(argText(argv[0])),
                                    QRegularExpression::CaseInsensitiveOption |
                                        QRegularExpression::DotMatchesEverythingOption |
                                        QRegularExpression::UseUnicodePropertiesOption);
        if (!re->isValid()) {
            const QByteArray msg = ("invalid pattern: " + re->errorString()).toUtf8();
            delete re;
            sqlite3_result_error(ctx, msg.constData(), static_cast<int>(msg.size()));
            return;
        }
        sqlite3_set_auxdata(ctx, 0, re, deleteRegex);
        re = static_cast<QRegularExpression*>(sqlite3_get_auxdata(ctx, 0));
        if (!re) { // SQLite could not keep it: compile once more for this call
            QRegularExpression local(QRegularExpression::anchoredPattern(argText(argv[0])),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::DotMatchesEverythingOption |
                                         QRegularExpression::UseUnicodePropertiesOption);
            sqlite3_result_int(ctx, local.match(argText(argv[1])).hasMatch() ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, re->match(argText(argv[1])).hasMatch() ? 1 : 0);
}

} // namespace

void registerFunctions(sqlite3* handle) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "Val", 1, flags, nullptr, valFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "regexp", 2, flags, nullptr, regexpFunction, nullptr, nullptr,
                               nullptr);
}

} // namespace detail

} // namespace common::db
