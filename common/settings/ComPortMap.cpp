/*
 * Reads port-to-device lines into a map and answers which device a port number reaches. load
 * fetches the file's text and hands it to parse, which takes each port number through
 * comPortNumber; devicePath then looks in the map before working out a default name. An unreadable
 * file leaves the map empty.
 */
#include "common/settings/ComPortMap.h"

#include "common/files/FileLayer.h"
#include "common/text/NumberReading.h"

namespace common::settings {

ComPortMap ComPortMap::load(const QString& programsFolder) {
    const auto path = common::files::resolve(programsFolder, FileName);
    if (!path)
        return {};
    const auto bytes = common::files::readAll(*path);
    return bytes ? parse(QString::fromUtf8(*bytes)) : ComPortMap{};
}

ComPortMap ComPortMap::parse(const QString& text) {
    ComPortMap map;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        // Splitting at the first '=' lets the device name contain others.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips a line with no '=' and one with nothing before it.
        if (eq <= 0)
            continue;
        const auto port = comPortNumber(line.left(eq));
        const QString device = line.mid(eq + 1).trimmed();
        // A later line for the same port replaces the earlier one, as set inserts by key.
        if (port && *port >= 1 && !device.isEmpty())
            map.set(*port, device);
    }
    return map;
}

QString ComPortMap::devicePath(int port) const {
    if (port < 1)
        return {};
    const auto it = devices_.find(port);
    if (it != devices_.end())
        return it.value();
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

std::optional<int> comPortNumber(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1String("COM"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    // The digits after "COM" (blanks before them skipped) are the port's number; what follows
    // them is not the port's ("COM3:", "COM5 9600").
    qsizetype from = at + 3;
    while (from < text.size() && text.at(from) == QLatin1Char(' '))
        ++from;
    qsizetype to = from;
    // At most four digits are taken: "COM12345" passes on "1234".
    while (to < text.size() && to - from < 4 && text.at(to) >= QLatin1Char('0') &&
           text.at(to) <= QLatin1Char('9'))
        ++to;
    return text::StoredWholeNumber(QStringView(text).mid(from, to - from));
}

} // namespace common::settings
