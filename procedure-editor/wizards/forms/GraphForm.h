#pragma once
// GraphForm, "Show Testpoints": the preview of a pressure page's test points. The list TPList
// (fixed pitch, bold) under its headings " Point" and " Value", and beside it the chart
// Graph1, drawn here: the points in order over the value axis from the range's low to its
// high end, with the chart's title and the unit as the axis title. CloseBut closes it.

#include "procedure-editor/library/core/StenrowContext.h"
#include "procedure-editor/wizards/core/PressureWizard.h"

#include <QDialog>
#include <QPolygonF>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace stenrow {

// The chart Graph1.
class TestPointChart : public QWidget {
    Q_OBJECT
public:
    explicit TestPointChart(QWidget* parent = nullptr);
    void setPoints(std::vector<double> values, double low, double high, QString title, QString axisTitle);

    const std::vector<double>& values() const { return values_; }
    const QString& title() const { return title_; }
    const QString& axisTitle() const { return axisTitle_; }
    // Where the points lie in `plot`: the first at the left edge, the last at the right; the
    // low end of the axis at the bottom, the high end at the top (values outside it are kept
    // inside the plot). One point lies in the middle.
    static QPolygonF placePoints(const QRectF& plot, const std::vector<double>& values, double low,
                                 double high);
    // The area of the axes inside the widget.
    QRectF plotArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    double low_ = 0, high_ = 0;
    QString title_, axisTitle_;
};

class GraphForm : public QDialog {
    Q_OBJECT
public:
    GraphForm(StenrowContext& context, QWidget* parent = nullptr);

    // The captions from [SRScreen 18] in the laboratory's language.
    void InitLang();
    // Fills the list and the chart.
    void ShowPreview(const wizards::PressurePreview& preview);
    // ShowTPLine: one line of the list.
    void ShowTPLine(const QString& line);

    QListWidget* TPList() const { return list_; }
    TestPointChart* Graph1() const { return chart_; }

private:
    StenrowContext& ctx_;
    QListWidget* list_ = nullptr;
    TestPointChart* chart_ = nullptr;
    QLabel *pointHead_ = nullptr, *valueHead_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace stenrow
