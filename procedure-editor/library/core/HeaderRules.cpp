/*
 * Holds the text rules of the header fields as free functions without state: each takes the text
 * as it is and returns the new text, an index or a verdict. The certificate type has no field of
 * its own here; it travels as the ending of the version, which typeIndexOf reads and
 * versionWithType replaces. IncVersionNo steps the number in front of that ending, and the date
 * functions turn the stored text into the shown one and back.
 */
#include "procedure-editor/library/core/HeaderRules.h"

#include "common/helpers/SharedHelpers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <array>
#include <QLocale>

namespace stenrow {

namespace {

// The index is the certificate type, so the order must match certificateTypeNames. Each suffix
// after the first has two characters, a length typeIndexOf and versionWithType count on.
const std::array<QLatin1String, 5> kSuffixes{QLatin1String(""), QLatin1String("/N"), QLatin1String("/C"),
                                             QLatin1String("/E"), QLatin1String("/T")};

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

const QStringList& certificateTypeNames() {
    static const QStringList names{QStringLiteral("Standard Certificate"), QStringLiteral("UKAS Certificate"),
                                   QStringLiteral("Certificate of Conformance"),
                                   QStringLiteral("Electrical Safety Certificate"),
                                   QStringLiteral("Test Report")};
    return names;
}

QString certTypeSuffix(int typeIndex) {
    if (typeIndex < 0 || typeIndex >= static_cast<int>(kSuffixes.size()))
        return {};
    return kSuffixes[static_cast<size_t>(typeIndex)];
}

int typeIndexOf(const QString& version) {
    // Two characters are taken before trimming, so "1.00/N " with a trailing blank leaves "N" and
    // counts as type 0.
    const QString tail = version.right(2).trimmed();
    for (size_t i = 1; i < kSuffixes.size(); ++i)
        if (tail == kSuffixes[i])
            return static_cast<int>(i);
    return 0;
}

QString versionWithType(const QString& version, int typeIndex) {
    QString out = version;
    // Only one suffix comes off: "1.00/N/C" with type 0 gives "1.00/N".
    for (size_t i = 1; i < kSuffixes.size(); ++i)
        if (out.endsWith(kSuffixes[i])) {
            out.chop(2);
            break;
        }
    return out + certTypeSuffix(typeIndex);
}

QString IncVersionNo(const QString& version) {
    if (std::none_of(version.begin(), version.end(), isDigit))
        return QStringLiteral("1.00/") + version;
    // The test above has found a digit, so this loop ends inside the text.
    qsizetype start = 0;
    while (!isDigit(version[start]))
        ++start;
    const QString prefix = version.left(start);
    const QString rest = version.mid(start);
    qsizetype end = rest.indexOf(QLatin1Char('/'));
    // Without a slash the number ends at its last digit: "1.00b" splits into "1.00" and "b".
    if (end < 0) {
        end = rest.size();
        while (end > 0 && !isDigit(rest[end - 1]))
            --end;
    }
    const QString number = rest.left(end);
    const QString tail = rest.mid(end);
    // A number that cannot be read whole ("1.2.3") is no version number either.
    const common::text::NumberReading read = common::text::ReadStoredNumber(number);
    if (!read.whole())
        return QStringLiteral("1.00/") + version;
    // The zeroed copy carries the width and decimals over to the result: "1.09" gives the pattern
    // "0.00", the step "0.01" and the new number "1.10".
    QString pattern = number;
    for (QChar& c : pattern)
        if (isDigit(c))
            c = QLatin1Char('0');
    // One unit of the last digit: "0.00" gives 0.01, "0" gives 1.
    QString step = common::text::FormatLocal(QStringLiteral("0"), pattern, QLocale::c());
    if (!step.isEmpty())
        step[step.size() - 1] = QLatin1Char('1');
    const double value = read.value + common::text::ReadStoredNumber(step).value;
    return prefix + common::text::FormatLocal(QString::number(value, 'f', 10), pattern, QLocale::c()) + tail;
}

std::optional<QString> cutComment(const QString& comment) {
    if (comment.size() <= kCommentWidth)
        return std::nullopt;
    return comment.left(kCommentWidth);
}

bool dateLongEnough(const QString& date) {
    return date.trimmed().size() >= 7;
}

QString cutDate(const QString& date) {
    return date.left(10);
}

QString safeIdentity(const QString& text) {
    QString safe = text;
    // Without a separator, ".." is part of a name: the model names one file or folder
    // inside the help and procedures folders, as OpenTechnicalNotes and promptFolderFor
    // name it.
    return common::helpers::SafeFileName(safe);
}

QStringList commentLinesOf(const QString& fileText) {
    QStringList lines = fileText.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QStringList out;
    for (int i = 0; i < 5; ++i) {
        const QString line =
            i < lines.size() ? QString(lines[i]).remove(QLatin1Char('\r')).trimmed() : QString();
        // Trimmed before it is cut, so leading blanks do not use up the width.
        out << line.left(kCommentWidth);
    }
    return out;
}

QString shownCreatedDate(const QString& stored, const QLocale& locale) {
    const QDate date = common::text::ReadWrittenDate(stored);
    return date.isValid() ? common::text::ShortDate(date, locale) : stored;
}

QString storedCreatedDate(const QString& box, const QString& before, const QLocale& locale) {
    // The locale must be the one the box was filled with; with another, an untouched date can look
    // typed and the stored text would be replaced.
    if (box == shownCreatedDate(before, locale))
        return before;
    return common::text::StoredDateOfTyped(box, locale);
}

} // namespace stenrow
