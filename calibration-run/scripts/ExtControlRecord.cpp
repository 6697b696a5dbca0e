/*
 * Builds, stores and decodes the fixed-length record exchanged with an external program. fill()
 * lays a request over the previous record, write() puts the result at the front of the file, and
 * after the program has ended read() fetches the bytes that answer() decodes. Fields are addressed
 * by bare byte offsets, so those in fill() and answer() must stay in step with each other and with
 * the laboratory's programs.
 */
#include "calibration-run/scripts/ExtControlRecord.h"

#include "common/files/FileLayer.h"
#include "common/text/EngValue.h"
#include "common/text/StoredText.h"

#include <cmath>
#include <QtEndian>

namespace runval::extctrl {

namespace {

// The replacement must be exactly `width` bytes long: a shorter or longer one would shift every
// field behind it.
void putText(QByteArray& record, int offset, int width, const QString& text) {
    record.replace(offset, width, common::text::fieldBytes(text, width).bytes);
}

void putInt(QByteArray& record, int offset, qint16 value) {
    qToLittleEndian<qint16>(value, record.data() + offset);
}

QString getText(const QByteArray& record, int offset, int width) {
    return common::text::readText(record.mid(offset, width));
}

qint16 getInt(const QByteArray& record, int offset) {
    return qFromLittleEndian<qint16>(record.constData() + offset);
}

// Out-of-range numbers stop at the limit instead of wrapping: 40000 is stored as 32767, where a
// bare cast would give -25536.
qint16 toInt16(int value) {
    return static_cast<qint16>(std::clamp(value, -32768, 32767));
}

} // namespace

qint16 storedPerSpec(double perSpec) {
    // NaN would pass through both clamps, and its conversion to an integer is undefined.
    if (std::isnan(perSpec))
        return 0;
    // 2.5 becomes 2 and 3.5 becomes 4; an infinity is first held to 1e6 and ends as 999.
    const double rounded = std::nearbyint(std::clamp(perSpec, -1e6, 1e6)); // halves to even
    return static_cast<qint16>(std::clamp(rounded, -999.0, 999.0));
}

QByteArray fill(const QByteArray& previous, const ExtControlRequest& request, ExternalProgramKind kind) {
    // An empty or short previous record is padded with blanks, so the offsets below lie inside the
    // buffer even at the first exchange.
    QByteArray record = previous.left(RecordLength);
    record.append(QByteArray(RecordLength - record.size(), ' '));
    const bool adjustment = kind == ExternalProgramKind::Adjustment;
    putText(record, 0, 20, request.functionCode);
    putText(record, 20, 20, {});
    // The value texts in their one stored form: the screens hold them in the locale's sign, the
    // laboratory's program reads "." whatever the locale.
    using common::text::StoredNumberText;
    putText(record, 40, 20, StoredNumberText(request.nominalText));
    putText(record, 60, 20, StoredNumberText(request.instRange));
    putText(record, 80, 20, StoredNumberText(request.plusLimitText));
    if (adjustment)
        putText(record, 100, 20, {});
    putText(record, 120, 20, StoredNumberText(request.uncertaintyText));
    putText(record, 140, 20, StoredNumberText(request.readingText));
    putInt(record, 160, storedPerSpec(request.perSpec));
    putText(record, 162, 2, request.asFound ? QStringLiteral("B") : QStringLiteral("A"));
    putText(record, 164, 20, {});
    putInt(record, 184, toInt16(request.testNumber));
    putText(record, 186, 20, request.procName);
    // Repeat flag and jump are cleared so that a program which leaves them alone does not hand
    // back the answer of the exchange before.
    putInt(record, 206, 0);
    putInt(record, 208, 0);
    if (!request.uutAddress.isEmpty() || !adjustment)
        putText(record, 210, 5, request.uutAddress);
    putText(record, 215, 15, request.serialNumber);
    putText(record, 230, 15, {});
    return record;
}

ExtControlAnswer answer(const QByteArray& record) {
    ExtControlAnswer out;
    // getInt() reads through a raw pointer, so a short record yields the default answer instead:
    // empty texts, no repeat, no jump.
    if (record.size() < RecordLength)
        return out;
    out.reading = getText(record, 140, 20);
    out.answer = getText(record, 164, 20).trimmed();
    out.repeat = getInt(record, 206) != 0;
    out.jumpTest = getInt(record, 208);
    return out;
}

bool write(const QString& path, const QByteArray& record, QString* error) {
    // The file is written as a whole, so later records have to be read and appended here or they
    // would be lost.
    QByteArray bytes = record.left(RecordLength);
    // Records after the first, if a program keeps any, stay as they are.
    if (const auto old = common::files::readAll(path); old && old->size() > RecordLength)
        bytes += old->mid(RecordLength);
    return common::files::writeAtomically(path, bytes, error);
}

std::optional<QByteArray> read(const QString& path, QString* error) {
    const auto bytes = common::files::readAll(path);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("The file %1 is missing or cannot be read.").arg(FileName);
        return std::nullopt;
    }
    if (bytes->size() < RecordLength) {
        if (error)
            *error = QStringLiteral("The file %1 holds %2 bytes, fewer than the %3 of its record.")
                         .arg(FileName)
                         .arg(bytes->size())
                         .arg(RecordLength);
        return std::nullopt;
    }
    return bytes->left(RecordLength);
}

} // namespace runval::extctrl
