#pragma once
// The laboratory's bench as start-up reads it from the setup database: the interface
// cards and the seven standard roles.

#include <QString>

namespace runval {

// Interface cards of the setup database.
struct InterfaceCards {
    int IeeeCardType = 0; // 1 external reader and its mailbox, 2 NI-488.2 board, other: no GPIB
    int DioCardBase = 0;  // I/O base address of the digital I/O card, 0 when none
};

// The seven standard roles read at start-up (model codes "None" until read).
struct StandardRoles {
    QString CalibratorModel = QStringLiteral("None");
    int CalibratorAddress = 0;
    int CalibratorComPort = 0;
    int Calibrator982xVariant = 0;
    QString MeterModel = QStringLiteral("None");
    int MeterAddress = 0;
    QString OscCalModel = QStringLiteral("None");
    int OscCalAddress = 0;
    int OscCalComPort = 0;
    QString TesterModel = QStringLiteral("None");
    int TesterComPort = 0;
    QString BridgeModel = QStringLiteral("None");
    int BridgeAddress = 0;
    QString Dpi515Model = QStringLiteral("None");
    int Dpi515ComPort = 0;
    int Dpi415ComPort = 0;
};

} // namespace runval
