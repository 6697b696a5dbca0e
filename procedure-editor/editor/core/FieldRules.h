#pragma once
// Small rules of the test editor's field handlers that change what is stored.

#include <optional>
#include <QString>

namespace stenrow {

// The "4-Wire" box kept in step with a four-wire resistance's "R4" ending (of the test value
// of a meter test, or the meter range of a measurement test): checked, a text of two or more
// characters ending in "R" gains a "4"; unchecked, one ending in "R4" loses its "4".
QString fourWireText(const QString& text, bool fourWire);

// CAL_INSTRUMENT with its second flag set for "Enable Dual Units": the first character kept,
// "N" when the field is Null or shorter than two characters.
QString dualUnitsField(const std::optional<QString>& calInstrument, bool enabled);

// The comment of a certificate-format line with or without the " <Q>" marker that lets the
// operator edit it during the calibration. A comment already at `maxLength` characters gives
// up its last characters to the marker, so that the field still holds it.
QString commentWithEditMarker(const QString& comment, bool editable, int maxLength = 80);

// The accuracy cell of an oscilloscope test's list line: the percentage as typed for the
// rise-time and bandwidth functions ("3", "4"), followed by "%" for the others; empty for
// an empty box.
QString oscilloscopeAccuracyCell(const QString& testFunction, const QString& pctReading);

// The English help line of a field that gets the focus; empty for a control without one.
QString fieldHelpLine(const QString& objectName);

} // namespace stenrow
