#include "calibration-run/uncertainty/forms/TraceUncForm.h"

#include "common/gui/Background.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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
