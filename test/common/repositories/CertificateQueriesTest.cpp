// The certificate queries of the results repository: the search over Instruments and
// Calibrations, one certificate's row and its result lines.
#include "common/repositories/ResultsRepository.h"
#include "RepoFixture.h"

#include <algorithm>

using namespace repotest;
using namespace common::repositories;

namespace {

class CertificateQueries : public RepoFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(schema::CreateResultsDatabase(dir.path()).ok);
        unit("U1", "87V", "SN1", "Acme Ltd");
        unit("U2", "2000", "SN2", "Bolt & Co");
        unit("O'Brien", "Q*", "O'SN", "O'Brien's");
        unit("U4", "87V", "SN4", QVariant());
        cert("U1", 1, "1201", "Y", "01/02/2024");
        cert("U1", 2, "1202", "N", "01/03/2024");
        cert("U2", 1, "1301", QVariant(), "15/03/2024");
        cert("U2", 2, "", "Y", "16/03/2024");         // no number: never listed
        cert("U2", 3, QVariant(), "Y", "17/03/2024"); // Null number: never listed
        cert("O'Brien", 1, "9'9", "Y", "20/03/2024");
        cert("U4", 1, "1201", "N", "01/02/2024"); // the same number on another unit
    }
    void unit(const QString& id, const QString& model, const QString& serial, const QVariant& customer) {
        insert(schema::kResultsDatabaseFile, "Instruments",
               {{"Inst_ID", id}, {"Model_no", model}, {"Serial_no", serial}, {"Cust_Name", customer}});
    }
    void cert(const QString& id, int ref, const QVariant& no, const QVariant& namas, const QString& date) {
        insert(schema::kResultsDatabaseFile, "Calibrations",
               {{"Inst_ID", id}, {"Cal_Ref", ref}, {"Cert_No", no}, {"NAMAS", namas}, {"Cal_Date", date}});
    }
    void result(const QString& id, const QString& certNo, int testNo, const QVariant& title) {
        insert(schema::kResultsDatabaseFile, "Results",
               {{"Inst_ID", id}, {"Cert_No", certNo}, {"Test_No", testNo}, {"Test_Title", title}});
    }
    ResultsRepository repo() { return ResultsRepository(connections, dir.path()); }
    // "Inst_ID/Cert_No" of each certificate found.
    QStringList found(const CertificateSearch& search) {
        const auto rows = repo().searchCertificates(search);
        EXPECT_TRUE(rows.ok()) << rows.error().message.toStdString();
        QStringList out;
        if (rows.ok())
            for (const auto& r : *rows)
                out << r.Inst_ID + "/" + r.Cert_No;
        return out;
    }
};

TEST_F(CertificateQueries, SearchByEachCriterionAndTheTypeFilter) {
    struct Case {
        const char* name;
        CertificateSearch search;
        QStringList expected;
    };
    const auto with = [](auto member, const QString& text) {
        CertificateSearch s;
        s.*member = text;
        return s;
    };
    CertificateSearch accreditedOnly;
    accreditedOnly.standard = false;
    CertificateSearch standardOnly;
    standardOnly.accredited = false;
    CertificateSearch neither;
    neither.accredited = neither.standard = false;
    CertificateSearch twoCriteria = with(&CertificateSearch::modelNo, "87v");
    twoCriteria.certNo = "1201";
    const std::vector<Case> cases{
        {"everything, by number descending", {}, {"O'Brien/9'9", "U2/1301", "U1/1202", "U1/1201", "U4/1201"}},
        {"neither box counts as both", neither, {"O'Brien/9'9", "U2/1301", "U1/1202", "U1/1201", "U4/1201"}},
        {"accredited only", accreditedOnly, {"O'Brien/9'9", "U1/1201"}},
        {"standard only: a Null NAMAS matches neither", standardOnly, {"U1/1202", "U4/1201"}},
        {"system ID, whole field", with(&CertificateSearch::instId, "u1"), {"U1/1202", "U1/1201"}},
        {"system ID is not a prefix", with(&CertificateSearch::instId, "U"), {}},
        {"certificate number with *",
         with(&CertificateSearch::certNo, "12*"),
         {"U1/1202", "U1/1201", "U4/1201"}},
        {"certificate number with ?", with(&CertificateSearch::certNo, "130?"), {"U2/1301"}},
        {"certificate number with #", with(&CertificateSearch::certNo, "9'#"), {"O'Brien/9'9"}},
        {"calibration date",
         with(&CertificateSearch::calDate, "*/03/2024"),
         {"O'Brien/9'9", "U2/1301", "U1/1202"}},
        {"model number", with(&CertificateSearch::modelNo, "87V"), {"U1/1202", "U1/1201", "U4/1201"}},
        {"serial number", with(&CertificateSearch::serialNo, "o'sn"), {"O'Brien/9'9"}},
        {"customer", with(&CertificateSearch::customer, "*&*"), {"U2/1301"}},
        {"untrimmed text", with(&CertificateSearch::serialNo, "SN1 "), {}},
        {"criteria are joined by AND", twoCriteria, {"U1/1201", "U4/1201"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.search), c.expected);
    }
}

TEST_F(CertificateQueries, TypedTextsReachTheEngineOnlyAsValues) {
    for (const QString& key : awkwardKeys()) {
        SCOPED_TRACE(key.toStdString());
        CertificateSearch s;
        s.instId = key;
        s.certNo = key;
        s.customer = key;
        EXPECT_TRUE(found(s).isEmpty());
    }
    EXPECT_EQ(found({}).size(), 5); // nothing was dropped
}

TEST_F(CertificateQueries, ListingCarriesTheListedFieldsAndNull) {
    CertificateSearch s;
    s.instId = "U2";
    const auto rows = repo().searchCertificates(s);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1u);
    const CertificateListing& r = rows->front();
    EXPECT_EQ(text(r.Cal_Date), "15/03/2024");
    EXPECT_EQ(text(r.Model_no), "2000");
    EXPECT_EQ(text(r.Serial_no), "SN2");
    EXPECT_EQ(text(r.Cust_Name), "Bolt & Co");
    EXPECT_FALSE(r.NAMAS.has_value());

    // Without the customers' names (a list that does not show them) the same rows, the names
    // Null, also where the customer is searched for.
    for (const bool byCustomer : {false, true}) {
        s.customerNames = false;
        if (byCustomer)
            s.customer = "Bolt*";
        const auto nameless = repo().searchCertificates(s);
        ASSERT_TRUE(nameless.ok());
        ASSERT_EQ(nameless->size(), 1u);
        EXPECT_EQ(nameless->front().Cert_No, "1301");
        EXPECT_EQ(text(nameless->front().Serial_no), "SN2");
        EXPECT_FALSE(nameless->front().Cust_Name.has_value());
    }
}

TEST_F(CertificateQueries, CertificateRowByUnitAndNumber) {
    EXPECT_EQ(text(repo().certificate("U1", "1201")->NAMAS), "Y");
    EXPECT_EQ(text(repo().certificate("U4", "1201")->NAMAS), "N");
    EXPECT_EQ(text(repo().certificate("O'Brien", "9'9")->Cal_Date), "20/03/2024");
    EXPECT_FALSE(repo().certificate("U1", "1201")->Uncert7.has_value());
    for (const auto& [id, no] :
         std::vector<std::pair<QString, QString>>{{"U1", "1301"}, {"U1", "12*"}, {"U%", "1201"}}) {
        const auto none = repo().certificate(id, no);
        ASSERT_TRUE(none.notFound());
        EXPECT_EQ(none.error().message, "No current record.");
    }
}

TEST_F(CertificateQueries, ResultLinesInTestNumberOrder) {
    result("U1", "1201", 10, "ten");
    result("U1", "1201", 9, "nine");
    result("U1", "1201", 1, QVariant());
    result("U4", "1202", 2, "other unit");
    const auto rows = repo().certificateResults("U1", "1201");
    ASSERT_TRUE(rows.ok());
    QStringList titles;
    for (const auto& r : *rows)
        titles << text(r.Test_No) + ":" + text(r.Test_Title);
    EXPECT_EQ(titles, QStringList({"1:", "9:nine", "10:ten"}));
    EXPECT_FALSE(rows->front().Test_Title.has_value());
    EXPECT_TRUE(repo().certificateResults("U2", "1301")->empty());
}

// A file made before the certificate list had its index: the index dropped.
void dropListIndex(db::Database& db) {
    db.exec(QStringLiteral("DROP INDEX \"Calibrations.Calibrations_Certificate_List\""));
}

bool hasListIndex(db::Database& db) {
    for (const auto& ix : db.indexes(QStringLiteral("Calibrations")))
        if (ix.name == QLatin1String("Calibrations_Certificate_List"))
            return true;
    return false;
}

TEST_F(CertificateQueries, ACertificateStoredTwiceAlikeIsListedOnceInEitherFile) {
    cert("U1", 3, "1201", "Y", "01/02/2024"); // as Cal_Ref 1
    cert("U1", 4, "1201", "y", "01/02/2024"); // as Cal_Ref 1 but for the letter case
    cert("U1", 5, "1201", "Y", "02/02/2024"); // another date: a line of its own
    cert("U1", 6, "1201", "Y", "01/02/2024"); // as Cal_Ref 1 again, after another row
    const QStringList expected{"O'Brien/9'9 20/03/2024", "U2/1301 15/03/2024", "U1/1202 01/03/2024",
                               "U1/1201 01/02/2024",     "U1/1201 02/02/2024", "U4/1201 01/02/2024"};
    const auto listed = [&] {
        const auto rows = repo().searchCertificates({});
        EXPECT_TRUE(rows.ok());
        QStringList out;
        for (const auto& r : rows.value_or({}))
            out << r.Inst_ID + "/" + r.Cert_No + " " + text(r.Cal_Date);
        return out;
    };
    EXPECT_EQ(listed(), expected);
    connections.closeAll();
    {
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        dropListIndex(db);
    }
    EXPECT_EQ(listed(), expected);
}

TEST_F(CertificateQueries, AnOlderFileGetsTheListIndexFromTheFirstProgramThatMayWriteIt) {
    const QStringList before = found({});
    connections.closeAll();
    {
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        ASSERT_TRUE(hasListIndex(db)); // a new file has it
        dropListIndex(db);
    }

    // A reader's own connection cannot add it, and says so.
    {
        db::Database plain = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        db::Database reading = db::Database::open(plain.path(), db::Database::Mode::ReadOnly);
        EXPECT_THROW(schema::addMissingResultsIndexes(reading), db::DbError);
    }
    // The program that reads it read-only and may write the file makes it when it opens it,
    // and searches as before.
    ResultsRepository reader(connections, dir.path(), db::Database::Mode::ReadOnly);
    ASSERT_TRUE(reader.check().ok());
    auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    EXPECT_TRUE(hasListIndex(db));
    // Newest number first, as the list reads it.
    auto order = db.query(QStringLiteral("SELECT \"desc\" FROM pragma_index_xinfo("
                                         "'Calibrations.Calibrations_Certificate_List') WHERE cid >= 0"));
    QList<int> descending;
    for (const auto& row : order.all())
        descending << row.value(0).toInt();
    EXPECT_EQ(descending, (QList<int>{1, 0, 0, 0, 0}));
    EXPECT_EQ(found({}), before);
    // A file that has every index is left alone, even by a reader.
    EXPECT_TRUE(reader.addMissingIndexes().ok());
}

// The rows of one inner join of both tables in the list's order, each certificate stored
// twice alike once: what the search listed when it was one statement.
std::vector<CertificateListing> listedByOneJoin(db::Database& db, const CertificateSearch& search) {
    QString where = QStringLiteral("c.Cert_No IS NOT NULL AND c.Cert_No <> ''");
    std::vector<std::pair<QString, QString>> bound;
    const std::pair<const std::optional<QString>*, const char*> criteria[] = {
        {&search.instId, "i.Inst_ID"},     {&search.certNo, "c.Cert_No"},
        {&search.calDate, "c.Cal_Date"},   {&search.modelNo, "i.Model_no"},
        {&search.serialNo, "i.Serial_no"}, {&search.customer, "i.Cust_Name"}};
    for (const auto& [typed, field] : criteria)
        if (*typed) {
            const QString parameter = QStringLiteral("p%1").arg(bound.size());
            const auto c = db::likeCondition(QLatin1String(field), parameter, **typed);
            where += QStringLiteral(" AND ") + c.sql;
            bound.emplace_back(parameter, c.value);
        }
    if (search.accredited != search.standard)
        where +=
            search.accredited ? QStringLiteral(" AND c.NAMAS = 'Y'") : QStringLiteral(" AND c.NAMAS <> 'Y'");
    auto q = db.query(QStringLiteral("SELECT i.Inst_ID, c.Cert_No, c.Cal_Date, i.Model_no, i.Serial_no, "
                                     "i.Cust_Name, c.NAMAS FROM Calibrations c INNER JOIN Instruments i ON "
                                     "c.Inst_ID = i.Inst_ID WHERE ") +
                      where + QStringLiteral(" ORDER BY c.Cert_No DESC, c.Inst_ID, c.Cal_Ref"));
    for (const auto& [parameter, value] : bound)
        q.bind(parameter, value);
    const auto optional = [](const QVariant& v) { return v.isNull() ? Text() : Text(v.toString()); };
    const auto same = [](const Text& a, const Text& b) {
        return a.has_value() == b.has_value() && (!a || a->compare(*b, Qt::CaseInsensitive) == 0);
    };
    std::vector<CertificateListing> out;
    for (const auto& row : q.all()) {
        const CertificateListing r{row.value(0).toString(), row.value(1).toString(), optional(row.value(2)),
                                   optional(row.value(3)),  optional(row.value(4)),  optional(row.value(5)),
                                   optional(row.value(6))};
        const bool listed = std::any_of(out.begin(), out.end(), [&](const CertificateListing& o) {
            return same(o.Inst_ID, r.Inst_ID) && same(o.Cert_No, r.Cert_No) && same(o.Cal_Date, r.Cal_Date) &&
                   same(o.Model_no, r.Model_no) && same(o.Serial_no, r.Serial_no) &&
                   same(o.Cust_Name, r.Cust_Name) && same(o.NAMAS, r.NAMAS);
        });
        if (!listed)
            out.push_back(r);
    }
    return out;
}

// Every field of each listing, Null told from empty.
QStringList described(const std::vector<CertificateListing>& rows) {
    const auto field = [](const Text& t) {
        return t ? QStringLiteral("'") + *t + QStringLiteral("'") : QStringLiteral("Null");
    };
    QStringList out;
    for (const auto& r : rows)
        out << QStringList{field(r.Inst_ID.isNull() ? Text() : Text(r.Inst_ID)),
                           field(r.Cert_No.isNull() ? Text() : Text(r.Cert_No)),
                           field(r.Cal_Date),
                           field(r.Model_no),
                           field(r.Serial_no),
                           field(r.Cust_Name),
                           field(r.NAMAS)}
                   .join(QLatin1Char(' '));
    return out;
}

TEST_F(CertificateQueries, UnitsAndCertificatesMatchAsOneJoinOfBothTablesMatchesThem) {
    // Unit IDs whose certificates spell them otherwise: letter case, an accented capital, the
    // Kelvin sign (which folds to "k"), and 20 accented letters (a key longer than most).
    const QString accented20(20, QChar(0xC9));
    unit(QString::fromUtf8("Éa1"), "M\1", "S_1", "Ünïcode");
    unit(QString::fromUtf8("K9"), "K", "SK", "Kelvin");
    unit(accented20, "L", "SL", "Long");
    insert(schema::kResultsDatabaseFile, "Instruments", {{"Inst_ID", "U5"}}); // every listed field Null
    cert(QString::fromUtf8("éA1"), 1, "2001", "Y", "02/01/2025");
    cert("k9", 1, "2002", "N", "03/01/2025");
    cert(accented20.toLower(), 1, "2003", "Y", "04/01/2025");
    cert("u4", 2, "2004", "N", "05/01/2025");
    cert("U5", 1, "2005", QVariant(), "06/01/2025");
    {
        // A certificate whose unit is gone, as a file written without the relation holds it.
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        db.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        schema::insertRow(db, "Calibrations", {{"Inst_ID", "GONE"}, {"Cal_Ref", 1}, {"Cert_No", "2006"}});
    }
    CertificateSearch accreditedOnly;
    accreditedOnly.standard = false;
    CertificateSearch byModel;
    byModel.modelNo = "m\1";
    CertificateSearch byId;
    byId.instId = QString::fromUtf8("éa*");
    CertificateSearch byIdAndNumber;
    byIdAndNumber.instId = "u*";
    byIdAndNumber.certNo = "12*";
    const std::pair<const char*, CertificateSearch> cases[] = {
        {"everything", {}},       {"accredited only", accreditedOnly},   {"by model", byModel},
        {"by a unit's ID", byId}, {"by unit and number", byIdAndNumber},
    };
    auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    for (const auto& [name, search] : cases) {
        SCOPED_TRACE(name);
        const auto rows = repo().searchCertificates(search);
        ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
        EXPECT_EQ(described(*rows), described(listedByOneJoin(db, search)));
    }
    const auto all = repo().searchCertificates({});
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->size(), 10u); // the unit that is gone lists nothing
    QStringList ids;
    for (const auto& r : *all)
        if (r.Cert_No.startsWith("200"))
            ids << r.Inst_ID; // as the unit spells its ID
    EXPECT_EQ(ids, (QStringList{"U5", "U4", accented20, QString::fromUtf8("K9"), QString::fromUtf8("Éa1")}));
}

// A list long enough that each certificate's unit is looked up well after it is read, as in
// a laboratory's file: IDs spelled in other letter cases, units with several certificates or
// none, certificates of units that are gone, rows stored twice alike, Null and empty fields.
void fillLongList(const QString& folder) {
    auto db = schema::openDatabase(folder, schema::kResultsDatabaseFile);
    db.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    db.exec(QStringLiteral("BEGIN"));
    for (int n = 0; n < 400; ++n) {
        const QString id =
            QStringLiteral("Unit-%1%2").arg(n).arg(n % 3 == 0 ? QStringLiteral("x") : QString());
        const QVariant customer =
            n % 7 == 0 ? QVariant() : QVariant(QStringLiteral("Customer %1").arg(n % 11));
        schema::insertRow(
            db, "Instruments",
            {{"Inst_ID", id},
             {"Model_no", QStringLiteral("M-%1").arg(n % 13)},
             {"Serial_no", n % 5 == 0 ? QVariant(QString()) : QVariant(QStringLiteral("S%1").arg(n))},
             {"Cust_Name", customer}});
        // None, one, two or three certificates, their IDs in other letter cases; some
        // numbers shared by several units, one row in seven stored twice.
        for (int ref = 1; ref <= n % 4; ++ref) {
            const QString spelled = ref % 2 ? id.toUpper() : id.toLower();
            const QString number = QStringLiteral("N%1").arg((n * 7 + ref) % 150);
            const QVariant namas = n % 9 == 0 ? QVariant() : QVariant(QString(ref % 2 ? "Y" : "N"));
            const int copies = n % 7 == 1 ? 2 : 1;
            for (int copy = 0; copy < copies; ++copy)
                schema::insertRow(db, "Calibrations",
                                  {{"Inst_ID", spelled},
                                   {"Cal_Ref", ref + 10 * copy},
                                   {"Cert_No", number},
                                   {"NAMAS", namas},
                                   {"Cal_Date", QStringLiteral("0%1/02/2024").arg(1 + ref)}});
        }
        if (n % 50 == 0)
            schema::insertRow(
                db, "Calibrations",
                {{"Inst_ID", QStringLiteral("Gone-%1").arg(n)}, {"Cal_Ref", 1}, {"Cert_No", "N1"}});
    }
    db.exec(QStringLiteral("COMMIT"));
}

// The searches of the long list: every certificate, the accredited ones, a customer's.
std::vector<std::pair<const char*, CertificateSearch>> longListSearches() {
    CertificateSearch accreditedOnly;
    accreditedOnly.standard = false;
    CertificateSearch byCustomer;
    byCustomer.customer = QStringLiteral("customer 1*");
    return {{"everything", {}}, {"accredited only", accreditedOnly}, {"by customer", byCustomer}};
}

TEST_F(CertificateQueries, ALongListMatchesAsOneJoinOfBothTablesMatchesIt) {
    fillLongList(dir.path());
    auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    for (const auto& [name, search] : longListSearches()) {
        SCOPED_TRACE(name);
        const auto rows = repo().searchCertificates(search);
        ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
        const auto expected = listedByOneJoin(db, search);
        ASSERT_GT(expected.size(), 50u);
        EXPECT_EQ(described(*rows), described(expected));
    }
}

// The list read a page at a time lists what the whole search lists, in its order, whatever
// the pages' sizes: pages end between the rows of one certificate, between a row and its copy
// stored twice alike, and at the last row. A page lists at least what it was asked for unless
// the search ends, and leaves the rows listed before it as they were.
TEST_F(CertificateQueries, PagesListWhatTheWholeSearchLists) {
    fillLongList(dir.path());
    auto cases = longListSearches();
    CertificateSearch nothing;
    nothing.certNo = QStringLiteral("none");
    cases.emplace_back("nothing found", nothing);
    ResultsRepository results = repo();
    for (const auto& [name, search] : cases) {
        const auto whole = results.searchCertificates(search);
        ASSERT_TRUE(whole.ok());
        for (const size_t first : {1u, 13u, 100000u})
            for (const size_t later : {1u, 64u}) {
                SCOPED_TRACE(
                    QStringLiteral("%1, pages of %2 then %3").arg(name).arg(first).arg(later).toStdString());
                CertificateSearchBuffers kept;
                const auto pages = results.certificatePages(search, kept, first);
                ASSERT_TRUE(pages.ok()) << pages.error().message.toStdString();
                const CertificateListings& rows = *(*pages)->rows();
                EXPECT_GE(rows.size(), std::min(first, whole->size()));
                // Each page's rows as they were when it was read.
                std::vector<CertificateListing> paged;
                const auto takePage = [&] {
                    for (size_t i = paged.size(); i < rows.size(); ++i)
                        paged.push_back(rows[i]);
                };
                takePage();
                while (!(*pages)->finished()) {
                    const size_t had = rows.size();
                    if ((*pages)->next(later)) {
                        EXPECT_GE(rows.size(), had + later);
                    }
                    takePage();
                }
                EXPECT_FALSE((*pages)->next(later));
                EXPECT_EQ(described(paged), described(rows.all()));
                EXPECT_EQ(described(paged), described(*whole));
            }
    }
}

// A search read a page at a time holds the file's read lock only while a page is read: another
// program writes at once between two pages, while it is dropped half read, and after its last
// page. Each page reads the file as it is then: a certificate written meanwhile is listed when
// its place comes after the page reached (none before it, none twice).
TEST_F(CertificateQueries, PagesHoldNoLockBetweenThemNorAfterTheLast) {
    fillLongList(dir.path());
    auto writer = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    writer.setBusyTimeout(0);
    const auto writes = [&](const QString& sql) {
        writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
        writer.exec(sql);
        try {
            writer.exec(QStringLiteral("COMMIT"));
            return true;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::DbError::Kind::Busy) << e.what();
            writer.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    };
    const auto certificate = [](int ref, const QString& number) {
        return QStringLiteral(
                   "INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, NAMAS) VALUES ('Unit-2', %1, "
                   "'%2', 'Y')")
            .arg(ref)
            .arg(number);
    };
    const QString moved =
        QStringLiteral("UPDATE Instruments SET Location = 'Shelf' WHERE Inst_ID = 'Unit-1'");
    ResultsRepository results = repo();
    CertificateSearchBuffers kept;
    {
        auto pages = results.certificatePages({}, kept, 5);
        ASSERT_TRUE(pages.ok());
        EXPECT_TRUE(writes(moved)) << "between the first page and the next";
        (*pages)->next(10);
        EXPECT_TRUE(writes(moved)) << "between two pages";
        // The list runs from "N99" down: "N999" comes before the place reached, "N0" after it.
        EXPECT_TRUE(writes(certificate(90, QStringLiteral("N999"))));
        EXPECT_TRUE(writes(certificate(91, QStringLiteral("N0"))));
        while ((*pages)->next(50)) {
        }
        EXPECT_TRUE(writes(moved)) << "after the last page, the list still held";
        std::vector<QString> listed;
        for (const CertificateListing& row : (*pages)->rows()->all())
            if (row.Inst_ID == QLatin1String("Unit-2"))
                listed.push_back(row.Cert_No);
        EXPECT_EQ(std::count(listed.begin(), listed.end(), QStringLiteral("N0")), 1);
        EXPECT_EQ(std::count(listed.begin(), listed.end(), QStringLiteral("N999")), 0);
    }
    {
        auto pages = results.certificatePages({}, kept, 5);
        ASSERT_TRUE(pages.ok());
        (*pages)->next(10);
    }
    EXPECT_TRUE(writes(moved)) << "dropped half read";
}

// IDs and numbers of every length up to two words and a byte, each also spelled with one
// character changed at every place: the bytes that end a text are read whole, none lost or
// moved, so that a text matches only the texts alike but for the case of letters.
TEST_F(CertificateQueries, TextsOfEveryLengthChangedAtAnyPlaceStayApart) {
    const QString letters = QStringLiteral("kPzAmQwXbYnLcVoRd");
    {
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        db.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        const auto certificate = [&](const QString& id, int ref, const QString& number) {
            schema::insertRow(db, "Calibrations",
                              {{"Inst_ID", id}, {"Cal_Ref", ref}, {"Cert_No", number}, {"NAMAS", "Y"}});
        };
        for (int length = 1; length <= letters.size(); ++length) {
            const QString id = letters.left(length);
            schema::insertRow(db, "Instruments", {{"Inst_ID", id}, {"Model_no", "M"}});
            certificate(id.toUpper(), 1, id);
            certificate(id, 2, id.toUpper()); // the same certificate again
            for (int at = 0; at < length; ++at) {
                QString changed = id;
                changed[at] = QLatin1Char('7');
                certificate(id, 3 + at, changed); // another number of the unit
                certificate(changed, 1, id);      // a unit that is not there
            }
        }
    }
    auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    const auto rows = repo().searchCertificates({});
    ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
    const auto expected = listedByOneJoin(db, {});
    ASSERT_EQ(expected.size(), size_t(5 + 17 + 17 * 18 / 2));
    EXPECT_EQ(described(*rows), described(expected));
}

// IDs are matched ignoring the case of letters only: the characters just outside A-Z and a-z
// ("@[" and "`{") stay apart, in the first eight bytes of an ID and past them.
TEST_F(CertificateQueries, UnitIDsMatchIgnoringTheCaseOfLettersOnly) {
    unit("Ab@[x-12345678", "M1", "S1", "C1");
    unit("Q-1234567@", "M2", "S2", "C2");
    unit("Q-1234567[", "M3", "S3", "C3");
    cert("aB@[X-12345678", 1, "3001", "Y", "01/02/2024");
    cert("q-1234567@", 1, "3002", "Y", "01/02/2024");
    cert("q-1234567[", 1, "3003", "Y", "01/02/2024");
    {
        // Spellings that differ in a character beside the letters: no unit has them.
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        db.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        schema::insertRow(db, "Calibrations",
                          {{"Inst_ID", "Ab`{x-12345678"}, {"Cal_Ref", 2}, {"Cert_No", "3004"}});
        schema::insertRow(db, "Calibrations",
                          {{"Inst_ID", "q-1234567`"}, {"Cal_Ref", 2}, {"Cert_No", "3005"}});
        schema::insertRow(db, "Calibrations",
                          {{"Inst_ID", "q-1234567{"}, {"Cal_Ref", 2}, {"Cert_No", "3006"}});
    }
    CertificateSearch numbered;
    numbered.certNo = "300*";
    EXPECT_EQ(found(numbered), (QStringList{"Q-1234567[/3003", "Q-1234567@/3002", "Ab@[x-12345678/3001"}));
    auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    const auto rows = repo().searchCertificates(numbered);
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(described(*rows), described(listedByOneJoin(db, numbered)));
}

// A certificate stored twice under numbers that differ only in letter case is listed once, as
// one join keeps it, whether the numbers are ASCII, longer than eight bytes or accented; rows
// that differ in another field, or numbers that differ past their eighth byte, stay apart.
TEST_F(CertificateQueries, NumbersAlikeButForLetterCaseAreOneCertificate) {
    unit("Q1", "M1", "S1", "C1");
    unit("Q2", "M2", "S2", "C2");
    cert("Q1", 1, "ab-1", "Y", "01/02/2024");
    cert("Q1", 2, "AB-1", "Y", "01/02/2024");
    cert("Q1", 3, "long-number-7", "Y", "01/02/2024");
    cert("Q1", 4, "LONG-NUMBER-7", "Y", "01/02/2024");
    cert("Q1", 5, "long-number-8", "Y", "01/02/2024");
    cert("Q1", 6, QString::fromUtf8("ét-2"), "N", "01/02/2024");
    cert("Q1", 7, QString::fromUtf8("ÉT-2"), "N", "01/02/2024");
    cert("Q2", 1, "xy-3", "N", "01/02/2024");
    cert("Q2", 2, "XY-3", "Y", "01/02/2024"); // another mark: a certificate of its own
    CertificateSearch mine;
    mine.instId = QStringLiteral("Q*");
    auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    const auto rows = repo().searchCertificates(mine);
    ASSERT_TRUE(rows.ok()) << rows.error().message.toStdString();
    const auto expected = listedByOneJoin(db, mine);
    EXPECT_EQ(expected.size(), 6u);
    EXPECT_EQ(described(*rows), described(expected));
}

// A window that searches again keeps its buffers: each search refills a list nothing holds any
// more, never one still shown, and finds what a search of its own finds.
TEST_F(CertificateQueries, SearchingAgainRefillsOnlyAListNoLongerHeld) {
    CertificateSearch accreditedOnly;
    accreditedOnly.standard = false;
    CertificateSearch byModel;
    byModel.modelNo = "87V";
    const CertificateSearch searches[] = {{}, accreditedOnly, byModel, {}, accreditedOnly};
    CertificateSearchBuffers kept;
    ResultsRepository results = repo();
    std::vector<std::shared_ptr<const CertificateListings>> shown; // as the list window holds them
    std::vector<QStringList> shownWhenFound;
    std::vector<const CertificateListings*> reused;
    for (size_t k = 0; k < std::size(searches); ++k) {
        SCOPED_TRACE(k);
        // The list window lets go of all but the last list before the next search.
        if (shown.size() > 1)
            shown.erase(shown.begin());
        const auto fresh = results.searchCertificates(searches[k]);
        const auto rows = results.searchCertificateListings(searches[k], kept);
        ASSERT_TRUE(rows.ok() && fresh.ok());
        EXPECT_EQ(described((*rows)->all()), described(*fresh));
        for (size_t s = 0; s < shown.size(); ++s)
            EXPECT_NE(rows->get(), shown[s].get());
        reused.push_back(rows->get());
        shown.push_back(*rows);
        shownWhenFound.push_back(described((*rows)->all()));
        // A list still shown reads as it did when found.
        for (size_t s = 0; s < shown.size(); ++s)
            EXPECT_EQ(described(shown[s]->all()), shownWhenFound[shownWhenFound.size() - shown.size() + s]);
    }
    // The third search on fills the buffers of the one before last.
    EXPECT_EQ(reused[2], reused[0]);
    EXPECT_EQ(reused[3], reused[1]);
    EXPECT_EQ(reused[4], reused[2]);
}

TEST(CertificateListingsTest, KeepEveryFieldAsGivenNullToldFromEmpty) {
    const std::vector<CertificateListing> rows{
        {"U1", "1201", "01/02/2024", "87V", "SN1", "Acme", "Y"},
        {"", "", "", "", "", "", ""},
        {QString(), QString(), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {QString::fromUtf8("Ünï"), QString::fromUtf8("Nº 1"), "d", QString(20, QChar(0x1F4)), "S", "C", "y"},
    };
    const CertificateListings kept(rows);
    ASSERT_EQ(kept.size(), rows.size());
    EXPECT_EQ(described(kept.all()), described(rows));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept.hasCertNo(i), !rows[i].Cert_No.isEmpty());
        EXPECT_EQ(kept[i].Inst_ID.isNull(), rows[i].Inst_ID.isNull());
        CertificateListings copied;
        copied.append(kept, i);
        EXPECT_EQ(described(copied.all()), described({rows[i]}));
    }
}

TEST_F(CertificateQueries, AnOlderFileGetsTheUnitListIndexAndIsSearchedWithoutIt) {
    const auto unitIndexes = [&] {
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        return db
            .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                   "'Instruments.Instruments_Certificate_List'"))
            .toInt();
    };
    ASSERT_EQ(unitIndexes(), 1); // a new file has it
    const QStringList before = found({});
    exec(schema::kResultsDatabaseFile, "DROP INDEX \"Instruments.Instruments_Certificate_List\"");
    ASSERT_EQ(unitIndexes(), 0);
    EXPECT_EQ(found({}), before);
    ASSERT_TRUE(repo().addMissingIndexes().ok());
    EXPECT_EQ(unitIndexes(), 1);
    EXPECT_EQ(found({}), before);
}

TEST_F(CertificateQueries, MissingFileIsReported) {
    ResultsRepository elsewhere(connections, dir.file("nowhere"));
    const auto rows = elsewhere.searchCertificates({});
    ASSERT_TRUE(rows.notFound());
    EXPECT_TRUE(rows.error().fileMissing());
}

} // namespace
