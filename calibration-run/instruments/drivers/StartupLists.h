#pragma once
// The fixed command lists with which start-up brings the reference meters and the other
// makers' calibrators into a known state: each routine shows the start-up status window
// with its caption, sends its commands with their pauses over its transport and closes the
// window. The lists are data (StartupLists.cpp); RunStartupList plays one.

#include <QString>
#include <QStringList>

namespace runval {

struct DriverParts;

// One start-up routine as data. A step is a command text ("R2>CR"; a trailing "\n" is the
// line feed the routine appends itself), a pause in seconds written "(0.5)", or "@clear"
// for a selected device clear.
struct StartupList {
    QString routine;
    // Caption after the "Initialising" text; "%1" stands for the model code.
    QString caption;
    QStringList steps;
    // Over RS232 instead when the address is below `serialBelow` (0: never; any address
    // when negative), with its own caption and steps.
    int serialBelow = 0;
    QString serialCaption;
    QStringList serialSteps;
    // The serial caption's port number without its leading blank.
    bool serialPortTrimmed = false;
};

// The list of a routine; null when it has none.
const StartupList* startupList(const QString& routine);
// Every routine with a list, in the order of the start-up table.
QStringList startupRoutines();

// The caption start-up shows for a routine at an address (the number after a blank when it
// is positive, as a number text is written).
QString startupCaption(const StartupList& list, const QString& initialising, int address, bool serial,
                       const QString& model);

// Plays a routine's list to the standard at `address` (its COM port for the serial form):
// the status window (when the parts have one) shows the caption and the progress, the
// pauses are busy waits on the clock, a serial port is opened first and closed at the end.
// Faults of one command do not stop the others.
void RunStartupList(const DriverParts& parts, const StartupList& list, int address, const QString& model);

} // namespace runval
