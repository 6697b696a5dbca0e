// The registry repository: the search of INSTINFO in Qref.MDB, every row in numeric order,
// and the writes of a procedure's version and stock code under the registry's lock.
#include "common/repositories/RegistryRepository.h"
#include "RepoFixture.h"

using namespace repotest;
using namespace common::repositories;

namespace {

// Pins down how the registry repository finds, orders and writes rows, against a real INSTINFO
// table in a temporary folder. Before each test the fixture creates the table and stores six rows
// out of number order, through connections separate from the repository's. Tests then read through
// RegistryRepository and compare models, which serve as row names, or write through a repository
// opened ReadWrite and read the rows back. The expected lists lean on the stored rows: two share
// procedure 2, one number has a leading space, one version is Null, and one model holds a percent
// sign.
class RegistryRepo : public RepoFixture {
protected:
    // The stored order is part of the data: "10" comes first and the two rows of "2" are apart, so
    // a result in stored order or in text order differs from the numeric one. Changing a row here
    // changes the expected lists of several tests.
    void SetUp() override {
        ASSERT_TRUE(schema::CreateProcRegistry(dir.path()).ok);
        entry("10", "Fluke", "87V", "Multimeter", "1.0");
        entry("2", "Fluke", "189", "Multimeter", "2.0/N");
        entry(" 3", "O'Brien & Co", "Q%1", "Quote meter", "1.0");
        entry("1", "Keithley", "2000", "DMM", QVariant());
        entry("2", "Fluke", "289", "Second two", "1.0");
        entry("4", "fluke", "A_B", "Under_score", "3.0/c");
    }
    // The number is stored as given, spaces included, and an invalid QVariant as version gives a
    // Null. IDNUMBER and Stock Code are not set, so a test that needs them inserts its own rows.
    void entry(const QString& number, const QString& maker, const QString& model, const QString& description,
               const QVariant& version) {
        insert(schema::kRegistryFile, "INSTINFO",
               {{"PROCEDURE", number},
                {"MANUFACTURER", maker},
                {"MODEL", model},
                {"DESCRIPTION", description},
                {"VERSION", version}});
    }
    // A failed search is recorded as a test failure and gives an empty list, so a case that
    // expects no rows can't pass on an error.
    QStringList models(const RegistrySearch& search) {
        const auto rows = RegistryRepository(connections, dir.path()).search(search);
        EXPECT_TRUE(rows.ok()) << (rows.ok() ? std::string() : rows.error().message.toStdString());
        QStringList out;
        if (rows.ok())
            for (const auto& r : rows.value())
                out << text(r.MODEL);
        return out;
    }
};

// Numeric order puts 1, 2, 3 and 10 in that sequence, where text order would put "10" before "2".
// Rows with the same number keep the order they were stored in.
TEST_F(RegistryRepo, SearchesAreOrderedByProcedureNumberThenStoredOrder) {
    struct Case {
        const char* name;
        // Field, typed text and certificate type, in that order; an empty text matches every row
        // of the type.
        RegistrySearch search;
        QStringList models;
    };
    // The third value selects by the end of the version: "B" gives the row with "2.0/N", "C" the
    // one with "3.0/c", and "A" the rest, Null version included. So "FLU*" under "A" gives 289 and
    // 87V but leaves out 189 (/N) and A_B (/c), although their maker matches without regard to
    // case. In patterns "?" stands for one character and "#" for one digit: "2?9" finds 289, "##V"
    // finds 87V.
    const Case cases[] = {
        {"all, ordinary certificate", {RegistryField::All, "", "A"}, {"2000", "289", "Q%1", "87V"}},
        {"all, accredited", {RegistryField::All, "", "B"}, {"189"}},
        {"all, C type", {RegistryField::All, "", "c"}, {"A_B"}},
        {"manufacturer pattern", {RegistryField::Manufacturer, "FLU*", "A"}, {"289", "87V"}},
        {"manufacturer with a quote", {RegistryField::Manufacturer, "O'Brien*", "A"}, {"Q%1"}},
        {"SQL wildcard typed is a plain character", {RegistryField::Model, "Q%1", "A"}, {"Q%1"}},
        {"SQL wildcard matches nothing else", {RegistryField::Model, "%", "A"}, {}},
        {"underscore is plain", {RegistryField::Description, "under_score", "C"}, {"A_B"}},
        {"single-character wildcard", {RegistryField::Model, "2?9", "A"}, {"289"}},
        {"digit wildcard", {RegistryField::Model, "##V", "A"}, {"87V"}},
        {"procedure number, trimmed", {RegistryField::Procedure, "3", "A"}, {"Q%1"}},
        {"procedure number is no pattern", {RegistryField::Procedure, "*", "A"}, {}},
        {"injection is a value", {RegistryField::Model, "x' OR '1'='1", "A"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(models(c.search), c.models);
    }
}

// The date created an older release wrote in its desk's short form: one whose order its form
// tells is found by the date in the stored form whoever wrote it; a slashed one whose order
// cannot be known ("12/5/2026" from a US desk, "5/12/2026" from a day-first one, both 5
// December) is kept as written and found by its written form, never read as 12 May.
TEST_F(RegistryRepo, AnOlderDateIsFoundAsStoredOrAsWritten) {
    // The rows of SetUp would match the patterns' neighbours in number order; only the five dates
    // below are wanted.
    exec(schema::kRegistryFile, QStringLiteral("DELETE FROM INSTINFO"));
    // Each model names the way its date was written, so the expected lists read as the kinds of
    // date found.
    const std::pair<const char*, const char*> written[] = {
        {"US", "12/5/2026"},     {"DayFirst", "5/12/2026"},    {"stored", "05/12/2026"},
        {"German", "5.12.2026"}, {"MonthFirst", "12/17/2026"},
    };
    // Numbers 1 to 5 follow the array, so results in procedure order come back in the order
    // written here.
    int number = 0;
    for (const auto& [model, date] : written)
        insert(schema::kRegistryFile, "INSTINFO",
               {{"PROCEDURE", QString::number(++number)}, {"MODEL", model}, {"IDNUMBER", date}});
    // Searches with the date in stored form, day first, together with the text as the user typed
    // it. A row may match by either, which is why the two arguments can name different dates.
    const auto found = [&](const QString& stored, const std::optional<QString>& typed) {
        RegistryCriteria criteria;
        criteria.idNumber = stored;
        criteria.idNumberAsTyped = typed;
        const auto rows =
            RegistryRepository(connections, dir.path()).findListings(criteria, RegistryOrder::Procedure);
        EXPECT_TRUE(rows.ok());
        QStringList models;
        if (rows.ok())
            for (const RegistryRecord& r : rows->all())
                models << text(r.MODEL);
        return models;
    };
    // 5 December typed on a German desk: the dates whose form tells their order.
    EXPECT_EQ(found("05/12/2026", QStringLiteral("05.12.2026")), (QStringList{"stored", "German"}));
    // Each date whose order cannot be known, by its written form, and by no other date.
    EXPECT_EQ(found("05/12/2026", QStringLiteral("12/5/2026")), (QStringList{"US", "stored", "German"}));
    // Stored form 12 May, typed "5/12/2026": only the row written exactly so is found. The US row
    // "12/5/2026" would join it if its slashes were read day first, and "stored" is 5 December, so
    // neither belongs here.
    EXPECT_EQ(found("12/05/2026", QStringLiteral("5/12/2026")), (QStringList{"DayFirst"}));
    EXPECT_EQ(found("17/12/2026", QStringLiteral("12/17/2026")), (QStringList{"MonthFirst"}));
    // A pattern of December: the dates that are, and the one written with 12 in that place.
    EXPECT_EQ(found("*/12/2026", QStringLiteral("*/12/2026")),
              (QStringList{"DayFirst", "stored", "German", "MonthFirst"}));
}

// One repository object is used throughout, so its answers must follow the file on disk as it
// changes from good to missing to unreadable, not an earlier successful open.
TEST_F(RegistryRepo, MissingOrDamagedRegistry) {
    RegistryRepository repo(connections, dir.path());
    EXPECT_TRUE(repo.check().ok());
    ASSERT_TRUE(QFile::remove(dir.file("Qref.MDB")));
    EXPECT_TRUE(repo.check().notFound());
    // A missing file and a missing row are both NotFound; fileMissing tells them apart.
    EXPECT_TRUE(repo.check().error().fileMissing());
    EXPECT_TRUE(repo.search({}).notFound());
    // Neither the check nor the search may leave an empty database behind, which a later check
    // would take for a registry.
    EXPECT_FALSE(QFile::exists(dir.file("Qref.MDB")));
    writeForeign("Qref.MDB");
    // A file that is there but can't be read as a database is a DatabaseError, not NotFound, so a
    // caller can tell damage from absence.
    EXPECT_TRUE(repo.check().databaseError());
    EXPECT_TRUE(repo.search({}).databaseError());
}

// Procedure 1 is the row stored with a Null version. It must come back without a value rather than
// as an empty text, and still count as an ordinary certificate ("A").
TEST_F(RegistryRepo, NullFieldsStayNull) {
    const auto rows =
        RegistryRepository(connections, dir.path()).search({RegistryField::Procedure, "1", "A"});
    ASSERT_TRUE(rows.ok());
    // An ASSERT, because front() on an empty result would be undefined.
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_FALSE(rows->front().VERSION.has_value());
    EXPECT_FALSE(rows->front().IDNUMBER.has_value()); // not read
}

// Unlike a search, all() doesn't filter by certificate type: 189 (/N) and A_B (/c) appear among
// the ordinary ones. The order is the same, by number and then as stored.
TEST_F(RegistryRepo, AllRowsInNumericOrderWithEveryField) {
    const auto rows = RegistryRepository(connections, dir.path()).all();
    ASSERT_TRUE(rows.ok());
    QStringList models;
    for (const auto& r : rows.value())
        models << text(r.MODEL);
    EXPECT_EQ(models, (QStringList{"2000", "189", "289", "Q%1", "A_B", "87V"}));
}

// The kept room may be filled again only when no caller holds its list. The test tells reuse from
// a new list by address, and checks the contents each time so that reuse can't mix old rows with
// new.
TEST_F(RegistryRepo, AKeptSearchRefillsOnlyTheRowsNothingShows) {
    RegistryRepository repo(connections, dir.path());
    // Copies the fields into strings of its own, so a description stays comparable after the
    // list's room is refilled. A Null version is spelled "null" to differ from an empty one.
    const auto described = [](const RegistryListings& rows) {
        QStringList out;
        for (const RegistryRecord& r : rows.all())
            out << text(r.PROCEDURE) + "/" + text(r.MODEL) + "/" + r.VERSION.value_or("null");
        return out;
    };
    const RegistryCriteria everything;
    RegistryCriteria fluke;
    fluke.manufacturer = QStringLiteral("FLU*");
    // These two searches pass no kept room, so they serve as the independent answer that the
    // reused lists must equal.
    const auto all = repo.findListings(everything, RegistryOrder::Procedure);
    const auto flukes = repo.findListings(fluke, RegistryOrder::Procedure);
    ASSERT_TRUE(all.ok() && flukes.ok());
    ASSERT_EQ(described(*all).size(), 6);
    // The criteria name no certificate type, so all four Fluke rows count: 87V, 189, 289 and A_B.
    ASSERT_EQ(described(*flukes).size(), 4);

    ReusedRows<RegistryListings> kept;
    // On failure the lambda returns an empty list instead of a null pointer, so the dereferences
    // below stay valid while the failure is reported.
    const auto search = [&](const RegistryCriteria& criteria) {
        auto found = repo.findListings(criteria, RegistryOrder::Procedure, kept);
        EXPECT_TRUE(found.ok());
        return found.ok() ? std::move(found).value() : std::make_shared<const RegistryListings>();
    };
    auto shownAll = search(everything);
    auto shownFlukes = search(fluke); // the first list is still shown: other rows
    // Plain pointers, for comparing addresses only. Another shared_ptr would keep the list held,
    // and its room could then not be reused after the reset below.
    const RegistryListings* allRoom = shownAll.get();
    const RegistryListings* flukeRoom = shownFlukes.get();
    EXPECT_NE(allRoom, flukeRoom);
    EXPECT_EQ(described(*shownAll), described(*all));
    EXPECT_EQ(described(*shownFlukes), described(*flukes));

    // A list nothing shows is filled again: the short list's room with the whole registry (a
    // Null version still Null), then the long list's room with the short list (no row left
    // over from before).
    shownFlukes.reset();
    // Only shownFlukes has been released, so its room must be taken; shownAll is still held. Four
    // rows grow to six here.
    auto again = search(everything);
    EXPECT_EQ(again.get(), flukeRoom);
    EXPECT_EQ(described(*again), described(*all));
    shownAll.reset();
    // The opposite case: a room that held six rows now gets four, and the last two must be gone.
    auto shorter = search(fluke);
    EXPECT_EQ(shorter.get(), allRoom);
    EXPECT_EQ(described(*shorter), described(*flukes));
    EXPECT_EQ(described(*again), described(*all)); // still shown, untouched
}

// Each field of a listed row comes back as stored, in its own place: Null or empty, letters
// beyond ASCII, and a value the file holds as no text (a blob another program wrote), in rows
// read one after another into the same buffer.
TEST_F(RegistryRepo, AListedRowKeepsEachFieldAsStored) {
    exec(schema::kRegistryFile, QStringLiteral("DELETE FROM INSTINFO"));
    insert(schema::kRegistryFile, "INSTINFO",
           {{"PROCEDURE", "1"},
            {"DESCRIPTION", "Multimeter"},
            {"MANUFACTURER", ""},
            {"MODEL", ""},
            {"VERSION", QVariant()},
            {"IDNUMBER", "01/02/2025"},
            {"Stock Code", "SC-1"}});
    insert(schema::kRegistryFile, "INSTINFO",
           {{"PROCEDURE", "2"},
            {"DESCRIPTION", "Ωhm meter"},
            {"MANUFACTURER", "Müller"},
            {"MODEL", "M2"},
            {"VERSION", "1.0/N"},
            {"IDNUMBER", QVariant()},
            {"Stock Code", ""}});
    // X'414243' is a blob of the bytes for "ABC", and the field is expected back as that text.
    // MANUFACTURER is left out, so it is Null right after a row that holds "Müller": a value
    // carried over in the buffer would show.
    exec(schema::kRegistryFile, QStringLiteral("INSERT INTO INSTINFO (PROCEDURE, DESCRIPTION, MODEL) "
                                               "VALUES ('3', X'414243', 'M3')"));

    const auto rows = RegistryRepository(connections, dir.path()).findListings({}, RegistryOrder::Procedure);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 3u);
    // Puts quotes around a value, so that an empty text ('') and a Null (null) compare as
    // different.
    const auto shown = [](const Text& t) {
        return t ? QStringLiteral("'") + *t + "'" : QStringLiteral("null");
    };
    struct Case {
        size_t row;
        // A pointer to member lets one loop check different fields of the record.
        Text RegistryRecord::*field;
        Text expected;
    };
    // {} expects Null and "" expects an empty text. Row 1 expects a Null IDNUMBER just after row 0
    // held a date, and an empty Stock Code after "SC-1".
    const Case cases[] = {
        {0, &RegistryRecord::PROCEDURE, "1"},
        {0, &RegistryRecord::DESCRIPTION, "Multimeter"},
        {0, &RegistryRecord::MANUFACTURER, ""},
        {0, &RegistryRecord::MODEL, ""},
        {0, &RegistryRecord::VERSION, {}},
        {0, &RegistryRecord::IDNUMBER, "01/02/2025"},
        {0, &RegistryRecord::Stock_Code, "SC-1"},
        {1, &RegistryRecord::DESCRIPTION, "Ωhm meter"},
        {1, &RegistryRecord::MANUFACTURER, "Müller"},
        {1, &RegistryRecord::VERSION, "1.0/N"},
        {1, &RegistryRecord::IDNUMBER, {}},
        {1, &RegistryRecord::Stock_Code, ""},
        {2, &RegistryRecord::DESCRIPTION, "ABC"},
        {2, &RegistryRecord::MODEL, "M3"},
        {2, &RegistryRecord::MANUFACTURER, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "row " << c.row << ", expected " << shown(c.expected).left(20).toStdString());
        EXPECT_EQ(shown((*rows)[c.row].*c.field), shown(c.expected));
    }
}

// The number is matched after trimming, so " 2" reaches both rows stored under "2". A procedure
// without any row is reported as NotFound instead of passing as a write of nothing.
TEST_F(RegistryRepo, VersionWritesEveryRowOfTheProcedureAndReportsAMissingOne) {
    RegistryRepository registry(connections, dir.path(), db::Database::Mode::ReadWrite);
    ASSERT_TRUE(registry.setVersion(" 2", QStringLiteral("2.0")).ok());
    ASSERT_TRUE(registry.setVersion("2", QStringLiteral("2.0")).ok()); // unchanged: still found
    // No version is a valid value to write, and it stays Null.
    ASSERT_TRUE(registry.setVersion("1", std::nullopt).ok());
    const auto rows = registry.all();
    ASSERT_TRUE(rows.ok());
    // Places 1 and 2 of the numeric order are the two rows of procedure 2; place 0 is procedure 1.
    EXPECT_EQ(rows->at(1).VERSION, QStringLiteral("2.0"));
    EXPECT_EQ(rows->at(2).VERSION, QStringLiteral("2.0"));
    EXPECT_FALSE(rows->at(0).VERSION.has_value());
    EXPECT_TRUE(registry.setVersion("99", QStringLiteral("1.0")).notFound());
}

// storeStockCode takes the code as loaded and the code as it is now. It writes only if they
// differ, and returns the code the file then holds.
TEST_F(RegistryRepo, AStockCodeIsStoredOnlyWhenTheUserChangedIt) {
    RegistryRepository registry(connections, dir.path(), db::Database::Mode::ReadWrite);
    // Forty characters, so a code cut short on the way would not compare equal.
    const QString whole = QStringLiteral("CAL-ANALYSER-0123456789-ABCDEFGHIJ-XYZ12");
    // Changed by the user: stored whole.
    auto stored = registry.storeStockCode("10", std::nullopt, whole);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(*stored, whole);
    // Another program stores a code; a list that loaded the old one and left it alone keeps it.
    ASSERT_TRUE(registry.setStockCode("10", QStringLiteral("OTHER")).ok());
    // Loaded and current code are equal, so nothing is written and the other program's "OTHER"
    // comes back for the caller to show.
    stored = registry.storeStockCode("10", whole, whole);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(*stored, QStringLiteral("OTHER"));
    EXPECT_EQ(registry.stockCode("10").value(), QStringLiteral("OTHER"));
    EXPECT_TRUE(registry.storeStockCode("99", std::nullopt, whole).notFound());
}

// The refusal covers more than line feeds: the cases also hold a carriage return, a tab, a Unicode
// paragraph separator and an escape character. updateEntry and the setters of one field refuse
// alike.
TEST_F(RegistryRepo, AWriteOfALineBreakIntoARowIsRefusedNamingTheFieldAndChangesNothing) {
    RegistryRepository registry(connections, dir.path(), db::Database::Mode::ReadWrite);
    const auto before = registry.procedureRow("10");
    ASSERT_TRUE(before.ok());
    // An ASSERT inside a lambda leaves only the lambda, so after a wrong status the remaining
    // cases still run.
    const auto refusedNaming = [](const Status& status, const char* field) {
        ASSERT_TRUE(status.refused());
        EXPECT_EQ(status.error().field, QLatin1String(field));
        EXPECT_TRUE(status.error().message.startsWith(QStringLiteral("The field %1 holds").arg(field)))
            << status.error().message.toStdString();
    };
    struct Case {
        const char* field;
        Text RegistryRecord::*member;
        QString text;
    };
    // "87V\n" has its break at the very end: it must be refused, not trimmed and stored.
    const Case cases[] = {
        {"MODEL", &RegistryRecord::MODEL, QStringLiteral("87V\n")},
        {"DESCRIPTION", &RegistryRecord::DESCRIPTION, QStringLiteral("Multi\rmeter")},
        {"MANUFACTURER", &RegistryRecord::MANUFACTURER, QStringLiteral("Fl\tuke")},
        {"VERSION", &RegistryRecord::VERSION, QString::fromUtf8("1.0\u2029")},
        {"IDNUMBER", &RegistryRecord::IDNUMBER, QStringLiteral("ID") + QChar(0x1b)},
        {"Stock Code", &RegistryRecord::Stock_Code, QStringLiteral("CAL\n2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Each case starts from the stored row and spoils one field, so the field named in the
        // refusal can only be that one.
        RegistryRecord changed = *before;
        changed.*c.member = c.text;
        refusedNaming(registry.updateEntry("10", changed), c.field);
    }
    refusedNaming(registry.setVersion("10", QStringLiteral("2.0\r\n")), "VERSION");
    refusedNaming(registry.setStockCode("10", QStringLiteral("A\nB")), "Stock Code");
    // Read again from the registry after all the refused writes, to show that no part of them was
    // stored.
    const auto after = registry.procedureRow("10");
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after->MODEL, before->MODEL);
    EXPECT_EQ(after->VERSION, before->VERSION);
    EXPECT_EQ(after->Stock_Code, before->Stock_Code);
}

} // namespace
