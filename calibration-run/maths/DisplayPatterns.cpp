#include "DisplayPatterns.h"

#include "common/text/EngValue.h"

#include <array>

namespace runval {

QString DecimalPattern(int decimals) {
    static const std::array<QString, 8> patterns = {
        QStringLiteral("0000000000"),  QStringLiteral("000000000.0"), QStringLiteral("00000000.00"),
        QStringLiteral("0000000.000"), QStringLiteral("000000.0000"), QStringLiteral("00000.00000"),
        QStringLiteral("0000.000000"), QStringLiteral("000.0000000")};
    if (decimals >= 0 && decimals < static_cast<int>(patterns.size()))
        return patterns[static_cast<size_t>(decimals)];
    return QStringLiteral("00.00000000");
}

DecimalFormats SetDecimalFormats(int decimalPlaces, int readDecimalPlaces) {
    DecimalFormats f;
    f.valuePattern = DecimalPattern(decimalPlaces);
    f.readingPattern = readDecimalPlaces == -1 ? f.valuePattern : DecimalPattern(readDecimalPlaces);
    return f;
}

NominalTarget NominalTargetFor(const QString& testKind) {
    static const QStringList mul = {
        QStringLiteral("Dorvanex"),    QStringLiteral("Cont"),     QStringLiteral("Ins"),
        QStringLiteral("VoltMeasure"), QStringLiteral("BondRes"),  QStringLiteral("PATIns"),
        QStringLiteral("PATLeak"),     QStringLiteral("PATC1C"),   QStringLiteral("PATC2C"),
        QStringLiteral("TripTime"),    QStringLiteral("RCDMains"), QStringLiteral("LoopBond"),
        QStringLiteral("LoopMains")};
    static const QStringList gen = {
        QStringLiteral("Falwick"),     QStringLiteral("TestVolt"), QStringLiteral("BondCurrent"),
        QStringLiteral("TripCurrent"), QStringLiteral("ContCurr"), QStringLiteral("PATC1V"),
        QStringLiteral("PATC1VL"),     QStringLiteral("PATC2V"),   QStringLiteral("PATC2VL")};
    if (mul.contains(testKind))
        return NominalTarget::MulFormNomBox;
    if (gen.contains(testKind))
        return NominalTarget::GenFormNomBox;
    if (testKind == QLatin1String("Harnlode"))
        return NominalTarget::ScopeFormNomBox;
    if (testKind == QLatin1String("Value"))
        return NominalTarget::ValueFormNomBox;
    return NominalTarget::None;
}

NominalDisplay FormatNominalForScreen(const QString& nominalText, const QString& screenNominalUnit,
                                      const QString& valuePattern) {
    using namespace common::text;
    NominalDisplay d;
    d.screenNominalValue = ValComma(EngValueText(nominalText));
    d.screenUnitScale = PrefixScale(screenNominalUnit);
    QString number = QString::number(d.screenNominalValue / d.screenUnitScale, 'g', 15);
    d.text = FormatLocal(number, valuePattern).trimmed() + screenNominalUnit;
    return d;
}

void ShowNominalValue(QString& nominalText, NominalDisplayContext& context) {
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
