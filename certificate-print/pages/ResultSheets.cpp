/*
 * Prints a certificate's result rows as pages of lines. run() makes one pass over the rows, or two
 * when the certificate shows results both before and after adjustment, and section() turns each
 * row into a test line, a comment, an empty line, a page break or nothing. The page header is
 * drawn when a page gets its first row, and its result decides which columns testLine() fills.
 * Page number and row count live in the caller's CertificateState and change while printing.
 * endPage() adds the foot of a page and moves on to a fresh one.
 */
#include "certificate-print/pages/ResultSheets.h"

#include "certificate-print/certificate/PageHeader.h"
#include "certificate-print/pages/ValueTexts.h"
#include "common/schema/TestCodes.h"

namespace tolmere {

using common::schema::PrintResults;

namespace {

// X (mm) of each cell by result layout 1-8; -1: the layout has no such column.
struct LineXs {
    // In the order in which the table below lists them. A status word takes the place of the first
    // column after the title, so it shares its X with another cell in some layouts.
    int status, tolerance, applied, reading, result, uncertainty;
};
const LineXs& lineXs(int layout) {
    // Entry 0 is a filler that lets the layout number serve as the index.
    static const LineXs table[] = {
        {},
        {51, 51, 73, 105, 137, 169},
        {46, 46, 83, 120, 157, -1},
        {46, 46, 83, 120, -1, 157},
        {56, 56, 103, 150, -1, -1},
        {54, -1, 54, 99, -1, 144},
        {69, -1, 69, 129, -1, -1},
        {100, -1, 69, 129, -1, 150},
        {100, -1, 75, 141, -1, -1},
    };
    // A layout outside 1 to 8 takes the nearest one, so 0 prints as 1 and 9 as 8.
    return table[std::clamp(layout, 1, 8)];
}

// The columns of one result set.
struct SectionColumns {
    // Indices into a CertRow. Changing this set is what switches the same drawing code from the As
    // Found to the After Adjustment results.
    int applied, reading, percent, uncertainty, result;
};
constexpr SectionColumns kAsFoundColumns{kAppliedB, kResultValueB, kPerSpecB, kUncertB, kResultB};
constexpr SectionColumns kAfterColumns{kAppliedA, kResultValueA, kPerSpecA, kUncertA, kResultA};

bool is(PrintResults type, int code) {
    return static_cast<int>(type) == code;
}

// One painter prints one run of sheets. It holds references to its arguments, and state_ is the
// caller's object, so the page number it reaches is still there after run().
class SheetPainter {
public:
    SheetPainter(common::canvas::PageCanvas& canvas, const ResultSheetsInput& in, const PageOptions& options)
        : canvas_(canvas), in_(in), state_(in.certificate), options_(options) {}

    void run();

private:
    void section(ResultMode mode, int& progress, int step);
    void testLine(const CertRow& row, double y);
    void commentLine(const CertRow& row, double y, bool italic);
    void endPage();
    // Clearing the flag makes section() draw a header for the next row it meets.
    void startNewPage() {
        canvas_.newPage();
        headerOnPage_ = false;
    }
    // Draws the reading: a value, or the word of a reading that is a result.
    void reading(int x, double y, const QString& reading);
    void result(const CertRow& row, QPointF at);
    void value(int x, double y, const QString& text);
    void setProgress(int percent) {
        if (in_.progress)
            in_.progress->setProgress(percent);
    }
    void setStatus(const QString& text) {
        if (in_.progress)
            in_.progress->setStatus(text);
    }

    common::canvas::PageCanvas& canvas_;
    const ResultSheetsInput& in_;
    CertificateState& state_;
    const PageOptions& options_;
    ResultMode mode_ = ResultMode::AsFound;
    SectionColumns columns_ = kAsFoundColumns;
    // Filled by the header of the current page, so it has to be drawn before testLine() or
    // result() reads the layout.
    PageHeaderResult layout_;
    bool headerOnPage_ = false; // the page being drawn has its header
};

void SheetPainter::run() {
    const int rows = state_.CertRowCount();
    // Without rows nothing is drawn and no page is ended. section() also relies on this, since its
    // clamps need at least one row.
    if (rows == 0)
        return;
    setProgress(0);
    // Integer division gives 0 above 100 rows, so the step is held at 1; with 30 rows it is 3.
    const int step = std::max(1, 100 / rows);
    int progress = 0;
    if (state_.mode == ResultMode::Both) {
        setStatus(QStringLiteral("Printing results [Before]"));
        section(ResultMode::AsFound, progress, step);
        // The After Adjustment section starts on a page of its own, also after a page that
        // holds only the header (its rows all took no line).
        if (state_.PageRowCount > 0 || headerOnPage_) {
            // endPage() adds the statements and the foot rule; a page with nothing but its header
            // is ended without them.
            if (state_.PageRowCount > 0)
                endPage();
            else
                startNewPage();
            ++state_.CertPageNo;
        }
        setStatus(QStringLiteral("Printing results [After]"));
        section(ResultMode::After, progress, step);
        // The last page is ended after this, and endPage() marks a page as adjusted in any mode
        // but AsFound, so it still gets its mark.
        mode_ = ResultMode::Both;
    } else {
        setStatus(QStringLiteral("Printing results"));
        section(state_.mode, progress, step);
    }
    setProgress(100);
    if (state_.PageRowCount > 0) {
        endPage();
    } else {
        startNewPage();
    }
    setProgress(0);
    if (options_.clearStatusAtEnd)
        setStatus(QString());
}

void SheetPainter::section(ResultMode mode, int& progress, int step) {
    mode_ = mode;
    columns_ = mode == ResultMode::After ? kAfterColumns : kAsFoundColumns;
    progress = step;
    state_.PageRowCount = 0;
    // Each row adds 4 before it is drawn, so the first line of a page stands at Y 53.
    double y = 49;
    const int rows = state_.CertRowCount();
    const int first = std::clamp(in_.FirstResultRow, 1, rows);
    // A last row of 0 or less means up to the end, and one before the first row is raised to it.
    // With 40 rows, 10 and 0 print rows 10 to 40, while 10 and 5 print row 10 alone.
    const int last = in_.LastResultRow <= 0 ? rows : std::clamp(in_.LastResultRow, first, rows);
    const int perPage = state_.CertHasUncertainties ? kLinesWithUncertainties : kLinesWithoutUncertainties;
    for (int r = first; r <= last; ++r) {
        const CertRow& row = state_.CertResults[static_cast<size_t>(r - 1)];
        ++state_.PageRowCount;
        y += 4;
        // Rows that take no line leave the count at 0; the page's header is drawn once.
        if (state_.PageRowCount == 1 && !headerOnPage_) {
            layout_ =
                printPageHeader(canvas_, PageHeaderInput{state_, in_.captions, in_.english}, false, mode_);
            headerOnPage_ = true;
        }
        canvas_.setFont(kArial, 10);
        canvas_.setBold(false);
        canvas_.setItalic(false);
        canvas_.setColour(Qt::black);
        const int type = printTypeOf(row);
        // Takes back the count and the 4 mm given to the row above, so the next row lands in the
        // same place.
        const auto skip = [&] {
            --state_.PageRowCount;
            y -= 4;
        };
        if (is(PrintResults::CommentLine, type) || is(PrintResults::TitleLine, type)) {
            commentLine(row, y, is(PrintResults::CommentLine, type));
        } else if (is(PrintResults::BlankLine, type)) {
            // an empty line
        } else if (is(PrintResults::Never, type) || is(PrintResults::IfCompleted, type) ||
                   is(PrintResults::NotIfCompleted, type)) {
            skip();
        } else if (is(PrintResults::OnlyIfFailed, type) && !specPercentFailed(row.at(columns_.percent))) {
            // The percentage is taken from the result set being printed, so a row can be left out
            // as found and still appear after adjustment, or the other way round.
            skip();
        } else if (is(PrintResults::PageBreak, type)) {
            // The break takes no line of its own: count and height start again, and the page
            // number goes up before the next header is drawn.
            state_.PageRowCount = 0;
            endPage();
            y = 49;
            ++state_.CertPageNo;
        } else {
            testLine(row, y);
        }
        // Checked after each row, so a full page is ended at once and not when the next row
        // arrives. Empty lines count towards the limit as well.
        if (state_.PageRowCount >= perPage) {
            state_.PageRowCount = 0;
            y = 49;
            endPage();
            ++state_.CertPageNo;
        }
        progress += step;
        // With a step of at least 1 a long list would run past 100, so further steps are not
        // shown.
        if (progress <= 100)
            setProgress(progress);
    }
}

// Takes care of the -1 of a missing column, so callers may pass an X from the layout table
// unchecked.
void SheetPainter::value(int x, double y, const QString& text) {
    if (x >= 0 && !text.isEmpty())
        drawValueText(canvas_, {static_cast<double>(x), y}, text);
}

void SheetPainter::reading(int x, double y, const QString& reading) {
    const QString t = reading.trimmed();
    const CertCaption* word = t == QLatin1String("Pass")       ? &captions::Pass
                              : t == QLatin1String("Fail")     ? &captions::Fail
                              : t == QLatin1String("Marginal") ? &captions::MarginalPass
                              : t == QLatin1String("FAULT")    ? &captions::Fault
                                                               : nullptr;
    // Dashes and English words are printed as stored and must not go through digit grouping.
    if (t == QLatin1String("---") || (word && in_.english)) {
        value(x, y, reading);
    } else if (word) {
        // A translated word is drawn as it is: its last R is a letter, not the ohm sign.
        canvas_.text({static_cast<double>(x), y}, in_.captions(*word));
    } else {
        value(x, y, groupDigits(reading, in_.english, options_.groupNegativeValues));
    }
}

// A test that was not done or ended in an error shows its title and a bold word, with no values.
// For the others each cell is drawn if the layout has it.
void SheetPainter::testLine(const CertRow& row, double y) {
    const LineXs& x = lineXs(layout_.ResultLayout);
    drawTitleText(canvas_, {9, y}, row.at(kTestTitle));
    const QString status = row.at(kTestStatus);
    if (status == QLatin1String("0") || status == QLatin1String("4")) {
        canvas_.setBold(true);
        canvas_.text({static_cast<double>(x.status), y},
                     in_.captions(status == QLatin1String("0") ? captions::NotTested : captions::TestError));
        canvas_.setBold(false);
        return;
    }
    // Texts that are no numbers, such as "---" or "FAULT", are passed with keep set and stay as
    // stored.
    const auto grouped = [&](const QString& text, bool keep) {
        return keep ? text : groupDigits(text, in_.english, options_.groupNegativeValues);
    };
    const QString tolerance = row.at(kHiLim);
    value(x.tolerance, y, grouped(tolerance, tolerance.trimmed() == QLatin1String("---")));
    const QString applied = row.at(columns_.applied);
    const QString appliedTrimmed = applied.trimmed();
    value(
        x.applied, y,
        grouped(applied, appliedTrimmed == QLatin1String("---") || appliedTrimmed == QLatin1String("FAULT")));
    reading(x.reading, y, row.at(columns_.reading));
    // Without an applied value, or for test type "5", the result cell stays empty even if the
    // layout has the column.
    if (x.result >= 0 && !applied.isEmpty() && row.at(kTestType) != QLatin1String("5"))
        result(row, {static_cast<double>(x.result), y});
    if (x.uncertainty >= 0)
        value(x.uncertainty, y, row.at(columns_.uncertainty));
}

// ResultOption, set by the page header, chooses the form: 1 prints the percentage of
// specification, 3 the word for the stored letter, anything else the stored result itself.
void SheetPainter::result(const CertRow& row, QPointF at) {
    if (layout_.ResultOption == 1) {
        QString percent = row.at(columns_.percent);
        // Leading blanks go first, so that "  45" prints as "45%" and a padded "---" is still
        // recognised and left out.
        while (percent.startsWith(QLatin1Char(' ')))
            percent.remove(0, 1);
        if (!percent.isEmpty() && !percent.startsWith(QLatin1String("---")))
            canvas_.text(at, percent + QLatin1Char('%'));
    } else if (layout_.ResultOption == 3) {
        const QString letter = row.at(columns_.result).trimmed();
        const CertCaption* word = letter == QLatin1String("P")   ? &captions::Pass
                                  : letter == QLatin1String("F") ? &captions::Fail
                                  : letter == QLatin1String("M") ? &captions::MarginalPass
                                                                 : nullptr;
        // A letter other than P, F or M prints nothing.
        if (word)
            canvas_.text(at, in_.english ? word->english : in_.captions(*word));
    } else {
        value(static_cast<int>(at.x()), at.y(), row.at(columns_.result));
    }
}

void SheetPainter::commentLine(const CertRow& row, double y, bool italic) {
    // The text of such a row is spread over several columns; they are joined without separators,
    // in this order, to give the whole line.
    const QString text = row.at(kTestTitle) + row.at(kAppliedB) + row.at(kResultValueB) +
                         row.at(kResultValueA) + row.at(kHiLim) + row.at(kLoLim);
    canvas_.setBold(true);
    canvas_.setItalic(italic);
    canvas_.setColour(common::canvas::kLabelBlue);
    drawTitleText(canvas_, {9, y}, text);
    canvas_.setColour(Qt::black);
    canvas_.setItalic(false);
    canvas_.setBold(false);
}

void SheetPainter::endPage() {
    // With uncertainties shown in the rows the foot has no statements. Without them this block
    // fills the space from Y 210 down, so fewer or more lines per page have to agree with it.
    if (!state_.CertHasUncertainties) {
        canvas_.setFont(kArial, 10);
        canvas_.setBold(true);
        canvas_.setItalic(false);
        canvas_.setLineWidth(4);
        canvas_.setColour(options_.statementsRuleColour);
        canvas_.line({9, 210}, {196, 210});
        canvas_.setColour(common::canvas::kLabelBlue);
        canvas_.text({9, 212}, in_.captions(captions::Uncertainties));
        canvas_.setColour(Qt::black);
        canvas_.setBold(false);
        printUncertStatements(canvas_, state_.CertUncertStatements);
    }
    if (options_.markAdjustedPages && mode_ != ResultMode::AsFound) {
        canvas_.setFont(QStringLiteral("Times New Roman"), 8);
        canvas_.setBold(true);
        canvas_.setColour(Qt::black);
        canvas_.text({157, 276}, QStringLiteral("* Indicates adjustment made"));
        canvas_.setFont(kArial, 10);
        canvas_.setBold(false);
    }
    canvas_.setLineWidth(5);
    canvas_.setColour(common::canvas::kLabelBlue);
    canvas_.line({9, 280}, {191, 280});
    canvas_.setColour(Qt::black);
    startNewPage();
}

} // namespace

void printResultSheets(common::canvas::PageCanvas& canvas, const ResultSheetsInput& input,
                       const PageOptions& options) {
    SheetPainter(canvas, input, options).run();
}

// Statement k keeps its place at Y 220 + 4k, from 220 to 256, so an empty one leaves a gap.
void printUncertStatements(common::canvas::PageCanvas& canvas, const std::array<QString, 10>& statements) {
    QString previousLabel;
    bool previousHasLabel = false;
    for (size_t k = 0; k < statements.size(); ++k) {
        const QString& s = statements[k];
        const double y = 220 + 4.0 * static_cast<double>(k);
        const qsizetype colon = s.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            // A line without a colon, an empty one included, ends the group: the next label is
            // printed again even if it equals the one before.
            previousHasLabel = false;
            if (!s.isEmpty()) {
                canvas.setColour(Qt::black);
                fitText(canvas, {9, y}, s);
            }
            continue;
        }
        // "label : text": the label ends a blank before the colon, the text starts a blank after it.
        const QString label = s.left(std::max<qsizetype>(0, colon - 1));
        const QString text = s.mid(colon + 2);
        // Consecutive statements with the same label print it once, beside the first, and the
        // texts line up at X 55 below each other.
        if (!(previousHasLabel && label == previousLabel) && !label.isEmpty()) {
            canvas.setColour(common::canvas::kLabelBlue);
            fitText(canvas, {9, y}, label);
        }
        canvas.setColour(Qt::black);
        fitText(canvas, {55, y}, text);
        previousLabel = label;
        previousHasLabel = true;
    }
}

} // namespace tolmere
