/*
 * Turns the choices of a pressure page into error lines, a preview and test records. validate
 * reads the boxes, reports what is wrong and brings the accuracy percentage into its stored form,
 * so it has to run before writeSections, whose CreatePITest reads that stored text. The preview
 * and the written tests both take their points from testPoints, so they agree once the boxes pass
 * the checks. The kind set by SetFunc decides whether the output range counts. Texts that do not
 * fit a record are gathered in messages_ instead of stopping the build.
 */
#include "procedure-editor/wizards/core/PressureWizard.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/wizards/core/AccuracyBoxes.h"

#include <algorithm>
#include <QLocale>
#include <QRegularExpression>

namespace stenrow::wizards {

// The superscript in units such as "KG/CM²" is why these texts are read as UTF-8. A unit added
// here takes the plain arithmetic path for its tolerance until toleranceReadsUnit lists it as
// well.
const std::array<const char*, 24> kPressureUnits = {"Bar",   "mBar",   "psi",   "ATM",   "CMH2O",  "CMHG",
                                                    "FTH2O", "FTH2O4", "HPA",   "INH2O", "INH2O4", "INH2O60",
                                                    "INHG",  "KG/CM²", "KG/M²", "KPA",   "LB/FT²", "MH2O",
                                                    "MHG",   "MMH2O",  "MMHG",  "MPA",   "PA",     "TORR"};
// Each unit here needs a row in kOutputRanges, or validate refuses it as not selected.
const std::array<const char*, 3> kTransmitterUnits = {"mA", "mV", "V"};
// The position in this list is what a test stores in WAVEFORM, "0" for Gauge up to "2" for
// Differential, so the order must stay.
const std::array<const char*, 3> kPressureInputTypes = {"Gauge", "Absolute", "Differential"};
// The order is tied to the methods array in CreatePITest, which pairs each text with an
// INPUT_METHOD by index.
const std::array<const char*, 3> kPressureResultInputs = {"Keyboard (Manual)", "Keyboard (Deviate)",
                                                          "Deviate Calibrator"};

namespace {

QString piText(const char* text) {
    return QString::fromUtf8(text);
}

// A whole number typed in a list of counts (test points, decimals); 0 for any other text.
int typedWhole(const QString& box) {
    // Since bad text and a typed 0 look the same here, a caller that must tell them apart has to
    // look at the box itself, as validate does for the decimals.
    return common::text::ReadTypedNumber(box, common::text::AfterNumber::Nothing)
        .wholeNumber<int>()
        .value_or(0);
}

// A number typed in a range box: either decimal sign; an empty box reads as 0; nullopt for
// anything else.
std::optional<double> pressureNumber(const QString& box) {
    // An empty low end therefore counts as a range starting at 0, while an empty high end fails
    // the check for a value above 0.
    if (box.trimmed().isEmpty())
        return 0.0;
    return typedNumber(box);
}

// The units whose text the tolerance calculation reads as number, prefix and unit: the
// others hold digits or begin with a letter it would take for a prefix.
bool toleranceReadsUnit(const QString& unit) {
    // The comparison is exact, case included, so the unit has to be trimmed first. The list is
    // built once, on the first call.
    static const QStringList fit{piText("Bar"), piText("mBar"),   piText("ATM"),    piText("CMHG"),
                                 piText("HPA"), piText("INHG"),   piText("KG/CM²"), piText("KG/M²"),
                                 piText("KPA"), piText("LB/FT²"), piText("MPA"),    piText("PA")};
    return fit.contains(unit);
}

// The transmitter's output ranges: the largest high end of each unit and the meter range.
struct OutputRange {
    const char* unit;
    // Inclusive: an output of exactly 25 mA passes, 25.1 mA is refused.
    double most;
    const char* meterRange;
    const char* message;
};
constexpr std::array<OutputRange, 3> kOutputRanges{{{"mA", 25, "25mA", "> Maximum 25mA for mA range."},
                                                    {"mV", 135, "135mV", "> Maximum 135mV for mV range."},
                                                    {"V", 11, "11V", "> Maximum 11V for V range."}}};
// Gives nullptr for an empty or unknown unit, which validate reports and CreatePITest answers by
// leaving METER_RANGE unset. The pointer leads into a constant table and stays valid.
const OutputRange* outputRange(const QString& unit) {
    for (const OutputRange& r : kOutputRanges)
        if (unit == QLatin1String(r.unit))
            return &r;
    return nullptr;
}

} // namespace

void PressureWizard::SetFunc(const QString& kind) {
    kind_ = kind == u"Transmitter" ? PressureKind::Transmitter : PressureKind::Indicator;
}

// This word is put into messages and prompts as it stands, so it stays English even inside a
// translated sentence.
QString PressureWizard::kindWord() const {
    return kind_ == PressureKind::Transmitter ? piText("Transmitter") : piText("Indicator");
}

// Both kinds share one set of slots; SetFunc does not change it.
const WizardSlots& PressureWizard::pageSlots() const {
    return *wizardSlots(Wizard::PressureIndicator);
}

QStringList PressureWizard::uncertaintyLines() const {
    return {choices.Digital ? piText("Digital Pressure") : piText("Analogue Pressure")};
}

// Works each point out from the low end instead of adding step to step, so rounding does not build
// up along the range. From 0 to 10 with n = 5 the step is 2.5 and the points are 0, 2.5, 5, 7.5,
// 10; with falling, 7.5, 5, 2.5, 0 follow, nine in all.
std::vector<double> PressureWizard::testPoints(double low, double high, int n, bool falling) {
    std::vector<double> out;
    // The preview gets here with 0 points while the count box is still empty.
    if (n < 1)
        return out;
    const float l = static_cast<float>(low);
    // A single point has no interval, and dividing by n - 1 would divide by zero.
    const float step = n > 1 ? (static_cast<float>(high) - l) / static_cast<float>(n - 1) : 0.0f;
    const auto point = [&](int i) { return static_cast<double>(l + static_cast<float>(i) * step); };
    for (int i = 0; i < n; ++i)
        out.push_back(point(i));
    if (falling) {
        // Starts one below the top, so that the high end is not tested twice in a row.
        for (int i = n - 2; i >= 0; --i)
            out.push_back(point(i));
        // With one point the loop above starts at -1 and adds nothing, so the falling point is
        // added here.
        if (n == 1)
            out.push_back(point(0));
    }
    return out;
}

QString PressureWizard::valueText(double value, int decimals, const QString& unit) {
    // The C locale keeps "." as the decimal sign whatever the workstation uses, since this text is
    // stored as the test's value. With 0 decimals the pattern ends in its point, and a point left
    // at the end is cut off: 5 in Bar gives "5Bar".
    QString text =
        common::text::FormatNumber(value, QStringLiteral("###0.") + QString(decimals, u'0'), QLocale::c());
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + unit;
}

QString PressureWizard::listLine(int point, double value, int decimals, const QString& unit) {
    // The last argument also cuts a longer number, so the column is six wide in every case.
    const QString number = QString::number(point).leftJustified(6, u' ', true);
    // Without decimals the pattern has no point, so none has to be cut off, and one more space
    // goes in front of the value.
    const QString shown =
        decimals > 0 ? common::text::FormatNumber(value, QStringLiteral("####0.") + QString(decimals, u'0'),
                                                  QLocale::c())
                     : QStringLiteral(" ") +
                           common::text::FormatNumber(value, QStringLiteral("#######0"), QLocale::c());
    return QStringLiteral(" ") + number + shown + QStringLiteral(" ") + unit;
}

// Works on half-filled boxes too: a range box that cannot be read counts as 0 instead of raising a
// message.
PressurePreview PressureWizard::preview() const {
    const PressureChoices& c = choices;
    PressurePreview p;
    p.low = static_cast<float>(pressureNumber(c.LowText).value_or(0));
    p.high = static_cast<float>(pressureNumber(c.HighText).value_or(0));
    // The lower limit is 0 here, not 2 as in writeSections, so a missing count gives an empty
    // preview. A count of 20 is shown as 15 points, or 29 with the falling ones.
    const int n = std::clamp(typedWhole(c.TPCombo), 0, kPressureMostPoints);
    const int decimals = std::clamp(typedWhole(c.DPCombo), 0, kPressureMostDecimals);
    const QString unit = c.UnitsCombo.trimmed();
    p.values = testPoints(p.low, p.high, n, c.RisingFalling);
    for (size_t i = 0; i < p.values.size(); ++i)
        p.lines << listLine(static_cast<int>(i) + 1, p.values[i], decimals, unit);
    // The title repeats the boxes as typed. For a transmitter it shows the output range, while the
    // points and the axis stay in the input unit.
    p.title = kind_ == PressureKind::Transmitter
                  ? piText("Output : ") + c.TLowText + piText(" to ") + c.THighText + c.TUnitsCombo
                  : piText("Input : ") + c.LowText + piText(" to ") + c.HighText + c.UnitsCombo;
    p.axisTitle = c.UnitsCombo;
    return p;
}

QStringList PressureWizard::validate(const WizardTexts& texts) {
    QStringList lines;
    PressureChoices& c = choices;
    const QString f = kindWord();
    const auto line = [&](const QString& text) { lines << validationLine(text); };
    // "<first key> F <second key>", or the English text; the text of `box` named where it holds
    // no number of the locale.
    const auto withKind = [&](const char* key, const char* second, const QString& english,
                              const QString& box) {
        // The kind stands between two translated pieces, so both keys are asked for together
        // before the translated form is used.
        line(namingBox(texts.translated({key, second})
                           ? texts.text(piText(key), {}) + f + texts.text(piText(second), {})
                           : english,
                       box));
    };
    const auto low = pressureNumber(c.LowText);
    const auto high = pressureNumber(c.HighText);
    // A low end of 0 is allowed, a negative one is not.
    if (!low || *low < 0)
        withKind("LowInputMsg", "Must Be Entered",
                 piText("> The Low input range value of the ") + f + piText(" must be entered."), c.LowText);
    // Written as "not above 0" so that a value that compares with nothing, such as NaN, is refused
    // too.
    if (!high || !(*high > 0))
        withKind("HighInputMsg", "Must Be Entered",
                 piText("> The High input range value of the ") + f + piText(" must be entered."),
                 c.HighText);
    // Compared only when both ends could be read, so an unreadable box gets just its own message.
    // Equal ends are refused, because the points would all coincide.
    if (low && high && !(*low < *high))
        line(texts.translated({"HighLowInputMsg"})
                 ? texts.text(piText("HighLowInputMsg"), {}) + f + piText(".")
                 : piText("> The High input range value MUST be more than the Low range value of the ") + f +
                       piText("."));
    if (kind_ == PressureKind::Transmitter) {
        const auto tLow = pressureNumber(c.TLowText);
        const auto tHigh = pressureNumber(c.THighText);
        if (!tLow || *tLow < 0)
            line(namingBox(
                texts.text(piText("LowOutputMsg"),
                           piText("> The Low output range value of the Transmitter must be entered.")),
                c.TLowText));
        if (!tHigh || !(*tHigh > 0))
            line(namingBox(
                texts.text(piText("HighOutputMsg"),
                           piText("> The High output range value of the Transmitter must be entered.")),
                c.THighText));
        if (tLow && tHigh && !(*tLow < *tHigh))
            line(texts.text(piText("HighOutputMsg"),
                            piText("> The High output range value MUST be more than the Low "
                                   "range value of the Transmitter.")));
        // The unit is looked up before the limit is tested, as the limit depends on it: 30 is too
        // much in mA but fits the mV range.
        const OutputRange* range = outputRange(c.TUnitsCombo.trimmed());
        if (!range)
            line(piText("> The output units of the Transmitter must be selected."));
        else if (tHigh && *tHigh > range->most)
            line(piText(range->message));
    }
    if (c.UnitsCombo.trimmed().isEmpty())
        line(texts.translated({"LowHighUnits"})
                 ? piText("> ") + f + texts.text(piText("LowHighUnits"), {})
                 : piText("> ") + f + piText(" Low / High units must be entered."));
    // The order matters: storePercent brings the box into the stored form that ReadStoredNumber
    // expects, and CreatePITest later reads the same box.
    const bool percent = storePercent(c.PerRngText);
    if (!percent || !(common::text::ReadStoredNumber(c.PerRngText).value > 0))
        line(namingBox(
            texts.text(piText("PercentageRangeMsg"), piText("> The percentage of range must be entered.")),
            c.PerRngText));
    if (c.IPCombo < 0 || c.IPCombo >= static_cast<int>(kPressureInputTypes.size()))
        line(texts.text(piText("InputTypeMsg"), piText("> The input type must be selected.")));
    const int points = typedWhole(c.TPCombo);
    if (points < 1)
        line(texts.text(piText("TestPointsMsg"), piText("> The number of test points must be entered.")));
    else if (points < 2) // the points are spread over the range from its low to its high end
        line(piText("> At least two test points are needed, one at each end of the range."));
    // The text itself is tested, because typedWhole gives 0 for an empty box and 0 decimals is a
    // valid choice.
    if (c.DPCombo.trimmed().isEmpty())
        line(texts.text(piText("DecimalPlacesMsg"),
                        piText("> The number of decimal places must be entered.")));
    // A transmitter needs no choice here, as CreatePITest gives it a fixed INPUT_METHOD.
    if (kind_ == PressureKind::Indicator && c.ResIPCombo.trimmed().isEmpty())
        lines << texts.text(piText("ResultInputTypeMsg"), piText("> The result input type must be entered."));
    return lines;
}

void PressureWizard::writeSections(WizardRecords& records, const WizardTexts& texts) {
    // A second build would otherwise repeat the messages of the first.
    messages_.clear();
    const PressureChoices& c = choices;
    if (c.GenChk[0]) {
        records.CreateTitleTest(texts.text(piText("GenOpTests"), piText("General Operation Tests")));
        records.CreateGeneralTest(
            piText("5"), QString(), texts.text(piText("DeviceCondTitle"), piText("Device Condition")),
            texts.text(piText("DeviceCondVal"), piText("YES")),
            texts.text(piText("DeviceCond"), piText("Is the indicator in good condition?")), QString());
    }
    // Held to 2 at least, so that the points reach both ends of the range, and to
    // kPressureMostPoints at most.
    const int n = std::clamp(typedWhole(c.TPCombo), 2, kPressureMostPoints);
    const int decimals = std::clamp(typedWhole(c.DPCombo), 0, kPressureMostDecimals);
    const QString unit = c.UnitsCombo.trimmed();
    const std::vector<double> points = testPoints(pressureNumber(c.LowText).value_or(0),
                                                  pressureNumber(c.HighText).value_or(0), n, c.RisingFalling);
    records.CreateBlankLine();
    records.CreateTitleTest(texts.text(piText("Pressure Rising"), piText("Pressure Rising")));
    for (size_t i = 0; i < points.size(); ++i) {
        // The first n points are the rising ones, so index n is the first falling one: with n = 5,
        // indexes 0 to 4 rise and 5 to 8 fall. Without falling points the index never gets this
        // far.
        if (i == static_cast<size_t>(n)) {
            records.CreateBlankLine();
            records.CreateTitleTest(texts.text(piText("Pressure Falling"), piText("Pressure Falling")));
        }
        CreatePITest(records, texts, valueText(points[i], decimals, unit));
    }
}

// Fills one new record from the page's choices; the title, a point already formatted with its
// unit, also serves as the test value.
void PressureWizard::CreatePITest(WizardRecords& records, const WizardTexts& texts, const QString& title) {
    using T = TestInformation;
    TestInformation& r = records.NewRecord(false);
    // A text that does not fit leaves its field unset and adds a message with the test number, and
    // the rest of the record is still written.
    const auto set = [&](common::repositories::Text T::*field, const QString& text, const char* name) {
        if (!WizardRecords::SetField(r, field, text))
            messages_ << QStringLiteral("Test %1: '%2' does not fit %3 and was left out.")
                             .arg(common::repositories::text(r.TEST_NUMBER), text, piText(name));
    };
    const PressureChoices& c = choices;
    const bool transmitter = kind_ == PressureKind::Transmitter;
    const QString unit = c.UnitsCombo.trimmed();
    const double high = pressureNumber(c.HighText).value_or(0);
    // The high end with its unit stands for the whole range: it is stored as INST_RANGE and is the
    // base of the tolerance percentage.
    const QString range = storedNumber(high) + unit;
    set(&T::TEST_TITLE, title, "TEST_TITLE");
    set(&T::TEST_VALUE, title, "TEST_VALUE");
    set(&T::TEST_TYPE, c.PressureTest ? piText("B") : piText("4"), "TEST_TYPE");
    set(&T::INST_RANGE, range, "INST_RANGE");
    set(&T::TEST_FUNCTION, transmitter ? piText("3") : (c.PressureTest ? piText("2") : QString()),
        "TEST_FUNCTION");
    if (transmitter) {
        set(&T::INPUT_METHOD, piText("3"), "INPUT_METHOD");
        if (const OutputRange* output = outputRange(c.TUnitsCombo.trimmed()))
            set(&T::METER_RANGE, piText(output->meterRange), "METER_RANGE");
        set(&T::Readback_Inst, piText("1"), "Readback Inst");
    } else {
        // Parallel to kPressureResultInputs, so "Deviate Calibrator" gives "1". A text that
        // matches none of them leaves INPUT_METHOD unset.
        const char* methods[] = {"2", "4", "1"};
        for (size_t i = 0; i < kPressureResultInputs.size(); ++i)
            if (c.ResIPCombo.trimmed() == QLatin1String(kPressureResultInputs[i]))
                set(&T::INPUT_METHOD, piText(methods[i]), "INPUT_METHOD");
    }
    set(&T::WAVEFORM, QString::number(c.IPCombo), "WAVEFORM");
    set(&T::NUMBER_OF_DECIMAL_PLACES, c.DPCombo.trimmed(), "NUMBER_OF_DECIMAL_PLACES");
    set(&T::UNCERTAINTIES, QString(), "UNCERTAINTIES");
    set(&T::GRATICULE_HEIGHT, QString(), "GRATICULE_HEIGHT");
    const QString percent = c.PerRngText.trimmed();
    set(&T::PCT_FULL_SCALE, percent, "%FULL_SCALE");
    set(&T::TOLERANCE_PCT, QString(), "TOLERANCE(%)");
    // The % of span applies to the high end of the range. A unit the tolerance calculation
    // cannot read keeps the number in the range's own unit, so that the tolerance reads by the
    // same rule as the test's value: with the unit for one that begins with a letter taken
    // for a prefix ("psi", "TORR"), as a plain number for one holding digits ("INH2O60"),
    // which a value is read up to.
    QString tolerance;
    if (toleranceReadsUnit(unit)) {
        // Only the % of range is passed on; the absolute and % of reading parts are empty, so
        // every point of the range gets its tolerance from the same two figures.
        tolerance = CalcTolValue(title, range, QString(), QString(), percent, 0);
    } else {
        // For a high end of 100 psi and 0.5 % this is 100 * 0.5 / 100 = 0.5, stored as "0.5psi";
        // the same numbers in INH2O60 stay "0.5".
        tolerance = common::text::FormatNumber(high * common::text::ReadStoredNumber(percent).value / 100,
                                               piText("0.######"), QLocale::c());
        if (tolerance.endsWith(QLatin1Char('.')))
            tolerance.chop(1);
        if (!unit.contains(QRegularExpression(QStringLiteral("[0-9]"))))
            tolerance += unit;
    }
    set(&T::TOLERANCE_PLUS_VALUE, tolerance, "TOLERANCE(+VALUE)");
    set(&T::TOLERANCE_MINUS_VALUE, QString(), "TOLERANCE(-VALUE)");
    set(&T::PROMPT_BEFORE_TEST, piText("0"), "PROMPT_BEFORE_TEST");
    set(&T::BEFORE_TEST_PROMPT,
        texts.translated({"EnsurePressureMsg", "CorrectlyConnectedMsg"})
            ? texts.text(piText("EnsurePressureMsg"), {}) + piText(" ") + kindWord() + piText(" ") +
                  texts.text(piText("CorrectlyConnectedMsg"), {})
            : piText("Ensure pressure ") + kindWord() + piText(" is correctly connected to calibrator"),
        "BEFORE_TEST_PROMPT");
    set(&T::CAL_INSTRUMENT, piText("0"), "CAL_INSTRUMENT");
    set(&T::PROCEED_ON_PASS, piText("N"), "PROCEED_ON_PASS");
    set(&T::PRINT_RESULTS, piText("1"), "PRINT_RESULTS");
    if (transmitter) {
        // Input span over output span, in single precision, written with "." in every locale.
        const float tLow = static_cast<float>(pressureNumber(c.TLowText).value_or(0));
        const float tHigh = static_cast<float>(pressureNumber(c.THighText).value_or(0));
        const float low = static_cast<float>(pressureNumber(c.LowText).value_or(0));
        // Keeps the division below from a zero or negative span; without a proper output range no
        // FORMULATION is written.
        if (tHigh > tLow) {
            // For 0 to 10 Bar over 4 to 20 mA the ratio is 10 / 16 = 0.625, and the formula reads
            // "X-4*0.625".
            const float ratio = (static_cast<float>(high) - low) / (tHigh - tLow);
            set(&T::FORMULATION,
                piText("X-") + QString::number(static_cast<double>(tLow), 'g', 7) + piText("*") +
                    QString::number(static_cast<double>(ratio), 'g', 7),
                "FORMULATION");
        }
    }
}

} // namespace stenrow::wizards
