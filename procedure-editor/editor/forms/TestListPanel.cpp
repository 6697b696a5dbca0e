#include "procedure-editor/editor/forms/TestListPanel.h"

#include <algorithm>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace stenrow {

namespace {

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

TestListPanel::TestListPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TestListArea"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    grid->setColumnMinimumWidth(0, 16);
    const int stretch[] = {2, 1, 1, 1};
    const char* const headers[] = {"Test Title", "Test Value", "Accuracy", "Uncertainties"};
    for (int c = 0; c < 4; ++c) {
        grid->addWidget(
            namedLabel(this, QStringLiteral("ListHeader_%1").arg(c), QString::fromLatin1(headers[c])), 0,
            c + 1);
        grid->setColumnStretch(c + 1, stretch[c]);
    }
    // A cell is as high empty as with a line of text: the list keeps its height as lines come
    // and go. The cells share the panel's font and frame, so the height is measured once.
    int cellHeight = -1;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            QLabel* cell = namedLabel(this, QStringLiteral("ITEM%1_%2").arg(r + 1).arg(c));
            cell->setFrameShape(QFrame::Panel);
            cell->setFrameShadow(QFrame::Sunken);
            cell->setMinimumWidth(20);
            if (cellHeight < 0)
                cellHeight = cell->fontMetrics().height() + 2 * cell->frameWidth();
            cell->setMinimumHeight(cellHeight);
            cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cell->installEventFilter(this);
            cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = cell;
            grid->addWidget(cell, r + 1, c + 1);
        }
        // The print line lies over the four cells and hides them while it is shown.
        QLabel* line = namedLabel(this, QStringLiteral("PLINE_%1").arg(r));
        line->setAutoFillBackground(true);
        line->setFrameShape(QFrame::Panel);
        line->setFrameShadow(QFrame::Sunken);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->installEventFilter(this);
        line->hide();
        printLines_[static_cast<std::size_t>(r)] = line;
        grid->addWidget(line, r + 1, 1, 1, 4);
    }
    marker_ = namedLabel(this, QStringLiteral("BLOBLAB"), QStringLiteral(">"));
    marker_->setFixedWidth(16);
    grid->addWidget(marker_, 3, 0);
    outer->addLayout(grid);

    copyFrame_ = new QFrame(this);
    copyFrame_->setObjectName(QStringLiteral("CopyFrame"));
    copyFrame_->setFrameShape(QFrame::StyledPanel);
    auto* copyRow = new QHBoxLayout(copyFrame_);
    copyRow->setContentsMargins(4, 1, 4, 1);
    copyRow->addWidget(namedLabel(copyFrame_, QStringLiteral("CopyCaption"), QStringLiteral("Copied :")));
    copyLabel_ = namedLabel(copyFrame_, QStringLiteral("COPYLAB"));
    // A long description is cut at the frame's edge rather than widening the window.
    copyLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    copyRow->addWidget(copyLabel_, 1);
    // The line keeps its place while it is hidden: showing it moves nothing below it.
    QSizePolicy keep = copyFrame_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    copyFrame_->setSizePolicy(keep);
    copyFrame_->hide();
    outer->addWidget(copyFrame_);
}

void TestListPanel::showLines(const std::array<ListLine, 5>& lines) {
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const ListLine& line = lines[r];
        QLabel* print = printLines_[r];
        if (line.kind == ListLine::Kind::Print) {
            // The cells under the print line keep what they showed.
            print->setText(line.PLINE);
            print->show();
            print->raise();
            continue;
        }
        print->hide();
        for (std::size_t c = 0; c < 4; ++c)
            cells_[r][c]->setText(line.cells[c]);
    }
}

void TestListPanel::showCopied(const QString& label) {
    copyLabel_->setText(label);
    copyLabel_->setToolTip(label);
    copyFrame_->show();
}

void TestListPanel::hideCopied() {
    copyLabel_->clear();
    copyLabel_->setToolTip(QString());
    copyFrame_->hide();
}

bool TestListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int r = 0; r < 5; ++r) {
            const auto& row = cells_[static_cast<std::size_t>(r)];
            if (watched == printLines_[static_cast<std::size_t>(r)] ||
                std::find(row.begin(), row.end(), watched) != row.end()) {
                emit lineClicked(r);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stenrow
