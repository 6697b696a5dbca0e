#include "setup/app/SystemArchiveWindow.h"

#include "common/gui/InfoForm.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "setup/core/BramikContext.h"
#include "setup/core/SystemArchive.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace bramik {

namespace {

constexpr QChar kCR(u'\r');

class InfoArchiveView final : public ArchiveView {
public:
    InfoArchiveView(common::DialogService& dialogs, QWidget* parent) : dialogs_(dialogs), window_(parent) {
        window_.setObjectName(QStringLiteral("Infoform"));
        window_.progBar()->hide();
        window_.show();
        window_.raise();
    }
    void showStep(const QString& text) override {
        step_ = text;
        refresh();
    }
    void showAction(const QString& text) override {
        action_ = text;
        refresh();
    }
    bool retry(const QString& message) override {
        return dialogs_.show(
                   QStringLiteral("Error During Achiving"),
                   QStringLiteral("The following problem was encountered :") + kCR + kCR + message + kCR +
                       kCR +
                       QStringLiteral("Click RETRY to try archiving file again or Cancel to skip this file"),
                   common::MsgIcon::Exclamation, common::MsgButtons::RetryCancel) == common::MsgAnswer::Retry;
    }
    common::gui::Infoform& window() { return window_; }

private:
    void refresh() {
        window_.infoLab()->setText(action_.isEmpty() ? step_ : step_ + QLatin1Char('\n') + action_);
        window_.repaint();
    }
    common::DialogService& dialogs_;
    common::gui::Infoform window_;
    QString step_;
    QString action_;
};

} // namespace

bool RunSystemArchive(BramikContext& context, QWidget* parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ArchiveFolders folders{context.CurrentFolder(),
                           context.ResultsPath,
                           context.UncertaintiesFolder,
                           context.UncertaintyTemplatesFolder,
                           context.UncertaintyEvaluationsFolder,
                           context.session.CurrentUserName};
    const QDateTime now = context.clock ? context.clock->now() : QDateTime::currentDateTime();
    ArchiveReport report;
    {
        InfoArchiveView view(*context.dialogs, parent);
        report = ArchiveSystemData(folders, now, view);
        if (report.complete()) {
            view.showStep(QStringLiteral("Archive Successful."));
            view.showAction(report.name);
            if (context.clock)
                context.clock->waitWithEvents(2);
        }
    }
    QApplication::restoreOverrideCursor();
    if (!report.complete())
        context.dialogs->show(QStringLiteral("Archive Incomplete"),
                              QStringLiteral("The archive ") + report.name +
                                  QStringLiteral(" was made without:") + kCR + QStringLiteral("- ") +
                                  report.skipped.join(kCR + QStringLiteral("- ")),
                              common::MsgIcon::Exclamation);
    for (const QString& item : report.skipped)
        if (item.startsWith(QLatin1String("the setup database")) ||
            item.startsWith(QLatin1String("the archive folder ") + report.setupArchive))
            return false;
    return true;
}

} // namespace bramik
