/*
 * Cuts single fields, list items and a first line out of text. The first line is cut from the raw
 * bytes before decoding, so bytes further down the file have no say in how it is read. The two
 * item parsers take decoded text and keep nothing between calls.
 */
#include "common/files/TextFiles.h"

#include "common/files/WholeFiles.h"
#include "common/text/StoredText.h"

namespace common::files {

std::optional<QString> readFirstLine(const QString& path) {
    const auto data = readAll(path);
    if (!data)
        return std::nullopt;
    qsizetype end = 0;
    while (end < data->size() && data->at(end) != '\r' && data->at(end) != '\n')
        ++end;
    return text::readText(data->left(end));
}

QStringList listItems(const QString& text) {
    QStringList items;
    QString item;
    bool quoted = false;
    bool any = false;
    // `any` marks an item that counts though empty: "a,,b" gives "a", "", "b", while a blank line
    // or a trailing comma adds nothing.
    const auto finish = [&] {
        if (any || !item.trimmed().isEmpty())
            items << item.trimmed();
        item.clear();
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else
                item += c;
        } else if (c == QLatin1Char('"') && item.trimmed().isEmpty()) {
            // A quote opens an item only where nothing but blanks came before; `any` makes "" an
            // empty item.
            quoted = true;
            any = true;
            item.clear();
        } else if (c == QLatin1Char(',')) {
            any = true;
            finish();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            finish();
        } else {
            item += c;
        }
    }
    finish();
    return items;
}

QString firstItem(const QString& line) {
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    if (i < line.size() && line[i] == QLatin1Char('"')) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
        // Without a closing quote the rest of the line is the item.
        return close < 0 ? line.mid(i + 1) : line.mid(i + 1, close - i - 1);
    }
    const qsizetype comma = line.indexOf(QLatin1Char(','), i);
    QString item = comma < 0 ? line.mid(i) : line.mid(i, comma - i);
    while (!item.isEmpty() && (item.endsWith(QLatin1Char(' ')) || item.endsWith(QLatin1Char('\t'))))
        item.chop(1);
    return item;
}
} // namespace common::files
