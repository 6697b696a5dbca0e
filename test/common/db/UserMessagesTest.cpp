// What a failed statement tells the user: what happened to which file and what to do, never
// the statement (which goes to the log only).

#include "DbFixture.h"

#include <QDir>
#include <QFile>

using namespace dbtest;

namespace {

// The warnings logged while it lives.
class LogCapture {
public:
    explicit LogCapture(QStringList& lines) {
        captured() = &lines;
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { *captured() << text; });
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        captured() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    static QStringList*& captured() {
        static QStringList* lines = nullptr;
        return lines;
    }
    QtMessageHandler previous_ = nullptr;
};

// No text a user reads may carry a statement.
void expectNoSql(const QString& text) {
    for (const char* word : {"SELECT", "INSERT", "UPDATE ", "DELETE", "REGEXP", ":p0", "(in: "})
        EXPECT_FALSE(text.contains(QLatin1String(word), Qt::CaseInsensitive)) << text.toStdString();
}

} // namespace

TEST_F(DbTest, AFullDiskADamagedFileAndABadPatternAreSaidInTheUsersWords) {
    const QString shown = QDir::toNativeSeparators(db->path());
    for (int i = 0; i < 200; ++i)
        addInstrument(QString::number(i), QString(25, QLatin1Char('m')));

    // A reversed range in a search pattern.
    const DbError pattern = expectDbError(DbError::Kind::Sql, [&] {
        db->query(QStringLiteral("SELECT count(*) FROM Instruments WHERE MODEL REGEXP :p0"))
            .bind(QStringLiteral("p0"), QStringLiteral("[z-a]"))
            .all();
    });
    EXPECT_EQ(pattern.message(),
              "The pattern is not valid: a range must run from the lower letter to the higher.");
    expectNoSql(pattern.message());

    // A read-only file: what happened to which file and what to do; the engine's own words
    // ("attempt to write a readonly database") go to the log only.
    db->exec(QStringLiteral("PRAGMA query_only = 1"));
    QStringList logged;
    const DbError readOnly = [&] {
        const LogCapture capture(logged);
        return expectDbError(DbError::Kind::Sql, [&] { addInstrument(QStringLiteral("X")); });
    }();
    EXPECT_EQ(readOnly.message(),
              shown +
                  QStringLiteral(" could not be changed: this program may only read it. Nothing was saved. "
                                 "Check that this user may write the file and its folder, and that the "
                                 "disk is not write-protected, then try again."));
    expectNoSql(readOnly.message());
    EXPECT_FALSE(readOnly.message().contains(QStringLiteral("readonly"), Qt::CaseInsensitive));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().contains(QStringLiteral("attempt to write a readonly database")))
        << logged.front().toStdString();
    db->exec(QStringLiteral("PRAGMA query_only = 0"));

    // A full disk: the file may grow no further.
    const int pages = db->scalar(QStringLiteral("PRAGMA page_count")).toInt();
    db->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    const DbError full = expectDbError(DbError::Kind::Full, [&] {
        for (int i = 0; i < 10000; ++i)
            addInstrument(QStringLiteral("F%1").arg(i), QString(30, QLatin1Char('f')));
    });
    EXPECT_EQ(full.message(),
              QStringLiteral("The disk holding ") + shown +
                  QStringLiteral(" is full: nothing was saved. Free some space and save again."));
    expectNoSql(full.message());
    db->close();

    // A damaged file: a page of rows overwritten.
    {
        QFile file(dir.file(QStringLiteral("test.mdb")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), 4 * 4096);
        for (qint64 at = 4096; at < file.size(); at += 4096) {
            file.seek(at);
            file.write(QByteArray(64, '\x5a'));
        }
    }
    const DbError damaged = expectDbError(DbError::Kind::Sql, [&] {
        Database again = Database::open(dir.file(QStringLiteral("test.mdb")));
        again.query(QStringLiteral("SELECT * FROM Instruments WHERE MODEL = 'x'")).all();
    });
    EXPECT_EQ(damaged.message(), shown + QStringLiteral(" is damaged: restore it from the system archive."));
    expectNoSql(damaged.message());
}
