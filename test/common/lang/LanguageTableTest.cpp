/*
 * Checks how LanguageTable picks captions for a language out of real database files. The fixture
 * writes a small database into a temporary folder before each test, with one row for German and
 * one for French, and the tests then load from it by path or through an open database. A load
 * gives a state instead of an exception, and text() gives either the stored caption or the English
 * one the caller passes in. The tests therefore look at the state first and then at the captions,
 * and most failing cases need no more than a wrong path, language or table.
 */
#include "common/lang/LanguageTable.h"
#include "common/db/Database.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace common;
using common::lang::LanguageTable;

namespace {

// A Languages folder with French.mdb: table "Login" with rows for French and German.
class LanguageDb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("Languages")));
        db::Database db = db::Database::create(frenchPath());
        db::TableDef t;
        t.name = QStringLiteral("Login");
        // Names with a space, in lower case and in mixed case, so that the lookups by key have
        // each kind to find.
        for (const char* f : {"Language Type", "User Login", "Cancel", "mask", "LogOff", "NoPassReq"})
            t.fields.push_back(db::FieldDef{QString::fromUtf8(f), db::FieldType::Text, 100});
        db.createTable(t);
        // The values go by position, in the order of the field list above, so a new field needs a
        // value in both calls below and a further bind here.
        auto insert = [&](const QVariantList& v) {
            auto q =
                db.query(QStringLiteral("INSERT INTO Login (\"Language Type\", \"User Login\", Cancel, mask, "
                                        "LogOff, NoPassReq) VALUES (:l, :u, :c, :m, :o, :n)"));
            q.bind(QStringLiteral("l"), v[0])
                .bind(QStringLiteral("u"), v[1])
                .bind(QStringLiteral("c"), v[2])
                .bind(QStringLiteral("m"), v[3])
                .bind(QStringLiteral("o"), v[4])
                .bind(QStringLiteral("n"), v[5])
                .exec();
        };
        // The German row goes in first, so a load that simply took the first row would give German
        // captions when asked for French.
        insert({"German", "Benutzeranmeldung", "Abbrechen", "Maske", "*** Abmelden ***", QVariant()});
        // LogOff is Null and NoPassReq is an empty text: the two look alike on screen but must
        // give different captions.
        insert({"French", QString::fromUtf8("Connexion utilisateur"), "Annuler", "Masquer", QVariant(), ""});
    }

    QString frenchPath() const { return temp.file(QStringLiteral("Languages/French.mdb")); }

    testsupport::TempDir temp;
};

} // namespace

TEST_F(LanguageDb, LoadsTheRowOfTheLanguageAndFallsBackPerKey) {
    // The brackets around the table name are part of the test: the table was created as plain
    // Login.
    const LanguageTable t =
        LanguageTable::load(frenchPath(), QStringLiteral("French"), QStringLiteral("[Login]"));
    ASSERT_EQ(t.state(), LanguageTable::State::Loaded) << t.error().toStdString();
    EXPECT_EQ(t.text(QStringLiteral("User Login"), QStringLiteral("User Login")),
              QStringLiteral("Connexion utilisateur"));
    EXPECT_EQ(t.text(QStringLiteral("CANCEL"), QStringLiteral("Cancel")), QStringLiteral("Annuler"))
        << "keys are field names in any letter case";
    EXPECT_EQ(t.text(QStringLiteral("LogOff"), QStringLiteral("*** Log Off ***")),
              QStringLiteral("*** Log Off ***"))
        << "Null stays English";
    // In Qt a null QString equals an empty one, so this passes for either, but not for the English
    // fallback.
    EXPECT_EQ(t.text(QStringLiteral("NoPassReq"), QStringLiteral("No Password Required")), QString())
        << "an empty text empties the caption";
    // The key starts with the name of the real field Cancel, so a match on the beginning of a name
    // would wrongly give "Annuler".
    EXPECT_EQ(t.text(QStringLiteral("CancelMessage"), QStringLiteral("English")), QStringLiteral("English"))
        << "a missing field stays English";
    // value() lets a caller see that nothing is stored, where text() hides it behind the fallback.
    EXPECT_FALSE(t.value(QStringLiteral("LogOff")).has_value());
}

TEST_F(LanguageDb, EveryMissingPieceLeavesEnglishWithoutThrowing) {
    // English never opens a database, even a broken English.mdb beside the others.
    {
        QFile f(temp.file(QStringLiteral("Languages/English.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garbage that is no database");
    }
    {
        // The same bytes as in English.mdb, but for another language: here the state must be
        // Unreadable, which shows that the language and not the content spares English.
        QFile f(temp.file(QStringLiteral("Languages/Broken.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garbage that is no database");
    }
    // One load and the state it must end in. Dutch.mdb is never written, Italian has no row, and
    // the last language would match every row if it were pasted into the SQL text instead of being
    // compared as a value.
    struct Case {
        QString path;
        QString language;
        QString table;
        LanguageTable::State state;
    } cases[] = {
        {temp.file(QStringLiteral("Languages/English.mdb")), QStringLiteral("English"),
         QStringLiteral("Login"), LanguageTable::State::English},
        {frenchPath(), QStringLiteral(""), QStringLiteral("Login"), LanguageTable::State::English},
        {temp.file(QStringLiteral("Languages/Dutch.mdb")), QStringLiteral("Dutch"), QStringLiteral("Login"),
         LanguageTable::State::NoDatabase},
        {QString(), QStringLiteral("Dutch"), QStringLiteral("Login"), LanguageTable::State::NoDatabase},
        {temp.file(QStringLiteral("Languages/Broken.mdb")), QStringLiteral("Broken"), QStringLiteral("Login"),
         LanguageTable::State::Unreadable},
        {frenchPath(), QStringLiteral("French"), QStringLiteral("RVScreen 10"),
         LanguageTable::State::Unreadable},
        {frenchPath(), QStringLiteral("Italian"), QStringLiteral("Login"), LanguageTable::State::NoRow},
        {frenchPath(), QStringLiteral("French' OR '1'='1"), QStringLiteral("Login"),
         LanguageTable::State::NoRow},
    };
    for (const Case& c : cases) {
        const LanguageTable t = LanguageTable::load(c.path, c.language, c.table);
        EXPECT_EQ(t.state(), c.state) << c.path.toStdString() << " " << c.language.toStdString();
        EXPECT_FALSE(t.loaded());
        // The French row holds "Annuler" for this key, so getting "Cancel" back shows that no row
        // was taken from a file that does exist.
        EXPECT_EQ(t.text(QStringLiteral("Cancel"), QStringLiteral("Cancel")), QStringLiteral("Cancel"));
    }
}

TEST_F(LanguageDb, DatabaseAndLanguageNameFoundWithoutLetterCase) {
    // Folder, file, language and table are all asked for below in a letter case other than the
    // stored one, so each of the four lookups has to ignore case.
    ASSERT_TRUE(QFile::rename(frenchPath(), temp.file(QStringLiteral("Languages/FRENCH.MDB"))));
    const LanguageTable t = LanguageTable::load(temp.file(QStringLiteral("languages/French.mdb")),
                                                QStringLiteral("french"), QStringLiteral("login"));
    ASSERT_TRUE(t.loaded()) << t.error().toStdString();
    EXPECT_EQ(t.text(QStringLiteral("mask"), QStringLiteral("Mask")), QStringLiteral("Masquer"));
}

TEST_F(LanguageDb, SeveralTablesFromOneOpenDatabase) {
    // This overload takes a database the caller has opened, so one connection serves several
    // tables; read-only access is enough for it.
    db::Database db = db::Database::open(frenchPath(), db::Database::Mode::ReadOnly);
    EXPECT_EQ(LanguageTable::load(db, QStringLiteral("German"), QStringLiteral("Login"))
                  .text(QStringLiteral("mask"), QStringLiteral("Mask")),
              QStringLiteral("Maske"));
    // A table that is absent gives a state here too, even though the same connection has just
    // served Login.
    EXPECT_EQ(LanguageTable::load(db, QStringLiteral("German"), QStringLiteral("RVModules")).state(),
              LanguageTable::State::Unreadable);
}
