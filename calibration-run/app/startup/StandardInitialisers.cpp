/*
 * Turns the model codes held in the standards' roles into an ordered list of initialisation calls.
 * Three lookup tables, for the meter, calibrator and oscilloscope calibrator roles, map a code to
 * a routine name and a member pointer; the remaining roles are compared with a single code each.
 * The plan only collects the calls and runs none of them, so a caller can list the names without
 * touching an instrument.
 */
#include "calibration-run/app/startup/StandardInitialisers.h"

#include "calibration-run/context/RunContext.h"

#include <map>

namespace runval {

namespace {

using Call = void (StandardInitialisers::*)();
using S = StandardInitialisers;

// The name is a plain literal that add() converts to a QString; it has to be kept in step with the
// member pointer by hand, since nothing ties the two together.
struct Named {
    const char* name;
    Call call;
};

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. Keys match exactly, including case.
const std::map<QString, Named>& meterRoutines() {
    static const std::map<QString, Named> table = {
        {QStringLiteral("5051"), {"Init5051", &S::Init5051}},
        {QStringLiteral("5075"), {"InitTime5075", &S::InitTime5075}},
        {QStringLiteral("3458"), {"InitHp3458A", &S::InitHp3458A}},
        {QStringLiteral("8840"), {"InitFluke8840A", &S::InitFluke8840A}},
        {QStringLiteral("1281"), {"InitWavetek1281", &S::InitWavetek1281}},
        {QStringLiteral("3245"), {"Init3245", &S::Init3245}},
        {QStringLiteral("B905"), {"InitWayneKerrB905", &S::InitWayneKerrB905}},
        {QStringLiteral("4503"), {"InitBlackStar4503", &S::InitBlackStar4503}},
        {QStringLiteral("34401"), {"InitHp34401A", &S::InitHp34401A}},
        {QStringLiteral("2000K"), {"InitKeithley2000K", &S::InitKeithley2000K}},
        {QStringLiteral("1061"), {"InitDatron1061", &S::InitDatron1061}},
        {QStringLiteral("1992"), {"InitRacal1992", &S::InitRacal1992}},
        {QStringLiteral("6517"), {"InitKeithley6517A", &S::InitKeithley6517A}},
        {QStringLiteral("1906"), {"InitThurlby1906", &S::InitThurlby1906}},
        {QStringLiteral("4950"), {"InitWavetek4950", &S::InitWavetek4950}},
        {QStringLiteral("3700"), {"InitKeithley3700", &S::InitKeithley3700}},
    };
    return table;
}

// Two codes may share a routine: 5500 and 5700 both lead to InitFluke5x00.
const std::map<QString, Named>& calibratorRoutines() {
    static const std::map<QString, Named> table = {
        {QStringLiteral("5051"), {"Init5051", &S::Init5051}},
        {QStringLiteral("9822"), {"Init982x", &S::Init982x}},
        {QStringLiteral("4705"), {"InitDatron470x", &S::InitDatron470x}},
        {QStringLiteral("5100"), {"InitFluke5100", &S::InitFluke5100}},
        {QStringLiteral("5500"), {"InitFluke5x00", &S::InitFluke5x00}},
        {QStringLiteral("5700"), {"InitFluke5x00", &S::InitFluke5x00}},
        {QStringLiteral("9100"), {"InitWavetek9100", &S::InitWavetek9100}},
        {QStringLiteral("8405"), {"DetectMultiProductCalibrator", &S::DetectMultiProductCalibrator}},
    };
    return table;
}

const std::map<QString, Named>& oscCalRoutines() {
    static const std::map<QString, Named> table = {
        {QStringLiteral("8400"), {"DetectMultiProductCalibrator", &S::DetectMultiProductCalibrator}},
        {QStringLiteral("8600"), {"DetectOscCalibrator", &S::DetectOscCalibrator}},
        {QStringLiteral("5051"), {"Init5051", &S::Init5051}},
        {QStringLiteral("9803"), {"Init9803", &S::Init9803}},
    };
    return table;
}

// A code without an entry, an empty one included, leaves the plan unchanged and raises no error.
void add(std::vector<InitialisationCall>& plan, const std::map<QString, Named>& table, const QString& model) {
    const auto it = table.find(model);
    if (it != table.end())
        plan.push_back({QString::fromLatin1(it->second.name), it->second.call});
}

} // namespace

std::vector<InitialisationCall> InitialisationPlan(const StandardRoles& roles) {
    const QString k5051 = QStringLiteral("5051");
    std::vector<InitialisationCall> plan;
    add(plan, meterRoutines(), roles.MeterModel);
    // The 5051 serves meter, calibrator and oscilloscope roles at once: set up once.
    if (roles.CalibratorModel != k5051 || roles.MeterModel != k5051)
        add(plan, calibratorRoutines(), roles.CalibratorModel);
    // True when an earlier role has already queued the routine this one would add. With calibrator
    // 8405 and oscilloscope calibrator 8400, DetectMultiProductCalibrator is already in the plan;
    // with 8400 beside a 5700 it is not, so the lookup below adds it.
    const bool oscCalDone =
        (roles.OscCalModel == QLatin1String("8400") && roles.CalibratorModel == QLatin1String("8405")) ||
        (roles.OscCalModel == k5051 && (roles.CalibratorModel == k5051 || roles.MeterModel == k5051));
    if (!oscCalDone)
        add(plan, oscCalRoutines(), roles.OscCalModel);
    if (roles.TesterModel == QLatin1String("8500"))
        plan.push_back(
            {QStringLiteral("DetectElectricalTestCalibrator"), &S::DetectElectricalTestCalibrator});
    if (roles.BridgeModel == QLatin1String("B905"))
        plan.push_back({QStringLiteral("InitWayneKerrB905"), &S::InitWayneKerrB905});
    if (roles.Dpi515Model == QLatin1String("DPI515"))
        plan.push_back({QStringLiteral("InitDpi515"), &S::InitDpi515});
    return plan;
}

// Builds the whole plan anew and keeps its order, so the names match the calls one for one.
QStringList InitialisationRoutines(const StandardRoles& roles) {
    QStringList names;
    for (const InitialisationCall& call : InitialisationPlan(roles))
        names << call.routine;
    return names;
}

} // namespace runval
