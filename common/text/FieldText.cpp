/*
 * Decides whether a text may stand as a name, and words the refusal or a visible form of the text
 * when it may not. The check and the visible form share one walk over the characters, so both
 * refuse the same ones. The refusals build on that check: one name, then a list, then the first of
 * the list, an empty result meaning accepted.
 */
#include "common/text/FieldText.h"

namespace common::text {

namespace {

bool unseen(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

// Calls `each` with every character of `text` (a pair of surrogates as one), and whether the
// name rule refuses it; stops when `each` returns false.
template <class Each> void walk(QStringView text, Each&& each) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A half without its partner fails this test and is refused further down as a lone
        // surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t whole = QChar::surrogateToUcs4(c, text[i + 1]);
            if (!each(text.mid(i, 2), whole, unseen(whole)))
                return;
            // Steps over the low half, which would otherwise be visited again and refused as a
            // lone one.
            ++i;
            continue;
        }
        if (!each(text.mid(i, 1), c.unicode(), c.isSurrogate() || unseen(c.unicode())))
            return;
    }
}

} // namespace

bool usableInName(QStringView text) {
    bool usable = true;
    // The assignment's value is also the return value, so the walk ends at the first refused
    // character; an empty text is usable.
    walk(text, [&](QStringView, char32_t, bool refused) { return usable = !refused; });
    return usable;
}

QString nameRefusal(const QString& what, QStringView text, NameSource source) {
    if (usableInName(text))
        return {};
    const QString holds =
        QStringLiteral("holds a line break, a tab or a character that cannot be seen (such as a "
                       "direction mark), which a name cannot hold.");
    switch (source) {
    case NameSource::Typed:
        // Both texts go in with one arg call, so a "%1" or "%2" inside `what` is not replaced in
        // turn.
        return QStringLiteral("The %1 %2 Type it again on one line, without them.").arg(what, holds);
    case NameSource::Package:
        return QStringLiteral(
                   "The %1 read from the package %2 Correct it in the procedure the package was made "
                   "from and export it again.")
            .arg(what, holds);
    case NameSource::Stored:
        return QStringLiteral(
                   "The %1 stored for the procedure %2 Correct it in the procedure's header and try "
                   "again.")
            .arg(what, holds);
    case NameSource::Unstated:
        break;
    }
    return QStringLiteral("The field %1 %2").arg(what, holds);
}

QStringList nameRefusals(std::initializer_list<NameToCheck> names, NameSource source) {
    QStringList refusals;
    for (const NameToCheck& n : names)
        if (QString refusal = nameRefusal(n.what, n.name, source); !refusal.isEmpty())
            refusals << std::move(refusal);
    return refusals;
}

QString firstNameRefusal(std::initializer_list<NameToCheck> names, NameSource source) {
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    return nameRefusals(names, source).value(0);
}

QString shownName(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    walk(text, [&](QStringView part, char32_t c, bool refused) {
        // Four hex digits at least: a tab gives "<U+0009>", U+E0001 gives "<U+E0001>".
        if (refused)
            shown += QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += part;
        return true;
    });
    return shown;
}

} // namespace common::text
