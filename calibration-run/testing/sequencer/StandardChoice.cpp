#include "calibration-run/testing/sequencer/StandardChoice.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/InstrumentState.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/testing/sequencer/ProcedureRecords.h"
#include "common/schema/TestCodes.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <span>

namespace runval {

namespace {

using common::schema::TestKind;
using common::schema::TestType;
using common::schema::testTypeFromCode;
using common::text::ReadStoredNumber;

constexpr PassiveRow B(double bound, int entry, double divisor, const char* pattern, const char* unit) {
    return PassiveRow{bound, true, entry, divisor, pattern, unit};
}
constexpr PassiveRow L(int entry, double divisor, const char* pattern, const char* unit) {
    return PassiveRow{0, false, entry, divisor, pattern, unit};
}

// Two-wire resistance.
constexpr PassiveRow kResOld[] = {
    B(5, 1, 1e6, "0.000000", "R"),     B(50, 2, 1e6, "00.000000", "R"),   B(500, 3, 1e5, "000.00000", "R"),
    B(5e3, 4, 1e7, "0.0000000", "kR"), B(5e4, 5, 1e6, "00.000000", "kR"), B(5e5, 6, 1e5, "000.00000", "kR"),
    B(5e6, 7, 1e7, "0.0000000", "MR"), B(5e7, 8, 1e6, "00.000000", "MR"), L(9, 1e5, "000.00000", "MR"),
};
constexpr PassiveRow kResNew[] = {
    B(0.05, 1, 1e8, "0.000000", "R"),   B(0.5, 2, 1e8, "000.00000", "R"),  B(5, 3, 1e7, "0.0000000", "R"),
    B(50, 4, 1e6, "00.000000", "R"),    B(500, 5, 1e5, "000.00000", "R"),  B(5e3, 6, 1e7, "0.0000000", "kR"),
    B(5e4, 7, 1e6, "00.000000", "kR"),  B(5e5, 8, 1e5, "000.00000", "kR"), B(5e6, 9, 1e7, "0.0000000", "MR"),
    B(5e7, 10, 1e6, "00.000000", "MR"), L(11, 1e5, "000.00000", "MR"),
};
// Four-wire resistance.
constexpr PassiveRow kRes4Old[] = {
    B(5, 29, 1e6, "0.000000", "R"),     B(50, 30, 1e6, "00.000000", "R"),
    B(500, 31, 1e5, "000.00000", "R"),  B(5e3, 32, 1e7, "0.0000000", "kR"),
    B(5e4, 33, 1e6, "00.000000", "kR"), B(5e5, 34, 1e5, "000.00000", "kR"),
    B(5e6, 35, 1e7, "0.0000000", "MR"), B(5e7, 36, 1e6, "00.000000", "MR"),
    B(5e8, 37, 1e5, "000.00000", "MR"),
};
constexpr PassiveRow kRes4New[] = {
    B(0.05, 36, 1e8, "0.000000", "R"),  B(0.5, 37, 1e8, "000.00000", "R"),
    B(5, 38, 1e7, "0.0000000", "R"),    B(50, 39, 1e6, "00.000000", "R"),
    B(500, 40, 1e5, "000.00000", "R"),  B(5e3, 41, 1e7, "0.0000000", "kR"),
    B(5e4, 42, 1e6, "00.000000", "kR"), B(5e5, 43, 1e5, "000.00000", "kR"),
    B(5e6, 44, 1e7, "0.0000000", "MR"), B(5e7, 45, 1e6, "00.000000", "MR"),
    L(46, 1e5, "000.00000", "MR"),
};
// Capacitance.
constexpr PassiveRow kCapOld[] = {
    B(5e-9, 10, 1e7, "0.0000000", "nF"), B(1.5e-8, 11, 1e6, "00.000000", "nF"),
    B(4e-8, 12, 1e6, "00.000000", "nF"), B(7.5e-8, 13, 1e6, "00.000000", "nF"),
    B(5e-7, 14, 1e5, "000.00000", "nF"), B(5e-6, 15, 1e7, "0.0000000", "uF"),
    B(5e-5, 16, 1e6, "00.000000", "uF"), B(5e-4, 17, 1e5, "000.00000", "uF"),
};
constexpr PassiveRow kCapNew[] = {
    B(5e-9, 12, 1e7, "0.0000000", "nF"), B(1.5e-8, 13, 1e6, "00.000000", "nF"),
    B(4e-8, 14, 1e6, "00.000000", "nF"), B(7.5e-8, 15, 1e6, "00.000000", "nF"),
    B(5e-7, 16, 1e5, "000.00000", "nF"), B(5e-6, 17, 1e7, "0.0000000", "uF"),
    B(5e-5, 18, 1e6, "00.000000", "uF"), B(5e-4, 19, 1e5, "000.00000", "uF"),
};
// Inductance.
constexpr PassiveRow kIndOld[] = {
    B(0.0019, 18, 1e7, "0.0000000", "mH"), B(0.005, 19, 1e7, "0.0000000", "mH"),
    B(0.01, 20, 1e7, "0.0000000", "mH"),   B(0.019, 21, 1e6, "00.000000", "mH"),
    B(0.05, 22, 1e6, "00.000000", "mH"),   B(0.1, 23, 1e6, "00.000000", "mH"),
    B(0.19, 24, 1e5, "000.00000", "mH"),   B(0.4, 25, 1e5, "000.00000", "mH"),
    B(1, 26, 1e5, "000.00000", "mH"),      B(5, 27, 1e7, "0.0000000", "H"),
    B(20, 28, 1e6, "00.000000", "H"),
};
constexpr PassiveRow kIndNew[] = {
    B(0.005, 20, 1e7, "0.0000000", "mH"), B(0.015, 21, 1e6, "00.000000", "mH"),
    B(0.024, 22, 1e6, "00.000000", "mH"), B(0.04, 23, 1e6, "00.000000", "mH"),
    B(0.075, 24, 1e6, "000.00000", "mH"), B(0.5, 25, 1e5, "000.00000", "mH"),
    B(5, 26, 1e7, "0.0000000", "H"),      B(15, 27, 1e6, "00.000000", "H"),
};
// Bond resistance on the electrical test calibrator.
constexpr PassiveRow kBondOld[] = {
    B(0.05, 41, 1e3, "0.00", "R"), B(0.1, 42, 1e3, "0.00", "R"), B(0.22, 43, 1e3, "0.00", "R"),
    B(0.33, 44, 1e3, "0.00", "R"), B(0.5, 45, 1e3, "0.00", "R"), B(1, 46, 1e3, "0.00", "R"),
    B(5, 47, 1e3, "0.00", "R"),    B(10, 48, 1e3, "0.00", "R"),  B(100, 49, 1e3, "00.00", "R"),
    B(1000, 50, 1e3, "00.0", "R"), L(51, 1e3, "000.0", "R"),
};
constexpr PassiveRow kBondNew[] = {
    B(0.049, 41, 1e6, "0.0000", "R"), B(0.075, 42, 1e6, "0.0000", "R"), B(0.16, 43, 1e6, "0.0000", "R"),
    B(0.275, 44, 1e6, "0.0000", "R"), B(0.415, 45, 1e6, "0.0000", "R"), B(0.75, 46, 1e6, "0.0000", "R"),
    B(3, 47, 1e6, "0.0000", "R"),     B(7.5, 48, 1e6, "0.0000", "R"),   B(55, 49, 1e6, "00.0000", "R"),
    B(550, 50, 1e6, "00.000", "R"),   L(51, 1e6, "000.000", "R"),
};

QString pick(std::span<const PassiveRow> rows, double nominal, const QStringList& entries) {
    for (const auto& row : rows) {
        if (row.hasBound && !(nominal < row.bound))
            continue;
        const QString entry = row.entry < entries.size() ? entries.at(row.entry).trimmed() : QString();
        if (entry.isEmpty())
            return QStringLiteral("*");
        QString value = QString::number(ReadStoredNumber(entry).value / row.divisor, 'g', 15);
        return common::text::FormatLocal(value, QString::fromLatin1(row.pattern)) +
               QString::fromLatin1(row.unit);
    }
    return QStringLiteral("*");
}

} // namespace

StandardChoiceResult ChooseStandardSlot(TestRun& run, const ProcedureRecord& record,
                                        StandardServices* standards) {
    StandardChoiceResult result;
    auto& test = run.CurrentTest;
    const double named = ReadStoredNumber(record[TestField::ToleranceMinus]).value;
    result.slot = named >= -32768 && named <= 32767 ? static_cast<int>(named) : 0;
    test.ModelCode = QStringLiteral("OTHER");
    if (result.slot == 0) {
        const auto& roles = run.Roles;
        // An unknown type, like a general one, has no role of its own.
        switch (testTypeFromCode(record.code(TestField::TestType)).value_or(TestType::General)) {
        case TestType::Meter:
            test.ModelCode = roles.CalibratorModel;
            result.slot = 1;
            break;
        case TestType::Measurement:
            test.ModelCode = roles.MeterModel;
            result.slot = 2;
            break;
        case TestType::Oscilloscope:
            test.ModelCode = roles.OscCalModel;
            result.slot = 3;
            break;
        case TestType::ContinuityInsulationTester:
        case TestType::Pat:
        case TestType::RcdTester:
        case TestType::LoopTester:
            test.ModelCode = roles.TesterModel;
            result.slot = 4;
            break;
        case TestType::Pressure:
            test.ModelCode = roles.Dpi515Model;
            result.slot = 6;
            break;
        case TestType::General:
        case TestType::PassFail:
        case TestType::CertificateFormat:
            break;
        }
        if (result.slot >= 1 && standards)
            standards->LoadStandardAddress(result.slot);
    } else {
        result.slotFromRecord = true;
        if (standards) {
            const QString value = standards->SelectStandard(result.slot, true);
            result.standardValueText = value.trimmed().isEmpty() ? QStringLiteral("*") : value;
        }
    }
    return result;
}

QString PrecisionPassiveStandard(const QString& nominalText, float firmware, const QStringList& entries,
                                 double& nominalNumber, QString& nominalUnit, bool& fourWire) {
    const common::text::NumberReading nominal = ReadStoredNumber(nominalText);
    nominalNumber = nominal.scaled();
    nominalUnit = nominal.whole() ? nominal.unit() : QString();
    fourWire = false;
    if (nominalUnit.isEmpty())
        return QStringLiteral("*");
    const bool newer = firmware >= 5;
    switch (nominalUnit.back().unicode()) {
    case 'R':
        return newer ? pick(kResNew, nominalNumber, entries) : pick(kResOld, nominalNumber, entries);
    case '4':
        fourWire = true;
        return newer ? pick(kRes4New, nominalNumber, entries) : pick(kRes4Old, nominalNumber, entries);
    case 'F':
        return newer ? pick(kCapNew, nominalNumber, entries) : pick(kCapOld, nominalNumber, entries);
    case 'H':
        return newer ? pick(kIndNew, nominalNumber, entries) : pick(kIndOld, nominalNumber, entries);
    default:
        return QStringLiteral("*");
    }
}

QString BondPassiveStandard(const QString& nominalText, float firmware, const QStringList& entries,
                            double& nominalNumber, QString& nominalUnit) {
    const common::text::NumberReading nominal = ReadStoredNumber(nominalText);
    nominalNumber = nominal.scaled();
    nominalUnit = nominal.whole() ? nominal.unit() : QString();
    return firmware >= 4.2f ? pick(kBondNew, nominalNumber, entries) : pick(kBondOld, nominalNumber, entries);
}

QString PassiveStandardValue(TestRun& run, const ProcedureRecord& record, const StandardChoiceResult& choice,
                             const InstrumentState* instruments) {
    if (choice.slotFromRecord)
        return choice.standardValueText;
    static const InstrumentState nothingFound;
    const InstrumentState& found = instruments ? *instruments : nothingFound;
    auto& test = run.CurrentTest;
    const auto type = testTypeFromCode(record.code(TestField::TestType));
    if (type == TestType::Meter &&
        ProfileOf(run.Roles.CalibratorModel.trimmed()).passiveStandards == PassiveStandards::Precision)
        return PrecisionPassiveStandard(test.NominalText, found.CalibratorFirmware, found.PassiveStandards,
                                        test.NominalNumber, test.NominalUnit, test.FourWire);
    if ((type == TestType::Pat || type == TestType::LoopTester) &&
        ProfileOf(run.Roles.TesterModel.trimmed()).passiveStandards == PassiveStandards::Bond &&
        test.kind() == TestKind::BondRes)
        return BondPassiveStandard(test.NominalText, found.ElecTestCalFirmware, found.ElecTestCalData,
                                   test.NominalNumber, test.NominalUnit);
    return QStringLiteral("*");
}

} // namespace runval
