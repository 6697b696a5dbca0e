// The SQL functions of every connection (Val, REGEXP, StoredDateOf, WrittenDateOf) and the
// translation of typed wildcard patterns.

#include "common/db/DbInternal.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <QRegularExpression>
#include <sqlite3.h>
#include <string>
#include <vector>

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

// A typed pattern as its characters, one entry per code point: a character outside the
// Basic Multilingual Plane (two UTF-16 units) is one character, as the user typed it.
using Characters = std::vector<QString>;

Characters charactersOf(const QString& text) {
    Characters out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        out.push_back(text.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return out;
}

bool is(const QString& character, char c) {
    return character.size() == 1 && character.at(0) == QLatin1Char(c);
}

// A character list of a pattern starting after "[" at i: its end (index of "]"), or -1.
std::ptrdiff_t listEnd(const Characters& p, std::size_t i) {
    for (std::size_t k = i; k < p.size(); ++k)
        if (is(p[k], ']'))
            return static_cast<std::ptrdiff_t>(k);
    return -1;
}

// True when the list [..] is a single literal character ("[*]", "[?]", "[#]", "[[]") that LIKE can take.
bool isSingleLiteral(const Characters& p, std::size_t begin, std::size_t end) {
    return end == begin + 1 && !is(p[begin], '!');
}

QString regexListChar(const QString& c) {
    if (is(c, '\\') || is(c, ']') || is(c, '[') || is(c, '^') || is(c, '-'))
        return QStringLiteral("\\") + c;
    return c;
}

QString regexList(const Characters& p, std::size_t begin, std::size_t end) {
    bool negate = false;
    if (is(p[begin], '!') && end > begin + 1) {
        negate = true;
        ++begin;
    }
    QString out = negate ? QStringLiteral("[^") : QStringLiteral("[");
    for (std::size_t k = begin; k < end; ++k) {
        const bool range = is(p[k], '-') && k > begin && k + 1 < end;
        out += range ? QStringLiteral("-") : regexListChar(p[k]);
    }
    return out + QLatin1Char(']');
}

} // namespace

PatternCondition likeCondition(const QString& field, const QString& parameter, const QString& typedPattern) {
    const QString param = parameter.startsWith(QLatin1Char(':')) ? parameter : QLatin1Char(':') + parameter;
    const Characters p = charactersOf(typedPattern);

    // Does the pattern need a regular expression (# or a real character list)?
    bool needsRegex = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (is(p[i], '#')) {
            needsRegex = true;
        } else if (is(p[i], '[')) {
            const std::ptrdiff_t end = listEnd(p, i + 1);
            if (end < 0)
                break; // an unclosed "[" is a literal character
            if (!isSingleLiteral(p, i + 1, static_cast<std::size_t>(end)))
                needsRegex = true;
            i = static_cast<std::size_t>(end);
        }
    }

    if (!needsRegex) {
        QString like;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const QString& c = p[i];
            if (is(c, '*')) {
                like += QLatin1Char('%');
            } else if (is(c, '?')) {
                like += QLatin1Char('_');
            } else {
                QString literal = c;
                if (is(c, '[')) {
                    const std::ptrdiff_t end = listEnd(p, i + 1);
                    if (end == static_cast<std::ptrdiff_t>(i) + 2) { // "[x]": x literally
                        literal = p[i + 1];
                        i = static_cast<std::size_t>(end);
                    }
                }
                if (is(literal, '%') || is(literal, '_') || is(literal, '\\'))
                    like += QLatin1Char('\\');
                like += literal;
            }
        }
        return {fieldSql(field) + QStringLiteral(" LIKE ") + param + QStringLiteral(" ESCAPE '\\'"), like};
    }

    QString rx = QStringLiteral("^");
    for (std::size_t i = 0; i < p.size(); ++i) {
        const QString& c = p[i];
        if (is(c, '*')) {
            rx += QStringLiteral(".*");
        } else if (is(c, '?')) {
            rx += QLatin1Char('.');
        } else if (is(c, '#')) {
            rx += QStringLiteral("[0-9]");
        } else if (is(c, '[') && listEnd(p, i + 1) >= 0) {
            const auto end = static_cast<std::size_t>(listEnd(p, i + 1));
            if (end == i + 2 && is(p[i + 1], '!'))
                rx += QStringLiteral("!");
            else if (end > i + 1)
                rx += regexList(p, i + 1, end);
            i = end;
        } else {
            rx += QRegularExpression::escape(c);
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
    default: {
        // A text of digits alone, as the programs write a number, straight from its bytes; any
        // other as a stored number is read: whole, or 0 when it is none.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const QByteArrayView utf8(bytes, bytes ? sqlite3_value_bytes(argv[0]) : 0);
        const std::optional<qint64> digits = common::text::StoredDigits(utf8);
        sqlite3_result_double(ctx, digits ? static_cast<double>(*digits)
                                          : common::text::ReadStoredNumber(QString::fromUtf8(utf8)).value);
    }
    }
}

// StoredDateOf(x) and WrittenDateOf(x): a date field's text in the stored form of dates, read
// day first as stored (ReadStoredDate) or in any form a program wrote it (ReadWrittenDate); a
// text that is no date comes back as it is, Null as Null.
template <QDate (*read)(const QString&)>
void storedDateFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = argText(argv[0]);
    const QDate date = read(text);
    const QByteArray out = (date.isValid() ? common::text::StoredDate(date) : text).toUtf8();
    sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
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
            const QString why = re->errorString().contains(QLatin1String("range out of order"))
                                    ? QStringLiteral("a range must run from the lower letter to the higher.")
                                    : re->errorString() + QLatin1Char('.');
            const QByteArray msg = (kPatternRefused + why).toUtf8();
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

// ---- case folding: one rule for every comparison of the layer ----

// The code point of UTF-8 text at `i` (moving `i` past it). A byte that starts no valid
// sequence stands for itself, apart from every character.
char32_t nextCodePoint(const unsigned char* text, int size, int& i) {
    const unsigned char lead = text[i];
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + length > size) {
        ++i;
        return 0x80000000u | lead;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((text[i + k] & 0xC0) != 0x80) {
            ++i;
            return 0x80000000u | lead;
        }
        c = (c << 6) | (text[i + k] & 0x3F);
    }
    i += length;
    return c;
}

// Every letter folded alike (the Unicode case folding of one character to one), so that
// "É" equals "é" as "E" equals "e"; other characters stay themselves.
char32_t folded(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return c > 0x10FFFF ? c : QChar::toCaseFolded(c);
}

std::u32string foldedText(const unsigned char* text, int size) {
    std::u32string out;
    out.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size;)
        out += folded(nextCodePoint(text, size, i));
    return out;
}

// The NOCASE collation of every connection: text compared by folded code points. On ASCII
// text it orders exactly as SQLite's own NOCASE, so indexes built with that stay valid.
int foldedCompare(void*, int sizeA, const void* a, int sizeB, const void* b) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    int i = 0;
    int j = 0;
    while (i < sizeA && j < sizeB) {
        if (x[i] < 0x80 && y[j] < 0x80) { // ASCII, most keys: one byte each, no decoding
            const char32_t cx = folded(x[i++]);
            const char32_t cy = folded(y[j++]);
            if (cx != cy)
                return cx < cy ? -1 : 1;
            continue;
        }
        const char32_t cx = folded(nextCodePoint(x, sizeA, i));
        const char32_t cy = folded(nextCodePoint(y, sizeB, j));
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return (i < sizeA ? 1 : 0) - (j < sizeB ? 1 : 0);
}

// `text` LIKE `pattern` on folded code points: "%" any run, "_" one character (a character
// outside the Basic Multilingual Plane counts once), `escape` makes the next one literal.
bool likeMatches(const std::u32string& pattern, const std::u32string& text, std::optional<char32_t> escape) {
    enum class Kind { Any, One, Literal };
    struct Token {
        Kind kind;
        char32_t c;
    };
    std::vector<Token> tokens;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        const char32_t c = pattern[k];
        if (escape && c == *escape && k + 1 < pattern.size())
            tokens.push_back({Kind::Literal, pattern[++k]});
        else if (c == U'%')
            tokens.push_back({Kind::Any, c});
        else if (c == U'_')
            tokens.push_back({Kind::One, c});
        else
            tokens.push_back({Kind::Literal, c});
    }
    // Greedy matching that goes back to the last "%" on a mismatch.
    std::size_t t = 0, x = 0;
    std::optional<std::size_t> star;
    std::size_t starText = 0;
    while (x < text.size()) {
        if (t < tokens.size() && tokens[t].kind == Kind::Any) {
            star = t++;
            starText = x;
        } else if (t < tokens.size() && (tokens[t].kind == Kind::One || tokens[t].c == text[x])) {
            ++t;
            ++x;
        } else if (star) {
            t = *star + 1;
            x = ++starText;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].kind == Kind::Any)
        ++t;
    return t == tokens.size();
}

// like(pattern, text [, escape]), which x LIKE p [ESCAPE e] calls.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k)
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    const auto textOf = [&](int k) {
        const auto* bytes = sqlite3_value_text(argv[k]);
        return foldedText(bytes, sqlite3_value_bytes(argv[k]));
    };
    std::optional<char32_t> escape;
    if (argc == 3) {
        const std::u32string e = textOf(2);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front();
    }
    sqlite3_result_int(ctx, likeMatches(textOf(0), textOf(1), escape) ? 1 : 0);
}

} // namespace

void registerFunctions(sqlite3* handle) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Replaces SQLite's own NOCASE and LIKE, which fold ASCII letters only.
    sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, nullptr, foldedCompare, nullptr);
    sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "Val", 1, flags, nullptr, valFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "regexp", 2, flags, nullptr, regexpFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "StoredDateOf", 1, flags, nullptr,
                               storedDateFunction<common::text::ReadStoredDate>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "WrittenDateOf", 1, flags, nullptr,
                               storedDateFunction<common::text::ReadWrittenDate>, nullptr, nullptr, nullptr);
}

} // namespace detail

void appendNocaseKey(QByteArrayView text, QByteArray& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int size = static_cast<int>(text.size());
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = bytes[i] < 0x80;
    if (ascii) { // most keys: ASCII letters folded, written in place
        const qsizetype at = out.size();
        out.resize(at + size);
        char* key = out.data() + at;
        for (int i = 0; i < size; ++i)
            key[i] = static_cast<char>(detail::folded(bytes[i]));
        return;
    }
    // The folded code points: as ASCII when every one is (a letter such as the Kelvin sign
    // folds to one), else after a byte that no ASCII key holds, four bytes each.
    const std::u32string folded = detail::foldedText(bytes, size);
    if (std::all_of(folded.begin(), folded.end(), [](char32_t c) { return c < 0x80; })) {
        for (const char32_t c : folded)
            out.append(static_cast<char>(c));
        return;
    }
    out.append('\xFF');
    for (const char32_t c : folded)
        for (int shift = 0; shift < 32; shift += 8)
            out.append(static_cast<char>((c >> shift) & 0xFF));
}

} // namespace common::db
