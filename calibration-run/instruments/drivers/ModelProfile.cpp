/*
 * Answers what the program must know about a model code: how the standard is reached, where its
 * address comes from, and which screens, waits and special steps it takes. Most of this sits in
 * one constant table, which ProfileOf searches through a hash built on first use, with a default
 * profile for codes it does not find. Several small tests beside it look at the spelling of a code
 * and never consult the table, so a new model may need a change in both places. Two further
 * functions turn a description or a model word into a model code or a family.
 */
#include "calibration-run/instruments/drivers/ModelProfile.h"

#include "common/schema/StandardModels.h"

#include <QHash>
#include <QStringList>

namespace runval {

namespace {

using A = AddressRule;

// One row per model code the roles can hold. Fields not given keep the default profile's
// value (ModelProfile.h).
std::vector<ModelProfile> makeTable() {
    // Designated initialisers must follow the order in which ModelProfile declares its fields, so
    // moving a field there can stop this table from compiling. Each code may stand only once:
    // ProfileOf's hash would let a later row replace an earlier one. A row with nothing but a
    // code, such as "4705", behaves like the default profile. The 34401's serialBelowAddress = 7
    // has its counterpart in readMeter, which tests for addresses up to 6.
    return {
        {.code = "None",
         .reach = Reach::None,
         .calibratorAddress = A::None,
         .meterAddress = A::None,
         .oscCalAddress = A::None},
        {.code = "DEMO",
         .reach = Reach::Demo,
         .calibratorAddress = A::None,
         .meterAddress = A::None,
         .oscCalAddress = A::None,
         .readingScreen = true,
         .readerFree = true},
        // The instrument on the digital I/O card: meter, calibrator and oscilloscope output.
        {.code = "5051",
         .reach = Reach::DioCard,
         .calibratorAddress = A::None,
         .meterAddress = A::None,
         .oscCalAddress = A::None,
         .readingScreen = true,
         .primedFirstReading = true,
         .rampStepSeconds = 0.1,
         .scopeCalibrator = true},
        // Reference meters.
        {.code = "5075", .readingScreen = true, .primedFirstReading = true},
        {.code = "8840", .readingScreen = true, .primedFirstReading = true},
        {.code = "3458", .readingScreen = true, .primedFirstReading = true},
        {.code = "1281", .readingScreen = true, .primedFirstReading = true},
        {.code = "3245", .readingScreen = true, .primedFirstReading = true},
        {.code = "B905", .readingScreen = true, .primedFirstReading = true},
        {.code = "4503", .readingScreen = true, .primedFirstReading = true},
        // On RS232 at the low addresses, which are its COM port.
        {.code = "34401",
         .meterAddress = A::ByComOrNumber,
         .readingScreen = true,
         .readerFreeUpToAddress = 2,
         .screenPort = ScreenPort::Meter,
         .serialBelowAddress = 7,
         .primedFirstReading = true},
        {.code = "2000K", .readingScreen = true},
        {.code = "1061", .readingScreen = true},
        {.code = "1992", .readingScreen = true},
        {.code = "6517", .readingScreen = true},
        {.code = "1906",
         .reach = Reach::Serial,
         .meterAddress = A::ByLastCharacter,
         .readingScreen = true,
         .readerFree = true,
         .screenPort = ScreenPort::Meter,
         .portLinesOff = true,
         .readingWaitSeconds = 0.2},
        {.code = "4950", .readingScreen = true, .readerFree = true, .primedFirstReading = true},
        {.code = "3700", .readingScreen = true, .readerFree = true, .primedFirstReading = true},
        // Calibrators.
        {.code = "9822", .variantBySerial = true, .rampStepSeconds = 0.5},
        {.code = "4705"},
        {.code = "5100"},
        {.code = "5500",
         .calibratorAddress = A::ByComOrNumber,
         .oscCalAddress = A::None,
         .scopeCalibrator = true,
         .scopeInCalibratorSlot = true},
        {.code = "5700", .calibratorAddress = A::ByComOrNumber},
        {.code = "9100", .rampStepSeconds = 0.3},
        // The maker's multi-product calibrator, and its oscilloscope module on its port.
        {.code = "8405",
         .reach = Reach::Serial,
         .calibratorAddress = A::ByLastCharacter,
         .ownColdJunction = true,
         .yesNoSetUps = true,
         .passiveStandards = PassiveStandards::Precision,
         .localAfterSaveFromFirmware = 11.3f},
        {.code = "8400",
         .reach = Reach::CalibratorPort,
         .oscCalAddress = A::None,
         .readingScreen = true,
         .readerFree = true,
         .screenPort = ScreenPort::Calibrator,
         .screenSetUp = ScreenSetUp::PortOnly,
         .readingWaitSeconds = 1,
         .scopeCalibrator = true,
         .simpleScopeCalibrator = true,
         .scopeInCalibratorSlot = true},
        // Oscilloscope calibrators.
        {.code = "8600",
         .reach = Reach::Serial,
         .oscCalAddress = A::ByLastCharacter,
         .scopeCalibrator = true,
         .simpleScopeCalibrator = true},
        {.code = "9803", .scopeCalibrator = true},
        // The maker's electrical test calibrator: it sets and holds its own output.
        {.code = "8500",
         .reach = Reach::Serial,
         .readingScreen = true,
         .readerFree = true,
         .screenPort = ScreenPort::Tester,
         .screenSetUp = ScreenSetUp::Output,
         .readingWaitSeconds = 0.5,
         .peakHold = true,
         .readsLoadCurrent = true,
         .readingRole = StandardRole::Tester,
         .rampsHighVoltage = false,
         .passiveStandards = PassiveStandards::Bond},
        // The pressure controller: it waits for its set point.
        {.code = "DPI515",
         .reach = Reach::Serial,
         .readingScreen = true,
         .screenPort = ScreenPort::Dpi515,
         .screenSetUp = ScreenSetUp::Output,
         .readingWaitSeconds = 1,
         .readingRole = StandardRole::Dpi515},
    };
}

} // namespace

// The table is built on the first call, exactly once even with several threads, and is not changed
// afterwards. ProfileOf depends on that, since it keeps pointers to the rows, and a vector that
// grew could move them.
const std::vector<ModelProfile>& ModelProfiles() {
    static const std::vector<ModelProfile> table = makeTable();
    return table;
}

// The match is exact and case-sensitive. A code without a row gets the default profile, so callers
// need no test for a missing entry. The reference points into static storage and stays valid while
// the program runs.
const ModelProfile& ProfileOf(const QString& modelCode) {
    static const ModelProfile fallback;
    static const QHash<QString, const ModelProfile*> byCode = [] {
        QHash<QString, const ModelProfile*> h;
        // `p` has to be a reference: the hash stores its address, and a loop copy would be gone
        // after each turn.
        for (const ModelProfile& p : ModelProfiles())
            h.insert(QString::fromLatin1(p.code), &p);
        return h;
    }();
    // The default argument gives the dereference a target for an unknown code too.
    return *byCode.value(modelCode, &fallback);
}

// Only the first three letters count, in either case, so "Demo" and "DEMO 2" both pass, whereas
// ProfileOf finds the demo row only under exactly "DEMO".
bool DemoModel(const QString& modelCode) {
    return modelCode.left(3).compare(QLatin1String("DEM"), Qt::CaseInsensitive) == 0;
}

// Same kind of prefix test: "None" and "NONE" pass. A code shorter than three letters does not, so
// a blank model is not recognised here as no model.
bool NoModel(const QString& modelCode) {
    return modelCode.left(3).compare(QLatin1String("Non"), Qt::CaseInsensitive) == 0;
}

// Goes by the spelling alone and accepts whatever starts with "505". RolesUseDioCard instead asks
// the profile's reach, which only the "5051" row sets to the card.
bool DioCardModel(const QString& modelCode) {
    return modelCode.startsWith(QLatin1String("505"));
}

bool MakerCalibratorType(const QString& typeCode) {
    return common::schema::IsMakerExchangeType(typeCode);
}

// Looks at the calibrator, meter and oscilloscope calibrator roles only; one of them on the card
// is enough. The list holds pointers so that the model strings are not copied.
bool RolesUseDioCard(const StandardRoles& roles) {
    for (const QString* m : {&roles.CalibratorModel, &roles.MeterModel, &roles.OscCalModel})
        if (ProfileOf(*m).reach == Reach::DioCard)
            return true;
    return false;
}

// Works in two steps. The first four characters either name a product family, whose common code
// replaces the description, or leave it whole; then a few models lose what follows their number.
// So "8441A" gives "8400", "7500" gives "8500", "6517B" gives "6517", and "5500A" comes back
// unchanged.
QString ModelCodeOfDescription(const QString& description) {
    static const QStringList multiProduct = {
        QStringLiteral("8405"), QStringLiteral("8440"), QStringLiteral("8450"), QStringLiteral("8441"),
        QStringLiteral("8406"), QStringLiteral("7450"), QStringLiteral("7441"), QStringLiteral("7410")};
    const QString first = description.left(4);
    QString code;
    if (multiProduct.contains(first))
        code = QStringLiteral("8400");
    else if (first == QLatin1String("8500") || first == QLatin1String("7500"))
        code = QStringLiteral("8500");
    else
        code = description;
    // Taken from `code`, not from the description, so the family codes set above pass through the
    // remaining tests unchanged.
    const QString head = code.left(4);
    if (head == QLatin1String("6517") || head == QLatin1String("1992") || head == QLatin1String("5075"))
        return head;
    // The head holds four characters, so this five-digit model is recognised by its first four and
    // its full code has to be written out: "34401A" gives "34401".
    if (head == QLatin1String("3440"))
        return QStringLiteral("34401");
    return code;
}

bool ScopeDescriptionInCalibratorSlot(const QString& description) {
    return common::schema::BeginsWithLinkedOscilloscopeModule(description);
}

// Blanks around the model and its case do not matter, but the rest must match in full: " 5080pat "
// passes, "5080" does not.
bool UnitTakesCertificateNumber(const QString& unitModel) {
    const QString model = unitModel.trimmed().toUpper();
    return model == QLatin1String("5080PAT") || model == QLatin1String("6080PAT");
}

// Compares the whole word, case included, so a variant with a suffix needs an entry of its own, as
// "8441A" has. "3458" without its "A" gives None. Several words can lead to one family: "8440",
// "8441" and "8441A" share M8440, and "7500" goes with "8500".
AutoLineFamily AutoLineFamilyOf(const QString& modelWord) {
    using F = AutoLineFamily;
    struct Entry {
        const char* word;
        AutoLineFamily family;
    };
    static const Entry entries[] = {{"8450", F::M8450},   {"7450", F::M7450},  {"8440", F::M8440},
                                    {"8441", F::M8440},   {"8441A", F::M8440}, {"7441", F::M7441},
                                    {"8405", F::M8405},   {"8406", F::M8405},  {"8406A", F::M8405},
                                    {"7410", F::M7410},   {"8500", F::M8500},  {"7500", F::M8500},
                                    {"3458A", F::M3458A}, {"9823", F::M9823},  {"5075", F::M5075}};
    for (const Entry& e : entries)
        if (modelWord == QLatin1String(e.word))
            return e.family;
    return F::None;
}

} // namespace runval
