#pragma once
// The boxes a person types a number into, each carrying what its window takes from a typed
// text. A window marks every box it reads a number from (MarkNumberBox: a line, an editable
// list) with its taker: the function that gives what the window keeps of a text typed there
// (the number it stores, sends or works with) or its refusal, which names the text. It reads
// the box through that taker (TakeNumber), and the logic behind the taker reads the text with
// common::text::ReadTypedNumber. Every other box a person types into it marks as one whose
// text no program reads as a number (MarkTextBox: a name, a serial, a path, a code, a date, a
// value kept and printed as typed, a box that only shows). So every box of every window is one or the other,
// and the suite's table of number boxes finds them all from the windows: it types each form of a number into
// every number box in each locale and fails on a box that takes another number than the text holds, a refusal
// that does not name the text, and a box marked neither way.

#include "common/text/NumberReading.h"

#include <functional>
#include <optional>
#include <QString>
#include <utility>
#include <vector>

class QWidget;

namespace common::gui {

// What a window takes from a text typed into one of its number boxes.
struct TakenNumber {
    enum class Kind {
        Number,  // a number it keeps: `value`
        Refused, // refused: `word` is what the window says, naming the text
        Words,   // kept as words, not as a number (a box that takes a text beside a number,
                 // such as a test value "YES" or a script's answer)
    };
    Kind kind = Kind::Refused;
    // The number as it was typed, without its unit's prefix ("10mV" gives 10).
    double value = 0;
    QString word;

    static TakenNumber number(double value) { return {Kind::Number, value, {}}; }
    static TakenNumber refused(const QString& word) { return {Kind::Refused, 0, word}; }
    static TakenNumber words() { return {Kind::Words, 0, {}}; }
    // A reading read whole, as its number; any other refused with the reading's own word.
    static TakenNumber of(const common::text::NumberReading& reading) {
        return reading.whole() ? number(reading.value) : refused(reading.refusal());
    }
    // What a window keeps of a typed text it stores in its one form (`stored`; nullopt where it
    // refuses the text, saying `problem`): the stored text's number, or words where it holds none.
    static TakenNumber kept(const std::optional<QString>& stored, const QString& problem) {
        if (!stored)
            return refused(problem);
        const common::text::NumberReading read = common::text::ReadStoredNumber(*stored);
        return read.whole() ? number(read.value) : read.refused() ? refused(problem) : words();
    }
};

using NumberTaker = std::function<TakenNumber(const QString& typed)>;

struct NumberBoxMark {
    NumberTaker take;
    // What follows a number typed into the box, where the box wants a unit ("mV"); empty for
    // a number alone.
    QString unit;
    // How its taker reads a "." or "," alone before three digits: as the locale groups (a
    // number of the person's own), or as a meter's display does (a reading copied from one).
    common::text::LoneSign lone = common::text::LoneSign::Groups;
};

// Marks `box` (a QLineEdit or an editable QComboBox) as a number box whose window takes from
// a typed text what the mark's taker gives.
void MarkNumberBox(QWidget* box, NumberBoxMark mark);
inline void MarkNumberBox(QWidget* box, NumberTaker take, const QString& unit = QString()) {
    MarkNumberBox(box, NumberBoxMark{std::move(take), unit});
}
// Marks `box` as one whose text is no number the window reads.
void MarkTextBox(QWidget* box);
// Marks every box of `window` a person types into (its lines, editable lists and spin boxes)
// that is not marked yet as one whose text is no number: for a window once its number boxes
// are marked, or one that has none.
void MarkOtherBoxesAsText(QWidget* window);
// The boxes of `window` a person types into: its lines (but the line of an editable list or a
// spin box), its editable lists and its spin boxes, hidden ones too.
std::vector<QWidget*> TypingBoxes(QWidget* window);

// Marks column `column` of the grid `grid` (a table whose cells are typed into) as one whose
// cells take numbers as `mark` says.
void MarkNumberColumn(QWidget* grid, int column, NumberBoxMark mark);
// The mark of a grid's number column; nullopt for any other column.
std::optional<NumberBoxMark> NumberColumnMarkOf(const QWidget* grid, int column);

// The mark of a number box; nullopt for any other box.
std::optional<NumberBoxMark> NumberBoxMarkOf(const QWidget* box);
bool IsTextBox(const QWidget* box);

// The text in a box as typed: a line's, an editable list's.
QString TypedText(const QWidget* box);
// What the window takes from the text in a number box now (its mark's taker); a box that is
// not marked as one is refused, naming itself.
TakenNumber TakeNumber(const QWidget* box);

} // namespace common::gui
