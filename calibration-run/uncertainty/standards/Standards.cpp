/*
 * Turns register rows into the values a run works with: a standard's value text, its model code
 * and its bus address or port. Each lookup builds its own SetupRegister, so nothing is cached
 * between calls and a changed register is seen at the next one. SelectStandard and
 * GetStandardValue follow a row to the shared copy, while LoadStandardAddress stays with the local
 * row. Results go to the caller or into the run's CurrentTest and Roles, which keep their former
 * contents when a lookup finds nothing.
 */
#include "calibration-run/uncertainty/standards/Standards.h"

#include "calibration-run/context/RunContext.h"

#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/uncertainty/standards/SetupRegister.h"
#include "common/db/Database.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <limits>

namespace runval {

namespace {

const QString kDescription = QStringLiteral("INST_DESCRIPTION");
const QString kValue = QStringLiteral("VALUE");
const QString kAddress = QStringLiteral("IEEE\\RS232");

// Cuts the fraction off and gives 0 for anything outside the 16-bit range: 3.9 becomes 3, 40000
// becomes 0.
int wholeNumber(double value) {
    if (!std::isfinite(value))
        return 0;
    const double t = std::trunc(value);
    if (t > std::numeric_limits<short>::max() || t < std::numeric_limits<short>::min())
        return 0;
    return static_cast<int>(t);
}

} // namespace

StandardsRegister::StandardsRegister(TestRun& ctx) : ctx_(ctx) {}

QString StandardsRegister::slotKey(int slot) {
    QString key = QString::number(slot);
    if (slot <= 9)
        key.prepend(QLatin1Char('0'));
    return key.right(5);
}

QString StandardsRegister::modelCodeFor(const QString& description) {
    return ModelCodeOfDescription(description);
}

QString StandardsRegister::serverSetupDatabasePath(const QString& resultsPath) {
    return runval::serverSetupDatabasePath(resultsPath);
}

int StandardsRegister::addressNumber(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype com = t.indexOf(QLatin1String("COM"), 0, Qt::CaseInsensitive);
    // Reading starts after the three letters, wherever they stand in the text, so "COM12" is read
    // as "12".
    if (com >= 0)
        return wholeNumber(common::text::ReadStoredNumber(QStringView(t).mid(com + 3)).value);
    return wholeNumber(common::text::ReadStoredNumber(t).value);
}

QString StandardsRegister::SelectStandard(int slot, bool makeCurrent) {
    QString result = QStringLiteral("*");
    SetupRegister reg(*ctx_.Program.Databases, ctx_.Program.Paths.DataPath, ctx_.Program.Paths.ResultsPath);
    const auto entry = reg.find(slotKey(slot));
    // The second test catches a local row that points at the shared copy when no row was found
    // there.
    if (!entry || !entry->source)
        return result;
    const common::repositories::TraceabilityRecord& source = *entry->source;
    const QString description = SetupRegister::field(source, kDescription);
    if (!SetupRegister::isNullField(source, kValue)) {
        const QString value = SetupRegister::field(source, kValue);
        // Blanks alone count as no value and leave the "*", but a value that has text is returned
        // untrimmed.
        if (!value.trimmed().isEmpty())
            result = value;
    }
    // Without a description neither the model code nor the address changes. With one, an empty
    // address still lets the model code change and keeps the old MeterAddress.
    if (makeCurrent && !description.isEmpty()) {
        ctx_.CurrentTest.ModelCode = modelCodeFor(description);
        const QString address = SetupRegister::field(source, kAddress);
        if (!address.isEmpty())
            ctx_.Roles.MeterAddress = addressNumber(address);
    }
    return result;
}

void StandardsRegister::LoadStandardAddress(int role) {
    if (role < 1 || role > 7)
        return;
    // Only the local row is read below, so no results path is given.
    SetupRegister reg(*ctx_.Program.Databases, ctx_.Program.Paths.DataPath, QString());
    const auto row = reg.localRow(QStringLiteral("0") + QString::number(role));
    if (!row)
        return;
    const QString text = SetupRegister::field(*row, kAddress);
    if (text.isEmpty())
        return;
    const bool serial = text.contains(QLatin1String("COM"), Qt::CaseInsensitive);
    const int number = addressNumber(text);
    StandardRoles& r = ctx_.Roles;
    switch (role) {
    // The address text decides between the two fields. "COM3" sets the port to 3 and leaves the
    // bus address as it was; a text without "COM" does the reverse.
    case 1:
        (serial ? r.CalibratorComPort : r.CalibratorAddress) = number;
        break;
    case 2:
        r.MeterAddress = number;
        break;
    case 3:
        (serial ? r.OscCalComPort : r.OscCalAddress) = number;
        break;
    case 4:
        r.TesterComPort = number;
        break;
    case 5:
        r.BridgeAddress = number;
        break;
    case 6:
        r.Dpi515ComPort = number;
        break;
    case 7:
        r.Dpi415ComPort = number;
        break;
    default:
        break;
    }
}

QString StandardsRegister::GetStandardValue(int slot, QString& value) {
    SetupRegister reg(*ctx_.Program.Databases, ctx_.Program.Paths.DataPath, ctx_.Program.Paths.ResultsPath);
    const auto entry = reg.find(slotKey(slot));
    if (!entry || !entry->source)
        return {};
    const common::repositories::TraceabilityRecord& source = *entry->source;
    if (!SetupRegister::isNullField(source, kValue)) {
        const QString v = SetupRegister::field(source, kValue);
        // A local value loses its outer blanks, while one from the shared copy is passed on
        // exactly as stored.
        if (!v.isEmpty())
            value = entry->onServer ? v : v.trimmed();
    }
    return SetupRegister::field(source, kDescription);
}

} // namespace runval
