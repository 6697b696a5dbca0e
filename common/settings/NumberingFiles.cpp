/*
 * Keeps the last issued number of each sequence in fixed-width record fields and works out the
 * numbers that follow. Reading a field, counting up with nextNumber and comparing with isBeyond
 * are separate steps; proposeNumber and advanceNumber combine them with a write under one file
 * lock. The setup functions at the end treat the six numbers as a set, compare the edited values
 * with the loaded ones and write only the differences. A NumberingField tells each function which
 * file and which characters to use.
 */
#include "common/settings/NumberingFiles.h"

#include "common/files/FileLayer.h"
#include "common/files/RecordFields.h"
#include "common/services/ErrorPolicy.h"

#include <QStringList>
#include <vector>

namespace common::settings {

namespace {

// This field and the next share their record with SystemIdField: characters 1-20, 21-40 and 41-60.
// The record length has to be the same in all three, because WriteNumberingChanges opens the file
// with the length of the first changed field.
constexpr NumberingField kAccreditedField{AutoNumFile, AutoNumRecordLength, 21, 20, QLatin1String("00000")};
constexpr NumberingField kStandardField{AutoNumFile, AutoNumRecordLength, 41, 20, QLatin1String("00000")};
constexpr NumberingField kConformanceField{QLatin1String("CCCert.dat"), 20, 1, 20, QLatin1String("CC00000")};
constexpr NumberingField kSafetyField{QLatin1String("ESCert.dat"), 20, 1, 20, QLatin1String("ES00000")};
constexpr NumberingField kReportField{QLatin1String("TRCert.dat"), 20, 1, 20, QLatin1String("TR00000")};

// Only 0 to 9 count, since countUp does its arithmetic on these characters; QChar::isDigit would
// also accept the digits of other scripts.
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

namespace {

// The field's number as stored, up to a NUL, trimmed; empty for a blank or never-written field.
QString storedNumber(const files::RecordFields& record, const NumberingField& field) {
    const QByteArray raw = record.bytes(field.first, field.width);
    const qsizetype nul = raw.indexOf('\0');
    return text::readText(nul < 0 ? raw : raw.left(nul)).trimmed();
}

files::RecordFields recordOf(const QString& path, const NumberingField& field) {
    return files::RecordFields(files::RecordFile(path, field.recordLength));
}

} // namespace

// The default stands for the last number issued, not the next: a blank system ID field reads as
// "P0000000", so the first number proposed is "P0000001".
QString readLastNumber(const QString& resultsPath, const NumberingField& field) {
    const QString value = storedNumber(recordOf(numberingFilePath(resultsPath, field), field), field);
    return value.isEmpty() ? QString(field.defaultLast) : value;
}

// Carries from the right: in "0199" both nines turn to 0, the 1 turns to 2 and the loop stops,
// giving "0200". The text must hold digits only, as any character other than 9 is simply raised by
// one.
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
    // No digit took the carry: the text was all nines, or empty, which gives "1".
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    return digits;
}

QString nextNumber(const QString& last) {
    // Finds the last run of digits from the right. In "ABC0999/X" end stops at 7, behind the last
    // 9, and start at 3; "0999" is counted up and "ABC" and "/X" are put back around it.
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
    // Declared outside the if so that the lock lasts until the record is written; one left in the
    // inner block would end with that block. With AlreadyHeld it stays empty and the caller's lock
    // has to cover the call.
    std::optional<files::FileLock> lock;
    if (locking == Locking::Take) {
        auto taken = files::FileLock::acquire(path, error);
        if (!taken)
            return false;
        lock = std::move(*taken);
    }
    files::RecordFile file(path, field.recordLength);
    files::RecordFields record(file);
    record.set(field.first, field.width, value);
    return record.write(file, 1, error);
}

namespace {

// A number cut into its runs of digits and the texts between them.
struct NumberParts {
    QStringList texts;  // before the first run, between runs, after the last (upper case)
    QStringList digits; // each run without its leading zeros
};

// Splits at each change between digits and other characters, always starting with a text, which is
// empty when the number begins with a digit: "2024-0041" gives the texts "" and "-" and the digits
// "2024" and "41". Upper case and dropped zeros make "p010" and "P10" equal.
NumberParts partsOf(const QString& number) {
    NumberParts parts;
    QString current;
    bool inDigits = false;
    const auto close = [&] {
        if (inDigits) {
            qsizetype lead = 0;
            // Stops before the last character, so a run of zeros is kept as "0" and not as an
            // empty text.
            while (lead < current.size() - 1 && current[lead] == QLatin1Char('0'))
                ++lead;
            parts.digits << current.mid(lead);
        } else {
            parts.texts << current.toUpper();
        }
        current.clear();
    };
    for (const QChar c : number.trimmed()) {
        if (isAsciiDigit(c) != inDigits) {
            close();
            inDigits = !inDigits;
        }
        current += c;
    }
    close();
    return parts;
}

// -1, 0 or 1 as the digit text `a` (no leading zeros) is below, equal to or above `b`.
int compareDigits(const QString& a, const QString& b) {
    // Without leading zeros the longer run is the larger number; a text comparison alone would put
    // "9" after "10". Comparing as text also sets no limit on the number of digits.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

std::optional<bool> isBeyond(const QString& number, const QString& last) {
    const NumberParts a = partsOf(number), b = partsOf(last);
    // Equal texts do not prove equal shapes: "ABC" and "ABC1" both have the one text "ABC", so the
    // runs are counted too. Two numbers without digits have no order, even when they are the same.
    if (a.texts != b.texts || a.digits.size() != b.digits.size() || a.digits.isEmpty())
        return std::nullopt;
    // The first run that differs decides, so "2025-0001" is beyond "2024-0099" whatever follows
    // the year. Equal numbers fall through to false.
    for (qsizetype i = 0; i < a.digits.size(); ++i)
        if (const int c = compareDigits(a.digits[i], b.digits[i]); c != 0)
            return c > 0;
    return false;
}

bool advanceNumber(const QString& resultsPath, const NumberingField& field, const QString& value,
                   OtherSeries otherSeries, QString* error) {
    const QString path = numberingFilePath(resultsPath, field);
    const auto lock = files::FileLock::acquire(path, error);
    if (!lock)
        return false;
    // Read under the lock, so the decision rests on the same value that the write replaces.
    const QString held = storedNumber(recordOf(path, field), field);
    if (!held.isEmpty()) {
        const auto beyond = isBeyond(value, held);
        // Leaving the field alone counts as success: with "P0000009" held, "P0000007" and
        // "P0000009" itself return true unwritten. Only when the series differ does otherSeries
        // decide.
        if (beyond ? !*beyond : otherSeries == OtherSeries::Keep)
            return true;
    }
    return writeNumber(resultsPath, field, value, error, Locking::AlreadyHeld);
}

QString proposeNumber(const QString& resultsPath, const NumberingField& field,
                      const std::function<std::optional<bool>(const QString&)>& taken) {
    // A guard against a results database holding a whole run of numbers.
    constexpr int kMaxSkipped = 100000;
    const QString path = numberingFilePath(resultsPath, field);
    QString lockError;
    // A failed lock does not end the proposal; it only rules out the write further down.
    const auto lock = files::FileLock::acquire(path, &lockError);
    QString candidate = nextNumber(readLastNumber(resultsPath, field));
    QString passed;
    // With "00041" in the field and 00042 and 00043 used, passed ends as "00043" and candidate as
    // "00044". After kMaxSkipped steps the candidate is returned without having been checked.
    for (int n = 0; n < kMaxSkipped; ++n) {
        const auto used = taken(candidate);
        if (!used || !*used)
            break;
        passed = candidate;
        candidate = nextNumber(candidate);
    }
    // The last used number is stored, not the candidate, so a proposal reserves nothing and two
    // benches can be offered the same number.
    if (lock && !passed.isEmpty()) {
        QString error;
        if (!writeNumber(resultsPath, field, passed, &error, Locking::AlreadyHeld))
            // The proposal skips the used numbers all the same; the file catches up at the
            // next proposal or save.
            reportError(QStringLiteral("ProposeNumber"), QString(field.file) + QStringLiteral(": ") + error);
    }
    return candidate;
}

namespace {

constexpr NumberKind kAllNumberKinds[] = {NumberKind::SystemId,       NumberKind::AccreditedCertNo,
                                          NumberKind::StandardCertNo, NumberKind::CofCNo,
                                          NumberKind::SafetyTestNo,   NumberKind::TestReportNo};

// The field's text as stored, or the shown default for a blank or never-written field.
QString shownField(const files::RecordFields& record, NumberKind kind) {
    const QString stored = storedNumber(record, numberingField(kind));
    return stored.isEmpty() ? QString(shownDefault(kind)) : stored;
}

} // namespace

// The enum value is the index here and in shownDefault, so both tables must follow the order of
// NumberKind, accredited before standard. A new kind needs an entry in each, in kAllNumberKinds
// and in NumberKindCount.
const NumberingField& numberingField(NumberKind kind) {
    static const NumberingField fields[] = {SystemIdField,     kAccreditedField, kStandardField,
                                            kConformanceField, kSafetyField,     kReportField};
    return fields[static_cast<size_t>(kind)];
}

QLatin1String shownDefault(NumberKind kind) {
    static const QLatin1String defaults[] = {QLatin1String("ID0000001"), QLatin1String("00000"),
                                             QLatin1String("00000"),     QLatin1String("CC00000"),
                                             QLatin1String("ES00000"),   QLatin1String("TR00000")};
    return defaults[static_cast<size_t>(kind)];
}

NumberingValues ReadNumbering(const QString& resultsPath) {
    NumberingValues read;
    for (NumberKind kind : kAllNumberKinds) {
        const NumberingField& f = numberingField(kind);
        read[kind] = shownField(recordOf(files::join(resultsPath, f.file), f), kind);
    }
    return read;
}

bool WriteNumberingChanges(const QString& resultsPath, const NumberingValues& loaded,
                           const NumberingValues& edited, QString* error, std::chrono::milliseconds wait) {
    // All changes are collected and checked for length before the first lock is taken. Blanks
    // around a number make no change, but an emptied number does: it blanks the field, which then
    // reads as its default.
    std::vector<NumberKind> changed;
    for (NumberKind kind : kAllNumberKinds) {
        if (edited[kind].trimmed() == loaded[kind].trimmed())
            continue;
        if (const QString number = edited[kind].trimmed(); !text::fitsField(number, NumberWidth)) {
            if (error)
                *error = QStringLiteral("The number ") + text::tooLongForField(number, NumberWidth);
            return false;
        }
        changed.push_back(kind);
    }
    // Changes are grouped by file, so that up to three AutoNum.Txt fields go out in one write.
    // Each lock ends with its turn of the loop; no two are held at once.
    for (QLatin1String name : {AutoNumFile, QLatin1String("CCCert.dat"), QLatin1String("ESCert.dat"),
                               QLatin1String("TRCert.dat")}) {
        std::vector<NumberKind> inFile;
        for (NumberKind kind : changed)
            if (numberingField(kind).file == name)
                inFile.push_back(kind);
        if (inFile.empty())
            continue;
        const NumberingField& first = numberingField(inFile.front());
        const QString path = numberingFilePath(resultsPath, first);
        const auto lock = files::FileLock::acquire(path, error, wait);
        if (!lock)
            return false;
        files::RecordFile file(path, first.recordLength);
        files::RecordFields record(file);
        for (NumberKind kind : inFile) {
            const NumberingField& f = numberingField(kind);
            record.set(f.first, f.width, edited[kind].trimmed());
        }
        // Files written in earlier turns keep their new numbers when a later one fails.
        if (!record.write(file, 1, error))
            return false;
    }
    return true;
}

} // namespace common::settings
