#pragma once
// How the certificate's pages print values: digits grouped in threes, environmental values
// with their unit, the ohm sign in place of an "R", and texts kept inside the page.

#include "common/canvas/PageCanvas.h"
#include "common/canvas/ValueText.h"

#include <optional>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tolmere {

// The faces of the pages.
inline const QString kArial = QStringLiteral("ARIAL");
inline const QString kTimes = QStringLiteral("Times New Roman");

// Regroups the digits of a value text in threes on both sides of its decimal sign, with a
// blank between number and unit in languages other than English: 1234.56789mV becomes
// "1 234.567 89mV" ("1 234.567 89 mV"). A text starting with ".", "<" or ">", or with "-"
// unless `groupNegative`, and a text starting with anything but a digit or a sign, is
// returned unchanged; blanks around the text are removed. A number in the scientific form
// ("1E+20V") is printed whole, with the same blank before its unit.
QString groupDigits(const QString& value, bool english, bool groupNegative = false);

// An environmental value with its unit after the value and after its tolerance: "20+/-2"
// with "°C" gives "20°C +/- 2°C", "50+5" with "%" gives "50% +5%", "23" gives "23°C". The
// numbers of the value and of a "+/-" tolerance are printed in `locale`'s decimal sign, whichever
// a bench stored them with ("21.5" and an older "21,5" alike); a text that is no number as stored.
QString formatEnvValue(const QString& value, const QString& unit, const QLocale& locale = QLocale());
// Whether an environmental field holds a reading: text before its tolerance. A run whose
// reading was left empty stores the laboratory's tolerance alone ("+/-1"), which is no value.
bool hasEnvReading(const QString& value);

// The first `maxLines` lines of the text file `name` in `folder` (Windows-1252; found without
// regard to case), each trimmed; nullopt when there is no such file or it cannot be read.
std::optional<QStringList> readTextLines(const QString& folder, const QString& name, int maxLines);

// The right edge (mm) no text of a page crosses.
inline constexpr double kPageRightEdge = 200;

// Draws `text` at `at` (or continuing the line), cut short with "..." where it would cross
// the page's right edge.
void fitText(common::canvas::PageCanvas& canvas, QPointF at, const QString& text);
void fitText(common::canvas::PageCanvas& canvas, const QString& text);

// A text set in lines of `room` mm: at the largest size from `largest` down to `largestOfTwo`
// points (half a point at a time) at which it fits in one line, else in two lines from
// `largestOfTwo` down to `smallest`; lines are broken at the last blank that fits, or between
// characters in a text without one. Only where it fits no way is the second line cut short with
// "...", and then `cut` is set for the caller to say so. The canvas is left at `points`.
struct FittedLines {
    QStringList lines;
    double points = 0;
    bool cut = false;
};
FittedLines fitInLines(common::canvas::PageCanvas& canvas, const QString& text, double room, double largest,
                       double largestOfTwo, double smallest);
// The height (mm) of a line of text of `points` points.
double lineHeightMm(double points);

// A test title or comment: every "R" that follows a digit or one of u, m, k, M, G is drawn as
// the ohm sign, slightly raised ("4.7kR" is 4.7 kilohm); the R of a word stays a letter.
void drawTitleText(common::canvas::PageCanvas& canvas, QPointF at, const QString& text);
// A cell value: a value ending in "R" is drawn trimmed, without it, followed by the ohm sign.
using common::canvas::drawValueText;

} // namespace tolmere
