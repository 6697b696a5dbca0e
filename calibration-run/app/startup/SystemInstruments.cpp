/*
 * Fills the laboratory's seven instrument roles from table rows taken by position. For each role
 * the row's description gives a model code, and the address text is read into a bus address or a
 * serial port. For the first three roles the model's profile names the reading rule, and for the
 * calibrator and the oscilloscope calibrator also the target; the other four use rules fixed here.
 * The rows must be read in order, since the third role can take over the port found for the first.
 * Errors leave as StartupError, and what was stored before them stays.
 */
#include "calibration-run/app/startup/SystemInstruments.h"

#include "calibration-run/instruments/ports/ComPortMap.h"
#include "common/db/Database.h"
#include "common/schema/StandardSlots.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

namespace {

// A double assigned to a 16-bit integer: rounded half to even, refused beyond the range.
int toInteger16(double value) {
    // Rounding comes before the range check: 2.5 gives 2, 3.5 gives 4, and 32767.5 becomes 32768
    // and is refused.
    const double rounded = std::nearbyint(value); // the default rounding mode is half to even
    // The finite test is needed for NaN, which neither comparison would catch; the cast below is
    // defined only for values in range.
    if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0)
        throw StartupError{startuperror::Overflow, QStringLiteral("Overflow")};
    return static_cast<int>(rounded);
}

// Applies the address rule to `target` when the row's address field is set.
void readInto(int& target, AddressRule rule, const std::optional<QString>& address) {
    // A Null address or a rule of None leaves the target untouched, so a caller that wants 0 in
    // that case must set it first.
    if (rule == AddressRule::None || !address)
        return;
    target = ReadAddress(rule, *address);
}

} // namespace

int AddressByNumber(const QString& text) {
    return toInteger16(common::text::ReadStoredNumber(text).value);
}

int AddressByLastCharacter(const QString& text) {
    // "COM12" gives 12 here; its last character alone would give 2.
    if (const auto port = comPortNumber(text))
        return toInteger16(*port);
    if (text.isEmpty())
        return 0;
    // Just one character is read, so "16" gives 6 and "1A" gives 0.
    return common::text::ReadStoredNumber(text.right(1), common::text::AfterNumber::Nothing)
        .wholeNumber<int>({0, 9})
        .value_or(0);
}

int AddressByComOrNumber(const QString& text) {
    // The prefix decides: "COM3" gives port 3, while "16" is read whole as 16.
    return text.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) ? AddressByLastCharacter(text)
                                                                      : AddressByNumber(text);
}

int ReadAddress(AddressRule rule, const QString& text) {
    switch (rule) {
    case AddressRule::ByNumber:
        return AddressByNumber(text);
    case AddressRule::ByLastCharacter:
        return AddressByLastCharacter(text);
    case AddressRule::ByComOrNumber:
        return AddressByComOrNumber(text);
    case AddressRule::None:
        break;
    }
    return 0;
}

namespace {

// The member pointer picks which of the profile's address rules applies, so one model can be read
// differently in different roles.
RoleChoice choiceOf(int slot, const QString& description, AddressRule ModelProfile::*rule) {
    const QString model = common::schema::SlotModelCodeOf(slot, description);
    return {model, ProfileOf(model).*rule};
}

} // namespace

RoleChoice CalibratorChoice(const QString& d) {
    return choiceOf(1, d, &ModelProfile::calibratorAddress);
}

RoleChoice MeterChoice(const QString& d) {
    return choiceOf(2, d, &ModelProfile::meterAddress);
}

RoleChoice OscCalChoice(const QString& d) {
    return choiceOf(3, d, &ModelProfile::oscCalAddress);
}

int Calibrator982xVariant(const std::optional<QString>& serialNo) {
    const QString first4 = serialNo.value_or(QString()).left(4).leftJustified(4, QLatin1Char(' '));
    const double number = common::text::ReadStoredNumber(first4).value;
    // Serial number "1199123" is cut to 1199 and gives 1; "1200123" gives 2, as does "999", which
    // is padded with a blank.
    return number >= 1000 && number <= 1199 ? 1 : 2;
}

void ReadSystemInstruments(const std::vector<TraceabilityRow>& rows, StandardRoles& roles) {
    const auto row = [&rows](size_t index) -> const TraceabilityRow& {
        // With five rows, roles 01 to 05 are filled before the request for the sixth throws.
        if (index >= rows.size())
            throw StartupError{startuperror::NoCurrentRecord, QStringLiteral("No current record.")};
        return rows[index];
    };
    // Roles 01 to 03 need a description.
    const auto description = [](const TraceabilityRow& r) -> QString {
        if (!r.InstDescription)
            throw StartupError{startuperror::InvalidUseOfNull, QStringLiteral("Invalid use of Null")};
        return *r.InstDescription;
    };

    // 01 calibrator.
    {
        const TraceabilityRow& r = row(0);
        // Cleared before the description is checked, so a Null description leaves 0 here but the
        // earlier model code.
        roles.CalibratorAddress = 0;
        const RoleChoice choice = CalibratorChoice(description(r));
        roles.CalibratorModel = choice.model;
        const ModelProfile& profile = ProfileOf(choice.model);
        if (profile.reach == Reach::Serial)
            readInto(roles.CalibratorComPort, choice.rule, r.Address);
        else
            readInto(roles.CalibratorAddress, choice.rule, r.Address);
        if (profile.variantBySerial)
            roles.Calibrator982xVariant = Calibrator982xVariant(r.SerialNo);
    }
    // 02 reference meter.
    {
        const TraceabilityRow& r = row(1);
        roles.MeterAddress = 0;
        const RoleChoice choice = MeterChoice(description(r));
        roles.MeterModel = choice.model;
        readInto(roles.MeterAddress, choice.rule, r.Address);
    }
    // 03 oscilloscope calibrator.
    {
        const TraceabilityRow& r = row(2);
        roles.OscCalAddress = 0;
        const RoleChoice choice = OscCalChoice(description(r));
        roles.OscCalModel = choice.model;
        const Reach reach = ProfileOf(choice.model).reach;
        // This needs role 01 already read. The address text only has to be non-empty: its content
        // is not read, and the calibrator's port is copied.
        if (reach == Reach::CalibratorPort) {
            // The oscilloscope module sits in the multi-product calibrator.
            if (r.Address && !r.Address->isEmpty())
                roles.OscCalComPort = roles.CalibratorComPort;
        } else if (reach == Reach::Serial) {
            readInto(roles.OscCalComPort, choice.rule, r.Address);
        } else {
            readInto(roles.OscCalAddress, choice.rule, r.Address);
        }
    }
    // 04 to 07: an empty description is "None"; the address is read only for a match.
    const auto descriptionOrNone = [](const TraceabilityRow& r) {
        return r.InstDescription.value_or(QStringLiteral("None"));
    };
    {
        const TraceabilityRow& r = row(3);
        roles.TesterModel = common::schema::SlotModelCodeOf(4, descriptionOrNone(r));
        if (roles.TesterModel != common::schema::kNoModel)
            readInto(roles.TesterComPort, AddressRule::ByLastCharacter, r.Address);
    }
    {
        const TraceabilityRow& r = row(4);
        roles.BridgeModel = common::schema::SlotModelCodeOf(5, descriptionOrNone(r));
        if (roles.BridgeModel != common::schema::kNoModel)
            readInto(roles.BridgeAddress, AddressRule::ByNumber, r.Address);
    }
    {
        const TraceabilityRow& r = row(5);
        roles.Dpi515Model = common::schema::SlotModelCodeOf(6, descriptionOrNone(r));
        if (roles.Dpi515Model != common::schema::kNoModel)
            readInto(roles.Dpi515ComPort, AddressRule::ByLastCharacter, r.Address);
    }
    {
        const TraceabilityRow& r = row(6);
        // The model code is not stored for this role; it only decides whether the port is read.
        if (common::schema::SlotModelCodeOf(7, descriptionOrNone(r)) != common::schema::kNoModel)
            readInto(roles.Dpi415ComPort, AddressRule::ByLastCharacter, r.Address);
    }
}

} // namespace runval
