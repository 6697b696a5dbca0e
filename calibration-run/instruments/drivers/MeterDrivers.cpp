/*
 * Runs one reference meter or bridge for a test: plays its start-up list, puts it into the test's
 * function and range, and takes readings. Range setting is split in two, as planRange works out
 * the commands without touching a port and send then plays them over GPIB or serial. The function
 * code chosen there is kept in the shared state and handed to the reading routine later, so
 * setRange has to run before takeReading for the two to agree.
 */
#include "calibration-run/instruments/drivers/MeterDrivers.h"

#include "calibration-run/instruments/drivers/MeterReads.h"
#include "calibration-run/instruments/drivers/StartupLists.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "common/services/Clock.h"
#include "common/text/NumberReading.h"

namespace runval {

namespace {
// Each meter as the operator knows it, as the no-reading messages name it.
struct MeterTitle {
    const char* model;
    const char* title;
};
constexpr MeterTitle kMeterTitles[] = {{"3458", "HP/Agilent 3458A"},
                                       {"34401", "HP/Agilent 34401A"},
                                       {"2000K", "Keithley 2000"},
                                       {"1281", "Wavetek 1271/1281"},
                                       {"8840", "Fluke 8840A"},
                                       {"1061", "Datron 1061/1071"},
                                       {"4950", "Wavetek 4950"},
                                       {"4503", "4503 multimeter"},
                                       {"5075", "Vezu Vuvirezivid 5075"},
                                       {"1906", "Thurlby Thandar 1906"},
                                       {"6517", "Keithley 6517A"},
                                       {"B905", "Wayne Kerr B905"},
                                       {"3245", "3245 Precision Inductance Analyser"},
                                       {"1992", "Racal-Dana 1992"},
                                       {"3700", "Keithley 3700"}};
} // namespace

QString MeterDriver::title() const {
    // A model without a row is shown by its bare code, so a new driver still gets a usable name.
    for (const MeterTitle& entry : kMeterTitles)
        if (model_ == QLatin1String(entry.model))
            return QLatin1String(entry.title);
    return model_;
}

void MeterDriver::startUp(const char* routine) {
    // A routine without a list gives null, and then nothing is sent.
    if (const StartupList* list = startupList(QString::fromLatin1(routine)))
        RunStartupList(parts_, *list, parts_.roles.MeterAddress, model_);
}

int MeterDriver::address() const {
    return role() == StandardRole::Bridge ? parts_.roles.BridgeAddress : parts_.roles.MeterAddress;
}

void MeterDriver::send(const RangePlan& plan) {
    // A serial meter is reached through its own port, whichever instrument had the port before.
    if (plan.link == MeterLink::Serial && !plan.steps.empty())
        parts_.ports.serial().usePort(common::text::StoredWholeNumber(plan.address).value_or(0));
    // Steps run strictly in order. A GPIB command that is not taken ends the loop, but setRange is
    // not told and still returns the plan's own outcome.
    for (const RangeStep& step : plan.steps) {
        switch (step.kind) {
        case RangeStep::Kind::Pause:
            parts_.clock.pauseSeconds(step.seconds);
            break;
        case RangeStep::Kind::Clear:
            parts_.ports.gpib().GpibClearDevice(plan.address);
            break;
        case RangeStep::Kind::Send: {
            QString command = step.text;
            if (plan.link == MeterLink::Serial)
                parts_.ports.serial().Rs232Send(command);
            else if (!parts_.ports.gpib().GpibSendInSequence(plan.address, command))
                return;
            break;
        }
        }
    }
}

DriverOutcome MeterDriver::setRange(MeterSettings& settings) {
    const RangePlan plan = planRange(model_, settings, address(), parts_.ports.setup().IeeeCardType);
    // The plan may have rewritten the function and range, so the caller gets them back: OHMS with
    // "10kR4" can return as OHMS4 with "10kR".
    settings = plan.settings;
    // Plans without a code (the bridges, 6517, 1992, 3700) leave the stored one as it was.
    if (plan.functionCode)
        state().MeterFunctionCode = *plan.functionCode;
    // Sent even when refused: the plan then holds the fallback commands, so the meter is already
    // set when the box appears.
    send(plan);
    // Tested before showBox because a refusal sets both flags; showBox alone is the bridges'
    // notice.
    if (plan.refused)
        return DriverOutcome::refusal(plan.boxTitle, plan.boxText, common::MsgIcon::Information);
    if (plan.showBox)
        return DriverOutcome::notice(plan.boxTitle, plan.boxText, common::MsgIcon::Information);
    return {};
}

Reading MeterDriver::takeReading(const CancelToken& cancel) {
    const CurrentTestData& test = this->test();
    const MeterReadContext context{test.MeterFunction, test.MeterRange, test.MeterDigits,
                                   state().MeterFunctionCode};
    const int at = address();
    // Same serial rule as in planRange; change both together, or the message names the wrong kind
    // of port.
    const bool serial = model_ == QLatin1String("1906") || (model_ == QLatin1String("34401") && at <= 6);
    return readingFrom(parts_.ports.status(), title(), serial ? comPlace(at) : gpibPlace(at),
                       readMeter(model_, at, context, parts_.ports, parts_.ask, parts_.clock, cancel));
}

} // namespace runval
