/*
 * Runs the system archive behind a small progress window and reports how it ended.
 * RunSystemArchive() collects the folders, hands them to ArchiveSystemData() with an
 * InfoArchiveView, and turns the returned report into messages and a result. During the run the
 * archive code calls back into the view, which remembers the current step and file and redraws
 * both through ArchiveNoteLayout. Everything happens on the calling thread, so the window is
 * repainted directly instead of waiting for the event loop.
 */
#include "setup/app/SystemArchiveWindow.h"

#include "common/gui/Centering.h"
#include "common/gui/InfoForm.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "setup/core/BramikContext.h"
#include "setup/core/SystemArchive.h"

#include <algorithm>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace bramik {

namespace {

constexpr QChar kCR(u'\r');

// The information window's step (InfoLab) over the file in hand (ActionLab), the window as
// large as their texts need in any font, never smaller than designed; it grows, and is centred
// again, when a text needs more room, and keeps its size for shorter ones, so that it does not
// jump from file to file. A text wider than the screen is shortened in its middle.
class ArchiveNoteLayout {
public:
    // The designed size is taken here, before any text can enlarge the window, and serves as its
    // lower limit. The new label belongs to the window, which deletes it.
    explicit ArchiveNoteLayout(common::gui::Infoform& window)
        : window_(window), designed_(window.size()), action_(new QLabel(&window)) {
        action_->setObjectName(QStringLiteral("ActionLab"));
        QFont font = window.infoLab()->font();
        font.setBold(false);
        action_->setFont(font);
        action_->setPalette(window.infoLab()->palette());
        action_->hide();
    }

    void show(const QString& step, const QString& action) {
        QLabel* info = window_.infoLab();
        info->setText(step);
        action_->setText(action);
        action_->setVisible(!action.isEmpty());
        const int left = info->x();
        const int margin = kMargin;
        // Shortening comes before measuring, so the sizes taken below are those of the texts
        // really shown.
        const int room = maxWidth() - left - margin;
        for (QLabel* label : {info, action_})
            if (label->sizeHint().width() > room)
                label->setText(label->fontMetrics().elidedText(label->text(), Qt::ElideMiddle, room));
        const QSize infoSize = info->sizeHint();
        const QSize actionSize = action.isEmpty() ? QSize(0, 0) : action_->sizeHint();
        const int textWidth = std::max(infoSize.width(), actionSize.width());
        const int textHeight = infoSize.height() + (action.isEmpty() ? 0 : kGap + actionSize.height());
        // Taking the present size into the maximum is what keeps the window from shrinking. With
        // left 50 and margin 8, a text 300 wide needs 358; a following one of 200 needs 258, and
        // the window stays at 358.
        const QSize needed(std::max({designed_.width(), window_.width(), left + textWidth + margin}),
                           std::max({designed_.height(), window_.height(), textHeight + 2 * margin}));
        // Centres both lines as one block: in a height of 100 a text block of 28 starts at 36.
        const int top = (needed.height() - textHeight) / 2;
        info->setGeometry(left, top, needed.width() - left - margin, infoSize.height());
        action_->setGeometry(left, top + infoSize.height() + kGap, needed.width() - left - margin,
                             actionSize.height());
        if (QWidget* picture = window_.findChild<QWidget*>(QStringLiteral("InfoPicture")))
            picture->move(picture->x(), (needed.height() - picture->height()) / 2);
        if (needed != window_.size()) {
            window_.setFixedSize(needed);
            common::gui::CenterForm(&window_);
        }
    }

private:
    static constexpr int kMargin = 8;
    static constexpr int kGap = 2;

    // Without a screen the designed width is the limit, so long texts are shortened instead of
    // widening the window.
    int maxWidth() const {
        const QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().width() : designed_.width();
    }

    common::gui::Infoform& window_;
    const QSize designed_;
    QLabel* action_;
};

class InfoArchiveView final : public ArchiveView {
public:
    InfoArchiveView(common::DialogService& dialogs, QWidget* parent)
        : dialogs_(dialogs), window_(parent), note_(window_) {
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
    // True asks the archive code to try the same file again; any answer other than Retry skips it.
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
        // Both full texts are passed again each time, so a shortened text does not become the
        // source of the next one.
        note_.show(step_, action_);
        window_.repaint();
    }
    common::DialogService& dialogs_;
    common::gui::Infoform window_;
    // Declared after window_ because it is built from it; members are initialised in the order of
    // their declaration.
    ArchiveNoteLayout note_;
    QString step_;
    QString action_;
};

} // namespace

// Returns false if the setup database or its archive folder is among the skipped items. Other
// skipped items are listed for the user but still give true.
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
        // The inner block ends the view's life, and so removes its window, before the messages
        // below appear.
        InfoArchiveView view(*context.dialogs, parent);
        report = ArchiveSystemData(folders, now, view);
        if (report.complete()) {
            view.showStep(QStringLiteral("Archive Successful."));
            view.showAction(report.name);
            // The success text stays up for this wait; without a clock the window closes right
            // after showing it.
            if (context.clock)
                context.clock->waitWithEvents(2);
        }
    }
    // Override cursors form a stack, so this matches the one set at the start and gives the
    // closing messages a normal pointer.
    QApplication::restoreOverrideCursor();
    // A full disk stopped the archive: its one text says so, in place of the list.
    if (!report.diskFull.isEmpty())
        context.dialogs->show(QStringLiteral("Archive Incomplete"), report.diskFull,
                              common::MsgIcon::Exclamation);
    else if (!report.complete())
        context.dialogs->show(QStringLiteral("Archive Incomplete"),
                              QStringLiteral("The archive ") + report.name +
                                  QStringLiteral(" was made without:") + kCR + QStringLiteral("- ") +
                                  report.skipped.join(kCR + QStringLiteral("- ")),
                              common::MsgIcon::Exclamation);
    // Items are recognised by the start of their text, so these words must match those
    // ArchiveSystemData() puts into the report; a change of wording there would turn a false into
    // a true.
    for (const QString& item : report.skipped)
        if (item.startsWith(QLatin1String("the setup database")) ||
            item.startsWith(QLatin1String("the archive folder ") + report.setupArchive))
            return false;
    return true;
}

} // namespace bramik
