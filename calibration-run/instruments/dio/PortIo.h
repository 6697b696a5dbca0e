#pragma once
// Byte access to the I/O ports of the digital I/O card. The card is reached through this
// interface only, so that its traffic can be logged and its inputs scripted in tests.

#include <cstdint>
#include <memory>
#include <QString>

namespace runval::dio {

class PortIo {
public:
    virtual ~PortIo() = default;
    // Writes one byte to a port.
    virtual void out(std::uint16_t port, std::uint8_t value) = 0;
    // Reads one byte from a port.
    virtual std::uint8_t in(std::uint16_t port) = 0;
};

// The ports of the machine itself: the card's eight ports from `base` and the counter chip's
// fixed ports 772 and 773. Returns nullptr, with the reason in `error`, when the process may
// not reach them (it needs the I/O privilege) or the machine has no port I/O.
std::unique_ptr<PortIo> openHardwarePorts(std::uint16_t base, QString* error);

} // namespace runval::dio
