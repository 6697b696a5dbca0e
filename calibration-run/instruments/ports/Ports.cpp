/*
 * Builds the port objects around one shared setup and status relay, then fills that setup in
 * place, so the transports holding references to it see the change.
 */
#include "calibration-run/instruments/ports/Ports.h"

#include "calibration-run/instruments/ports/ComPortMap.h"

#include <utility>

namespace runval {

Ports::Ports(OperatorQuestion ask, common::Clock& clock, GpibApi& gpib)
    : ask_(std::move(ask)), serialControl_(clock), serial_(setup_, serialControl_, ask_, clock, status_),
      gpib_(setup_, gpib, ask_, clock, status_) {}

void Ports::configure(const QString& programsFolder, int ieeeCardType) {
    setup_.ProgramsFolder = programsFolder;
    setup_.IeeeCardType = ieeeCardType;
    serialControl_.setPortMap(ComPortMap::load(programsFolder));
}

} // namespace runval
