#pragma once
// The 5051 calibration system on the digital I/O card: source (ranges, DAC, level,
// frequency), reference meter and oscilloscope calibrator. It keeps the 5051's state between
// calls; the driver of the 5051 role hands it the test. Its parts: the wiring tables
// (Wiring5051), the row a nominal takes (OutputRows5051), the DAC trims (DacTrim5051) and
// its own calibration step (CalStep5051).

#include "calibration-run/instruments/dio/DacTrim5051.h"
#include "calibration-run/instruments/dio/DioCard.h"
#include "calibration-run/instruments/dio/Files5051.h"
#include "calibration-run/instruments/dio/Test5051.h"
#include "common/schema/TestCodes.h"
#include "common/services/Messages.h"

#include <functional>
#include <QString>
#include <vector>

namespace common {
class Clock;
class SoundService;
} // namespace common

namespace runval::dio {

// The 5051's state between calls (single precision where the instrument keeps it so).
struct State5051 {
    int Source5051Range = 1;         // current output row 1..61 or meter row 1..30
    int Cal5051Range = 0;            // output row of the calibration step; 0 when none is active
    float DacOffset = 0;             // DAC count that gives zero
    float DacGain = 1;               // DAC counts per unit of a corrected value
    float DacGainTrim = 0;           // raw DAC count that balances the gain reference
    float DacLevel = 0;              // last level written, before gain and offset correction
    float CalibratorOutputValue = 0; // level of the last set-output call
    float FreqFactor = 1;            // last AC correction factor
    bool TestDataInvalid = false;
    int MeterTrackCount = 0; // readings of the current test tracked, up to 2
    int MeterCount = 0;      // DAC count of the last reading, where tracking goes on
    bool MeterBit = false;   // the comparator at the last reading
    int ScopeRow5051 = 0;    // time-marker row last chosen
    // The calibration step.
    float Cal5051Value = 0;
    QString Cal5051Kind;
    float Cal5051Frequency = 0;
    QString Cal5051Code; // "B".."H"; empty when no step is active
    float Cal5051Scale = 1;
    float Cal5051FirstReading = 0;
    float Cal5051FirstValue = 0;
    float FreqFactorMultiplier = 1;
    int Cal5051AdjustState = 0; // 0 nothing, 1 CALFACT factor, 2 AC factor, 3 true value
    int FreqCalRecord = 0;      // record number + 1 of the correction point last used
    float FreqCalPoint = 0;
};

// What SetOutput5051 chose.
struct Output5051 {
    bool ok = false;      // false: the data were refused (TestDataInvalid is set)
    int row = 0;          // Source5051Range
    double value = 0;     // the number to output
    double frequency = 0; // the test's frequency (0 for the oscilloscope kind)
    bool passive = false; // resistance, capacitance or inductance
};

class Vezu5051 {
public:
    Vezu5051(DioCard& card, Files5051 files, common::Clock& clock, common::SoundService& sound);

    Tables5051& tables() { return tables_; }
    State5051& state() { return state_; }
    const Files5051& files() const { return files_; }
    DioCard& card() { return card_; }
    // The boxes the routines met since the last call (a missing option file, refused test
    // data, a cold junction out of range, a meter setting that is not valid, a deviation of
    // a zero output), in order, for the caller to show; the list is emptied.
    std::vector<common::MessageRequest> takeBoxes();

    // ---- source
    // The status window's caption: the initialising label + " 5051 [DIO Address " + base + "]".
    static QString initCaption(const QString& initialisingLabel, int base);
    // Start-up: ports, files, tables, trims. `progress` receives 20..100. A missing option file
    // leaves its warning among the boxes and the R/C/L board is taken; any other missing or short file stops
    // here and is returned for start-up to report.
    Load5051Result Init5051(const std::function<void(int)>& progress = {});
    // Writes the DAC: `raw` writes the count as given, otherwise the value corrected by gain
    // and offset. Counts beyond 600000 in magnitude are written as 0.
    void DioDacWrite(double value, bool raw);
    // The unit searches of the DAC trims from the present counts, as at the start of a run.
    void DioZeroFineSearch();
    void DioGainFineSearch();
    // Chooses the row for a test's nominal, writes the range latches and, for a variable
    // resistance, the option board's level. Updates the test's nominal number, unit and text.
    Output5051 SetOutput5051(Test5051& test);
    // The DAC level for a value on a row, with the AC correction at `frequency`. false (with
    // the reason in `error`, nothing written) when a factor or the correction file is missing.
    bool Set5051OutputLevel(double value, int row, double frequency, QString* error = nullptr);
    // Snaps a frequency text to the 5051's frequency table and programs the counter chip.
    // `nominalNumber` becomes the row's frequency when it was snapped.
    void Select5051Frequency(QString& text, const QString& valuePattern, double* nominalNumber = nullptr);
    void Zero5051Output();
    // The operate-error input of the output's range (rows up to 7: DC, 8 to 12: AC; other
    // rows are not watched): true when it reads 0, the output having tripped.
    bool outputTripped();
    // After a trip: the DAC to zero, the output relays open, a pause, then the range's latches
    // again (0 to 10, or 0 to 13 when `allLatches`), with the terminal set of the test.
    void OperateTrip5051(const QString& uut5051Term, bool allLatches);
    // The 5051's part of making the standards safe after a test of `kind`: a sourcing test
    // ramps a high voltage down (unless the output has tripped, `outputOk` false), rests the
    // DAC and sets 0 V twice; the oscilloscope option is switched off; then the range
    // latches return to rest. `ramp` is told when the ramp starts (true) and ends (false),
    // for the window that shows it.
    void Rest5051(common::schema::TestKind kind, bool outputOk, const std::function<void(bool)>& ramp = {});
    // The option board 2's variable resistance: full-scale codes 7..13; false for others.
    bool DioSetRange(double value, int code);

    // ---- meter and oscilloscope option
    void SetRange5051(const Test5051& test);
    QString Read5051Meter();
    void SetScope5051(Test5051& test);
    // The deviation: `percent` is the oscilloscope screen's step; the output scales by the
    // applied and nominal values of the calibrator screen. `readingValue` is the levelled-sine
    // screen's value.
    void Deviate5051(const Test5051& test, double percent, double nominalValue, double appliedValue,
                     double readingValue);

private:
    DacTrim5051 trimmer();
    double scopeFactor(double v) const;
    void writeScopeLevel(double v);
    void pause(double seconds);
    void refuseTestData();
    void box(const QString& title, const QString& text, common::MsgIcon icon = common::MsgIcon::None);

    DioCard& card_;
    Files5051 files_;
    common::Clock& clock_;
    common::SoundService& sound_;
    std::vector<common::MessageRequest> boxes_;
    Tables5051 tables_;
    State5051 state_;
};

} // namespace runval::dio
