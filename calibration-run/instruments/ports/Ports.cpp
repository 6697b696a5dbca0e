#include "calibration-run/instruments/ports/Ports.h"

#include "calibration-run/instruments/ports/ComPortMap.h"

namespace runval {

Ports::Ports(common::DialogService& dialogs, common::Clock& clock, GpibApi& gpib)
    : serialControl_(clock), serial_(setup_, serialControl_, dialogs, clock, status_),
      gpib_(setup_, gpib, dialogs, clock, status_) {}

void Ports::configure(const QString& programsFolder, int ieeeCardType) {
    setup_.ProgramsFolder = programsFolder;
    setup_.IeeeCardType = ieeeCardType;
    serialControl_.setPortMap(ComPortMap::load(programsFolder));
}

} // namespace runval
