/*
 * Turns the stored rows of one certificate into a table of texts, decides which result sets it
 * shows and counts its pages. loadCertData drives the work in a fixed order over one
 * CertificateState: fillResults builds the rows and sets the presence, completeness and
 * uncertainty flags, chooseResultMode picks the mode from those flags, and countPages needs both
 * the mode and the uncertainty flag. When the After Adjustment set has gaps and the As Found set
 * has none, the rows are built a second time in merged form before the pages are counted.
 */
#include "certificate-print/certificate/CertificateData.h"

#include "common/db/Database.h"
#include "common/schema/TestCodes.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

namespace tolmere {

using common::repositories::ResultRecord;
using common::repositories::Text;
using common::schema::PrintResults;

namespace {

// Null and empty both count as absent; a text of blanks counts as present, because nothing is
// trimmed before the test.
bool present(const Text& value) {
    return value && !value->isEmpty();
}

QString asStored(const Text& value) {
    return value.value_or(QString());
}

QString trimmed(const Text& value) {
    return value ? value->trimmed() : QString();
}

// The stored pass and fail codes within the uncertainty band print as pass and fail.
QString resultCode(const QString& code) {
    if (code == QLatin1String("Y"))
        return QStringLiteral("P");
    if (code == QLatin1String("N"))
        return QStringLiteral("F");
    return code;
}

// The After Adjustment value when present, else the As Found value when not Null.
Text afterOrFound(const Text& after, const Text& found) {
    if (present(after))
        return after;
    return found;
}

int printCode(PrintResults p) {
    return static_cast<int>(p);
}

} // namespace

QString resultModeCode(ResultMode mode) {
    switch (mode) {
    case ResultMode::AsFound:
        return QStringLiteral("B");
    case ResultMode::After:
        return QStringLiteral("A");
    case ResultMode::Both:
        return QStringLiteral("BA");
    case ResultMode::Unset:
        break;
    }
    return {};
}

int printTypeOf(const CertRow& row) {
    // A print type outside its codes (0 for none, 1 to 9) reads as none.
    constexpr common::text::WholeRange<int> codes{0, 9};
    return common::text::ReadStoredNumber(row.at(kPrnType), common::text::AfterNumber::Nothing)
        .wholeNumber<int>(codes)
        .value_or(0);
}

bool specPercentFailed(const QString& percent) {
    const QString text = percent.trimmed();
    // The ">" test comes first because ">999" is a stored overflow mark and not a plain number.
    // "100" prints the row, "99.9" does not.
    return text.startsWith(QLatin1Char('>')) || common::text::ReadStoredNumber(text).value >= 100;
}

// An unreadable or out-of-range print type reads as 0 and is therefore countable, so such a line
// still takes part in the completeness flags.
bool isCountable(const CertRow& row) {
    return printTypeOf(row) < printCode(PrintResults::Never);
}

namespace {

CertRow storedRow(const ResultRecord& r, bool merged) {
    CertRow row;
    row.at(kTestTitle) = asStored(r.Test_Title);
    row.at(kAppliedB) = asStored(r.Applied_Value_B);
    row.at(kResultValueB) = asStored(r.Result_Value_B);
    row.at(kPerSpecB) = trimmed(r.Per_Spec_B);
    row.at(kUncertB) = trimmed(r.Uncert_B);
    row.at(kHiLim) = asStored(r.HI_Lim);
    row.at(kLoLim) = asStored(r.LO_Lim);
    // These columns are trimmed because later code compares them exactly or tests them for being
    // empty; a field holding only blanks must read as empty there.
    row.at(kTestType) = trimmed(r.Test_Type);
    row.at(kTestSubType) = trimmed(r.Test_Sub_Type);
    row.at(kTestStatus) = trimmed(r.Test_Status);
    row.at(kPrnType) = trimmed(r.PRN_Type);
    row.at(kNoDp) = trimmed(r.No_DP);
    row.at(kResultB) = resultCode(trimmed(r.Result_B));
    if (!merged) {
        row.at(kAppliedA) = trimmed(r.Applied_Value_A);
        row.at(kResultValueA) = asStored(r.Result_Value_A);
        row.at(kPerSpecA) = trimmed(r.Per_Spec_A);
        row.at(kUncertA) = trimmed(r.Uncert_A);
        row.at(kResultA) = resultCode(trimmed(r.Result_A));
        return row;
    }
    // Each After Adjustment column falls back on its own, not the line as a whole. With
    // Result_Value_A "10.1", Uncert_A Null and Uncert_B "0.2", the row shows "10.1" with "0.2".
    row.at(kAppliedA) = present(r.Applied_Value_A) ? trimmed(r.Applied_Value_A) : asStored(r.Applied_Value_B);
    // The type is read from column 15 of the row itself, so kPrnType must already be filled at
    // this point.
    if (present(r.Result_Value_A)) {
        // Comment and title lines keep the blanks of their text.
        const int type = printTypeOf(row);
        const bool keepBlanks =
            type == printCode(PrintResults::CommentLine) || type == printCode(PrintResults::TitleLine);
        row.at(kResultValueA) = keepBlanks ? asStored(r.Result_Value_A) : trimmed(r.Result_Value_A);
    } else {
        row.at(kResultValueA) = asStored(r.Result_Value_B);
    }
    row.at(kPerSpecA) = trimmed(afterOrFound(r.Per_Spec_A, r.Per_Spec_B));
    row.at(kUncertA) = trimmed(afterOrFound(r.Uncert_A, r.Uncert_B));
    row.at(kResultA) = resultCode(trimmed(afterOrFound(r.Result_A, r.Result_B)));
    return row;
}

} // namespace

CertRow certRowFrom(const ResultRecord& r, bool merged) {
    return certRowFrom(r, merged, common::text::DecimalSign());
}

CertRow certRowFrom(const ResultRecord& r, bool merged, QChar decimalSign) {
    CertRow row = storedRow(r, merged);
    // A test's values print in the locale's decimal sign; a comment line's text stands as typed.
    const int type = printTypeOf(row);
    const bool test = row.at(kTestStatus) == QLatin1String("1") || row.at(kTestStatus) == QLatin1String("2");
    // The two % of specification columns are left out of the list, so specPercentFailed still
    // reads them in their stored form.
    if (test && type != printCode(PrintResults::CommentLine) && type != printCode(PrintResults::TitleLine))
        for (const CertColumn column :
             {kAppliedB, kResultValueB, kHiLim, kLoLim, kUncertB, kAppliedA, kResultValueA, kUncertA})
            row.at(column) = common::text::ShownNumberText(row.at(column), decimalSign);
    return row;
}

void fillResults(CertificateState& state, const std::vector<ResultRecord>& records, bool merged) {
    state.CertResults.clear();
    state.CertResults.reserve(records.size());
    // Completeness starts true and can only be lost, presence starts false and can only be gained.
    // Without a countable line, both sets therefore end as complete but not present.
    state.AsFoundComplete = state.AfterComplete = true;
    state.AsFoundPresent = state.AfterPresent = state.CertHasUncertainties = false;
    // The locale's decimal sign, asked once for every value of every line.
    const QChar decimalSign = common::text::DecimalSign();
    for (const ResultRecord& record : records) {
        const CertRow& row = state.CertResults.emplace_back(certRowFrom(record, merged, decimalSign));
        const bool foundReading = !row.at(kResultValueB).isEmpty();
        const bool afterReading = !row.at(kResultValueA).isEmpty();
        // Only countable lines decide presence and completeness; otherwise the text of a comment
        // line would pass for a reading, and an empty title line would make a set incomplete.
        if (isCountable(row)) {
            state.AsFoundPresent = state.AsFoundPresent || foundReading;
            state.AfterPresent = state.AfterPresent || afterReading;
            state.AsFoundComplete = state.AsFoundComplete && foundReading;
            state.AfterComplete = state.AfterComplete && afterReading;
        }
        // This stands outside the countable test: an uncertainty on a line of whatever type
        // switches countPages to 53 rows a page.
        if (!row.at(kUncertB).isEmpty() || !row.at(kUncertA).isEmpty())
            state.CertHasUncertainties = true;
    }
}

ResultOptions chooseResultMode(CertificateState& state, bool offerMerge) {
    using Box = ResultOptions::Box;
    ResultOptions o;
    if (state.AsFoundPresent && state.AfterPresent) {
        if (state.AsFoundComplete && state.AfterComplete) {
            state.mode = ResultMode::Both;
        } else if (state.AfterComplete) {
            state.mode = ResultMode::After;
            o.asFound = Box::Disabled;
        } else if (state.AsFoundComplete) {
            // Example: three countable lines all have As Found readings and one also has an After
            // Adjustment reading. The mode is Both, and the merged load fills the other two After
            // readings from As Found. The merge happens whether or not the option is shown;
            // offerMerge decides only the showing.
            state.mode = ResultMode::Both;
            o.merge = true;
            o.showMerge = offerMerge;
        } else {
            // The mode is deliberately not assigned here, so the one from an earlier certificate,
            // or Unset, goes on to countPages.
            o.asFound = o.after = Box::Unchecked;
            o.incomplete = true;
        }
    } else if (state.AfterPresent) {
        state.mode = ResultMode::After;
        o.asFound = Box::Disabled;
    } else {
        // A certificate with no readings at all also ends here, as As Found.
        state.mode = ResultMode::AsFound;
        o.after = Box::Disabled;
    }
    return o;
}

int countPages(CertificateState& state) {
    const int perPage = state.CertHasUncertainties ? 53 : 39;
    const auto& rows = state.CertResults;
    // The cover and the first results page exist even when there are no rows.
    int pages = 2;
    int onPage = 0;
    // One section of rows; `percentColumn` judges its print-only-if-failed rows (0: none).
    const auto section = [&](int percentColumn, bool fullTestAfterFailedOnly) {
        const bool known = percentColumn != 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            // Each row is counted first and taken back below if it takes no line on the page.
            ++onPage;
            const int type = printTypeOf(rows[r]);
            // fullTest says whether the page may be closed after this row. Rows that leave it
            // false can push the count past perPage, which is why the test below uses >= and not
            // ==.
            bool fullTest = !known;
            if (type == printCode(PrintResults::OnlyIfFailed)) {
                if (known && !specPercentFailed(rows[r].at(percentColumn)))
                    --onPage;
                // In a Both certificate a print-only-if-failed row never closes the page. If it is
                // row 39 of 39, the next ordinary row makes 40 and closes it.
                fullTest = known && fullTestAfterFailedOnly;
            } else if (type == printCode(PrintResults::Never) ||
                       type == printCode(PrintResults::IfCompleted) ||
                       type == printCode(PrintResults::NotIfCompleted)) {
                --onPage;
                fullTest = false;
            } else if (type == printCode(PrintResults::PageBreak)) {
                ++pages;
                onPage = 0;
                fullTest = false;
            } else if (known) {
                fullTest = true;
            } else {
                fullTest =
                    type == printCode(PrintResults::TitleLine) || type == printCode(PrintResults::BlankLine);
            }
            if (fullTest && onPage >= perPage) {
                onPage = 0;
                // A page filled by the very last row opens no further one. Without uncertainties,
                // 39 ordinary As Found rows give 2 pages and a PageRowCount of 0; 40 rows give 3
                // pages and a count of 1.
                if (r + 1 < rows.size())
                    ++pages;
            }
        }
    };
    switch (state.mode) {
    case ResultMode::AsFound:
        section(kPerSpecB, true);
        break;
    case ResultMode::After:
        section(kPerSpecA, true);
        break;
    case ResultMode::Both:
        section(kPerSpecB, false);
        // The After Adjustment section starts on a new page. With 40 ordinary rows and no
        // uncertainties, the first section ends on page 3, the second starts on page 4 and the
        // total is 5.
        ++pages;
        onPage = 0;
        section(kPerSpecA, false);
        break;
    case ResultMode::Unset:
        section(0, false);
        break;
    }
    state.PageRowCount = onPage;
    return pages;
}

QString resultQueryText() {
    // This text is for display; loadCertData reads the lines through the repository. Val orders
    // test numbers by value, so "10" follows "9".
    return QStringLiteral("SELECT * FROM Results WHERE Inst_ID = [PrintInstId] AND Cert_No = [PrintCertNo] "
                          "ORDER BY Val(Test_No)");
}

LoadOutcome loadCertData(common::repositories::ResultsRepository& results, const QString& instId,
                         const QString& certNo, bool offerMerge, CertificateState& state) {
    LoadOutcome out;
    // The identifiers are set before anything is read, so after a failed load they name the new
    // certificate while the rows are still those of the earlier one.
    state.PrintInstId = instId;
    state.PrintCertNo = certNo;
    auto certificate = results.certificate(instId, certNo);
    if (!certificate) {
        out.stage = LoadOutcome::Stage::CertificateUnreadable;
        out.error = certificate.error().message;
        return out;
    }
    state.calibration = std::move(certificate).value();
    const auto& c = state.calibration;
    state.CertAccredited = c.NAMAS && *c.NAMAS == QLatin1String("Y");
    // The ten separate fields are gathered in statement order so that a loop can copy them; the
    // list must stay as long as CertUncertStatements.
    const Text* statements[] = {&c.Uncert1, &c.Uncert2, &c.Uncert3, &c.Uncert4, &c.Uncert5,
                                &c.Uncert6, &c.Uncert7, &c.Uncert8, &c.Uncert9, &c.Uncert10};
    for (size_t i = 0; i < state.CertUncertStatements.size(); ++i)
        state.CertUncertStatements[i] = asStored(*statements[i]);

    const auto lines = results.certificateResults(instId, certNo);
    if (!lines) {
        out.stage = LoadOutcome::Stage::ResultsUnreadable;
        out.error = lines.error().message;
        return out;
    }
    // The plain load must come first: merging fills the gaps in the After Adjustment set, and
    // chooseResultMode needs to see those gaps. The mode is not chosen again after the merge.
    fillResults(state, *lines, false);
    out.options = chooseResultMode(state, offerMerge);
    if (out.options.merge)
        fillResults(state, *lines, true);
    // Counting comes after the merge, because the second section judges its print-only-if-failed
    // rows by the merged percentages.
    state.CertPageCount = countPages(state);
    state.CertPageNo = 1;
    return out;
}

} // namespace tolmere
