#include "calibration-run/uncertainty/forms/TraceUncForm.h"

#include "common/gui/Background.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace runval {

namespace {

// A statement longer than the list is wide wraps onto the next lines, at blanks, instead of
// running out of sight: the list only scrolls down.
void wrapLines(QListWidget* list) {
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The rule lines of a list (rows of "-") run across it and end within it, whatever its width
// and font: each holds as many dashes as the list's text width takes, made again as the list
// is resized. A row of dashes has no blank to wrap at, and would run past the right edge.
class RuleLines : public QObject {
public:
    explicit RuleLines(QListWidget* list) : QObject(list), list_(list), viewport_(list->viewport()) {
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            if (!text.isEmpty() && text.count(QLatin1Char('-')) == text.size())
                rules_ << row;
        }
        viewport_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport_ && event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        // The text of a line stands a focus frame's margin and a pixel in from either side.
        const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
        const int room = viewport_->width() - 2 * margin;
        // Dashes are laid out at fractions of a pixel: the count is taken from the row's own width.
        const QFontMetrics metrics(list_->font());
        const qreal dash = std::max<qreal>(1.0, QFontMetricsF(list_->font()).horizontalAdvance(QLatin1Char('-')));
        auto count = static_cast<qsizetype>(room / dash);
        while (count > 1 && metrics.horizontalAdvance(QString(count, QLatin1Char('-'))) > room)
            --count;
        while (metrics.horizontalAdvance(QString(count + 1, QLatin1Char('-'))) <= room)
            ++count;
        const QString rule(std::max<qsizetype>(1, count), QLatin1Char('-'));
        for (const int row : rules_)
            list_->item(row)->setText(rule);
    }

    QListWidget* list_;
    QWidget* viewport_;
    QList<int> rules_;
};

} // namespace

TraceUncForm::TraceUncForm(const TraceUncView& view, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TraceUncForm"));
    setWindowTitle(view.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont listFont(QStringLiteral("Courier New"));
    listFont.setPointSizeF(9.75);
    auto* layout = new QVBoxLayout(this);

    auto* traceHead = new QLabel(view.texts.traceHeading, this);
    traceHead->setObjectName(QStringLiteral("TraceHeadLab"));
    traceHead->setStyleSheet(QStringLiteral("color: #800000"));
    layout->addWidget(traceHead);
    auto* trace = new QListWidget(this);
    trace->setObjectName(QStringLiteral("TraceList"));
    trace->setFont(listFont);
    trace->addItems(view.traceLines);
    if (view.problem)
        trace->setStyleSheet(QStringLiteral("color: #800000"));
    wrapLines(trace);
    new RuleLines(trace);
    layout->addWidget(trace);

    auto* uncHead = new QLabel(view.texts.uncHeading, this);
    uncHead->setObjectName(QStringLiteral("UncHeadLab"));
    uncHead->setStyleSheet(QStringLiteral("color: #000080"));
    layout->addWidget(uncHead);
    auto* unc = new QListWidget(this);
    unc->setObjectName(QStringLiteral("UncList"));
    unc->setFont(listFont);
    unc->addItems(view.uncertainties.lines);
    if (view.uncertainties.individualNote)
        unc->setStyleSheet(QStringLiteral("color: #800000"));
    wrapLines(unc);
    layout->addWidget(unc);

    auto* footer = new QLabel(view.footer, this);
    footer->setObjectName(QStringLiteral("FooterLab"));
    QFont footerFont(QStringLiteral("Arial"));
    footerFont.setPointSizeF(9.75);
    footerFont.setBold(true);
    footerFont.setItalic(true);
    footer->setFont(footerFont);
    footer->setWordWrap(true);
    layout->addWidget(footer);

    auto* buttons = new QHBoxLayout();
    // With a problem only OK (abort) is offered; otherwise the question is answered Yes or No.
    auto* cancel = new QPushButton(view.problem ? view.texts.cancel : QStringLiteral("&No"), this);
    cancel->setObjectName(QStringLiteral("CanBut"));
    auto* ok = new QPushButton(view.problem ? view.texts.ok : QStringLiteral("&Yes"), this);
    ok->setObjectName(QStringLiteral("OKBut"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    if (view.problem)
        cancel->hide();
    ok->setFocus();
    // The window's own size, grown to what its texts need at the font in use: no border to
    // drag, and nothing cut off.
    setFixedSize(QSize(9285 / 15, 5760 / 15).expandedTo(sizeHint()));
    connect(ok, &QPushButton::clicked, this, [this] {
        answer_ = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        answer_ = false;
        reject();
    });
}

void TraceUncForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return; // no control box: only the buttons answer
    QDialog::keyPressEvent(event);
}

std::optional<bool> QtTraceUncPresenter::confirm(const TraceUncView& view) {
    TraceUncForm form(view, parent_);
    if (!programsFolder_.isEmpty())
        common::gui::ApplyBackgroundPicture(&form, programsFolder_);
    form.exec();
    return form.answer();
}

} // namespace runval
