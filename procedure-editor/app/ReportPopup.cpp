/*
 * Keeps a pop-up menu in step with a list of report files and opens the chosen report over the
 * current procedure's database. Listing and menu building are separate: LoadReportMenu reads the
 * folder into files_, and ReportMenu makes the menu on first request, both using fill to turn the
 * list into items. Choosing an item leads to ShowProcedureReport, which finds the database, loads
 * the viewer and hands it to runModal_.
 */
#include "procedure-editor/app/ReportPopup.h"

#include "common/files/FileLayer.h"
#include "common/gui/CRForm.h"
#include "common/reports/ReportFiles.h"
#include "common/schema/Creators.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/library/core/ProgramInfo.h"

#include <algorithm>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>

namespace stenrow {

using common::MsgIcon;

ReportPopup::ReportPopup(StenrowContext& context, QWidget& owner, std::function<void(QDialog&)> runModal)
    : ctx_(context), owner_(owner), runModal_(std::move(runModal)) {}

// The two placeholder actions must exist before fill runs, because fill finds them by object name
// and keeps them through each rebuild.
QMenu* ReportPopup::ReportMenu() {
    if (!menu_) {
        menu_ = new QMenu(&owner_);
        menu_->setObjectName(QStringLiteral("ReportMenu"));
        QAction* first = menu_->addAction(QStringLiteral("<< None Available >>"));
        first->setObjectName(QStringLiteral("ReportMenuItem_0"));
        first->setEnabled(false);
        // Why there is none, and where a report comes from.
        QAction* why = menu_->addAction(QString());
        why->setObjectName(QStringLiteral("ReportMenuNoneWhy"));
        why->setEnabled(false);
        menu_->setToolTipsVisible(true);
        fill();
    }
    return menu_;
}

void ReportPopup::LoadReportMenu() {
    // Clearing first means that a missing or unreadable folder leaves an empty list, not the files
    // of an earlier listing. A missing folder gives no message; one that exists but cannot be read
    // does.
    files_.clear();
    const QFileInfo folder(ctx_.ReportPath);
    if (!ctx_.ReportPath.isEmpty() && folder.isDir()) {
        if (!folder.isReadable() || !folder.isExecutable()) {
            ctx_.dialogs->show(QStringLiteral("Problem Detected While Loading Reports"),
                               QStringLiteral("The following problem was detected while loading reports : \n"
                                              "Error 75 : Path/File access error\n\nClick OK to Continue."),
                               MsgIcon::Exclamation);
        } else {
            files_ = common::reports::loadReports(ctx_.ReportPath);
        }
    }
    // With no menu yet there is nothing to rebuild, as ReportMenu calls fill when it makes one.
    if (menu_)
        fill();
}

QString ReportPopup::NoReportsText() const {
    if (ctx_.ReportPath.isEmpty())
        return QStringLiteral("No procedure reports folder: it is kept as Reports/Procedures beside the "
                              "certificates folder.");
    return QStringLiteral("No report files (*.rpt) in %1 - Bramik makes %2 there when it starts.")
        .arg(QDir::toNativeSeparators(ctx_.ReportPath), QString(common::schema::kProcedureSummaryReportFile));
}

void ReportPopup::fill() {
    QAction* none = nullptr;
    QAction* why = nullptr;
    const QList<QAction*> old = menu_->actions();
    for (QAction* action : old) {
        if (action->objectName() == QLatin1String("ReportMenuItem_0")) {
            none = action;
            continue;
        }
        if (action->objectName() == QLatin1String("ReportMenuNoneWhy")) {
            why = action;
            continue;
        }
        menu_->removeAction(action);
        // Deletion waits for the event loop, so an action still delivering its signal is not
        // destroyed during it.
        action->deleteLater();
    }
    int k = 0;
    for (const QString& file : std::as_const(files_)) {
        QAction* item = menu_->addAction(file);
        // Counting starts at 1 because ReportMenuItem_0 is the placeholder. Two files give items 1
        // and 2 and leave k at 2, which hides both placeholder lines.
        item->setObjectName(QStringLiteral("ReportMenuItem_%1").arg(++k));
        // The file name is captured by value, since files_ may be listed again before the click.
        // The report folder and the current procedure are read at the click.
        QObject::connect(item, &QAction::triggered, &owner_, [this, file] {
            common::guard(
                u"ReportMenuItem", [&] { ShowProcedureReport(common::files::join(ctx_.ReportPath, file)); },
                common::ErrorBox{ctx_.dialogs, ProgramName(), QStringLiteral("Unexpected error")});
        });
    }
    if (none)
        none->setVisible(k == 0);
    if (why) {
        // A folder deep enough to make the line wider than the screen loses its middle.
        const QScreen* screen = owner_.screen();
        // Nine tenths of the available width, so 1920 pixels give 1728; the tool tip keeps the
        // full text.
        const int room = screen ? screen->availableGeometry().width() * 9 / 10 : 1000;
        why->setText(menu_->fontMetrics().elidedText(NoReportsText(), Qt::ElideMiddle, room));
        why->setToolTip(NoReportsText());
        why->setVisible(k == 0);
    }
}

void ReportPopup::ShowProcedureReport(const QString& reportPath) {
    // This path serves only the message; the viewer gets the one resolve finds. An empty
    // CurrentProc skips the search, which would otherwise look for a file named just ".mdb".
    const QString procFile = common::files::join(ctx_.ProcPath(), ctx_.CurrentProc + QStringLiteral(".mdb"));
    const auto found =
        ctx_.CurrentProc.isEmpty()
            ? std::nullopt
            : common::files::resolve(ctx_.ProcPath(), ctx_.CurrentProc + QStringLiteral(".mdb"));
    if (!found) {
        ctx_.dialogs->show(QStringLiteral("Procedure Not Found"),
                           QStringLiteral("Could not find procedure ") + QDir::toNativeSeparators(procFile),
                           MsgIcon::Information);
        return;
    }
    common::gui::ReportViewerRequest request;
    request.program = ProgramName();
    request.reportFile = reportPath;
    request.reportName = QFileInfo(reportPath).fileName();
    request.databaseFile = *found;
    // Drops the four characters of ".rpt", so "Reports/A.rpt" shows as "Reports/A". The minimum
    // keeps chopped within its valid range for a shorter path.
    request.caption =
        ProgramName() + QStringLiteral(" : ") + reportPath.chopped(std::min<qsizetype>(4, reportPath.size()));
    request.errorBox = false;
    common::gui::CRForm viewer(request, *ctx_.dialogs, &owner_);
    // A failed load is reported here and the viewer is never shown; without error details the
    // message gets number 0 and an empty description.
    if (!viewer.load()) {
        const auto& error = viewer.loadError();
        ctx_.dialogs->show(
            common::reports::kReportProblemTitle,
            common::reports::reportProblemText(reportPath, error ? static_cast<int>(error->number) : 0,
                                               error ? error->description : QString(), QStringLiteral("\n")),
            MsgIcon::Exclamation);
        return;
    }
    // The viewer is a local object, so runModal_ must be finished with it before returning.
    runModal_(viewer);
}

} // namespace stenrow
