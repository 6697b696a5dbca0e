// Table definitions read back, and typed search patterns.

#include "common/db/Statement.h"
#include "DbFixture.h"

using namespace dbtest;

// Builds a table with createTable, reads its definition back with fields() and indexes(), then
// inserts a row to see the declared defaults at work. FieldDef's values stand in the order name,
// type, width, required, zero length allowed, default, so Name is a required text of width 25 that
// takes no empty text.
TEST_F(DbTest, FieldsReadBackWhatCreateTableDeclared) {
    TableDef t;
    t.name = QStringLiteral("All Types");
    t.fields = {
        {QStringLiteral("Key"), FieldType::Counter},
        {QStringLiteral("Name"), FieldType::Text, 25, true, false},
        {QStringLiteral("Notes"), FieldType::Memo, 0, false, true},
        {QStringLiteral("B"), FieldType::Byte},
        {QStringLiteral("I"), FieldType::Integer, 0, true},
        {QStringLiteral("L"), FieldType::Long},
        {QStringLiteral("S"), FieldType::Single},
        {QStringLiteral("D"), FieldType::Double, 0, false, true, 1.5},
        {QStringLiteral("C"), FieldType::Currency},
        {QStringLiteral("When"), FieldType::DateTime},
        {QStringLiteral("Flag"), FieldType::YesNo, 0, false, true, true},
        {QStringLiteral("Blob"), FieldType::Binary},
    };
    // An index gives its name, its fields in order and whether it is unique. ByName spans two
    // fields, so reading it back also shows that their order is kept.
    t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("Key")}, true},
                 {QStringLiteral("ByName"), {QStringLiteral("Name"), QStringLiteral("L")}, false}};
    db->createTable(t);

    // Asked for in lower case although created as "All Types": the lookup ignores case, and the
    // names that come back keep the case they were declared with.
    const std::vector<FieldInfo> fields = db->fields(QStringLiteral("all types"));
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(fields.size(), t.fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& want = t.fields[i];
        const FieldInfo& got = fields[i];
        SCOPED_TRACE(want.name.toStdString());
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(toString(got.type), toString(want.type));
        // Only a text field has a width to report: Name gives 25, the other types 0.
        EXPECT_EQ(got.width, want.type == FieldType::Text ? want.width : 0);
        // A counter's required flag is left open here; for the other types it must come back as
        // declared.
        if (want.type != FieldType::Counter) {
            EXPECT_EQ(got.required, want.required);
        }
        EXPECT_EQ(got.allowZeroLength, want.allowZeroLength);
    }

    const std::vector<IndexDef> indexes = db->indexes(QStringLiteral("ALL TYPES"));
    ASSERT_EQ(indexes.size(), 2u);
    EXPECT_EQ(indexes[0].name, QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(indexes[0].unique);
    EXPECT_EQ(indexes[1].name, QStringLiteral("ByName"));
    EXPECT_EQ(indexes[1].fields, QStringList({"Name", "L"}));
    EXPECT_FALSE(indexes[1].unique);

    // Defaults apply; the counter counts.
    db->exec(QStringLiteral("INSERT INTO \"All Types\" (Name, I) VALUES ('a', 1)"));
    // The INSERT names only Name and I, the two fields declared as required, so whatever else the
    // row holds was filled in by the database.
    const std::optional<Row> r = db->query(QStringLiteral("SELECT * FROM \"All Types\"")).first();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("Key")).toInt(), 1);
    EXPECT_EQ(r->value(QStringLiteral("D")).toDouble(), 1.5);
    EXPECT_EQ(r->value(QStringLiteral("Flag")), QVariant(true));
}

// The fields are read again whenever the file's tables changed, through this connection or
// another one, and a table made after a look that found none is found.
TEST_F(DbTest, FieldsFollowChangesOfTheTablesMadeByAnyConnection) {
    // Keeps the order of the fields, so the comparisons below check positions as well as names.
    const auto names = [](const std::vector<FieldInfo>& fields) {
        QStringList out;
        for (const FieldInfo& f : fields)
            out << f.name;
        return out;
    };
    // These first looks matter: db has now read Instruments with seven fields and found no Later,
    // so an answer wrongly kept from here would show up after the other connection's changes.
    EXPECT_EQ(db->fields(QStringLiteral("instruments")).size(), 7u);
    EXPECT_TRUE(db->fields(QStringLiteral("Later")).empty());
    {
        // A second connection to the same file. It too reads the fields before changing them, so
        // its own check below proves that it reads again after its own change. The block closes it
        // before db looks once more.
        Database other = Database::open(dir.file(QStringLiteral("test.mdb")));
        EXPECT_EQ(other.fields(QStringLiteral("Instruments")).size(), 7u);
        other.addField(QStringLiteral("Instruments"), {QStringLiteral("Location"), FieldType::Text, 40});
        TableDef later;
        later.name = QStringLiteral("Later");
        later.fields = {{QStringLiteral("X"), FieldType::Long}};
        other.createTable(later);
        EXPECT_EQ(names(other.fields(QStringLiteral("INSTRUMENTS"))).last(), "Location");
    }
    // db has made no change itself; it must notice the other connection's. Seven fields and the
    // added one make eight, with the new one at the end.
    const std::vector<FieldInfo> fields = db->fields(QStringLiteral("Instruments"));
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields.back().name, "Location");
    EXPECT_EQ(fields.back().width, 40);
    EXPECT_EQ(names(db->fields(QStringLiteral("Later"))), QStringList{"X"});
    // Now the change comes through db itself, just after it has read Later with X alone.
    db->addField(QStringLiteral("Later"), {QStringLiteral("Y"), FieldType::Double});
    EXPECT_EQ(names(db->fields(QStringLiteral("later"))), QStringList({"X", "Y"}));
}

// The fixture has already made Instruments, so the table created here comes second in the list.
TEST_F(DbTest, TablesAreFoundInAnyCaseAndListedInCreationOrder) {
    TableDef second;
    second.name = QStringLiteral("Additional Data");
    second.fields = {{QStringLiteral("X"), FieldType::Long}};
    db->createTable(second);
    EXPECT_EQ(db->tables(), QStringList({"Instruments", "Additional Data"}));
    EXPECT_TRUE(db->hasTable(QStringLiteral("INSTRUMENTS")));
    EXPECT_EQ(db->tableName(QStringLiteral("additional data")), QStringLiteral("Additional Data"));
    // A name must match whole: the beginning of an existing table's name finds nothing.
    EXPECT_FALSE(db->hasTable(QStringLiteral("Instrument")));
    EXPECT_TRUE(db->fields(QStringLiteral("Nope")).empty());

    // A table whose definition fails leaves nothing behind; a bad definition is refused first.
    TableDef bad;
    bad.name = QStringLiteral("Broken");
    bad.fields = {{QStringLiteral("A"), FieldType::Long}};
    // The index is on B, but the table has only A. The table itself is well formed, so the failure
    // comes from its index, and the count at the end shows that Broken did not stay.
    bad.indexes = {{QStringLiteral("SerialIndex"), {QStringLiteral("B")}, false}};
    expectDbError(DbError::Kind::Sql, [&] { db->createTable(bad); });
    // Without the index, the only thing left to refuse is the pair of fields "A" and "a", which
    // are one name in two cases.
    bad.indexes = {};
    bad.fields.push_back({QStringLiteral("a"), FieldType::Text});
    expectDbError(DbError::Kind::Sql, [&] { db->createTable(bad); });
    expectDbError(DbError::Kind::Sql, [&] { db->createTable(instrumentsTable()); }); // exists already
    // Still Instruments and Additional Data: none of the three refused definitions added a table.
    EXPECT_EQ(db->tables().size(), 2);
}

// In these literals \U takes exactly eight hex digits, so "P\U0001D4001" is P, the letter U+1D400
// and the digit 1. "P\U0001D4011" differs from it only in the middle letter, U+1D401.
TEST_F(DbTest, EveryLetterFoldsAlikeInEqualityPatternsAndOrder) {
    // U+10400 and U+10428 are one letter in two cases outside the Basic Multilingual Plane;
    // U+1D400 is a letter there without a second case.
    const QStringList models = {"ABC",          "école",        "ÉCOLE",       "Ärger", "ärger2",
                                "P\U0001D4001", "P\U0001D4011", "\U00010400x", "b9"};
    // INST_NO is the text's place in the list, and the queries sort by Val(INST_NO), so the
    // expected results are written in list order.
    for (int i = 0; i < models.size(); ++i)
        addInstrument(QString::number(i), models[i]);

    // A "?" or a set in brackets stands for one whole character, even one that takes two UTF-16
    // units: "P?1" finds both P texts, while "P[!\U0001D400]#" leaves only the one with U+1D401.
    const struct {
        const char* how; // "=" compares; any other a typed pattern
        const char* value;
        QStringList expected;
    } cases[] = {
        {"=", "abc", {"ABC"}},
        {"=", "École", {"école", "ÉCOLE"}},
        {"=", "äRGER2", {"ärger2"}},
        {"=", "\U00010428X", {"\U00010400x"}},
        {"=", "p\U0001D4001", {"P\U0001D4001"}},
        {"pattern", "é*", {"école", "ÉCOLE"}},
        {"pattern", "?rger*", {"Ärger", "ärger2"}},
        {"pattern", "P?1", {"P\U0001D4001", "P\U0001D4011"}},
        {"pattern", "\U00010428*", {"\U00010400x"}},
        {"pattern", "P[\U0001D400]1", {"P\U0001D4001"}},
        {"pattern", "[É]cole", {"école", "ÉCOLE"}},
        {"pattern", "P[\U0001D400\U0001D402]#", {"P\U0001D4001"}},
        {"pattern", "P[!\U0001D400]#", {"P\U0001D4011"}},
        {"pattern", "[\U00010428]X", {"\U00010400x"}},
        {"pattern", "?#", {"b9"}},
        {"pattern", "ä*#", {"ärger2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.value);
        QString condition = QStringLiteral("MODEL = :p");
        QString value = QString::fromUtf8(c.value);
        // "=" relies on the field's own comparison. A pattern goes through likeCondition, which
        // returns the SQL and the value to bind with it; both must be taken, as the value can
        // differ from what was typed.
        if (QLatin1String(c.how) != QLatin1String("=")) {
            const PatternCondition cond = likeCondition(QStringLiteral("MODEL"), QStringLiteral("p"), value);
            condition = cond.sql;
            value = cond.value;
        }
        Query q = db->query(QStringLiteral("SELECT MODEL FROM Instruments WHERE ") + condition +
                            QStringLiteral(" ORDER BY Val(INST_NO)"));
        q.bind(QStringLiteral("p"), value);
        QStringList found;
        for (const Row& r : q.all())
            found << r.text(QStringLiteral("MODEL"));
        EXPECT_EQ(found, c.expected);
    }
    // Sorting folds alike too: the two spellings of a word stay together.
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT MODEL FROM Instruments WHERE MODEL >= 'ä' AND MODEL < 'é' ORDER BY MODEL")),
              (QStringList{"Ärger", "ärger2"}));
}

TEST_F(DbTest, OrderFoldsPlainAndAccentedLettersInOneText) {
    // Plain letters are compared a byte at a time, others by their code point: a text that
    // mixes both orders as one folded text.
    const QStringList models = {"abé", "abZ", "AB", "ABa", "ab_", "aBÉ", "Ab\u00e9x", "aa\u00ff"};
    for (int i = 0; i < models.size(); ++i)
        addInstrument(QString::number(i), models[i]);
    EXPECT_EQ(column(QStringLiteral("SELECT MODEL FROM Instruments ORDER BY MODEL, Val(INST_NO)")),
              (QStringList{"aa\u00ff", "AB", "ab_", "ABa", "abZ", "abé", "aBÉ", "Ab\u00e9x"}));
    EXPECT_EQ(
        column(QStringLiteral("SELECT MODEL FROM Instruments WHERE MODEL = 'ABÉ' ORDER BY Val(INST_NO)")),
        (QStringList{"abé", "aBÉ"}));
}

TEST_F(DbTest, NocaseKeysAreAlikeExactlyWhenTheCollationFindsTextsEqual) {
    // Letters in two cases, accented, outside the Basic Multilingual Plane, the Kelvin sign
    // (which folds to "k"), bytes that are no UTF-8, and texts that differ only in length.
    const QByteArray texts[] = {"",
                                "abc",
                                "ABC",
                                "abcd",
                                "ab",
                                "k1",
                                "K1",
                                QString::fromUtf8("\u212A1").toUtf8(),
                                QString::fromUtf8("école").toUtf8(),
                                QString::fromUtf8("ÉCOLE").toUtf8(),
                                QString::fromUtf8("\U00010400x").toUtf8(),
                                QString::fromUtf8("\U00010428X").toUtf8(),
                                QByteArray("a\xFF"),
                                QByteArray("A\xFF"),
                                QByteArray("a\xFE"),
                                QByteArray("\xC3"),
                                QString::fromUtf8("\u00FF").toUtf8()};
    // The texts are bound as bytes because some are not valid UTF-8 and could not pass through a
    // QString unchanged. The casts make them texts again, so that NOCASE applies.
    auto equal = db->prepare("SELECT CAST(:a AS TEXT) = CAST(:b AS TEXT) COLLATE NOCASE");
    // Pairs each text with itself and with the others in both orders, so a comparison that depends
    // on the order of its sides would show.
    for (const QByteArray& a : texts)
        for (const QByteArray& b : texts) {
            SCOPED_TRACE((a.toHex() + " " + b.toHex()).toStdString());
            QByteArray keyA;
            QByteArray keyB;
            // The key is added to the end of the array given, so each pair needs two empty ones.
            appendNocaseKey(a, keyA);
            appendNocaseKey(b, keyB);
            equal.bind("a", a).bind("b", b);
            ASSERT_TRUE(equal.next());
            // Fails both ways: when equal texts get different keys and when different texts share
            // one. "k1", "K1" and the Kelvin sign with 1 must share a key; "ab" and "abcd" must
            // not.
            EXPECT_EQ(keyA == keyB, equal.integer(0) == 1);
            // Ends this run after its single row, so the next pair is bound to a statement that
            // starts afresh.
            equal.reset();
        }
}

TEST_F(DbTest, TypedPatternsFindWhatTheAccessEngineWould) {
    const QStringList models = {"DMM_1", "DMM_22", "DMMX1",  "dmm_3", "abc", "aXc", "ac",  "abbc",
                                "100%",  "1000",   "a\\b",   "a\\bc", "5V",  "V5",  "a*b", "axb",
                                "[x]",   "Ärger",  "ärger2", "b-1",   "c",   "d_e", "d.e"};
    for (int i = 0; i < models.size(); ++i)
        addInstrument(QString::number(i), models[i]);

    // Typed "_", "%" and "\" stand for themselves: "DMM_*" does not find DMMX1, nor "100%" 1000. A
    // wildcard in brackets is literal too, so "a[*]b" finds "a*b" but not "axb". A pattern must
    // cover the whole text: "[a-c]" finds only "c". In "[ab-]" the last hyphen is a plain
    // character.
    const struct {
        const char* pattern;
        QStringList expected;
        // Whether the condition must use REGEXP. "*", "?" and a bracketed single wildcard manage
        // with LIKE; "#", ranges and negated sets do not.
        bool regex;
    } cases[] = {
        {"DMM_*", {"DMM_1", "DMM_22", "dmm_3"}, false},
        {"a?c", {"abc", "aXc"}, false},
        {"100%", {"100%"}, false},
        {"a\\b*", {"a\\b", "a\\bc"}, false},
        {"d_e", {"d_e"}, false},
        {"a[*]b", {"a*b"}, false},
        {"*[[]*", {"[x]"}, false},
        {"#V", {"5V"}, true},
        {"#*", {"100%", "1000", "5V"}, true},
        {"[a-c]", {"c"}, true},
        {"[!a-c]*",
         {"DMM_1", "DMM_22", "DMMX1", "dmm_3", "100%", "1000", "5V", "V5", "[x]", "Ärger", "ärger2", "d_e",
          "d.e"},
         true},
        {"[ab-]-#", {"b-1"}, true},
        {"d.e", {"d.e"}, false},
        {"ä*#", {"ärger2"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const PatternCondition cond =
            likeCondition(QStringLiteral("MODEL"), QStringLiteral("p"), QString::fromUtf8(c.pattern));
        EXPECT_EQ(cond.sql.contains(QStringLiteral("REGEXP")), c.regex) << cond.sql.toStdString();
        Query q = db->query(QStringLiteral("SELECT MODEL FROM Instruments WHERE ") + cond.sql +
                            QStringLiteral(" ORDER BY Val(INST_NO)"));
        // Binds the converted value, not the typed pattern: for LIKE, "G*" has become "G%".
        q.bind(QStringLiteral("p"), cond.value);
        QStringList found;
        for (const Row& r : q.all())
            found << r.text(QStringLiteral("MODEL"));
        EXPECT_EQ(found, c.expected);
    }

    // The field name holds a backslash and so comes out quoted. The parameter may be given with
    // its colon, as here, or without, as below; the SQL has exactly one either way.
    const PatternCondition quoted = likeCondition(QStringLiteral("IEEE\\RS232"), QStringLiteral(":q"), "G*");
    EXPECT_EQ(quoted.sql, QStringLiteral("\"IEEE\\RS232\" LIKE :q ESCAPE '\\'"));
    EXPECT_EQ(quoted.value, QStringLiteral("G%"));
    // A field with a table alias before it stays unquoted, since quotes around the whole would
    // make "i.MODEL" a single name.
    EXPECT_EQ(likeCondition(QStringLiteral("i.MODEL"), QStringLiteral("p"), "#").sql,
              QStringLiteral("i.MODEL REGEXP :p"));
}
