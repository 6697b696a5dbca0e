#pragma once
// The check of the test on screen before the editor leaves it, goes Back, inserts before it
// or copies it: the items still missing, the errors found, the fields to show yellow on red,
// and the verdict. The verdict comes from the rules alone; the language only changes the
// words of the lines, and a text the language database lacks falls back to the English line.

#include "common/lang/LanguageTable.h"
#include "common/repositories/Records.h"
#include "common/services/DialogService.h"
#include "procedure-editor/editor/core/TestScreen.h"

#include <array>
#include <optional>
#include <QString>
#include <vector>

namespace stenrow {

// The controls a check marks (good: black on white; bad: yellow on red).
enum class CheckedField {
    TestTypeList,
    TestFuncList,
    QUESTEXT,
    TVALTEXT,
    INSTRNGLIST,
    PERVALTEXT,
    PERFSTEXT,
    INSTZEROTEXT,
    DPText_0,
    DPText_1,
    FREQTEXT,
    POPLIMIT,
    DMMRNGLIST,
    GRATLIST,
    AMPFREQLIST,
    WAVELIST,
    FORMTEXT,
    SPEECHPROMTEXT,
    THERMOLIST,
    VoltageList,
    PreTestText,
    UNCERTEXT,
};
inline constexpr int kCheckedFieldCount = static_cast<int>(CheckedField::UNCERTEXT) + 1;
// The name of the control a mark colours.
const char* checkedFieldControl(CheckedField field);

enum class FieldMark { Good, Bad };

// The marking of every checked control. A mark stays until a later check changes it: most
// rules mark a field good only while nothing has been found yet in the same validation.
class FieldMarks {
public:
    FieldMarks() { marks_.fill(FieldMark::Good); }
    FieldMark operator[](CheckedField field) const { return marks_[static_cast<int>(field)]; }
    void set(CheckedField field, FieldMark mark) { marks_[static_cast<int>(field)] = mark; }
    bool bad(CheckedField field) const { return (*this)[field] == FieldMark::Bad; }
    std::vector<CheckedField> badFields() const;
    bool operator==(const FieldMarks&) const = default;

private:
    std::array<FieldMark, kCheckedFieldCount> marks_;
};

// The colours of a mark, as the controls show them.
struct MarkColours {
    unsigned text;       // 0x00BBGGRR
    unsigned background; // 0x00BBGGRR
};
MarkColours coloursOf(FieldMark mark);

// The texts of the validation in the editor's language: the rows of [SR ERR], [SR ERR2] and
// [SRScreen 4], read once when the editor loads and kept for its life. English (the built-in
// texts) when the language is English or its database cannot be read.
class ValidationTexts {
public:
    ValidationTexts() = default;
    static ValidationTexts load(const QString& languageDatabasePath, const QString& languageName);
    // From rows the caller read (one per table, in any state).
    ValidationTexts(common::lang::LanguageTable errors, common::lang::LanguageTable errors2,
                    common::lang::LanguageTable screen);

    // Lines in the language's form ("* " and its text) rather than the English form.
    bool translated() const { return translated_; }
    // ErrMsg<n>: 1 to 25 from [SR ERR], the others from [SR ERR2].
    std::optional<QString> errMsg(int n) const;
    // A caption of the editor's language row.
    std::optional<QString> caption(const QString& key) const;
    // The editor's language row ([SRScreen 4]); not loaded in English.
    const common::lang::LanguageTable& screen() const { return screen_; }

private:
    bool translated_ = false;
    common::lang::LanguageTable errors_;
    common::lang::LanguageTable errors2_;
    common::lang::LanguageTable screen_;
};

// The power calculation of a power test (functions 24 and 25), which may add its own lines
// to the errors. Not available here: the editor connects the accuracy and power
// calculations; the default adds nothing.
class PowerCalculation {
public:
    virtual ~PowerCalculation() = default;
    // Lines (each ending in a carriage return) to append to the errors.
    virtual QString CalcPowerI(TestScreen& screen);
};

struct ValidationContext {
    const ValidationTexts* texts = nullptr; // nullptr: English
    bool RawEditMode = false;
    PowerCalculation* power = nullptr; // nullptr: nothing calculated
};

// The box DispErrMsg shows (OK, no icon), and the verdict.
struct ValidationReport {
    bool TestErrorFlag = false;
    std::optional<common::MessageRequest> box;
};

struct ValidationOutcome {
    QString MissingList;
    QString ErrorContext;
    FieldMarks marks;
    ValidationReport report;
    bool valid() const { return !report.TestErrorFlag; }
};

// ValidateTest: AutoCharCheck on `screen`, the missing-item rules and the error rules over
// it, from the marks the controls show now (`marks`), and the report. The caller shows
// outcome.report.box, applies outcome.marks and `screen`'s changed texts to its controls,
// then runs ClearUnusedFields on its record.
ValidationOutcome ValidateTest(TestScreen& screen, const FieldMarks& marks, const ValidationContext& context);

// DispErrMsg: no box and no error in raw-edit mode or when both lists are empty; otherwise
// the box listing them, and the error flag set.
ValidationReport DispErrMsg(const QString& missing, const QString& errors, bool rawEditMode,
                            const ValidationTexts& texts);

// The line added below the refusal of a test that holds nothing but its number, which no
// check lets pass until it is filled in: the way out is to remove it with the button
// captioned `deleteCaption`.
QString blankTestNote(int number, const QString& deleteCaption);

// ResetFieldColours: every control of the checks marked good (the error flag is the
// caller's to clear).
FieldMarks ResetFieldColours();

// The number check of several rules: digits, "+", ",", "-", "."; a sign only first; an
// empty text passes.
bool passesNumberCheck(const QString& text);

// A number of decimal places: a whole number from 0 to 8 (surrounding blanks allowed); an
// empty text passes (a missing one is a missing item).
bool passesDecimalsCheck(const QString& text);

// ClearUnusedFields: blanks the fields that the record's stored TEST_TYPE does not use
// (a field that is Null or already empty is left as it is). Returns the members it changed.
std::vector<common::repositories::Text common::repositories::TestInformation::*>
ClearUnusedFields(common::repositories::TestInformation& record);

} // namespace stenrow
