/*
 * Works in two phases that meet in LaidOutReport: layout places texts and rules in millimetres,
 * and painting draws them on a canvas. Layout goes through one builder whose vertical position
 * moves down with each line, so the order of its calls is the order on the page. Screen images,
 * printers and PDF files share one page painting routine and one source of paper and margins, so
 * their placement agrees. The result carries a copy of the definition, which painting needs for
 * the font and page.
 */
#include "common/reports/ReportLayout.h"

#include "common/canvas/PainterCanvas.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace common::reports {

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

double lineHeight(double points) {
    return points * kMmPerPoint * 1.5;
}

// The comparison is case-sensitive, and a name not matched here falls back to A4.
QPageSize::PageSizeId pageSizeId(const QString& size) {
    if (size == QLatin1String("A5"))
        return QPageSize::A5;
    if (size == QLatin1String("Letter"))
        return QPageSize::Letter;
    return QPageSize::A4;
}

// Appends to `out` while `y_` holds the place of the next line. startPage() must come before
// anything is written, since writing goes to the last page. Both constructor arguments are held by
// reference and must outlive the builder.
class PageBuilder {
public:
    PageBuilder(const ReportDefinition& report, LaidOutReport& out) : r_(report), out_(out) {
        const QSizeF inner = reportPageLayout(report).paintRect(QPageLayout::Millimeter).size();
        width_ = inner.width();
        // The foot line keeps its own line clear at the bottom.
        bottom_ = inner.height() - 2 * lineHeight(report.fontPoints);
    }

    // Starts a page with the title, and the group's caption line when in a group.
    void startPage(const QString& groupLine) {
        out_.pages.emplace_back();
        y_ = 0;
        // Space is taken even for an empty title. At 9 points the title is set in 14 and takes
        // 7.41 mm; with the half-line gap, content starts at 9.79 mm when there is no group line.
        text(0, r_.title, true, r_.fontPoints + 5);
        y_ += lineHeight(r_.fontPoints + 5);
        if (!groupLine.isEmpty()) {
            text(0, groupLine, true, r_.fontPoints + 1);
            y_ += lineHeight(r_.fontPoints + 1);
        }
        y_ += lineHeight(r_.fontPoints) / 2;
    }

    // On upright A4 with 15 mm margins and 9 points, `bottom_` is 267 - 9.53 = 257.47 mm, so a
    // line may start as low as 252.71.
    bool fits(int lines) const { return y_ + lines * lineHeight(r_.fontPoints) <= bottom_; }

    void textLine(const QString& line, bool bold = false) {
        text(0, line, bold, r_.fontPoints, width_);
        y_ += lineHeight(r_.fontPoints);
    }

    void columnCaptions() {
        if (r_.columns.empty())
            return;
        y_ += lineHeight(r_.fontPoints) / 2;
        double x = 0;
        for (const ReportField& c : r_.columns) {
            // The 1 mm held back keeps neighbouring columns apart: a 30 mm column cuts its text at
            // 29.
            text(x, c.caption, true, r_.fontPoints, c.widthMm - 1);
            x += c.widthMm;
        }
        y_ += lineHeight(r_.fontPoints);
        // The rule stops at the right margin even when the columns add up to more than the page
        // width.
        page().lines.emplace_back(0, y_, std::min(x, width_), y_);
        y_ += 0.8;
    }

    void record(const QStringList& values) {
        double x = 0;
        for (std::size_t i = 0; i < r_.columns.size(); ++i) {
            // value() gives an empty text past the end of the list, so a short record leaves its
            // last columns blank.
            text(x, values.value(static_cast<qsizetype>(i)), false, r_.fontPoints, r_.columns[i].widthMm - 1);
            x += r_.columns[i].widthMm;
        }
        y_ += lineHeight(r_.fontPoints);
    }

    // "Page n of m" at the foot of every page.
    void pageNumbers() {
        // Must run after the last page is started, because the total is taken here.
        const int count = static_cast<int>(out_.pages.size());
        for (int n = 0; n < count; ++n)
            out_.pages[static_cast<std::size_t>(n)].texts.push_back(
                {QPointF(0, bottom_ + lineHeight(r_.fontPoints)),
                 QStringLiteral("Page %1 of %2").arg(n + 1).arg(count), false, r_.fontPoints, 0});
    }

private:
    LaidOutPage& page() { return out_.pages.back(); }
    void text(double x, const QString& s, bool bold, double points, double maxWidth = 0) {
        if (!s.isEmpty())
            page().texts.push_back({QPointF(x, y_), s, bold, points, maxWidth});
    }

    const ReportDefinition& r_;
    LaidOutReport& out_;
    double width_ = 0;
    double bottom_ = 0;
    double y_ = 0;
};

QString captioned(const QString& caption, const QString& value) {
    return caption.isEmpty() ? value : caption + QStringLiteral(": ") + value;
}

// `text` cut at the end, character by character, until it fits `widthMm`.
QString fitted(const canvas::PageCanvas& canvas, QString text, double widthMm) {
    if (widthMm <= 0)
        return text;
    while (!text.isEmpty() && canvas.textWidth(text) > widthMm)
        text.chop(1);
    return text;
}

} // namespace

QPageLayout reportPageLayout(const ReportDefinition& report) {
    const double m = report.page.marginMm;
    return QPageLayout(QPageSize(pageSizeId(report.page.size)),
                       report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

LaidOutReport layoutReport(const ReportDefinition& report, const ReportData& data) {
    LaidOutReport out;
    out.report = report;
    PageBuilder pages(report, out);
    const int groupIndex = report.group ? data.indexOf(report.group->ref) : -1;
    // The column values are taken from the end of each record: with 7 fields and 4 columns they
    // start at index 3. This needs at least as many fields as columns.
    const int firstColumn = static_cast<int>(data.fields.size() - report.columns.size());
    const auto groupLine = [&](const ReportRecord& rec) {
        return groupIndex < 0 ? QString() : captioned(report.group->caption, rec.values.value(groupIndex));
    };
    // The headings of a group take the values of its first record.
    const auto startGroup = [&](const ReportRecord* first) {
        pages.startPage(first ? groupLine(*first) : QString());
        for (std::size_t h = 0; h < report.headings.size(); ++h) {
            const int index = data.indexOf(report.headings[h].ref);
            pages.textLine(
                captioned(report.headings[h].caption, first ? first->values.value(index) : QString()));
        }
        pages.columnCaptions();
    };

    // Without records there is still one page, with captions but no values.
    if (data.records.empty())
        startGroup(nullptr);
    for (std::size_t i = 0; i < data.records.size(); ++i) {
        const ReportRecord& rec = data.records[i];
        // Only the record before is compared, so the records must arrive with equal group values
        // together: A, A, B, A would make three groups.
        const bool newGroup = i == 0 || (groupIndex >= 0 && rec.values.value(groupIndex) !=
                                                                data.records[i - 1].values.value(groupIndex));
        if (newGroup) {
            startGroup(&rec);
        } else if (!pages.fits(1)) {
            // A page the group runs over to repeats its caption line and column captions, but not
            // its headings.
            pages.startPage(groupLine(rec));
            pages.columnCaptions();
        }
        if (!report.columns.empty())
            pages.record(rec.values.mid(firstColumn));
    }
    pages.pageNumbers();
    return out;
}

void paintReportPage(canvas::PageCanvas& canvas, const LaidOutReport& laidOut, int page) {
    // at() throws std::out_of_range for a page that does not exist; a negative number becomes a
    // huge index and throws too.
    const LaidOutPage& p = laidOut.pages.at(static_cast<std::size_t>(page));
    canvas.setColour(Qt::black);
    canvas.setLineWidth(1);
    for (const PlacedText& t : p.texts) {
        // Font and weight are set before fitted() measures, so the cut matches the text as drawn.
        canvas.setFont(laidOut.report.fontFamily, t.points);
        canvas.setBold(t.bold);
        canvas.text(t.at, fitted(canvas, t.text, t.maxWidthMm));
    }
    for (const QLineF& l : p.lines)
        canvas.line(l.p1(), l.p2());
}

void paintReport(canvas::PageCanvas& canvas, const LaidOutReport& laidOut) {
    for (int n = 0; n < static_cast<int>(laidOut.pages.size()); ++n) {
        if (n > 0)
            canvas.newPage();
        paintReportPage(canvas, laidOut, n);
    }
}

QImage reportPageImage(const LaidOutReport& laidOut, int page, double dotsPerInch) {
    const QPageLayout layout = reportPageLayout(laidOut.report);
    const double dotsPerMm = dotsPerInch / 25.4;
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    QImage image((paper * dotsPerMm).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Set before the painter opens, so that font sizes in points follow the requested resolution;
    // 96 dots per inch gives 3780 per metre.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The image covers the whole paper while positions count from inside the margins, hence the
    // shift.
    painter.translate(layout.margins().left() * dotsPerMm, layout.margins().top() * dotsPerMm);
    canvas::PainterCanvas canvas(painter);
    paintReportPage(canvas, laidOut, page);
    return image;
}

bool printReport(QPagedPaintDevice& device, const LaidOutReport& laidOut) {
    // The layout is set before begin() so that it holds for the first page. A paged device already
    // starts its coordinates inside the margins, so no shift is made here.
    device.setPageLayout(reportPageLayout(laidOut.report));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    canvas::PainterCanvas canvas(painter);
    paintReport(canvas, laidOut);
    return painter.end();
}

bool writeReportPdf(const LaidOutReport& laidOut, const QString& file) {
    QPdfWriter pdf(file);
    pdf.setResolution(300);
    pdf.setTitle(laidOut.report.title);
    return printReport(pdf, laidOut);
}

} // namespace common::reports
