#pragma once
// Function and range commands of the reference meters, one table set per model, kept as
// data. planRange turns a test's function word and range name into the model's commands
// without sending anything; the meter drivers send the plan and show its refusal box.

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace runval {

// The test's meter settings that a range operation reads, and rewrites through the
// four-wire fold ("OHMS" with a range ending in "4" becomes "OHMS4" on the range without it).
struct MeterSettings {
    QString function;  // "DCV", "ACV", "DCI", "ACI", "OHMS", "CAP", "IND", "FREQ"
    QString range;     // "10V", "300mA", "10kR4"...
    int digits = 6;    // resolution digits
    QString command;   // the test's own meter command, sent first by most models when not blank
    QString procedure; // name of the open procedure, named by the refusal box
};

// One step of a range operation.
struct RangeStep {
    enum class Kind { Send, Pause, Clear };
    Kind kind = Kind::Send;
    QString text;       // Send: the command as the meter gets it (serial commands end in LF)
    double seconds = 0; // Pause
    bool operator==(const RangeStep&) const = default;
};

enum class MeterLink { None, Gpib, Serial };

struct RangePlan {
    MeterLink link = MeterLink::None;
    QString address;              // GPIB address text (" 22", or "22" for the models sent without the blank)
    std::vector<RangeStep> steps; // in order; the beep pair of a refusal included
    MeterSettings settings;       // after the fold (and the trim of the 5075)
    bool refused = false;         // the test's settings are not valid: the test data is invalid
    bool showBox = false;         // the refusal box follows the steps
    std::optional<QString> functionCode; // the model's function command, kept for its reading
    QString boxTitle;
    QString boxText;

    QStringList sent() const; // the Send texts, for checks and logs
};

// The models with a range operation ("3458", "34401", "2000K", "1281", "8840", "1061",
// "4950", "4503", "5075", "1906", "6517", "B905", "3245", "1992", "3700").
QStringList rangeModels();
// The plan of `model` for the settings. `address` is the meter's GPIB address or, for a
// serial meter, its COM port; `ieeeCardType` 2 lets the Keithley 2000 clear its device.
// A model without a range operation gives an empty plan.
RangePlan planRange(const QString& model, const MeterSettings& settings, int address, int ieeeCardType);

} // namespace runval
