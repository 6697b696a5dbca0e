// A saved certificate loaded for printing: its rows, result sets, merge and page count.
#include "certificate-print/certificate/CertificateData.h"
#include "../CertificateFixture.h"
#include "certificate-print/certificate/CertificateMessages.h"
#include "NumberLocales.h"
#include "ScriptedDialogs.h"

using namespace tolmere;
using common::repositories::ResultRecord;
using common::repositories::Text;

namespace {

// A result line: As Found and After Adjustment readings ("" for Null) and a print type.
ResultRecord line(const Text& foundReading, const Text& afterReading, const QString& printType = "1",
                  const Text& foundPercent = QString("50")) {
    // Both percentages get the same value, so a line that prints only on failure meets the same
    // limit in either result set. Fields not set here keep the defaults of the record.
    ResultRecord r;
    r.Result_Value_B = foundReading;
    r.Result_Value_A = afterReading;
    r.PRN_Type = printType;
    r.Per_Spec_B = foundPercent;
    r.Per_Spec_A = foundPercent;
    return r;
}

std::vector<ResultRecord> lines(int count, const ResultRecord& each) {
    // The count must not be negative, because the cast would turn it into an enormous size.
    return std::vector<ResultRecord>(static_cast<size_t>(count), each);
}

TEST(CertificateRows, OrdinaryAndMergedColumns) {
    // The After Adjustment fields are left unset, apart from an empty Result_A, so the merged row
    // has to fill them from the As Found side. Empty and unset both count as missing.
    ResultRecord r;
    r.Test_Title = " DC 1V ";
    r.Applied_Value_B = " 1V ";
    r.Result_Value_B = " 1.0001V ";
    r.Per_Spec_B = " 12 ";
    r.Uncert_B = " 5uV ";
    r.HI_Lim = " 1.01 ";
    r.Test_Status = " 1 ";
    r.PRN_Type = " 1 ";
    r.No_DP = "4";
    r.Result_B = " N ";
    r.Result_A = "";
    const CertRow plain = certRowFrom(r, false);
    const CertRow merged = certRowFrom(r, true);
    struct Case {
        int column;
        const char* ordinary;
        const char* merged;
    };
    // Descriptions, applied values, readings and limits keep their outer blanks, while
    // percentages, uncertainties, status and print type lose theirs: " 12 " becomes "12". A stored
    // " N " is trimmed and turned into "F", and merging copies that "F" to the After Adjustment
    // result as well.
    const Case cases[] = {
        {kTestTitle, " DC 1V ", " DC 1V "},
        {kAppliedB, " 1V ", " 1V "},
        {kAppliedA, "", " 1V "},
        {kResultValueB, " 1.0001V ", " 1.0001V "},
        {kResultValueA, "", " 1.0001V "},
        {kPerSpecB, "12", "12"},
        {kPerSpecA, "", "12"},
        {kUncertB, "5uV", "5uV"},
        {kUncertA, "", "5uV"},
        {kHiLim, " 1.01 ", " 1.01 "},
        {kLoLim, "", ""},
        {kTestStatus, "1", "1"},
        {kPrnType, "1", "1"},
        {kNoDp, "4", "4"},
        {kResultB, "F", "F"},
        {kResultA, "", "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(plain.at(c.column), c.ordinary);
        EXPECT_EQ(merged.at(c.column), c.merged);
    }

    // Present After Adjustment values win; a passing "Y" prints as "P".
    r.Applied_Value_A = " 2V ";
    // Merging trims an After Adjustment value that is present, so " 2.0V " gives "2.0V", but the
    // ordinary row keeps the blanks.
    r.Result_Value_A = " 2.0V ";
    r.Result_A = "Y";
    EXPECT_EQ(certRowFrom(r, true).at(kAppliedA), "2V");
    EXPECT_EQ(certRowFrom(r, true).at(kResultValueA), "2.0V");
    EXPECT_EQ(certRowFrom(r, false).at(kResultValueA), " 2.0V ");
    EXPECT_EQ(certRowFrom(r, true).at(kResultA), "P");
    // Comment and title lines keep the blanks of their text.
    for (const char* type : {"4", "5"}) {
        // The same record is used again with only its print type changed, so the blanks that
        // survive here are due to the type alone.
        r.PRN_Type = type;
        EXPECT_EQ(certRowFrom(r, true).at(kResultValueA), " 2.0V ") << type;
    }
}

// A test's values are stored with "." and print in the locale's decimal sign; the text of a
// comment line stands as typed.
TEST(CertificateRows, ATestsValuesPrintInTheLocalesDecimalSign) {
    // The record is built once, outside the locale loop. The decimal sign is applied when
    // certRowFrom makes the row, so the row has to be made again under each locale.
    ResultRecord r = line(QString(" 1.0001V "), QString("1.0002V"));
    r.Applied_Value_B = "1.0000V";
    r.Uncert_B = "0.5uV";
    r.HI_Lim = "2.00mV";
    r.Test_Status = "1";
    testsupport::ForEachNumberLocale([&](const QLocale& locale) {
        const CertRow row = certRowFrom(r, false);
        EXPECT_EQ(row.at(kResultValueB), testsupport::TypedIn(locale, " 1.0001V "));
        EXPECT_EQ(row.at(kResultValueA), testsupport::TypedIn(locale, "1.0002V"));
        EXPECT_EQ(row.at(kAppliedB), testsupport::TypedIn(locale, "1.0000V"));
        EXPECT_EQ(row.at(kUncertB), testsupport::TypedIn(locale, "0.5uV"));
        EXPECT_EQ(row.at(kHiLim), testsupport::TypedIn(locale, "2.00mV"));
        // Either sign of a comment is enough by itself. Status "3" is tried first, then the status
        // goes back to "1" so that print type "4" has to keep the point without its help.
        ResultRecord comment = r;
        comment.Test_Status = "3";
        EXPECT_EQ(certRowFrom(comment, false).at(kResultValueB), " 1.0001V ");
        comment.Test_Status = "1";
        comment.PRN_Type = "4";
        EXPECT_EQ(certRowFrom(comment, false).at(kResultValueB), " 1.0001V ");
    });
}

// A print type outside its codes reads as none, as an empty one does.
TEST(CertificateRows, PrintTypesOutsideTheirCodesReadAsNone) {
    // The codes are single digits: 9 is kept, while 10 and -1 lie just outside and give 0. The
    // exponent texts go further: 1e30 is too large for an int and 1e999 even for a double, so the
    // range must be checked before any conversion to a whole number.
    const std::pair<const char*, int> cases[] = {{"", 0},   {"3", 3},    {"9", 9},     {"10", 0},
                                                 {"-1", 0}, {"1e30", 0}, {"-1e30", 0}, {"1e999", 0}};
    for (const auto& [text, type] : cases) {
        CertRow row;
        row.at(kPrnType) = QLatin1String(text);
        EXPECT_EQ(printTypeOf(row), type) << text;
    }
}

TEST(CertificateRows, ResultModeAndDialogOptions) {
    using Box = ResultOptions::Box;
    // Stands for a Null reading. The cases mix it with "" because a reading is missing either way.
    const Text none;
    struct Case {
        const char* name;
        std::vector<ResultRecord> rows;
        ResultMode mode;
        Box asFound, after;
        bool merge, incomplete;
    };
    // When both sets have gaps on different lines, the outcome is incomplete and the mode is left
    // alone. A complete As Found set with a gap in After Adjustment gives Both and asks for a
    // merge; the reverse gap gives After with no merge. In "only as found", a second line with
    // neither reading does not make the certificate incomplete.
    const std::vector<Case> cases{
        {"both complete",
         {line("1", "1"), line("2", "2")},
         ResultMode::Both,
         Box::Enabled,
         Box::Enabled,
         false,
         false},
        {"after complete only",
         {line("1", "1"), line(none, "2")},
         ResultMode::After,
         Box::Disabled,
         Box::Enabled,
         false,
         false},
        {"as found complete only",
         {line("1", "1"), line("2", "")},
         ResultMode::Both,
         Box::Enabled,
         Box::Enabled,
         true,
         false},
        {"only after", {line("", "1")}, ResultMode::After, Box::Disabled, Box::Enabled, false, false},
        {"only as found",
         {line("1", none), line("", none)},
         ResultMode::AsFound,
         Box::Enabled,
         Box::Disabled,
         false,
         false},
        {"no rows", {}, ResultMode::AsFound, Box::Enabled, Box::Disabled, false, false},
        {"uncounted rows do not decide",
         {line("1", none), line(none, "1", "3")},
         ResultMode::AsFound,
         Box::Enabled,
         Box::Disabled,
         false,
         false},
        {"neither complete keeps the mode",
         {line("1", none), line(none, "1")},
         ResultMode::After,
         Box::Unchecked,
         Box::Unchecked,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CertificateState state;
        state.mode = ResultMode::After; // from an earlier certificate
        // The rows must be in the state before the mode is chosen, since the choice rests on which
        // readings they hold.
        fillResults(state, c.rows, false);
        const ResultOptions o = chooseResultMode(state, false);
        EXPECT_EQ(state.mode, c.mode);
        EXPECT_EQ(o.asFound, c.asFound);
        EXPECT_EQ(o.after, c.after);
        EXPECT_EQ(o.merge, c.merge);
        EXPECT_FALSE(o.showMerge);
        EXPECT_EQ(o.incomplete, c.incomplete);
    }
    // These are the rows of the "as found complete only" case. The merge is due in both; passing
    // true only adds that the choice is shown to the user.
    CertificateState offered;
    fillResults(offered, {line("1", "1"), line("2", "")}, false);
    EXPECT_TRUE(chooseResultMode(offered, true).showMerge);
}

TEST(CertificateRows, PageCount) {
    const ResultRecord both = line("1", "1");
    const ResultRecord found = line("1", QString());
    ResultRecord withUncertainty = found;
    withUncertainty.Uncert_B = "1uV";
    // Print type 7 turns the page. It carries no readings, so it has no say in which result set is
    // chosen.
    const auto pageBreak = line(QString(), QString(), "7");
    const auto failedOnly = [](const char* percent) { return line("1", QString(), "2", QString(percent)); };
    const auto join = [](std::vector<ResultRecord> a, const std::vector<ResultRecord>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::vector<ResultRecord> rows;
        int pages;
    };
    // The count is one cover plus the result pages of each printed section. A page takes 39 rows,
    // or 53 when there are uncertainties. Sixty rows with both sets need two pages a section: 1 +
    // 2 + 2 = 5. Where a row stands also matters: a failed-only row that does not print adds
    // nothing before 39 printed rows, but after them it still starts another page.
    const std::vector<Case> cases{
        {"no rows", {}, 2},
        {"39 rows fill one page", lines(39, found), 2},
        {"a fortieth row makes another", lines(40, found), 3},
        {"53 rows with uncertainties", lines(53, withUncertainty), 2},
        {"54 rows with uncertainties", lines(54, withUncertainty), 3},
        {"both sets of 60 rows", lines(60, both), 5},
        {"page break as the first row", join({pageBreak}, {found}), 3},
        {"page break in both sections", join({pageBreak}, {both}), 5},
        {"unprinted rows do not count", join(lines(5, line("1", QString(), "3")), lines(39, found)), 2},
        {"failed-only at 100 counts", join({failedOnly("100")}, lines(39, found)), 3},
        {"failed-only at 99.9 does not", join({failedOnly("99.9")}, lines(39, found)), 2},
        {"failed-only beyond what the field holds counts", join({failedOnly(">999")}, lines(39, found)), 3},
        {"failed-only with no percentage does not", join({failedOnly("")}, lines(39, found)), 2},
        {"a full page before rows that do not print still turns", join(lines(39, found), {failedOnly("")}),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CertificateState state;
        // The order matters: countPages works from the rows and the mode held in the state. The
        // options returned by chooseResultMode are dropped, but the call is needed for the mode it
        // settles.
        fillResults(state, c.rows, false);
        (void)chooseResultMode(state, false);
        EXPECT_EQ(countPages(state), c.pages);
    }
}

class CertificateLoad : public certtest::CertificateFixture {
protected:
    // Shared by all loads of one test, so a value left from an earlier certificate shows up if
    // loadCertData fails to replace it.
    CertificateState state;
    LoadOutcome load(const QString& id, const QString& no, bool offerMerge = false) {
        return loadCertData(*repository, id, no, offerMerge, state);
    }
    void SetUp() override {
        CertificateFixture::SetUp();
        // The base SetUp has to run first, as the repository is built from what the fixture
        // provides. The optional allows it to be made this late.
        repository.emplace(repo());
        unit("U1");
    }
    std::optional<common::repositories::ResultsRepository> repository;
};

TEST_F(CertificateLoad, AccreditationStatementsAndRowOrder) {
    certificate("U1", 1, "C1", {{"NAMAS", "Y"}, {"Uncert1", "first"}, {"Uncert8", "eighth"}});
    // Only a capital "Y" accredits; a small "y" and an absent field do not.
    certificate("U1", 2, "C2", {{"NAMAS", "y"}});
    certificate("U1", 3, "C3", {});
    // Stored in the order 10, 9, 2 and expected back as 2, 9, 10. Sorting the numbers as text
    // would put 10 first.
    result("U1", "C1", 10, {{"Test_Title", "ten"}, {"Result_Value_B", "1"}});
    result("U1", "C1", 9, {{"Test_Title", "nine"}, {"Result_Value_B", "1"}});
    result("U1", "C1", 2, {{"Result_Value_B", "1"}});

    ASSERT_TRUE(load("U1", "C1").ok());
    EXPECT_TRUE(state.CertAccredited);
    EXPECT_EQ(state.CertUncertStatements[0], "first");
    EXPECT_EQ(state.CertUncertStatements[6], ""); // Null
    EXPECT_EQ(state.CertUncertStatements[7], "eighth");
    ASSERT_EQ(state.CertRowCount(), 3);
    EXPECT_EQ(state.CertResults[1].at(kTestTitle), "nine");
    EXPECT_EQ(state.CertResults[2].at(kTestTitle), "ten");
    EXPECT_EQ(state.CertPageCount, 2);
    EXPECT_EQ(state.CertPageNo, 1);

    // The state still says accredited from C1, so these loads also prove that the flag is cleared.
    for (const char* other : {"C2", "C3"}) {
        ASSERT_TRUE(load("U1", other).ok());
        EXPECT_FALSE(state.CertAccredited) << other;
    }
}

TEST_F(CertificateLoad, MergesAsFoundIntoMissingAfterAdjustmentResults) {
    certificate("U1", 1, "M1");
    result("U1", "M1", 1, {{"Result_Value_B", "1.0"}, {"Result_Value_A", "1.1"}, {"Result_B", "N"}});
    result("U1", "M1", 2, {{"Result_Value_B", "2.0"}, {"Result_B", "Y"}, {"Uncert_B", "3uV"}});
    // A comment line without readings must not count as a gap, or the As Found set would be
    // incomplete and no merge would follow.
    result("U1", "M1", 3, {{"PRN_Type", "4"}, {"Test_Title", "note"}});
    const LoadOutcome out = load("U1", "M1");
    ASSERT_TRUE(out.ok());
    // The merge is carried out although it is not shown: load leaves offerMerge false, which
    // affects showMerge alone.
    EXPECT_TRUE(out.options.merge);
    EXPECT_FALSE(out.options.showMerge);
    EXPECT_EQ(state.mode, ResultMode::Both);
    EXPECT_TRUE(state.AfterComplete); // computed again from the merged rows
    EXPECT_TRUE(state.CertHasUncertainties);
    // The second line takes its reading, verdict and uncertainty from As Found, with "Y" already
    // turned into "P". The first line has its own 1.1 and must keep it.
    EXPECT_EQ(state.CertResults[1].at(kResultValueA), "2.0");
    EXPECT_EQ(state.CertResults[1].at(kResultA), "P");
    EXPECT_EQ(state.CertResults[1].at(kUncertA), "3uV");
    EXPECT_EQ(state.CertResults[0].at(kResultValueA), "1.1");
    EXPECT_EQ(state.CertPageCount, 3); // cover, As Found page, After Adjustment page
}

TEST_F(CertificateLoad, BadCertificatesGiveTheirBoxAndNoCrash) {
    certificate("U1", 1, "EMPTY");
    certificate("U1", 2, "INCOMPLETE");
    result("U1", "INCOMPLETE", 1, {{"Result_Value_B", "1"}});
    result("U1", "INCOMPLETE", 2, {{"Result_Value_A", "1"}});
    certificate("U1", 3, "AFTER");
    result("U1", "AFTER", 1, {{"Result_Value_A", "1"}});

    // Without result lines: an empty certificate, not an error.
    ASSERT_TRUE(load("U1", "EMPTY").ok());
    EXPECT_EQ(state.CertRowCount(), 0);
    EXPECT_EQ(state.mode, ResultMode::AsFound);
    EXPECT_EQ(state.CertPageCount, 2);

    // Loaded just before the incomplete certificate to leave the mode at After. Starting from
    // AsFound, a kept mode could not be told from a reset one.
    ASSERT_TRUE(load("U1", "AFTER").ok());
    EXPECT_EQ(state.mode, ResultMode::After);
    testsupport::ScriptedDialogs dialogs;
    const LoadOutcome incomplete = load("U1", "INCOMPLETE");
    EXPECT_EQ(state.mode, ResultMode::After); // kept from the last certificate
    dialogs.expectMessage("Incomplete Certificate Detected");
    // True means that printing may go on after the warning; the unreadable certificate below gives
    // false. The number is passed with blanks round it, and the message shows it without them.
    EXPECT_TRUE(reportLoad(dialogs, incomplete, " INCOMPLETE "));
    EXPECT_EQ(dialogs.last().text,
              "Certificate Number 'INCOMPLETE' has incomplete results for both\r'As Found' and "
              "'After Adjustment' readings.");
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    ASSERT_TRUE(load("U1", "EMPTY").ok());
    EXPECT_EQ(state.mode, ResultMode::AsFound); // its own again

    // An unknown number comes back as a stage in the outcome, not as an exception, and reportLoad
    // turns that stage into the message box.
    const LoadOutcome missing = load("U1", "NONE");
    EXPECT_EQ(missing.stage, LoadOutcome::Stage::CertificateUnreadable);
    dialogs.expectMessage("Error opening print database file");
    EXPECT_FALSE(reportLoad(dialogs, missing, "NONE"));
    EXPECT_EQ(dialogs.last().text, "Cannot open 'ZynResDB.MDB'");
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Critical);
    dialogs.verify();
}

} // namespace
