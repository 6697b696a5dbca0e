#pragma once
// What the unit-sourced screen shows after each pass of its reading loop.

#include "calibration-run/testing/screens/ScreenFormula.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace runval {

// What the unit-sourced screen shows after a pass, for its window to paint.
struct GenFormView {
    QString nominalBox;
    QString readPanel;
    QString sampleText;
    QString stabilisation;
    // The status of the last reading (why there was none); empty after a reading.
    QString status;
    QString liveReading;
    // The settled readings being averaged, one line each ("1 : 10.001V"), the newest last;
    // empty while the readings are not averaged.
    QStringList averageLines;
    // The noise the settled readings give for the noise box of a budget's uncertainty; empty
    // until the readings have settled (the box keeps its choice).
    QString settledNoise;
    bool hasReading = false;
    // "CHECK CONNECTIONS / OUTPUT" after an overload, with the colour alternating per pass.
    bool checkConnections = false;
    bool checkRed = false;
    bool peakHold = false;
    // Inverted by every pass of a running loop: the reading mark blinks while readings come.
    bool readMark = false;
    // The electrical test calibrator waits for its START button.
    bool testerRed = false;

    // A new nominal shown in the nominal box (ShowNominalValue); nothing without one.
    void showNominal(const std::optional<ShownNominal>& shown);
};

} // namespace runval
