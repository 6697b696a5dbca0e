/*
 * Searches a small procedure registry by each criterion and checks which procedures come back, in
 * which order and in what line layout. The fixture fills the registry; its find() puts the
 * certificate type into the shared context, runs a new search and cuts the resulting lines down to
 * procedure numbers. Code 0 lists all procedures of the type, and codes 1 to 4 search by
 * manufacturer, description, model and procedure number. Further tests cover the text of a list
 * line, the match count in a caption, and a registry that is empty or cannot be found.
 */
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "ProcedureLab.h"
#include "ScriptedDialogs.h"

using proclab::ProcedureLab;
using runval::ProcedureSearch;

namespace {

// Uses the search's own line parser, so each case also checks that the number can be read back
// from the line.
QStringList numbers(const QStringList& lines) {
    QStringList out;
    for (const auto& l : lines)
        out << ProcedureSearch::lineProcedureNumber(l);
    return out;
}

class ProcedureSearchTest : public ::testing::Test {
protected:
    // The rows are added out of numeric order, so a sorted result must come from the search. By
    // version, 10, 2 and 4 are type A (plain or Null), 1 and 12 type B ("/N" in either case) and 3
    // type C ("/C").
    ProcedureSearchTest() {
        p.addRegistry("10", "Fluke", "87V", "Digital Multimeter", "1.0");
        p.addRegistry("2", "FLUKE ", "8845A", "Bench DMM", std::nullopt);
        p.addRegistry("1", "Fluke Corp", "X1", "Process Calibrator", "2.1/N");
        p.addRegistry("12", "O'Brien", "X1", "Quote's 100% Meter", "3/n");
        p.addRegistry("3", "Keysight", "34401A", "Under_score Meter", "1.0/C");
        p.addRegistry("4", "Keysight", "X2", "DMM [old]", std::nullopt);
    }
    QStringList find(int code, const QString& text, const QString& type = "A") {
        p.ctx.Setup.CertificateType = type;
        // The type has to be in the context before the search runs, as it is not passed as an
        // argument.
        ProcedureSearch search(p.ctx, dialogs);
        const auto lines = search.search(code, text);
        EXPECT_TRUE(lines.has_value());
        // "failed" matches no expected list, so a search without a value shows up as a difference
        // and the empty optional is not dereferenced.
        return lines ? numbers(*lines) : QStringList{"failed"};
    }
    ProcedureLab p;
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(ProcedureSearchTest, EachCriterionWithTypedPatterns) {
    // The type filter applies on top of the pattern: "x?" fits the models X1, X1 and X2, but the
    // X1 rows are "/N", which leaves procedure 4 for type A. "*1%*" finds nothing because "100%"
    // has a 0 before the percent sign; with % as a wildcard it would match.
    const struct {
        int code;
        const char* text;
        const char* type;
        QStringList expected;
    } cases[] = {
        {1, "Fluke", "A", {"2", "10"}},  // trimmed, any case, not "Fluke Corp"
        {1, "fluke*", "A", {"2", "10"}}, // "Fluke Corp" is accredited: not type A
        {1, "fluke*", "B", {"1"}},
        {1, "Fl?ke", "A", {"2", "10"}},
        {1, "O'Brien", "B", {"12"}}, // a quote is just a character
        {1, "' OR '1'='1", "A", {}},
        {2, "*meter", "A", {"10"}}, // 3 is C: only for type C
        {2, "*meter", "C", {"3"}},
        {2, "*100%*", "B", {"12"}}, // % and _ are literal characters
        {2, "*1%*", "B", {}},
        {2, "Under_score*", "C", {"3"}},
        {2, "Under?score*", "C", {"3"}},
        {2, "Underxscore*", "C", {}},
        {3, "X1", "A", {}}, // X1 rows are /N: not type A
        {3, "X1", "B", {"1", "12"}},
        {3, "x?", "A", {"4"}},
        {4, "12", "B", {"12"}},
        {4, "1", "B", {"1"}},
        {4, "1*", "B", {}},             // a number is compared, not matched
        {0, "", "A", {"2", "4", "10"}}, // numeric order; Null versions are type A
        {0, "", "B", {"1", "12"}},      // "/n" counts as accredited
        {0, "", "D", {}},
        {0, "", "Z", {"2", "4", "10"}}, // any other letter is A
        {7, "x", "A", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find(c.code, QString::fromUtf8(c.text), c.type), c.expected)
            << "code " << c.code << " text " << c.text << " type " << c.type;
}

TEST_F(ProcedureSearchTest, ListLinesAndCaption) {
    p.addRegistry("77", "Twenty char manufact", std::nullopt, "Description longer than twenty-five", "1.2/N");
    p.ctx.Setup.CertificateType = "B";
    const auto lines = *ProcedureSearch(p.ctx, dialogs).search(4, "77");
    ASSERT_EQ(lines.size(), 1);
    const QString line = lines.front();
    // Columns start at 0, 6, 27, 38 and 64. The manufacturer fills its 20 places, the description
    // is cut to 25, a Null model is shown as "-", and the version is padded to 10.
    EXPECT_EQ(line, "77    Twenty char manufact -          Description longer than t 1.2/N     ");
    EXPECT_EQ(ProcedureSearch::lineModel(line), "-");
    EXPECT_EQ(ProcedureSearch::lineVersion(line), "1.2/N");

    EXPECT_EQ(ProcedureSearch::captionWithCount("Procedure List", 3), "Procedure List -  3 Match(es)");
    EXPECT_EQ(ProcedureSearch::captionWithCount("Procedure List -  3 Match(es)", 12),
              "Procedure List -  12 Match(es)");
    // Only an earlier count goes: every "-" of the caption's own text stays.
    const struct {
        const char* caption;
        int count;
        const char* expected;
    } captions[] = {
        {"Please select a procedure for instrument 'NEW-0001'", 3,
         "Please select a procedure for instrument 'NEW-0001' -  3 Match(es)"},
        {"Please select a procedure for instrument 'NEW-0001' -  3 Match(es)", 1,
         "Please select a procedure for instrument 'NEW-0001' -  1 Match(es)"},
        {"Procedures for model 'DM-100' - bench A", 2,
         "Procedures for model 'DM-100' - bench A -  2 Match(es)"},
        {"Please select the required instrument -  2 Match(es) found", 4,
         "Please select the required instrument -  4 Match(es)"},
    };
    // The old count is removed together with what follows it: "-  2 Match(es) found" becomes "-  4
    // Match(es)", without "found".
    for (const auto& c : captions)
        EXPECT_EQ(ProcedureSearch::captionWithCount(c.caption, c.count), c.expected) << c.caption;
    EXPECT_EQ(ProcedureSearch::searchLine(1),
              QString(21, ' ') + "Searching for Procedures - By Manufacturer...");
    EXPECT_EQ(ProcedureSearch::searchLine(4),
              QString(18, ' ') + "Searching for Procedures - By Procedure Number...");
}

TEST(ProcedureSearchBadRegistry, EmptyAndMissingRegistry) {
    ProcedureLab p;
    testsupport::ScriptedDialogs dialogs;
    // An empty registry is a normal result: an empty list and no box. The count of two boxes at
    // the end confirms it.
    EXPECT_EQ(ProcedureSearch(p.ctx, dialogs).search(0, ""), QStringList());

    // A missing registry goes through the file-error box: give up, or skip to an empty list.
    p.ctx.Program.Paths.ProcPath = p.lab.root() + "/NoProcedures";
    // Cancel gives no value at all, while Ignore gives a list without entries, so a caller can
    // tell giving up from finding nothing.
    dialogs.expectMessage("Disk / File error", common::MsgAnswer::Cancel);
    EXPECT_FALSE(ProcedureSearch(p.ctx, dialogs).search(1, "x").has_value());
    dialogs.expectMessage("Disk / File error", common::MsgAnswer::Ignore);
    EXPECT_EQ(ProcedureSearch(p.ctx, dialogs).search(1, "x"), QStringList());
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

} // namespace
