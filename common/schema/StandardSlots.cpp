/*
 * Supplies the fixed texts of the register's slots: keys, model lists, role captions and the names
 * used when a calibrator is asked for its identity. Each model list is assembled anew on every
 * call from a "no standard" entry, blank lines, vendor headings and model descriptions, and
 * IsSlotListSeparator tells the unselectable lines from the rest. The descriptions double as data,
 * because SlotModelCodeOf recognises a standard by their leading characters. Changing the start of
 * an entry can therefore change the model code it receives.
 */
#include "common/schema/StandardSlots.h"

namespace common::schema {

namespace {

// A default-constructed string is empty, which is what IsSlotListSeparator looks for. These
// constants are initialised at program start, so the lists should not be requested from another
// file's static initialiser.
const QString kBlank;

// Vendor words of the headings, as written (one keeps its mixed case).
const QString kVelmontrix = QStringLiteral("VELMONTRIX");
const QString kDatron = QStringLiteral("DATRON / WAVETEK");
const QString kFluke = QStringLiteral("FLUKE");
const QString kVezu = QStringLiteral("VEZU VUVIREZIVID");
const QString kHp = QStringLiteral("HP / AGILENT");
const QString kKeithley = QStringLiteral("KEITHLEY");
const QString kRacal = QStringLiteral("RACAL-DANA");
const QString kBlackStar = QStringLiteral("BLACK STAR");
const QString kThurlby = QStringLiteral("Thurlby Thandar");
const QString kWayneKerr = QStringLiteral("WAYNE KERR");
const QString kDruck = QStringLiteral("DRUCK");

// Several entries share one model code through their first three characters: "8406A", "8406" and
// "8405" all start with "840" and become "8405", and "4700" to "4708" become "4705".
QStringList calibratorList() {
    return {kNoStandard,
            kDemoMode,
            kBlank,
            VendorHeading(kVelmontrix),
            QStringLiteral("7410 Precision Multi-Product Calibrator"),
            QStringLiteral("7441 Precision Multi-Product Calibrator"),
            QStringLiteral("7450 Precision Multi-Product Calibrator"),
            QStringLiteral("8406A Precision Multi-Product Calibrator"),
            QStringLiteral("8441A Precision Multi-Product Calibrator"),
            QStringLiteral("8450 Precision Multi-Product Calibrator"),
            QStringLiteral("8406 Precision Multi-Product Calibrator"),
            QStringLiteral("8441 Precision Multi-Product Calibrator"),
            QStringLiteral("8405 Precision Multi-Product Calibrator"),
            QStringLiteral("8440 Precision Multi-Product Calibrator"),
            kBlank,
            VendorHeading(kDatron),
            QStringLiteral("4700 Multifunction Calibrator"),
            QStringLiteral("4705 Multifunction Calibrator"),
            QStringLiteral("4707 Multifunction Calibrator"),
            QStringLiteral("4708 Multifunction Calibrator"),
            QStringLiteral("9100 Calibration System"),
            kBlank,
            VendorHeading(kFluke),
            QStringLiteral("5100 Multifunction Calibrator"),
            QStringLiteral("5130 Multifunction Calibrator"),
            QStringLiteral("5500 Multifunction Calibrator"),
            QStringLiteral("5700 Multifunction Calibrator"),
            kBlank,
            VendorHeading(kVezu),
            QStringLiteral("9821 Multifunction Calibrator"),
            QStringLiteral("9822 Multifunction Calibrator"),
            QStringLiteral("9823 Multifunction Calibrator"),
            QStringLiteral("5051 Calibration System")};
}

// A model's suffix letter does not reach the code: "3458A Multimeter" is matched by "345" and
// becomes "3458". The 5051 system is also offered in slots 1 and 3, and each slot's prefix list
// has its own entry for it.
QStringList meterList() {
    return {kNoStandard,
            kDemoMode,
            kBlank,
            VendorHeading(kHp),
            QStringLiteral("3458A Multimeter"),
            QStringLiteral("34401A Multimeter"),
            kBlank,
            VendorHeading(kFluke),
            QStringLiteral("8840A Multimeter"),
            kBlank,
            VendorHeading(kKeithley),
            QStringLiteral("2001 Multimeter"),
            QStringLiteral("2010 Multimeter"),
            QStringLiteral("2700 Multimeter / Data Acquisition System"),
            QStringLiteral("3700 Series"),
            QStringLiteral("6517A Electrometer"),
            kBlank,
            VendorHeading(kRacal),
            QStringLiteral("1992 Universal Counter"),
            kBlank,
            VendorHeading(kDatron),
            QStringLiteral("1271 Multimeter"),
            QStringLiteral("1281 Multimeter"),
            QStringLiteral("1061 Multimeter"),
            QStringLiteral("4950 Transfer Standard"),
            kBlank,
            VendorHeading(kBlackStar),
            QStringLiteral("4503 Intelligent Multimeter"),
            kBlank,
            VendorHeading(kThurlby),
            QStringLiteral("1906 Computing Multimeter"),
            kBlank,
            VendorHeading(kVezu),
            QStringLiteral("5075 Precision Multimeter"),
            QStringLiteral("5051 Calibration System")};
}

// The three "Oscilloscope Calibration Module" entries are compared character by character in
// IsCalibratorScopeModuleEntry, so their wording must change in both places together. The leading
// number also marks them as modules that work through the slot 1 calibrator.
QStringList oscilloscopeCalibratorList() {
    return {kNoStandard,
            kDemoMode,
            kBlank,
            VendorHeading(kVelmontrix),
            QStringLiteral("8600 Oscilloscope Calibrator"),
            QStringLiteral("8400 Oscilloscope Calibration Module"),
            QStringLiteral("7400 Oscilloscope Calibration Module"),
            kBlank,
            VendorHeading(kVezu),
            QStringLiteral("9803 Oscilloscope Calibrator"),
            QStringLiteral("5051 Calibration System"),
            kBlank,
            VendorHeading(kFluke),
            QStringLiteral("5500 Oscilloscope Calibration Module")};
}

// All five models here receive the code "8500", through the prefixes "850" and "750". The (STD)
// and (HI) endings survive only in the description, so code that must tell them apart has to read
// that text.
QStringList testCalibratorList() {
    return {kNoStandard,
            kBlank,
            VendorHeading(kVelmontrix),
            QStringLiteral("7500 Electrical Test Calibrator (STD)"),
            QStringLiteral("7500 Electrical Test Calibrator (HI)"),
            QStringLiteral("8500 Electrical Test Calibrator"),
            QStringLiteral("8500 Electrical Test Calibrator (STD)"),
            QStringLiteral("8500 Electrical Test Calibrator (HI)")};
}

} // namespace

QString TraceabilitySlotKey(int slot) {
    // The arguments ask for a width of 2 in base 10, padded with zeros: slot 3 gives "03" and slot
    // 12 gives "12". The padding also makes the keys up to "99" sort as text in slot order.
    return slot < 10 ? QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')) : QString::number(slot);
}

QString VendorHeading(const QString& vendor) {
    // The leading "==" is the mark IsSlotListSeparator tests for, so the two must change together.
    // "FLUKE" gives a heading of 49 characters: 3 before the name, 5 for it, 1 space and 40 signs.
    return QStringLiteral("== ") + vendor + QLatin1Char(' ') + QString(40, QLatin1Char('='));
}

bool IsSlotListSeparator(const QString& entry) {
    // A model description must never start with "==", or it would count as a heading. "** NONE **"
    // and "DEMO MODE" are not separators and stay choosable.
    return entry.isEmpty() || entry.startsWith(QLatin1String("=="));
}

QStringList StandardSlotList(int slot) {
    switch (slot) {
    case 1:
        return calibratorList();
    case 2:
        return meterList();
    case 3:
        return oscilloscopeCalibratorList();
    case 4:
        return testCalibratorList();
    case 5:
        return {kNoStandard, kBlank, VendorHeading(kWayneKerr),
                QStringLiteral("B905 Automatic Precision Bridge")};
    case 6:
    case 7:
        return {kNoStandard, kBlank, VendorHeading(kDruck),
                QStringLiteral("DPI 515 Digital Pressure Controller")};
    // Any number without a case of its own, zero included, gets this single entry, so a caller
    // always finds at least one line to show.
    default:
        return {kNoStandard};
    }
}

// Captions are grouped, so a position in this list is not a slot number beyond the sixth: the
// seventh caption covers slots 7 to 10 and the eighth every slot from 11.
QStringList StandardSlotRoles() {
    return {
        QStringLiteral("[1] = Multifunction Calibrator"), QStringLiteral("[2] = Multimeter"),
        QStringLiteral("[3] = Oscilloscope Calibrator"),  QStringLiteral("[4] = Electrical Test Calibrator"),
        QStringLiteral("[5] = Bridge (C / L)"),           QStringLiteral("[6] = Pressure Source"),
        QStringLiteral("[7 to 10] = Reserved"),           QStringLiteral("[11+] = User")};
}

bool HasNoUncertaintyFile(const QString& description) {
    // Both comparisons are exact. An empty description matches neither and gives false.
    return description == kNoStandard || description == kDemoMode;
}

// The model number in each name decides the letter DownloadCommandLetter returns: the slot 1 text
// contains "8400" and gives "U", the other two give "t".
QString DownloadCalibratorName(int slot) {
    switch (slot) {
    case 1:
        return QStringLiteral("8400 Series Multi-Product Calibrator");
    case 3:
        return QStringLiteral("8600 Oscilloscope Calibrator");
    case 4:
        return QStringLiteral("8500 Electrical Test Equipment Calibrator");
    default:
        return {};
    }
}

} // namespace common::schema
