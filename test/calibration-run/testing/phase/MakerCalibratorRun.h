#pragma once
// A run of a demo procedure whose calibrator is the maker's 8405 on COM3, driven through the
// program's real ports and drivers on the ports' own clock: ComPorts.ini maps COM3 to the device
// the fixture names, and start-up is taken to have detected the calibrator (firmware 6).
#include "DemoRunFixture.h"

#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/schema/Schema.h"
#include "TempDir.h"

#include <QFile>

namespace runflowtest {

template <typename ClockType> class MakerCalibratorRun : public DemoRunFixture {
protected:
    static constexpr int kPort = 3;

    void addServices(IdentFormHostServices& services) override {
        services.ports = &ports;
        services.drivers = &drivers;
    }
    // COM3 reaches `device`; before the run's windows are made.
    void mapPort(const QString& device) {
        QFile map(ports_dir.file(QStringLiteral("ComPorts.ini")));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("COM" + QByteArray::number(kPort) + "=" + QFile::encodeName(device) + "\n");
        map.close();
        ports.configure(ports_dir.path(), 0);
    }
    // The calibrator as start-up detected it; once the run's windows are made.
    void calibratorDetected() {
        calibratorModel = QStringLiteral("8405");
        run.Roles.CalibratorModel = calibratorModel;
        run.Roles.CalibratorComPort = kPort;
        instruments.CalibratorDetected = true;
        instruments.CalibratorFirmware = 6;
        drivers.choose();
        // The demo lab keeps no uncertainty lines for a real calibrator: each test's uncertainty
        // is given.
        auto procedure = common::schema::openProcedureDatabase(lab.procedures(), 1);
        procedure.query(QStringLiteral("UPDATE TEST_INFORMATION SET Uncertainties = '0'")).exec();
    }

    testsupport::TempDir ports_dir;
    ClockType portsClock;
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), portsClock, gpib};
    runval::DriverRegistry registry = runval::DriverRegistry::standard();
    runval::InstrumentState instruments;
    runval::StandardDrivers drivers{registry, runval::DriverParts{ports, runval::QuestionsThrough(dialogs),
                                                                  portsClock, run.Roles, &instruments}};
};

} // namespace runflowtest
