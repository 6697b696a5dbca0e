/*
 * Builds the parts of a splash window from plain Qt widgets and gets the finished window painted
 * before its caller goes on to block. Colours are set through palettes, and the fonts for the
 * window and its titles come from splashFont. A window is dressed first, as the border copies the
 * size it finds; then parts are added, and showOnScreen comes last.
 */
#include "common/gui/SplashParts.h"

#include "common/files/FileLayer.h"
#include "common/services/Clock.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWindow>

namespace common::gui {

void dressSplashWindow(QWidget* window, const QSize& size) {
    // Changing the flags of a window already shown hides it, so dressing belongs before
    // showOnScreen.
    window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    window->setFixedSize(size);
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, Qt::white);
    window->setPalette(p);
    window->setFont(splashWindowFont());
}

QFont splashWindowFont() {
    return splashFont(QStringLiteral("MS Sans Serif"), 8.25, true);
}

namespace {

// A 2-pixel border in the splash windows' blue, painted directly: a style sheet would give
// the window a style of its own, which costs more than the window's other controls.
class SplashBorderFrame final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        constexpr int width = 2;
        const QColor blue(0, 97, 165);
        QPainter p(this);
        const QRect r = rect();
        // QRect counts its last row and column as inside, so the far strips start at bottom -
        // width + 1. In a window 100 high, bottom is 99 and the lower strip covers rows 98 and 99.
        p.fillRect(QRect(r.left(), r.top(), r.width(), width), blue);
        p.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), blue);
        p.fillRect(QRect(r.left(), r.top(), width, r.height()), blue);
        p.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), blue);
    }
};

} // namespace

QFrame* splashBorder(QWidget* window) {
    auto* frame = new SplashBorderFrame(window);
    frame->setObjectName(QStringLiteral("Shape1"));
    // The size is taken once and does not follow a later resize, so the window must have its final
    // size by now.
    frame->setGeometry(window->rect());
    return frame;
}

QFont splashFont(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    // setBold writes the weight as well, so this has to follow it. splashTitle asks for Arial
    // Black with bold false, which leaves the normal weight until this line raises it.
    if (family.endsWith(QLatin1String(" Black")))
        f.setWeight(QFont::Black);
    return f;
}

QFrame* colouredLine(QWidget* parent, const QString& name, const QRect& geometry, const QColor& colour) {
    auto* l = new QFrame(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::NoFrame);
    // A child widget does not paint its own background unless told to; without this the line,
    // having no frame either, would not be seen.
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

QLabel* splashTitle(QWidget* parent, const QString& name, const QString& text, double points,
                    const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(splashFont(QStringLiteral("Arial Black"), points, false));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(geometry);
    colourText(l, kSplashTitleBlue);
    return l;
}

bool showDistributorLogo(QLabel* label, const QString& folder, const QSize& bound) {
    const auto logo = common::files::resolve(folder, QStringLiteral("DLogo.bmp"));
    if (!logo)
        return false;
    // Both failure exits come before the label is touched, which keeps it unchanged when false is
    // returned.
    const QImage image = QImageReader(*logo).read();
    if (image.isNull())
        return false;
    label->setText(QString());
    label->setPixmap(QPixmap::fromImage(image));
    // Width and height are capped separately: a 300 by 100 picture in a 200 by 150 bound is shown
    // at 200 by 100. A smaller picture keeps its own size.
    label->resize(image.size().boundedTo(bound));
    label->setScaledContents(true);
    label->show();
    return true;
}

bool showOnScreen(QWidget& window, common::Clock& clock, double limitSeconds) {
    window.show();
    const auto onScreen = [&window] {
        // There is no handle until the native window has been created, so it is looked up afresh
        // at each test.
        const QWindow* handle = window.windowHandle();
        return handle != nullptr && handle->isExposed();
    };
    clock.processEvents();
    // Exposure paints the window; it is only painted here when the window system never
    // showed it within the limit.
    if (onScreen() || clock.waitWithEvents(limitSeconds, onScreen))
        return true;
    // repaint paints at once, where update would only queue an event that a blocking caller never
    // lets run.
    window.repaint();
    return false;
}

} // namespace common::gui
