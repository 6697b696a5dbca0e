/*
 * Works out, without touching any port, which commands put a meter into a test's function, range
 * and resolution. planRange finds the model's row, chooseRange turns the test's function word and
 * range name into the model's own codes, and planRangeSteps writes them in the model's syntax as a
 * list of sends, pauses and clears. The two bridge models skip the tables and get fixed commands
 * from planBridgeRange. Settings a table model lacks do not stop the plan: fallback codes take
 * their place and the plan is marked refused, with a text for the box. The tables are constant and
 * shared by all calls.
 */
#include "calibration-run/instruments/drivers/MeterRanges.h"

#include "common/text/ControlChars.h"

#include <initializer_list>
#include <utility>

namespace runval {

namespace {

using common::CR;

// A range value and the names that select it, blank separated.
struct RangeRow {
    // Text put into the command as it stands, so it may be a number ("10E-3"), a range code ("R5")
    // or a whole command ("RANGE 0").
    const char* value;
    const char* names;
};

class RangeTable {
public:
    // A default-built table is empty, which rangeGroupTable reads as "this model has no such
    // table".
    RangeTable() = default;
    RangeTable(std::initializer_list<RangeRow> rows, const char* fallback)
        : fallback_(QLatin1String(fallback)) {
        // Each row is flattened into one pair per name: {"10", "2V 3V 10V"} becomes three pairs,
        // all with the value "10". Because blanks separate the names, a name cannot contain one.
        for (const RangeRow& row : rows)
            for (const QString& name :
                 QString::fromLatin1(row.names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                names_.push_back({name, QLatin1String(row.value)});
    }
    bool empty() const { return names_.empty(); }
    // The value of a name, matched exactly; nullopt when the table lacks it.
    std::optional<QString> find(const QString& name) const {
        // Searched in the order written, so the first of two equal names wins. The comparison is
        // case-sensitive: "1kV" and "1KV" are different names.
        for (const auto& [known, value] : names_)
            if (known == name)
                return value;
        return std::nullopt;
    }
    // The value to send when find has no match; chooseRange marks the choice as refused whenever
    // it uses it.
    const QString& fallback() const { return fallback_; }

private:
    std::vector<std::pair<QString, QString>> names_;
    QString fallback_;
};

// Maps a function word of the test, such as "DCV", to the model's own code for it. Two words may
// share a code, as OHMS and OHMS4 do on the 1061.
struct MeterFunctionRow {
    const char* word;
    const char* code;
    const char* extra = ""; // the 3458A's extra command, the 1271/1281's resistance filter
};

// What happens to a range name ending in "4" under OHMS. FourWire cuts the 4 and changes the
// function to OHMS4, CutOnly cuts it and stays with OHMS, and None leaves both alone.
enum class RangeFold { FourWire, CutOnly, None };

// One meter model's row. The rows below fill these fields by position, so moving or inserting a
// field shifts the values of every row; a new one belongs at the end with a default, like the two
// flags.
struct RangeModel {
    const char* code;
    const char* title;   // the refusal box's title
    const char* boxName; // the model as line 3 of the box names it
    RangeFold fold;
    // A word missing from this list is refused, whatever the range.
    std::vector<MeterFunctionRow> functions;
    MeterFunctionRow refused; // the refusal pair: the code of a refused word...
    const char* refusedRange; // ...and its range value
    RangeTable voltage;
    // Left empty, ACV uses the voltage table above.
    RangeTable acVoltage; // when the model has a table of its own for "ACV"
    RangeTable current;
    RangeTable resistance;
    RangeTable capacitance;
    bool beep = false;      // the refusal sends "SYST:BEEP;SYST:BEEP" before the box
    bool trimRange = false; // blanks round the range name are cut after the fold
};

// ---- the tables ----

const RangeTable k3458Voltage{{{"0.11", "3mV 10mV 20mV 30mV 100mV 0.1V"},
                               {"1", "200mV 300mV 0.2V 0.3V 1V"},
                               {"10", "2V 3V 10V"},
                               {"100", "20V 30V 100V"},
                               {"1000", "200V 300V 1000V 1kV 3kV 3000V"}},
                              "1000"};
// There is no 3A row here, so "3A" on the 3458 is refused and the fallback "1" is sent; the 34401
// table below does take it.
const RangeTable k3458Current{{{"10E-6", "3uA 10uA"},
                               {"100E-6", "20uA 30uA 100uA"},
                               {"1E-3", "200uA 300uA 1mA"},
                               {"10E-3", "2mA 3mA 10mA"},
                               {"100E-3", "20mA 30mA 100mA 0.1A"},
                               {"1", "200mA 300mA 0.2A 0.3A 1A"}},
                              "1"};
// Used by the 34401 and 2000K rows too, so an edit here changes three models.
const RangeTable k3458Resistance{{{"10", "30mR 100mR 200mR 300mR 1R 2R 3R 10R"},
                                  {"100", "20R 30R 100R"},
                                  {"1000", "200R 300R 1kR"},
                                  {"10E3", "2kR 3kR 10kR"},
                                  {"100E3", "20kR 30kR 100kR"},
                                  {"1E6", "200kR 300kR 1MR"},
                                  {"1E7", "2MR 3MR 10MR"},
                                  {"1E8", "20MR 30MR 100MR"},
                                  {"1E9", "1GR"}},
                                 "100E6"};
// Differs from the 3458 table in its lowest value, 0.1 instead of 0.11, and in accepting 700V and
// 750V.
const RangeTable k34401Voltage{{{"0.1", "3mV 10mV 20mV 30mV 100mV 0.1V"},
                                {"1", "200mV 300mV 0.2V 0.3V 1V"},
                                {"10", "2V 3V 10V"},
                                {"100", "20V 30V 100V"},
                                {"1000", "200V 300V 700V 750V 1000V 1kV 3kV 3000V"}},
                               "1000"};
// Shared with the 2000K.
const RangeTable k34401Current{{{"10E-6", "3uA 10uA"},
                                {"100E-6", "20uA 30uA 100uA"},
                                {"1E-3", "200uA 300uA 1mA"},
                                {"10E-3", "2mA 3mA 10mA"},
                                {"100E-3", "20mA 30mA 100mA 0.1A"},
                                {"1", "200mA 300mA 0.2A 0.3A 1A"},
                                {"3", "3A"}},
                               "1"};
// Names from 200V up to 3000V all select 750, the highest value in this table.
const RangeTable k2000Voltage{{{"0.1", "3mV 10mV 20mV 30mV 100mV 0.1V"},
                               {"1", "200mV 300mV 0.2V 0.3V 1V"},
                               {"10", "2V 3V 10V"},
                               {"100", "20V 30V 100V"},
                               {"750", "200V 300V 700V 750V 1000V 1kV 3kV 3000V"}},
                              "750"};
// Function words of the 34401 and 2000K. The code follows "CONF:" and, on the 2000K, also begins
// the range command, as in "VOLT:DC:RANG 10". FREQ belongs to no range table, so its range value
// stays empty.
const std::vector<MeterFunctionRow> kScpiFunctions{{"DCV", "VOLT:DC"}, {"ACV", "VOLT:AC"}, {"DCI", "CURR:DC"},
                                                   {"ACI", "CURR:AC"}, {"OHMS", "RES"},    {"OHMS4", "FRES"},
                                                   {"FREQ", "FREQ"}};

// Built on the first call and kept for the life of the program, so pointers to its rows stay
// valid. The rows copy the tables above, so the first call must come after this file's globals are
// constructed. A new model needs a branch in planRangeSteps as well as a row, or its function and
// range are never sent.
const std::vector<RangeModel>& meterRangeTables() {
    static const std::vector<RangeModel> all{
        {"3458",
         "HP/Agilent 3458A",
         "HP/Agilent 3458A",
         RangeFold::FourWire,
         {{"DCV", "DCV"},
          {"ACV", "ACV", "SETACV SYNC"},
          {"DCI", "DCI"},
          {"ACI", "ACI"},
          {"OHMS", "OHM"},
          {"OHMS4", "OHMF"},
          {"FREQ", "FREQ AUTO,0.0001", "ACBAND 20,25000"}},
         {"", "DCV"},
         "1000",
         k3458Voltage,
         {},
         k3458Current,
         k3458Resistance,
         {},
         false},
        {"34401",
         "HP/Agilent 34401A",
         "HP/Agilent 34401A",
         RangeFold::FourWire,
         kScpiFunctions,
         {"", "VOLT:DC"},
         "1000",
         k34401Voltage,
         {},
         k34401Current,
         k3458Resistance,
         {},
         true},
        {"2000K",
         "Keithley 2000",
         "Keithley 2000",
         RangeFold::FourWire,
         kScpiFunctions,
         {"", "VOLT:DC"},
         "1000",
         k2000Voltage,
         {},
         k34401Current,
         k3458Resistance,
         {},
         true},
        {"1281",
         "Wavetek 1271/1281",
         "1271/1281",
         RangeFold::FourWire,
         {{"DCV", "DCV"},
          {"ACV", "ACV"},
          {"DCI", "DCI"},
          {"ACI", "ACI"},
          {"OHMS", "OHMS", "TWR"},
          {"OHMS4", "OHMS", "FWR"}},
         {"", "DCV"},
         "1000",
         {{{"0.1", "3mV 10mV 20mV 30mV 100mV 0.1V"},
           {"1", "200mV 300mV 0.2V 0.3V 1V"},
           {"10", "2V 3V 10V"},
           {"100", "20V 30V 100V"},
           {"1000", "200V 300V 1000V 1kV"}},
          "1000"},
         {},
         {{{"0.0001", "3uA 10uA 20uA 30uA 100uA"},
           {"0.001", "200uA 300uA 1mA"},
           {"0.01", "2mA 3mA 10mA"},
           {"0.1", "20mA 30mA 100mA 0.1A"},
           {"1", "200mA 300mA 0.2A 0.3A 1A"}},
          "1"},
         {{{"100", "30mR 100mR 200mR 300mR 1R 2R 3R 10R 20R 30R 100R"},
           {"1000", "200R 300R 1kR"},
           {"10000", "2kR 3kR 10kR"},
           {"100000", "20kR 30kR 100kR"},
           {"1000000", "200kR 300kR 1MR"},
           {"10000000", "2MR 3MR 10MR"}},
          "100E6"},
         {},
         false},
        {"8840",
         "8840",
         "8840",
         RangeFold::FourWire,
         {{"DCV", "F1"}, {"ACV", "F2"}, {"OHMS", "F3"}, {"OHMS4", "F4"}, {"DCI", "F5"}, {"ACI", "F6"}},
         {"", "F1"},
         "R5",
         {{{"R1", "3mV 10mV 20mV 30mV 100mV 0.1V"},
           {"R2", "200mV 300mV 0.2V 0.3V 1V"},
           {"R3", "2V 3V 10V"},
           {"R4", "20V 30V 100V"},
           {"R5", "200V 300V 1000V 1kV"}},
          "R5"},
         {},
         {{{"R4", "3uA 10uA 20uA 30uA 100uA 200uA 300uA 1mA 2mA 3mA 10mA 20mA 30mA 100mA 0.1A 200mA 300mA"},
           {"R5", "0.2A 0.3A 1A 2A"}},
          "R5"},
         {{{"R1", "30mR 100mR 200mR 300mR 1R 2R 3R 10R 20R 30R 100R"},
           {"R2", "200R 300R 1kR"},
           {"R3", "2kR 3kR 10kR"},
           {"R4", "20kR 30kR 100kR"},
           {"R5", "200kR 300kR 1MR"},
           {"R6", "2MR 3MR 10MR"}},
          "R6"},
         {},
         false},
        {"1061",
         "Datron 1061/1071",
         "1061/1071",
         RangeFold::FourWire,
         {{"DCV", "F3"}, {"ACV", "F2"}, {"DCI", "F5"}, {"ACI", "F4"}, {"OHMS", "F1"}, {"OHMS4", "F1"}},
         {"", "F3"},
         "R7",
         {{{"R2", "3mV 10mV 20mV 30mV 100mV 0.1V"},
           {"R3", "200mV 300mV 0.2V 0.3V 1V"},
           {"R4", "2V 3V 10V"},
           {"R5", "20V 30V 100V"},
           {"R6", "200V 300V"},
           {"R7", "1000V 1kV"}},
          "R7"},
         {},
         {{{"R2", "3uA 10uA 20uA 30uA 100uA 200uA 300uA"},
           {"R3", "1mA 2mA 3mA"},
           {"R4", "10mA"},
           {"R5", "20mA 30mA 100mA 0.1A"},
           {"R6", "200mA 300mA 0.2A 0.3A 1A"}},
          "R6"},
         {{{"R1", "30mR 100mR 200mR 300mR 1R 2R 3R 10R"},
           {"R2", "20R 30R 100R"},
           {"R3", "200R 300R 1kR"},
           {"R4", "2kR 3kR 10kR"},
           {"R5", "20kR 30kR 100kR"},
           {"R6", "200kR 300kR 1MR"},
           {"R7", "2MR 3MR 10MR"}},
          "R7"},
         {},
         false},
        {"4950",
         "Wavetek 4950",
         "4950",
         RangeFold::CutOnly,
         {{"DCV", "DCV"},
          {"ACV", "ACV"},
          {"DCI", "DCI"},
          {"ACI", "ACI"},
          {"OHMS", "OHMS"},
          {"OHMS4", "OHMS"}},
         {"", "DCV"},
         "1000",
         {{{"0.1", "100mV"}, {"1", "1V"}, {"10", "10V"}, {"100", "100V"}, {"1000", "1000V 1kV"}}, "1000"},
         {{{"0.001", "1mV"},
           {"0.01", "10mV"},
           {"0.1", "100mV"},
           {"1", "1V"},
           {"10", "10V"},
           {"100", "100V"},
           {"1000", "1000V 1kV"}},
          "1000"},
         {{{"0.0001", "100uA"},
           {"0.001", "1mA"},
           {"0.01", "10mA"},
           {"0.1", "100mA"},
           {"1", "1A"},
           {"10", "10A"}},
          "1"},
         {{{"10", "10R"},
           {"100", "100R"},
           {"1000", "1kR"},
           {"10000", "10kR"},
           {"100000", "100kR"},
           {"1000000", "1MR"},
           {"10000000", "10MR"},
           {"100000000", "100MR"}},
          "100E6"},
         {},
         false},
        {"4503",
         "4503",
         "4503",
         RangeFold::FourWire,
         {{"DCV", "F1"}, {"ACV", "F2"}, {"DCI", "F5"}, {"ACI", "F6"}, {"OHMS", "F3"}, {"OHMS4", "F3"}},
         {"", "F1"},
         "",
         {{{"R1", "3mV 10mV 20mV 30mV 100mV 0.1V 200mV 300mV 0.2V 0.3V"},
           {"R2", "1V 2V 3V"},
           {"R3", "10V 20V 30V"},
           {"R4", "100V 200V 300V"},
           {"R5", "1000V 1kV"}},
          "R5"},
         {},
         {{{"R2", "3uA 10uA 20uA 30uA 100uA 200uA 300uA 1mA 2mA 3mA"},
           {"R4", "10mA 20mA 30mA 100mA 0.1A 200mA 300mA 0.2A 0.3A"},
           {"R6", "1A 2A 3A 10A"}},
          "R6"},
         {{{"R1", "30mR 100mR 200mR 300mR 1R 2R 3R 10R 20R 30R 100R 200R 300R"},
           {"R2", "1kR 2kR 3kR"},
           {"R3", "10kR 20kR 30kR"},
           {"R4", "100kR 200kR 300kR"},
           {"R5", "1MR 2MR 3MR"},
           {"R6", "10MR"}},
          "R6"},
         {},
         false},
        {"5075",
         "Vezu Vuvirezivid 5075",
         "Vezu Vuvirezivid 5075",
         RangeFold::FourWire,
         {{"DCV", "F0"},
          {"ACV", "F1"},
          {"DCI", "F3"},
          {"ACI", "F4"},
          {"OHMS", "F6"},
          {"OHMS4", "F7"},
          {"CAP", "F9"},
          {"FREQ", "F8"}},
         {"", "F0"},
         "R12",
         {{{"R1", "3mV"},
           {"R2", "10mV 0.01V"},
           {"R3", "20mV 30mV"},
           {"R4", "100mV 0.1V"},
           {"R5", "200mV 300mV 0.2V 0.3V"},
           {"R6", "1V"},
           {"R7", "2V 3V"},
           {"R8", "10V"},
           {"R9", "20V 30V"},
           {"R10", "100V"},
           {"R11", "200V 300V"},
           {"R12", "1000V 1kV"},
           {"R13", "3kV 3000V"},
           {"R14", "10kV 10000V"}},
          "R12"},
         {},
         {{{"R1", "3uA"},
           {"R2", "10uA"},
           {"R3", "20uA 30uA"},
           {"R4", "100uA"},
           {"R5", "200uA 300uA"},
           {"R6", "1mA"},
           {"R7", "2mA 3mA"},
           {"R8", "10mA"},
           {"R9", "20mA 30mA"},
           {"R10", "100mA 0.1A"},
           {"R11", "200mA 300mA 0.2A 0.3A"},
           {"R12", "1A"},
           {"R13", "2A 3A"},
           {"R14", "10A"},
           {"R15", "30A"}},
          "R15"},
         {{{"R1", "30mR"},         {"R2", "100mR"},  {"R3", "200mR 300mR"},  {"R4", "1R"},
           {"R5", "2R 3R"},        {"R6", "10R"},    {"R7", "20R 30R"},      {"R8", "100R"},
           {"R9", "200R 300R"},    {"R10", "1kR"},   {"R11", "2kR 3kR"},     {"R12", "10kR"},
           {"R13", "20kR 30kR"},   {"R14", "100kR"}, {"R15", "200kR 300kR"}, {"R16", "1MR"},
           {"R17", "2MR 3MR"},     {"R18", "10MR"},  {"R19", "20MR 30MR"},   {"R20", "100MR"},
           {"R21", "200MR 300MR"}, {"R22", "1GR"}},
          "R22"},
         {{{"R1", "10nF 20nF 30nF"},
           {"R2", "100nF 200nF 300nF"},
           {"R3", "1uF 2uF 3uF"},
           {"R4", "10uF 20uF 30uF"},
           {"R5", "100uF 200uF 300uF"}},
          "R5"},
         false,
         true},
        {"1906",
         "Thurlby Thandar 1906",
         "1906",
         RangeFold::FourWire,
         {{"DCV", "VDC"},
          {"ACV", "VAC"},
          {"DCI", "ADC"},
          {"ACI", "AAC"},
          {"OHMS", "OHMS"},
          {"OHMS4", "OHMS"}},
         {"", "VDC"},
         "RANGE 4",
         {{{"RANGE 0", "100mV 200mV 0.1V"},
           {"RANGE 1", "1V 2V"},
           {"RANGE 2", "10V 20V"},
           {"RANGE 3", "100V 200V"},
           {"RANGE 4", "1000V 1kV 2000V 2KV"}},
          "RANGE 4"},
         {},
         {{{"RANGE 0", "200uA 0.2mA"},
           {"RANGE 1", "1mA 2mA"},
           {"RANGE 2", "10mA 20mA"},
           {"RANGE 3", "100mA 200mA"},
           {"", "10A 20A"}},
          "RANGE 3"},
         {{{"RANGE 0", "100R 200R"},
           {"RANGE 1", "1kR 2kR"},
           {"RANGE 2", "10kR 20kR"},
           {"RANGE 3", "100kR 200kR"},
           {"RANGE 4", "1MR 2MR"},
           {"RANGE 5", "10MR 20MR"}},
          "RANGE 5"},
         {},
         false},
        {"6517",
         "Keithley 6517A",
         "Keithley 6517A",
         RangeFold::None,
         {{"DCI", ""}},
         {"", ""},
         "",
         {},
         {},
         {{{"0.00000000002", "20pA"},
           {"0.0000000002", "200pA"},
           {"0.000000002", "2nA"},
           {"0.00000002", "20nA"},
           {"0.0000002", "200nA"},
           {"0.000002", "2uA"},
           {"0.00002", "20uA"},
           {"0.0002", "200uA"},
           {"0.002", "2mA"},
           {"0.02", "20mA"}},
          "0.02"},
         {},
         {},
         true},
        {"B905",
         "Wayne Kerr B905",
         "Wayne Kerr B905",
         RangeFold::None,
         {},
         {},
         "",
         {},
         {},
         {},
         {},
         {},
         false},
        {"3245",
         "3245 Precision Inductance Analyser",
         "3245 Precision Inductance Analyser",
         RangeFold::None,
         {},
         {},
         "",
         {},
         {},
         {},
         {},
         {},
         false},
        {"1992", "", "", RangeFold::None, {}, {}, "", {}, {}, {}, {}, {}, false},
        {"3700", "", "", RangeFold::None, {}, {}, "", {}, {}, {}, {}, {}, false},
    };
    return all;
}

// Matches the code exactly and gives null for an unknown model, which planRange turns into a plan
// without steps.
const RangeModel* findRangeModel(const QString& code) {
    for (const RangeModel& model : meterRangeTables())
        if (code == QLatin1String(model.code))
            return &model;
    return nullptr;
}

// The table of the function word's group; null for a word without one.
const RangeTable* rangeGroupTable(const RangeModel& model, const QString& word) {
    // Turns an empty table into null, so chooseRange skips the range lookup instead of refusing
    // every name.
    const auto pick = [](const RangeTable& table) { return table.empty() ? nullptr : &table; };
    // Must come before the shared voltage test, which also accepts ACV. Only the 4950 has such a
    // table: there "1mV" is valid for ACV (0.001) but refused for DCV.
    if (word == QLatin1String("ACV") && !model.acVoltage.empty())
        return &model.acVoltage;
    if (word == QLatin1String("DCV") || word == QLatin1String("ACV"))
        return pick(model.voltage);
    if (word == QLatin1String("DCI") || word == QLatin1String("ACI"))
        return pick(model.current);
    if (word == QLatin1String("OHMS") || word == QLatin1String("OHMS4"))
        return pick(model.resistance);
    // Only the 5075 has a capacitance table; for the other models CAP gets no table and is then
    // refused as an unknown function.
    if (word == QLatin1String("CAP"))
        return pick(model.capacitance);
    // FREQ ends here: it has no range to look up, and that alone is no refusal.
    return nullptr;
}

// What the common frame chose.
struct RangeChoice {
    QString code;
    QString extra;
    // Stays empty when the function has no range table.
    QString range;
    // Set by an unknown range as well as by an unknown function.
    bool refused = false;
};

// Edits the settings in place, so the box text and the driver's caller see the function and range
// after the fold. The order matters: the fold can change the function, which decides both the
// range table and the code.
RangeChoice chooseRange(const RangeModel& model, MeterSettings& settings) {
    // Only OHMS is folded. "10kR4" on the 3458 becomes OHMS4 with "10kR", giving the code OHMF and
    // the range 10E3; on the 4950 it stays OHMS with "10kR", giving 10000.
    if (model.fold != RangeFold::None && settings.function == QLatin1String("OHMS") &&
        settings.range.endsWith(QLatin1Char('4'))) {
        settings.range.chop(1);
        if (model.fold == RangeFold::FourWire)
            settings.function = QStringLiteral("OHMS4");
    }
    // Done after the cut, since that can leave a blank at the end: on the 5075 "10kR 4" is cut to
    // "10kR " and trimmed to "10kR", which selects R12.
    if (model.trimRange)
        settings.range = settings.range.trimmed();
    RangeChoice choice;
    if (const RangeTable* table = rangeGroupTable(model, settings.function)) {
        if (const auto value = table->find(settings.range)) {
            choice.range = *value;
        } else {
            // An unknown range does not end the search: the function still gets its own code
            // below. DCV with "5V" on the 3458 gives DCV with range 1000, marked as refused.
            choice.range = table->fallback();
            choice.refused = true;
        }
    }
    // The early return keeps a refusal already set by the range.
    for (const MeterFunctionRow& row : model.functions) {
        if (settings.function == QLatin1String(row.word)) {
            choice.code = QLatin1String(row.code);
            choice.extra = QLatin1String(row.extra);
            return choice;
        }
    }
    // Reached only for a function the model lacks. The model's refusal pair replaces the range
    // too, so code and range belong together: CAP on the 3458 yields DCV with 1000.
    choice.code = QLatin1String(model.refused.code);
    choice.extra = QLatin1String(model.refused.extra);
    choice.range = QLatin1String(model.refusedRange);
    choice.refused = true;
    return choice;
}

// ---- what each model sends ----

class RangeSteps {
public:
    // The builder methods return the object itself, so a model's commands can be chained; the
    // order of the calls is the order of sending.
    RangeSteps& send(const QString& text) {
        steps_.push_back({RangeStep::Kind::Send, text, 0});
        return *this;
    }
    // The test's own command, trimmed, when it is not blank.
    RangeSteps& testCommand(const MeterSettings& settings, bool trimmed = false) {
        // Blanks only decide whether the command is sent. Its text goes out with its outer blanks
        // unless trimmed is set, as it is for the 3458.
        if (!settings.command.trimmed().isEmpty())
            send(trimmed ? settings.command.trimmed() : settings.command);
        return *this;
    }
    RangeSteps& pause(double seconds) {
        steps_.push_back({RangeStep::Kind::Pause, {}, seconds});
        return *this;
    }
    RangeSteps& clear() {
        steps_.push_back({RangeStep::Kind::Clear, {}, 0});
        return *this;
    }
    // Moves the list out, so call it once, after the last step has been added.
    std::vector<RangeStep> take() { return std::move(steps_); }

private:
    std::vector<RangeStep> steps_;
};

// Line end added to serial commands, and to the 4950's command although that meter is on GPIB.
const QString kMeterLf = QStringLiteral("\n");

// The resolution command of the digits from a table of five: 1 to 4, 5, 6, 7, 8 or 9.
QString resolutionByDigits(int digits, const char* const (&commands)[5]) {
    // Digits 1 to 4 share the first entry, the lowest resolution in the table.
    if (digits >= 1 && digits <= 4)
        return QLatin1String(commands[0]);
    // 5, 6 and 7 map to entries 1, 2 and 3: with 6 digits the 3458 gets "NPLC 20" and "NDIG 6".
    if (digits >= 5 && digits <= 7)
        return QLatin1String(commands[digits - 4]);
    if (digits == 8 || digits == 9)
        return QLatin1String(commands[4]);
    // Digits outside 1 to 9 give an empty text; the 3458 branch tests for it and sends no
    // resolution command.
    return {};
}

// Writes the chosen codes in the model's syntax. A refused choice takes the same branch, so the
// meter is then set to the fallback values. plan.link and plan.settings must be filled in first,
// because line ends and the resolution depend on them.
void planRangeSteps(const RangeModel& model, const RangeChoice& c, RangePlan& plan, int ieeeCardType) {
    const MeterSettings& s = plan.settings;
    const QString code = QLatin1String(model.code);
    RangeSteps steps;
    if (code == QLatin1String("3458")) {
        // Both tables are indexed alike by resolutionByDigits, so entry n of one belongs with
        // entry n of the other.
        static const char* const nplc[5] = {"NPLC 2", "NPLC 10", "NPLC 20", "NPLC 50", "NPLC 100"};
        static const char* const ndig[5] = {"NDIG 4", "NDIG 5", "NDIG 6", "NDIG 7", "NDIG 8"};
        // DCV at 10V with 6 digits and no test command goes out as "DCV", "RANGE 10", "NPLC 20",
        // "NDIG 6".
        steps.send(c.code);
        if (!c.extra.isEmpty())
            steps.send(c.extra);
        steps.testCommand(s, true).send(QStringLiteral("RANGE ") + c.range);
        // Catches ACV and ACI by their first letter; the band goes out after the range.
        if (s.function.startsWith(QLatin1Char('A')))
            steps.send(QStringLiteral("ACBAND 20,40000"));
        for (const QString& resolution :
             {resolutionByDigits(s.digits, nplc), resolutionByDigits(s.digits, ndig)})
            if (!resolution.isEmpty())
                steps.send(resolution);
    } else if (code == QLatin1String("34401")) {
        // The whole command goes out twice, half a second apart: DCV at 10V sends "CONF:VOLT:DC
        // 10" both times. Only the serial link adds a line end. The test's own command is not used
        // for this model.
        const QString conf = QStringLiteral("CONF:") + c.code + QLatin1Char(' ') + c.range;
        const QString end = plan.link == MeterLink::Serial ? kMeterLf : QString();
        steps.send(conf + end).pause(0.5).send(conf + end);
    } else if (code == QLatin1String("2000K")) {
        // Only card type 2 gets a device clear, and it comes before the first command.
        if (ieeeCardType == 2)
            steps.clear();
        // The function goes first and the range follows after half a second as a command of its
        // own. FREQ has no range, so the second command is left out.
        steps.send(QStringLiteral("CONF:") + c.code).pause(0.5);
        if (!c.range.isEmpty())
            steps.send(c.code + QStringLiteral(":RANG ") + c.range);
    } else if (code == QLatin1String("1281")) {
        static const char* const resl[5] = {"RESL4", "RESL5", "RESL6", "RESL7", "RESL8"};
        // One command with comma-separated fields: OHMS4 at 10kR with 6 digits gives "OHMS
        // 10000,FWR,RESL6". The comma after an empty extra is kept so that the resolution remains
        // the third field.
        steps.testCommand(s).send(c.code + QLatin1Char(' ') + c.range + QLatin1Char(',') + c.extra +
                                  QLatin1Char(',') + resolutionByDigits(s.digits, resl));
    } else if (code == QLatin1String("8840")) {
        steps.testCommand(s).send(c.code).send(c.range);
        // Digits 1 to 4 send S1 and 5 to 9 send S0; for other values the setting is left alone.
        if (s.digits >= 1 && s.digits <= 9)
            steps.send(s.digits <= 4 ? QStringLiteral("S1") : QStringLiteral("S0"));
    } else if (code == QLatin1String("1061")) {
        steps.testCommand(s).send(c.code).send(c.range);
    } else if (code == QLatin1String("4950")) {
        // Function and range share one command: DCV at 10V gives "DCV 10,PCent_100" and a line
        // feed.
        steps.testCommand(s).send(c.code + QLatin1Char(' ') + c.range + QStringLiteral(",PCent_100") +
                                  kMeterLf);
    } else if (code == QLatin1String("4503")) {
        steps.testCommand(s).send(c.code).send(c.range);
    } else if (code == QLatin1String("5075")) {
        // These are the three plain characters ">CR" added to the command text, not the carriage
        // return constant used in the box text.
        const QString cr = QStringLiteral(">CR");
        steps.send(QStringLiteral("A0") + cr);
        // Frequency uses a fixed sequence in place of the table's code and range. The F8 of the
        // table still reaches the driver as the function code for readings.
        if (s.function == QLatin1String("FREQ"))
            for (const char* command : {"F1", "R6", "F8", "R1"})
                steps.send(QLatin1String(command) + cr);
        else
            steps.send(c.code + cr).send(c.range + cr);
    } else if (code == QLatin1String("1906")) {
        steps.send(c.code + kMeterLf);
        // planRange puts in A10DC or A10AC for the 10 A and 20 A ranges, whose table value is
        // empty; without this test a bare line feed would be sent as the range.
        if (!c.code.startsWith(QLatin1String("A10")))
            steps.send(c.range + kMeterLf);
    } else if (code == QLatin1String("6517")) {
        // No function command is sent, as the row's only code is empty. The range is empty only
        // for a refused function, so an unknown current range still sends the fallback 0.02.
        if (!c.range.isEmpty())
            steps.send(QStringLiteral(":CURR:RANG ") + c.range).send(QStringLiteral(":INIT:CONT ON"));
    }
    // Comes last, so the meter already has its fallback settings when it beeps. The line end
    // follows the same serial rule as the other commands.
    if (c.refused && model.beep)
        steps.send(QStringLiteral("SYST:BEEP;SYST:BEEP") +
                   (plan.link == MeterLink::Serial ? kMeterLf : QString()));
    plan.steps = steps.take();
}

// Expects the settings after the fold, so a refused "5R4" under OHMS is usually shown as OHMS4
// with "5R". Also serves as the bridges' notice.
QString refusalBoxText(const RangeModel& model, const MeterSettings& s) {
    return QStringLiteral("Function / Range Not Valid. ") + CR + CR +
           QStringLiteral("The following settings are not valid for the ") + QLatin1String(model.boxName) +
           QStringLiteral(".") + CR + CR + QStringLiteral("Function : ") + s.function + CR +
           QStringLiteral("Range    : ") + s.range + CR + CR +
           QStringLiteral("Please check test procedure ") + s.procedure;
}

// The bridge and the inductance analyser: fixed commands and the measurement word.
void planBridgeRange(const RangeModel& model, RangePlan& plan) {
    // Anything other than the B905 is treated as the 3245, so planRange must call this for those
    // two models only.
    const bool b905 = QLatin1String(model.code) == QLatin1String("B905");
    RangeSteps steps;
    // The test's own command goes first, so the fixed commands after it have the last word. Range
    // and digits play no part here.
    steps.testCommand(plan.settings);
    const QStringList fixed = b905 ? QStringList{"AR", "P1", "F2"} : QStringList{"SIN", "AUT"};
    for (const QString& command : fixed)
        steps.send(command);
    // CAP on the B905 sends AR, P1, F2, CP; on the 3245 it sends SIN, AUT, C. For a word other
    // than CAP or IND the fixed commands still go out and only showBox is set, so the driver
    // returns a notice, not a refusal.
    if (plan.settings.function == QLatin1String("CAP"))
        steps.send(b905 ? QStringLiteral("CP") : QStringLiteral("C"));
    else if (plan.settings.function == QLatin1String("IND"))
        steps.send(b905 ? QStringLiteral("LS") : QStringLiteral("L"));
    else
        plan.showBox = true;
    plan.steps = steps.take();
}

} // namespace

// Lists the command texts only, leaving out pauses and clears. A command planned twice appears
// twice, as with the 34401.
QStringList RangePlan::sent() const {
    QStringList texts;
    for (const RangeStep& step : steps)
        if (step.kind == RangeStep::Kind::Send)
            texts << step.text;
    return texts;
}

// Gives the codes in table order, including 1992 and 3700, for which planRange plans no steps.
QStringList rangeModels() {
    QStringList codes;
    for (const RangeModel& model : meterRangeTables())
        codes << QLatin1String(model.code);
    return codes;
}

RangePlan planRange(const QString& modelCode, const MeterSettings& settings, int address, int ieeeCardType) {
    RangePlan plan;
    plan.settings = settings;
    const RangeModel* model = findRangeModel(modelCode);
    // An unknown model, the 1992 and the 3700 get a plan that carries just the unchanged settings:
    // no steps, no function code and no box text.
    if (!model || modelCode == QLatin1String("1992") || modelCode == QLatin1String("3700"))
        return plan;
    // The 1906 is always serial; the 34401 is serial when its address is 6 or less, the number
    // then being a COM port. MeterDriver::takeReading repeats this rule, so keep them alike.
    const bool serial =
        modelCode == QLatin1String("1906") || (modelCode == QLatin1String("34401") && address <= 6);
    const bool noBlank = modelCode == QLatin1String("3458") || modelCode == QLatin1String("4950");
    plan.link = serial ? MeterLink::Serial : MeterLink::Gpib;
    // GPIB addresses get a leading blank except for the 3458 and 4950: the 34401 at 22 gives "
    // 22", the 3458 at 22 gives "22". Serial addresses have none, and the driver reads them back
    // as the port number.
    plan.address = serial ? QString::number(address)
                          : (noBlank ? QString() : QStringLiteral(" ")) + QString::number(address);
    plan.boxTitle = QLatin1String(model->title);

    if (modelCode == QLatin1String("B905") || modelCode == QLatin1String("3245")) {
        planBridgeRange(*model, plan);
    } else {
        // Works on the plan's copy of the settings; the caller's argument is const and stays as it
        // was.
        RangeChoice choice = chooseRange(*model, plan.settings);
        // The 1906 measures 10 A and 20 A with a function of its own and no range command.
        if (modelCode == QLatin1String("1906") && !choice.refused &&
            (plan.settings.range == QLatin1String("10A") || plan.settings.range == QLatin1String("20A")))
            choice.code = plan.settings.function == QLatin1String("DCI") ? QStringLiteral("A10DC")
                                                                         : QStringLiteral("A10AC");
        // A refusal sets both flags, while the bridges set showBox alone; the driver tells the two
        // cases apart by this.
        plan.refused = choice.refused;
        plan.showBox = choice.refused;
        // The 6517 has no function code, so the optional stays unset and the driver keeps the code
        // it had. For the other models a refusal passes on the code that was planned, so readings
        // follow what the meter was sent.
        if (modelCode != QLatin1String("6517"))
            plan.functionCode = choice.code;
        planRangeSteps(*model, choice, plan, ieeeCardType);
    }
    // Built last, since the text has to show the function and range as chooseRange left them.
    if (plan.showBox)
        plan.boxText = refusalBoxText(*model, plan.settings);
    return plan;
}

} // namespace runval
