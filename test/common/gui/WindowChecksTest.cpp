// The window checks of the window-fit tests find each kind of fault they promise to, in a
// small window made for it, and find nothing in a window that holds.
#include "WindowChecks.h"
#include "common/gui/WindowFit.h"

#include <functional>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace window_checks_test {

// A window laid out by its layout: a caption, a box, a tick and a button.
std::unique_ptr<QWidget> heldWindow() {
    // The unique_ptr owns the window and, through Qt's parent links, the layout and the four
    // controls, so a test that ends early on a failure still frees them.
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel(QStringLiteral("Serial Number"), window.get()));
    layout->addWidget(new QLineEdit(window.get()));
    layout->addWidget(new QCheckBox(QStringLiteral("Auto Units"), window.get()));
    layout->addWidget(new QPushButton(QStringLiteral("&Continue"), window.get()));
    common::gui::FitToRoom(window.get());
    // Starting 20 across and 40 down from the corner of the usable screen area keeps the unspoiled
    // window inside its room, so a fault found later comes from the part that was spoiled.
    window->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(20, 40));
    // Showing the window makes the layout place its controls. The spoil steps read those positions
    // and sizes, so they would work on unplaced controls if the window were returned hidden.
    window->show();
    return window;
}

TEST(WindowChecks, AWindowSizedByItsLayoutHolds) {
    auto window = heldWindow();
    EXPECT_TRUE(testsupport::HoldsItsContents(window.get()));
}

TEST(WindowChecks, EachFaultIsFoundAndNamed) {
    // The found text is a fragment, not the whole report: a spoiled window may list further faults
    // beside the one expected.
    struct Case {
        const char* fault;
        std::function<void(QWidget&)> spoil;
        const char* found;
    };
    const Case cases[] = {
        {"a caption narrower than its text",
         [](QWidget& w) {
             auto* label = w.findChild<QLabel*>();
             // Out of the layout the label is still a child of the window, but the layout no
             // longer sets its geometry and cannot undo the next line. The other spoil steps that
             // change a control do the same first.
             w.layout()->removeWidget(label);
             // The width is measured in the label's own font, so "Serial" is too narrow for
             // "Serial Number" whatever font the machine has.
             label->setGeometry(label->x(), label->y(), label->fontMetrics().horizontalAdvance("Serial"),
                                label->height());
         },
         "QLabel \"Serial Number\" is cut: text"},
        {"a button lower than its caption",
         [](QWidget& w) {
             auto* button = w.findChild<QPushButton*>();
             w.layout()->removeWidget(button);
             button->setGeometry(button->x(), button->y(), button->width(),
                                 button->fontMetrics().height() / 2);
         },
         "QPushButton \"&Continue\" is cut: caption"},
        {"a tick whose text is cut",
         [](QWidget& w) {
             auto* tick = w.findChild<QCheckBox*>();
             w.layout()->removeWidget(tick);
             tick->resize(tick->fontMetrics().horizontalAdvance("Auto"), tick->height());
         },
         "QCheckBox \"Auto Units\" is cut: caption"},
        {"a control beyond the window's edge",
         [](QWidget& w) {
             auto* box = w.findChild<QLineEdit*>();
             w.layout()->removeWidget(box);
             // Half the box ends up past the right edge: with a window 220 wide and a box 200
             // wide, x becomes 120 and the box reaches 320.
             box->move(w.width() - box->width() / 2, box->y());
         },
         "QLineEdit (unnamed)"},
        {"two controls one over another",
         [](QWidget& w) {
             auto* button = w.findChild<QPushButton*>();
             w.layout()->removeWidget(button);
             // Both controls are children of the same window, so one's position can be given to
             // the other without conversion.
             button->move(w.findChild<QLineEdit*>()->pos());
         },
         "overlaps"},
        {"a window larger than its screen",
         [](QWidget& w) { w.resize(w.screen()->availableGeometry().size() + QSize(10, 10)); },
         "lies outside its room"},
        {"a window past its screen's edge",
         [](QWidget& w) { w.move(w.screen()->availableGeometry().right() - w.width() / 2, w.y()); },
         "lies outside its room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A new window for each case keeps one fault from showing up in the next case's list.
        auto window = heldWindow();
        c.spoil(*window);
        const QString faults = testsupport::windowFaults(window.get()).join('\n');
        EXPECT_TRUE(faults.contains(QLatin1String(c.found))) << faults.toStdString();
    }
}

// A panel in a scroll area may lie beyond the window's edge: it is reached by scrolling.
TEST(WindowChecks, APanelThatScrollsHoldsWhereACutOneDoesNot) {
    // The two rounds differ in the scroll bar policy alone. Forty boxes in a window 200 high would
    // have 5 pixels each, so the panel cannot fit in either round.
    for (const bool scrolls : {true, false}) {
        SCOPED_TRACE(scrolls ? "scrolls" : "cut");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* panel = new QWidget;
        auto* lines = new QVBoxLayout(panel);
        for (int i = 0; i < 40; ++i)
            lines->addWidget(new QLineEdit(panel));
        auto* area = new common::gui::FittingScrollArea(panel, &window);
        if (!scrolls)
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(area);
        window.resize(300, 200);
        window.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(20, 40));
        window.show();
        const QStringList faults = testsupport::windowFaults(&window);
        EXPECT_EQ(faults.isEmpty(), scrolls) << faults.join('\n').toStdString();
    }
}

// An MDI child window is judged within its area.
TEST(WindowChecks, AnMdiChildLiesWithinItsArea) {
    QMdiArea area;
    area.resize(400, 300);
    area.show();
    // addSubWindow takes ownership of the widget, so the unique_ptr must let go of it or it would
    // be deleted twice.
    QMdiSubWindow* sub = area.addSubWindow(heldWindow().release());
    sub->show();
    common::gui::PlaceInArea(sub);
    EXPECT_TRUE(testsupport::HoldsItsContents(sub->widget()));
    // The area is 400 wide, so from x = 350 at most 50 pixels of the child window remain inside
    // it.
    sub->move(350, 0);
    EXPECT_TRUE(testsupport::windowFaults(sub->widget()).join('\n').contains("lies outside its room"));
}

} // namespace window_checks_test
