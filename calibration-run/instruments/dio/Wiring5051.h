#pragma once
// How the 5051's rows are wired onto the digital I/O card: the DAC's scale per output row,
// the terminal set a row uses, the reference meter's rows, the oscilloscope option's latch
// bytes, and the two writers every part of the 5051 shares (range latches, DAC count).

#include "calibration-run/instruments/dio/DioCard.h"
#include "calibration-run/instruments/dio/Files5051.h"

#include <QString>

namespace runval::dio::wiring5051 {

// DAC counts per unit of output on a row; 0 for a row the DAC does not drive.
double dacScale(int row);
// The character of Uut5051Term (1-based) that chooses a row's terminal set, 0 for none;
// "A" there selects the alternative set.
int terminalGroup(int row);
bool alternativeTerminals(int row, const QString& uut5051Term);
// The meter row of a function ("DCV", "ACV", "DCI", "ACI", "OHMS") and range text; an unknown
// pair gives the function's highest row with `valid` false.
int meterRowFor(const QString& function, const QString& range, bool* valid);
// The oscilloscope option's latch bytes: amplitude by column 1..8, time marker by row 1..27.
int scopeAmpByte(int latch, int column);
int scopeTimeByte(int latch, int row);
// The time-marker row for a period in seconds; `previousRow` when it is beyond the table.
int timeMarkerRow(double seconds, int previousRow);

// Writes range latches 0..13 (not 5) of an output row; the alternative terminal set moves
// latches 8 and 10, and `clearScope` empties 8..13 for an oscilloscope test.
void writeRangeLatches(DioCard& card, const Tables5051& tables, int row, bool scopeKind, bool alternative,
                       bool clearScope);
// Clocks a DAC count (21 bits, two's complement) into the DAC; a count that is not finite
// or beyond 600000 in magnitude is written as 0.
void writeDacCount(DioCard& card, double count);

} // namespace runval::dio::wiring5051
