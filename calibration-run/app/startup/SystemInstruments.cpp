#include "calibration-run/app/startup/SystemInstruments.h"

#include "calibration-run/instruments/ports/ComPortMap.h"
#include "common/db/Database.h"

#include <cmath>
#include <initializer_list>

namespace runval {

namespace {

// A double assigned to a 16-bit integer: rounded half to even, refused beyond the range.
int toInteger16(double value) {
    const double rounded = std::nearbyint(value); // the default rounding mode is half to even
    if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0)
        throw StartupError{startuperror::Overflow, QStringLiteral("Overflow")};
    return static_cast<int>(rounded);
}

bool startsWithAny(const QString& text, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes)
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// Applies the address rule to `target` when the row's address field is set.
void readInto(int& target, AddressRule rule, const std::optional<QString>& address) {
    if (rule == AddressRule::None || !address)
        return;
    target = ReadAddress(rule, *address);
}

} // namespace

int AddressByNumber(const QString& text) {
    return toInteger16(common::db::val(text));
}

int AddressByLastCharacter(const QString& text) {
    if (const auto port = comPortNumber(text))
        return toInteger16(*port);
    if (text.isEmpty())
        return 0;
    const QChar last = text.back();
    return last.isDigit() && last.unicode() < 128 ? last.unicode() - '0' : 0;
}

int AddressByComOrNumber(const QString& text) {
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

RoleChoice CalibratorChoice(const QString& d) {
    using R = AddressRule;
    if (d.startsWith(QLatin1String("505")))
        return {QStringLiteral("5051"), R::None};
    if (d.startsWith(QLatin1String("982")))
        return {QStringLiteral("9822"), R::ByNumber};
    if (d.startsWith(QLatin1String("470")))
        return {QStringLiteral("4705"), R::ByNumber};
    if (startsWithAny(d, {"510", "513"}))
        return {QStringLiteral("5100"), R::ByNumber};
    if (d.startsWith(QLatin1String("550")))
        return {QStringLiteral("5500"), R::ByComOrNumber};
    if (d.startsWith(QLatin1String("570")))
        return {QStringLiteral("5700"), R::ByComOrNumber};
    if (d.startsWith(QLatin1String("910")))
        return {QStringLiteral("9100"), R::ByNumber};
    if (startsWithAny(d, {"840", "844", "845", "741", "744", "745"}))
        return {QStringLiteral("8405"), R::ByLastCharacter};
    if (d.startsWith(QLatin1String("DEM")))
        return {QStringLiteral("DEMO"), R::None};
    return {QStringLiteral("None"), R::None};
}

RoleChoice MeterChoice(const QString& d) {
    using R = AddressRule;
    struct Entry {
        std::initializer_list<const char*> prefixes;
        const char* model;
        R rule;
    };
    static const Entry table[] = {
        {{"505"}, "5051", R::None},
        {{"507"}, "5075", R::ByNumber},
        {{"345"}, "3458", R::ByNumber},
        {{"884"}, "8840", R::ByNumber},
        {{"127", "128"}, "1281", R::ByNumber},
        {{"324"}, "3245", R::ByNumber},
        {{"B90"}, "B905", R::ByNumber},
        {{"450"}, "4503", R::ByNumber},
        {{"344"}, "34401", R::ByComOrNumber},
        {{"200", "270"}, "2000K", R::ByNumber},
        {{"106"}, "1061", R::ByNumber},
        {{"199"}, "1992", R::ByNumber},
        {{"651"}, "6517", R::ByNumber},
        {{"190"}, "1906", R::ByLastCharacter},
        {{"495"}, "4950", R::ByNumber},
        {{"370"}, "3700", R::ByNumber},
        {{"DEM"}, "DEMO", R::None},
    };
    for (const Entry& e : table)
        if (startsWithAny(d, e.prefixes))
            return {QString::fromLatin1(e.model), e.rule};
    return {QStringLiteral("None"), R::None};
}

RoleChoice OscCalChoice(const QString& d) {
    using R = AddressRule;
    // "8400" takes no address of its own: its port is the calibrator's (see ReadSystemInstruments).
    if (startsWithAny(d, {"840", "740"}))
        return {QStringLiteral("8400"), R::None};
    if (d.startsWith(QLatin1String("860")))
        return {QStringLiteral("8600"), R::ByLastCharacter};
    if (d.startsWith(QLatin1String("505")))
        return {QStringLiteral("5051"), R::None};
    if (d.startsWith(QLatin1String("550")))
        return {QStringLiteral("5500"), R::None};
    if (d.startsWith(QLatin1String("980")))
        return {QStringLiteral("9803"), R::ByNumber};
    if (d.startsWith(QLatin1String("DEM")))
        return {QStringLiteral("DEMO"), R::None};
    return {QStringLiteral("None"), R::None};
}

int Calibrator982xVariant(const std::optional<QString>& serialNo) {
    const QString first4 = serialNo.value_or(QString()).left(4).leftJustified(4, QLatin1Char(' '));
    const double number = common::db::val(first4);
    return number >= 1000 && number <= 1199 ? 1 : 2;
}

void ReadSystemInstruments(const std::vector<TraceabilityRow>& rows, StandardRoles& roles) {
    const auto row = [&rows](size_t index) -> const TraceabilityRow& {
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
        roles.CalibratorAddress = 0;
        const RoleChoice choice = CalibratorChoice(description(r));
        roles.CalibratorModel = choice.model;
        if (choice.model == QLatin1String("8405"))
            readInto(roles.CalibratorComPort, choice.rule, r.Address);
        else
            readInto(roles.CalibratorAddress, choice.rule, r.Address);
        if (choice.model == QLatin1String("9822"))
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
        if (choice.model == QLatin1String("8400")) {
            // The oscilloscope module sits in the multi-product calibrator.
            if (r.Address && !r.Address->isEmpty())
                roles.OscCalComPort = roles.CalibratorComPort;
        } else if (choice.model == QLatin1String("8600")) {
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
        const QString d = descriptionOrNone(r);
        if (startsWithAny(d, {"850", "750"})) {
            roles.TesterModel = QStringLiteral("8500");
            readInto(roles.TesterComPort, AddressRule::ByLastCharacter, r.Address);
        } else {
            roles.TesterModel = QStringLiteral("None");
        }
    }
    {
        const TraceabilityRow& r = row(4);
        if (descriptionOrNone(r).startsWith(QLatin1String("B90"))) {
            roles.BridgeModel = QStringLiteral("B905");
            readInto(roles.BridgeAddress, AddressRule::ByNumber, r.Address);
        } else {
            roles.BridgeModel = QStringLiteral("None");
        }
    }
    {
        const TraceabilityRow& r = row(5);
        if (descriptionOrNone(r).startsWith(QLatin1String("DPI 515"))) {
            roles.Dpi515Model = QStringLiteral("DPI515");
            readInto(roles.Dpi515ComPort, AddressRule::ByLastCharacter, r.Address);
        } else {
            roles.Dpi515Model = QStringLiteral("None");
        }
    }
    {
        const TraceabilityRow& r = row(6);
        if (descriptionOrNone(r).startsWith(QLatin1String("DPI 415")))
            readInto(roles.Dpi415ComPort, AddressRule::ByLastCharacter, r.Address);
    }
}

} // namespace runval
