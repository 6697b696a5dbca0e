#pragma once
// Texts that become a file name or a field of a list that is read line by line (the
// procedure registry): a line feed, carriage return, tab or other control character, or the
// line and paragraph separators, would break the name or the list's line without being seen,
// and a direction mark or zero-width character would change how it reads unseen.
//
// One rule for the names a procedure is known and filed by (its manufacturer, description,
// model and version, the names of its folder, package and prompt files): every writer checks
// them by it (the wizards and the header editor as they are typed, the export as stored, the
// import as read from a package, the registry before a row is written), each with words that
// fit where the name came from.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace common::text {

// True when `text` may be a name: no control character, no line or paragraph separator, no
// format character (bidirectional marks and overrides, zero-width characters) and no half of
// a surrogate pair without its partner.
bool usableInName(QStringView text);

// Where a name came from.
enum class NameSource {
    Typed,    // typed by the user (a wizard, the header editor)
    Package,  // read from a package being imported
    Stored,   // read from the procedure as the laboratory stores it (an export)
    Unstated, // a writer that does not know (the registry's own check)
};

// Why `text` cannot be a name, `what` naming it as its caller shows it ("model number",
// "MODEL"), in words that fit `source`; empty when it can.
QString nameRefusal(const QString& what, QStringView text, NameSource source);

// A name to check, `what` naming it as nameRefusal's caller shows it.
struct NameToCheck {
    QString what;
    QString name;
};
// Why each name of `names` that cannot be a name cannot be (nameRefusal), in their order.
QStringList nameRefusals(std::initializer_list<NameToCheck> names, NameSource source);
// Why the first name of `names` that cannot be a name cannot be; empty when all can.
QString firstNameRefusal(std::initializer_list<NameToCheck> names, NameSource source);

// `text` with each character that usableInName refuses shown as its code ("<U+000A>"), so
// that a box can name it on one line as it is.
QString shownName(QStringView text);

} // namespace common::text
