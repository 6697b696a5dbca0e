/*
 * Reads the 5051's fixed-length record files into tables indexed from 1 and writes single factor
 * or correction records back. Each read goes through one helper that checks the file's size first,
 * so the field readers can index the bytes without bounds checks of their own. Calibration factors
 * stay as text in memory and become numbers only when asked for, while the other tables are
 * converted on loading. The interpolation used for both scope and AC factors is here too.
 */
#include "calibration-run/instruments/dio/Files5051.h"

#include "common/files/FileLayer.h"
#include "common/files/RecordFields.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/StoredText.h"

#include <algorithm>
#include <cstring>
#include <QtEndian>

namespace runval::dio {

namespace {

using common::files::fromWindows1252;

// The records of a file read whole; nullopt (with the reason) when it is missing or holds
// fewer than `count` records.
std::optional<QByteArray> records(const std::optional<QString>& path, const char* name, int length, int count,
                                  QString& error) {
    if (!path) {
        error = QStringLiteral("The 5051 data file %1 was not found.").arg(QLatin1String(name));
        return std::nullopt;
    }
    auto bytes = common::files::readAll(*path);
    if (!bytes) {
        error = QStringLiteral("The 5051 data file %1 could not be read.").arg(*path);
        return std::nullopt;
    }
    // A longer file is accepted. The check covers each offset the callers use: 85 latch records of
    // 80 bytes need 6800 bytes.
    if (bytes->size() < qsizetype(length) * count) {
        error = QStringLiteral("The 5051 data file %1 holds %2 bytes, fewer than its %3 records of %4.")
                    .arg(*path)
                    .arg(bytes->size())
                    .arg(count)
                    .arg(length);
        return std::nullopt;
    }
    return bytes;
}

QString field(const QByteArray& bytes, qsizetype from, qsizetype length) {
    return fromWindows1252(bytes.mid(from, length));
}

double number(const QString& text) {
    return common::text::ReadStoredNumber(text).value;
}

qint32 int32At(const QByteArray& bytes, qsizetype from) {
    return qFromLittleEndian<qint32>(bytes.constData() + from);
}

float floatAt(const QByteArray& bytes, qsizetype from) {
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + from);
    // The four bytes are put in host order as an integer first, then copied bit for bit; a plain
    // conversion would turn the bit pattern into a numeric value.
    float value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// Latch record n of 5051.DAT: fourteen 3-character numbers.
LatchRow latchRecord(const QByteArray& bytes, int n) {
    LatchRow row{};
    const qsizetype at = qsizetype(n - 1) * 80;
    for (int i = 0; i < 14; ++i)
        // A latch byte of three characters; one that holds no whole number ("9e9") is 0.
        row[i] = common::text::checkedInteger<int>(number(field(bytes, at + 3 * i, 3))).value_or(0);
    return row;
}

} // namespace

double factorAt(const FactorPoint* points, int count, double x, bool extendAbove, int* index) {
    // Element 0 is unused, so the array needs count + 1 elements. k stops at count even when x
    // lies above the last point, and that is the value index then receives.
    int k = 1;
    while (k < count && points[k].x < x)
        ++k;
    if (index)
        *index = k;
    if (points[k].x == x || k == 1 || (points[k].x < x && !extendAbove))
        return points[k].factor;
    const FactorPoint& a = points[k - 1];
    const FactorPoint& b = points[k];
    // Reached only when x is above the last point and the last two points are equal; the line
    // through them would divide by zero.
    if (b.x == a.x)
        return b.factor;
    // Between (60, 1.00) and (100, 1.02), x = 80 gives 1.01; with extendAbove and no later point,
    // x = 120 gives 1.03.
    return a.factor + (b.factor - a.factor) * (x - a.x) / (b.x - a.x);
}

double acFactor5051(const std::array<FactorPoint, kFreqCalPoints + 1>& points, double frequency,
                    int* record) {
    // Frequencies below 60, including 0, take the factor at 60, so record never points to a place
    // chosen by a lower frequency.
    return factorAt(points.data(), kFreqCalPoints, std::max(frequency, 60.0), true, record);
}

double Tables5051::calFact(int row, int column) const {
    if (row < 1 || row > kCalFactRows || column < 1 || column > 4)
        return 0;
    return number(CalFactTable[row][column]);
}

// Changes the table in memory only; writeCalFact stores the row. The value passes through the
// field's text form, so calFact returns it as rounded there. A row or column out of range is
// ignored.
void Tables5051::setCalFact(int row, int column, double value) {
    if (row >= 1 && row <= kCalFactRows && column >= 1 && column <= 4)
        CalFactTable[row][column] = Files5051::factorText(value);
}

Files5051::Files5051(QString programsFolder) : folder_(std::move(programsFolder)) {}

std::optional<QString> Files5051::path(const char* name) const {
    const auto dir = common::files::resolve(folder_, QStringLiteral("5051"));
    if (!dir)
        return std::nullopt;
    return common::files::resolve(*dir, QLatin1String(name));
}

QString Files5051::pathForWrite(const char* name) const {
    const QString dir = common::files::resolveForWrite(folder_, QStringLiteral("5051"));
    return common::files::resolveForWrite(dir, QLatin1String(name));
}

Load5051Result Files5051::load(Tables5051& t) const {
    Load5051Result result;
    QString error;
    if (auto opt = records(path("5051OPT.DAT"), "5051OPT.DAT", 12, 1, error)) {
        // Index 6 is the seventh character. A missing or short option file does not stop the load:
        // board 2 is assumed and only the flag tells the caller.
        t.OptionBoard5051 = opt->at(6) == '1' ? 2 : 1;
    } else {
        result.optionFileMissing = true;
        t.OptionBoard5051 = 2;
    }
    const auto fail = [&](File5051 file) {
        result.failed = file;
        result.error = error;
        return result;
    };

    const auto latches = records(path("5051.DAT"), "5051.DAT", 80, 85, error);
    if (!latches)
        return fail(File5051::Latches);
    for (int n = 1; n <= 35; ++n) {
        t.Latch5051Table[n] = latchRecord(*latches, n);
        t.Latch5051Table[n][1] += 32; // an addition, not an OR
    }
    // The file interleaves two tables: records 36..59 become meter rows 1..24, and records 60..85
    // become output rows 36..61. Only output rows 1..35 get the 32 added to latch 1.
    for (int n = 36; n <= 59; ++n)
        t.MeterLatchTable5051[n - 35] = latchRecord(*latches, n);
    for (int n = 60; n <= 85; ++n)
        t.Latch5051Table[n - 24] = latchRecord(*latches, n);

    const auto factors = records(path("CALFACT.DAT"), "CALFACT.DAT", 80, kCalFactRows, error);
    if (!factors)
        return fail(File5051::CalFactors);
    // Kept as trimmed text, so writing a row after changing one column puts the other three back
    // as they were read.
    for (int n = 1; n <= kCalFactRows; ++n)
        for (int c = 1; c <= 4; ++c)
            t.CalFactTable[n][c] =
                common::text::fieldText(*factors, (n - 1) * 80 + 10 * (c - 1), 10).trimmed();

    const auto freq = records(path("FREQDATA.DAT"), "FREQDATA.DAT", 12, kFreqRows5051, error);
    if (!freq)
        return fail(File5051::Frequencies);
    for (int n = 1; n <= kFreqRows5051; ++n) {
        const qsizetype at = qsizetype(n - 1) * 12;
        t.FreqTable5051[n] = {int32At(*freq, at), int32At(*freq, at + 4), int32At(*freq, at + 8)};
    }

    const auto scope = records(path("ScopeDAT.DAT"), "ScopeDAT.DAT", 30, kScopePoints5051, error);
    if (!scope)
        return fail(File5051::ScopeFactors);
    for (int n = 1; n <= kScopePoints5051; ++n) {
        const qsizetype at = qsizetype(n - 1) * 30;
        t.ScopeFactTable[n] = {number(field(*scope, at, 15)), number(field(*scope, at + 15, 15))};
    }
    return result;
}

// Rows 8..12 use blocks 0..4 and rows 19..24 use blocks 5..10, each of 20 records. Row 9 therefore
// starts at record 21, row 19 at 101 and row 24 at 201.
int Files5051::freqCalFirstRecord(int outputRow) {
    int block = 0;
    if (outputRow >= 8 && outputRow <= 12)
        block = outputRow - 8;
    else if (outputRow >= 19 && outputRow <= 24)
        block = outputRow - 19 + 5;
    else
        return 0;
    return block * kFreqCalPoints + 1;
}

std::optional<std::array<FactorPoint, kFreqCalPoints + 1>> Files5051::readFreqCal(int outputRow,
                                                                                  QString* error) const {
    const int first = freqCalFirstRecord(outputRow);
    QString reason;
    if (first == 0) {
        reason = QStringLiteral("Output row %1 of the 5051 has no AC corrections.").arg(outputRow);
    } else if (auto bytes =
                   records(path("FREQCAL.DAT"), "FREQCAL.DAT", 8, first - 1 + kFreqCalPoints, reason)) {
        std::array<FactorPoint, kFreqCalPoints + 1> points{};
        for (int k = 1; k <= kFreqCalPoints; ++k) {
            const qsizetype at = qsizetype(first - 1 + k - 1) * 8;
            points[k] = {floatAt(*bytes, at), floatAt(*bytes, at + 4)};
        }
        return points;
    }
    if (error)
        *error = reason;
    return std::nullopt;
}

QString Files5051::factorText(double value) {
    // Takes the most digits that fit in 10 characters. 1.00023456789 fits at nine digits as
    // 1.00023457, while -0.000123456789 comes down to four digits as -0.0001235, since sign and
    // leading zeros use up the width.
    for (int precision = 9; precision >= 1; --precision) {
        const QString text = QString::number(value, 'g', precision);
        if (text.size() <= 10)
            return text;
    }
    return QString::number(value, 'e', 3).left(10);
}

bool Files5051::writeCalFact(const Tables5051& t, int row, QString* error) const {
    if (row < 1 || row > kCalFactRows) {
        if (error)
            *error = QStringLiteral("There is no calibration factor row %1.").arg(row);
        return false;
    }
    // Each factor in its own field, stored as every text of the files is: never a "?" in place
    // of a character.
    common::files::RecordFile file(pathForWrite("CALFACT.DAT"), 80);
    common::files::RecordFields record(file, row);
    // RecordFields counts positions from 1, so the columns start at 1, 11, 21 and 31, matching
    // offsets 0, 10, 20 and 30 in load.
    for (int c = 1; c <= 4; ++c)
        record.set(1 + 10 * (c - 1), 10, t.CalFactTable[row][c].left(10));
    return record.write(file, row, error);
}

bool Files5051::writeFreqCal(int record, double frequency, double factor, QString* error) const {
    if (record < 1) {
        if (error)
            *error = QStringLiteral("There is no correction record %1.").arg(record);
        return false;
    }
    const QString target = pathForWrite("FREQCAL.DAT");
    QByteArray bytes = common::files::readAll(target).value_or(QByteArray());
    const qsizetype at = qsizetype(record - 1) * 8;
    // Writing past the end fills the gap with zero bytes, which read back as frequency 0 and
    // factor 0. Record 21 starts at byte 160, so the file grows to at least 168 bytes.
    if (bytes.size() < at + 8)
        bytes.append(QByteArray(at + 8 - bytes.size(), '\0'));
    const float values[2] = {static_cast<float>(frequency), static_cast<float>(factor)};
    for (int i = 0; i < 2; ++i) {
        quint32 raw = 0;
        std::memcpy(&raw, &values[i], sizeof raw);
        qToLittleEndian<quint32>(raw, bytes.data() + at + 4 * i);
    }
    return common::files::writeAtomically(target, bytes, error);
}

} // namespace runval::dio
