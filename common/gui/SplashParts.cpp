#include "common/gui/SplashParts.h"

#include "common/files/FileLayer.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

namespace common::gui {

void dressSplashWindow(QWidget* window, const QSize& size) {
    window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    window->setFixedSize(size);
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, Qt::white);
    window->setPalette(p);
    window->setFont(splashFont(QStringLiteral("MS Sans Serif"), 8.25, true));
}

QFrame* splashBorder(QWidget* window) {
    auto* frame = new QFrame(window);
    frame->setObjectName(QStringLiteral("Shape1"));
    frame->setGeometry(window->rect());
    frame->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { border: 2px solid rgb(0, 97, 165); background: transparent; }"));
    return frame;
}

QFont splashFont(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    if (family.endsWith(QLatin1String(" Black")))
        f.setWeight(QFont::Black);
    return f;
}

QFrame* colouredLine(QWidget* parent, const QString& name, const QRect& geometry, const QColor& colour) {
    auto* l = new QFrame(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::NoFrame);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    l->setGeometry(geometry);
    return l;
}

void colourText(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

bool showDistributorLogo(QLabel* label, const QString& folder, const QSize& bound) {
    const auto logo = common::files::resolve(folder, QStringLiteral("DLogo.bmp"));
    if (!logo)
        return false;
    const QImage image = QImageReader(*logo).read();
    if (image.isNull())
        return false;
    label->setText(QString());
    label->setPixmap(QPixmap::fromImage(image));
    label->resize(image.size().boundedTo(bound));
    label->setScaledContents(true);
    label->show();
    return true;
}

} // namespace common::gui
