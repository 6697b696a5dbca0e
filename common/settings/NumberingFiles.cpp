#include "common/settings/NumberingFiles.h"

#include "common/files/FileLayer.h"

namespace common::settings {

namespace {

constexpr NumberingField kAccreditedField{AutoNumFile, AutoNumRecordLength, 21, 20, QLatin1String("00000")};
constexpr NumberingField kStandardField{AutoNumFile, AutoNumRecordLength, 41, 20, QLatin1String("00000")};
constexpr NumberingField kConformanceField{QLatin1String("CCCert.dat"), 20, 1, 20, QLatin1String("CC00000")};
constexpr NumberingField kSafetyField{QLatin1String("ESCert.dat"), 20, 1, 20, QLatin1String("ES00000")};
constexpr NumberingField kReportField{QLatin1String("TRCert.dat"), 20, 1, 20, QLatin1String("TR00000")};

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<NumberingField> certificateNumberField(const QString& certificateType) {
    const QString type = certificateType.trimmed().toUpper();
    if (type == QLatin1String("A"))
        return kStandardField;
    if (type == QLatin1String("B"))
        return kAccreditedField;
    if (type == QLatin1String("C"))
        return kConformanceField;
    if (type == QLatin1String("D"))
        return kSafetyField;
    if (type == QLatin1String("E"))
        return kReportField;
    return std::nullopt;
}

QString numberingFilePath(const QString& resultsPath, const NumberingField& field) {
    return files::resolveForWrite(resultsPath, field.file);
}

QString readLastNumber(const QString& resultsPath, const NumberingField& field) {
    const files::RecordFile file(numberingFilePath(resultsPath, field), field.recordLength);
    const QString raw = file.read(1).mid(field.first - 1, field.width);
    const QString value = raw.trimmed();
    if (value.isEmpty() || raw.front() == QChar(0))
        return QString(field.defaultLast);
    return value;
}

QString countUp(QString digits) {
    qsizetype i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    return digits;
}

QString nextNumber(const QString& last) {
    qsizetype end = last.size();
    while (end > 0 && !isAsciiDigit(last[end - 1]))
        --end;
    if (end == 0)
        return QStringLiteral("1");
    qsizetype start = end;
    while (start > 0 && isAsciiDigit(last[start - 1]))
        --start;
    const QString digits = countUp(last.mid(start, end - start));
    return last.left(start) + digits + last.mid(end);
}

bool writeNumber(const QString& resultsPath, const NumberingField& field, const QString& value,
                 QString* error, Locking locking) {
    const QString path = numberingFilePath(resultsPath, field);
    std::optional<files::FileLock> lock;
    if (locking == Locking::Take) {
        lock = files::FileLock::acquire(path, error);
        if (!lock)
            return false;
    }
    files::RecordFile file(path, field.recordLength);
    QString record = file.read(1);
    record.replace(field.first - 1, field.width, value.left(field.width).leftJustified(field.width));
    return file.write(record, 1, error);
}

} // namespace common::settings
