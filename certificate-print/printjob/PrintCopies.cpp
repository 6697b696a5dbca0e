/*
 * Reads the typed copies once for the number and once for the message, through the same reader, so
 * both judge the text by the same rules.
 */
#include "certificate-print/printjob/PrintCopies.h"

#include "common/text/NumberReading.h"

#include <limits>

namespace tolmere {

namespace {

common::text::NumberReading typedCopies(const QString& typed, const QLocale& locale) {
    return common::text::ReadTypedNumber(typed, common::text::AfterNumber::Nothing, locale);
}

} // namespace

std::optional<int> TypedCopies(const QString& typed, const QLocale& locale) {
    return typedCopies(typed, locale).wholeNumber<int>({1, std::numeric_limits<qint16>::max()});
}

QString CopiesRefusal(const QString& typed, const QLocale& locale) {
    const QString rule = QStringLiteral("One or more copies must be printed.");
    const common::text::NumberReading read = typedCopies(typed, locale);
    // A number out of range, such as "0", gets the rule alone; unreadable text gets its own
    // refusal first.
    return read.whole() ? rule : read.refusal() + QStringLiteral("\n\n") + rule;
}

} // namespace tolmere
