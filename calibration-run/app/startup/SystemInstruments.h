#pragma once
// The laboratory's system instruments: the first seven rows of the setup database's
// TRACEABILITY table, in ascending INST_NO order, have fixed roles by their position
// (calibrator, reference meter, oscilloscope calibrator, electrical-test calibrator, LCR
// bridge, pressure controller, pressure indicator). Each row's description chooses the
// role's model code and its IEEE\RS232 text gives the role's bus address or serial port.

#include "calibration-run/context/StandardRoles.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"

#include <optional>
#include <QString>
#include <vector>

namespace runval {

// A reading error with the number and description the start-up's boxes show.
struct StartupError {
    int number = 0;
    QString description;
};

// Numbers of the reading errors raised here and by the start-up.
namespace startuperror {
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int InvalidUseOfNull = 94;
constexpr int NoCurrentRecord = 3021;
constexpr int DatabaseNotFound = 3024;
constexpr int UnrecognisedFormat = 3343; // a file that is no database (or a damaged one)
constexpr int TableNotFound = 3078;
} // namespace startuperror

// One TRACEABILITY row as the role reader needs it (nullopt: a Null field).
struct TraceabilityRow {
    std::optional<QString> InstDescription;
    std::optional<QString> SerialNo;
    std::optional<QString> Address; // IEEE\RS232
};

// The number value of the text's leading digits (blanks skipped, "COM3" gives 0) as a
// 16-bit integer; throws StartupError (Overflow) beyond -32768..32767.
int AddressByNumber(const QString& text);
// The serial port at the end of an address text: all digits after "COM" when the text
// holds "COM" followed by digits (so COM10 to COM12 keep their whole number), else the
// number value of the last character (0 when it is no digit).
int AddressByLastCharacter(const QString& text);
int AddressByComOrNumber(const QString& text);
int ReadAddress(AddressRule rule, const QString& text);

// Model code and address rule of roles 01 to 03: the code of the register's slot model
// codes (common/schema/StandardSlots) for the description ("None" for anything not listed),
// the rule the model's profile gives for the role.
struct RoleChoice {
    QString model;
    AddressRule rule = AddressRule::None;
};
RoleChoice CalibratorChoice(const QString& description);
RoleChoice MeterChoice(const QString& description);
RoleChoice OscCalChoice(const QString& description);

// 2, or 1 when the first four characters of the serial number (blank-padded) read as a
// number from 1000 to 1199.
int Calibrator982xVariant(const std::optional<QString>& serialNo);

// Reads the seven roles into `roles`, one row each in order. Throws StartupError:
// NoCurrentRecord when fewer than seven rows are given, InvalidUseOfNull for an empty
// description of roles 01 to 03, Overflow for an address beyond 16 bits. Roles read
// before the error keep what they got.
void ReadSystemInstruments(const std::vector<TraceabilityRow>& rows, StandardRoles& roles);

} // namespace runval
