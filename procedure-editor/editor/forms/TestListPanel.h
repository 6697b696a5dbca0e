#pragma once
// The editor's five-line test list: the column headings, five lines of four cells (ITEM1_0
// to ITEM5_3, title, value, accuracy and uncertainty) with the marker BLOBLAB on the middle
// line, a print-line panel PLINE_0 to PLINE_4 over each line's cells, and the copy buffer's
// frame CopyFrame with its label COPYLAB. A click on a line's cells or its print line says
// which line it was; what the lines show comes from DrawTestList.

#include "procedure-editor/editor/core/TestListCache.h"

#include <array>
#include <QWidget>

class QFrame;
class QLabel;

namespace stenrow {

class TestListPanel : public QWidget {
    Q_OBJECT
public:
    explicit TestListPanel(QWidget* parent = nullptr);

    // Shows the five lines: a test line its cells, a print line its panel over them.
    void showLines(const std::array<ListLine, 5>& lines);
    QLabel* marker() const { return marker_; }
    QLabel* printLine(int line) const { return printLines_[static_cast<std::size_t>(line)]; }
    QLabel* cell(int line, int column) const {
        return cells_[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)];
    }
    // The copy buffer's frame: hidden until a test is copied.
    void showCopied(const QString& label);
    void hideCopied();

signals:
    // A click on a cell or the print line of line 0 to 4.
    void lineClicked(int line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* marker_ = nullptr;
    std::array<std::array<QLabel*, 4>, 5> cells_{};
    std::array<QLabel*, 5> printLines_{};
    QFrame* copyFrame_ = nullptr;
    QLabel* copyLabel_ = nullptr;
};

} // namespace stenrow
