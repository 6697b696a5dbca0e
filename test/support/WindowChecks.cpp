/*
 * Measures a laid-out window and turns what does not fit into lines of text. windowFaults picks
 * the frame to judge and holds it against its room, has collectControls gather the visible
 * controls, then tests each for its place in the containers above it, for its text through
 * cutFault, and for overlap with the others. HoldsItsContents wraps that list as a test result.
 * These checks read the geometry as it stands, so the layout must have settled before they run.
 * savePicture and iconsEnlargedAt stand apart: one runs events and writes an image, the other asks
 * the buttons' icons for pictures.
 */
#include "WindowChecks.h"

#include "common/gui/WindowFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>
#include <QWidget>

namespace testsupport {

namespace {

// Falls back from the object name to the first 30 characters of a label's or button's text, so
// that a fault can still be traced to a widget without a name: QLabel "Voltage" or, with neither,
// QLabel (unnamed).
QString nameOf(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty()) {
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
            name = QStringLiteral("\"%1\"").arg(label->text().left(30));
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w);
                 button && !button->text().isEmpty())
            name = QStringLiteral("\"%1\"").arg(button->text().left(30));
        else
            name = QStringLiteral("(unnamed)");
    }
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

// Position first, then size: a rectangle at 10,20 of 100 by 30 pixels reads (10,20 100x30).
QString text(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A control: something the user reads or works, checked whole; what lies inside it (a combo
// box's line edit, a list's viewport and header) is its own business.
bool isControl(const QWidget* w) {
    // A QScrollArea is left out so that collectControls goes on into its panel. Other scrolling
    // views, an MDI area among them, count as one control, so the windows inside an MDI area are
    // not reached from the main window and need a check of their own.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w));
}

// A scroll area's viewport: what lies in it is reached by scrolling.
const QAbstractScrollArea* scrollAreaOfViewport(const QWidget* w) {
    // The comparison with viewport() matters because a scroll area has other direct children too,
    // such as the containers of its scroll bars.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w ? area : nullptr;
}

// The widget below which a control's place is judged: the nearest scroll area's panel, or the
// window.
const QWidget* contextOf(const QWidget* control, const QWidget* window) {
    // The walk starts at the parent and stops at the nearest viewport's child side, so of nested
    // scroll areas the innermost decides.
    for (const QWidget* w = control->parentWidget(); w && w != window; w = w->parentWidget())
        if (scrollAreaOfViewport(w))
            return w;
    return window;
}

// Goes depth first and does not descend into a control once it is taken, so no control in `out`
// lies inside another. Child windows are passed over because they have a frame and room of their
// own. isVisibleTo asks whether a widget would show if `window` did, so the window itself need not
// be on the screen.
void collectControls(QWidget* parent, QWidget* window, QList<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || !w->isVisibleTo(window))
            continue;
        if (qobject_cast<QMdiSubWindow*>(parent) && w != static_cast<QMdiSubWindow*>(parent)->widget())
            continue; // the MDI window's own title buttons
        if (isControl(w)) {
            out.append(w);
            continue;
        }
        collectControls(w, window, out);
    }
}

// Drops each ampersand that is not followed by another, as the mnemonic marks take no room:
// "&File" becomes "File", and "A && B" becomes "A & B".
QString visibleText(const QString& caption) {
    QString shown = caption;
    shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return shown;
}

// The width and height a control's text needs, by the font's own metrics.
QString cutFault(const QWidget* w) {
    // An empty result means that nothing is cut. Each kind of control is measured in its own way,
    // and the first branch that matches decides.
    const QFontMetrics fm = w->fontMetrics();
    const QSize size = w->size();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // Markup is not measured, since plain font metrics would count its tags as text.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return {};
        const QRect inner = label->contentsRect();
        // QLabel's own rule for an indent left to it: half an "x" inside a frame, else none.
        const int indent = label->indent() >= 0      ? label->indent()
                           : label->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2
                                                     : 0;
        // A wrapped label can give way in height only, so it is asked what height its present
        // width leads to.
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > size.height())
                return QStringLiteral("wraps to %1 px in %2").arg(needed).arg(size.height());
            return {};
        }
        // The ink of each line, placed as the label aligns it, within its contents.
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        // The margin is taken off both sides here, while the indent is added to the needed width
        // below because it applies only to the aligned side.
        const int room = inner.width() - 2 * label->margin();
        int worst = 0;
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QString shown = visibleText(line);
            if (shown.trimmed().isEmpty())
                continue;
            // The ink rectangle is relative to the pen's starting point and may begin before or
            // after it. Left aligned, the far edge counts: ink from 1 with a width of 50 has
            // right() 50 and needs 51 pixels plus the indent. Right aligned, the advance ends at
            // the edge and the ink's left side counts: an advance of 52 with ink from -1 needs 53.
            // Centred text needs its ink's width alone.
            const QRect ink = fm.boundingRect(shown);
            const int advance = fm.horizontalAdvance(shown);
            int needed = ink.width();
            if (align & Qt::AlignLeft)
                needed = indent + ink.right() + 1;
            else if (align & Qt::AlignRight)
                needed = indent + advance - ink.left();
            worst = std::max(worst, needed);
        }
        // A glyph's ink may overhang its advance by a pixel, which Qt's own sizes leave out.
        if (worst > room + 1)
            return QStringLiteral("text %1 px wide in %2").arg(worst).arg(room);
        // Blank lines count here, though they were skipped for the width. Two lines of 16 pixels
        // need 32 and pass from 31 upwards.
        const int high = fm.height() * int(lines.size());
        if (high > inner.height() + 1)
            return QStringLiteral("text %1 px high in %2").arg(high).arg(inner.height());
        return {};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const QString caption = visibleText(button->text());
        if (caption.trimmed().isEmpty())
            return {};
        // A lower bound: the caption, the icon and the indicator with its spacing are summed, but
        // not the style's padding or frame. A button reported here is therefore short even before
        // those are added.
        int needed = fm.horizontalAdvance(caption);
        if (!button->icon().isNull())
            needed += button->iconSize().width();
        const QStyle* style = button->style();
        if (qobject_cast<const QCheckBox*>(button))
            needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        else if (qobject_cast<const QRadioButton*>(button))
            needed += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
        if (needed > size.width())
            return QStringLiteral("caption %1 px wide in %2").arg(needed).arg(size.width());
        if (fm.height() > size.height())
            return QStringLiteral("caption %1 px high in %2").arg(fm.height()).arg(size.height());
        return {};
    }
    // Only the height is judged for these fields; a value wider than its field is not reported.
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w)) {
        if (fm.height() > size.height())
            return QStringLiteral("%1 px high for a %2 px line").arg(size.height()).arg(fm.height());
        return {};
    }
    if (const auto* view = qobject_cast<const QAbstractScrollArea*>(w)) {
        if (view->viewport()->height() < fm.height())
            return QStringLiteral("shows less than a line (%1 px)").arg(view->viewport()->height());
        return {};
    }
    // Progress bars, sliders and tab bars end here: their text is not measured, only their place
    // and overlap.
    return {};
}

} // namespace

QStringList windowFaults(QWidget* window) {
    QStringList faults;
    if (!window)
        return {QStringLiteral("no window")};
    // The MDI case is recognised only when `window` is the widget directly inside the MDI window.
    // Anything else is judged by its top-level window, even when a child widget is passed.
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : window->window();

    // The window within its room.
    const QRect room = common::gui::RoomFor(frame);
    // A maximised window fills the room as the window manager (or platform) sees fit.
    const bool maximised = !sub && (frame->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    // An MDI window's geometry already includes its title bar and borders, whereas a top-level
    // window's leaves them out, so the allowance is added for the latter only.
    const QRect outer =
        sub ? frame->geometry() : frame->geometry().marginsAdded(common::gui::FrameAllowance(frame));
    // An MDI area that scrolls reaches a child larger than itself from its top left corner.
    const QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    const bool wide = area && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const bool tall = area && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    // Only the overhang to the right or below is trimmed. With the room ending at x 799, a window
    // at x 100 and 900 wide is judged as 700 wide and passes; one that starts left of the room or
    // above it still fails, as scrolling is not taken to reach it.
    const QRect judged(
        outer.topLeft(),
        QSize(wide ? std::min(outer.width(), room.right() + 1 - outer.x()) : outer.width(),
              tall ? std::min(outer.height(), room.bottom() + 1 - outer.y()) : outer.height()));
    if (!maximised && !room.contains(judged))
        faults << QStringLiteral("the window %1 lies outside its room %2").arg(text(outer), text(room));

    QList<QWidget*> controls;
    collectControls(frame, frame, controls);
    for (QWidget* control : controls) {
        // Within every container up to the window; a control in a scroll area's panel is
        // reached by scrolling, and the scroll area itself must then be within the window.
        const QWidget* placed = control;
        // Every container is tested, not just the direct parent, because a container may itself
        // stick out of the one above it. `placed` is the widget being tested and `w` the step
        // reached on the way up.
        for (const QWidget* w = control; w && w != frame; w = w->parentWidget()) {
            const QWidget* parent = w->parentWidget();
            if (!parent)
                break;
            if (const QAbstractScrollArea* area = scrollAreaOfViewport(parent)) {
                // Here `w` is the panel and `parent` the viewport. A panel of 300x500 in a
                // viewport of 300x200 goes 300 pixels beyond in height, which is a fault only if
                // the vertical scroll bar is always off.
                const QSize beyond = w->size() - parent->size();
                if ((beyond.width() > 0 && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) ||
                    (beyond.height() > 0 && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff))
                    faults
                        << QStringLiteral("%1 lies in a panel that cannot scroll to it").arg(nameOf(control));
                placed = area;
                // The loop's own step then moves from the viewport to the scroll area, which is
                // tested in place of the control from there on.
                w = parent; // on from the scroll area itself
                continue;
            }
            const QRect inParent = QRect(placed->mapTo(parent, QPoint(0, 0)), placed->size());
            if (!parent->rect().contains(inParent)) {
                faults << QStringLiteral("%1 %2 is cut by %3 %4")
                              .arg(nameOf(placed), text(inParent), nameOf(parent), text(parent->rect()));
                // One cut is enough for a control: the innermost container that cuts it is named
                // and those further out are not tried.
                break;
            }
        }
        if (const QString cut = cutFault(control); !cut.isEmpty())
            faults << QStringLiteral("%1 is cut: %2").arg(nameOf(control), cut);
    }

    // No two controls overlap, where they share a place (the window, or one scroll panel).
    for (int i = 0; i < controls.size(); ++i) {
        // Each pair is compared once. Positions are mapped to the shared context, and controls
        // with different contexts are skipped because scrolling moves them against each other.
        // Touching edges are no overlap: a control at x 0 and 50 wide ends at 49, so a neighbour
        // at 50 is clear.
        const QWidget* a = controls[i];
        const QWidget* context = contextOf(a, frame);
        const QRect ra(a->mapTo(context, QPoint(0, 0)), a->size());
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget* b = controls[j];
            if (contextOf(b, frame) != context || a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect rb(b->mapTo(context, QPoint(0, 0)), b->size());
            if (ra.intersects(rb))
                faults
                    << QStringLiteral("%1 %2 overlaps %3 %4").arg(nameOf(a), text(ra), nameOf(b), text(rb));
        }
    }
    return faults;
}

::testing::AssertionResult HoldsItsContents(QWidget* window) {
    // A null window fails as well, since windowFaults reports it as a fault.
    const QStringList faults = windowFaults(window);
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
}

void savePicture(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("SUITE_SCREENSHOT_DIR");
    // Without the variable nothing happens, not even the raising or the event rounds, so tests may
    // call this unconditionally.
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    QWidget* top = window->window();
    top->raise();
    top->activateWindow();
    // Twenty rounds of 10 ms give the window manager and the painting at least 200 ms before the
    // picture is taken.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // Window id 0 grabs the whole screen, so other windows on it appear in the picture too. On
    // platforms other than xcb the top-level window draws itself into the pixmap instead.
    const bool onScreen = QGuiApplication::platformName() == QLatin1String("xcb") && top->screen();
    const QPixmap picture = onScreen ? top->screen()->grabWindow(0) : top->grab();
    // A picture that cannot be written fails the test but lets it run on.
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
}

QStringList iconsEnlargedAt(QWidget* window, qreal scale) {
    QStringList faults;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isHidden() || button->icon().isNull())
            continue;
        const QSize shown = button->iconSize();
        const QPixmap picture = button->icon().pixmap(shown, scale);
        // The size the picture takes on the screen, in device pixels. At scale 1.5, a picture of
        // 16 device pixels with a ratio of 1 covers 16 logical pixels, needs 24 and is reported;
        // one of 24 with a ratio of 1.5 covers the same 16 and passes.
        const QSize needed = (QSizeF(picture.deviceIndependentSize()) * scale).toSize();
        if (picture.width() < needed.width() || picture.height() < needed.height())
            faults << QStringLiteral("%1: %2 x %3 device pixels for %4 x %5")
                          .arg(button->objectName())
                          .arg(picture.width())
                          .arg(picture.height())
                          .arg(needed.width())
                          .arg(needed.height());
    }
    return faults;
}

} // namespace testsupport
