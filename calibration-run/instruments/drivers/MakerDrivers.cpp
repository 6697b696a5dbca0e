#include "calibration-run/instruments/drivers/MakerDrivers.h"

#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/instruments/ports/StatusSink.h"

#include <QStringList>

namespace runval {

namespace {
const QString kPressStart = QStringLiteral("Press START on Tester...");
const QString kTestCompleted = QStringLiteral("Test Completed");
const QStringList kSingleAttempt = {"P", "F21", "F85", "F80", "A", "T", "F12", "t"};
const QStringList kNotWaitedFor = {"P", "F80", "F21", "A"};
} // namespace

CalibratorExchange makerExchange(const QString& command) {
    CalibratorExchange exchange;
    if (kSingleAttempt.contains(command))
        exchange.attempts = 1;
    if (kNotWaitedFor.contains(command))
        exchange.replyWaitSeconds = 0.0;
    return exchange;
}

QString MakerSerialDriver::CalibratorCommand(const QString& command) {
    return parts_.ports.serial().CalibratorCommand(command, exchange(command));
}

CalibratorExchange ElectricalTestCalibratorDriver::exchange(const QString& command) {
    CalibratorExchange exchange = makerExchange(command);
    const auto kind = parts_.test.kind();
    const bool tripCurrent = kind == common::schema::TestKind::TripCurrent;
    const bool bondCurrent = kind == common::schema::TestKind::BondCurrent;
    if (bondCurrent && command.startsWith(QLatin1Char('R')))
        exchange.attempts = 1;
    if (tripCurrent && command == QLatin1String("T"))
        exchange.replyWaitSeconds = 0.0;
    if (command == QLatin1String("T") && (tripCurrent || bondCurrent))
        exchange.afterAttempt = [this, tripCurrent](const QString& reply) {
            showProgress(tripCurrent, reply);
        };
    return exchange;
}

void ElectricalTestCalibratorDriver::showProgress(bool tripCurrent, const QString& reply) {
    StatusSink& status = parts_.ports.status();
    QString text;
    QColor color = status.samplePanelColor();
    if (tripCurrent) {
        if (!reply.isEmpty()) {
            text = kTestCompleted;
            color = Qt::black;
        } else {
            text = status.samplePanelText() == kPressStart ? QString() : kPressStart;
            color = QColor(128, 0, 0);
        }
    } else {
        text = reply.isEmpty() ? QStringLiteral("Test in progress...") : kTestCompleted;
    }
    if (text != status.samplePanelText() || color != status.samplePanelColor())
        status.setSamplePanel(text, color);
}

} // namespace runval
