/*
 * Shows a set of test points as a list of text lines beside a chart. ShowPreview is the entry
 * point: it refills the list and hands values, limits and titles to the chart's setPoints, which
 * stores them and requests a repaint. When Qt then calls paintEvent, plotArea works out the space
 * inside the margins and placePoints turns the values into positions there. The chart keeps its
 * own copies, so the preview need not outlive the call.
 */
#include "procedure-editor/wizards/forms/GraphForm.h"

#include "common/gui/Background.h"
#include "common/gui/Twips.h"
#include "procedure-editor/wizards/core/WizardTexts.h"

#include <algorithm>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace stenrow {

namespace {

constexpr int kChartTwips = common::kTwipsPerPixel;
// Room for the axis labels and titles around the plot.
constexpr int kChartLeft = 64;
// Subtracted from the widget size together with the left margin: a chart 400 pixels wide has 400 -
// 64 - 16 = 320 left for the plot.
constexpr int kChartRight = 16;
constexpr int kChartTop = 34;
constexpr int kChartBottom = 40;
// Counts the intervals, not the lines; both loops over it run to the value itself and so draw six
// lines and six labels.
constexpr int kChartValueSteps = 5;

// Six significant digits with trailing zeros dropped: 12.5 stays 12.5, while 1234567 becomes
// 1.23457e+06, which keeps labels short enough for the left margin.
QString chartAxisLabel(double value) {
    return QString::number(value, 'g', 6);
}

} // namespace

TestPointChart::TestPointChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Graph1"));
    setMinimumSize(5200 / kChartTwips, 4200 / kChartTwips);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

// Takes its arguments by value and moves them into place. Calling update only schedules a repaint,
// so several calls in a row may end in one painting.
void TestPointChart::setPoints(std::vector<double> values, double low, double high, QString title,
                               QString axisTitle) {
    values_ = std::move(values);
    low_ = low;
    high_ = high;
    title_ = std::move(title);
    axisTitle_ = std::move(axisTitle);
    update();
}

QRectF TestPointChart::plotArea() const {
    // Width and height are held at 1 or more, so a widget smaller than its margins still gives a
    // valid rectangle.
    return QRectF(kChartLeft, kChartTop, std::max(1, width() - kChartLeft - kChartRight),
                  std::max(1, height() - kChartTop - kChartBottom));
}

// Spreads the points evenly by position, not by value, from the left edge to the right. With a
// plot starting at 64 and 320 wide, five values land at 64, 144, 224, 304 and 384. No values give
// an empty polygon.
QPolygonF TestPointChart::placePoints(const QRectF& plot, const std::vector<double>& values, double low,
                                      double high) {
    QPolygonF out;
    const double span = high - low;
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i) {
        // A single point goes in the middle, which also avoids dividing by n - 1 = 0.
        const double x =
            n > 1 ? plot.left() + plot.width() * static_cast<double>(i) / static_cast<double>(n - 1)
                  : plot.center().x();
        // The height as a share of the range: 2.5 between 0 and 10 gives 0.25. Values outside the
        // limits are held at the edge of the plot, and a range that is zero or reversed puts every
        // point at half height instead of dividing by it.
        const double share = span > 0 ? std::clamp((values[i] - low) / span, 0.0, 1.0) : 0.5;
        // Subtracted from the bottom because y grows downwards on the widget.
        out << QPointF(x, plot.bottom() - share * plot.height());
    }
    return out;
}

// Draws from back to front: grid, frame, labels, then the line and last the dots, so the data lies
// on top.
void TestPointChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotArea();
    // Measured with the normal font, which is the one set again after the bold title, so it fits
    // all the labels below.
    const QFontMetrics metrics(font());

    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 4, width(), kChartTop - 8), Qt::AlignCenter, title_);
    p.setFont(font());

    // The grid and the value axis: five steps from the low to the high end.
    p.setPen(QPen(QColor(215, 215, 215), 1));
    for (int t = 0; t <= kChartValueSteps; ++t) {
        const double y = plot.bottom() - plot.height() * t / kChartValueSteps;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    p.setPen(Qt::black);
    p.drawRect(plot);
    for (int t = 0; t <= kChartValueSteps; ++t) {
        const double y = plot.bottom() - plot.height() * t / kChartValueSteps;
        // Uses the same share of the height as the grid line, so label and line agree. From 0 to
        // 10 the labels read 0, 2, 4, 6, 8 and 10.
        const double value = low_ + (high_ - low_) * t / kChartValueSteps;
        p.drawText(QRectF(0, y - metrics.height() / 2.0, kChartLeft - 6, metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, chartAxisLabel(value));
    }
    // The point axis: each point's number.
    const QPolygonF points = placePoints(plot, values_, low_, high_);
    // Thins out the numbers so that at most 15 are drawn. Up to 14 points every one is numbered;
    // 15 points give a step of 15 / 15 + 1 = 2, hence 1, 3, 5 and so on; 30 points give a step of
    // 3.
    const int every = std::max(1, static_cast<int>(points.size()) / 15 + 1);
    for (int i = 0; i < points.size(); i += every)
        p.drawText(QRectF(points[i].x() - 15, plot.bottom() + 2, 30, metrics.height()), Qt::AlignHCenter,
                   QString::number(i + 1));
    // The origin moves to the middle of the left edge and the axes turn a quarter left, so the
    // title reads upwards. Its rectangle is centred on the new origin and as long as the plot is
    // high. The restore below is needed, or the points would be drawn turned as well.
    p.save();
    p.translate(12, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, -metrics.height() / 2.0, plot.height(), metrics.height()),
               Qt::AlignCenter, axisTitle_);
    p.restore();

    // The points, joined in the order they are tested.
    p.setPen(QPen(QColor(0, 70, 160), 2));
    p.drawPolyline(points);
    p.setBrush(QColor(200, 30, 30));
    // Without a pen the dots have no outline in the line's blue.
    p.setPen(Qt::NoPen);
    for (const QPointF& point : points)
        p.drawEllipse(point, 3.5, 3.5);
}

GraphForm::GraphForm(StenrowContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("GraphForm"));
    setWindowTitle(QStringLiteral("Show Testpoints"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);

    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(0);
    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    // Builds the two column headings, each named so that it can be found by object name.
    const auto heading = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameStyle(QFrame::Panel | QFrame::Raised);
        return l;
    };
    pointHead_ = heading(QStringLiteral(" Point"), "PointPanel");
    valueHead_ = heading(QStringLiteral(" Value"), "ValuePanel");
    // The lines arrive as finished text, so their columns line up only in a fixed-width font. It
    // is made bold before any measuring, because the widths below must match the font the list
    // really uses.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setBold(true);
    // The point heading over the list's point column: a blank and six places.
    pointHead_->setFixedWidth(QFontMetrics(fixed).horizontalAdvance(QString(7, u'0')) + 6);
    headings->addWidget(pointHead_);
    headings->addWidget(valueHead_, 1);
    listColumn->addLayout(headings);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("TPList"));
    list_->setFont(fixed);
    // Wide enough for the longest line: " " + 6 + "####0.00000" + " " + "INH2O60".
    list_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(30, u'0')) + 24);
    listColumn->addWidget(list_);
    row->addLayout(listColumn);
    chart_ = new TestPointChart(this);
    // Only the chart has a stretch factor, so extra width goes to it and not to the list.
    row->addWidget(chart_, 1);
    outer->addLayout(row, 1);

    auto* buttons = new QHBoxLayout;
    close_ = new QPushButton(QStringLiteral("&Close"), this);
    close_->setObjectName(QStringLiteral("CloseBut"));
    buttons->addStretch();
    buttons->addWidget(close_);
    outer->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    // Comes after the headings and the button are created, since it reads and replaces their
    // texts.
    InitLang();
}

// The text now shown serves as the fallback for each key, so a caption with no translation stays
// as it is.
void GraphForm::InitLang() {
    const auto texts = wizards::WizardTexts::load(ctx_, QStringLiteral("SRScreen 18"));
    setWindowTitle(texts.text(QStringLiteral("Show Testpoints"), windowTitle()));
    pointHead_->setText(texts.text(QStringLiteral("Point"), pointHead_->text()));
    valueHead_->setText(texts.text(QStringLiteral("Value"), valueHead_->text()));
    close_->setText(texts.text(QStringLiteral("Close"), close_->text()));
}

// Appends one line to the list without touching the chart; to change both together, use
// ShowPreview.
void GraphForm::ShowTPLine(const QString& line) {
    list_->addItem(line);
}

void GraphForm::ShowPreview(const wizards::PressurePreview& preview) {
    // Clears the list first, so a second preview replaces the earlier lines instead of following
    // them. The chart needs no clearing, as setPoints replaces its whole state.
    list_->clear();
    for (const QString& line : preview.lines)
        ShowTPLine(line);
    chart_->setPoints(preview.values, preview.low, preview.high, preview.title, preview.axisTitle);
}

} // namespace stenrow
