#pragma once
// What the program knows of each model of standard besides its driver: how it is reached,
// how start-up reads its address, how the test screens pace and read it, and the few
// rules of the multi-product calibrators that reach beyond their driver. One table, found
// by model code beside DriverRegistry; the screens, phases and start-up ask it instead of
// comparing codes. A code the table does not list has the default profile (a GPIB
// standard with no rules of its own). Every code is one of the suite's model table
// (common/schema/StandardModels.h), whose questions the helpers below ask where the other
// programs ask them too.

#include "calibration-run/context/StandardRoles.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"

#include <climits>
#include <optional>
#include <QString>
#include <vector>

namespace runval {

// How the standard is reached.
enum class Reach {
    None,           // no standard in the role ("None")
    Demo,           // the demonstration standard: nothing is sent
    Gpib,           // a bus address (through the mailbox reader or the NI-488.2 board)
    Serial,         // a COM port of its own
    CalibratorPort, // a module of the multi-product calibrator, on the calibrator's port
    DioCard,        // the instrument on the digital I/O card
};

// How start-up reads a role's address text from the traceability row.
enum class AddressRule {
    None,
    ByNumber,        // the number value of the text's leading digits
    ByLastCharacter, // the port number at the end of the text ("COM3" gives 3, "COM12" 12)
    ByComOrNumber,   // by last character when the text begins with "COM", else by number
};

// The serial port the reading screen opens before it reads the standard.
enum class ScreenPort { None, Calibrator, Meter, Tester, Dpi515 };

// What the reading screen sets on the standard as it opens.
enum class ScreenSetUp {
    Range,    // the meter's function and range
    Output,   // the standard's output (a tester or a pressure controller reads what it set)
    PortOnly, // nothing: the port is opened and the standard reads as it stands
};

// The passive standard a test chooses by the nominal from the standard's own list.
enum class PassiveStandards {
    None,
    Precision, // the calibrator's resistance and capacitance standards (meter tests)
    Bond,      // the tester calibrator's bond resistances (bond resistance tests)
};

struct ModelProfile {
    const char* code = "";
    Reach reach = Reach::Gpib;

    // Start-up: the address rule in each role the model can hold.
    AddressRule calibratorAddress = AddressRule::ByNumber;
    AddressRule meterAddress = AddressRule::ByNumber;
    AddressRule oscCalAddress = AddressRule::ByNumber;
    // The model comes in variants told apart by the serial number.
    bool variantBySerial = false;

    // The reading screen (unit-sourced tests): served at all; read without the mailbox
    // reader's "R" (always, or up to a meter address); the port it opens (a meter's only
    // below `serialBelowAddress`; `portLinesOff`: without the control lines); what it sets.
    bool readingScreen = false;
    bool readerFree = false;
    int readerFreeUpToAddress = INT_MIN;
    ScreenPort screenPort = ScreenPort::None;
    bool portLinesOff = false;
    int serialBelowAddress = INT_MAX;
    ScreenSetUp screenSetUp = ScreenSetUp::Range;
    // Seconds the next reading waits after one; one reading taken and thrown away on the
    // NI-488.2 board before the first.
    double readingWaitSeconds = 0;
    bool primedFirstReading = false;
    // The reading never falls below the highest one (the tester calibrator's output).
    bool peakHold = false;
    // Voltage under load: the load current is read first, as a current test.
    bool readsLoadCurrent = false;
    // The role whose driver reads a test that names the model (none: the meter's, or the
    // calibrator's when the calibrator holds the model and the meter does not).
    std::optional<StandardRole> readingRole;

    // The calibrator screen: an output above 39 V is ramped up in steps of
    // `rampStepSeconds`, unless the standard raises it itself.
    bool rampsHighVoltage = true;
    double rampStepSeconds = 0.05;

    // The oscilloscope screen serves it; it has only the simple outputs (no deviation
    // option of its own); the traceability check counts it in the calibrator's slot.
    bool scopeCalibrator = false;
    bool simpleScopeCalibrator = false;
    bool scopeInCalibratorSlot = false;

    // The multi-product calibrator's rules beyond its driver: its own cold junction (shown
    // as 0.0, not typed), the yes/no tests it sets up from their titles, the passive
    // standards it chooses, and the command back to local after a save from a firmware on.
    bool ownColdJunction = false;
    bool yesNoSetUps = false;
    PassiveStandards passiveStandards = PassiveStandards::None;
    std::optional<float> localAfterSaveFromFirmware;

    // "None" or the demonstration standard: nothing on a bus or a port.
    bool placeholder() const { return reach == Reach::None || reach == Reach::Demo; }
    bool readsWithoutReader(int meterAddress) const {
        return readerFree || meterAddress <= readerFreeUpToAddress;
    }
};

// The profile of a model code (exactly as given); the default profile for a code the
// table does not list.
const ModelProfile& ProfileOf(const QString& modelCode);
// Every profile of the table, for the tests and the documentation.
const std::vector<ModelProfile>& ModelProfiles();

// A demonstration model: its code begins with "DEM" in any case.
bool DemoModel(const QString& modelCode);
// No standard: the code begins with "Non" in any case (a test that overrides the role).
bool NoModel(const QString& modelCode);
// The instrument on the digital I/O card: the code begins with "505".
bool DioCardModel(const QString& modelCode);
// A standard type code of the traceability register (the model's first three characters)
// that is one of the maker's calibrators, reached through their command and acknowledge
// exchange on a COM port.
bool MakerCalibratorType(const QString& typeCode);
// Any of the calibrator, meter and oscilloscope calibrator roles is held by the
// instrument on the digital I/O card.
bool RolesUseDioCard(const StandardRoles& roles);

// The model code a standard's description selects for the uncertainty register: the
// maker's multi-product family ("8441A...", "7450...") gives "8400", the tester
// calibrators "8500"; "6517", "1992" and "5075" stand for their four characters, "3440"
// for "34401"; any other description is its own code.
QString ModelCodeOfDescription(const QString& description);
// An oscilloscope calibrator's description whose outputs the traceability check counts in
// the calibrator's slot (the multi-product calibrator's module, the 5500's scope option).
bool ScopeDescriptionInCalibratorSlot(const QString& description);

// The units (instruments under test, not standards) whose certificate number the program
// sets after a save.
bool UnitTakesCertificateNumber(const QString& unitModel);

// The automatic uncertainty lines a standard's model word has (the budget's tables).
enum class AutoLineFamily { None, M8450, M7450, M8440, M7441, M8405, M7410, M8500, M3458A, M9823, M5075 };
AutoLineFamily AutoLineFamilyOf(const QString& modelWord);

} // namespace runval
