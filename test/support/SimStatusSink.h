/*
 * Stands in for the program's windows: each setter stores the latest value, which the getters hand
 * back, and many also append it to a history. Tests read the public fields directly to check both
 * the final state and the order of changes. Two optional callbacks let a test step in while a
 * transport is waiting or reporting.
 */
#pragma once
// Records what the transports show on the main window and the test screens.

#include "calibration-run/instruments/ports/StatusSink.h"

#include <functional>
#include <QStringList>
#include <vector>

namespace testsupport {

class SimStatusSink : public runval::StatusSink {
public:
    void setStatusText(const QString& text) override {
        status = text;
        // Repeated texts are kept too, so the history counts calls, not just changes.
        statusHistory << text;
    }
    QString statusText() const override { return status; }

    void setPortPicture(bool open) override {
        portOpenPicture = open;
        pictureHistory.push_back(open);
    }

    void beginInstrumentWait() override {
        // The depth changes before the callback runs, so onWait already sees the new value. Two
        // nested begins followed by one end leave waitDepth at 1 and waitsBegun at 2.
        ++waitDepth;
        ++waitsBegun;
        if (onWait)
            onWait(true);
    }
    void endInstrumentWait() override {
        --waitDepth;
        if (onWait)
            onWait(false);
    }

    QString windowCaption() const override { return caption; }
    void setWindowCaption(const QString& text) override { caption = text; }
    bool infoPanelVisible() const override { return panelVisible; }
    void showInfoPanel(const QString& text) override {
        // Nothing in this class hides the panel again; a test that needs it hidden resets the
        // field itself.
        panelVisible = true;
        panelText = text;
    }

    // Shares the text and its history with setInfoText(), but does not call onInfoText.
    void showInfoWindow(const QString& text) override {
        infoWindowOpen = true;
        ++infoWindowShows;
        info = text;
        infoHistory << text;
    }
    void setInfoText(const QString& text) override {
        info = text;
        infoHistory << text;
        // Runs last, so the callback finds the new text already stored and logged.
        if (onInfoText)
            onInfoText(text);
    }
    QString infoText() const override { return info; }
    // Leaves the text and its history in place, so they can still be checked after closing.
    void closeInfoWindow() override { infoWindowOpen = false; }
    void setInfoProgress(int percent) override { infoProgress.push_back(percent); }

    QString samplePanelText() const override { return sampleText; }
    QColor samplePanelColor() const override { return sampleColor; }
    void setSamplePanel(const QString& text, const QColor& color) override {
        sampleText = text;
        sampleColor = color;
        sampleHistory << text;
    }

    std::vector<int> infoProgress;
    QString status;
    QStringList statusHistory;
    bool portOpenPicture = false;
    std::vector<bool> pictureHistory;
    QString caption = QStringLiteral("Runval");
    bool panelVisible = false;
    QString panelText;
    bool infoWindowOpen = false;
    int infoWindowShows = 0;
    QString info;
    QStringList infoHistory;
    QString sampleText;
    QColor sampleColor = Qt::black;
    QStringList sampleHistory;
    // Called on every change of the information window's text (a test can stop a read).
    std::function<void(const QString&)> onInfoText;
    // Instrument waits under way, and begun in all; called as each begins (true) and ends.
    int waitDepth = 0;
    int waitsBegun = 0;
    std::function<void(bool begins)> onWait;
};

} // namespace testsupport
