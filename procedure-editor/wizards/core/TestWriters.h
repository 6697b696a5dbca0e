#pragma once
// The records a wizard build writes, made in memory before anything is stored (the build
// then writes them in one transaction): the title line, the blank line and the general test
// every page uses, the page break in front of appended tests, and the record a page's own
// writer fills. Each record takes the next TEST_NUMBER; a field whose text does not fit it
// is left out of the record (the record still takes its number), as the writers have
// always skipped a field they could not write. Beside each record, the progress mark the
// main window shows once it is stored.
//
// And the tolerance calculators, which turn an accuracy ("2" % of reading, "1" % of range,
// "5mA" absolute, a number of display counts) into the text stored in TOLERANCE(+VALUE):
// one decimal place at most, "." as the decimal sign, an SI prefix and the value's unit
// ("5.9mA"). Numbers are read with either decimal sign.

#include "common/repositories/Records.h"
#include "procedure-editor/wizards/core/WizardSlots.h"

#include <optional>
#include <QString>
#include <vector>

namespace stenrow::wizards {

using common::repositories::TestInformation;

class WizardRecords {
public:
    WizardRecords(GeneralTestFields generalTest, bool keepsProgress)
        : generalTest_(generalTest), keepsProgress_(keepsProgress) {}

    // TEST_NUMBER of the next record. A new procedure starts at 1; appended records are
    // numbered on from the target's last test when they are stored.
    int NextTestNumber = 1;

    // Progress accounting for `count` counted tests (at least 1): BuildStep = 100 / count,
    // BuildStepRounded the same rounded half to even, at least 1, ProgressValue the first
    // mark. Pages that keep no progress do not call it.
    void SetUpProgress(int count);
    double BuildStep = 0;
    int BuildStepRounded = 0;
    double BuildProgressTotal = 0;
    int ProgressValue = 0;

    void CreateTitleTest(const QString& title);
    void CreateBlankLine();
    // A pass/fail or general test; the title is cut to 20 characters.
    void CreateGeneralTest(const QString& type, const QString& function, const QString& title,
                           const QString& value, const QString& prompt, const QString& percentage);
    // The page break in front of appended tests (not counted in the progress).
    void PageBreak();

    // Room for `count` records made before they are needed: a record is large, and every
    // time the list outgrows its room all records made so far are moved.
    void Reserve(size_t count);

    // A new record numbered NextTestNumber (which grows by one), for a page's own writer;
    // `counted`: it advances the progress first.
    TestInformation& NewRecord(bool counted);
    // Sets `field` of `record` when `value` fits it; false, with the field left as it was,
    // when it does not. A field a writer writes always holds a text: a null `value` is
    // stored as the empty text, never as Null (Null stays for the fields no writer sets).
    static bool SetField(TestInformation& record, common::repositories::Text TestInformation::*field,
                         const QString& value);

    const std::vector<TestInformation>& records() const { return records_; }
    // The records, taken over by the caller; records() is empty afterwards.
    std::vector<TestInformation> TakeRecords() { return std::move(records_); }
    // The progress mark to show once record `index` is stored; nullopt for none.
    std::optional<int> markOf(size_t index) const;

private:
    // One progress step onto the record about to be added.
    void advance();

    GeneralTestFields generalTest_;
    bool keepsProgress_;
    std::vector<TestInformation> records_;
    std::vector<int> marks_; // -1: none
    int pendingMark_ = -1;
};

// The tolerance of `value` from a range, an absolute ("5mA"; one without unit counts as none),
// % of reading and % of range. `decimals` does not enter the result.
QString CalcTolValue(const QString& value, const QString& range, const QString& absolute,
                     const QString& pctReading, const QString& pctRange, int decimals);
// The same with `counts` display counts of the value's last digit at `decimals` decimal
// places in place of the absolute.
QString CalcTolValueCounts(const QString& value, const QString& range, const QString& counts,
                           const QString& pctReading, const QString& pctRange, int decimals);

// A number typed on a page: the whole text (blanks around it aside) read as the desktop's locale
// writes numbers (common::text::ReadTypedNumber), its grouping included, or with one "." or ","
// that cannot group as the decimal sign; nullopt for anything else, an empty text, a number that
// cannot be read whole and one past a double (a 401-digit number) included.
std::optional<double> typedNumber(const QString& text);
// The reader's word for a box's text whose number cannot be read whole, or that holds none
// (`"1,000.5" is not a number as this desktop writes one: ...`); empty for a blank box or one
// read whole. A page's line for a box it refuses ends with it, naming what was typed.
QString typedRefusal(const QString& text);
// A page's line `line` for a box it refuses, followed by typedRefusal of the box's text.
QString namingBox(const QString& line, const QString& box);
// A number as stored: "." as the decimal sign, no trailing zeros ("2.5", "5").
QString storedNumber(double value);

} // namespace stenrow::wizards
