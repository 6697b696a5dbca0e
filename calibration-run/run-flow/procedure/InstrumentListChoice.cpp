/*
 * Reads unit details back out of the fixed-width text lines of the unit lists, and looks up the
 * certificate a unit's run would resume from. The column numbers must match the layout the list
 * lines were written with.
 */
#include "calibration-run/run-flow/procedure/InstrumentListChoice.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "common/db/Database.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

namespace runval {

namespace {
// Columns count from 1 and include both ends: 22 to 41 becomes mid(21, 20). A line that ends
// earlier gives a shorter or empty text.
QString columns(const QString& line, int first, int last) {
    return line.mid(first - 1, last - first + 1).trimmed();
}
} // namespace

std::optional<InstrumentLineChoice> instrumentLineChoice(const QString& entryMode, const QString& line) {
    if (line.left(5).trimmed().isEmpty())
        return std::nullopt;
    InstrumentLineChoice choice;
    choice.systemId = columns(line, 1, 20);
    if (entryMode == QLatin1String("InstSearch")) {
        choice.serial = columns(line, 71, 91);
        choice.clearCertificate = true;
    } else if (entryMode == QLatin1String("SerialSearch")) {
        // Taken from the end of the line; on a line of 91 characters this is the same as columns
        // 71 to 91.
        choice.serial = line.right(21).trimmed();
        choice.instrumentData = QStringLiteral("Instrument Selected : ") + columns(line, 22, 41) +
                                QLatin1Char(' ') + columns(line, 43, 55);
    } else {
        return std::nullopt;
    }
    return choice;
}

QString repairLineSystemId(const QString& line) {
    return line.right(20).trimmed();
}

QString certificateToResume(SetUpRun run, common::DialogService& dialogs, const QString& instrumentId) {
    common::repositories::ResultsRepository results(*run.Program.Databases, run.Program.Paths.ResultsPath);
    for (;;) {
        const auto certNo = results.lastCertNo(instrumentId);
        if (certNo)
            return common::repositories::text(certNo.value()).trimmed();
        // A missing database file is not taken as a unit without certificates; it goes to the
        // error dialog, where Retry runs the query again and any other answer gives "".
        if (certNo.notFound() && !certNo.error().fileMissing())
            return {}; // the unit has no certificate
        if (common::helpers::ShowDatabaseError(dialogs, certNo.error().toDbError()) !=
            common::helpers::FileErrorRetry)
            return {};
    }
}

} // namespace runval
