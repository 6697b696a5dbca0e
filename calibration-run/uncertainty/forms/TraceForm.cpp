/*
 * Reads the status lists of the local and the shared register and, unless they are empty, loads
 * the captions and runs the window until it is closed.
 */
#include "calibration-run/uncertainty/forms/TraceForm.h"

#include "calibration-run/uncertainty/standards/SetupRegister.h"

#include <QFileInfo>

namespace runval {

common::traceability::StatusLists ShowTraceabilityStatus(const TraceabilityStatusSources& sources,
                                                         const QDate& today, QWidget* parent) {
    // Used when the caller passes no connections; it must live as long as the reference below.
    common::repositories::Connections own;
    common::repositories::Connections& databases = sources.databases ? *sources.databases : own;
    const QString server = serverSetupDatabasePath(sources.resultsPath);
    // Only the folder of the shared database is passed on; without a shared database it is empty.
    const auto lists = common::traceability::readStatusLists(
        databases, sources.dataPath, server.isEmpty() ? QString() : QFileInfo(server).path(), today,
        QLocale());
    if (lists.empty())
        return lists;
    const auto captions =
        common::lang::isEnglish(sources.languageName)
            ? common::lang::LanguageTable()
            : common::lang::LanguageTable::load(sources.languageDatabasePath, sources.languageName,
                                                QStringLiteral("RVScreen 33"));
    TraceForm form(lists, captions, sources.printTarget, parent);
    form.setDialogs(sources.dialogs);
    form.exec();
    return lists;
}

} // namespace runval
