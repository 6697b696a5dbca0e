// A consistent copy changed before it takes its name: the change runs on the connection that
// wrote the copy, with this layer's collation and functions, and a refused change leaves
// nothing behind.

#include "common/db/Backup.h"
#include "common/db/Statement.h"
#include "DbFixture.h"

#include <QDir>
#include <QFile>

using namespace dbtest;

namespace {

// Each test closes db before copying, then judges the result by reopening target() and by the
// files left in the folder.
class EditedCopy : public DbTest {
protected:
    QString source() const { return dir.file(QStringLiteral("test.mdb")); }
    QString target() const { return dir.file(QStringLiteral("copy.mdb")); }

    QStringList filesInFolder() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST_F(EditedCopy, TheEditUsesTheLayersFoldingAndFunctionsAndTheCopyStaysWhole) {
    // Serial numbers that fold alike only under the layer's case-blind order, in an indexed field.
    const QStringList serials = {QStringLiteral("äbc"), QStringLiteral("Zed"), QStringLiteral("ÉCLAIR"),
                                 QStringLiteral("abd")};
    for (const QString& serial : serials)
        db->query(QStringLiteral("INSERT INTO Instruments (INST_NO, SERIAL_NO) VALUES ('1', :s)"))
            .bind(QStringLiteral("s"), serial)
            .exec();
    db->close();

    double valueRead = 0;
    QString error;
    ASSERT_TRUE(backupDatabaseEdited(
        source(), target(),
        [&](Database& copy) {
            auto val = copy.prepare(QStringLiteral("SELECT Val('12.5kV')"));
            // A failed ASSERT leaves only this lambda, not the test; valueRead would then still be
            // 0 and fail the check after the copy.
            ASSERT_TRUE(val.next());
            valueRead = val.text(0).toDouble();
            // Ends the SELECT, so it is no longer running when the edit starts to write.
            val.reset();
            // The four rows become ÄBC1 to ÄBC4, so every entry of SerialIndex is rewritten during
            // the edit.
            copy.exec(QStringLiteral("UPDATE Instruments SET SERIAL_NO = 'ÄBC' || rowid"));
            copy.exec(QStringLiteral("INSERT INTO Instruments (INST_NO, SERIAL_NO) VALUES ('2', 'éclair')"));
        },
        &error))
        << error.toStdString();
    EXPECT_EQ(valueRead, 12.5);
    // The temporary file has to be gone on success too.
    EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("copy.mdb"), QStringLiteral("test.mdb")}));

    Database copy = Database::open(target());
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // SQLite's built-in LIKE folds ASCII letters only, so matching 'ÄBC1' with 'äbc%' needs the
    // layer's own folding.
    EXPECT_EQ(
        copy.scalar(QStringLiteral("SELECT count(*) FROM Instruments WHERE SERIAL_NO LIKE 'äbc%'")).toInt(),
        4);
    // The row that held 'ÉCLAIR' was overwritten by the update, so the one match is the 'éclair'
    // inserted by the edit.
    EXPECT_EQ(
        copy.scalar(QStringLiteral("SELECT count(*) FROM Instruments WHERE SERIAL_NO = 'ÉCLAIR'")).toInt(),
        1);
    // The copy is an ordinary database again: journaled writes work.
    auto t = copy.transaction();
    copy.exec(QStringLiteral("DELETE FROM Instruments WHERE INST_NO = '2'"));
    t.commit();
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));

    Database original = Database::open(source());
    // Only the first row, 'äbc', begins with that letter in the source. Had the update reached it,
    // all four rows would match.
    EXPECT_EQ(
        original.scalar(QStringLiteral("SELECT count(*) FROM Instruments WHERE SERIAL_NO LIKE 'ä%'")).toInt(),
        1);
}

TEST_F(EditedCopy, ARefusedOrFailingEditLeavesNeitherTheCopyNorItsTemporaryFile) {
    db->close();
    // Three sources of failure: an error thrown by the edit itself, one from the engine, and one
    // from the field length check. Each must come back as false with a message, not as an
    // exception.
    const std::vector<std::pair<const char*, CopyEdit>> edits = {
        {"refused", [](Database&) { throw DbError(DbError::Kind::Sql, QStringLiteral("no description")); }},
        {"bad SQL", [](Database& copy) { copy.exec(QStringLiteral("UPDATE NoSuchTable SET x = 1")); }},
        {"too long",
         [](Database& copy) {
             // The text has 17 characters and INST_NO takes 10, so the table's length rule must
             // hold in the copy as well.
             copy.exec(QStringLiteral("INSERT INTO Instruments (INST_NO) VALUES ('far more than ten')"));
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(backupDatabaseEdited(source(), target(), edit, &error));
        // The message names the database the user knows, the source.
        EXPECT_TRUE(error.contains(source())) << error.toStdString();
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("test.mdb")});
    }
}
