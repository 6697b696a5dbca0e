#pragma once
// What the transports need to know of the laboratory: the programs folder (mailbox files,
// marker files, ComPorts.ini) and the GPIB interface card. Start-up fills it once it has
// read the setup database; the transports read it at each exchange.

#include <QString>

namespace runval {

struct PortSetup {
    QString ProgramsFolder;
    int IeeeCardType = 0; // 1 external reader and its mailbox, 2 NI-488.2 board, other: no GPIB
};

} // namespace runval
