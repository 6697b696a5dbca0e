#pragma once
// The 5051 on the digital I/O card in any of its roles (calibrator, reference meter,
// oscilloscope calibrator). The three roles share the one instrument the card host keeps.

#include "calibration-run/instruments/drivers/StandardDriver.h"

namespace runval {

namespace dio {
class Vezu5051;
struct Test5051;
} // namespace dio

class Vezu5051Driver final : public StandardDriver {
public:
    using StandardDriver::StandardDriver;
    static constexpr const char* Routine = "Init5051";

    // Init5051: throws when the card is absent or a data file stops it, with the reason; a
    // missing option file comes back as a notice (with a failure, in its DriverFailure).
    DriverOutcome initialise() override;
    // SetOutput5051 for the current test, then its frequency or level; SetScope5051 in the
    // oscilloscope calibrator's role. The 5051's boxes (refused test data, a cold junction
    // out of range) come back as notices; the 5051 keeps its own flag of refused data. A level
    // that cannot be set throws a DriverFailure that keeps the boxes met before it.
    DriverOutcome setOutput(const OutputRequest& request) override;
    // SetRange5051 and Read5051Meter in the meter's role; no reading elsewhere or without a
    // card. A meter setting the 5051 does not have comes back as the reading's box.
    Reading takeReading(const CancelToken& cancel = {}) override;
    QString read() override { return takeReading().text; }
    // The 5051's rest after a test (the high-voltage ramp shown on the main window).
    DriverOutcome makeSafe() override;

    // The 5051's view of the current test with the nominal to output.
    static dio::Test5051 testFor(const CurrentTestData& test, const QString& nominal);

private:
    dio::Vezu5051& unit();
    // The boxes the 5051 met, as notices of an outcome.
    static DriverOutcome noticesOf(dio::Vezu5051& unit);
};

} // namespace runval
