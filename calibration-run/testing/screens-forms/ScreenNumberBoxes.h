#pragma once
// The number boxes of the test screens, each marked with what its screen takes from a typed
// text (common/gui/NumberBoxes.h): the reading copied from the unit's display, read as a meter's
// display reads (TypedReadingText); the applied value and the uncertainty, numbers of the
// operator's own read in the operator's locale with their unit, refused, named, when they are no
// number of the locale.

class QLineEdit;

namespace runval {

void markReadingBox(QLineEdit* box);
void markTypedValueBox(QLineEdit* box);

} // namespace runval
