// Statements, parameters, rows and the Access-engine behaviour of tables made by createTable.

#include "DbFixture.h"

#include <limits>
#include <QDateTime>

using namespace dbtest;

// Parameters are checked at three points: their form when the query is made, their name at bind(),
// and their completeness at exec(). Each refusal must come before a row is written, which the
// counts show.
TEST_F(DbTest, UnboundAndUnknownParametersThrowNamingThem) {
    Query q = db->query(QStringLiteral("INSERT INTO Instruments (INST_NO, MODEL) VALUES (:no, :model)"));
    q.bind(QStringLiteral("no"), QStringLiteral("1"));
    // SQLite itself would take an unbound parameter as Null and insert the row, so the layer has
    // to stop it before it runs.
    const DbError unbound = expectDbError(DbError::Kind::Unbound, [&] { q.exec(); });
    EXPECT_TRUE(unbound.message().contains(QStringLiteral(":model"))) << unbound.message().toStdString();
    // An unknown name fails at bind() already, and the message shows it with its colon although it
    // was given without one.
    const DbError unknown =
        expectDbError(DbError::Kind::Unbound, [&] { q.bind(QStringLiteral("serial"), 1); });
    EXPECT_TRUE(unknown.message().contains(QStringLiteral(":serial")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt(), 0);

    // exec() and scalar() take no parameters; other parameter forms are refused, not bound as Null.
    expectDbError(DbError::Kind::Unbound,
                  [&] { db->exec(QStringLiteral("INSERT INTO Instruments (INST_NO) VALUES (:no)")); });
    // These are refused by query() itself, since the lambda neither binds nor runs anything.
    for (const char* sql : {"SELECT * FROM Instruments WHERE INST_NO = ?",
                            "SELECT * FROM Instruments WHERE "
                            "INST_NO = @no",
                            "SELECT * FROM Instruments WHERE INST_NO = $no"})
        expectDbError(DbError::Kind::Unbound, [&] { db->query(QString::fromLatin1(sql)); });
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt(), 0);
}

TEST_F(DbTest, PlaceholdersAreFoundOnlyOutsideTextsIdentifiersAndComments) {
    addInstrument(QStringLiteral("7"), QStringLiteral("x:y"));
    // Only :No and :no in the WHERE clause are parameters. The look-alikes sit in a text, a
    // bracketed name and two kinds of comment; if one were counted, first() would throw, as only
    // one name is bound. The line break is needed to end the "--" comment before FROM.
    Query q = db->query(QStringLiteral("SELECT ':no' AS a, \"IEEE\\RS232\" AS [b:c], MODEL -- :comment\n"
                                       "FROM Instruments /* :other */ WHERE INST_NO = :No OR MODEL = :no"));
    // The colon is optional in bind(): it is given here and left out below.
    q.bind(QStringLiteral(":NO"), QStringLiteral("7")); // one value for every use, found in any case
    const std::optional<Row> r = q.first();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("a")).toString(), QStringLiteral(":no"));
    EXPECT_EQ(r->value(QStringLiteral("model")).toString(), QStringLiteral("x:y"));

    // Prepared once, run again with a new value.
    q.bind(QStringLiteral("no"), QStringLiteral("8"));
    // The only row has INST_NO 7 and MODEL x:y, so a result here would mean that the old value 7
    // was still bound.
    EXPECT_TRUE(q.all().empty());
}

TEST_F(DbTest, RowsGiveTextsAsTextsNullsAsNullAndFieldsInAnyCase) {
    Query ins = db->query(QStringLiteral("INSERT INTO Instruments (INST_NO, SERIAL_NO, MODEL, Active) "
                                         "VALUES (:no, :serial, :model, :active)"));
    // The number 42 goes into a text field and must come back as the text "42".
    ins.bind(QStringLiteral("no"), 42).bind(QStringLiteral("serial"), QStringLiteral("00123"));
    ins.bind(QStringLiteral("model"), QVariant()).bind(QStringLiteral("active"), true).exec();
    EXPECT_EQ(ins.rowsAffected(), 1);
    // The counter starts at 1 in a new table.
    EXPECT_EQ(ins.lastInsertId().toInt(), 1);

    const std::optional<Row> r = db->query(QStringLiteral("SELECT * FROM instruments")).first();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("inst_no")).typeId(), QMetaType::QString);
    EXPECT_EQ(r->value(QStringLiteral("Inst_No")).toString(), QStringLiteral("42"));
    EXPECT_EQ(r->text(QStringLiteral("serial_no")), QStringLiteral("00123")); // no numeric conversion
    // A Null field gives a valid but null QVariant, whereas a field the row lacks gives an invalid
    // one. Callers can tell the two apart only as long as this holds.
    EXPECT_TRUE(r->value(QStringLiteral("MODEL")).isValid());
    EXPECT_TRUE(r->isNull(QStringLiteral("model")));
    // text() gives an empty text for Null, so isNull() is needed to tell Null from "".
    EXPECT_EQ(r->text(QStringLiteral("model")), QString());
    EXPECT_FALSE(r->has(QStringLiteral("nothing")));
    EXPECT_FALSE(r->value(QStringLiteral("nothing")).isValid());
    EXPECT_EQ(r->value(QStringLiteral("ieee\\rs232")).isNull(), true);
    EXPECT_EQ(r->value(QStringLiteral("ACTIVE")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(r->value(QStringLiteral("ACTIVE")).toBool());

    // Memo texts that look like numbers stay texts too.
    db->query(QStringLiteral("UPDATE Instruments SET \"Additional Data\" = :d"))
        .bind(QStringLiteral("d"), "1.50")
        .exec();
    // A conversion to a number on the way would lose the last zero and give 1.5.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT \"Additional Data\" FROM Instruments")), QVariant("1.50"));
}

TEST_F(DbTest, YesNoIsStoredAsMinusOneOrZeroNeverNull) {
    db->exec(QStringLiteral("INSERT INTO Instruments (INST_NO) VALUES ('default')"));
    db->exec(QStringLiteral("INSERT INTO Instruments (INST_NO, Active) VALUES ('one', 1)"));
    db->exec(QStringLiteral("INSERT INTO Instruments (INST_NO, Active) VALUES ('null', NULL)"));
    db->query(QStringLiteral("INSERT INTO Instruments (INST_NO, Active) VALUES ('bound', :a)"))
        .bind(QStringLiteral("a"), true)
        .exec();
    // Joining the values in SQL shows the number as stored; read as a field, Active would come
    // back as a bool and hide the -1.
    EXPECT_EQ(column(QStringLiteral("SELECT INST_NO || '=' || Active FROM Instruments ORDER BY ID")),
              QStringList({"default=0", "one=-1", "null=0", "bound=-1"}));
    // The bound true must be compared as -1. Sent as 1 it would match no row, since the rows 'one'
    // and 'bound' both hold -1.
    Query yes = db->query(QStringLiteral("SELECT INST_NO FROM Instruments WHERE Active = :yes ORDER BY ID"));
    yes.bind(QStringLiteral("yes"), true);
    EXPECT_EQ(yes.all().size(), 2u);
    db->exec(QStringLiteral("UPDATE Instruments SET Active = 5 WHERE INST_NO = 'default'"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Active FROM Instruments WHERE INST_NO = 'default'")),
              QVariant(true));
}

TEST_F(DbTest, TextComparisonIgnoresCase) {
    addInstrument(QStringLiteral("1"), QStringLiteral("ABC"));
    addInstrument(QStringLiteral("2"), QStringLiteral("abd"));
    EXPECT_EQ(column(QStringLiteral("SELECT INST_NO FROM Instruments WHERE MODEL = 'abc'")),
              QStringList{"1"});
    // The same rule for a bound value, with the table and field names in another case as well.
    Query q = db->query(QStringLiteral("SELECT INST_NO FROM instruments WHERE model = :m"));
    q.bind(QStringLiteral("m"), QStringLiteral("Abc"));
    EXPECT_EQ(q.all().size(), 1u);
    EXPECT_EQ(column(QStringLiteral("SELECT MODEL FROM Instruments ORDER BY MODEL")),
              QStringList({"ABC", "abd"}));
}

TEST_F(DbTest, ValSortsNumbersByValue) {
    // By value these are abc = 0, 1a = 1, 2, 2.5, " 3" = 3 and 10. Sorted as texts, "10" would
    // come before "2".
    for (const char* no : {"10", "2", "1a", "abc", " 3", "2.5"})
        addInstrument(QString::fromLatin1(no));
    EXPECT_EQ(column(QStringLiteral("SELECT INST_NO FROM Instruments ORDER BY Val(INST_NO), INST_NO")),
              QStringList({"abc", "1a", "2", "2.5", " 3", "10"}));
    // Null stays Null and is not turned into 0, unlike a text without a number.
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT Val(NULL)")).isNull());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT val(12)")).toDouble(), 12.0);
}

// A date field as stored whatever form wrote it: day first as stored, or in any form a program
// wrote; a text that is no date as it is.
TEST_F(DbTest, TheDateFunctionsGiveTheStoredFormOfADate) {
    // The two functions part where the order of day and month matters. For 12/18/2026, 18 is no
    // month: StoredDateOf reads day first only and leaves the text, while WrittenDateOf takes it
    // as month first and gives 18/12/2026. For 5/12/26 the first gives 05/12/2026, but the second
    // finds two readings and changes nothing.
    const struct {
        const char* text;
        const char* stored;  // StoredDateOf
        const char* written; // WrittenDateOf
    } cases[] = {
        {"18/12/2026", "18/12/2026", "18/12/2026"},
        {"5/12/26", "05/12/2026", "5/12/26"}, // written: 5 December or 12 May
        {"18.12.2026", "18/12/2026", "18/12/2026"},
        {"12/18/2026", "12/18/2026", "18/12/2026"},
        {"2026-12-18", "18/12/2026", "18/12/2026"},
        {"----", "----", "----"},
    };
    for (const auto& c : cases) {
        Query q = db->query(QStringLiteral("SELECT StoredDateOf(:t) AS s, WrittenDateOf(:t) AS w"));
        q.bind(QStringLiteral("t"), QString::fromLatin1(c.text));
        const auto rows = q.all();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text(QStringLiteral("s")), QString::fromLatin1(c.stored)) << c.text;
        EXPECT_EQ(rows[0].text(QStringLiteral("w")), QString::fromLatin1(c.written)) << c.text;
    }
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT StoredDateOf(NULL)")).isNull());
}

// Val() reads a text as a stored number is read: whole, with what follows it as its unit; 0 for a
// text that holds no number or one that cannot be read whole, never the part before a sign.
TEST_F(DbTest, ValReadsAStoredNumberWholeOrGivesZero) {
    // Commas and points are weighed together: "1,5" is 1.5, "1,000.5V" and "1.000,5mV" are both
    // 1000.5, but "1,00.5V" gives 0 because its group has two digits. E and D both begin an
    // exponent, so "1D2" is 100, while in "1e" no digits follow and the letter counts as a unit. A
    // number too large for a double, such as 1e999, gives 0 and not infinity.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"30mA", 30},
        {"mA", 0},
        {"", 0},
        {"  12.5abc", 12.5},
        {"\t-3", -3},
        {"+7", 7},
        {"- 3", 0},
        {".5", 0.5},
        {"5.", 5},
        {"1.2.3", 0},
        {"1e3", 1000},
        {"1D2", 100},
        {"2E-3V", 0.002},
        {"1e", 1},
        {"1e+", 1},
        {"-", 0},
        {".", 0},
        {"007", 7},
        {"1,5", 1.5},
        {"12 34", 0},
        {"0.1", 0.1},
        {"-0.25E+2x", -25},
        {"1,000.5V", 1000.5},
        {"1.000,5mV", 1000.5},
        {"1,00.5V", 0},
        {"1e999", 0},
        {"-1e999", 0},
        {"1e-999", 0},
        {"12345", 12345},
        {"\uFF11\uFF12", 12},
        {"\u2212"
         "5",
         -5},
    };
    for (const auto& c : cases) {
        Query q = db->query(QStringLiteral("SELECT Val(:t)"));
        // Read as UTF-8 because the last two cases hold full-width digits and the Unicode minus
        // sign.
        q.bind(QStringLiteral("t"), QString::fromUtf8(c.text));
        const auto rows = q.all();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[0].value(0).toDouble(), c.value) << c.text;
    }
}

TEST_F(DbTest, TooLongTextIsRefusedNamingTheField) {
    Query q = db->query(QStringLiteral("INSERT INTO Instruments (INST_NO, SERIAL_NO) VALUES ('1', :s)"));
    q.bind(QStringLiteral("s"), QString(20, QChar(0x00C4))).exec(); // 20 characters fit, whatever their bytes
    // One character over the limit of 20. The same prepared query is used again after a run that
    // succeeded.
    q.bind(QStringLiteral("s"), QString(21, QLatin1Char('x')));
    const DbError e = expectDbError(DbError::Kind::TooLong, [&] { q.exec(); });
    EXPECT_EQ(e.message(),
              QStringLiteral("The field 'Instruments.SERIAL_NO' is too small to accept the amount of "
                             "data you attempted to add."));
    EXPECT_EQ(e.field(), QStringLiteral("SERIAL_NO"));

    // Updates too, and for names with blanks and backslashes.
    const DbError u = expectDbError(DbError::Kind::TooLong, [&] {
        // The value has 21 digits for a field of 20. The SQL needs the quotes around the name, but
        // field() gives it without them.
        db->exec(QStringLiteral("UPDATE Instruments SET \"IEEE\\RS232\" = '123456789012345678901'"));
    });
    EXPECT_EQ(u.field(), QStringLiteral("IEEE\\RS232"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt(), 1);
}

TEST_F(DbTest, ZeroLengthTextBecomesNullWhereTheFieldAllowsNone) {
    Query ins = db->query(QStringLiteral(
        "INSERT INTO Instruments (INST_NO, SERIAL_NO, MODEL, \"Additional Data\") VALUES ('1', :s, :m, :d)"));
    // This QString is empty but not null, so a zero-length text is bound; a null QString could be
    // taken for a missing value, and the test would prove nothing.
    ins.bind(QStringLiteral("s"), QString(QLatin1String("")))
        .bind(QStringLiteral("m"), QString(QLatin1String("")));
    ins.bind(QStringLiteral("d"), QString(QLatin1String(""))).exec();
    std::optional<Row> r = db->query(QStringLiteral("SELECT * FROM Instruments")).first();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isNull(QStringLiteral("SERIAL_NO")));
    EXPECT_TRUE(r->isNull(QStringLiteral("Additional Data")));
    EXPECT_FALSE(r->isNull(QStringLiteral("MODEL"))); // allows zero-length texts
    EXPECT_EQ(r->text(QStringLiteral("MODEL")), QString());

    db->exec(QStringLiteral("UPDATE Instruments SET SERIAL_NO = 'S1'"));
    // Nothing is bound here, so the rule must hold for texts written in the SQL itself and for
    // updates, not just for bound values.
    db->exec(QStringLiteral("UPDATE Instruments SET SERIAL_NO = ''"));
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT SERIAL_NO FROM Instruments")).isNull());

    // A required field that allows no zero-length text refuses "".
    TableDef t;
    t.name = QStringLiteral("Users");
    // Required and without zero-length texts: neither "" nor Null has a place here, so the insert
    // fails instead of storing Null as above.
    t.fields = {{QStringLiteral("Name"), FieldType::Text, 20, true, false}};
    db->createTable(t);
    const DbError e = expectDbError(DbError::Kind::Constraint,
                                    [&] { db->exec(QStringLiteral("INSERT INTO Users VALUES ('')")); });
    EXPECT_EQ(e.field(), QStringLiteral("Name"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Users")).toInt(), 0);
}

TEST_F(DbTest, FailedMultiRowWriteInATransactionLeavesNothing) {
    addInstrument(QStringLiteral("0"));
    try {
        // The transaction lives inside the try block, so its destructor has rolled back before the
        // handler and the check after it run. Declared outside, it would still be open when
        // column() reads.
        Transaction tx = db->transaction();
        addInstrument(QStringLiteral("1"));
        addInstrument(QStringLiteral("2"));
        // 21 characters for a field of 10. The two inserts before it succeeded and must be undone
        // with it.
        addInstrument(QStringLiteral("far too long a number")); // throws TooLong
        tx.commit();
        FAIL() << "the write did not fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::TooLong);
    }
    EXPECT_EQ(column(QStringLiteral("SELECT INST_NO FROM Instruments")), QStringList{"0"});

    {
        Transaction tx = db->transaction();
        addInstrument(QStringLiteral("1"));
        {
            Transaction inner = db->transaction(); // a savepoint, rolled back alone
            addInstrument(QStringLiteral("2"));
        }
        // The inner rollback leaves the outer transaction usable, so row 1 can still be committed.
        tx.commit();
    }
    // A second connection sees only what was committed, so this proves that row 1 is in the file
    // and not merely pending on db.
    Database other = Database::open(db->path());
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT group_concat(INST_NO) FROM Instruments")).toString(),
              QStringLiteral("0,1"));
}

TEST_F(DbTest, ConstraintsAndEngineErrorsAreMapped) {
    TableDef parent;
    parent.name = QStringLiteral("Customers");
    parent.fields = {{QStringLiteral("CUST_ID"), FieldType::Long},
                     {QStringLiteral("Name"), FieldType::Text, 40}};
    parent.primaryKey = {QStringLiteral("CUST_ID")};
    TableDef child;
    child.name = QStringLiteral("Orders");
    child.fields = {{QStringLiteral("ORDER_NO"), FieldType::Long},
                    {QStringLiteral("CUST_ID"), FieldType::Long}};
    child.primaryKey = {QStringLiteral("ORDER_NO")};
    // The relation ties CUST_ID in Orders to CUST_ID in Customers. The two flags at its end switch
    // on the cascades for updates and deletes that are tested at the end.
    child.relations = {{QStringLiteral("CustomerOrders"),
                        {QStringLiteral("CUST_ID")},
                        QStringLiteral("Customers"),
                        {QStringLiteral("CUST_ID")},
                        true,
                        true}};
    db->createTable(parent);
    db->createTable(child);
    db->exec(QStringLiteral("INSERT INTO Customers VALUES (1, 'A')"));
    db->exec(QStringLiteral("INSERT INTO Orders VALUES (10, 1)"));

    // There is no customer 2, so the relation refuses the order.
    expectDbError(DbError::Kind::Constraint,
                  [&] { db->exec(QStringLiteral("INSERT INTO Orders VALUES (11, 2)")); });
    // Key 1 is taken. The error must also name the key field, so that a caller can point to it.
    const DbError dup = expectDbError(DbError::Kind::Constraint, [&] {
        db->exec(QStringLiteral("INSERT INTO Customers VALUES (1, 'B')"));
    });
    EXPECT_EQ(dup.field(), QStringLiteral("CUST_ID"));
    // A missing table is reported by query() when the statement is prepared, before anything is
    // run.
    expectDbError(DbError::Kind::Sql, [&] { db->query(QStringLiteral("SELECT * FROM NoSuchTable")); });

    // Customer 1 becomes 5, and order 10 must follow from 1 to 5; the delete then takes the order
    // along with its customer.
    db->exec(QStringLiteral("UPDATE Customers SET CUST_ID = 5"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT CUST_ID FROM Orders")).toInt(), 5);
    db->exec(QStringLiteral("DELETE FROM Customers"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 0);
}
