#pragma once
// Windows sized from their layouts within the room their screen or MDI area gives, whatever
// the font and the screen: a window shows its contents whole where there is room, and where
// there is not, the panel made for it scrolls instead of being cut.

#include <QMargins>
#include <QRect>
#include <QScrollArea>

#include <functional>
#include <vector>

class QMdiArea;
class QScreen;
class QWidget;

namespace common::gui {

// The screen a top-level window is on, or opens on: the one at its middle once it has a place
// (shown or moved), else the one its owner is on, else Qt's screen for it, else the primary.
QScreen* ScreenFor(const QWidget* window);

// The room a window may take, its frame included: for an MDI child window (a QMdiSubWindow,
// or the form inside one) its area's viewport, in the viewport's coordinates; for a top-level
// window its screen's available area (the primary screen's before the window has a screen).
QRect RoomFor(const QWidget* window);

// The frame the window manager gives a top-level window: the real one once the window has been
// shown, before that an allowance from the style (a title bar and borders).
QMargins FrameAllowance(const QWidget* window);

// Sizes a top-level window or an MDI child window from its layout: its size hint, never below
// its minimum size hint, and no larger than its room (RoomFor) where that minimum allows.
// `window` is the top-level window, the QMdiSubWindow, or the form inside a QMdiSubWindow; the
// window that was sized (the QMdiSubWindow for a form inside one) is returned. A window with a
// designed size keeps it where the room allows, and is never smaller than its contents ask.
// An MDI area too small for the least a child needs is made to scroll to the rest of it.
QWidget* FitToRoom(QWidget* window, QSize designed = QSize());

// Sizes an MDI child window (the QMdiSubWindow or the form in it) with FitToRoom and centres
// it across its area, `twipsAboveCentre` above the middle, within the area.
void PlaceInArea(QWidget* window, int twipsAboveCentre = 0, QSize designed = QSize());

// Sizes a shown window anew as FitToRoom does, once its contents have changed (controls shown or
// hidden): its middle stays where it was, and it stays within its room.
void RefitInRoom(QWidget* window);

// Moves a window that has been sized back inside its room, as little as it takes (its top left
// corner stays in the room when the window is larger than it).
void KeepInRoom(QWidget* window);

// From now on keeps the windows of `area` within it as the area changes size (the main window
// maximised or made smaller after a window was placed): a window the area no longer holds is
// moved back in as little as it takes (a window larger than the area keeps its top left corner
// in it).
void KeepWindowsInArea(QMdiArea* area);

// From now on sizes every top-level window the application shows with FitToRoom, and keeps it
// in its room (a dialog that grows stays centred where it was placed): dialogs and screens need
// no sizing of their own. A window given a size of its own is only kept within its room;
// maximised and full-screen windows, popups, tool tips, splash screens and message boxes (which
// size themselves) are left alone. From then on too, once a screen goes or a screen's work
// area changes (a monitor unplugged, the resolution lowered), every shown window that no
// screen holds whole any more comes whole onto the screen with most of it (one out of sight
// over its owner, on the owner's screen), made smaller where that screen is smaller than it; a
// maximised or full-screen window fills its screen anew. Each program's main sets it up once.
void InstallWindowFitting();

// A screen as window fitting sees it once screens change: its whole area and its work area.
struct ScreenArea {
    QScreen* screen = nullptr;
    QRect geometry;
    QRect available;
};

// Test seam: the screens that window fitting brings windows onto once a screen goes or changes
// (an empty function: Qt's screens). A test that cannot remove or shrink a screen of its
// platform while it runs sets the screens left and then emits the change Qt would
// (QGuiApplication::screenRemoved, QScreen::availableGeometryChanged).
void SetFittingScreens(std::function<std::vector<ScreenArea>()> screens);

// A scroll area round a panel that may need more room than a screen has. It asks for the
// panel's whole size, so that its window shows the panel whole wherever there is room, and
// lets the window shrink to a few lines of it where there is not, the rest scrolling. It has
// no frame and no background of its own: a panel in full view looks as it would without it.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget* panel, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Follows the panel: once a control of it is shown or hidden, the area asks anew.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace common::gui
