#pragma once
// The identity of a calibrator (serial number and last calibration) read over RS232 into a
// slot of the register: the query, the reply's framing and lines, and the questions around
// it. The port is named only by an address "COM1" to "COM8"; a GPIB address names none.

#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/settings/ComPortMap.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace bramik {

// The serial line to a calibrator: 9600 baud, no parity, 8 data bits, 1 stop bit.
class CalibratorLink {
public:
    static constexpr double kSilenceSeconds = 2.0;
    static constexpr double kPollSeconds = 0.1;

    CalibratorLink(common::Clock& clock, common::settings::ComPortMap ports);

    // Sends `query` and CR on COM`port` (input waiting before is discarded) and collects the
    // reply until it ends with "*0" CR LF, or 2 s after sending with no byte waiting. ""
    // when nothing came; `portClosed` is set when the port did not open.
    QString QueryCalibratorRS232(int port, const QString& query, bool* portClosed = nullptr);

private:
    common::Clock& clock_;
    common::settings::ComPortMap ports_;
};

// The model table's download command letter of the calibrator `name`
// (common::schema::DownloadCommandLetter).
QString CalibratorQueryLetter(const QString& name);
// The reply's lines 0 to 10, each trimmed (CR ignored, LF ends a line).
QStringList SplitCalibratorReply(const QString& reply);

// What the download fills: "" leaves the box as it was.
struct CalibratorInfo {
    QString serial;      // line 3
    QString date;        // line 4 in the stored form "dd/MM/yyyy", as it came when no date
    QString interval;    // line 6
    QString certificate; // line 7
};
CalibratorInfo CalibratorInfoOf(const QStringList& lines);

// DownloadCalibratorInfo: asks the calibrator `name` on the port of `address` until it
// answers (Retry) or the user cancels, shows what came and returns it when the user wants
// it used. nullopt when cancelled or declined.
std::optional<CalibratorInfo> DownloadCalibratorInfo(common::DialogService& dialogs, CalibratorLink& link,
                                                     const QString& name, const QString& address);

// The Download button: the slot's calibrator when the address names a COM port; otherwise
// the slot's "enter a COM port" box (slots 1 and 4) and nullopt. `flash` runs whenever no
// port is named.
std::optional<CalibratorInfo> DownloadForSlot(common::DialogService& dialogs, CalibratorLink& link, int slot,
                                              const QString& address, const std::function<void()>& flash);

} // namespace bramik
