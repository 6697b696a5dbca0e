#include "calibration-run/testing/sequencer/TestRecordFields.h"

#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/maths/DisplayPatterns.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/TypedValue.h"

#include <algorithm>
#include <cmath>

namespace runval {

using common::CR;
using common::schema::TestKind;
using common::schema::TestType;
using common::text::LeadingNumberValue;

namespace {

// A number field read as a 16-bit integer; values outside the range give `fallback`.
int recordShortValue(const QString& text, int fallback) {
    const double v = LeadingNumberValue(text);
    if (!std::isfinite(v) || v < -32768 || v > 32767)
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
    const std::optional<double> read = common::text::ExactNumberValue(text);
    const double value = read && std::trunc(*read) == *read ? *read : std::nan("");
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
    // 6. Nominal. A value whose number groups its digits ("1,000.5V", as an older editor stored
    // what was typed) in its number's whole; one that cannot be read whole stays as stored, for
    // the output to refuse.
    setIfGiven(t.NominalText, rec, TestField::TestValue);
    if (const std::optional<QString> whole = common::text::UngroupedStoredText(t.NominalText))
        t.NominalText = *whole;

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
    if (LeadingNumberValue(codes.type) < 5 && codes.type != QLatin1String("5") &&
        common::text::UngroupedStoredText(t.NominalText))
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
        const double d = common::text::ValComma(delay);
        t.DelaySeconds = static_cast<float>(std::isfinite(d) ? std::clamp(d, 0.0, 65000.0) : 0.0);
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
        QString unit;
        const double v = common::text::ParseEngValue(t.NominalText, unit);
        const int f = common::schema::functionNumber(codes.function).value_or(0);
        double limit = 0;
        if (f == 1 || f == 2) {
            const double base = f == 1 ? v * common::text::ValComma(t.GraticuleHeight) : v;
            limit = common::text::ValComma(t.PercentReadingText) * base / 100.0;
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
    nominal.value = common::text::ParseEngValue(t.NominalText.trimmed(), nominal.unit);
    if (!std::isfinite(nominal.value))
        nominal.value = 0;
    t.NominalNumber = nominal.value;
    t.NominalUnit = nominal.unit;
    return nominal;
}

} // namespace runval
