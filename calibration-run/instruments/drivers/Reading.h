#pragma once
// One reading of a standard as the screens take it, or no reading and why. A meter that
// stays silent, a closed port or an interface that cannot serve the model gives no reading:
// never a text the screen would read as 0.

#include "calibration-run/instruments/ports/OperatorBoxes.h"
#include "calibration-run/instruments/ports/StatusSink.h"

#include <initializer_list>
#include <optional>
#include <QString>

namespace runval {

struct GpibReading;

struct Reading {
    // The reading text: its leading number is the reading ("1.0E20" above 1e20 in
    // magnitude, "1E+15" for an overload). Empty when there is no reading.
    QString text;
    // Why there is no reading; empty for a reading.
    QString reason;
    // No reading because the operator or the run asked to stop: said on the status line only.
    bool stopped = false;
    // The box the operator is shown about a missing reading ("No Reading"), for the caller
    // that asked for the reading to show; none for a reading or a stop.
    std::optional<DriverBox> box;

    bool taken() const { return reason.isEmpty() && !stopped; }
    static Reading of(const QString& text) { return Reading{text, {}, false, std::nullopt}; }
    static Reading none(const QString& reason) { return Reading{{}, reason, false, std::nullopt}; }
    static Reading stop() { return Reading{{}, QStringLiteral("Reading stopped"), true, std::nullopt}; }
};

// Says that `instrument` at `place` gave no reading: the status line names both at once, and
// the reading comes back with the box (title "No Reading") that gives the reason, unless it
// was stopped on request.
Reading noReading(StatusSink& status, const QString& instrument, const QString& place, Reading reading);
// What `instrument` at `place` gave: a reading taken clears the status line's problem of that
// place (an earlier missing reading, a bus error); no reading is said as noReading says it.
Reading readingFrom(StatusSink& status, const QString& instrument, const QString& place, Reading reading);

// A number written back as text: up to 15 significant digits, "E" for the exponent
// ("1.5E-06", "1500000", "100200").
QString numberText(double value);

// The reading text for a reply whose leading number exceeds 1e20 in magnitude: "1.0E20";
// any other reply comes back unchanged.
QString overloadChecked(const QString& reply);
// No reading for a bus query that failed (with the driver's error), was stopped, or got no
// reply (`noReply` says why); nullopt when the query's buffer holds the reply.
std::optional<Reading> unanswered(const GpibReading& got, const QString& noReply);
// True when the text is one of the words, matched exactly.
bool oneOfWords(const QString& text, std::initializer_list<const char*> words);
// True when the text holds nothing but blanks, line ends and NULs.
bool blankReply(const QString& text);

} // namespace runval
