/*
 * Translates the program options between a struct and a record of 13 characters, one digit per
 * option apart from the two-character copy count. Reading is lenient: a missing or unusable
 * character becomes 0 and no error is reported. Position 9 belongs to no option, so writing first
 * fetches it from the file and passes it through toRecord unchanged.
 */
#include "common/settings/ProgramOptions.h"

#include "common/files/FileLayer.h"
#include "common/settings/SettingsFiles.h"
#include "common/text/NumberReading.h"

namespace common::settings {

namespace {

// Positions count from 1 as in the record layout. One beyond the end gives 0, so a short record
// still yields a value for each option.
std::int16_t digitAt(const QString& record, qsizetype position) {
    const qsizetype i = position - 1;
    if (i < 0 || i >= record.size())
        return 0;
    return text::ReadStoredNumber(QStringView(record).mid(i, 1), text::AfterNumber::Nothing)
        .wholeNumber<std::int16_t>({0, 9})
        .value_or(0);
}

// Characters 10 and 11 as one number, blanks around it ("1 " is 1, " 1" is 1, "10" is 10, "-1",
// "a1" and "1a" are 0).
std::int16_t copiesAt(const QString& record) {
    // Index 9 is character 10. Both characters are parsed together, which allows 0 to 99 copies.
    return text::ReadStoredNumber(QStringView(record).mid(9, 2), text::AfterNumber::Nothing)
        .wholeNumber<std::int16_t>({0, 99})
        .value_or(0);
}

} // namespace

ProgramOptions ProgramOptions::fromRecord(const QString& record) {
    ProgramOptions o;
    o.OptStartScreen = digitAt(record, 1);
    o.OptShowWarnings = digitAt(record, 2);
    o.OptPrintDialog = digitAt(record, 3);
    o.OptPrintChoice = digitAt(record, 4);
    o.OptAutoCalOption = digitAt(record, 5);
    o.OptShowLastCal = digitAt(record, 6);
    o.OptFailMessage = digitAt(record, 7);
    o.OptRecallEnabled = digitAt(record, 8);
    o.OptCopies = copiesAt(record);
    o.OptPrintCofC = digitAt(record, 12);
    o.OptCrystalReports = digitAt(record, 13);
    return o;
}

QString ProgramOptions::toRecord(QChar position9) const {
    // A value outside 0 to 9 is written as 0, since a second digit or a minus sign would shift the
    // positions after it.
    const auto digit = [](std::int16_t value) {
        return QChar(u'0' + static_cast<char16_t>(value >= 0 && value <= 9 ? value : 0));
    };
    QString record;
    for (std::int16_t value : {OptStartScreen, OptShowWarnings, OptPrintDialog, OptPrintChoice,
                               OptAutoCalOption, OptShowLastCal, OptFailMessage, OptRecallEnabled})
        record += digit(value);
    record += position9;
    // Filled up with a blank on the right, so that the last two options stay at 12 and 13: one
    // copy is stored as "1 ", twelve as "12".
    record += QString::number(OptCopies).left(2).leftJustified(2);
    record += digit(OptPrintCofC);
    record += digit(OptCrystalReports);
    return record;
}

ProgramOptions ReadProgramOptions(const QString& dataPath) {
    const files::RecordFile file(files::join(dataPath, QString(ProgramOptionsFile)),
                                 ProgramOptions::RecordLength);
    return ProgramOptions::fromRecord(file.read(1));
}

bool WriteProgramOptions(const QString& dataPath, const ProgramOptions& options, QString* error) {
    files::RecordFile file(files::resolveForWrite(dataPath, ProgramOptionsFile),
                           ProgramOptions::RecordLength);
    // Has to be read before the write replaces the record. A file without records has nothing to
    // keep and gets a NUL there.
    const QChar kept = file.recordCount() > 0 ? file.read(1).at(8) : QChar(u'\0');
    return file.write(options.toRecord(kept), 1, error);
}

} // namespace common::settings
