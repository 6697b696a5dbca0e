/*
 * Checks the power supply page and writes its tests. validate also brings the accuracy boxes into
 * their stored form, so it has to run before writeSections, which copies them into the records
 * unchanged. writeSections puts the general checks first, then calls writeOutput once, or twice
 * for a dual supply; writeOutput turns scales and steps into values and hands each to
 * CreatePSUTest with a code that selects the record's fields. The readback choice decides whether
 * adapter commands are added. The off-load test must come directly before the loaded one, whose
 * formula refers to it by number.
 */
#include "procedure-editor/wizards/core/PsuWizard.h"

#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/wizards/core/AccuracyBoxes.h"

#include <algorithm>
#include <iterator>
#include <QLocale>

namespace stenrow::wizards {

const std::array<const char*, 3> kPsuReadbackCaptions = {"QX6123  PSU Adapter", "QX6125 HC PSU Adapter",
                                                         "System DMM"};
// Qt shows a doubled ampersand in a caption as a single one; a lone one would mark a shortcut key.
const std::array<const char*, 2> kPsuCheckCaptions = {"Meter Check", "Indicators && Controls Check"};
const std::array<const char*, 5> kPsuStepSizes = {"0.5", "1", "2", "5", "10"};

namespace {

QString psuText(const char* text) {
    return QString::fromUtf8(text);
}

// The adapters' commands and the factor that turns their reading into volts.
struct AdapterTexts {
    bool loadDivides;              // the load setting is the current times 5, or divided by 5
    const char* resistanceCommand; // the 1 A load of the output resistance test
    const char* factor;
};
// Whatever is not the 6125 gets the 6123's texts, the system DMM included, so callers find out
// first that an adapter is in use. The entries are static, so the reference stays valid.
const AdapterTexts& adapterTexts(PsuReadback readback) {
    static const AdapterTexts qx6123{false, "@01 R3/O5.0/S0>CR", "X*6.3"};
    static const AdapterTexts qx6125{true, "@01 R3/O2.0/S0>CR", "X*10.862"};
    return readback == PsuReadback::Adapter6125 ? qx6125 : qx6123;
}

// A number typed on the page for a full scale, step or fixed output (its unit may follow).
double psuQuantity(const QString& text, const char* unit) {
    // An unreadable box gives 0 just like an empty one. stepValues then returns no values, and
    // validate needs a second look at the text to choose its message.
    return typedQuantity(text, psuText(unit)).value_or(0);
}

int psuDecimals(const QString& box) {
    // An empty or unreadable box means 0 places, and larger numbers are held to 5.
    const int d =
        common::text::ReadTypedNumber(box, common::text::AfterNumber::Nothing).wholeNumber<int>().value_or(0);
    return std::clamp(d, 0, 5);
}

} // namespace

const WizardSlots& PsuWizard::pageSlots() const {
    return *wizardSlots(Wizard::PowerSupply);
}

QString PsuWizard::kindText() const {
    return choices.Dual ? psuText("Dual Power Supply") : psuText("Power Supply");
}

QString PsuWizard::headerDescription(const WizardTexts& texts) const {
    // The lookup falls back on the English kindText when there is no translation.
    return choices.Dual ? texts.text(psuText("Dual PSU"), kindText())
                        : texts.text(psuText("PSU"), kindText());
}

QStringList PsuWizard::uncertaintyLines() const {
    QStringList out;
    // A filled box is enough here; whether it holds a usable number is left to validate.
    if (!choices.VFSText.trimmed().isEmpty())
        out << psuText("D.C. Voltage");
    if (!choices.CFSText.trimmed().isEmpty())
        out << psuText("D.C. Current");
    if (choices.OPRChk)
        out << psuText("Resistance");
    return out;
}

// Lists the multiples of the step up to the full scale, leaving out 0 and ending on the full scale
// itself. 30 with step 10 gives 10, 20, 30; 32 with step 10 gives 10, 20, 30, 32.
std::vector<double> PsuWizard::stepValues(double fullScale, double step) {
    std::vector<double> out;
    // Written as "not above 0" so that NaN is caught too. A step of 0 would otherwise never reach
    // the scale and the loop would not end.
    if (!(step > 0) || !(fullScale > 0))
        return out;
    // Each value as a multiple of the step, so that 0.1 steps do not drift past the scale.
    const double slack = fullScale * 1e-9;
    // The slack lets the last step count when it lands a hair above the scale: 3 * 0.1 is slightly
    // more than 0.3 in binary, yet belongs to a scale of 0.3.
    for (int k = 1; k * step <= fullScale + slack; ++k)
        out.push_back(k * step);
    // Adds the scale when the steps miss it, or when the step is larger than the scale: 3 with
    // step 5 gives just 3. The slack keeps a last step that is all but equal from being followed
    // by a near duplicate.
    if (out.empty() || out.back() < fullScale - slack)
        out.push_back(fullScale);
    return out;
}

QString PsuWizard::valueText(double value, int decimals, bool voltageStep, const QString& unit) {
    // A voltage step gets one optional place more than chosen: with 0 decimals the pattern is
    // "###0.#", so a step value of 2.5 has room for its half.
    const QString pattern =
        QStringLiteral("###0.") + (voltageStep ? QStringLiteral("#") : QString()) + QString(decimals, u'0');
    QString text = common::text::FormatNumber(value, pattern, QLocale::c());
    // A whole value can leave the pattern's point at the end, and "5." has to become "5V", not
    // "5.V".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + unit;
}

QStringList PsuWizard::validate(const WizardTexts& texts) {
    QStringList lines;
    PsuChoices& c = choices;
    const auto line = [&](const char* key, const char* english) {
        lines << validationLine(texts.text(psuText(key), psuText(english)));
    };
    // These four numbers serve both the checks for a value above 0 and the limit on the number of
    // steps further down.
    const double vfs = psuQuantity(c.VFSText, "V");
    const double cfs = psuQuantity(c.CFSText, "A");
    const double vtp = psuQuantity(c.VTPCombo, "V");
    const double ctp = psuQuantity(c.CTPCombo, "A");
    // A box that holds a text which is no number is told so, naming it; a number of 0 or below,
    // and an empty box, that it must be above 0.
    const auto scale = [&](const QString& box, const char* unit, double value, const char* key,
                           const char* english, const char* what) {
        // The text is read again because the value alone cannot tell "abc" from 0. Each box gets
        // one message at most: "abc" is named as no number, "-5" is told that it must be above 0.
        if (!box.trimmed().isEmpty() &&
            !common::text::ReadTypedNumber(box, common::text::AfterNumber::Unit).whole())
            lines << validationLine(namingBox(psuText("> The ") + psuText(what) +
                                                  psuText(" must be a number of ") + psuText(unit) +
                                                  QLatin1Char('.'),
                                              box));
        else if (!(value > 0))
            line(key, english);
    };
    scale(c.VFSText, "V", vfs, "VoltageScaleMsg", "> The voltage full scale must be > 0",
          "voltage full scale");
    scale(c.CFSText, "A", cfs, "CurrentScaleMsg", "> The current full scale must be > 0",
          "current full scale");
    scale(c.VTPCombo, "V", vtp, "VoltageStepMsg", "> The voltage step size must be > 0", "voltage step size");
    scale(c.CTPCombo, "A", ctp, "CurrentStepMsg", "> The current step size must be > 0", "current step size");
    // The % of reading or the absolute box has to be filled; the % of range box does not count
    // towards this check.
    if (c.VRText.trimmed().isEmpty() && c.VAText.trimmed().isEmpty())
        line("VoltageAccuracyMsg", "> At least one value for voltage accuracy must be entered");
    if (c.CRText.trimmed().isEmpty() && c.CAText.trimmed().isEmpty())
        line("CurrentAccuracyMsg", "> At least one value for current accuracy must be entered");

    // The boxes as stored; what cannot be stored is named.
    const auto percent = [&](QString& box, const char* what) {
        // The box is taken by reference because storing rewrites the page's own choice, which
        // CreatePSUTest later copies into the record.
        if (!storePercent(box))
            lines << validationLine(
                namingBox(psuText("> The ") + psuText(what) + psuText(" must be a number."), box));
    };
    const auto absolute = [&](QString& box, const char* unit, const char* what) {
        // The unit is stored along with the number, since CreatePSUTest passes this text to
        // INST_ZERO and the tolerance calculation without adding one.
        if (!storeAbsolute(box, psuText(unit), AbsoluteForm::WithUnit))
            lines << validationLine(namingBox(psuText("> The ") + psuText(what) +
                                                  psuText(" must be a number of ") + psuText(unit) +
                                                  QLatin1Char('.'),
                                              box));
    };
    percent(c.VRText, "voltage % of reading");
    percent(c.VRAText, "voltage % of range");
    absolute(c.VAText, "mV", "voltage absolute accuracy");
    percent(c.CRText, "current % of reading");
    percent(c.CRAText, "current % of range");
    absolute(c.CAText, "mA", "current absolute accuracy");
    // Without the output resistance test nothing reads this box, so its contents raise no message
    // then.
    if (c.OPRChk)
        absolute(c.ORAText, "mR", "output resistance accuracy");
    const auto fixed = [&](const QString& box, const char* what) {
        // An empty box means that the supply has no such output and is accepted; a typed 0 is not.
        if (!box.trimmed().isEmpty() && !(psuQuantity(box, "V") > 0))
            lines << validationLine(
                namingBox(psuText("> ") + psuText(what) + psuText(" must be a voltage > 0."), box));
    };
    fixed(c.FO1Text, "Output 1");
    fixed(c.FO2Text, "Output 2");
    // A step far below its scale would make a procedure of many thousands of tests.
    const auto series = [&](double scale, double step, const char* what) {
        // Both numbers must be above 0 first, which avoids a division by zero and a second message
        // for a box already reported. A 30 V scale with step 0.5 counts as 60 steps.
        if (scale > 0 && step > 0 && scale / step > kPsuMostSteps)
            lines << validationLine(
                QStringLiteral("> The %1 full scale and step size give more than %2 steps.")
                    .arg(psuText(what))
                    .arg(kPsuMostSteps));
    };
    series(vfs, vtp, "voltage");
    series(cfs, ctp, "current");
    return lines;
}

void PsuWizard::writeSections(WizardRecords& records, const WizardTexts& texts) {
    messages_.clear();
    const PsuChoices& c = choices;
    // Tells writeOutput whether something stands before it, so that the procedure does not open
    // with a blank line.
    bool written = false;
    struct Check {
        const char *title, *titleKey, *prompt, *promptKey;
    };
    // The position of a row is its index in GenChk, so the two must keep the same order.
    static const Check checks[] = {
        {"Meter Check", "Meter Check", "Do the display(s) / meter(s) function correctly?", "Meter Check Q"},
        {"Device Condition", "Device Condition", "Do the controls and indicator function correctly?",
         "Device Condition Q"},
    };
    for (size_t i = 0; i < std::size(checks); ++i) {
        if (!c.GenChk[i])
            continue;
        // The heading goes in front of the first ticked check, whichever that is, and is left out
        // when none is ticked.
        if (!written)
            records.CreateTitleTest(texts.text(psuText("GenOpTests"), psuText("General Operation Tests")));
        written = true;
        records.CreateGeneralTest(
            psuText("5"), QString(), texts.text(psuText(checks[i].titleKey), psuText(checks[i].title)),
            psuText("YES"), texts.text(psuText(checks[i].promptKey), psuText(checks[i].prompt)), QString());
    }
    // Both outputs of a dual supply are tested with the same scales, steps and accuracies; only
    // the side's title differs.
    for (int output = 1; output <= (c.Dual ? 2 : 1); ++output)
        writeOutput(records, texts, output, written);
}

// Writes the sections of one output in a fixed order: voltage steps, fixed outputs, current steps,
// output resistance. The caller's flag is read for the blank line and then set, so the second
// output of a dual supply is always set apart from the first.
void PsuWizard::writeOutput(WizardRecords& records, const WizardTexts& texts, int output, bool& written) {
    const PsuChoices& c = choices;
    if (written)
        records.CreateBlankLine();
    written = true;
    if (c.Dual)
        records.CreateTitleTest(output == 1 ? texts.text(psuText("LHS"), psuText("Left Hand Side"))
                                            : texts.text(psuText("RHS"), psuText("Right Hand Side")));
    records.CreateTitleTest(texts.text(psuText("Voltage Tests"), psuText("Voltage Tests")));
    const int vdp = psuDecimals(c.VDPCombo);
    const int cdp = psuDecimals(c.CDPCombo);
    for (double v : stepValues(psuQuantity(c.VFSText, "V"), psuQuantity(c.VTPCombo, "V")))
        CreatePSUTest(records, texts, valueText(v, vdp, true, psuText("V")), psuText("Voltage"));

    // One filled box is enough for the section; the loop then skips the empty one, so no heading
    // stands without a test.
    if (!c.FO1Text.trimmed().isEmpty() || !c.FO2Text.trimmed().isEmpty()) {
        records.CreateBlankLine();
        records.CreateTitleTest(texts.text(psuText("Fixed Output Tests"), psuText("Fixed Output Tests")));
        for (const QString* box : {&c.FO1Text, &c.FO2Text})
            if (!box->trimmed().isEmpty())
                CreatePSUTest(records, texts, valueText(psuQuantity(*box, "V"), vdp, false, psuText("V")),
                              psuText("Voltage"));
    }

    records.CreateBlankLine();
    records.CreateTitleTest(texts.text(psuText("Current Tests"), psuText("Current Tests")));
    // With an adapter the current tests are preceded by a voltage check at 4V; with the system DMM
    // there is no such test.
    if (adapter())
        CreatePSUTest(records, texts, psuText("4V"), psuText("VCheck"));
    for (double a : stepValues(psuQuantity(c.CFSText, "A"), psuQuantity(c.CTPCombo, "A")))
        CreatePSUTest(records, texts, valueText(a, cdp, false, psuText("A")), psuText("Current"));

    if (c.OPRChk) {
        records.CreateBlankLine();
        records.CreateTitleTest(texts.text(psuText("Output Resistance"), psuText("Output Resistance")));
        // The order of these two is fixed: the loaded test takes the record number just before its
        // own as the off-load reading.
        CreatePSUTest(records, texts, psuText("4V"), psuText("ORZ"));
        CreatePSUTest(records, texts, psuText("0.0R"), psuText("ORF"));
    }
}

// Fills one record according to its code: "Voltage", "Current", "VCheck", "ORZ" (off load) or
// "ORF" (loaded). The codes are compared as plain text, and an unknown one would fall through to
// the voltage fields with the prompt of the loaded test, so a new code needs its own branches.
void PsuWizard::CreatePSUTest(WizardRecords& records, const WizardTexts& texts, const QString& title,
                              const QString& code) {
    using T = TestInformation;
    TestInformation& r = records.NewRecord(false);
    // A text too long or otherwise refused by its field is reported with the test number, and the
    // other fields are still filled.
    const auto set = [&](common::repositories::Text T::*field, const QString& text, const char* name) {
        if (!WizardRecords::SetField(r, field, text))
            messages_ << QStringLiteral("Test %1: '%2' does not fit %3 and was left out.")
                             .arg(common::repositories::text(r.TEST_NUMBER), text, psuText(name));
    };
    const PsuChoices& c = choices;
    const bool current = code == u"Current";
    const bool orf = code == u"ORF";
    const bool checkOnly = code == u"VCheck" || code == u"ORZ";
    // The loaded resistance test also gets the voltage range here. It goes into its tolerance
    // calculation, while its INST_RANGE stays empty.
    const QString range = current ? storedNumber(psuQuantity(c.CFSText, "A")) + psuText("A")
                                  : storedNumber(psuQuantity(c.VFSText, "V")) + psuText("V");
    const QString value = orf ? psuText("0.0R") : title;

    // The checks and the resistance test show a descriptive title; TEST_VALUE keeps the number,
    // such as "4V".
    QString testTitle = title;
    if (code == u"VCheck")
        testTitle = texts.text(psuText("Voltage Check"), psuText("Voltage Check"));
    else if (code == u"ORZ")
        testTitle = texts.text(psuText("Off Load Test"), psuText("Off Load Test"));
    else if (orf)
        testTitle = texts.text(psuText("Output Resistance"), psuText("Output Resistance"));
    set(&T::TEST_TITLE, testTitle, "TEST_TITLE");
    set(&T::TEST_VALUE, value, "TEST_VALUE");
    // A current test takes its type from the readback: "4" with an adapter, "2" with the system
    // DMM. The other codes share the fields of a voltage measurement.
    if (current) {
        set(&T::TEST_TYPE, adapter() ? psuText("4") : psuText("2"), "TEST_TYPE");
        set(&T::TEST_FUNCTION, adapter() ? QString() : psuText("2"), "TEST_FUNCTION");
        set(&T::INPUT_METHOD, psuText("2"), "INPUT_METHOD");
        set(&T::NUMBER_OF_DECIMAL_PLACES, c.CDPCombo.trimmed(), "NUMBER_OF_DECIMAL_PLACES");
    } else {
        set(&T::TEST_TYPE, psuText("3"), "TEST_TYPE");
        set(&T::TEST_FUNCTION, psuText("1"), "TEST_FUNCTION");
        set(&T::INPUT_METHOD, psuText("3"), "INPUT_METHOD");
        set(&T::NUMBER_OF_DECIMAL_PLACES, code == u"ORZ" || orf ? psuText("3") : c.VDPCombo.trimmed(),
            "NUMBER_OF_DECIMAL_PLACES");
    }
    set(&T::INST_RANGE, orf ? QString() : range, "INST_RANGE");
    set(&T::METER_RANGE, current ? QString() : range, "METER_RANGE");
    set(&T::PROMPT_BEFORE_TEST, checkOnly || orf ? psuText("1") : psuText("0"), "PROMPT_BEFORE_TEST");

    QString prompt;
    if (code == u"VCheck") {
        // The record's title no longer shows the voltage to set, so the prompt carries it: "Set
        // power supply output to 4V".
        prompt = texts.text(psuText("Before Test Prompt 1"), psuText("Set power supply output to ")) + title;
    } else if (code == u"Voltage") {
        prompt = texts.text(psuText("Before Test Prompt 2"),
                            psuText("Connect test leads to voltage output terminals"));
    } else if (current) {
        prompt = texts.text(psuText("Before Test Prompt 6"),
                            psuText("Connect PSU to adaptor load terminals : Read current from PSU display"));
    } else if (code == u"ORZ") {
        prompt =
            texts.translated({"Before Test Prompt 3", "Before Test Prompt 4"})
                ? texts.text(psuText("Before Test Prompt 3"), {}) + title +
                      texts.text(psuText("Before Test Prompt 4"), {})
                : psuText("Set power supply to ") + title + psuText(" output, current limit greater than 1A");
    } else {
        // The loaded measurement follows the off-load one at the same setting, now at 1 A.
        prompt =
            texts.text(psuText("Before Test Prompt 5"), psuText("Set power supply to ")) + psuText("4V @ 1A");
    }
    set(&T::BEFORE_TEST_PROMPT, prompt, "BEFORE_TEST_PROMPT");

    // The loaded resistance test has an absolute tolerance only. Its value is 0.0R, so a
    // percentage of the reading would come to nothing, and the page's other percentages belong to
    // voltage and current.
    const QString reading = orf ? QString() : (current ? c.CRText : c.VRText).trimmed();
    const QString ofRange = orf ? QString() : (current ? c.CRAText : c.VRAText).trimmed();
    const QString zero = (orf ? c.ORAText : current ? c.CAText : c.VAText).trimmed();
    if (!orf) {
        set(&T::PCT_READING, reading, "%READING");
        set(&T::PCT_FULL_SCALE, ofRange, "%FULL_SCALE");
    }
    set(&T::INST_ZERO, zero, "INST_ZERO");
    if (orf)
        set(&T::CAL_INSTRUMENT, psuText("NY"), "CAL_INSTRUMENT");

    set(&T::TOLERANCE_PLUS_VALUE, CalcTolValue(value, range, zero, reading, ofRange, 0), "TOLERANCE(+VALUE)");
    set(&T::TOLERANCE_PCT, QString(), "TOLERANCE(%)");
    // The system DMM gets no adapter commands and no FORMULATION; those are written in the
    // branches below.
    if (!adapter()) {
        set(&T::TOLERANCE_MINUS_VALUE, psuText("0"), "TOLERANCE(-VALUE)");
    } else if (current) {
        // The adapter's load, set from the current under test; "." in every locale.
        const double amps = common::text::ReadStoredNumber(title).value;
        // 2 A is a load setting of 2 * 5 = 10 on the 6123, and 10 A is 10 / 5 = 2 on the 6125. The
        // current is read back from the title, so the load follows the value as rounded for
        // display.
        const double load = adapterTexts(c.ReadOpt).loadDivides ? amps / 5 : amps * 5;
        set(&T::Pre_Com,
            psuText("@01 R3/O") + common::text::FormatNumber(load, psuText("##0.0##"), QLocale::c()) +
                psuText("/S0>CR"),
            "Pre_Com");
        set(&T::Post_Com, psuText("@01 S1>CR"), "Post_Com");
    } else {
        const AdapterTexts& a = adapterTexts(c.ReadOpt);
        set(&T::TOLERANCE_MINUS_VALUE, psuText("1"), "TOLERANCE(-VALUE)");
        QString pre = psuText("@01 #VOLTAGE MEASURE>CR");
        if (orf) {
            // The load command follows the measuring command on a line of its own, and Post_Com is
            // set because this test, unlike the off-load one, draws current. As test 12 on the
            // 6123, the formula becomes "X*6.3-T11*-1".
            pre += common::CR + QStringLiteral("\n") + psuText(a.resistanceCommand);
            set(&T::Post_Com, psuText("@01 S1>CR"), "Post_Com");
            // The loaded reading less the off-load one just before it.
            const int previous =
                common::text::StoredWholeNumber<int>(common::repositories::text(r.TEST_NUMBER)).value_or(0) -
                1;
            set(&T::FORMULATION, psuText(a.factor) + QStringLiteral("-T%1*-1").arg(previous), "FORMULATION");
        } else {
            set(&T::FORMULATION, psuText(a.factor), "FORMULATION");
        }
        set(&T::Pre_Com, pre, "Pre_Com");
    }
    set(&T::PROCEED_ON_PASS, psuText("N"), "PROCEED_ON_PASS");
    set(&T::PRINT_RESULTS, checkOnly ? psuText("3") : psuText("1"), "PRINT_RESULTS");
}

} // namespace stenrow::wizards
