/*
 * Owns the chain of ports, card and 5051 unit, which open builds in that order and which exists
 * either whole or not at all. The other calls test for the card or unit first and, when it is
 * absent, do nothing or return a harmless default, so callers need no check of their own.
 */
#include "calibration-run/instruments/dio/DioCardHost.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

namespace runval::dio {

DioCardHost::DioCardHost(common::Clock& clock, common::SoundService& sound, PortOpener opener)
    : clock_(clock), sound_(sound), opener_(std::move(opener)) {}

DioCardHost::~DioCardHost() = default;

bool DioCardHost::open(int base, const QString& programsFolder, QString* error) {
    // Torn down in reverse of the building order, because the card holds a reference to the ports.
    unit_.reset();
    card_.reset();
    ports_.reset();
    base_ = 0;
    if (base <= 0)
        return true;
    if (base > 0xFFFF - 7) {
        if (error)
            *error =
                QStringLiteral("The digital I/O card's address %1 is outside the I/O port range.").arg(base);
        return false;
    }
    ports_ = opener_(static_cast<std::uint16_t>(base), error);
    if (!ports_)
        return false;
    // Set only after the ports open, so base() stays 0 after a failure.
    base_ = base;
    card_ = std::make_unique<DioCard>(*ports_, static_cast<std::uint16_t>(base));
    unit_ = std::make_unique<Vezu5051>(*card_, Files5051(programsFolder), clock_, sound_);
    return true;
}

bool DioCardHost::outputOk(bool ac) {
    if (!card_)
        return true;
    return (card_->readC() & (ac ? 8 : 4)) != 0;
}

void DioCardHost::trimAtRunStart(const std::function<void(int)>& progress) {
    if (!unit_)
        return;
    const auto report = [&](int value) {
        if (progress)
            progress(value);
    };
    report(30);
    unit_->DioZeroFineSearch();
    report(60);
    unit_->DioGainFineSearch();
    report(100);
}

std::optional<double> DioCardHost::readSensorVolts(bool temperature) {
    if (!unit_)
        return std::nullopt;
    Test5051 meter;
    meter.MeterFunction = QStringLiteral("DCV");
    meter.MeterRange = QStringLiteral("2V");
    unit_->state().MeterTrackCount = 0; // a reading of its own, not the test's tracking
    unit_->SetRange5051(meter);
    // Must follow SetRange5051, which writes latch 2 as well and would replace the sensor's input.
    // The 5051 stays on this range and input afterwards.
    card_->pulseLatch(2, temperature ? 233 : 232);
    const QString reading = unit_->Read5051Meter().trimmed();
    // The meter's reading as Read5051Meter writes it.
    const common::text::NumberReading read =
        common::text::ReadStoredNumber(reading, common::text::AfterNumber::Nothing);
    return read.whole() ? std::optional<double>(read.value) : std::nullopt;
}

} // namespace runval::dio
