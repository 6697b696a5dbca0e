/*
 * Builds and drives the status widgets of the main window: toolbar text, progress bar, port
 * pictures, notice panel and notice window. buildToolbarPart() and buildFoot() must run before the
 * methods that use their widgets, which don't test for null. The picture store is different:
 * buildFoot() only remembers its parent, and the first call that needs the store builds it.
 * Widgets belong to their Qt parents, so QPointer members watch those that may vanish earlier.
 */
#include "calibration-run/core/mainwindow/IdentStatus.h"

#include "calibration-run/core/mainwindow/IdentLayout.h"
#include "calibration-run/core/mainwindow/ToolbarPictures.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "common/gui/BandedProgressBar.h"
#include "common/gui/InfoForm.h"

#include <algorithm>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QVBoxLayout>

namespace runval {

// The notice window is a child of the main window, so either side may go first. If Qt has already
// deleted it, the QPointer is null and nothing is deleted twice.
IdentStatus::~IdentStatus() {
    if (infoWindow_)
        delete infoWindow_.data();
}

void IdentStatus::buildToolbarPart(QWidget* toolBar, QObject* portClicks) {
    actionLab_ = new QLabel(toolBar);
    actionLab_->setObjectName(QStringLiteral("ActionLab"));
    actionLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    actionLab_->setGeometry(toPixels(ToolbarDesign::ActionLabLeft), toPixels(ToolbarDesign::ActionLabTop),
                            toPixels(ToolbarDesign::ActionLabWidth),
                            toPixels(ToolbarDesign::ActionLabHeight));

    progBar_ = new common::gui::BandedProgressBar(toolBar);
    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setRange(0, 100);
    progBar_->setValue(0);
    progBar_->setTextVisible(false);
    progBar_->setGeometry(toPixels(ToolbarDesign::ProgBarLeft), toPixels(ToolbarDesign::ProgBarTop),
                          toPixels(ToolbarDesign::ProgBarWidth), toPixels(ToolbarDesign::ProgBarHeight));

    const int com = toPixels(ToolbarDesign::ComSize);
    comCImg_ = new QLabel(toolBar);
    comCImg_->setObjectName(QStringLiteral("ComCImg"));
    comCImg_->setPixmap(portPicture(false));
    comCImg_->setAlignment(Qt::AlignCenter);
    comCImg_->setToolTip(QStringLiteral("COM Port State"));
    comCImg_->setGeometry(toPixels(ToolbarDesign::ComLeft), toPixels(ToolbarDesign::ComTop), com, com);
    // Both pictures send their events to the same filter, which can tell them apart with
    // portPictureOf().
    comCImg_->installEventFilter(portClicks);
    comOImg_ = new QLabel(toolBar);
    comOImg_->setObjectName(QStringLiteral("ComOImg"));
    comOImg_->setPixmap(portPicture(true));
    comOImg_->setAlignment(Qt::AlignCenter);
    comOImg_->setToolTip(QStringLiteral("COM Port State"));
    // The open picture lies exactly over the closed one, and place() moves both to the same left
    // edge, so switching them looks like one picture changing.
    comOImg_->setGeometry(comCImg_->geometry());
    comOImg_->installEventFilter(portClicks);
    // The port starts as closed; from here on setPortPicture() keeps exactly one of the two
    // unhidden.
    comOImg_->hide();
}

void IdentStatus::buildFoot(QWidget* central, QVBoxLayout* column) {
    infoPanel_ = new QLabel(central);
    infoPanel_->setObjectName(QStringLiteral("InfoPanel"));
    infoPanel_->setFrameShape(QFrame::Panel);
    infoPanel_->setFrameShadow(QFrame::Sunken);
    infoPanel_->setAlignment(Qt::AlignCenter);
    infoPanel_->setFixedHeight(toPixels(ToolbarDesign::InfoPanelHeight));
    QFont bold = infoPanel_->font();
    bold.setBold(true);
    infoPanel_->setFont(bold);
    // A hidden widget takes no room in the layout, so the foot stays empty until showInfoPanel().
    infoPanel_->hide();
    column->addWidget(infoPanel_);
    central_ = central;
}

// Returns null until buildFoot() has set the parent. If the store is deleted while its parent
// lives, the next call builds and dresses a new one.
QWidget* IdentStatus::pictureStore() {
    if (!pictureStore_ && central_) {
        buildPictureStore(central_);
        if (dressStore_)
            dressStore_(pictureStore_);
    }
    return pictureStore_;
}

void IdentStatus::buildPictureStore(QWidget* central) {
    // The picture store and the hidden caption labels read by other screens.
    auto* iconLib = new QWidget(central);
    // Set before the dressing runs, so a dressing function that calls pictureStore() gets this
    // store and doesn't start a second build.
    pictureStore_ = iconLib;
    iconLib->setObjectName(QStringLiteral("IconLib"));
    // Hiding the parent is enough to keep all the labels below off the screen; they serve only as
    // holders of pictures and texts.
    iconLib->hide();
    for (int i = 0; i < MenuStates::ButtonCount; ++i) {
        auto* on = new QLabel(iconLib);
        // Other code can find a picture by object name: button 3 has Icon_Enabled_3 and
        // Icon_Disabled_3.
        on->setObjectName(QStringLiteral("Icon_Enabled_%1").arg(i));
        on->setPixmap(toolbarPicture(i, true));
        auto* off = new QLabel(iconLib);
        off->setObjectName(QStringLiteral("Icon_Disabled_%1").arg(i));
        off->setPixmap(toolbarPicture(i, false));
    }
    initLab_ = new QLabel(QStringLiteral("Initialising"), iconLib);
    initLab_->setObjectName(QStringLiteral("InitLab"));
    noInstLab_ = new QLabel(QStringLiteral("No Instruments Found"), iconLib);
    noInstLab_->setObjectName(QStringLiteral("NoInstLab"));
    custNameLab_ = new QLabel(QStringLiteral("Enter a customer name"), iconLib);
    custNameLab_->setObjectName(QStringLiteral("CustNameLab"));
}

// Layout is worked out in twips and applied in pixels. Only horizontal positions and the bar's
// width change; tops and heights stay as buildToolbarPart() set them. The bar's present left edge
// is an input, so it must be read before the bar is moved.
void IdentStatus::place(int windowWidth, int screenWidth) {
    const int windowTwips = windowWidth * kTwipsPerPixel;
    const ToolbarPlaces places =
        placeToolbar(windowTwips, screenWidth * kTwipsPerPixel, progBar_->x() * kTwipsPerPixel,
                     actionLab_->width() * kTwipsPerPixel, ToolbarDesign::ComSize);
    progBar_->setGeometry(toPixels(places.progBarLeft), progBar_->y(), toPixels(places.progBarWidth),
                          progBar_->height());
    actionLab_->move(toPixels(places.actionLabLeft), actionLab_->y());
    // The pictures stay inside the window when it is narrower than the screen.
    const int comLeft = std::min(places.comLeft, windowTwips - ToolbarDesign::ComSize);
    comCImg_->move(toPixels(comLeft), comCImg_->y());
    comOImg_->move(toPixels(comLeft), comOImg_->y());
}

int IdentStatus::portPictureOf(const QObject* watched) const {
    // The null test matters before the toolbar part is built: the picture pointers are null then,
    // and a null `watched` would otherwise match.
    if (watched && watched == comOImg_)
        return 1;
    if (watched && watched == comCImg_)
        return 0;
    return -1;
}

// Asking for a caption may build the store. The label pointer is read only after pictureStore()
// returned non-null, since the labels live and die with the store.
QString IdentStatus::initialisingText() {
    return pictureStore() ? initLab_->text() : QString();
}
QString IdentStatus::noInstrumentsText() {
    return pictureStore() ? noInstLab_->text() : QString();
}
QString IdentStatus::customerNameText() {
    return pictureStore() ? custNameLab_->text() : QString();
}

void IdentStatus::setStatusText(const QString& text) {
    statusText_ = text;
    // The label is right-aligned: a text too long for it would lose its beginning, where it
    // says what happened. It shows the head instead, and the whole text as its tool tip.
    const QString shown = actionLab_->fontMetrics().elidedText(text, Qt::ElideRight, actionLab_->width());
    actionLab_->setText(shown);
    // A text that fits clears the tool tip, so none is left over from an earlier, longer text.
    actionLab_->setToolTip(shown == text ? QString() : text);
}
QString IdentStatus::statusText() const {
    return statusText_;
}

void IdentStatus::setPortPicture(bool open) {
    comOImg_->setVisible(open);
    comCImg_->setVisible(!open);
    comCImg_->repaint();
}

QString IdentStatus::windowCaption() const {
    return window_.windowTitle();
}
void IdentStatus::setWindowCaption(const QString& caption) {
    window_.setWindowTitle(caption);
}
bool IdentStatus::infoPanelVisible() const {
    // isHidden() reports the panel's own state, so a shown panel counts as visible even while the
    // main window itself isn't on screen.
    return !infoPanel_->isHidden();
}

void IdentStatus::showInfoPanel(const QString& text) {
    infoPanel_->setText(text);
    infoPanel_->show();
}

void IdentStatus::showInfoWindow(const QString& text) {
    if (!infoWindow_) {
        infoWindow_ = new common::gui::Infoform(&window_);
        // Closing deletes the window, which clears infoWindow_; the next notice then makes a fresh
        // one. While it exists, further notices reuse it and replace its text.
        infoWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    infoWindow_->infoLab()->setText(text);
    infoWindow_->show();
    infoWindow_->raise();
}

void IdentStatus::setInfoText(const QString& text) {
    // Without a notice window the text is dropped, not kept for the next one.
    if (infoWindow_)
        infoWindow_->infoLab()->setText(text);
}

QString IdentStatus::infoText() const {
    return infoWindow_ ? infoWindow_->infoLab()->text() : QString();
}

void IdentStatus::closeInfoWindow() {
    if (infoWindow_)
        infoWindow_->close();
}

// Only stores the values for samplePanelText() and samplePanelColor(); no widget is touched here.
void IdentStatus::setSamplePanel(const QString& text, const QColor& color) {
    sampleText_ = text;
    sampleColor_ = color;
}

} // namespace runval
