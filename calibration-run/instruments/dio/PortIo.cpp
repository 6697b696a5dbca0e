/*
 * Gives byte access to real I/O ports on x86 by asking the kernel for the port ranges first; on
 * other processors opening them fails with a message.
 */
#include "calibration-run/instruments/dio/PortIo.h"

#include <cerrno>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define RUNVAL_HAS_PORT_IO 1
#endif

namespace runval::dio {

namespace {

#ifdef RUNVAL_HAS_PORT_IO
class HardwarePorts final : public PortIo {
public:
    // outb takes the value before the port, the reverse of this method's order.
    void out(std::uint16_t port, std::uint8_t value) override { outb(value, port); }
    std::uint8_t in(std::uint16_t port) override { return inb(port); }
};

bool permit(std::uint16_t from, unsigned count, QString* error) {
    if (ioperm(from, count, 1) == 0)
        return true;
    if (error)
        *error = QStringLiteral("The I/O ports %1 to %2 cannot be reached (%3).")
                     .arg(from)
                     .arg(from + count - 1)
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}
#endif

} // namespace

std::unique_ptr<PortIo> openHardwarePorts(std::uint16_t base, QString* error) {
#ifdef RUNVAL_HAS_PORT_IO
    // Both ranges must be granted before an object exists, because port access without permission
    // kills the process with a fault.
    if (!permit(base, 8, error) || !permit(772, 2, error))
        return nullptr;
    return std::make_unique<HardwarePorts>();
#else
    (void)base;
    if (error)
        *error = QStringLiteral("This machine has no port I/O for the digital I/O card.");
    return nullptr;
#endif
}

} // namespace runval::dio
