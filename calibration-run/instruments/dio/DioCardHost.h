#pragma once
// The program's digital I/O card and the 5051 on it: opened once at start-up at the base
// address the setup database gives, shared by the 5051's roles (calibrator, meter,
// oscilloscope calibrator), the entry screen's room sensors and the calibrator screen's
// operate-error watch. Without the card (no base address, or ports the process may not
// reach) every user finds it absent.

#include "calibration-run/instruments/dio/DioCard.h"
#include "calibration-run/instruments/dio/Vezu5051.h"

#include <functional>
#include <memory>
#include <optional>

namespace runval::dio {

class DioCardHost {
public:
    // Opens the ports of a base address; nullptr with the reason when they cannot be reached.
    using PortOpener = std::function<std::unique_ptr<PortIo>(std::uint16_t base, QString* error)>;

    DioCardHost(common::Clock& clock, common::SoundService& sound, PortOpener opener = openHardwarePorts);
    ~DioCardHost();

    // Opens the card at `base` (0: none) with the 5051's files in the programs folder. false,
    // with the reason, when the ports cannot be reached; the card is then absent.
    bool open(int base, const QString& programsFolder, QString* error = nullptr);
    bool present() const { return unit_ != nullptr; }
    int base() const { return base_; }

    // The 5051; nullptr while the card is absent.
    Vezu5051* unit() { return unit_.get(); }

    // The output status bits of port C: false when the DC (bit 2) or AC (bit 3) output range
    // has tripped. A card that is absent reports no trip.
    bool outputOk(bool ac);

    // At the start of each run: the 5051's fine zero and gain trims, with the progress 30, 60
    // and 100. Nothing while the card is absent.
    void trimAtRunStart(const std::function<void(int)>& progress = {});

    // The room sensors through the 5051's meter: 2 V DC, the sensor's input (233 temperature,
    // 232 humidity), one reading in volts; nullopt when the card is absent or gives no number.
    std::optional<double> readSensorVolts(bool temperature);

private:
    common::Clock& clock_;
    common::SoundService& sound_;
    PortOpener opener_;
    std::unique_ptr<PortIo> ports_;
    std::unique_ptr<DioCard> card_;
    std::unique_ptr<Vezu5051> unit_;
    int base_ = 0;
};

} // namespace runval::dio
