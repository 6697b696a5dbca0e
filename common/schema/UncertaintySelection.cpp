/*
 * Translates a procedure's uncertainty-statement selection between its stored texts and ten line
 * numbers held as text. Decoding yields a StatementLines array where an empty string marks an
 * unused slot, and encoding takes that same array, so the older form is converted by decoding it
 * and encoding the result. Bad characters or groups leave their slot empty instead of failing the
 * whole selection.
 */
#include "common/schema/UncertaintySelection.h"

#include "common/text/NumberReading.h"

#include <QVariant>

namespace common::schema {

namespace {

// A..H, U, I..T: the order in which the letters were handed out for lines 10 to 30.
constexpr char kLetters[] = "ABCDEFGHUIJKLMNOPQRST";
constexpr int kFirstLetterLine = 10;

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

} // namespace

QString customUncertLine(QChar code) {
    const QChar c = code.toUpper();
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return QString(c);
    for (int i = 0; kLetters[i] != '\0'; ++i)
        if (c == QLatin1Char(kLetters[i]))
            return QString::number(kFirstLetterLine + i);
    return {};
}

std::optional<QChar> customUncertCode(int line) {
    if (line >= 0 && line <= 9)
        return QChar(QLatin1Char(static_cast<char>('0' + line)));
    const int index = line - kFirstLetterLine;
    if (index >= 0 && index < static_cast<int>(sizeof(kLetters)) - 1)
        return QChar(QLatin1Char(kLetters[index]));
    return std::nullopt;
}

StatementLines decodeCustomUncert(const QString& code) {
    StatementLines lines;
    for (int i = 0; i < kStatementSlots && i < code.size(); ++i)
        lines[static_cast<std::size_t>(i)] = customUncertLine(code.at(i));
    return lines;
}

StatementLines decodeUncertState(const QString& state) {
    StatementLines lines;
    for (int i = 0; i < kStatementSlots; ++i) {
        const QString group = state.mid(4 * i, 4).trimmed();
        if (group.isEmpty())
            continue;
        const std::optional<int> value =
            text::ReadStoredNumber(group, text::AfterNumber::Nothing).wholeNumber<int>({0, 9999});
        // Writing the number afresh drops the leading zeros, so "0012" becomes "12", the same text
        // customUncertLine gives for B... C.
        if (value)
            lines[static_cast<std::size_t>(i)] = QString::number(*value);
    }
    return lines;
}

StatementLines decodeSelectionCode(const QString& code) {
    return code.size() == 4 * kStatementSlots ? decodeUncertState(code) : decodeCustomUncert(code);
}

QString encodeUncertState(const StatementLines& lines) {
    QString state;
    for (const QString& line : lines) {
        const std::optional<int> value =
            text::ReadStoredNumber(line, text::AfterNumber::Nothing).wholeNumber<int>({0, 9999});
        // Each slot adds exactly four characters, which keeps later slots at their offsets: "12"
        // becomes "0012".
        state += value ? QStringLiteral("%1").arg(*value, 4, 10, QLatin1Char('0')) : QStringLiteral("----");
    }
    return state;
}

QString uncertStateFromCustomUncert(const QString& code) {
    return encodeUncertState(decodeCustomUncert(code));
}

// Forty dashes are not blank, so such an Uncert_State wins and gives ten empty slots without a
// look at CUSTOM_UNCERT. An empty but non-Null CUSTOM_UNCERT also gives ten empty slots, not
// nullopt.
std::optional<StatementLines> procedureStatementLines(const QVariant& uncertState,
                                                      const QVariant& customUncert) {
    // Each field is decoded in its own form, whatever its length.
    if (!isNull(uncertState) && !uncertState.toString().trimmed().isEmpty())
        return decodeUncertState(uncertState.toString());
    if (!isNull(customUncert))
        return decodeCustomUncert(customUncert.toString());
    return std::nullopt;
}

} // namespace common::schema
