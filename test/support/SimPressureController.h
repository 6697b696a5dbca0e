#pragma once
// A scripted pressure controller on the program's pressure line: it keeps its ranges, unit,
// set point and output state, and while its output is on the pressure slews towards the
// set point over the virtual clock. Each query costs the second in which the line goes
// quiet after the reply.

#include "calibration-run/instruments/drivers/PressureController.h"
#include "common/services/Clock.h"

#include <algorithm>
#include <cmath>
#include <QStringList>

namespace testsupport {

class SimPressureController : public runval::PressureLine {
public:
    explicit SimPressureController(common::VirtualClock& clock) : clock_(clock) {
        last_ = clock.monotonicMs();
    }

    void send(const QString& command) override {
        advance();
        const QString c = command.trimmed();
        transcript << c;
        if (c.startsWith(QLatin1String(":SOUR:RANG "))) {
            if (followsRangeChange)
                range = c.section(QLatin1Char('"'), 1, 1);
        } else if (c.startsWith(QLatin1String(":SOUR:SLEW"))) {
        } else if (c.startsWith(QLatin1String(":SOUR "))) {
            setPoint = c.mid(6).toDouble();
        } else if (c == QLatin1String(":OUTP 1")) {
            output = true;
        } else if (c == QLatin1String(":OUTP 0") || c == QLatin1String("OUTP 0")) {
            output = false;
        }
    }

    QString query(const QString& command) override {
        advance();
        const QString c = command.trimmed();
        transcript << c;
        clock_.advanceMs(1000);
        advance();
        if (silent)
            return {};
        if (c == QLatin1String("*IDN?"))
            return identity;
        if (c == QLatin1String(":INST:LIM1?"))
            return limits[0];
        if (c == QLatin1String(":INST:LIM2?"))
            return limits[1];
        if (c == QLatin1String(":SOUR:RANG?"))
            return QStringLiteral(":SOURCE:RANGE   \"") + range + QStringLiteral("\"\r\n");
        if (c == QLatin1String(":SENS?")) {
            ++readings;
            return QStringLiteral(":SENS:PRES ") + QString::number(pressure, 'f', 4) + QStringLiteral("\r\n");
        }
        if (c == QLatin1String(":OUTP?"))
            return QStringLiteral(":OUTP:STAT ") + (output ? QLatin1Char('1') : QLatin1Char('0')) +
                   QStringLiteral("\r\n");
        return {};
    }

    // The commands and queries in order, without their line feeds.
    QStringList transcript;
    QString identity = QStringLiteral("DRUCK,DPI515,12345,V1.02,B\r\n");
    QString limits[2] = {QStringLiteral(":INST:LIM1 \"2000mbarg\", 2000, 0\r\n"),
                         QStringLiteral(":INST:LIM2 \"3500mbara\", 3500, 0\r\n")};
    QString range = QStringLiteral("2000mbarg");
    bool followsRangeChange = true;
    double pressure = 0;
    double setPoint = 0;
    bool output = false;
    // Units of pressure per second; 0: the pressure never moves.
    double slewPerSecond = 0.5;
    bool silent = false;
    int readings = 0;

private:
    void advance() {
        const qint64 now = clock_.monotonicMs();
        const double seconds = (now - last_) / 1000.0;
        last_ = now;
        if (!output || slewPerSecond <= 0)
            return;
        const double step = slewPerSecond * seconds;
        pressure =
            pressure < setPoint ? std::min(setPoint, pressure + step) : std::max(setPoint, pressure - step);
    }

    common::VirtualClock& clock_;
    qint64 last_ = 0;
};

} // namespace testsupport
