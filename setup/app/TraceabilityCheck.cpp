/*
 * Gathers the traceability status lists from the current folder's register and, when its link is
 * available, the server's, then either reports that there are no problems or opens a modal window
 * on them. The caller gets the same lists back either way.
 */
#include "setup/app/TraceabilityCheck.h"

#include "common/gui/TraceForm.h"
#include "common/services/Clock.h"
#include "setup/core/BramikContext.h"
#include "setup/core/TracRules.h"

namespace bramik {

common::traceability::StatusLists CheckTraceability(BramikContext& context, QWidget* parent,
                                                    const common::PrinterChoice& printTarget) {
    const QString server =
        ServerLinkAvailable(context.ResultsPath) ? ServerSetupFolder(context.ResultsPath) : QString();
    // A clock in the context takes precedence over the system date, so whoever sets one decides
    // the day the entries are judged by.
    const QDate today = context.clock ? context.clock->now().date() : QDate::currentDate();
    const auto lists = common::traceability::readStatusLists(*context.Databases, context.CurrentFolder(),
                                                             server, today, QLocale());
    if (lists.empty()) {
        context.dialogs->show(QStringLiteral("Check Traceability"), QStringLiteral("No problems found."),
                              common::MsgIcon::Information);
        return lists;
    }
    common::gui::TraceForm form(lists, common::lang::LanguageTable(), printTarget, parent,
                                QStringLiteral("&OK"));
    form.setDialogs(context.dialogs);
    form.exec();
    return lists;
}

} // namespace bramik
