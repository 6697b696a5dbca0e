#pragma once
// The text rules of command scripts, apart from what they drive: reading lines, finding a
// line's keyword, its parameters and markers, and the register edits. The interpreter
// (CommandScripts) applies them; the tests check them as tables.

#include <optional>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <utility>

namespace runval::scripts {

// The keywords of a script line, in the order they are tried: a line runs the first whose
// word occurs anywhere in it (in upper case), so ":TRIG:DELAY 0" is a DELAY line. Procedures
// rely on that, so it stays.
enum class Keyword {
    Marker, // ">CALIBRATION", ">READBACK": read elsewhere, nothing here
    ShowMsg,
    HideMsg,
    Delay,
    Sound,
    NomRead,
    MeasRead,
    CfRead,
    UserIp,
    CalcRead,
    CalcCf,
    CalcUi,
    TrimRead,
    TrimCf,
    ExtractRead,
    ExtractCf,
    FormatCf,
    FormatRead,
    FormatUi,
    Jump, // "RESTART", "GOTO"
    None, // a command line
};
Keyword findKeyword(const QString& line);

// The lines of a script in turn. A line is the text up to the next LF without the
// character in front of the LF (the CR of a CR LF), blanks trimmed; without an LF the rest
// is the last line. Reading is linear in the script's length.
class ScriptLines {
public:
    explicit ScriptLines(const QString& script) : text_(script) {}
    // nullopt when nothing remains.
    std::optional<QString> next();

private:
    QString text_;
    qsizetype at_ = 0;
};

// Leading and trailing blanks removed (blanks only, as script texts are trimmed).
QString trimBlanks(QStringView text);
// The number of a script's text (a parameter, an address), read as a stored number is read
// (ReadStoredNumber, a unit after it): 0 when it holds none or one that cannot be read whole.
double numberValue(QStringView text);
// That number rounded to a whole number, halves to even, held within an int.
int wholeNumber(QStringView text);

// DELAY n[,caption]: the seconds (from the line's seventh character up to the comma,
// rounded halves to even; 0 when missing, negative or beyond a 32-bit integer) and the
// caption (after the comma, trimmed; "DELAY" without a comma).
struct DelaySpec {
    int seconds = 0;
    QString caption;
};
DelaySpec delaySpec(const QString& line);

// The two whole numbers of "a,b" parameters; nullopt when the text holds no comma.
std::optional<std::pair<int, int>> numberPair(QStringView parameters);

// The first marker of a command (">CF", ">UI", ">DAY", ">MONTH", ">YEAR", ">DATE+1Y", ">DATE",
// ">HOUR", ">MINUTE", tried in that order, any letter case) replaced at its first
// occurrence; later markers stay as written. Dates go out as "dd/mm/yy" whatever the locale:
// they are bytes to an instrument.
QString substituteMarker(const QString& command, const QString& cf, const QString& ui, const QDateTime& now);
// The form a register's number is in: as it came (an instrument's reply, a script's text: read as
// a stored number, "." or "," alone its decimal sign) or the locale's (written by CALC, TRIM or
// FORMAT, or typed by the operator at USERIP: read as a typed number of the locale, its
// grouping included; ScriptRegisters marks it).
enum class RegisterForm { AsItCame, InLocale };

// A register that holds a number written in the locale's form (by CALC, TRIM or FORMAT, or typed
// by the operator at USERIP) as a command gives it to an instrument: read as ReadTypedNumber
// reads it in the locale and written with a decimal point and no grouping, whatever the locale
// ("12,5" gives "12.5", "1.234,5" and "1.234" in German "1234.5" and "1234", "1,234.5" in English
// "1234.5", "1,5V" "1.5V"); a text that does not begin with a number of the locale stays as it
// is.
QString instrumentRegister(const QString& value, const QLocale& locale = QLocale());

// TRIM Leading,Trailing on a register: the counts dropped from each end, then the rest
// written as a number with at least one digit on each side of the decimal sign. A count
// beyond the text stops the edit there (the text keeps what it had before that step); a
// rest that is no number stays as it is. `wroteNumber`, when given, says whether a number was
// written.
QString trimmedRegister(const QString& value, int leading, int trailing,
                        RegisterForm form = RegisterForm::AsItCame, const QLocale& locale = QLocale(),
                        bool* wroteNumber = nullptr);
// EXTRACT Start,Length: Length characters from Start (from 1). A Start below 1 or a
// negative Length leaves the text unchanged; a Start beyond its end gives "".
QString extractedRegister(const QString& value, int start, int length);
// The register read as a number in its form and written with the pattern
// ("0" a digit always, "#" a digit when significant, "." the decimal sign); a text that is
// no number stays unchanged. `wroteNumber`, when given, says whether a number was written.
QString formattedRegister(const QString& value, const QString& pattern,
                          RegisterForm form = RegisterForm::AsItCame, const QLocale& locale = QLocale(),
                          bool* wroteNumber = nullptr);
// A register read as one number in its form (see RegisterForm), nullopt when it is none or more
// than a number.
std::optional<double> registerNumber(const QString& value, RegisterForm form = RegisterForm::AsItCame,
                                     const QLocale& locale = QLocale());
// True when a typed text begins with digits and signs that are no number of the locale
// ("1'000.5" in German, "21.521.5"): read up to a sign it would be a part of what was typed.
bool refusedNumber(const QString& typed, const QLocale& locale = QLocale());
// The question USERIP asks of such a text, naming it: sent as typed (Yes) or typed again (No).
QString refusedInputText(const QString& typed);
// A number as CALC writes it back into a register: up to 15 significant digits in the
// locale's form, without group separators.
QString registerText(double value, const QLocale& locale = QLocale());

// The two commands that follow a serial command holding "A01050": the UI register's
// number (read in `locale`, 0 when it holds none) written with "00001" after it, split into its 65536s
// ("C01494" + at least three digits + CR) and the rest ("B01495" + at least five digits + CR).
std::pair<QString, QString> a01050Commands(const QString& ui, const QLocale& locale = QLocale());

} // namespace runval::scripts
