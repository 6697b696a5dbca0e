#pragma once
// Drivers of the reference meters (and the LCR bridge), one class per model. Each puts its
// meter into the test's function and range (the model's tables in MeterRanges.cpp) and
// takes its readings (MeterReads.cpp); start-up plays its list (StartupLists.cpp).

#include "calibration-run/instruments/drivers/MeterRanges.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"

namespace runval {

class MeterDriver : public StandardDriver {
public:
    MeterDriver(const DriverParts& parts, StandardRole role, QString model)
        : StandardDriver(parts, role), model_(std::move(model)) {}

    const QString& model() const { return model_; }
    // Plays the start-up list of `routine` at the reference meter's address (the bridge is
    // started there too).
    void startUp(const char* routine);
    // The meter as the operator knows it: "HP/Agilent 3458A", "Keithley 2000"...
    QString title() const;
    // The meter's GPIB address (its COM port for a serial meter): the bridge's in the
    // bridge role, else the reference meter's.
    int address() const;

    // Sends the model's function and range commands and keeps the function command for the
    // readings; the outcome is a refusal with the model's box when the meter refused the
    // settings (the bridges' notice for a function they do not measure).
    DriverOutcome setRange(MeterSettings& settings) override;
    // One reading for the current test; no reading is said on the status line and in a box
    // naming the meter and its address.
    Reading takeReading(const CancelToken& cancel = {}) override;
    // The reading text; empty when there is none.
    QString read() override { return takeReading().text; }

private:
    // Plays the plan's steps; a GPIB command the bus does not take is put to the operator
    // as it happens, and Cancel gives up the steps still to come.
    void send(const RangePlan& plan);

    QString model_;
};

// Declares the driver class of a meter model with its code and start-up routine.
#define RUNVAL_METER_DRIVER(Class, RoutineName, ModelCode)                                                   \
    class Class final : public MeterDriver {                                                                 \
    public:                                                                                                  \
        Class(const DriverParts& parts, StandardRole role)                                                   \
            : MeterDriver(parts, role, QStringLiteral(ModelCode)) {}                                         \
        static constexpr const char* Routine = RoutineName;                                                  \
        DriverOutcome initialise() override {                                                                \
            startUp(Routine);                                                                                \
            return {};                                                                                       \
        }                                                                                                    \
    };

RUNVAL_METER_DRIVER(Time5075Driver, "InitTime5075", "5075")
RUNVAL_METER_DRIVER(Hp3458ADriver, "InitHp3458A", "3458")
RUNVAL_METER_DRIVER(Fluke8840ADriver, "InitFluke8840A", "8840")
RUNVAL_METER_DRIVER(Wavetek1281Driver, "InitWavetek1281", "1281")
RUNVAL_METER_DRIVER(Meter3245Driver, "Init3245", "3245")
RUNVAL_METER_DRIVER(WayneKerrB905Driver, "InitWayneKerrB905", "B905")
RUNVAL_METER_DRIVER(BlackStar4503Driver, "Init4503", "4503")
RUNVAL_METER_DRIVER(Hp34401ADriver, "InitHp34401A", "34401")
RUNVAL_METER_DRIVER(Keithley2000KDriver, "InitKeithley2000K", "2000K")
RUNVAL_METER_DRIVER(Datron1061Driver, "InitDatron1061", "1061")
RUNVAL_METER_DRIVER(Racal1992Driver, "InitRacal1992", "1992")
RUNVAL_METER_DRIVER(Keithley6517ADriver, "InitKeithley6517A", "6517")
RUNVAL_METER_DRIVER(Thurlby1906Driver, "InitThurlby1906", "1906")
RUNVAL_METER_DRIVER(Wavetek4950Driver, "InitWavetek4950", "4950")
RUNVAL_METER_DRIVER(Keithley3700Driver, "InitKeithley3700", "3700")

} // namespace runval
