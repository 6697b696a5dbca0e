/*
 * Checks the test on screen against the rules for its type and function, and also blanks the
 * stored fields that a record's type does not use. ValidateTest() makes one Validation object per
 * run; it tidies the texts, turns the number boxes into their stored form, and then lets the rules
 * add lines to two shared lists, missing items and errors, while they mark fields Good or Bad.
 * Many rules mark a field Good only while both lists are still empty, so the order of the rules
 * affects the marks as well as the messages. DispErrMsg() finally builds one message box from the
 * two lists. ClearUnusedFields() works on a repository record and shares no state with the checks.
 */
#include "procedure-editor/editor/core/TestValidation.h"

#include "common/schema/StandardModels.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/editor/core/EditorControls.h"
#include "procedure-editor/editor/core/FormulaCheck.h"
#include "procedure-editor/editor/core/ValueScanner.h"
#include "procedure-editor/library/core/ValueScanning.h"

#include <cmath>
#include <initializer_list>

namespace stenrow {

namespace repo = common::repositories;
using F = CheckedField;

std::vector<CheckedField> FieldMarks::badFields() const {
    // The marks are walked by index, so the result comes in the order of CheckedField, whatever
    // order the rules marked the fields in.
    std::vector<CheckedField> out;
    for (int i = 0; i < kCheckedFieldCount; ++i)
        if (marks_[i] == FieldMark::Bad)
            out.push_back(static_cast<CheckedField>(i));
    return out;
}

const char* checkedFieldControl(CheckedField field) {
    // In the order of CheckedField.
    static const char* const controls[] = {
        "TestTypeList", "TestFuncList", "QUESTEXT",    "TVALTEXT",  "INSTRNGLIST", "PERVALTEXT",
        "PERFSTEXT",    "INSTZEROTEXT", "DPText_0",    "DPText_1",  "FREQTEXT",    "POPLIMIT",
        "DMMRNGLIST",   "GRATLIST",     "AMPFREQLIST", "WAVELIST",  "FORMTEXT",    "SPEECHPROMTEXT",
        "THERMOLIST",   "VoltageList",  "PreTestText", "UNCERTEXT",
    };
    // This compares the counts only. A field added in the middle of the enum needs its control
    // name at the same position above, or the later fields get each other's controls.
    static_assert(std::size(controls) == kCheckedFieldCount, "one control per checked field");
    return controls[static_cast<int>(field)];
}

MarkColours coloursOf(FieldMark mark) {
    // Every mark other than Bad shares the second pair of colours.
    if (mark == FieldMark::Bad)
        return {0x0000FFFF, 0x000000FF};
    return {0x00000000, 0x00FFFFFF};
}

// ---- texts ----

ValidationTexts::ValidationTexts(common::lang::LanguageTable errors, common::lang::LanguageTable errors2,
                                 common::lang::LanguageTable screen)
    : errors_(std::move(errors)), errors2_(std::move(errors2)), screen_(std::move(screen)) {
    // Without a readable language row the lines stay English throughout.
    translated_ = errors_.loaded() || errors2_.loaded() || screen_.loaded();
}

// English, no database found and a database that cannot be read all end in the default object, so
// a caller needs no error handling and simply gets the built-in English lines.
ValidationTexts ValidationTexts::load(const QString& languageDatabasePath, const QString& languageName) {
    using common::lang::LanguageTable;
    if (common::lang::isEnglish(languageName))
        return {};
    const std::optional<QString> path = common::lang::locateLanguageDatabase(languageDatabasePath);
    if (!path)
        return {};
    // Opening and the three loads share one try block: if any of them throws, none of the rows is
    // used, and the texts do not mix one readable row with two failed ones.
    try {
        auto database = common::db::Database::open(*path, common::db::Database::Mode::ReadOnly);
        return ValidationTexts(LanguageTable::load(database, languageName, QStringLiteral("SR ERR")),
                               LanguageTable::load(database, languageName, QStringLiteral("SR ERR2")),
                               LanguageTable::load(database, languageName, QStringLiteral("SRScreen 4")));
    } catch (const std::exception& e) {
        // An unreadable language database leaves the built-in English texts, as every
        // window's captions do.
        common::reportError(u"ValidationTexts", QString::fromUtf8(e.what()));
    }
    return {};
}

std::optional<QString> ValidationTexts::errMsg(int n) const {
    const QString key = QStringLiteral("ErrMsg%1").arg(n);
    // The numbered messages are split over two rows: ErrMsg25 is looked up in the first, ErrMsg26
    // in the second.
    return n <= 25 ? errors_.value(key) : errors2_.value(key);
}

std::optional<QString> ValidationTexts::caption(const QString& key) const {
    return screen_.value(key);
}

// The base version calculates nothing. power() appends the returned text to the errors, so an
// empty one leaves the list as it was.
QString PowerCalculation::CalcPowerI(TestScreen&) {
    return {};
}

// ---- checks ----

bool passesNumberCheck(const QString& text) {
    // A sign is accepted in the first position only: "-5" may pass, "5-3" cannot. The loop does
    // not run for an empty text, which therefore passes; rules that need a value test for a blank
    // themselves.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isNumberCharacter(c) || ((c == u'+' || c == u'-') && i > 0))
            return false;
    }
    return true;
}

bool passesDecimalsCheck(const QString& text) {
    // A whole number from 0 to 8 as the field stores it ("3", "08", "1.000" typed where "." is the
    // decimal sign).
    const QString t = text.trimmed();
    // A blank passes because a missing number of decimals is reported by the missing-item rules.
    // "8" passes and "9" does not.
    return t.isEmpty() || common::text::StoredWholeNumber<int>(t, {0, 8}).has_value();
}

FieldMarks ResetFieldColours() {
    return FieldMarks();
}

namespace {

constexpr QChar kCR = u'\r';

// Where a line's text comes from in another language.
struct Key {
    // 0 stands for no message number. A key with neither a number nor a caption makes add() use
    // the English lines in any language.
    int err = 0;                   // ErrMsg<n>
    const char* caption = nullptr; // a caption of the editor's row
};
Key err(int n) {
    return Key{n, nullptr};
}
Key cap(const char* key) {
    return Key{0, key};
}
const Key kEnglishOnly{};

struct Line {
    int indent;
    QString text;
};

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

// Only leading blanks are removed here; threeEndIn() trims both ends instead.
bool endsIn(const QString& text, QStringView ending, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
    return withoutLeadingBlanks(text).endsWith(ending, cs);
}

// An empty text gives a null character, which equals no unit letter, so comparisons with a unit
// fail instead of reading past the text.
QChar lastChar(const QString& text) {
    const QString t = withoutLeadingBlanks(text);
    return t.isEmpty() ? QChar() : t.back();
}

// A code that is no whole number becomes -1, which lies outside every function list and range used
// by the rules.
int functionNumber(const QString& code) {
    return common::text::StoredWholeNumber<int>(code).value_or(-1);
}

// The + accuracy as a number, as the field stores it; nullopt when it is none alone.
std::optional<double> accuracyNumber(const QString& text) {
    const common::text::NumberReading read =
        common::text::ReadStoredNumber(text, common::text::AfterNumber::Nothing);
    return read.whole() ? std::optional<double>(read.value) : std::nullopt;
}

// A stored value's number (0 for a text without one, or one that cannot be read whole).
double fieldNumber(const QString& text) {
    return common::text::ReadStoredNumber(text).value;
}

// One run of the rules over the test on screen.
class Validation {
public:
    // The run starts from a copy of the caller's marks, so a field that no rule judges this time
    // keeps its earlier mark. Without texts in the context, texts_ refers to the object's own
    // English member.
    Validation(TestScreen& screen, const FieldMarks& marks, const ValidationContext& context)
        : s(screen), marks_(marks), texts_(context.texts ? *context.texts : english_), power_(context.power) {
    }

    // The rules run in a fixed order, and their lines appear in the lists in that order. Moving a
    // rule also changes which later fields goodWhenClean() may still mark Good.
    ValidationOutcome run(bool rawEditMode) {
        // Comes before anything else because it edits the texts that all the later steps read.
        AutoCharCheck(s);
        // The number boxes first, so that every rule below reads what their fields hold.
        const QStringList read = numbersReadWhole();
        // Type and function are read once here; the rules use these copies and not the screen.
        type_ = testTypeCode(s);
        function_ = testFunctionCode(s);
        fn_ = functionNumber(function_);
        missingItems();
        proceedOnPass();
        // Has to run before unitsByType(): it sets valueHasUnits_, which unitCheck() reads.
        unitAgreement();
        unitsByType();
        graticule();
        plainNumbers();
        numbersWithUnits();
        accuracyNotZero();
        formula();
        coilTurns();
        platinumThermometer();
        power();
        revolutions();
        preTest();
        // Comes after the last rule, because the rules expect the stored form of the numbers and
        // not the form the locale shows.
        showNumbersRead(read);
        ValidationOutcome out;
        out.MissingList = missing_;
        out.ErrorContext = errors_;
        out.marks = marks_;
        out.report = DispErrMsg(missing_, errors_, rawEditMode, texts_);
        return out;
    }

private:
    // Types are compared as text and not as numbers, since one of the codes is the letter "A".
    bool typeIn(std::initializer_list<const char*> types) const {
        for (const char* t : types)
            if (type_ == QLatin1String(t))
                return true;
        return false;
    }
    bool functionIn(std::initializer_list<int> functions) const {
        for (int f : functions)
            if (fn_ == f)
                return true;
        return false;
    }
    // The types whose result is a measured value with units. They share valueItems() and the
    // comparison of units in unitAgreement().
    bool valueTypes() const { return typeIn({"2", "3", "4", "7", "8", "9", "A"}); }
    bool slot03MultiProduct() const { return common::schema::HasOscilloscopeOption(s.slot03Line); }

    // ---- marking ----
    bool clean() const { return missing_.isEmpty() && errors_.isEmpty(); }
    void bad(F f) { marks_.set(f, FieldMark::Bad); }
    void good(F f) { marks_.set(f, FieldMark::Good); }
    // When anything has been listed so far, the mark is left alone: a field that came in as Bad
    // stays Bad until a run reaches this point with both lists empty. good() in contrast sets the
    // mark whatever the lists hold.
    void goodWhenClean(F f) {
        if (clean())
            good(f);
    }
    // Bad when `failed`, otherwise good when clean.
    void judge(bool failed, F f) {
        if (failed)
            bad(f);
        else
            goodWhenClean(f);
    }

    // ---- lines ----
    void add(QString& list, std::initializer_list<Line> english, Key key, const QString& unit = QString()) {
        // A translation replaces all the English lines of a message by one line without indent. A
        // text "Wrong unit" with the unit V becomes "* Wrong unit 'V'" and a carriage return. A
        // key that the language row lacks falls through to the English lines.
        if (texts_.translated() && (key.err || key.caption)) {
            const std::optional<QString> text =
                key.err ? texts_.errMsg(key.err) : texts_.caption(QString::fromLatin1(key.caption));
            if (text) {
                list += QStringLiteral("* ") + *text;
                if (!unit.isEmpty())
                    list += QStringLiteral(" '") + unit + QLatin1Char('\'');
                list += kCR;
                return;
            }
        }
        // Each English line brings its own number of leading blanks, which lays out the text in
        // the message box.
        for (const Line& line : english)
            list += QString(line.indent, u' ') + line.text + kCR;
    }
    void missing(int indent, const QString& text, Key key) { add(missing_, {{indent, text}}, key); }
    void error(std::initializer_list<Line> english, Key key, const QString& unit = QString()) {
        add(errors_, english, key, unit);
    }
    static QString quotedUnit(const QString& unit) { return QLatin1Char('\'') + unit + QLatin1Char('\''); }

    // ---- numbers typed ----
    // Every number box is read whole as the desktop's locale writes numbers, before any rule reads
    // it: a box read whole stands in the form its field holds (storedNumberOfBox), which the rules
    // below read; one that cannot be read whole, or holds more than its field, is refused with a
    // word that names what was typed, and the rules read it as typed. The names of the boxes read.
    QStringList numbersReadWhole() {
        QStringList read;
        for (const NumberBox& box : numberBoxes()) {
            const QString name = QString::fromLatin1(box.name);
            // A box whose control has no text in TestScreen is passed over: there is nothing to
            // read or to write back.
            QString* text = screenText(s, name);
            if (!text)
                continue;
            // An empty refusal means the box was read whole. Only then is its text replaced; a
            // refused box keeps what the user typed.
            const QString refusal = numberBoxRefusal(name, *text);
            if (refusal.isEmpty()) {
                *text = storedTextOfBox(name, *text);
                read << name;
                continue;
            }
            // The refusal is a finished sentence about this particular input, so it has no key and
            // appears in the same words in every language.
            error({{6, QStringLiteral("* ") + refusal}}, kEnglishOnly);
            // Not every text has a mark of its own. For a box outside the checked fields, the line
            // in the list is the only sign of the refusal.
            if (const std::optional<F> mark = markOf(name))
                bad(*mark);
        }
        return read;
    }
    // The boxes read go back to the screen as the locale shows their fields.
    void showNumbersRead(const QStringList& read) {
        // Refused boxes are not in the list, so their typed text stays on screen for the user to
        // correct.
        for (const QString& name : read)
            if (QString* text = screenText(s, name))
                *text = shownTextOfField(name, *text);
    }
    static std::optional<F> markOf(const QString& name) {
        // The reverse of checkedFieldControl(), found by trying every field, so there is no second
        // table to keep in step with the enum.
        for (int i = 0; i < kCheckedFieldCount; ++i)
            if (name == QLatin1String(checkedFieldControl(static_cast<F>(i))))
                return static_cast<F>(i);
        return std::nullopt;
    }

    // ---- missing items ----
    void missingItems() {
        // An empty type matches no branch at the end of this method, so the type is then reported
        // without a list of items that would depend on it.
        if (type_.isEmpty()) {
            missing(32, QStringLiteral("* Test type"), cap("Test Type"));
            bad(F::TestTypeList);
        } else {
            goodWhenClean(F::TestTypeList);
        }
        // Types 4, 5, 6 and A are not in the list, so an empty function is not reported for them
        // here.
        if (typeIn({"1", "2", "3", "7", "8", "9"}) && function_.isEmpty()) {
            missing(26, QStringLiteral("* Test Function"), cap("Test Function"));
            bad(F::TestFuncList);
        } else {
            goodWhenClean(F::TestFuncList);
        }
        if (type_ == QLatin1String("6")) {
            // A certificate-format line has no items to ask for. The reset also drops the marks
            // carried in from the previous run and those set while the number boxes were read.
            marks_ = ResetFieldColours();
        } else if (type_ == QLatin1String("1")) {
            oscilloscopeItems();
        } else if (type_ == QLatin1String("5")) {
            if (blank(s.TVALTEXT))
                missing(26, QStringLiteral("* Expected Result"), err(3));
            if (blank(s.QUESTEXT)) {
                missing(26, QStringLiteral("* Prompt/question"), err(4));
                bad(F::QUESTEXT);
            } else {
                good(F::QUESTEXT);
            }
        } else if (valueTypes()) {
            valueItems();
        }
    }

    // A value without its unit: it ends in a digit or a blank, has two characters or more,
    // and is not a four-wire "R4".
    bool valueWithoutUnits() const {
        const QString v = withoutLeadingBlanks(s.TVALTEXT);
        // "100" counts as a value without units; "100V" and "100R4" do not. The R4 test is needed
        // because a four-wire value also ends in a digit.
        return v.size() >= 2 && (isDigitChar(v.back()) || v.back() == u' ') &&
               !v.endsWith(QLatin1String("R4"));
    }

    void valueItems() {
        if (blank(s.TVALTEXT)) {
            missing(26, QStringLiteral("* Test value"), cap("Test Value"));
            bad(F::TVALTEXT);
        } else {
            good(F::TVALTEXT);
        }
        // Function 24 skips both the units and the range test. Function 27 skips only the units
        // test and can still be asked for a range.
        if (fn_ != 24) {
            // A power factor is a plain number.
            if (fn_ != 27 && valueWithoutUnits()) {
                missing(26, QStringLiteral("* Test units"), cap("Test Units"));
                bad(F::TVALTEXT);
            }
            // A percentage of full scale needs the range it is a percentage of, so the range is
            // asked for only when that percentage is filled in.
            if (!blank(s.PERFSTEXT) && blank(s.INSTRNGLIST)) {
                missing(26, QStringLiteral("* Instrument range"), cap("Inst Range"));
                bad(F::INSTRNGLIST);
            } else {
                good(F::INSTRNGLIST);
            }
        }
        const bool loadTest = type_ == QLatin1String("8") && fn_ == 4;
        // One of the four accuracies is enough. The total accuracy counts as well, but it has no
        // mark among the checked fields, so only the other three boxes are marked Bad.
        if (!loadTest && blank(s.PERVALTEXT) && blank(s.PERFSTEXT) && blank(s.INSTZEROTEXT) &&
            blank(s.TotAccText)) {
            accuracyBlock();
            bad(F::PERVALTEXT);
            bad(F::PERFSTEXT);
            bad(F::INSTZEROTEXT);
        } else {
            good(F::PERVALTEXT);
            good(F::PERFSTEXT);
            good(F::INSTZEROTEXT);
        }
        // The decimals of the value, except for the PAT load test, which shows no value.
        if (!loadTest) {
            if (blank(s.DPText_0)) {
                missing(26, QStringLiteral("* Number of D.P. (Test Value)"), err(2));
                bad(F::DPText_0);
            } else {
                good(F::DPText_0);
            }
        }
        // The frequency is asked for only while its box is visible, and then only for functions 3
        // and 4. With any other function a visible box is marked Good even when it is blank.
        if (type_ != QLatin1String("3") && s.FREQTEXTVisible) {
            if (functionIn({3, 4}) && blank(s.FREQTEXT)) {
                missing(26, QStringLiteral("* Frequency"), cap("Frequency"));
                bad(F::FREQTEXT);
            } else {
                good(F::FREQTEXT);
            }
        }
    }

    void accuracyBlock() {
        const std::optional<QString> head = texts_.translated() ? texts_.errMsg(5) : std::nullopt;
        const auto read = texts_.caption(QStringLiteral("%Read"));
        const auto range = texts_.caption(QStringLiteral("%Range"));
        const auto zero = texts_.caption(QStringLiteral("ZeroTAcc"));
        missing_ += kCR;
        // The block is translated only when the heading and all three captions exist. If one of
        // the four is missing, the whole block appears in English, so the languages are not mixed
        // within it.
        if (head && read && range && zero) {
            missing_ += QStringLiteral("* ") + *head + kCR + *read + kCR + *range + kCR + *zero + kCR;
        } else {
            for (const Line& line :
                 {Line{26, QStringLiteral("* One Or More Of The")},
                  Line{28, QStringLiteral("Following Must Be Entered :-")},
                  Line{28, QStringLiteral("% Of Reading")}, Line{28, QStringLiteral("% Of Range")},
                  Line{28, QStringLiteral("Zero/Total Accuracy")}})
                missing_ += QString(line.indent, u' ') + line.text + kCR;
        }
        missing_ += kCR;
    }

    // An oscilloscope test needs its value with units and decimals, and an amplitude test
    // its frequency, graticule height and waveform. A rise-time test read as YES by a
    // multi-product calibrator in slot 03 has neither units nor decimals.
    void oscilloscopeItems() {
        // A result of "YES" ends in neither a digit nor a blank, but the decimals would still be
        // reported as missing, so this flag switches off both tests.
        const bool riseTimeYes = fn_ == 3 && slot03MultiProduct();
        if (blank(s.TVALTEXT)) {
            missing(22, QStringLiteral("* Test value"), cap("Test Value"));
            bad(F::TVALTEXT);
        } else {
            good(F::TVALTEXT);
        }
        if (!riseTimeYes && valueWithoutUnits()) {
            missing(22, QStringLiteral("* Test units"), cap("Test Units"));
            bad(F::TVALTEXT);
        }
        if (!riseTimeYes) {
            if (blank(s.DPText_0)) {
                missing(22, QStringLiteral("* Number of D.P. (Test Value)"), err(2));
                bad(F::DPText_0);
            } else {
                good(F::DPText_0);
            }
        }
        // The three rows differ only in indent, text, key and field, so one loop serves them. The
        // table holds references into the screen and lives only within this block.
        if (fn_ == 1) {
            const struct {
                const QString& text;
                int indent;
                const char* line;
                Key key;
                F field;
            } items[] = {
                {s.AMPFREQLIST, 22, "* Amplitude frequency", err(1), F::AMPFREQLIST},
                {s.GRATLIST, 22, "* Graticule height", err(18), F::GRATLIST},
                {s.WAVELIST, 19, "* Waveform", cap("Waveform"), F::WAVELIST},
            };
            for (const auto& item : items) {
                if (blank(item.text)) {
                    missing(item.indent, QString::fromLatin1(item.line), item.key);
                    bad(item.field);
                } else {
                    good(item.field);
                }
            }
        }
    }

    // ---- errors ----
    void proceedOnPass() {
        // A hidden limit box is not judged, so whatever it still holds cannot block the test.
        if (!s.POPLIMITVisible)
            return;
        const QString limit = s.POPLIMIT.trimmed();
        // Only a capital "Y" or a plain number is accepted. An empty limit passes too, because
        // passesNumberCheck() accepts an empty text.
        if (limit != QLatin1String("Y") && !passesNumberCheck(limit)) {
            error({{6, QStringLiteral("* Proceed on pass limit must be a percentage")},
                   {8, QStringLiteral("of spec. or ' Y '")}},
                  err(6));
            bad(F::POPLIMIT);
        } else {
            good(F::POPLIMIT);
        }
    }

    // Finds the unit of the value without its multiplier and compares the end of the zero and of
    // the range with it.
    void unitAgreement() {
        if (!valueTypes())
            return;
        QString unit = withoutLeadingBlanks(s.TVALTEXT);
        // One character is taken off the front for every number character anywhere in the text,
        // which is right as long as the number stands first. "10mV" holds two and leaves "mV".
        for (const QChar c : s.TVALTEXT)
            if (isNumberCharacter(c))
                unit.remove(0, 1);
        valueHasUnits_ = !unit.isEmpty();
        // The 4 of a four-wire unit is counted as a number character as well, so one character too
        // many is removed: "10R4" leaves "4" and "10kR4" leaves "R4". Both stand for resistance
        // and are set back to "R".
        if (unit == QLatin1String("4") || unit == QLatin1String("R4"))
            unit = QStringLiteral("R");
        // Without units there is nothing to compare. valueHasUnits_ is already set by then, so
        // unitCheck() also knows not to complain about the value.
        if (!valueHasUnits_)
            return;
        // The multiplier is dropped so that "10mV" agrees with a range of "1V": both are compared
        // by "V" alone.
        if (!unit.isEmpty() && IsPrefixLetter(unit.front()))
            unit.remove(0, 1);
        const auto differs = [&](const QString& other) {
            // Only as many characters as the unit has are compared, from the right, so a
            // multiplier in the other text does not matter. A blank text does not differ, since
            // zero and range may be left out.
            const QString t = withoutLeadingBlanks(other);
            return !blank(other) && t.right(unit.size()) != unit;
        };
        if (differs(s.INSTZEROTEXT)) {
            error({{6, QStringLiteral("* Test value and instrument zero units must be of")},
                   {9, QStringLiteral("the same type")}},
                  err(7));
            bad(F::INSTZEROTEXT);
            bad(F::TVALTEXT);
        } else {
            goodWhenClean(F::INSTZEROTEXT);
            goodWhenClean(F::TVALTEXT);
        }
        // Function 8 is spared this comparison of the range with the value; its zero has already
        // been compared above.
        if (fn_ != 8) {
            if (differs(s.INSTRNGLIST)) {
                error({{6, QStringLiteral("* Test value and instrument range units must be of")},
                       {9, QStringLiteral("the same type")}},
                      err(8));
                bad(F::INSTRNGLIST);
                bad(F::TVALTEXT);
            } else {
                goodWhenClean(F::INSTRNGLIST);
                goodWhenClean(F::TVALTEXT);
            }
        }
    }

    // The value, zero and instrument range end in the unit's character.
    void unitCheck(const QString& u) {
        // With dual units enabled, a type 3 test may show its value in another unit than the
        // function's own, so none of the three texts is held to it.
        if (s.DualChk && type_ == QLatin1String("3"))
            return;
        // Only the last character is compared, so "5mV" passes for "V". This works for units of
        // one character; longer ones such as "Hz" go through threeEndIn(). A value without units
        // is not reported here a second time.
        const bool valueFails = valueHasUnits_ && lastChar(s.TVALTEXT) != u.front();
        if (valueFails)
            error({{6, QStringLiteral("* Test value units must be in ") + quotedUnit(u)}}, err(9), u);
        judge(valueFails, F::TVALTEXT);
        zeroAndRangeEnd(
            u, [&](const QString& text) { return lastChar(text) == u.front(); }, quotedUnit(u));
    }

    // The zero and the range, when not empty, pass `ends`.
    template <typename Ends> void zeroAndRangeEnd(const QString& unit, Ends ends, const QString& shown) {
        // Blank texts pass, because both accuracies are optional here. The test itself is handed
        // in, so that single letters and longer endings share the same messages and marks.
        const bool zeroFails = !blank(s.INSTZEROTEXT) && !ends(s.INSTZEROTEXT);
        if (zeroFails)
            error({{6, QStringLiteral("* Accuracy (instrument zero units) must be in ") + shown}}, err(13),
                  unit);
        judge(zeroFails, F::INSTZEROTEXT);
        const bool rangeFails = !blank(s.INSTRNGLIST) && !ends(s.INSTRNGLIST);
        if (rangeFails)
            error({{6, QStringLiteral("* Accuracy (instrument range units) must be in ") + shown}}, err(14),
                  unit);
        judge(rangeFails, F::INSTRNGLIST);
    }

    // The value, zero and range, when not empty, end in one of `endings` (surrounding
    // blanks removed).
    void threeEndIn(std::initializer_list<QStringView> endings, const QString& unit, const QString& shown) {
        const auto ends = [&](const QString& text) {
            // The trimmed text is compared, so a blank after "100Hz " does no harm. Any one of the
            // endings will do, which lets a temperature end in either 'C or °C.
            const QString t = text.trimmed();
            for (QStringView e : endings)
                if (t.endsWith(e))
                    return true;
            return false;
        };
        const bool valueFails = !blank(s.TVALTEXT) && !ends(s.TVALTEXT);
        if (valueFails)
            error({{6, QStringLiteral("* Test value units must be in ") + shown}}, err(9), unit);
        judge(valueFails, F::TVALTEXT);
        zeroAndRangeEnd(unit, ends, shown);
    }

    // The value ends in a fixed ending (oscilloscope tests).
    void valueEndsIn(QStringView ending, Qt::CaseSensitivity cs, const QString& unit) {
        // A blank value fails as well, since it ends in nothing; it then gets this line in
        // addition to the one for the missing value.
        const bool fails = !endsIn(s.TVALTEXT, ending, cs);
        if (fails)
            error({{6, QStringLiteral("* Test value units must be in ") + quotedUnit(unit)}}, err(9), unit);
        judge(fails, F::TVALTEXT);
    }

    void rangeUnitCheck(const QString& r) {
        // A blank range fails too: its last character is null and differs from every unit letter.
        const bool fails = lastChar(s.DMMRNGLIST) != r.front();
        if (fails) {
            const QString shown = quotedUnit(r);
            // The same box holds the meter range, or for type 9 the trip time or trip current, so
            // the message names what the user sees in it.
            if (type_ != QLatin1String("9"))
                error({{6, QStringLiteral("* DMM range units must be in ") + shown}}, err(11), r);
            else if (fn_ == 1)
                error({{6, QStringLiteral("* RCD Trip Time units must be in ") + shown}}, err(42), r);
            else
                error({{6, QStringLiteral("* RCD Trip Current units must be in ") + shown}}, err(43), r);
            bad(F::DMMRNGLIST);
        } else {
            good(F::DMMRNGLIST);
        }
    }

    // unit goes into a translated line, shown into the English one, where the caller has already
    // added any quotes.
    void rangeEndsIn(std::initializer_list<QStringView> endings, const QString& unit, const QString& shown) {
        const QString range = withoutLeadingBlanks(s.DMMRNGLIST);
        bool ends = false;
        for (QStringView e : endings)
            ends = ends || range.endsWith(e);
        if (!ends)
            error({{6, QStringLiteral("* DMM range units must be in ") + shown}}, err(11), unit);
        judge(!ends, F::DMMRNGLIST);
    }

    void meterRange() {
        // Called for type 3 only. Functions without a branch here, such as 23 to 27, have no rule
        // for the unit of the range; their range is only scanned as a number below.
        if (functionIn({1, 3}))
            rangeUnitCheck(QStringLiteral("V"));
        else if (functionIn({2, 4}))
            rangeUnitCheck(QStringLiteral("A"));
        else if (fn_ == 5)
            rangeEndsIn({u"R", u"R4"}, QStringLiteral("R"), QStringLiteral("'R'"));
        else if (fn_ == 6)
            rangeUnitCheck(QStringLiteral("F"));
        else if (fn_ == 7)
            rangeUnitCheck(QStringLiteral("H"));
        else if (functionIn({8, 9}))
            rangeEndsIn({u"Hz"}, QStringLiteral("Hz"), QStringLiteral("'Hz'"));
        else if (fn_ >= 13 && fn_ <= 22)
            rangeEndsIn({u"'C", u"°C"}, QStringLiteral("°C"), QStringLiteral("°C"));

        if (!blank(s.DMMRNGLIST)) {
            // The scan works on a copy, so dropping the 4 of a four-wire range, "100R4" to "100R",
            // does not change the text on screen.
            QString scan = withoutLeadingBlanks(s.DMMRNGLIST);
            if (fn_ == 5 && scan.endsWith(u'4'))
                scan.chop(1);
            const bool refused = SCANVALUE(scan, type_, function_).refused;
            if (refused) {
                error({{6, QStringLiteral("* DMM Range must be a number with units")},
                       {9, QStringLiteral("- eg. 1V Or 100Hz")}},
                      err(12));
                bad(F::DMMRNGLIST);
            } else {
                // Good only while both lists are empty, so a range that scans well but failed its
                // unit rule above stays Bad.
                goodWhenClean(F::DMMRNGLIST);
            }
        } else {
            goodWhenClean(F::DMMRNGLIST);
        }
    }

    // Picks the unit rule from type and function. The same function number means different units
    // under different types: function 1 is V/DIV for type 1, volts for type 2 and ohms for type 7.
    // Types 5 and 6 have no branch and no unit rule.
    void unitsByType() {
        if (type_ == QLatin1String("1")) {
            if (fn_ == 1) {
                valueEndsIn(u"V/DIV", Qt::CaseInsensitive, QStringLiteral("V/DIV"));
            } else if (fn_ == 2) {
                valueEndsIn(u"s/div", Qt::CaseInsensitive, QStringLiteral("s/DIV"));
            } else if (fn_ == 3) {
                // Such a calibrator gives a yes or no instead of a time, so the exact text YES, in
                // capitals, replaces the unit "s".
                if (slot03MultiProduct()) {
                    if (s.TVALTEXT.trimmed() != QLatin1String("YES"))
                        error({{6, QStringLiteral("* Result must be set to YES")}}, err(10));
                } else {
                    valueEndsIn(u"s", Qt::CaseSensitive, QStringLiteral("s"));
                }
            } else if (functionIn({4, 5})) {
                valueEndsIn(u"Hz", Qt::CaseSensitive, QStringLiteral("Hz"));
            }
        } else if (typeIn({"2", "3", "4"})) {
            if (type_ == QLatin1String("3"))
                meterRange();
            if (functionIn({1, 3}))
                unitCheck(QStringLiteral("V"));
            else if (functionIn({2, 4}))
                unitCheck(QStringLiteral("A"));
            else if (fn_ == 5) {
                // A four-wire value has to be accepted before unitCheck(), which would compare its
                // last character "4" with "R" and refuse it. Zero and range are then not tested
                // here; unitAgreement() has already compared them with "R".
                if (endsIn(s.TVALTEXT, u"R4"))
                    goodWhenClean(F::TVALTEXT);
                else
                    unitCheck(QStringLiteral("R"));
            } else if (fn_ == 6)
                unitCheck(QStringLiteral("F"));
            else if (fn_ == 7)
                unitCheck(QStringLiteral("H"));
            else if (fn_ == 8)
                unitCheck(QStringLiteral("%"));
            else if (fn_ == 9)
                threeEndIn({u"Hz"}, QStringLiteral("Hz"), QStringLiteral("'Hz'"));
            else if (fn_ >= 13 && fn_ <= 22)
                threeEndIn({u"'C", u"°C"}, QStringLiteral("°C"), QStringLiteral("°C"));
            else if (fn_ == 23)
                threeEndIn({u"RPM"}, QStringLiteral("RPM"), QStringLiteral("'RPM'"));
            else if (functionIn({24, 25, 26})) {
                // u has to be a named variable: threeEndIn() receives only a view of it, which
                // must stay valid during the call.
                const QString u = fn_ == 24   ? QStringLiteral("W")
                                  : fn_ == 25 ? QStringLiteral("VA")
                                              : QStringLiteral("°");
                threeEndIn({QStringView(u)}, u, quotedUnit(u));
            } else if (fn_ == 27)
                powerFactorUnits();
        } else if (type_ == QLatin1String("7")) {
            if (functionIn({1, 2}))
                unitCheck(QStringLiteral("R"));
            else if (functionIn({3, 4}))
                unitCheck(QStringLiteral("V"));
            else if (fn_ == 5)
                unitCheck(QStringLiteral("A"));
        } else if (type_ == QLatin1String("8")) {
            // Function 4, the load test, is in none of these lists because it shows no value.
            if (functionIn({1, 3}))
                unitCheck(QStringLiteral("R"));
            else if (functionIn({2, 5, 8, 11}))
                unitCheck(QStringLiteral("A"));
            else if (functionIn({6, 7, 9, 10}))
                unitCheck(QStringLiteral("V"));
        } else if (type_ == QLatin1String("9")) {
            // The two functions mirror each other: one has its value in amperes and its second box
            // in seconds, the other the reverse.
            if (fn_ == 1) {
                unitCheck(QStringLiteral("A"));
                rangeUnitCheck(QStringLiteral("s"));
            } else if (fn_ == 2) {
                unitCheck(QStringLiteral("s"));
                rangeUnitCheck(QStringLiteral("A"));
            }
        } else if (type_ == QLatin1String("A")) {
            if (fn_ == 1)
                unitCheck(QStringLiteral("R"));
            else if (fn_ == 2)
                unitCheck(QStringLiteral("V"));
        }
    }

    // A power factor carries no units.
    void powerFactorUnits() {
        const auto withUnits = [](const QString& text) {
            // A filled-in text that does not end in a digit is taken to carry units: "0.8" is
            // accepted and "0.8V" is not. A blank text passes, since its absence is another rule's
            // matter.
            return !blank(text) && !isDigitChar(lastChar(text));
        };
        if (withUnits(s.TVALTEXT)) {
            error({{6, QStringLiteral("* Power Factor does not required units.")}}, err(15));
            bad(F::TVALTEXT);
        } else {
            goodWhenClean(F::TVALTEXT);
        }
        // The table lets zero and range share one loop with their own lines and message numbers.
        // Its references point into the screen, so nothing is copied.
        const struct {
            const QString& text;
            const char* line;
            int key;
            F field;
        } others[] = {
            {s.INSTZEROTEXT, "* Accuracy (instrument zero) units not required", 16, F::INSTZEROTEXT},
            {s.INSTRNGLIST, "* Accuracy (instrument range) units not required", 17, F::INSTRNGLIST},
        };
        for (const auto& other : others) {
            if (withUnits(other.text)) {
                error({{6, QString::fromLatin1(other.line)}}, err(other.key));
                bad(other.field);
            } else if (blank(other.text)) {
                goodWhenClean(other.field);
            }
        }
    }

    void graticule() {
        if (type_ != QLatin1String("1"))
            return;
        const QString height = s.GRATLIST.trimmed();
        // The height is compared as text, so "2.0" would be refused. A blank one gets no line
        // here; for function 1 oscilloscopeItems() has already reported it.
        if (height == QLatin1String("2") || height == QLatin1String("4") || height == QLatin1String("6") ||
            height == QLatin1String("8")) {
            good(F::GRATLIST);
        } else if (!blank(s.GRATLIST)) {
            error({{6, QStringLiteral("* Graticule height must be 2, 4, 6 or 8")}}, err(18));
            bad(F::GRATLIST);
        }
    }

    void plainNumbers() {
        if (type_ == QLatin1String("1") && fn_ == 1) {
            const bool fails = !passesNumberCheck(s.AMPFREQLIST);
            if (fails)
                error({{6, QStringLiteral("* Amplitude frequency must be a number without units")}}, err(19));
            judge(fails, F::AMPFREQLIST);
        }
        // Type 1 is left out because its amplitude frequency has a box of its own, tested just
        // above.
        if (!typeIn({"1", "6"}) && functionIn({3, 4, 9})) {
            const bool fails = !passesNumberCheck(s.FREQTEXT);
            if (fails)
                error({{6, QStringLiteral("* Frequency must be a number without units")}}, err(20));
            judge(fails, F::FREQTEXT);
        }
    }

    // Values, zeros and decimals of the tests that carry them.
    void numbersWithUnits() {
        // Says whether the value is a number to be scanned. A rise-time result of "YES" is none,
        // and types 4, 5, 6 and 8 are not scanned here at all.
        const bool scanned =
            !type_.isEmpty() && !typeIn({"4", "5", "6", "8"}) &&
            !(type_ == QLatin1String("1") && fn_ == 3 && s.TVALTEXT.trimmed() == QLatin1String("YES"));
        if (scanned) {
            // A blank value counts as refused from the start, so neither of the two readings below
            // is tried on it.
            bool refused = blank(s.TVALTEXT);
            if (!refused && fn_ == 27) {
                // A power factor has no unit, so it is tested as a plain number instead of going
                // through the scan for a number with units.
                refused = !passesNumberCheck(s.TVALTEXT.trimmed());
            } else if (!refused) {
                QString scan = withoutLeadingBlanks(s.TVALTEXT);
                // A four-wire resistance: its "4" belongs to the unit "R4".
                if (scan.size() >= 2 && scan.endsWith(QLatin1String("R4")))
                    scan.chop(1);
                refused = SCANVALUE(scan, type_, function_).refused;
            }
            if (refused)
                error({{6, QStringLiteral("* Test value must be a number with units")},
                       {9, QStringLiteral("- eg. 1mV Or 100Hz")}},
                      err(21));
            judge(refused, F::TVALTEXT);

            if (typeIn({"2", "3"})) {
                const bool value = !passesNumberCheck(s.PERVALTEXT);
                if (value)
                    error({{6, QStringLiteral("* Accuracy (% of value) must be a number")},
                           {8, QStringLiteral("without units")}},
                          err(22));
                judge(value, F::PERVALTEXT);
                // Function 8 is not tested for a percentage of full scale or for a zero accuracy.
                if (fn_ != 8) {
                    const bool scale = !passesNumberCheck(s.PERFSTEXT);
                    if (scale)
                        error({{6, QStringLiteral("* Accuracy (% of full scale) must be a number")},
                               {8, QStringLiteral("without units")}},
                              err(23));
                    judge(scale, F::PERFSTEXT);
                    const QString zeroText = withoutLeadingBlanks(s.INSTZEROTEXT);
                    // A blank zero is fine, because this accuracy may be left out. For a power
                    // factor it has to be a plain number, like the value itself.
                    const bool zero =
                        !blank(zeroText) && (fn_ == 27 ? !passesNumberCheck(zeroText.trimmed())
                                                       : SCANVALUE(zeroText, type_, function_).refused);
                    if (zero)
                        error({{6, QStringLiteral("* Accuracy (instrument zero value ) must be a")},
                               {8, QStringLiteral("number with units - eg. 1V Or 100Hz")}},
                              err(24));
                    judge(zero, F::INSTZEROTEXT);
                }
            }
        }
        // The decimals of every test that has them: whole numbers 0 to 8.
        if (!typeIn({"5", "6"})) {
            // Blank boxes pass here, so this rule speaks only about decimals that were entered,
            // such as "9" or "x".
            const bool value = !passesDecimalsCheck(s.DPText_0);
            if (value)
                error({{6, QStringLiteral("* Number of D.P. (Test Value) must be a number")},
                       {9, QStringLiteral("between 0 and 8")}},
                      err(25));
            judge(value, F::DPText_0);
            const bool reading = !passesDecimalsCheck(s.DPText_1);
            if (reading)
                error({{6, QStringLiteral("* Number of D.P. (Reading) must be a number")},
                       {9, QStringLiteral("between 0 and 8")}},
                      err(26));
            judge(reading, F::DPText_1);
        }
    }

    // The + accuracy may not be zero; for an insulation tester test either accuracy will do.
    void accuracyNotZero() {
        if (!typeIn({"2", "3", "4"}))
            return;
        // The blank in front is a stop for the loop: it cuts characters from the end until a digit
        // is last or only that blank remains. " 5mV" becomes " 5", while " mV" becomes " " and is
        // then read as 0. Without it, back() could be called on an empty text.
        QString a = QLatin1Char(' ') + s.TotAccText;
        while (a != QLatin1String(" ") && !isDigitChar(a.back()))
            a.chop(1);
        if (a.trimmed().isEmpty())
            a = QStringLiteral("0");
        // A text that cannot be read whole as a number gives no value, and is treated like a zero.
        const std::optional<double> value = accuracyNumber(a.trimmed());
        if (value && *value != 0)
            return;
        if (type_ == QLatin1String("4")) {
            // For this type a minus accuracy other than zero makes up for a missing or zero plus
            // accuracy.
            if (fieldNumber(s.NegAccText) != 0)
                return;
            error({{6, QStringLiteral("* Either + or - accuracy must be > 0")},
                   {9, QStringLiteral("Please check the accuracy values")}},
                  err(27));
        } else {
            error({{6, QStringLiteral("* + or - accuracy can be any value except zero")},
                   {9, QStringLiteral("Please check the accuracy values")}},
                  err(27));
        }
    }

    void formula() {
        if (!s.FORMTEXT.isEmpty()) {
            // The check gets a copy, so the formula on screen stays as typed whatever the check
            // does with its argument. Its findings go directly into the error list.
            QString copy = s.FORMTEXT;
            const bool found = CheckFormula(copy, errors_);
            if (found)
                bad(F::FORMTEXT);
            else
                good(F::FORMTEXT);
        }
        // Tested apart from the formula's own check, so a faulty formula on a deviate test can be
        // reported on both counts.
        const bool deviate = s.INCDECOPT && !blank(s.FORMTEXT);
        if (deviate)
            error({{6, QStringLiteral("* A formula cannot be used with a modify value type test.")}},
                  err(28));
        judge(deviate, F::FORMTEXT);
    }

    void coilTurns() {
        // The turns are optional. The upper limit of 9999999999 below does not fit a 32-bit int,
        // which is why the number is read as long long.
        if (s.SPEECHPROMTEXT.isEmpty()) {
            goodWhenClean(F::SPEECHPROMTEXT);
            return;
        }
        // A whole number of turns, as the field stores it.
        if (!common::text::StoredWholeNumber<long long>(s.SPEECHPROMTEXT, {0, 9999999999LL})) {
            error({{6, QStringLiteral("* Entered coil turns should be a number only.")}}, err(29));
            bad(F::SPEECHPROMTEXT);
            return;
        }
        good(F::SPEECHPROMTEXT);
    }

    void platinumThermometer() {
        // Type 1 is excluded by the comparison, and so is type "A", which reads as 0.
        if (fieldNumber(type_) > 1 && functionIn({21, 22})) {
            const double t = fieldNumber(s.TVALTEXT);
            // Both limits belong to the range: -200 and 850 pass, 851 does not.
            const bool outside = t < -200 || t > 850;
            if (outside)
                error({{6, QStringLiteral("* Valid PRT temperatures are -200°C to 850°C")}}, err(30));
            judge(outside, F::TVALTEXT);
            const bool noType = s.THERMOLIST.isEmpty();
            if (noType)
                error({{6, QStringLiteral("* Please select a PRT Type")}}, err(31));
            judge(noType, F::THERMOLIST);
        } else {
            // THERMOLIST also holds the phase angle of a power test. power() runs later and may
            // still mark it Bad, so the two rules must keep this order.
            good(F::THERMOLIST);
        }
    }

    void power() {
        if (!functionIn({24, 25, 26, 27}))
            return;
        // All four entries are needed together. If one is blank, the single message names them
        // all, and voltage, phase angle and frequency are marked Bad whichever of the four it was.
        if (!blank(s.TVALTEXT) && !blank(s.VoltageList) && !blank(s.THERMOLIST) && !blank(s.FREQTEXT)) {
            if (functionIn({24, 25}) && power_)
                errors_ += power_->CalcPowerI(s);
            // The calculation's text joins the error list as it comes, so it has to bring its own
            // line endings. Without a calculation in the context, the step is left out.
            good(F::VoltageList);
            good(F::THERMOLIST);
            good(F::FREQTEXT);
        } else {
            error({{6, QStringLiteral("* Please Set Test Value, Frequency, Voltage & Phase Angle")}},
                  err(32));
            bad(F::VoltageList);
            bad(F::THERMOLIST);
            bad(F::FREQTEXT);
        }
    }

    void revolutions() {
        if (fn_ != 23)
            return;
        // The value is rounded before the division: 60.4 becomes 60 and passes, 61 leaves a
        // remainder of 1 and fails. A blank value reads as 0, which passes here and is reported as
        // missing elsewhere.
        const double rounded = std::round(fieldNumber(s.TVALTEXT));
        const bool notMultiple = !std::isfinite(rounded) || std::fmod(rounded, 6.0) != 0;
        if (notMultiple)
            error({{6, QStringLiteral("* RPM value must be a multiple of 6.")}}, kEnglishOnly);
        if (notMultiple)
            bad(F::TVALTEXT);
        else
            good(F::TVALTEXT);
    }

    void preTest() {
        // A blank figure reads as 0, so an empty box and a typed zero both count as incomplete.
        // The chosen option only decides which message is given.
        if (s.PreTestFrameVisible && fieldNumber(s.PreTestText) == 0) {
            if (s.PreTestOption == PreTestChoice::Seconds)
                error({{6, QStringLiteral("* Delay before measurement (Seconds) incomplete.")}},
                      kEnglishOnly);
            else if (s.PreTestOption == PreTestChoice::PercentDifference)
                error({{6, QStringLiteral("* Delay before measurement (% Difference) incomplete.")}},
                      kEnglishOnly);
            else if (s.PreTestOption == PreTestChoice::Samples)
                error({{6, QStringLiteral("* Delay before measurement (Samples) incomplete.")}},
                      kEnglishOnly);
            bad(F::PreTestText);
        } else {
            good(F::PreTestText);
        }
    }

    TestScreen& s;
    FieldMarks marks_;
    // Declared before texts_, which may refer to it, so that it is constructed first. A copy of a
    // Validation object would keep referring to the english_ of the original.
    const ValidationTexts english_;
    const ValidationTexts& texts_;
    PowerCalculation* power_;
    QString type_;
    QString function_;
    int fn_ = -1;
    bool valueHasUnits_ = false;
    // Both lists are plain texts with a carriage return after each line. clean() looks at nothing
    // else, so adding a line anywhere also changes how later fields are marked.
    QString missing_;
    QString errors_;
};

QString rule() {
    return QString(84, u'-');
}

} // namespace

ValidationOutcome ValidateTest(TestScreen& screen, const FieldMarks& marks,
                               const ValidationContext& context) {
    // A fresh object for each call, so no lines carry over between runs. The screen is changed in
    // place, while the new marks come back in the outcome and the caller's own stay as they were.
    return Validation(screen, marks, context).run(context.RawEditMode);
}

ValidationReport DispErrMsg(const QString& missing, const QString& errors, bool rawEditMode,
                            const ValidationTexts& texts) {
    ValidationReport report;
    // In raw edit mode no box is made and no error flag is set even when something was found. The
    // two lists and the marks still reach the caller through the outcome.
    if (rawEditMode || (missing.isEmpty() && errors.isEmpty()))
        return report;
    const auto text = [&](int key, const QString& english) {
        // The key is looked up only with a readable language row; a number that the row lacks
        // falls back to the English text with its padding.
        const std::optional<QString> t = texts.translated() ? texts.errMsg(key) : std::nullopt;
        return t.value_or(english);
    };
    const QString h1 =
        text(33, QString(10, u' ') + QStringLiteral("The following items (highlighted in red)"));
    const QString h2 = text(34, QString(21, u' ') + QStringLiteral("must be selected/entered"));
    const QString h3 =
        text(33, QString(10, u' ') + QStringLiteral("The following errors (highlighted in red)"));
    // The same words with two indents: h4 goes into the box that shows both lists, h5 into the one
    // that shows errors alone.
    const QString h4 = text(37, QString(25, u' ') + QStringLiteral("have been detected"));
    const QString h5 = text(37, QString(27, u' ') + QStringLiteral("have been detected"));
    const QString d = rule();
    common::MessageRequest box;
    box.icon = common::MsgIcon::None;
    box.buttons = common::MsgButtons::Ok;
    // Built once because two of the three boxes begin with it. The missing items already end in a
    // carriage return, so the one added after this part leaves an empty line before the next
    // heading.
    const QString missingPart = d + kCR + h1 + kCR + h2 + kCR + d + kCR + missing;
    if (!missing.isEmpty() && !errors.isEmpty()) {
        box.text = missingPart + kCR + d + kCR + h3 + kCR + h4 + kCR + d + kCR + errors;
        box.title = text(35, QStringLiteral("Missing Data And Data Error(s) Detected"));
    } else if (!missing.isEmpty()) {
        box.text = missingPart;
        box.title = text(36, QStringLiteral("Missing Data Detected"));
    } else {
        box.text = d + kCR + h3 + kCR + h5 + kCR + d + kCR + errors;
        box.title = text(37, QStringLiteral("Data Error(s) Detected"));
    }
    report.box = box;
    report.TestErrorFlag = true;
    return report;
}

QString blankTestNote(int number, const QString& deleteCaption) {
    // The number is filled in first and the caption last, so a percent sign in a translated
    // caption is not taken for a placeholder.
    return QStringLiteral("Test %1 holds nothing but its number: fill it in, or remove it with %2.")
        .arg(number)
        .arg(deleteCaption);
}

// Blanks the fields that the record's type has no use for and returns pointers to the members that
// really changed, so a caller can tell whether there is anything to store and which fields it
// concerns.
std::vector<repo::Text repo::TestInformation::*> ClearUnusedFields(repo::TestInformation& record) {
    using R = repo::TestInformation;
    std::vector<repo::Text R::*> changed;
    const auto blankOut = [&](std::initializer_list<repo::Text R::*> members) {
        for (auto member : members) {
            repo::Text& value = record.*member;
            // A null or already empty field is left alone and not returned: null stays null, and a
            // second call on the same record returns an empty list.
            if (value && !value->isEmpty()) {
                value = QString(QLatin1String(""));
                changed.push_back(member);
            }
        }
    };
    const QString type = repo::text(record.TEST_TYPE).trimmed();
    const QString function = repo::text(record.TEST_FUNCTION).trimmed();
    if (type == QLatin1String("6")) {
        blankOut(
            {&R::TEST_FUNCTION,   &R::TEST_VALUE,      &R::INPUT_METHOD,         &R::GRATICULE_HEIGHT,
             &R::WAVEFORM,        &R::TEST_TITLE,      &R::UNCERTAINTIES,        &R::NUMBER_OF_DECIMAL_PLACES,
             &R::Read_DP,         &R::PCT_READING,     &R::PCT_FULL_SCALE,       &R::INST_ZERO,
             &R::INST_RANGE,      &R::IEEE_TO_INST_1,  &R::IEEE_TO_INST_2,       &R::IEEE_TO_INST_3,
             &R::IEEE_TO_INST_4,  &R::IEEE_TO_INST_5,  &R::IEEE_TO_INST_6,       &R::IEEE_TO_INST_7,
             &R::IEEE_TO_INST_8,  &R::IEEE_TO_INST_9,  &R::IEEE_TO_INST_10,      &R::IEEE_CAL_COMMAND,
             &R::RS232_TO_INST_1, &R::RS232_TO_INST_2, &R::TOLERANCE_MINUS_VALUE});
        // With print codes 4 and 5 the line still uses its prompt text, so it is kept for these
        // two.
        const QString print = repo::text(record.PRINT_RESULTS).trimmed();
        if (print != QLatin1String("4") && print != QLatin1String("5"))
            blankOut({&R::BEFORE_TEST_PROMPT});
        blankOut({&R::PROMPT_BEFORE_TEST, &R::BEFORE_TEST_SCAN_TEXT, &R::CALIBRATION_SCAN_TEXT,
                  &R::BLASTER_TEXT, &R::CALIBRATION_PROMPT, &R::DELAY_BEFORE_MEASUREMENT, &R::FORMULATION,
                  &R::PROCEED_ON_PASS});
    } else if (type == QLatin1String("1")) {
        // Only function 1, the amplitude test, keeps its waveform, graticule height, zero, range
        // and full-scale percentage.
        if (function != QLatin1String("1"))
            blankOut({&R::WAVEFORM, &R::GRATICULE_HEIGHT, &R::INST_ZERO, &R::INST_RANGE, &R::PCT_FULL_SCALE});
        blankOut({&R::DELAY_BEFORE_MEASUREMENT});
    } else if (type == QLatin1String("5")) {
        // A pass or fail test has no measured value, so its decimals, accuracies, ranges and
        // formula go.
        blankOut({&R::TEST_FUNCTION, &R::GRATICULE_HEIGHT, &R::WAVEFORM, &R::NUMBER_OF_DECIMAL_PLACES,
                  &R::Read_DP, &R::PCT_READING, &R::PCT_FULL_SCALE, &R::INST_ZERO, &R::INST_RANGE,
                  &R::DELAY_BEFORE_MEASUREMENT, &R::FORMULATION, &R::TOLERANCE_PLUS_VALUE});
    } else {
        // Every remaining type comes here, an empty or unknown one included. The waveform survives
        // for types B and 4 only, and type 4 loses its function and delay as well.
        blankOut({&R::GRATICULE_HEIGHT});
        if (type != QLatin1String("B") && type != QLatin1String("4"))
            blankOut({&R::WAVEFORM});
        if (type == QLatin1String("4"))
            blankOut({&R::TEST_FUNCTION, &R::DELAY_BEFORE_MEASUREMENT});
    }
    return changed;
}

} // namespace stenrow
