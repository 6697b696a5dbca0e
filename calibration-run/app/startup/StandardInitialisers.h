#pragma once
// The initialisation routines of the laboratory's standards, one per driver, that start-up
// calls once the GPIB interface is up. Each does nothing here; the instrument drivers
// override the routines of their models. A routine reports a failure by throwing
// (StartupError or std::exception); start-up then goes on with the next one.

#include <QString>
#include <QStringList>
#include <vector>

namespace runval {

struct StandardRoles;

class StandardInitialisers {
public:
    virtual ~StandardInitialisers() = default;

    // Reference meters.
    virtual void Init5051() {}
    virtual void InitTime5075() {}
    virtual void InitHp3458A() {}
    virtual void InitFluke8840A() {}
    virtual void InitWavetek1281() {}
    virtual void Init3245() {}
    virtual void InitWayneKerrB905() {}
    virtual void InitBlackStar4503() {}
    virtual void InitHp34401A() {}
    virtual void InitKeithley2000K() {}
    virtual void InitDatron1061() {}
    virtual void InitRacal1992() {}
    virtual void InitKeithley6517A() {}
    virtual void InitThurlby1906() {}
    virtual void InitWavetek4950() {}
    virtual void InitKeithley3700() {}
    // Calibrators.
    virtual void Init982x() {}
    virtual void InitDatron470x() {}
    virtual void InitFluke5100() {}
    virtual void InitFluke5x00() {}
    virtual void InitWavetek9100() {}
    virtual void DetectMultiProductCalibrator() {}
    // Oscilloscope calibrators.
    virtual void DetectOscCalibrator() {}
    virtual void Init9803() {}
    // Electrical-test calibrator and pressure controller.
    virtual void DetectElectricalTestCalibrator() {}
    virtual void InitDpi515() {}
};

// One routine to call: its name and how to call it.
struct InitialisationCall {
    QString routine;
    void (StandardInitialisers::*call)();
};

// The routines the roles ask for, in the order start-up calls them: reference meter,
// calibrator, oscilloscope calibrator, electrical-test calibrator, LCR bridge, pressure
// controller. A routine shared by two roles (Init5051, DetectMultiProductCalibrator) is
// called once. "DEMO", "None" and unknown model codes call nothing.
std::vector<InitialisationCall> InitialisationPlan(const StandardRoles& roles);
// The routine names of the plan.
QStringList InitialisationRoutines(const StandardRoles& roles);

} // namespace runval
