#pragma once
// The table of the suite's number boxes: every box of a window that a person types into is
// found from the window itself, and each must carry a mark (common/gui/NumberBoxes.h), as a
// number box or as a box whose text is no number. Into every number box the table types each
// form of 1000.5 (TypedNumberForms.h), followed by the box's unit, in each locale people type
// numbers in, and asks the box's window what it takes from the text:
// - a form the locale reads as a number is taken as what the box takes from that number
//   written plainly ("1000.5" in the locale's decimal sign): that number, or a refusal where
//   the box cannot hold it (a whole number, a range), the same in every form;
// - a form the locale does not read is refused with a word that names the text; a text that is
//   no number is refused (in the box's own words), or kept as words by a box that takes them;
// - a "." or "," alone before three digits ("1,000", "1.000") is 1000 where the locale groups
//   with it and 1 where it is the decimal sign; in a box a reading is copied into from a
//   meter's display, 1 everywhere.
// Each rule broken is one line naming the place, the box, the locale and the text.

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// Those of its boxes marked neither as number boxes nor as text boxes, one line each naming
// `place` and the box.
QStringList UnmarkedBoxes(QWidget* window, const QString& place);

// How many number boxes `window` has.
int NumberBoxCount(QWidget* window);

// The rules above broken by `window`'s number boxes, one line each (`place` names the window
// in them). Each box gets its own text back after the table typed into it.
QStringList NumberBoxFaults(QWidget* window, const QString& place);

} // namespace testsupport
