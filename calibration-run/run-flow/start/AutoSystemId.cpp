/*
 * Hands out system IDs by counting up the last one kept in AutoNum.Txt. AssignAutoSystemID drives
 * the work under the file's lock: it takes the successor, writes it to the file and asks the
 * results database whether a unit already has it, until one is free. The file is the state that
 * links the rounds, since each round counts on from what the one before wrote. The free functions
 * hold the text arithmetic and touch neither file nor database.
 */
#include "calibration-run/run-flow/start/AutoSystemId.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/services/DialogService.h"
#include "common/settings/NumberingFiles.h"

namespace runval {

namespace {
// Accepts 0 to 9 only, whereas QChar::isDigit also accepts the digits of other scripts.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// Guard against a numbering loop over a database that holds a whole run of IDs.
constexpr int kMaxCandidates = 100000;
} // namespace

// Whatever stands between the first and last digit stays in the middle part: "AB12-34X" gives
// "AB", "12-34" and "X".
AlphaNumericParts SplitAlphaNumeric(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && !isAsciiDigit(text[first]))
        ++first;
    if (first == text.size())
        return {};
    // Needs no lower bound, because the search above has already found a digit.
    qsizetype last = text.size() - 1;
    while (!isAsciiDigit(text[last]))
        --last;
    return {text.left(first), text.mid(first, last - first + 1), text.mid(last + 1)};
}

// "P0000099" gives the number 100, padded back to seven digits: "P0000100". Only the leading
// digits are counted but the whole middle part sets the width, so "A12-34" becomes "A00013". A
// text without digits gives "1".
QString NextAlphaNumeric(const QString& last) {
    const AlphaNumericParts parts = SplitAlphaNumeric(last);
    // The leading digits are the number; anything between digits ends it.
    qsizetype lead = 0;
    while (lead < parts.digits.size() && isAsciiDigit(parts.digits[lead]))
        ++lead;
    QString number = parts.digits.left(lead);
    number = common::settings::countUp(number.isEmpty() ? QStringLiteral("0") : number);
    while (number.size() > 1 && number.front() == QLatin1Char('0'))
        number.remove(0, 1);
    int width = static_cast<int>(parts.digits.size());
    // Detects the run-over: "P999" counts up to 1000, whose last three digits are all zero, so the
    // width grows to 4 and the ID is "P1000".
    const QString zeros = number.rightJustified(width, QLatin1Char('0')).right(width);
    if (width > 0 && zeros.count(QLatin1Char('0')) == width)
        ++width;
    return parts.prefix + number.rightJustified(width, QLatin1Char('0')) + parts.suffix;
}

AutoSystemId::AutoSystemId(SetUpRun run, common::DialogService& dialogs) : run_(run), dialogs_(dialogs) {}

QString AutoSystemId::autoNumPath() const {
    return common::files::resolveForWrite(run_.Program.Paths.ResultsPath, kAutoNumFile);
}

// Only works out the successor and doesn't store it, so a second call gives the same ID until
// writeId has run.
bool AutoSystemId::NextAutoSystemID() {
    const QString path = autoNumPath();
    // A missing file is created empty, but only when a results folder is named.
    if (run_.Program.Paths.ResultsPath.trimmed().isEmpty() ||
        (!common::files::exists(run_.Program.Paths.ResultsPath, kAutoNumFile) &&
         !common::files::writeAtomically(path, QByteArray()))) {
        dialogs_.show(QStringLiteral("Auto ID Number"),
                      QStringLiteral("An error occurred while obtaining an auto ID Number"),
                      common::MsgIcon::Exclamation);
        return false;
    }
    const common::files::RecordFile file(path, kAutoNumRecordLength);
    QString last = file.read(1).left(kAutoNumIdWidth).trimmed();
    // A new or blank record counts from the default, so the first ID is "P0000001".
    if (last.isEmpty() || last.front() == QChar(0))
        last = kDefaultLastAutoId;
    run_.Setup.Unit.CurInstId = NextAlphaNumeric(last);
    run_.Setup.RunKind = 0;
    return true;
}

bool AutoSystemId::writeId(const QString& id) {
    // Called under the numbering file's lock, which AssignAutoSystemID holds.
    QString error;
    // A failed write throws instead of returning false, which ends AssignAutoSystemID with
    // AutoIdUsed still false.
    if (!common::settings::writeNumber(run_.Program.Paths.ResultsPath, common::settings::SystemIdField,
                                       id.trimmed(), &error, common::settings::Locking::AlreadyHeld))
        throw common::db::DbError(common::db::DbError::Kind::Sql, error);
    return true;
}

bool AutoSystemId::AssignAutoSystemID() {
    // Cleared first, so every early exit leaves it false.
    run_.Setup.AutoIdUsed = false;
    const auto report = [this](const QString& description) {
        dialogs_.show(QStringLiteral("An Error Occurred Obtaining Auto ID Number"),
                      QStringLiteral("Runval encountered the following error :") + QLatin1Char('\r') +
                          description,
                      common::MsgIcon::Information);
    };
    common::repositories::ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    // Checked before the file is touched, so a database that can't be opened uses up no number.
    if (const auto opened = results.check(); !opened) {
        report(opened.error().message);
        return false;
    }
    // Reading the last ID, checking each candidate and writing the one taken is one step
    // under the numbering file's lock: an ID is claimed by being written there, so no
    // other bench can be handed it before its unit row exists.
    QString lockError;
    const auto lock = common::files::FileLock::acquire(autoNumPath(), &lockError);
    if (!lock) {
        report(lockError);
        return false;
    }
    for (int n = 0; n < kMaxCandidates; ++n) {
        // NextAutoSystemID has already shown its own box, so nothing is reported here.
        if (!NextAutoSystemID())
            return false;
        // Written before the check, because the next round reads it back. With "P0000007" in the
        // file and P0000008 in the database, the first round writes 8 and finds it taken, the
        // second writes 9 and keeps it. If the check itself fails, the number stays used.
        writeId(run_.Setup.Unit.CurInstId);
        const auto taken = results.instrumentExists(run_.Setup.Unit.CurInstId);
        if (!taken) {
            report(taken.error().message);
            return false;
        }
        if (!taken.value()) {
            run_.Setup.AutoIdUsed = true;
            return true;
        }
    }
    report(QStringLiteral("No free system ID was found."));
    return false;
}

} // namespace runval
