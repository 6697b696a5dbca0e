/*
 * Draws the pictures of the toolbar, the serial port and the program icon with QPainter instead of
 * loading image files. For a toolbar button, toolbarPicture() picks the colours with inkFor(), and
 * draw() calls the painter that kPictures holds at the button's index. The painters take only an
 * Ink, so the same strokes serve the enabled and the grey form. The finished pictures come from
 * common::gui::paintedPicture() under a text key, which must therefore differ for each distinct
 * picture.
 */
#include "calibration-run/core/mainwindow/ToolbarPictures.h"

#include "common/gui/PaintedIcon.h"
#include "common/gui/WindowCommands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace runval {

namespace {

// The painters' coordinates are fixed numbers on an 18 by 18 grid, so another size here would need
// them all redrawn.
constexpr int kSize = 18;

struct Ink {
    QColor main;
    QColor accent;
    QColor paper;
    // Black also serves as the mark of an enabled picture: calibrate() and instrumentNotes()
    // compare against it to decide on their extra colour.
    QColor line;
};

// An enabled index must be 0 to 13, as it reads the table unchecked; toolbarPicture() makes sure
// of that before calling.
Ink inkFor(int index, bool enabled) {
    if (!enabled)
        return {QColor(0x80, 0x80, 0x80), QColor(0xa0, 0xa0, 0xa0), QColor(0xd4, 0xd4, 0xd4),
                QColor(0x90, 0x90, 0x90)};
    // One main colour per button, in the same order as kPictures.
    static const QColor mains[] = {
        QColor(0x00, 0x50, 0xa0), QColor(0x00, 0x70, 0x40), QColor(0x20, 0x40, 0x90),
        QColor(0x80, 0x50, 0x10), QColor(0x00, 0x70, 0x70), QColor(0x90, 0x20, 0x20),
        QColor(0x30, 0x30, 0x90), QColor(0x00, 0x60, 0x90), QColor(0x00, 0x80, 0x00),
        QColor(0xb0, 0x30, 0x00), QColor(0xc0, 0x00, 0x00), QColor(0x60, 0x40, 0x00),
        QColor(0x00, 0x40, 0xa0), QColor(0x00, 0x70, 0x30),
    };
    return {mains[index], QColor(0xf0, 0xc0, 0x20), Qt::white, Qt::black};
}

void page(QPainter& p, const Ink& ink, const QRectF& r) {
    common::gui::paintRuledSheet(p, ink.line, ink.paper, ink.main, r, 2);
}

// Each picture of the toolbar, in button order (resume, the last, is drawn by its own).
void calibrate(QPainter& p, const Ink& ink) { // meter dial
    p.setPen(QPen(ink.line, 1));
    p.setBrush(ink.paper);
    p.drawRoundedRect(QRectF(1.5, 2.5, 15, 13), 2, 2);
    p.setPen(QPen(ink.main, 1.5));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: this
    // one starts at 30 degrees and spans 120, ending at 150, the top of the dial.
    p.drawArc(QRectF(3.5, 5.5, 11, 11), 30 * 16, 120 * 16);
    p.setPen(QPen(Qt::red, 1.5));
    // The needle is red only when enabled; the disabled form falls back to its grey.
    if (ink.line != Qt::black)
        p.setPen(QPen(ink.main, 1.5));
    p.drawLine(QPointF(9, 12), QPointF(12.5, 6.5));
}

void priorityList(QPainter& p, const Ink& ink) {
    for (int row = 0; row < 4; ++row) {
        p.setPen(Qt::NoPen);
        p.setBrush(row == 0 ? ink.accent : ink.main);
        // Rows are 4 apart: boxes start at 2.5, 6.5, 10.5 and 14.5, and each line runs through its
        // box's middle, at 4, 8, 12 and 16.
        p.drawRect(QRectF(2, 2.5 + row * 4, 3, 3));
        p.setPen(QPen(ink.line, 1.5));
        p.drawLine(QPointF(7, 4 + row * 4), QPointF(16, 4 + row * 4));
    }
}

void searchProcedure(QPainter& p, const Ink& ink) {
    page(p, ink, QRectF(1.5, 1.5, 10, 13));
    p.setPen(QPen(ink.main, 2));
    // Partly transparent, so the sheet shows through the lens.
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(QRectF(7, 7, 7, 7));
    p.drawLine(QPointF(13, 13), QPointF(16.5, 16.5));
}

void repair(QPainter& p, const Ink& ink) { // spanner
    p.setPen(QPen(ink.main, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 14), QPointF(11, 7));
    p.setPen(QPen(ink.main, 2));
    p.setBrush(Qt::NoBrush);
    // From 200 degrees over 250 to 90, leaving a gap at the upper left as the spanner's jaw.
    p.drawArc(QRectF(9, 2, 7, 7), 200 * 16, 250 * 16);
}

void addAfterAdjustment(QPainter& p, const Ink& ink) {
    page(p, ink, QRectF(1.5, 1.5, 11, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(ink.main);
    // The two bars cross at (14, 7) to form the plus sign.
    p.drawRect(QRectF(11, 6, 6, 2));
    p.drawRect(QRectF(13, 4, 2, 6));
}

void recallCertificate(QPainter& p, const Ink& ink) {
    page(p, ink, QRectF(2.5, 1.5, 13, 15));
    p.setPen(QPen(ink.line, 0.5));
    p.setBrush(ink.accent);
    p.drawEllipse(QRectF(9, 10, 6, 6));
}

void jobInformation(QPainter& p, const Ink& ink) {
    page(p, ink, QRectF(3.5, 2.5, 11, 14));
    p.setPen(QPen(ink.line, 1));
    p.setBrush(ink.accent);
    p.drawRect(QRectF(6.5, 1, 5, 3));
}

// A letter in white on a disc of the main ink; `family` empty: the default font's.
void letterDisc(QPainter& p, const Ink& ink, const QString& letter, const QString& family = {}) {
    p.setPen(QPen(ink.line, 1));
    p.setBrush(ink.main);
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
    QFont f;
    // Set in pixels, not points, so the letter keeps its proportion to the disc whatever the
    // screen's resolution.
    f.setPixelSize(12);
    f.setBold(true);
    if (!family.isEmpty())
        f.setFamily(family);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 15, 15), Qt::AlignCenter, letter);
}

void instrumentInformation(QPainter& p, const Ink& ink) {
    letterDisc(p, ink, QStringLiteral("i"), QStringLiteral("Liberation Serif"));
}

void reviewResults(QPainter& p, const Ink& ink) { // finish
    page(p, ink, QRectF(1.5, 1.5, 11, 14));
    p.setPen(QPen(ink.main, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(10.5, 14), QPointF(16.5, 5)}));
}

void abortTest(QPainter& p, const Ink& ink) {
    p.setPen(QPen(ink.main, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(14, 14));
    p.drawLine(QPointF(14, 4), QPointF(4, 14));
}

void abortRun(QPainter& p, const Ink& ink) { // stop sign
    QPolygonF oct;
    for (int k = 0; k < 8; ++k) {
        // Starting half a step round, at 22.5 degrees, puts flat sides at the top, bottom, left
        // and right; the first corner is near (16.4, 12.1).
        const double a = (22.5 + 45.0 * k) * 3.14159265358979 / 180.0;
        oct << QPointF(9 + 8 * std::cos(a), 9 + 8 * std::sin(a));
    }
    p.setPen(QPen(ink.line, 1));
    p.setBrush(ink.main);
    p.drawPolygon(oct);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(5, 9), QPointF(13, 9));
}

void instrumentNotes(QPainter& p, const Ink& ink) {
    p.setPen(QPen(ink.line, 1));
    p.setBrush(QColor(0xff, 0xf4, 0xa0));
    if (ink.line != Qt::black)
        p.setBrush(ink.paper);
    p.drawRect(QRectF(2.5, 2.5, 13, 13));
    p.setPen(QPen(ink.main, 1));
    // Gives three lines, at 6, 9 and 12.
    for (int y = 6; y <= 13; y += 3)
        p.drawLine(QPointF(4.5, y), QPointF(13.5, y));
}

void adjustmentHelp(QPainter& p, const Ink& ink) {
    letterDisc(p, ink, QStringLiteral("?"));
}

void resume(QPainter& p, const Ink& ink) {
    p.setPen(QPen(ink.main, 2));
    p.setBrush(Qt::NoBrush);
    // Runs from the top counterclockwise to three o'clock, leaving the upper right quarter open;
    // the arrow sits at the starting end.
    p.drawArc(QRectF(3, 3, 12, 12), 90 * 16, 270 * 16);
    common::gui::paintArrow(p, ink.main, QPointF(6, 3), QPointF(10, 3));
}

using PicturePainter = void (*)(QPainter&, const Ink&);
// The position is the button index. A new picture also needs a colour in inkFor() and a higher
// limit in toolbarPicture().
constexpr PicturePainter kPictures[] = {
    calibrate,         priorityList,    searchProcedure,       repair,        addAfterAdjustment,
    recallCertificate, jobInformation,  instrumentInformation, reviewResults, abortTest,
    abortRun,          instrumentNotes, adjustmentHelp,        resume,
};

void draw(QPainter& p, int index, const Ink& ink) {
    if (index >= 0 && index < static_cast<int>(std::size(kPictures)))
        kPictures[index](p, ink);
}

} // namespace

QPixmap toolbarPicture(int index, bool enabled, qreal scale) {
    // The toolbar's buttons and its picture store share each picture.
    return common::gui::paintedPicture(QStringLiteral("runval toolbar %1 %2").arg(index).arg(enabled ? 1 : 0),
                                       kSize, scale, [&](QPainter& p) {
                                           // Tested before inkFor() is called, because that reads
                                           // its table by index. Any other index leaves the
                                           // picture undrawn.
                                           if (index >= 0 && index <= 13)
                                               draw(p, index, inkFor(index, enabled));
                                       });
}

QIcon toolbarIcon(int index) {
    // The index is captured by value, since the icon may call back long after this function has
    // returned.
    return common::gui::paintedIcon([index](bool enabled, qreal scale) { return toolbarPicture(index, enabled, scale); });
}

QPixmap portPicture(bool open) {
    // Each state has its own key, or one would be given the other's stored picture.
    const QString key = open ? QStringLiteral("runval port open") : QStringLiteral("runval port closed");
    return common::gui::paintedPicture(key, 22, 0, [open](QPainter& p) {
        const QColor colour = open ? QColor(0x00, 0x90, 0x30) : QColor(0xb0, 0x10, 0x10);
        // A 9-pin connector shell.
        QPolygonF shell;
        shell << QPointF(2, 6) << QPointF(20, 6) << QPointF(17, 16) << QPointF(5, 16);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(colour);
        p.drawPolygon(shell);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Five pins above and four below; the lower row starts 1.4 further right, about half the
        // 2.75 spacing, so its pins sit between the upper ones.
        for (int k = 0; k < 5; ++k)
            p.drawEllipse(QPointF(5.5 + k * 2.75, 9.5), 0.9, 0.9);
        for (int k = 0; k < 4; ++k)
            p.drawEllipse(QPointF(6.9 + k * 2.75, 12.8), 0.9, 0.9);
        // The bar under the shell marks the closed port by shape as well as by colour.
        if (!open) {
            p.setPen(QPen(Qt::black, 1.5));
            p.drawLine(QPointF(3, 19), QPointF(19, 19));
        }
    });
}

// Drawn on a 32 by 32 grid of its own, with no disabled form.
QIcon programIcon() {
    return QIcon(common::gui::paintedPicture(QStringLiteral("runval program icon"), 32, 0, [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0x00, 0x50, 0xa0));
        p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 3, 3);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(5.5, 7.5, 21, 11), 2, 2);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(QPointF(16, 17), QPointF(22, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf0, 0xc0, 0x20));
        p.drawEllipse(QPointF(10, 23), 2.2, 2.2);
        p.drawEllipse(QPointF(22, 23), 2.2, 2.2);
    }));
}

} // namespace runval
