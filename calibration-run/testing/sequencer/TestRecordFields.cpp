#include "calibration-run/testing/sequencer/TestRecordFields.h"

#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/maths/DisplayPatterns.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <cmath>

namespace runval {

using common::CR;
using common::schema::TestKind;
using common::schema::TestType;
using common::text::ReadStoredNumber;

namespace {

// A number field read as a 16-bit integer, rounded half to even: 0 for a field without a number;
// a number outside the range, or one that cannot be read whole, gives `fallback`.
int recordShortValue(const QString& text, int fallback) {
    const common::text::NumberReading read = ReadStoredNumber(text);
    if (read.kind == common::text::NumberReading::Kind::None)
        return 0;
    const double v = read.value;
    if (!read.whole() || v < -32768 || v > 32767)
        return fallback;
    return static_cast<int>(std::nearbyint(v));
}

// A field copied into `member` unless it is empty.
void setIfGiven(QString& member, const ProcedureRecord& rec, TestField f) {
    if (!rec[f].isEmpty())
        member = rec[f];
}

// The number part of a nominal text in the value pattern, its unit and suffix kept.
QString nominalInPattern(const QString& nominal, const QString& valuePattern) {
    int cut = static_cast<int>(nominal.size());
    while (cut > 0) {
        const QChar c = nominal.at(cut - 1);
        if (c.unicode() >= 58 || c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('.') ||
            c == QLatin1Char('"'))
            --cut;
        else
            break;
    }
    const QString suffix = nominal.mid(cut);
    QString number = nominal.left(cut);
    common::text::FormatLocal(number, valuePattern);
    return (number + suffix).trimmed();
}

} // namespace

void TestRecordFields::loadMeterFunction(const RecordCodes& codes) {
    if (codes.kind != TestKind::Falwick)
        return;
    static const char* words[] = {"", "DCV", "DCI", "ACV", "ACI", "OHMS", "CAP", "IND", "", "FREQ"};
    const int f = common::schema::functionNumber(codes.function).value_or(0);
    if (f >= 1 && f <= 9 && f != 8)
        run_.CurrentTest.MeterFunction = QString::fromLatin1(words[f]);
}

std::optional<int> TestRecordFields::decimalsOf(const ProcedureRecord& rec, TestField field,
                                                common::text::WholeRange<int> range, const QString& kept) {
    const QString text = rec[field].trimmed();
    // A text that is no whole number ("abc", "nan", "0x10", "5abc", "2.5") is named as one out of
    // range is, never read as the number it begins with or as 0.
    const common::text::NumberReading read = ReadStoredNumber(text, common::text::AfterNumber::Nothing);
    const double size =
        read.kind == common::text::NumberReading::Kind::None ? std::nan("") : read.valueForCheck();
    const double value = std::isfinite(size) && std::trunc(size) != size ? std::nan("") : size;
    if (const auto places = common::text::checkedInteger<int>(value, range))
        return places;
    if (std::find(refused_.begin(), refused_.end(), field) != refused_.end())
        return std::nullopt;
    refused_.push_back(field);
    const QString number = rec[TestField::TestNumber].trimmed();
    const QString record =
        QStringLiteral("test ") + (number.isEmpty() ? QString::number(run_.TestNumber) : number);
    const common::text::NumberError e = common::text::wholeNumberError(
        value, common::text::fieldPlace(record, testFieldName(field), text), range);
    dialogs_.show(QStringLiteral("Test Loading Error"),
                  QStringLiteral("The following error occurred while loading the test : ") + CR + CR +
                      QStringLiteral("Error ") + QString::number(e.number) + QStringLiteral(" : ") +
                      e.description + CR + CR + kept + CR + CR +
                      QStringLiteral("Correct the field with Stenrow."),
                  common::MsgIcon::Exclamation);
    return std::nullopt;
}

std::span<const TestField> TestRecordFields::storedNumberFields() {
    static constexpr TestField fields[] = {
        TestField::TestValue, TestField::TolerancePlus,  TestField::OutputTo5051,   TestField::Uncertainties,
        TestField::Frequency, TestField::PercentReading, TestField::GraticuleHeight};
    return fields;
}

ProcedureRecord TestRecordFields::withStoredNumbersRead(const ProcedureRecord& rec,
                                                        const RecordCodes& codes) {
    ProcedureRecord read = rec;
    for (const TestField field : storedNumberFields()) {
        // The output to the 5051 holds the lower tolerance of a value test alone.
        if (field == TestField::OutputTo5051 && codes.kind != TestKind::Value)
            continue;
        const common::text::NumberReading number = ReadStoredNumber(rec[field]);
        if (number.whole()) {
            read[field] = number.stored();
        } else if (number.refused()) {
            run_.CurrentTest.UnreadableNumbers
                << testFieldName(field) + QStringLiteral(" = \"") + number.text + QLatin1Char('"');
        }
    }
    return read;
}

void TestRecordFields::tellUnreadableNumbers() {
    const QStringList& fields = run_.CurrentTest.UnreadableNumbers;
    if (fields.isEmpty())
        return;
    const QString number = QString::number(run_.TestNumber);
    dialogs_.show(QStringLiteral("Test Loading Error"),
                  QStringLiteral("The following error occurred while loading the test : ") + CR + CR +
                      QStringLiteral("Test ") + number + QStringLiteral(": ") +
                      fields.join(QStringLiteral(", ")) +
                      (fields.size() == 1 ? QStringLiteral(" is not one number.")
                                          : QStringLiteral(" are not numbers.")) +
                      CR + CR + QStringLiteral("The test's result is stored as a fault.") + CR + CR +
                      QStringLiteral("Correct the field with Stenrow."),
                  common::MsgIcon::Exclamation);
}

void TestRecordFields::readDecimals(const ProcedureRecord& rec) {
    auto& t = run_.CurrentTest;
    if (rec[TestField::DecimalPlaces].trimmed().isEmpty())
        return;
    const auto places = decimalsOf(
        rec, TestField::DecimalPlaces, {0, common::schema::kMostDecimalPlaces},
        QStringLiteral("The test's values keep the decimal places they had: %1.").arg(t.DecimalPlaces));
    if (places)
        t.DecimalPlaces = *places;
}

void TestRecordFields::rebuildPatterns() {
    const auto& t = run_.CurrentTest;
    const DecimalFormats formats = SetDecimalFormats(t.DecimalPlaces, t.ReadDecimalPlaces);
    run_.ValuePattern = formats.valuePattern;
    run_.ReadingPattern = formats.readingPattern;
}

void TestRecordFields::loadNominal(const ProcedureRecord& rec, const RecordCodes& codes,
                                   const StandardChoiceResult& choice) {
    auto& run = run_;
    auto& t = run.CurrentTest;
    // 6. Nominal, in its one form (a value an older editor stored as typed, "1,000.5V" or
    // "1.000,5V", read whole); one that cannot be read whole stays as stored, for the output to
    // refuse, and is named.
    setIfGiven(t.NominalText, rec, TestField::TestValue);

    // 7. Passive standards.
    QString standardValue = QStringLiteral("*");
    common::guard(u"PassiveStandardValue",
                  [&] { standardValue = PassiveStandardValue(run, rec, choice, instruments_); });
    if (standardValue != QLatin1String("*") && !standardValue.trimmed().isEmpty()) {
        t.OriginalNominalText = t.NominalText;
        t.NominalText = standardValue;
    } else if (t.NominalText.endsWith(QLatin1String("R4"))) {
        t.NominalText.chop(1);
    }

    // 8. Decimals, a nominal from the adjustment program, display patterns.
    readDecimals(rec);
    if (!run.PendingNominalText.isEmpty()) {
        t.NominalText = run.PendingNominalText;
        run.PendingNominalText.clear();
    }
    rebuildPatterns();

    // 9. Oscilloscope nominal per division.
    if (codes.kind == TestKind::Harnlode && t.NominalText.toUpper().endsWith(QLatin1String("/DIV")))
        t.NominalText.chop(4);

    // 10. Nominal in the display pattern; one that cannot be read whole stays as stored, never
    // written as the part of its number that the pattern would read.
    if (ReadStoredNumber(codes.type).value < 5 && codes.type != QLatin1String("5") &&
        !ReadStoredNumber(t.NominalText).refused())
        common::guard(u"NominalText pattern",
                      [&] { t.NominalText = nominalInPattern(t.NominalText, run.ValuePattern); });
}

void TestRecordFields::loadSettings(const ProcedureRecord& rec, const RecordCodes& codes) {
    auto& t = run_.CurrentTest;
    if (const auto m = common::schema::inputMethodFromCode(rec[TestField::InputMethod].trimmed()))
        t.InputMethod = common::schema::runMode(*m);
    setIfGiven(t.FrequencyText, rec, TestField::Frequency);
    if (!window_.checked(RunMenuItem::ResetUncertainties))
        setIfGiven(t.UncertaintyText, rec, TestField::Uncertainties);
    if (!rec[TestField::Waveform].trimmed().isEmpty())
        loadWaveform(recordShortValue(rec[TestField::Waveform], -1), codes);
    setIfGiven(t.MeterRange, rec, TestField::MeterRange);
    setIfGiven(t.GraticuleHeight, rec, TestField::GraticuleHeight);
    setIfGiven(t.PlusLimitText, rec, TestField::TolerancePlus);
    setIfGiven(t.InstRange, rec, TestField::InstRange);
    t.CalInstrumentFlag = rec[TestField::CalInstrument].trimmed() == QLatin1String("Y");
    setIfGiven(t.PercentReadingText, rec, TestField::PercentReading);
    readDecimals(rec);
    {
        const QString delay = rec[TestField::DelayBeforeMeasurement].trimmed();
        const double d = ReadStoredNumber(delay).value;
        t.DelaySeconds = static_cast<float>(std::clamp(d, 0.0, 65000.0));
        t.DelayText = delay;
    }
    {
        const QString& formula = rec[TestField::Formulation];
        int lead = 0;
        while (lead < formula.size() && formula.at(lead) == QLatin1Char(' '))
            ++lead;
        t.Formulation = formula.mid(lead);
    }
    {
        const int turns = recordShortValue(rec[TestField::BlasterText], 0);
        t.CoilTurns = turns > 0 ? turns : 1;
    }
}

void TestRecordFields::loadWaveform(int w, const RecordCodes& codes) {
    auto& run = run_;
    auto& t = run.CurrentTest;
    if (codes.testType == TestType::Oscilloscope) {
        if (ProfileOf(run.Roles.OscCalModel.trimmed()).simpleScopeCalibrator) {
            if (w == 1) {
                t.WaveformWord = QStringLiteral("DC+");
                t.FrequencyText = QStringLiteral("0");
            } else if (w == 2) {
                t.WaveformWord = QStringLiteral("SQUARE");
            }
        } else if (w == 1 || w == 2) {
            t.WaveformWord = w == 1 ? QStringLiteral("DC+") : QStringLiteral("DC-");
            t.FrequencyText = QStringLiteral("0");
        } else if (w == 3) {
            t.WaveformWord = QStringLiteral("SQUARE");
        } else if (w == 4) {
            t.WaveformWord = QStringLiteral("TRAPEZOIDAL");
        }
    } else if (codes.testType == TestType::Pressure) {
        if (w == 0)
            t.WaveformWord = QStringLiteral("Gauge");
        else if (w == 1)
            t.WaveformWord = QStringLiteral("Absolute");
        else if (w == 2)
            t.WaveformWord = QStringLiteral("Differential");
    }
}

void TestRecordFields::loadLimits(const ProcedureRecord& rec, const RecordCodes& codes) {
    auto& t = run_.CurrentTest;
    t.MinusLimitText = t.PlusLimitText;
    if (codes.kind == TestKind::Value && !rec[TestField::OutputTo5051].trimmed().isEmpty())
        t.MinusLimitText = rec[TestField::OutputTo5051];
    if (codes.kind != TestKind::Harnlode)
        return;
    common::guard(u"Harnlode nominal", [&] {
        const common::text::NumberReading nominal = ReadStoredNumber(t.NominalText);
        const QString unit = nominal.unit();
        const double v = nominal.scaled();
        const int f = common::schema::functionNumber(codes.function).value_or(0);
        double limit = 0;
        if (f == 1 || f == 2) {
            const double base = f == 1 ? v * ReadStoredNumber(t.GraticuleHeight).value : v;
            limit = ReadStoredNumber(t.PercentReadingText).value * base / 100.0;
        } else if (f == 3 || f == 4) {
            limit = v;
        } else {
            return;
        }
        t.PlusLimitText = common::text::FormatFixedDigits(limit, unit, 2);
        t.MinusLimitText = t.PlusLimitText;
    });
}

void TestRecordFields::loadPrompts(const ProcedureRecord& rec) {
    auto& t = run_.CurrentTest;
    setIfGiven(t.BeforeTestPrompt, rec, TestField::BeforeTestPrompt);
    setIfGiven(t.CalibrationPrompt, rec, TestField::CalibrationPrompt);
    setIfGiven(t.CalibrationPicture, rec, TestField::CalibrationPicture);
    setIfGiven(t.BeforeTestPicture, rec, TestField::BeforeTestPicture);
    t.PromptBeforeTest = rec[TestField::PromptBeforeTest].trimmed();
    if (!rec[TestField::ReadDp].trimmed().isEmpty()) {
        // -1: the readings are shown with the value's decimal places.
        const auto places = decimalsOf(
            rec, TestField::ReadDp, {-1, common::schema::kMostDecimalPlaces},
            QStringLiteral("The test's readings are shown with the decimal places of its values."));
        if (places)
            t.ReadDecimalPlaces = *places;
        rebuildPatterns();
    }
    t.MinSamples = std::max(0, recordShortValue(rec[TestField::MinNoSamp], 0));
    setIfGiven(t.ExtConProg, rec, TestField::ExtConProg);
    setIfGiven(t.ExtCalProg, rec, TestField::ExtCalProg);
    t.ExtCalPerSpec = recordShortValue(rec[TestField::ExtCalPerSpec], 0);
    t.NoiseText = rec[TestField::Noise].trimmed();
}

NominalValue TestRecordFields::loadNominalValue() {
    auto& t = run_.CurrentTest;
    NominalValue nominal;
    const QString n = t.NominalText.trimmed().toUpper();
    if (n.isEmpty() || n == QLatin1String("YES") || n == QLatin1String("NO") || n == QLatin1String("PASS") ||
        n == QLatin1String("FAIL"))
        return nominal;
    const common::text::NumberReading read = ReadStoredNumber(t.NominalText);
    nominal.value = std::isfinite(read.scaled()) ? read.scaled() : 0;
    nominal.unit = read.whole() ? read.unit() : QString();
    t.NominalNumber = nominal.value;
    t.NominalUnit = nominal.unit;
    return nominal;
}

} // namespace runval
