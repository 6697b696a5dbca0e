/*
 * Turns a test's nominal into the text its screen shows and picks the box that shows it.
 * ShowNominalValue drives this: it takes the screen unit and the pattern from the context, has the
 * nominal rescaled and formatted, stores the results back in the context and finally shows the
 * text. SetDecimalFormats works apart from that path and only builds the patterns from decimal
 * counts.
 */
#include "DisplayPatterns.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <array>
#include <cmath>

namespace runval {

QString DecimalPattern(int decimals) {
    static const std::array<QString, 8> patterns = {
        QStringLiteral("0000000000"),  QStringLiteral("000000000.0"), QStringLiteral("00000000.00"),
        QStringLiteral("0000000.000"), QStringLiteral("000000.0000"), QStringLiteral("00000.00000"),
        QStringLiteral("0000.000000"), QStringLiteral("000.0000000")};
    // The check on both ends keeps the index inside the table, so a negative count gets the
    // eight-decimal pattern below, just as 8 does.
    if (decimals >= 0 && decimals < static_cast<int>(patterns.size()))
        return patterns[static_cast<size_t>(decimals)];
    return QStringLiteral("00.00000000");
}

DecimalFormats SetDecimalFormats(int decimalPlaces, int readDecimalPlaces) {
    DecimalFormats f;
    f.valuePattern = DecimalPattern(decimalPlaces);
    // -1 has to be caught here, because DecimalPattern(-1) would give the eight-decimal pattern
    // instead of the value pattern.
    f.readingPattern = readDecimalPlaces == -1 ? f.valuePattern : DecimalPattern(readDecimalPlaces);
    return f;
}

NominalTarget NominalTargetFor(common::schema::TestKind kind) {
    using K = common::schema::TestKind;
    switch (kind) {
    case K::Dorvanex:
    case K::Cont:
    case K::Ins:
    case K::VoltMeasure:
    case K::BondRes:
    case K::PATIns:
    case K::PATLeak:
    case K::PATC1C:
    case K::PATC2C:
    case K::TripTime:
    case K::RCDMains:
    case K::LoopBond:
    case K::LoopMains:
        return NominalTarget::MulFormNomBox;
    case K::Falwick:
    case K::TestVolt:
    case K::BondCurrent:
    case K::TripCurrent:
    case K::ContCurr:
    case K::PATC1V:
    case K::PATC1VL:
    case K::PATC2V:
    case K::PATC2VL:
        return NominalTarget::GenFormNomBox;
    case K::Harnlode:
        return NominalTarget::ScopeFormNomBox;
    case K::Value:
        return NominalTarget::ValueFormNomBox;
    case K::None:
    case K::YesNo:
    case K::Print:
    case K::PATLoad:
    case K::PresSource:
    case K::PresGauge:
    case K::PresTrans:
    case K::PresSwitch:
        return NominalTarget::None;
    }
    return NominalTarget::None;
}

NominalDisplay FormatNominalForScreen(const QString& nominalText, const QString& screenNominalUnit,
                                      const QString& valuePattern) {
    using namespace common::text;
    NominalDisplay d;
    d.screenNominalValue = StoredValueOf(nominalText);
    d.screenUnitScale = PrefixScale(screenNominalUnit);
    // For "2.5mV" on a screen in mV, 0.0025 / 0.001 gives 2.5, which a three-decimal pattern shows
    // as "2.500mV". Fifteen significant digits keep binary rounding noise out of the text.
    QString number = QString::number(d.screenNominalValue / d.screenUnitScale, 'g', 15);
    d.text = FormatLocal(number, valuePattern).trimmed() + screenNominalUnit;
    return d;
}

void ShowNominalValue(QString& nominalText, NominalDisplayContext& context) {
    // Everything is computed before the first setter runs, since nominalText is both the input
    // here and overwritten below.
    const NominalDisplay d =
        FormatNominalForScreen(nominalText, context.screenNominalUnit(), context.valuePattern());
    context.setScreenNominalValue(d.screenNominalValue);
    context.setScreenUnitScale(d.screenUnitScale);
    nominalText = d.text;
    context.setCurrentNominalText(d.text);
    const NominalTarget target = NominalTargetFor(context.testKind());
    if (target != NominalTarget::None)
        context.showNominal(target, d.text);
}

} // namespace runval
