// The prepared statement read by position (Statement.h): the same rules as Query, read
// without values cached, prepared once per connection, reset when its handle goes.
#include "common/db/Statement.h"
#include "DbFixture.h"

#include <array>
#include <QFile>
#include <utility>
#include <vector>

using namespace dbtest;

namespace {

TEST_F(DbTest, StatementChecksItsParametersBothWays) {
    auto st = db->prepare("SELECT * FROM Instruments WHERE INST_NO = :no AND MODEL = :model");
    st.bind("no", "1");
    auto missing = expectDbError(DbError::Kind::Unbound, [&] { st.exec(); });
    EXPECT_TRUE(missing.message().contains(":model"));
    expectDbError(DbError::Kind::Unbound, [&] { st.bind(":serial", "x"); });
    expectDbError(DbError::Kind::Unbound,
                  [&] { db->prepare("SELECT * FROM Instruments WHERE INST_NO = ?"); });
    st.bind(":MODEL", QVariant()); // any case, with or without the colon
    EXPECT_NO_THROW(st.exec());
}

TEST_F(DbTest, AParameterBoundByItsPlaceIsTheOneItsNameGives) {
    auto st =
        db->prepare("SELECT * FROM Instruments WHERE MODEL = :model AND INST_NO = :no OR INST_NO = :no");
    EXPECT_EQ(st.parameter(":no"), 1);
    EXPECT_EQ(st.parameter("MODEL"), 0); // any case, with or without the colon
    EXPECT_EQ(st.parameter("serial"), -1);
    expectDbError(DbError::Kind::Unbound, [&] { st.bindAt(2, "x"); });
    expectDbError(DbError::Kind::Unbound, [&] { st.bindAt(-1, "x"); });
    st.bindAt(st.parameter("no"), "1");
    auto missing = expectDbError(DbError::Kind::Unbound, [&] { st.exec(); });
    EXPECT_TRUE(missing.message().contains(":model"));
    st.bindAt(st.parameter("model"), QVariant());
    EXPECT_NO_THROW(st.exec());
}

TEST_F(DbTest, StatementReadsByPositionAsQueryReads) {
    addInstrument("1", "Fluke 87V");
    addInstrument("2", QString());
    db->exec("UPDATE Instruments SET Active = -1 WHERE INST_NO = '1'");
    db->exec("UPDATE Instruments SET SERIAL_NO = 'x' WHERE INST_NO = '2'");
    auto st = db->prepare("SELECT ID, INST_NO, MODEL, Active, SERIAL_NO FROM Instruments ORDER BY ID");
    const int model = st.column("model");
    EXPECT_EQ(model, 2);
    EXPECT_EQ(st.column("nothing"), -1);
    std::vector<Row> viaQuery =
        db->query("SELECT ID, INST_NO, MODEL, Active, SERIAL_NO FROM Instruments ORDER BY ID").all();
    int n = 0;
    while (st.next()) {
        SCOPED_TRACE(n);
        const Row& expected = viaQuery.at(static_cast<size_t>(n));
        for (int c = 0; c < st.columnCount(); ++c) {
            SCOPED_TRACE(st.columnName(c).toStdString());
            EXPECT_EQ(st.value(c), expected.value(c));
            EXPECT_EQ(st.value(c).isNull(), expected.value(c).isNull());
            EXPECT_EQ(st.isNull(c), expected.value(c).isNull());
            EXPECT_EQ(st.text(c), expected.value(c).isNull() ? QString() : expected.value(c).toString());
        }
        ++n;
    }
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(st.next()); // stays past the end
}

TEST_F(DbTest, StatementTextDistinguishesEmptyFromNull) {
    db->exec("INSERT INTO Instruments (INST_NO, MODEL) VALUES ('', NULL)");
    auto st = db->prepare("SELECT INST_NO, MODEL FROM Instruments");
    ASSERT_TRUE(st.next());
    EXPECT_FALSE(st.text(0).isNull());
    EXPECT_TRUE(st.text(0).isEmpty());
    EXPECT_TRUE(st.text(1).isNull());
    EXPECT_EQ(st.optionalText(0), QString(""));
    EXPECT_FALSE(st.optionalText(1).has_value());
    EXPECT_FALSE(st.optionalText(7).has_value()); // no such position
}

TEST_F(DbTest, StatementAppendsTheUtf8OfEachTextItReads) {
    addInstrument("", QString::fromUtf8("Ünïcode \U0001D400"));
    addInstrument("7", QString());
    db->exec("UPDATE Instruments SET Active = -1 WHERE INST_NO = '7'");
    auto st = db->prepare("SELECT INST_NO, MODEL, ID, Active, SERIAL_NO FROM Instruments ORDER BY ID");
    while (st.next())
        for (int c = 0; c <= st.columnCount(); ++c) { // and one position past the last
            SCOPED_TRACE(st.columnName(c).toStdString() + " of " + st.text(2).toStdString());
            QByteArray out("before|");
            EXPECT_EQ(st.appendUtf8(c, out), !st.isNull(c));
            EXPECT_EQ(out, "before|" + st.text(c).toUtf8());
        }
}

// Several columns appended at once read as each appended in turn: texts, Null, a number and
// a Yes/No value among them, and ranges that run past the last column.
TEST_F(DbTest, StatementAppendsSeveralColumnsAsEachInTurn) {
    addInstrument("", QString::fromUtf8("Ünïcode \U0001D400"));
    addInstrument("7", QString());
    db->exec("UPDATE Instruments SET Active = -1 WHERE INST_NO = '7'");
    auto st = db->prepare("SELECT INST_NO, MODEL, SERIAL_NO, ID, Active FROM Instruments ORDER BY ID");
    const std::pair<int, int> ranges[] = {{0, 3}, {1, 2}, {0, 5}, {2, 3}, {3, 4}, {4, 0}};
    while (st.next())
        for (const auto& [first, count] : ranges) {
            SCOPED_TRACE(testing::Message()
                         << "columns " << first << "+" << count << " of " << st.text(3).toStdString());
            QByteArray together("before|");
            std::array<qsizetype, 8> lengths{};
            const quint32 nulls = st.appendUtf8Columns(first, count, together, lengths.data());
            QByteArray inTurn("before|");
            for (int k = 0; k < count; ++k) {
                const qsizetype before = inTurn.size();
                EXPECT_EQ(st.appendUtf8(first + k, inTurn), ((nulls >> k) & 1U) == 0) << k;
                EXPECT_EQ(lengths[static_cast<size_t>(k)], inTurn.size() - before) << k;
            }
            EXPECT_EQ(nulls >> count, 0U);
            EXPECT_EQ(together, inTurn);
        }
}

// A bound text is stored as its UTF-8 bytes, whether it is plain ASCII, starts so and goes on
// with other characters, holds a pair of surrogates, a zero, or nothing.
TEST_F(DbTest, BoundTextsAreStoredAsTheirUtf8) {
    const QString cases[] = {QStringLiteral("Fluke 87V"),    QString::fromUtf8("87V \u00dcn\u00efcode"),
                             QString::fromUtf8("\u00e9"),    QString::fromUtf8("ab\U0001D400cd\u20ac"),
                             QString::fromUtf16(u"a\0b", 3), QStringLiteral("")};
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        db->exec("DELETE FROM Instruments");
        auto insert = db->prepare("INSERT INTO Instruments (INST_NO, MODEL) VALUES ('1', :model)");
        insert.bind(QStringLiteral("model"), text).exec();
        auto st =
            db->prepare("SELECT hex(CAST(MODEL AS BLOB)), length(CAST(MODEL AS BLOB)) FROM Instruments");
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(0), QString::fromLatin1(text.toUtf8().toHex().toUpper()));
        EXPECT_EQ(st.integer(1), text.toUtf8().size());
    }
}

TEST_F(DbTest, OneCharacterTextsAreSharedButIndependentValues) {
    struct Case {
        const char* stored;
        const char* read;
    };
    const Case cases[] = {{"1", "1"}, {"Y", "Y"}, {" ", " "}, {"é", "é"}, {"12", "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        db->exec("DELETE FROM Instruments");
        addInstrument(QString::fromUtf8(c.stored));
        auto st = db->prepare("SELECT INST_NO FROM Instruments");
        ASSERT_TRUE(st.next());
        QString first = st.text(0);
        const QString second = st.text(0);
        EXPECT_EQ(first, QString::fromUtf8(c.read));
        first += QLatin1Char('x'); // a copy changed is that copy only
        EXPECT_EQ(second, QString::fromUtf8(c.read));
        EXPECT_EQ(st.text(0), QString::fromUtf8(c.read));
    }
}

// A row's texts read together into one block (the repositories' records) are the texts read
// one by one: Null, empty, one character, ASCII, accented and astral texts, a leading
// byte-order mark, a bad UTF-8 sequence, a number, a Yes/No value, positions not in the
// statement.
TEST_F(DbTest, RowTextsReadTogetherAreTheTextsReadOneByOne) {
    db->exec(QString::fromUtf8("INSERT INTO Instruments (INST_NO, SERIAL_NO, MODEL, \"IEEE\\RS232\", "
                               "\"Additional Data\", Active) VALUES ('', 'A', 'Fluke 87V', "
                               "'Ünïcode \U0001D400', CAST(X'EFBBBF4142' AS TEXT), -1)"));
    db->exec("INSERT INTO Instruments (INST_NO, MODEL, \"Additional Data\") VALUES "
             "('12', CAST(X'41C32842' AS TEXT), 'é')");
    auto st = db->prepare("SELECT ID, INST_NO, SERIAL_NO, MODEL, \"IEEE\\RS232\", \"Additional Data\", "
                          "Active, 1.5 FROM Instruments ORDER BY ID");
    const std::vector<int> columns = {7, 0, 1, 2, 3, 4, -1, 5, 6, 99};
    int rows = 0;
    while (st.next()) {
        SCOPED_TRACE(rows++);
        std::vector<std::optional<QString>> texts(columns.size(), QStringLiteral("before"));
        std::vector<std::optional<QString>*> out;
        for (auto& t : texts)
            out.push_back(&t);
        st.optionalTexts(columns, out);
        for (size_t k = 0; k < columns.size(); ++k) {
            SCOPED_TRACE(columns[k]);
            EXPECT_EQ(texts[k], st.optionalText(columns[k]));
            if (texts[k]) {
                EXPECT_EQ(texts[k]->utf16()[texts[k]->size()], 0); // ends in a zero, as QString data does
            }
        }
    }
    EXPECT_EQ(rows, 2);
}

// The texts of one row share their block, yet each is a value of its own: one changed leaves the
// others as they were, and one kept outlives the others and the statement's next row.
TEST_F(DbTest, RowTextsSharingABlockChangeAndLiveApart) {
    addInstrument("first", "Fluke 87V");
    addInstrument("second", "Keithley 2000");
    auto st = db->prepare("SELECT INST_NO, MODEL FROM Instruments ORDER BY ID");
    ASSERT_TRUE(st.next());
    std::optional<QString> no, model;
    const std::array<std::optional<QString>*, 2> out{&no, &model};
    st.optionalTexts(std::array{0, 1}, out);
    QString kept = *model;
    no->append(QStringLiteral(" changed"));
    EXPECT_EQ(*no, "first changed");
    EXPECT_EQ(*model, "Fluke 87V");
    no.reset();
    model.reset();
    ASSERT_TRUE(st.next());
    st.optionalTexts(std::array{0, 1}, out);
    EXPECT_EQ(*no, "second");
    EXPECT_EQ(kept, "Fluke 87V");
    kept.append(QStringLiteral(" multimeter")); // the last of its block: changed in place or copied
    EXPECT_EQ(kept, "Fluke 87V multimeter");
}

TEST_F(DbTest, StatementWritesWithTheLayersRules) {
    auto insert =
        db->prepare("INSERT INTO Instruments (INST_NO, SERIAL_NO, Active) VALUES (:no, :serial, :active)");
    insert.bind("no", "1").bind("serial", "").bind("active", true).exec();
    EXPECT_EQ(insert.rowsAffected(), 1);
    EXPECT_GT(insert.lastInsertId(), 0);
    EXPECT_EQ(db->scalar("SELECT Active = -1 FROM Instruments").toInt(), 1);       // stored as -1
    EXPECT_EQ(db->scalar("SELECT SERIAL_NO IS NULL FROM Instruments").toInt(), 1); // no zero-length text
    const DbError tooLong = expectDbError(DbError::Kind::TooLong,
                                          [&] { insert.bind("no", QString(11, QLatin1Char('9'))).exec(); });
    EXPECT_EQ(tooLong.field(), "INST_NO");
    // A null QString is bound as Null, as Qt's driver binds it.
    insert.bind("no", QString()).bind("serial", "s").exec();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Instruments WHERE INST_NO IS NULL").toInt(), 1);
}

// A bound text is stored as its UTF-8, whatever it holds: letters beyond ASCII and beyond 16
// bits, a zero within it; an empty text stays empty where the field takes one; a field's width
// counts characters, not bytes.
TEST_F(DbTest, StatementStoresEachTextAsItsUtf8) {
    const QString texts[] = {QStringLiteral("87V"), QString::fromUtf8("Größe \U0001D400 東"),
                             QString::fromUtf8("a\0b", 3), QString::fromUtf8("\0", 1), QStringLiteral("")};
    auto insert = db->prepare("INSERT INTO Instruments (INST_NO, MODEL) VALUES (:no, :model)");
    auto read =
        db->prepare("SELECT MODEL, CAST(MODEL AS BLOB), MODEL IS NULL FROM Instruments WHERE INST_NO = :no");
    int n = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString no = QString::number(++n);
        insert.bind("no", no).bind("model", text).exec();
        read.bind("no", no).exec();
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.text(0), text);
        EXPECT_EQ(read.value(1).toByteArray(), text.toUtf8());
        EXPECT_EQ(read.integer(2), 0);
        read.reset();
    }
    // Ten characters fit the ten of INST_NO, in two bytes each; eleven do not.
    insert.bind("no", QString(10, QChar(0x00C4))).bind("model", QString()).exec();
    expectDbError(DbError::Kind::TooLong, [&] { insert.bind("no", QString(11, QChar(0x00C4))).exec(); });
}

TEST_F(DbTest, StatementKeepsTheEnginesFunctionsAndNocase) {
    addInstrument("10");
    addInstrument("9");
    addInstrument("AB");
    auto st = db->prepare(
        "SELECT INST_NO FROM Instruments WHERE INST_NO = :no OR Val(INST_NO) > 9 ORDER BY Val(INST_NO)");
    st.bind("no", "ab");
    QStringList found;
    while (st.next())
        found << st.text(0);
    EXPECT_EQ(found, (QStringList{"AB", "10"}));
}

TEST_F(DbTest, PreparedStatementsAreKeptAndAStatementInUseGivesASecondOne) {
    addInstrument("1");
    addInstrument("2");
    const QString sql = "SELECT INST_NO FROM Instruments ORDER BY INST_NO";
    auto outer = db->prepare(sql);
    ASSERT_TRUE(outer.next());
    {
        auto inner = db->prepare(sql); // the first is in use: a second statement
        ASSERT_TRUE(inner.next());
        EXPECT_EQ(inner.text(0), "1");
    }
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.text(0), "2");
}

TEST_F(DbTest, AStatementHandleHoldsNoLockWhenItGoes) {
    addInstrument("1");
    addInstrument("2");
    {
        auto st = db->prepare("SELECT INST_NO FROM Instruments");
        ASSERT_TRUE(st.next()); // stops after the first row
    }
    Database other = Database::open(dir.file("test.mdb"));
    other.setBusyTimeout(0);
    EXPECT_NO_THROW(other.exec("BEGIN EXCLUSIVE; COMMIT"));
}

TEST_F(DbTest, AStatementOfAClosedDatabaseFails) {
    auto st = db->prepare("SELECT INST_NO FROM Instruments");
    db->close();
    expectDbError(DbError::Kind::Sql, [&] { st.exec(); });
}

TEST_F(DbTest, FileReplacedTellsADeletedOrReplacedFile) {
    EXPECT_FALSE(db->fileReplaced());
    const QString path = dir.file("test.mdb");
    ASSERT_TRUE(QFile::rename(path, dir.file("moved.mdb")));
    EXPECT_TRUE(db->fileReplaced());
    { Database::create(path); }
    EXPECT_TRUE(db->fileReplaced()); // another file under the name
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(dir.file("moved.mdb"), path));
    EXPECT_FALSE(db->fileReplaced()); // the same file back
}

} // namespace
