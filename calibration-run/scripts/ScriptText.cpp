/*
 * Takes command scripts apart and reworks the values they handle. ScriptLines cuts a script into
 * trimmed lines, findKeyword() classifies a line, and delaySpec() and numberPair() read
 * parameters. The register functions trim, extract and format values held as text; those that need
 * a number go through registerNumber() and hand text that is not one back unformatted. Numbers
 * come either in the operator's locale or in the stored form, and the caller has to say which.
 * Apart from the position in ScriptLines, the functions keep no state between calls.
 */
#include "calibration-run/scripts/ScriptText.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <array>
#include <cmath>
#include <limits>

namespace runval::scripts {

namespace {

struct KeywordWord {
    const char* word;
    Keyword keyword;
};

// In the order they are tried.
constexpr std::array<KeywordWord, 22> kKeywords{{
    {">CALIBRATION", Keyword::Marker},   {">READBACK", Keyword::Marker},
    {"SHOWMSG", Keyword::ShowMsg},       {"HIDEMSG", Keyword::HideMsg},
    {"DELAY", Keyword::Delay},           {"SOUND", Keyword::Sound},
    {"NOM=READ", Keyword::NomRead},      {"MEAS=READ", Keyword::MeasRead},
    {"CF=READ", Keyword::CfRead},        {"USERIP", Keyword::UserIp},
    {"CALCREAD", Keyword::CalcRead},     {"CALCCF", Keyword::CalcCf},
    {"CALCUI", Keyword::CalcUi},         {"TRIMREAD", Keyword::TrimRead},
    {"TRIMCF", Keyword::TrimCf},         {"EXTRACTREAD", Keyword::ExtractRead},
    {"EXTRACTCF", Keyword::ExtractCf},   {"FORMATCF", Keyword::FormatCf},
    {"FORMATREAD", Keyword::FormatRead}, {"FORMATUI", Keyword::FormatUi},
    {"RESTART", Keyword::Jump},          {"GOTO", Keyword::Jump},
}};

// The pattern TRIM writes its number with: at least one digit each side of the sign.
const QString kTrimPattern = QStringLiteral("################0.0######################");

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// The word may stand anywhere in the line and in any case, and the table's order decides between
// several: "SHOWMSG DELAY 5" is ShowMsg. A new word that contains another one must be placed in
// front of it.
Keyword findKeyword(const QString& line) {
    const QString upper = line.toUpper();
    for (const KeywordWord& entry : kKeywords)
        if (upper.contains(QLatin1String(entry.word)))
            return entry.keyword;
    return Keyword::None;
}

// An empty script yields one empty line, and a script ending in LF yields an empty last line
// before nullopt.
std::optional<QString> ScriptLines::next() {
    if (at_ > text_.size())
        return std::nullopt;
    const qsizetype lf = text_.indexOf(QLatin1Char('\n'), at_);
    if (lf < 0) {
        const QString line = trimBlanks(QStringView(text_).mid(at_));
        // One past the end marks the last line as delivered; at_ equal to the size still means
        // that an empty line is due.
        at_ = text_.size() + 1;
        return line;
    }
    // The character in front of the LF (a CR) is not part of the line.
    const qsizetype end = std::max(at_, lf - 1);
    // When the LF opens the line, lf - 1 lies before at_; the max above then gives an empty line.
    // A length of -1 would take the whole rest of the script.
    const QString line = trimBlanks(QStringView(text_).mid(at_, end - at_));
    at_ = lf + 1;
    return line;
}

// Strips blanks only; tabs and line ends stay, unlike with QString::trimmed().
QString trimBlanks(QStringView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from).toString();
}

double numberValue(QStringView text) {
    return common::text::ReadStoredNumber(text).value;
}

// Clamped while still a double, because converting a value outside int is undefined. "2.5" gives
// 2, and "99999999999" gives the largest int.
int wholeNumber(QStringView text) {
    const double rounded = std::nearbyint(numberValue(text)); // halves to even
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(rounded, low, high));
}

DelaySpec delaySpec(const QString& line) {
    DelaySpec spec;
    // Parameters start at the seventh character, behind "DELAY" and its separator: "DELAY
    // 5,Settling" gives 5 seconds and the caption "Settling". A line without parameters gives an
    // empty view.
    const QStringView parameters = QStringView(line).mid(std::min<qsizetype>(6, line.size()));
    const qsizetype comma = parameters.indexOf(u',');
    spec.caption = comma >= 0 ? trimBlanks(parameters.mid(comma + 1)) : QStringLiteral("DELAY");
    const double seconds = std::nearbyint(numberValue(comma >= 0 ? parameters.left(comma) : parameters));
    // Zero, negative and too large values leave `seconds` at its default; "0.4" belongs here too,
    // as it rounds to 0.
    if (seconds > 0 && seconds <= std::numeric_limits<int>::max())
        spec.seconds = static_cast<int>(seconds);
    return spec;
}

std::optional<std::pair<int, int>> numberPair(QStringView parameters) {
    const qsizetype comma = parameters.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    return std::pair{wholeNumber(parameters.left(comma)), wholeNumber(parameters.mid(comma + 1))};
}

// A value that cannot be read whole goes on exactly as it was given.
QString instrumentRegister(const QString& value, const QLocale& locale) {
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(value, common::text::AfterNumber::Unit, locale);
    return read.whole() ? read.stored() : value;
}

QString substituteMarker(const QString& command, const QString& cf, const QString& ui, const QDateTime& now) {
    // The instrument's one form of a date, whatever the bench's locale.
    const auto shortDate = [](const QDate& d) {
        // 7 March 2024 is written 07/03/24.
        return twoDigits(d.day()) + QLatin1Char('/') + twoDigits(d.month()) + QLatin1Char('/') +
               twoDigits(d.year() % 100);
    };
    const QDate today = now.date();
    const std::pair<const char*, QString> markers[] = {
        {">CF", cf},
        {">UI", ui},
        {">DAY", QLatin1Char('0') + twoDigits(today.day())},
        {">MONTH", QLatin1Char('0') + twoDigits(today.month())},
        {">YEAR", QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0')).right(3)},
        {">DATE+1Y", shortDate(today.addMonths(12))},
        {">DATE", shortDate(today)},
        {">HOUR", QLatin1Char('0') + twoDigits(now.time().hour())},
        {">MINUTE", QLatin1Char('0') + twoDigits(now.time().minute())},
    };
    // One marker is replaced per call, the first in table order and only at its first occurrence.
    // ">DATE+1Y" must stay ahead of ">DATE", which would otherwise match inside it and leave "+1Y"
    // in the command.
    for (const auto& [marker, value] : markers) {
        const QLatin1String word(marker);
        const qsizetype at = command.indexOf(word, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return QString(command).replace(at, word.size(), value);
    }
    return command;
}

std::optional<double> registerNumber(const QString& value, RegisterForm form, const QLocale& locale) {
    const common::text::NumberReading read =
        form == RegisterForm::InLocale
            ? common::text::ReadTypedNumber(value, common::text::AfterNumber::Nothing, locale)
            : common::text::ReadStoredNumber(value, common::text::AfterNumber::Nothing);
    // Text after the number makes it no number here, while instrumentRegister() reads with a unit
    // allowed.
    if (!read.onlyNumber())
        return std::nullopt;
    return read.value;
}

bool refusedNumber(const QString& typed, const QLocale& locale) {
    return common::text::ReadTypedNumber(typed, common::text::AfterNumber::Unit, locale).refused();
}

QString refusedInputText(const QString& typed) {
    return QStringLiteral("\"") + typed.trimmed() +
           QStringLiteral("\" cannot be read as one number: a number has one decimal sign, and its digits "
                          "grouped as this computer's settings group them or not at all.") +
           QChar(u'\r') + QChar(u'\r') +
           QStringLiteral("Send it to the instrument as typed? Click No to type it again.");
}

// Group separators are left out so that the text can be read back as a plain number. Fifteen
// significant digits hide binary noise: 0.1 + 0.2 comes out as 0.3, with the locale's decimal
// sign.
QString registerText(double value, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}

// The front is cut first, then the end of what is left: "DC 12V" with 3 and 1 gives "12", written
// as "12.0" where the sign is a point. A cut longer than the text returns at once with what was
// done so far and leaves *wroteNumber untouched, so the caller must set it beforehand.
QString trimmedRegister(const QString& value, int leading, int trailing, RegisterForm form,
                        const QLocale& locale, bool* wroteNumber) {
    QString text = value;
    if (leading > 0) {
        if (leading > text.size())
            return text;
        text.remove(0, leading);
    }
    if (trailing > 0) {
        if (trailing > text.size())
            return text;
        text.chop(trailing);
    }
    const auto number = registerNumber(text, form, locale);
    if (wroteNumber)
        *wroteNumber = number.has_value();
    return number ? common::text::FormatNumber(*number, kTrimPattern, locale) : text;
}

// `start` counts from 1: "ABCDE" with 2 and 3 gives "BCD". An invalid start or length returns the
// value unchanged, a start behind the end gives an empty text, and a length beyond the end takes
// what is left.
QString extractedRegister(const QString& value, int start, int length) {
    if (start < 1 || length < 0)
        return value;
    if (start > value.size())
        return {};
    return value.mid(start - 1, length);
}

QString formattedRegister(const QString& value, const QString& pattern, RegisterForm form,
                          const QLocale& locale, bool* wroteNumber) {
    const auto number = registerNumber(value, form, locale);
    if (wroteNumber)
        *wroteNumber = number.has_value();
    return number ? common::text::FormatNumber(*number, pattern, locale) : value;
}

std::pair<QString, QString> a01050Commands(const QString& ui, const QLocale& locale) {
    // The number the operator typed, read whole in the locale it was typed in (0 for none).
    const double typed = common::text::ReadTypedNumber(ui, common::text::AfterNumber::Unit, locale).value;
    // The digits are appended as text: 12 becomes "1200001".
    const QString digits = registerText(typed, QLocale::c()) + QStringLiteral("00001");
    const double s = numberValue(digits);
    // Splits the number into a multiple of 65536 and a remainder. 1200001 gives 18 and 20353, sent
    // as "C01494018" and "B0149520353", each with a CR. The C locale keeps the digits the same on
    // every bench.
    const double hi = std::trunc(s / 65536.0);
    const double lo = s - hi * 65536.0;
    return {QStringLiteral("C01494") + common::text::FormatNumber(hi, QStringLiteral("000"), QLocale::c()) +
                QLatin1Char('\r'),
            QStringLiteral("B01495") + common::text::FormatNumber(lo, QStringLiteral("00000"), QLocale::c()) +
                QLatin1Char('\r')};
}

} // namespace runval::scripts
