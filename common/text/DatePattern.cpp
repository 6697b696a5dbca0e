#include "common/text/DatePattern.h"

#include "common/text/EngValue.h"

#include <algorithm>
#include <array>
#include <QStringList>

namespace common::text {

namespace {

bool allDigits(const QString& field) {
    if (field.isEmpty())
        return false;
    for (const QChar c : field)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The fields of a typed date parted by "/", "." or "-" outside a "[..]" list.
QStringList dateFields(const QString& text) {
    QStringList fields{QString()};
    bool inList = false;
    for (const QChar c : text) {
        if (c == u'[')
            inList = true;
        else if (c == u']')
            inList = false;
        if (!inList && (c == u'/' || c == u'.' || c == u'-'))
            fields << QString();
        else
            fields.back() += c;
    }
    return fields;
}

// The order of day ('d'), month ('M') and year ('y') in the locale's short date; day, month, year
// for a locale whose short date spells the month (its dates are shown in digits that way).
std::array<char, 3> shortDateOrder(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = format.indexOf(u'd'), m = format.indexOf(u'M'), y = format.indexOf(u'y');
    if (format.contains(QLatin1String("MMM")) || d < 0 || m < 0 || y < 0)
        return {'d', 'M', 'y'};
    std::array<std::pair<qsizetype, char>, 3> at{{{d, 'd'}, {m, 'M'}, {y, 'y'}}};
    std::sort(at.begin(), at.end());
    return {at[0].second, at[1].second, at[2].second};
}

// A field of the stored form: digits as stored, a pattern as typed.
std::optional<QString> storedField(const QString& field, char kind) {
    if (field.isEmpty())
        return std::nullopt;
    if (!allDigits(field))
        return field;
    const int value = field.toInt();
    if (kind == 'y') {
        if (field.size() == 4)
            return field;
        if (field.size() != 2)
            return std::nullopt;
        return QString::number(value + (value < 30 ? 2000 : 1900));
    }
    if (field.size() > 2 || value < 1 || value > (kind == 'd' ? 31 : 12))
        return std::nullopt;
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

std::optional<QString> StoredDatePattern(const QString& typed, const QLocale& locale) {
    const QStringList fields = dateFields(typed.trimmed());
    if (fields.size() != 3)
        return std::nullopt;
    std::array<char, 3> order = shortDateOrder(locale);
    if (fields[0].size() == 4 && allDigits(fields[0]))
        order = {'y', 'M', 'd'};
    QString day, month, year;
    for (size_t f = 0; f < 3; ++f) {
        const std::optional<QString> stored = storedField(fields[static_cast<qsizetype>(f)], order[f]);
        if (!stored)
            return std::nullopt;
        (order[f] == 'd' ? day : order[f] == 'M' ? month : year) = *stored;
    }
    return day + u'/' + month + u'/' + year;
}

QString SearchedDate(const QString& typed, const QLocale& locale) {
    if (const QDate date = ParseShortDate(typed, locale); date.isValid())
        return StoredDate(date);
    return StoredDatePattern(typed, locale).value_or(typed);
}

} // namespace common::text
