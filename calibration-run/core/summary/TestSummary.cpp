/*
 * Draws the summary of a run's test results from top to bottom in one pass: page title, unit
 * header, column headings, then a line for each test, with a new page whenever the current one is
 * full. The canvas keeps its font, bold and italic settings between calls, so the order of the
 * helpers matters. Labels come from TestSummaryTexts, which reads either the built-in English map
 * or a language row. Two further functions word the message for a print that failed.
 */
#include "calibration-run/core/summary/TestSummary.h"

#include "common/canvas/PageCanvas.h"
#include "common/lang/LanguageTable.h"
#include "common/text/EngValue.h"

#include <map>
#include <QLocale>

namespace runval {

namespace {

const QString kArial = QStringLiteral("ARIAL");
const QString kNotTested = QStringLiteral(
    "------------------------------------------- NOT TESTED ---------------------------------------------");
const QString kProcedureError = QStringLiteral(
    "--------------------------------- ERROR IN PROCEDURE ----------------------------------------");

// The keys are the same ones that a language row is asked for, so a new label needs an entry here
// under the key used there. The PrintQF numbers are the quality codes 1 to 6.
const std::map<QString, QString>& englishTexts() {
    static const std::map<QString, QString> texts = {
        {QStringLiteral("Print1"), QStringLiteral("Printing Test Summary")},
        {QStringLiteral("Print2"), QStringLiteral("Runval Test Results Summary")},
        {QStringLiteral("Print3"), QStringLiteral("Page ")},
        {QStringLiteral("Print4"), QStringLiteral("Ident. No.")},
        {QStringLiteral("Print5"), QStringLiteral("Instrument Description")},
        {QStringLiteral("Print6"), QStringLiteral("Manufacturer")},
        {QStringLiteral("Print7"), QStringLiteral("Model Number")},
        {QStringLiteral("Print8"), QStringLiteral("Procedure No.")},
        {QStringLiteral("Print9"), QStringLiteral("Serial no.")},
        {QStringLiteral("Print10"), QStringLiteral("Date Created")},
        {QStringLiteral("Print11"), QStringLiteral("Quality Factor")},
        {QStringLiteral("Print12"), QStringLiteral("No.")},
        {QStringLiteral("Print13"), QStringLiteral("Test Title")},
        {QStringLiteral("Print14"), QStringLiteral("Tolerance")},
        {QStringLiteral("Print15"), QStringLiteral("-------------- Before Adjust ----------------")},
        {QStringLiteral("Print16"), QStringLiteral("Applied Val")},
        {QStringLiteral("Print17"), QStringLiteral("Reading")},
        {QStringLiteral("Print18"), QStringLiteral("% Spec")},
        {QStringLiteral("Print19"), QStringLiteral("----------------- After Adjust ---------------")},
        {QStringLiteral("Print20"), QStringLiteral("Uncert.")},
        {QStringLiteral("Print21"), QStringLiteral("Runval Test Results Summary (Continued)")},
        {QStringLiteral("PrintQF1"), QStringLiteral("All tests passed")},
        {QStringLiteral("PrintQF2"), QStringLiteral("One or more tests marginal pass")},
        {QStringLiteral("PrintQF3"), QStringLiteral("One test failed")},
        {QStringLiteral("PrintQF4"), QStringLiteral("More than one test failed")},
        {QStringLiteral("PrintQF5"), QStringLiteral("Unit faulty")},
        {QStringLiteral("PrintQF6"), QStringLiteral("Tests incomplete")},
    };
    return texts;
}

constexpr double kRuleEnd = 198;

// A value text as the locale shows it; one ending in an upper-case "R" (ohms written as R, as in
// "10kR") prints the ohm sign in its place.
void printValue(common::canvas::PageCanvas& canvas, QPointF at, const QString& stored) {
    const QString text = common::text::ShownNumberText(stored);
    // The test is made on the converted text and is case-sensitive: "10kR" is drawn as "10k" and
    // then the sign, while a text ending in "r" is drawn unchanged.
    if (text.endsWith(QLatin1Char('R'))) {
        canvas.text(at, text.left(text.size() - 1));
        canvas.text(QStringLiteral("\u03A9 "));
        return;
    }
    canvas.text(at, text);
}

void rule(common::canvas::PageCanvas& canvas, double y) {
    canvas.setLineWidth(1);
    canvas.line(QPointF(0, y), QPointF(kRuleEnd, y));
}

// groupY is the line of the two pass captions and headY the line of the column names. The x
// positions belong with those in summaryValues, so a column has to be moved in both places. Bold
// 9.75 type is still set on return, which is why bodyType is called before any test line.
void headings(common::canvas::PageCanvas& canvas, const TestSummaryTexts& texts, double groupY,
              double headY) {
    canvas.setFont(kArial, 9.75);
    canvas.setBold(true);
    canvas.setItalic(false);
    // Print16, Print17 and Print18 appear twice, once for the pass before adjustment and once for
    // the pass after it.
    const struct {
        double x;
        const char* key;
    } columns[] = {{2, "Print12"},   {12, "Print13"},  {42, "Print14"},  {64, "Print16"},  {86, "Print17"},
                   {106, "Print18"}, {125, "Print16"}, {152, "Print17"}, {172, "Print18"}, {186, "Print20"}};
    canvas.text(QPointF(64, groupY), texts.text(QStringLiteral("Print15")));
    canvas.text(QPointF(125, groupY), texts.text(QStringLiteral("Print19")));
    for (const auto& c : columns)
        canvas.text(QPointF(c.x, headY), texts.text(QString::fromLatin1(c.key)));
}

// All heights are fixed, so the title takes the strip from 2 to 10 on each page. The label must
// bring its own space: "Page " and 1 give "Page 1".
void pageTitle(common::canvas::PageCanvas& canvas, const QString& title, const QString& pageLabel, int page) {
    rule(canvas, 2);
    canvas.setFont(kArial, 13.5);
    canvas.setBold(true);
    canvas.setItalic(false);
    canvas.text(QPointF(60, 3), title);
    canvas.setFont(kArial, 8);
    canvas.text(QPointF(185, 4), pageLabel + QString::number(page));
    rule(canvas, 10);
}

void bodyType(common::canvas::PageCanvas& canvas) {
    canvas.setFont(kArial, 8);
    canvas.setBold(false);
    canvas.setItalic(false);
}

// The run's header: the unit, its procedure, the date and the quality code.
void summaryHeader(common::canvas::PageCanvas& canvas, const TestSummaryInput& input,
                   const TestSummaryTexts& texts) {
    // Bold is set row by row below, and italic is still off from pageTitle.
    canvas.setFont(kArial, 9.75);
    const struct {
        double y;
        const char* key;
        QString value;
    } header[] = {{15, "Print4", input.instrumentId},
                  {20, "Print5", input.description},
                  {25, "Print6", input.manufacturer},
                  {30, "Print7", input.modelNumber},
                  {35, "Print8", input.procedure},
                  {40, "Print9", input.serialNumber},
                  {45, "Print10", QLocale().toString(input.created, QLocale::ShortFormat)}};
    auto headerRow = [&canvas](double y, const QString& label, const QString& value) {
        canvas.setBold(true);
        canvas.text(QPointF(30, y), label);
        canvas.setBold(false);
        canvas.text(QPointF(70, y), value);
    };
    for (const auto& h : header)
        headerRow(h.y, texts.text(QString::fromLatin1(h.key)), h.value);
    // Code 0 leaves the row out altogether. Code 3 looks up PrintQF3, "One test failed" in
    // English, and a code outside 1 to 6, such as 7, prints the label with an empty value.
    if (input.qualityCode != 0) {
        const QString quality =
            input.qualityCode >= 1 && input.qualityCode <= 6
                ? texts.text(QStringLiteral("PrintQF") + QString::number(input.qualityCode))
                : QString();
        headerRow(50, texts.text(QStringLiteral("Print11")), quality);
    }
}

// A test's values on its line at `y` by its status: limit, applied values and readings of
// both passes with their per cent and uncertainty, or why there are none.
void summaryValues(common::canvas::PageCanvas& canvas, const ResultRow& row, double y) {
    // Status 1 and 2 print values, 0 and 4 a dashed notice across the value columns. Any other
    // status, 3 included, prints nothing here, so that line shows just its number and title.
    const QString& status = row[ResultRow::Test_Status];
    if (status == QLatin1String("1") || status == QLatin1String("2")) {
        // Any text other than "0" counts as swapped, an empty one too.
        const bool swapped = row[ResultRow::APV_Swap] != QLatin1String("0");
        // Takes two column numbers and returns the texts for the applied and reading places in
        // that order. Swapped, the stored reading goes to x 64 and the stored applied value to x
        // 86; the pass after adjustment is treated alike at 125 and 152.
        auto pair = [&](int applied, int reading) {
            return swapped ? std::pair(row[reading], row[applied]) : std::pair(row[applied], row[reading]);
        };
        const auto [appliedB, readingB] = pair(ResultRow::Applied_Value_B, ResultRow::Result_Value_B);
        const auto [appliedA, readingA] = pair(ResultRow::Applied_Value_A, ResultRow::Result_Value_A);
        printValue(canvas, QPointF(47, y), row[ResultRow::HI_Lim]);
        printValue(canvas, QPointF(64, y), appliedB);
        printValue(canvas, QPointF(86, y), readingB);
        canvas.text(QPointF(110, y), row[ResultRow::Per_Spec_B]);
        printValue(canvas, QPointF(125, y), appliedA);
        printValue(canvas, QPointF(152, y), readingA);
        canvas.text(QPointF(176, y), row[ResultRow::Per_Spec_A]);
        // There is one uncertainty column for both passes: the value from before adjustment is
        // used, and the one from after it only when the first is empty.
        const QString& uncertB = row[ResultRow::Uncert_B];
        canvas.text(QPointF(187, y),
                    common::text::ShownNumberText(uncertB.isEmpty() ? row[ResultRow::Uncert_A] : uncertB));
    } else if (status == QLatin1String("0")) {
        canvas.text(QPointF(65, y), kNotTested);
    } else if (status == QLatin1String("4")) {
        canvas.text(QPointF(65, y), kProcedureError);
    }
}

} // namespace

QString TestSummaryTexts::text(const QString& key) const {
    // A key missing from the language row gives an empty text; it does not fall back to English.
    if (!english())
        return row_.value(key).value_or(QString());
    const auto it = englishTexts().find(key);
    return it == englishTexts().end() ? QString() : it->second;
}

void drawTestSummary(common::canvas::PageCanvas& canvas, const TestSummaryInput& input,
                     const TestSummaryTexts& texts, const std::function<void(int)>& progress) {
    // The callback is optional, and calling an empty std::function would throw.
    auto step = [&progress](int value) {
        if (progress)
            progress(value);
    };
    step(5);
    int page = 1;
    pageTitle(canvas, texts.text(QStringLiteral("Print2")), texts.text(QStringLiteral("Print3")), page);
    summaryHeader(canvas, input, texts);
    step(15);
    rule(canvas, 57);
    headings(canvas, texts, 58, 62);
    rule(canvas, 66);
    bodyType(canvas);
    // The first page starts its test lines at 70 because of the unit header. Later pages start at
    // 26, which leaves room for 11 more lines of height 4.
    double y = 70;
    step(25);

    const RunResultsTable* results = input.results;
    for (int i = 1; i <= input.testCount; ++i) {
        // Breaks before the test that follows a full first page, and then after every further
        // kSummaryLaterPageTests tests. If the limits were 40 and 50, the breaks would come before
        // tests 41, 91 and 141. This works only while the first limit plus one is smaller than the
        // later limit, since a remainder cannot reach its divisor.
        if (i % kSummaryLaterPageTests == kSummaryFirstPageTests + 1) {
            canvas.newPage();
            ++page;
            // The page label of later pages is not translated.
            pageTitle(canvas, texts.text(QStringLiteral("Print21")), QStringLiteral("Page "), page);
            headings(canvas, texts, 14, 18);
            rule(canvas, 22);
            y = 26;
            // The headings have just set bold 9.75 type, so the small plain type must be restored
            // before the next line.
            bodyType(canvas);
        }
        // Multiplying before dividing keeps the whole-number result from dropping to 0. With 10
        // tests the first reports 25 + 7 = 32 and the last 97. With no tests the loop is not
        // entered, so there is no division by zero.
        step(25 + i * 72 / input.testCount);
        canvas.text(QPointF(1, y), QString::number(i));
        const ResultRow empty;
        // When there is no results table or no row for this test, a default row takes its place,
        // so the test still gets its numbered line. The default row is a named variable because
        // the references below must stay valid for the whole pass.
        const ResultRow& row = results && results->hasRow(i) ? results->row(i) : empty;
        const QString& status = row[ResultRow::Test_Status];
        const QString& title = row[ResultRow::Test_Title];
        // Status 3 is marked by an italic title alone. Italic goes off again right after it so
        // that the values and the next line are upright.
        canvas.setItalic(status == QLatin1String("3"));
        canvas.text(QPointF(12, y), title);
        canvas.setItalic(false);
        // These two titles are headings within the list, recognised by their exact English text
        // whatever the print language. They keep their number and line but get no values.
        const bool section =
            title == QLatin1String("Adjustment Tests") || title == QLatin1String("Mains Tests");
        if (!section)
            summaryValues(canvas, row, y);
        y += 4;
    }
    // y is already one line past the last test: after two tests it is 78 and the closing rule lies
    // at 82.
    rule(canvas, y + 4);
}

QString testSummaryErrorTitle(const TestSummaryTexts& texts) {
    return texts.english() ? QStringLiteral("Error Printing Print Summary")
                           : texts.text(QStringLiteral("PrintErrorMsgTitle"));
}

// The message has three parts with an empty line between them, made by two carriage returns. The
// middle part, such as "Error 5 : " and the description, keeps its English wording in every
// language.
QString testSummaryErrorText(const TestSummaryTexts& texts, int number, const QString& description) {
    const QChar cr(u'\r');
    const QString error =
        QStringLiteral("Error ") + QString::number(number) + QStringLiteral(" : ") + description;
    if (texts.english())
        return QStringLiteral("The following error occurred while Printing the test results summary : ") +
               cr + cr + error + cr + cr + QStringLiteral("Click OK to Cancel Print");
    return texts.text(QStringLiteral("PrintErrorMsg1")) + cr + cr + error + cr + cr +
           texts.text(QStringLiteral("PrintErrorMsg2"));
}

} // namespace runval
