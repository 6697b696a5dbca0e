// The certificate search: its criteria, its list lines and the keys kept beside them.
#include "certificate-print/search/CertificateSearch.h"
#include "../CertificateFixture.h"
#include "common/text/EngValue.h"
#include "NumberLocales.h"

using namespace tolmere;
using common::repositories::CertificateListing;
using common::repositories::Text;

namespace {

// Builds one search row in the order the cases read best. The accreditation flag comes third here
// but last in CertificateListing, so a change to that struct's field order must be followed in the
// return below. Passing std::nullopt for a Text argument stands for a database Null.
CertificateListing listing(const QString& id, const QString& no, const Text& namas, const Text& date,
                           const Text& model, const Text& serial, const Text& customer = std::nullopt) {
    return CertificateListing{id, no, date, model, serial, customer, namas};
}

TEST(CertificateListLines, FixedColumns) {
    testsupport::InLocale columns(QLocale::c()); // dates listed day first, as stored
    const Text none;
    struct Case {
        const char* name;
        CertificateListing row;
        // When true, one customer column of 30 characters and two blanks takes the 32 places that
        // model and serial number fill otherwise (10 + 2 + 20), so both layouts have the same
        // length.
        bool customer;
        // The expected line, blanks included: system ID in 20 places and 3 blanks, number in 20
        // and 3, date in 10 and 2, model in 10 and 2, serial number in 20. A model or customer
        // that is too long gives up its last place and the gap for " > ", so 11 characters show 9
        // of them and the mark. The other columns are cut with no mark, and "[u]" is added before
        // the cut: 18 characters + 3 = 21, which loses the "]".
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {"standard", listing("U1", "1201", "N", "01/02/2024", "87V", "SN1"), false,
         "U1                     1201                   01/02/2024  87V         SN1                 "},
        {"accredited marks its number", listing("U1", "1201", "Y", "01/02/2024", "87V", "SN1"), false,
         "U1                     1201[u]                01/02/2024  87V         SN1                 "},
        {"Null fields count as empty", listing("U2", "7", none, none, none, none), false,
         "U2                     7                                                                  "},
        {"a model of 11 characters is marked", listing("U1", "1", "N", "d", "ABCDEFGHIJK", "S"), false,
         "U1                     1                      d           ABCDEFGHI > S                   "},
        {"a model of 10 characters in full", listing("U1", "1", "N", "d", "ABCDEFGHIJ", "S"), false,
         "U1                     1                      d           ABCDEFGHIJ  S                   "},
        {"long keys are cut", listing("ABCDEFGHIJKLMNOPQRSTUV", "12345678901234567890", "N", "01/02/20245",
                                      "M", "123456789012345678901"), false,
         "ABCDEFGHIJKLMNOPQRST   12345678901234567890   01/02/2024  M           12345678901234567890"},
        {"an 18-character accredited number loses part of its mark",
         listing("U1", "123456789012345678", "Y", "d", "M", "S"), false,
         "U1                     123456789012345678[u   d           M           S                   "},
        {"customer column", listing("U1", "1", "N", "d", "M", "S", "Acme"), true,
         "U1                     1                      d           Acme                            "},
        {"a customer of 30 characters in full",
         listing("U1", "1", "N", "d", "M", "S", "123456789012345678901234567890"), true,
         "U1                     1                      d           123456789012345678901234567890  "},
        {"a customer of 31 characters is marked",
         listing("U1", "1", "N", "d", "M", "S", "1234567890123456789012345678901"), true,
         "U1                     1                      d           12345678901234567890123456789 > "},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString line = certListLine(c.row, c.customer);
        EXPECT_EQ(line, c.line);
        // 20 + 3 + 20 + 3 + 10 + 2 + 10 + 2 + 20 = 90. Short fields are padded and long ones cut,
        // so the length holds for the empty and the overlong cases alike.
        EXPECT_EQ(line.size(), 90);
        // The list keeps its rows compactly and makes the same line.
        EXPECT_EQ(CertificateList(std::vector<CertificateListing>{c.row}, c.customer).line(0), line);
    }
}

// The date a certificate stores day first is listed in the locale's short form, never with
// day and month swapped; a text that is no date is listed as it stands.
TEST(CertificateListLines, TheStoredDateIsListedInTheLocalesForm) {
    // The stored text means 1 February, so the American form is 2/1/2024; a swap of day and month
    // would show as 1/2/2024. That form has 8 characters and is followed by two blanks to fill the
    // date's 10 places.
    const std::pair<const char*, const char*> cases[] = {
        {"C", "01/02/2024"}, {"en_US", "2/1/2024  "}, {"de_DE", "01.02.2024"}, {"fr_FR", "01/02/2024"}};
    // The date column starts after the ID and number columns with their gaps, 20 + 3 + 20 + 3 =
    // 46. The line is made anew on each call, so it takes the locale in force at that moment.
    const auto listedDate = [](const char* stored) {
        return certListLine(listing("U1", "1201", "N", stored, "87V", "SN1"), false).mid(46, 10);
    };
    for (const auto& [name, listed] : cases) {
        SCOPED_TRACE(name);
        testsupport::InLocale locale{QLocale(QLatin1String(name))};
        EXPECT_EQ(listedDate("01/02/2024"), QLatin1String(listed));
        EXPECT_EQ(listedDate("1.2.24"), QLatin1String(listed)); // an older stored form
        EXPECT_EQ(listedDate("soon"), "soon      ");
    }
}

// The first row's keys do not survive in its line: the ID has 23 characters and the serial number
// 21, for columns of 20, and the number holds "[u]" as part of itself. The entries must therefore
// carry the keys from the row and not read them back out of the text.
TEST(CertificateListLines, KeysStayBesideTheLine) {
    const std::vector<CertificateListing> rows{
        listing("A-VERY-LONG-SYSTEM-ID-1", "1234567890123456[u]x", "Y", "d", "M", "SERIAL-NUMBER-OF-21-C"),
        listing("U2", "", "N", "d", "M", "S"), // no number: not listed
        listing("U3", "99", std::nullopt, std::nullopt, std::nullopt, std::nullopt)};
    const auto entries = certificateEntries(rows, false);
    // Three rows give two entries, so an entry's index is not its row's index: entries[1] is the
    // third row, U3. The assertion also stops the test before a missing entry is indexed.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].instId, "A-VERY-LONG-SYSTEM-ID-1");
    EXPECT_EQ(entries[0].certNo, "1234567890123456[u]x");
    EXPECT_EQ(entries[0].serialNo, "SERIAL-NUMBER-OF-21-C");
    EXPECT_TRUE(entries[0].accredited);
    EXPECT_EQ(entries[1].certNo, "99");
    // A Null accreditation flag counts as not accredited.
    EXPECT_FALSE(entries[1].accredited);
}

TEST(CertificateCriteria, MissingTextsCaptionAndSearch) {
    SearchCriteria c;
    EXPECT_TRUE(c.missing().empty());
    EXPECT_EQ(c.captionSuffix(), " [Multi-Search]");
    // A criterion is a switch and its text. One that is switched on with an empty text, or with
    // blanks alone, counts as missing; the model number below has a text and so is not named.
    c[Criterion::SystemId] = {true, "  "};
    c[Criterion::CustomerName] = {true, ""};
    c[Criterion::ModelNumber] = {true, "87*"};
    // The missing items follow the heading one to a line, parted by carriage returns, each under
    // the caption of its button.
    EXPECT_EQ(missingCriteriaText("Search requires the following item(s) to continue :", c.missing(),
                                  criterionButtonCaptions()),
              "Search requires the following item(s) to continue :\rBy System ID\rBy Customer Name");

    struct Case {
        Criterion criterion;
        const char* suffix;
    };
    const Case cases[] = {{Criterion::SystemId, " [System ID = U 1]"},
                          {Criterion::CertNumber, " [Certificate Number = U 1]"},
                          {Criterion::CalDate, " [Calibration Date = U 1]"},
                          {Criterion::ModelNumber, " [Model Number = U 1]"},
                          {Criterion::SerialNumber, " [Serial Number =U 1]"},
                          {Criterion::CustomerName, " [Customer Name = U 1]"}};
    for (const Case& k : cases) {
        // A new object for each round keeps exactly one criterion switched on. A shared one would
        // still hold those of the earlier rounds, and the caption names a criterion when it is the
        // single one.
        SearchCriteria one;
        one[k.criterion] = {true, "U 1"};
        EXPECT_EQ(one.captionSuffix(), k.suffix);
    }

    SearchCriteria typed;
    typed[Criterion::SerialNumber] = {true, " SN1 "};
    // Switched off but with a text left in it: toSearch() must leave the date unset, just as it
    // does for the system ID that was never touched.
    typed[Criterion::CalDate] = {false, "ignored"};
    typed.accredited = false;
    const auto s = typed.toSearch();
    EXPECT_EQ(s.serialNo, QString(" SN1 ")); // as typed
    EXPECT_FALSE(s.calDate.has_value());
    EXPECT_FALSE(s.instId.has_value());
    EXPECT_FALSE(s.accredited);
    EXPECT_TRUE(s.standard);
    // The customers' names are read for a list that shows them: one searched by customer.
    EXPECT_FALSE(s.customerNames);
    // Switching the customer criterion on is what turns customerNames from false to true; nothing
    // else changes between the two calls.
    typed[Criterion::CustomerName] = {true, "Acme"};
    EXPECT_TRUE(typed.toSearch().customerNames);
}

// A whole date typed in the locale's short form is looked for as the certificates store it;
// a part of one is looked for as typed.
TEST(CertificateCriteria, ADateTypedInTheLocaleIsLookedForInItsStoredForm) {
    // 5 December has a day and a month that are both valid as either, so reading them in the wrong
    // order would give 12/05/2026 and fail. No locale is set here: the text is written and read
    // back in whichever one the test runs under.
    const QString typed = common::text::ShortDate(QDate(2026, 12, 5));
    SearchCriteria criteria;
    criteria[Criterion::CalDate] = {true, typed};
    EXPECT_EQ(criteria.toSearch().calDate, QString("05/12/2026")) << typed.toStdString();
    SearchCriteria part;
    // Month and year alone make no whole date, so the text goes into the search unchanged.
    part[Criterion::CalDate] = {true, "12/2026"};
    EXPECT_EQ(part.toSearch().calDate, QString("12/2026"));
}

class CertificateSearchDb : public certtest::CertificateFixture {};

// 17 characters and "[u]" fill the number's 20 places exactly, so in the list this number looks
// the same as an accredited one of 17 characters with its mark. Taking the mark off the listed
// text would give a wrong key.
TEST_F(CertificateSearchDb, ATwentyCharacterNumberEndingLikeTheMarkKeepsItsKey) {
    unit("ID-OF-TWENTY-CHARS-X", {{"Serial_no", "S1"}});
    certificate("ID-OF-TWENTY-CHARS-X", 1, "ABCDEFGHIJKLMNOPQ[u]", {{"NAMAS", "Y"}});
    // Criteria with nothing switched on set no search text, so the stored certificate is found
    // without naming it.
    const auto rows = repo().searchCertificates(SearchCriteria().toSearch());
    ASSERT_TRUE(rows.ok());
    const auto entries = certificateEntries(*rows, false);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].certNo, "ABCDEFGHIJKLMNOPQ[u]");
    EXPECT_EQ(entries[0].instId, "ID-OF-TWENTY-CHARS-X");
    // The round trip that matters: the keys of a list entry, handed back to the repository, must
    // open the certificate they came from.
    EXPECT_TRUE(repo().certificate(entries[0].instId, entries[0].certNo).ok());
}

// The calibration date typed as each locale writes a date, whole or with a wildcard for a
// field, finds the certificates of that date whichever form a bench stored it in, and no other.
TEST_F(CertificateSearchDb, ADatePatternInTheLocalesFormFindsWhatTheListShows) {
    // Each certificate differs from C-DEC in one respect or two: C-DEC-SHORT has another day and a
    // year of two digits, C-NOV another month, C-DEC-2025 another year. A pattern that ignores or
    // swaps a field therefore finds a wrong set.
    unit("U1", {{"Serial_no", "S1"}});
    certificate("U1", 1, "C-DEC", {{"Cal_Date", "18/12/2026"}});
    certificate("U1", 2, "C-DEC-SHORT", {{"Cal_Date", "05/12/26"}});
    certificate("U1", 3, "C-NOV", {{"Cal_Date", "18/11/2026"}});
    certificate("U1", 4, "C-DEC-2025", {{"Cal_Date", "18/12/2025"}});
    const struct {
        const char* locale;
        const char* typed;
        QStringList found;
    } cases[] = {
        {"de_DE", "*.12.2026", {"C-DEC-SHORT", "C-DEC"}},
        {"de_DE", "18.12.2026", {"C-DEC"}},
        {"de_DE", "5.12.26", {"C-DEC-SHORT"}},
        {"de_DE", "18.*.2026", {"C-NOV", "C-DEC"}},
        {"en_US", "12/*/2026", {"C-DEC-SHORT", "C-DEC"}},
        {"en_US", "12/18/*", {"C-DEC-2025", "C-DEC"}},
        {"fr_FR", "*/12/2026", {"C-DEC-SHORT", "C-DEC"}},
        {"ja_JP", "2026/12/*", {"C-DEC-SHORT", "C-DEC"}},
        {"de_CH", "*.12.2026", {"C-DEC-SHORT", "C-DEC"}},
        {"C", "*/12/2026", {"C-DEC-SHORT", "C-DEC"}},
        {"de_DE", "*2026", {"C-DEC-SHORT", "C-NOV", "C-DEC"}}, // no date's fields: as typed
        {"de_DE", "'*", {}}, // typed text reaches the query bound, never as SQL
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        // Must be set before toSearch(), which reads the typed date by the current locale, and
        // lasts until the end of this round.
        testsupport::InLocale scope(QLocale(QString::fromLatin1(c.locale)));
        SearchCriteria criteria;
        criteria[Criterion::CalDate] = {true, QString::fromUtf8(c.typed)};
        const auto rows = repo().searchCertificates(criteria.toSearch());
        ASSERT_TRUE(rows.ok());
        QStringList found;
        for (const auto& entry : certificateEntries(*rows, false))
            found << entry.certNo;
        // Both lists are sorted because the order of the rows is not under test; the expected one
        // is copied first, as the case is const.
        found.sort();
        QStringList wanted = c.found;
        wanted.sort();
        EXPECT_EQ(found, wanted);
    }
}

} // namespace
