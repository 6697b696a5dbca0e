#pragma once
// What the transports show on the main window and the test screens: the status line,
// the serial port pictures, the notice panel, the information window and the sample
// panel of the signal-source screen. The main window implements it; tests record it.

#include <QColor>
#include <QString>

namespace runval {

// Where a standard is reached, as the operator knows it and as the status line names its
// link: "GPIB address 22", "COM 3".
QString gpibPlace(int address);
QString gpibPlace(const QString& address);
QString comPlace(int port);

class StatusSink {
public:
    virtual ~StatusSink() = default;

    // Main window status line (ActionLab).
    virtual void setStatusText(const QString& text) = 0;
    virtual QString statusText() const = 0;

    // A problem of one link (`place`: comPlace, gpibPlace) said on the status line. The next
    // good exchange over that link clears it (linkAnswered), unless the line shows something
    // else by then.
    void showLinkProblem(const QString& place, const QString& text);
    void linkAnswered(const QString& place);

    // Serial port pictures: open shows ComOImg, closed hides it over ComCImg.
    virtual void setPortPicture(bool open) = 0;

    // An exchange with an instrument waits for it, serving window events meanwhile (the status
    // line says what it waits for once the wait lasts). While a wait lasts the window holds
    // back the operator's keys, clicks and close requests, and hands them on once it ends:
    // none of them may start a second exchange or close the screen the exchange works for.
    // Each begin has its end; waits may nest. The default holds nothing back.
    virtual void beginInstrumentWait() {}
    virtual void endInstrumentWait() {}

    // Main window caption and notice panel (InfoPanel).
    virtual QString windowCaption() const = 0;
    virtual void setWindowCaption(const QString& caption) = 0;
    virtual bool infoPanelVisible() const = 0;
    virtual void showInfoPanel(const QString& text) = 0;

    // Information window (Infoform): shown in front with a tall text label.
    virtual void showInfoWindow(const QString& text) = 0;
    virtual void setInfoText(const QString& text) = 0;
    virtual QString infoText() const = 0;
    virtual void closeInfoWindow() = 0;
    // The information window's progress bar (0 to 100); the default shows none.
    virtual void setInfoProgress(int percent) { (void)percent; }

    // Sample panel of the signal-source screen (GenForm.SampPanel).
    virtual QString samplePanelText() const = 0;
    virtual QColor samplePanelColor() const = 0;
    virtual void setSamplePanel(const QString& text, const QColor& color) = 0;

private:
    QString problemPlace_;
    QString problemText_;
};

// Keeps the status line and the information text without showing anything: for the
// transports before the main window exists, and for tools without a window.
class QuietStatusSink : public StatusSink {
public:
    void setStatusText(const QString& text) override { status_ = text; }
    QString statusText() const override { return status_; }
    void setPortPicture(bool) override {}
    QString windowCaption() const override { return {}; }
    void setWindowCaption(const QString&) override {}
    bool infoPanelVisible() const override { return false; }
    void showInfoPanel(const QString&) override {}
    void showInfoWindow(const QString& text) override { info_ = text; }
    void setInfoText(const QString& text) override { info_ = text; }
    QString infoText() const override { return info_; }
    void closeInfoWindow() override {}
    QString samplePanelText() const override { return {}; }
    QColor samplePanelColor() const override { return {}; }
    void setSamplePanel(const QString&, const QColor&) override {}

private:
    QString status_;
    QString info_;
};

// Passes everything on to the sink set last: the main window once it exists, a quiet sink
// before and after. The ports report through it, so that they can be made before the
// window that shows their state.
class StatusRelay : public StatusSink {
public:
    // Null: back to the quiet sink. The waits under way move to the new target.
    void setTarget(StatusSink* target) {
        StatusSink* next = target ? target : &quiet_;
        for (int i = 0; i < waits_; ++i) {
            target_->endInstrumentWait();
            next->beginInstrumentWait();
        }
        target_ = next;
    }
    StatusSink& target() const { return *target_; }

    void setStatusText(const QString& text) override { target_->setStatusText(text); }
    QString statusText() const override { return target_->statusText(); }
    void setPortPicture(bool open) override { target_->setPortPicture(open); }
    void beginInstrumentWait() override {
        ++waits_;
        target_->beginInstrumentWait();
    }
    void endInstrumentWait() override {
        if (waits_ == 0)
            return;
        --waits_;
        target_->endInstrumentWait();
    }
    QString windowCaption() const override { return target_->windowCaption(); }
    void setWindowCaption(const QString& caption) override { target_->setWindowCaption(caption); }
    bool infoPanelVisible() const override { return target_->infoPanelVisible(); }
    void showInfoPanel(const QString& text) override { target_->showInfoPanel(text); }
    void showInfoWindow(const QString& text) override { target_->showInfoWindow(text); }
    void setInfoText(const QString& text) override { target_->setInfoText(text); }
    QString infoText() const override { return target_->infoText(); }
    void closeInfoWindow() override { target_->closeInfoWindow(); }
    void setInfoProgress(int percent) override { target_->setInfoProgress(percent); }
    QString samplePanelText() const override { return target_->samplePanelText(); }
    QColor samplePanelColor() const override { return target_->samplePanelColor(); }
    void setSamplePanel(const QString& text, const QColor& color) override {
        target_->setSamplePanel(text, color);
    }

private:
    QuietStatusSink quiet_;
    StatusSink* target_ = &quiet_;
    int waits_ = 0; // instrument waits under way
};

} // namespace runval
