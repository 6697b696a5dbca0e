#include "procedure-editor/editor/core/EditorControls.h"

#include "common/text/EngValue.h"
#include "common/text/TypedValue.h"

namespace stenrow {

using common::repositories::TestInformation;
using Kind = BoundControl::Kind;

namespace {

const BoundControl kBound[] = {
    {"TITLTEXT", Kind::Box, &TestInformation::TEST_TITLE, 20},
    {"TVALTEXT", Kind::List, &TestInformation::TEST_VALUE},
    {"DPText_0", Kind::List, &TestInformation::NUMBER_OF_DECIMAL_PLACES},
    {"DPText_1", Kind::List, &TestInformation::Read_DP},
    {"DMMRNGLIST", Kind::List, &TestInformation::METER_RANGE},
    {"VoltageList", Kind::List, &TestInformation::Noise},
    {"FREQTEXT", Kind::Box, &TestInformation::FREQUENCY, 6},
    {"COUNTEXT", Kind::Box, &TestInformation::METER_RANGE, 15},
    {"TotAccText", Kind::Box, &TestInformation::TOLERANCE_PLUS_VALUE, 15},
    {"UNCERTEXT", Kind::Box, &TestInformation::UNCERTAINTIES, 10},
    {"QUESTEXT", Kind::Box, &TestInformation::BEFORE_TEST_PROMPT, 80},
    {"PERVALTEXT", Kind::Box, &TestInformation::PCT_READING, 15},
    {"PERFSTEXT", Kind::Box, &TestInformation::PCT_FULL_SCALE, 15},
    {"INSTZEROTEXT", Kind::Box, &TestInformation::INST_ZERO, 15},
    {"NegAccText", Kind::Box, &TestInformation::OUTPUT_TO_5051, 15},
    {"BEFSCANTEXT", Kind::Box, &TestInformation::BEFORE_TEST_SCAN_TEXT, 20},
    {"BEFPROMTEXT", Kind::Box, &TestInformation::BEFORE_TEST_PROMPT, 80},
    {"CALSCANTEXT", Kind::Box, &TestInformation::CALIBRATION_SCAN_TEXT, 20},
    {"CALPROMTEXT", Kind::Box, &TestInformation::CALIBRATION_PROMPT, 80},
    {"SPEECHPROMTEXT", Kind::Box, &TestInformation::BLASTER_TEXT, 10},
    {"IEEE1TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_1, 30},
    {"IEEE2TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_2, 30},
    {"IEEE3TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_3, 30},
    {"IEEE4TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_4, 30},
    {"IEEE5TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_5, 30},
    {"IEEE6TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_6, 30},
    {"IEEE7TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_7, 30},
    {"IEEE8TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_8, 30},
    {"IEEE9TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_9, 30},
    {"IEEE10TEXT", Kind::Box, &TestInformation::IEEE_TO_INST_10, 30},
    {"RS2321TEXT", Kind::Box, &TestInformation::RS232_TO_INST_1, 30},
    {"RS2322TEXT", Kind::Box, &TestInformation::RS232_TO_INST_2, 30},
    {"CALCOMTEXT", Kind::Box, &TestInformation::IEEE_CAL_COMMAND, 30},
    {"PreComText", Kind::Lines, &TestInformation::Pre_Com},
    {"PostComText", Kind::Lines, &TestInformation::Post_Com},
    {"FORMTEXT", Kind::Box, &TestInformation::FORMULATION, 50},
    {"MEASDELTEXT", Kind::Box, &TestInformation::DELAY_BEFORE_MEASUREMENT, 3},
    {"Text2", Kind::Box, &TestInformation::MinNoSamp, 5},
    {"Text3", Kind::Box, &TestInformation::ExtConProg, 80},
    {"Text1", Kind::Box, &TestInformation::ExtCalProg, 80},
    {"Text4", Kind::Box, &TestInformation::ExtCalPerSpec, 5},
    {"COMTITTEXT", Kind::Box, &TestInformation::BEFORE_TEST_PROMPT, 80},
};

const NumberBox kNumberBoxes[] = {
    {"TVALTEXT", "Test Value"},
    {"INSTRNGLIST", "Instrument Range"},
    {"DMMRNGLIST", "DMM Range"},
    {"COUNTEXT", "Display Counts"},
    {"TotAccText", "Accuracy (+)"},
    {"NegAccText", "Accuracy (-)"},
    {"PERVALTEXT", "% of Reading"},
    {"PERFSTEXT", "% of Range"},
    {"INSTZEROTEXT", "Instrument Zero"},
    {"FREQTEXT", "Frequency"},
    {"AMPFREQLIST", "Amplitude Frequency"},
    {"VoltageList", "Voltage"},
};

// The row of a table of controls that has the object name, or null.
template <class Row, std::size_t N> const Row* rowNamed(const Row (&table)[N], const QString& name) {
    for (const Row& row : table)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

QStringList names(std::span<const char* const> of) {
    QStringList out;
    for (const char* name : of)
        out << QString::fromLatin1(name);
    return out;
}

} // namespace

std::span<const BoundControl> boundControls() {
    return kBound;
}

const BoundControl* boundControl(const QString& name) {
    return rowNamed(kBound, name);
}

std::span<const NumberBox> numberBoxes() {
    return kNumberBoxes;
}

const NumberBox* numberBox(const QString& name) {
    return rowNamed(kNumberBoxes, name);
}

QString storedTextOfBox(const QString& control, const QString& typed) {
    return numberBox(control) ? common::text::TypedValueText(typed).value_or(typed) : typed;
}

QString shownTextOfField(const QString& control, const QString& stored) {
    return numberBox(control) ? common::text::ShownNumberText(stored) : stored;
}

const std::vector<QStringList>& optionGroups() {
    static const std::vector<QStringList> groups{
        names(kInputOptions),
        names(kPassAnswers),
        {QStringLiteral("BefPromYesOpt"), QStringLiteral("BefPromNoOpt")},
        {QStringLiteral("POPYesOpt"), QStringLiteral("POPNoOpt")},
        {QStringLiteral("IEEEDEF"), QStringLiteral("IEEECUST")},
        names(kStabilityOptions),
        names(kPrintOptions),
    };
    return groups;
}

} // namespace stenrow
