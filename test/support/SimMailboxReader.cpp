/*
 * Plays the reader's side of a mailbox made of three files, where the first letter of SampStat.dat
 * says whose turn it is. A timer calls serviceOnce(), which acts on a request letter and answers
 * by writing a new one. Each file is opened afresh for every access, and one that cannot be opened
 * reads as empty.
 */
#include "SimMailboxReader.h"

#include <QFile>

namespace testsupport {

SimMailboxReader::SimMailboxReader(QString folder) : folder_(std::move(folder)) {
    // A zero interval fires on each pass of the event loop, so the mailbox is served only while
    // the program pumps events.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { serviceOnce(); });
    timer_.start();
}

QByteArray SimMailboxReader::readFile(const QString& name) const {
    QFile file(folder_ + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void SimMailboxReader::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(folder_ + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray SimMailboxReader::status() const {
    return readFile(QStringLiteral("SampStat.dat"));
}
QByteArray SimMailboxReader::outData() const {
    return readFile(QStringLiteral("OutData.dat"));
}
QByteArray SimMailboxReader::sampData() const {
    return readFile(QStringLiteral("Sampdata.dat"));
}
void SimMailboxReader::writeStatus(const QByteArray& letter) const {
    writeFile(QStringLiteral("SampStat.dat"), letter);
}

void SimMailboxReader::serviceOnce() {
    if (!responding_)
        return;
    const QByteArray letter = status().left(1);
    if (letter == "S") {
        const QByteArray record = outData();
        commands_.push_back(Command{record, record.left(10), record.mid(10)});
        writeStatus("N");
    } else if (letter == "Q") {
        quit_ = true;
    } else if (QByteArray("HTWFICBA").contains(letter) && !letter.isEmpty()) {
        armed_ = letter;
        // With no reading scripted the letter stays in place, and a reading added later is served
        // at the next look.
        if (!readings_.empty()) {
            // Pads or cuts the reading to exactly 255 bytes, and writes it before "R" announces
            // it.
            writeFile(QStringLiteral("Sampdata.dat"), readings_.front().leftJustified(255, ' ', true));
            readings_.pop_front();
            ++served_;
            writeStatus("R");
        }
    }
}

} // namespace testsupport
