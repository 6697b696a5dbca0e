/*
 * Answers questions about the models of the laboratory's standards from one table of flagged model
 * numbers, and turns a register description into the model code for its slot. The table is built
 * on first use and only read afterwards. The yes/no questions scan it, but they match differently:
 * on the whole text, on any part of it, on its start, or on the first three characters of the
 * number. The slot codes come from separate prefix lists, so a new model may need an entry in both
 * places.
 */
#include "common/schema/StandardModels.h"

#include <algorithm>

namespace common::schema {

namespace {

// Every model number a program asks about. Fields not given are false.
std::vector<StandardModel> makeModels() {
    // Designated initialisers must follow the order in which the struct declares its fields. A row
    // without flags still counts, because IsStandardModelCode accepts every number listed here.
    // Row order does not affect any answer, since each question only asks whether some row fits.
    return {
        // The maker's multi-product calibrators and their oscilloscope modules.
        {.number = "8400",
         .oscilloscopeOption = true,
         .calibratorScopeModule = true,
         .downloadLetter = 'U',
         .makerExchange = true},
        {.number = "7400", .oscilloscopeOption = true, .calibratorScopeModule = true},
        {.number = "8430", .oscilloscopeOption = true},
        {.number = "8405", .makerExchange = true},
        {.number = "8406", .makerExchange = true},
        {.number = "8440", .makerExchange = true},
        {.number = "8441", .makerExchange = true},
        {.number = "8450", .makerExchange = true},
        {.number = "7410", .makerExchange = true},
        {.number = "7441", .makerExchange = true},
        {.number = "7450", .makerExchange = true},
        // The maker's oscilloscope and electrical test calibrators.
        {.number = "8600", .downloadLetter = 't', .makerExchange = true},
        {.number = "8500", .downloadLetter = 't', .makerExchange = true},
        {.number = "7500"},
        // Other makers' calibrators.
        {.number = "5500", .calibratorScopeModule = true, .deviatesResistance = true},
        {.number = "9100", .deviatesResistance = true},
        {.number = "4705"},
        {.number = "5100"},
        {.number = "5700"},
        {.number = "9822"},
        {.number = "9823"},
        {.number = "9803"},
        {.number = "5051"},
        // Reference meters, the bridge and the pressure controllers.
        {.number = "5075"},
        {.number = "8840"},
        {.number = "3458"},
        {.number = "3458A"},
        {.number = "1281"},
        {.number = "3245"},
        {.number = "B905"},
        {.number = "4503"},
        {.number = "34401"},
        {.number = "2000K"},
        {.number = "1061"},
        {.number = "1992"},
        {.number = "6517"},
        {.number = "1906"},
        {.number = "4950"},
        {.number = "3700"},
        {.number = "DPI515"},
        {.number = "DPI415"},
        // The demonstration standard.
        {.number = "DEMO"},
    };
}

// True when a model of the table for which `has` holds is named in `text` (anywhere, or at
// its start).
template <typename Has> bool names(const QString& text, Has has, bool atStart = false) {
    for (const StandardModel& m : StandardModels()) {
        // The flag is tested first, so a number without it cannot match by accident: "9100" in a
        // text says nothing about an oscilloscope option.
        if (!has(m))
            continue;
        const QLatin1String number(m.number);
        if (atStart ? text.startsWith(number) : text.contains(number))
            return true;
    }
    return false;
}

} // namespace

const std::vector<StandardModel>& StandardModels() {
    // A local static is built once, on the first call, even when several threads arrive together.
    // Callers may keep the reference for as long as the program runs.
    static const std::vector<StandardModel> models = makeModels();
    return models;
}

bool IsStandardModelCode(const QString& code) {
    // Equality is exact and case-sensitive, which is why "3458" and "3458A" each have their own
    // row.
    const auto& models = StandardModels();
    return std::any_of(models.begin(), models.end(),
                       [&](const StandardModel& m) { return code == QLatin1String(m.number); });
}

bool HasOscilloscopeOption(const QString& text) {
    return names(text, [](const StandardModel& m) { return m.oscilloscopeOption; });
}

bool IsLinkedOscilloscopeModule(const QString& description) {
    return names(description, [](const StandardModel& m) { return m.calibratorScopeModule; });
}

bool BeginsWithLinkedOscilloscopeModule(const QString& description) {
    return names(
        description, [](const StandardModel& m) { return m.calibratorScopeModule; }, true);
}

bool IsCalibratorScopeModuleEntry(const QString& description) {
    const auto& models = StandardModels();
    return std::any_of(models.begin(), models.end(), [&](const StandardModel& m) {
        // The text is rebuilt from the number, so the slot 3 entries of StandardSlots.cpp must
        // keep exactly this wording. "5500 Oscilloscope Calibration Module" matches; the same text
        // with anything added does not.
        return m.calibratorScopeModule &&
               description == QLatin1String(m.number) + QStringLiteral(" Oscilloscope Calibration Module");
    });
}

// Only rows with the letter 'U' are searched for. Every other name, even an unknown or empty one,
// falls through to "t", which is also the letter the table gives 8600 and 8500. A third letter in
// the table would need its own branch here.
QString DownloadCommandLetter(const QString& calibratorName) {
    for (const StandardModel& m : StandardModels())
        if (m.downloadLetter == 'U' && calibratorName.contains(QLatin1String(m.number)))
            return QStringLiteral("U");
    return QStringLiteral("t");
}

bool DeviatesResistance(const QString& calibratorModel) {
    const auto& models = StandardModels();
    return std::any_of(models.begin(), models.end(), [&](const StandardModel& m) {
        return m.deviatesResistance && calibratorModel == QLatin1String(m.number);
    });
}

bool IsMakerExchangeType(const QString& typeCode) {
    const auto& models = StandardModels();
    // Several models share one type code: "840" is true through 8400, 8405 and 8406. "750" is
    // false, because the 7500 row lacks the flag.
    return typeCode.size() == 3 && std::any_of(models.begin(), models.end(), [&](const StandardModel& m) {
               return m.makerExchange && QLatin1String(m.number).left(3) == typeCode;
           });
}

const std::vector<SlotModelCode>& SlotModelCodes(int slot) {
    // The same prefix can mean different models in different slots: "840" gives "8405" here but
    // "8400" among the oscilloscope calibrators. Within a slot no prefix begins another, so the
    // order of entries decides nothing until an overlapping prefix is added.
    static const std::vector<SlotModelCode> calibrators{
        {{"505"}, "5051"}, {{"982"}, "9822"},
        {{"470"}, "4705"}, {{"510", "513"}, "5100"},
        {{"550"}, "5500"}, {{"570"}, "5700"},
        {{"910"}, "9100"}, {{"840", "844", "845", "741", "744", "745"}, "8405"},
        {{"DEM"}, "DEMO"},
    };
    static const std::vector<SlotModelCode> meters{
        {{"505"}, "5051"},        {{"507"}, "5075"},         {{"345"}, "3458"}, {{"884"}, "8840"},
        {{"127", "128"}, "1281"}, {{"324"}, "3245"},         {{"B90"}, "B905"}, {{"450"}, "4503"},
        {{"344"}, "34401"},       {{"200", "270"}, "2000K"}, {{"106"}, "1061"}, {{"199"}, "1992"},
        {{"651"}, "6517"},        {{"190"}, "1906"},         {{"495"}, "4950"}, {{"370"}, "3700"},
        {{"DEM"}, "DEMO"},
    };
    // The 8400 and 7400 modules work through the slot-1 calibrator.
    static const std::vector<SlotModelCode> oscilloscopeCalibrators{
        {{"840", "740"}, "8400"}, {{"860"}, "8600"}, {{"505"}, "5051"},
        {{"550"}, "5500"},        {{"980"}, "9803"}, {{"DEM"}, "DEMO"},
    };
    static const std::vector<SlotModelCode> testCalibrators{{{"850", "750"}, "8500"}};
    static const std::vector<SlotModelCode> bridges{{{"B90"}, "B905"}};
    static const std::vector<SlotModelCode> pressureControllers{{{"DPI 515"}, "DPI515"}};
    static const std::vector<SlotModelCode> pressureIndicators{{{"DPI 415"}, "DPI415"}};
    // The function returns a reference, so even the empty answer must be an object that outlives
    // the call.
    static const std::vector<SlotModelCode> none;
    switch (slot) {
    case 1:
        return calibrators;
    case 2:
        return meters;
    case 3:
        return oscilloscopeCalibrators;
    case 4:
        return testCalibrators;
    case 5:
        return bridges;
    case 6:
        return pressureControllers;
    case 7:
        return pressureIndicators;
    default:
        return none;
    }
}

// In slot 2, "1271 Multimeter" begins with "127" and so yields "1281". An empty description, or
// "** NONE **", begins with no prefix and yields kNoModel.
QString SlotModelCodeOf(int slot, const QString& description) {
    for (const SlotModelCode& entry : SlotModelCodes(slot))
        for (const QString& prefix : entry.prefixes)
            if (description.startsWith(prefix))
                return entry.model;
    return kNoModel;
}

} // namespace common::schema
