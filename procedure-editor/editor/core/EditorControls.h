#pragma once
// The editor window's controls as data: the boxes and lists that stand for a field of the
// test on screen, the option buttons that exclude each other, the tabs and their panels. The
// window makes its controls from these tables and the rules find them by the same names.

#include "procedure-editor/editor/core/EditorSession.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace stenrow {

// A control bound to a field of the test: it shows the field, and what the user types into it
// is the field's new value.
struct BoundControl {
    enum class Kind { Box, List, Lines }; // a text box, an editable list, a box of several lines
    const char* name;
    Kind kind;
    BoundTest::Member field;
    int length = 0; // the box's most characters (0: any)
};
std::span<const BoundControl> boundControls();
// The bound control of that object name, or null.
const BoundControl* boundControl(const QString& name);

// The boxes whose text is a number or begins with one (a value, an accuracy, a range, the
// decimals, a count): the user types it in the locale's form, the field holds it in the stored
// form, and the box shows the field in the locale's decimal sign. `caption` names the box in a
// check's line.
struct NumberBox {
    const char* name;
    const char* caption;
};
std::span<const NumberBox> numberBoxes();
// The number box of that object name, or null.
const NumberBox* numberBox(const QString& name);

// What a number box's text typed in the desktop's locale stores: its number read whole, in its
// one form without an exponent ("1.000,5mV" in German and "1,000.5mV" in English give
// "1000.5mV", a full-width "１０mV" "10mV", "−5V" "-5V", "1.5E3V" "1500V"), then what follows
// it; a text that does not begin with a number as typed ("YES"); nullopt where the number cannot
// be read whole ("1,000.5mV" in German, a number past a double). Any other box's text as typed.
std::optional<QString> storedNumberOfBox(const QString& control, const QString& typed);
// The check's word for a number box's text that storedNumberOfBox refuses, or that is longer than
// the field holds; empty for any other.
QString numberBoxRefusal(const QString& control, const QString& typed);
// What a box's typed text stores: storedNumberOfBox, or the text as typed where it refuses it
// (the check then refuses it, naming it).
QString storedTextOfBox(const QString& control, const QString& typed);
// What a box shows of its stored field: a number box's in the locale's decimal sign.
QString shownTextOfField(const QString& control, const QString& stored);

// Groups of option buttons of which one at most is on.
const std::vector<QStringList>& optionGroups();
// The groups by their role, in the order of their enumerations (InputOption, PassAnswer,
// StabilityOption; the print options ALLPRTOPT .. PBREAKOPT).
inline const std::array<const char*, 4> kInputOptions{"KEYENTOPT", "INCDECOPT", "DEVOPT", "IEEEREADOPT"};
inline const std::array<const char*, 3> kPassAnswers{"PASSYESOPT", "PASSNOOPT", "PASSPASSOPT"};
inline const std::array<const char*, 5> kStabilityOptions{
    "PreTestOption_0", "PreTestOption_1", "PreTestOption_2", "PreTestOption_3", "PreTestOption_4"};
inline const std::array<const char*, 7> kPrintOptions{"ALLPRTOPT",  "FAILPRTOPT", "NOPRTOPT", "COMLINEOPT",
                                                      "TITLINEOPT", "BLINEOPT",   "PBREAKOPT"};

// The five tabs (0 Test, 1 Prompts, 2 Instruments, 3 Advanced, 4 Print) and the panel each opens.
inline constexpr int kTabCount = 5;
inline const std::array<const char*, kTabCount> kTabNames{"TypeFlipLab", "PromptFlipLab", "IEEEFlipLab",
                                                          "AdvFlipLab", "PrintFlipLab"};
inline const std::array<const char*, kTabCount> kTabCaptions{"Test", "Prompts", "Instruments", "Advanced",
                                                             "Print"};
inline const std::array<const char*, kTabCount> kTabPanels{"MULPANEL", "PROMPANEL", "INTPANEL", "ADVPANEL",
                                                           "PRNPANEL"};

// The nine command buttons below the window, left to right.
inline const std::array<const char*, 9> kCommandButtons{
    "EXITBUT", "GOTOBUT", "UNDOBUT", "DELBUT", "INSERTBUT", "PASTEBUT", "COPYBUT", "PrevBut", "NextBut"};

} // namespace stenrow
