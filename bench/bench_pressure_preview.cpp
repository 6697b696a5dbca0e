// The pressure page's preview of the most points it allows (15, rising and falling: 29),
// filled and drawn whole (list, headings and chart) into an image, side by side with its
// floor: the same number of points drawn with QPainter alone (a frame, a line and a marker
// per point) on an image of the chart's size. Target: under 50 ms.
#include "procedure-editor/library/core/StenrowContext.h"
#include "procedure-editor/wizards/core/PressureWizard.h"
#include "procedure-editor/wizards/forms/GraphForm.h"

#include <benchmark/benchmark.h>
#include <QImage>
#include <QPainter>

namespace {

stenrow::wizards::PressureWizard mostPoints() {
    stenrow::wizards::PressureWizard page;
    page.choices.LowText = QStringLiteral("0");
    page.choices.HighText = QStringLiteral("700");
    page.choices.UnitsCombo = QStringLiteral("INH2O60");
    page.choices.TPCombo = QString::number(stenrow::wizards::kPressureMostPoints);
    page.choices.RisingFalling = true;
    page.choices.DPCombo = QStringLiteral("5");
    return page;
}

void BM_PreviewShownAndDrawn(benchmark::State& state) {
    stenrow::StenrowContext ctx;
    const stenrow::wizards::PressureWizard page = mostPoints();
    stenrow::GraphForm form(ctx);
    form.adjustSize();
    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        form.ShowPreview(page.preview());
        form.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["points"] = static_cast<double>(form.Graph1()->values().size());
}
BENCHMARK(BM_PreviewShownAndDrawn)->Unit(benchmark::kMillisecond);

void BM_PointsWithQPainterAlone(benchmark::State& state) {
    const stenrow::wizards::PressureWizard page = mostPoints();
    stenrow::StenrowContext ctx;
    stenrow::GraphForm form(ctx);
    form.adjustSize();
    QImage image(form.Graph1()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto shown = page.preview();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(image.rect(), Qt::white);
        const QRectF plot = QRectF(image.rect()).adjusted(60, 30, -16, -40);
        p.drawRect(plot);
        const QPolygonF points =
            stenrow::TestPointChart::placePoints(plot, shown.values, shown.low, shown.high);
        p.drawPolyline(points);
        for (const QPointF& point : points)
            p.drawEllipse(point, 3.5, 3.5);
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PointsWithQPainterAlone)->Unit(benchmark::kMillisecond);

} // namespace
