#pragma once
// The main window's status and pictures: the status text (ActionLab), the progress bar
// (ProgBar), the serial port pictures (ComOImg, ComCImg), the notice panel (InfoPanel), the
// notice window and the hidden picture store (IconLib) with the caption labels that other
// screens read, built when it is first asked for. It is the ports' status sink while the
// window lives.

#include "calibration-run/instruments/ports/StatusSink.h"
#include "common/gui/HeldInput.h"

#include <functional>
#include <QColor>
#include <QPointer>
#include <QString>

class QLabel;
class QMainWindow;
class QObject;
class QProgressBar;
class QVBoxLayout;
class QWidget;

namespace common::gui {
class Infoform;
}

namespace runval {

class IdentStatus : public StatusSink {
public:
    // `window` carries the caption and parents the notice window.
    explicit IdentStatus(QMainWindow& window) : window_(window) {}
    ~IdentStatus() override;
    IdentStatus(const IdentStatus&) = delete;
    IdentStatus& operator=(const IdentStatus&) = delete;

    // The status text, progress bar and port pictures on `toolBar`; `portClicks` watches the
    // pictures.
    void buildToolbarPart(QWidget* toolBar, QObject* portClicks);
    // The notice panel at the foot of `column`; the picture store goes under `central` when
    // it is first asked for.
    void buildFoot(QWidget* central, QVBoxLayout* column);
    // The hidden picture store, built now if it was not yet and then handed to `dress` (the
    // window's captions in the set language).
    QWidget* pictureStore();
    void setPictureStoreDressing(std::function<void(QWidget* store)> dress) {
        dressStore_ = std::move(dress);
    }
    // Places the progress bar, status text and port pictures for the window's width and the
    // screen's, both in pixels.
    void place(int windowWidth, int screenWidth);
    // 1 for the open port picture, 0 for the closed one, -1 for anything else.
    int portPictureOf(const QObject* watched) const;

    QProgressBar* progBar() const { return progBar_; }
    // The caption labels of the picture store, in the set language.
    QString initialisingText();
    QString noInstrumentsText();
    QString customerNameText();

    void setStatusText(const QString& text) override;
    QString statusText() const override;
    void setPortPicture(bool open) override;
    // While an instrument wait lasts the window paints, and the operator's input waits for its end.
    void beginInstrumentWait() override { heldInput_.hold(); }
    void endInstrumentWait() override { heldInput_.release(); }
    bool instrumentWaiting() const { return heldInput_.holding(); }
    QString windowCaption() const override;
    void setWindowCaption(const QString& caption) override;
    bool infoPanelVisible() const override;
    void showInfoPanel(const QString& text) override;
    void showInfoWindow(const QString& text) override;
    void setInfoText(const QString& text) override;
    QString infoText() const override;
    void closeInfoWindow() override;
    QString samplePanelText() const override { return sampleText_; }
    QColor samplePanelColor() const override { return sampleColor_; }
    void setSamplePanel(const QString& text, const QColor& color) override;

private:
    void buildPictureStore(QWidget* central);

    QMainWindow& window_;
    QPointer<QWidget> central_;
    QPointer<QWidget> pictureStore_;
    std::function<void(QWidget* store)> dressStore_;
    QProgressBar* progBar_ = nullptr;
    QLabel* actionLab_ = nullptr;
    // The status text as set; the label shows its head when it does not fit (all of it in
    // the label's tool tip).
    QString statusText_;
    QLabel* comOImg_ = nullptr;
    QLabel* comCImg_ = nullptr;
    QLabel* infoPanel_ = nullptr;
    QLabel* initLab_ = nullptr;
    QLabel* noInstLab_ = nullptr;
    QLabel* custNameLab_ = nullptr;
    QPointer<common::gui::Infoform> infoWindow_;
    QString sampleText_;
    QColor sampleColor_ = Qt::black;
    common::gui::HeldInput heldInput_;
};

} // namespace runval
