#include "procedure-editor/app/ToolPictures.h"

#include "common/gui/PaintedIcon.h"
#include "common/gui/WindowCommands.h"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace stenrow {

namespace {

constexpr int kSize = 18;

struct Ink {
    QColor main;
    QColor accent;
    QColor paper;
    QColor line;
    QColor alarm;
};

Ink inkFor(bool enabled) {
    if (!enabled)
        return {QColor(0x80, 0x80, 0x80), QColor(0xa8, 0xa8, 0xa8), QColor(0xe0, 0xe0, 0xe0),
                QColor(0x90, 0x90, 0x90), QColor(0x80, 0x80, 0x80)};
    return {QColor(0x00, 0x61, 0xa5), QColor(0xd0, 0x90, 0x00), Qt::white, QColor(0x30, 0x30, 0x30),
            QColor(0xc0, 0x00, 0x00)};
}

// A sheet of paper with ruled lines.
void sheet(QPainter& p, const Ink& ink, const QRectF& r) {
    common::gui::paintRuledSheet(p, ink.line, ink.paper, ink.main, r, 3);
}

// A box open at the top (the procedure store of export and import).
void tray(QPainter& p, const Ink& ink) {
    p.setPen(QPen(ink.line, 1));
    p.setBrush(ink.paper);
    p.drawRect(QRectF(2.5, 10.5, 13, 6));
}

void draw(QPainter& p, int index, const Ink& ink) {
    switch (index) {
    case 0: // create: a sheet and a plus
        sheet(p, ink, QRectF(2.5, 1.5, 10, 14));
        p.setPen(QPen(ink.accent, 2));
        p.drawLine(QPointF(13, 9), QPointF(13, 17));
        p.drawLine(QPointF(9, 13), QPointF(17, 13));
        break;
    case 1: // edit: a sheet and a pencil
        sheet(p, ink, QRectF(2.5, 1.5, 10, 14));
        p.setPen(QPen(ink.accent, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 4), QPointF(8, 14));
        p.setPen(QPen(ink.line, 1));
        p.drawLine(QPointF(8, 14), QPointF(6.5, 16.5));
        break;
    case 2: { // wizard: a wand with a star
        p.setPen(QPen(ink.line, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 16), QPointF(11, 8));
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 ? 2.2 : 5.0;
            const qreal a = i * 3.14159265 / 5 - 3.14159265 / 2;
            star << QPointF(12.5 + r * std::cos(a), 6 + r * std::sin(a));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ink.accent);
        p.drawPolygon(star);
        break;
    }
    case 3: // print: a printer with a sheet
        p.setPen(QPen(ink.line, 1));
        p.setBrush(ink.paper);
        p.drawRect(QRectF(5.5, 1.5, 7, 6));
        p.setBrush(ink.main);
        p.drawRect(QRectF(1.5, 7.5, 15, 6));
        p.setBrush(ink.paper);
        p.drawRect(QRectF(4.5, 11.5, 9, 5));
        break;
    case 4: // copy: two sheets
        sheet(p, ink, QRectF(1.5, 1.5, 9, 11));
        sheet(p, ink, QRectF(7.5, 5.5, 9, 11));
        break;
    case 5: // delete: a sheet with a cross
        sheet(p, ink, QRectF(2.5, 1.5, 10, 14));
        p.setPen(QPen(ink.alarm, 2.5));
        p.drawLine(QPointF(9, 9), QPointF(16.5, 16.5));
        p.drawLine(QPointF(16.5, 9), QPointF(9, 16.5));
        break;
    case 6: { // uncertainty statements: "±" over a sheet
        sheet(p, ink, QRectF(1.5, 1.5, 14, 15));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink.accent);
        p.drawText(QRectF(1, 2, 16, 15), Qt::AlignCenter, QString(QChar(0x00B1)));
        break;
    }
    case 8: // export: an arrow out of the tray
        tray(p, ink);
        common::gui::paintArrow(p, ink.main, QPointF(9, 13), QPointF(9, 2));
        break;
    case 9: // import: an arrow into the tray
        tray(p, ink);
        common::gui::paintArrow(p, ink.main, QPointF(9, 1), QPointF(9, 11));
        break;
    case 10: { // web import: a globe and an arrow down
        p.setPen(QPen(ink.main, 1.2));
        p.setBrush(ink.paper);
        p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
        p.drawEllipse(QRectF(4.5, 1.5, 5, 11));
        p.drawLine(QPointF(1.5, 7), QPointF(12.5, 7));
        common::gui::paintArrow(p, ink.accent, QPointF(14, 6), QPointF(14, 16));
        break;
    }
    default:
        break;
    }
}

} // namespace

QPixmap toolPicture(int index, bool enabled, qreal scale) {
    return common::gui::paintedPicture(QStringLiteral("stenrow-tool-%1-%2").arg(index).arg(enabled ? 1 : 0),
                                       kSize, scale, [&](QPainter& p) { draw(p, index, inkFor(enabled)); });
}

QIcon toolIcon(int index) {
    return common::gui::paintedIcon([index](bool enabled, qreal scale) { return toolPicture(index, enabled, scale); });
}

} // namespace stenrow
