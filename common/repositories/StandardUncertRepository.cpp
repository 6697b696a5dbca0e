/*
 * Reads and edits the laboratory's predefined uncertainty statements through SQL on one table. The
 * database work runs inside guarded, which turns a failed open or a missing table into the
 * returned error. open() is the common way in and tests for the table before handing the database
 * over. Rows are found by the trimmed text of LINE_NO, so a number is bound as its plain decimal
 * text. A new statement takes two calls: addLine() makes a row holding a number only, then store()
 * fills in its title and statement.
 */
#include "common/repositories/StandardUncertRepository.h"

#include "common/db/Statement.h"
#include "common/schema/Schema.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/NumberReading.h"

namespace common::repositories {

using db::Database;

namespace {

// Takes the columns by position, so it fits only a SELECT that begins with kSelectLines. LINE_NO
// is trimmed here, while the two texts keep their blanks and their Nulls.
StatementLine readLine(const db::Statement& st) {
    StatementLine out;
    out.LINE_NO = st.text(0).trimmed();
    out.LINE_DESCRIPTION = st.optionalText(1);
    out.UNCERT = st.optionalText(2);
    return out;
}

// Ends in a blank because callers append their WHERE or ORDER BY clause directly.
const QString kSelectLines =
    QStringLiteral("SELECT LINE_NO, LINE_DESCRIPTION, UNCERT FROM PREDEFINED_UNCERTAINTIES ");

// The line numbers the four-digit line codes name; a number outside names no line.
constexpr common::text::WholeRange<int> kLineNumbers{0, 9999};
// The last line's number when a line may still follow it.
constexpr common::text::WholeRange<int> kLinesWithANext{kLineNumbers.lowest, kLineNumbers.highest - 1};

// A missing text and an empty one both become a typed Null. A text of blanks alone is not empty
// and is stored as it stands.
QVariant nullWhenEmpty(const Text& value) {
    if (!value || value->isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return *value;
}

} // namespace

int StatementLine::number() const {
    return common::text::ReadStoredNumber(LINE_NO, common::text::AfterNumber::Nothing)
        .wholeNumber<int>()
        .value_or(0);
}

StandardUncertRepository::StandardUncertRepository(Connections& connections, QString programsFolder)
    : connections_(connections), folder_(std::move(programsFolder)) {}

// 12 gives "000012" and then "0012". Only 0 to 9999 keep their value: 12345 would be cut to
// "2345", which is why LookupUncertLine checks the range before calling this.
QString StandardUncertRepository::lineCode(int lineNo) {
    return (QStringLiteral("0000") + QString::number(lineNo)).right(4);
}

QString StandardUncertRepository::noLineCode() {
    return QStringLiteral("----");
}

// Throws when the table is absent, so it must be called inside a guarded callback.
Database& StandardUncertRepository::open(Database::Mode mode) {
    Database& db = connections_.open(folder_, schema::kStandardUncertsFile, mode);
    if (!db.hasTable(schema::kPredefinedUncertaintiesTable))
        throw detail::MissingTable{schema::kPredefinedUncertaintiesTable};
    return db;
}

Status StandardUncertRepository::check() {
    return guarded<Done>([&] {
        open(Database::Mode::ReadOnly);
        return Done{};
    });
}

Result<std::vector<StatementLine>> StandardUncertRepository::lines() {
    return guarded<std::vector<StatementLine>>([&] {
        // The rowid gives the stored order, which need not be the order of the numbers in LINE_NO.
        auto st = open(Database::Mode::ReadOnly).prepare(kSelectLines + QStringLiteral("ORDER BY rowid"));
        std::vector<StatementLine> out;
        while (st.next())
            out.push_back(readLine(st));
        return out;
    });
}

Result<StatementLine> StandardUncertRepository::line(int lineNo) {
    return guarded<StatementLine>([&]() -> Result<StatementLine> {
        // The comparison is between texts: a stored " 12 " matches 12, but "012" does not. Among
        // rows with the same number the one stored first wins.
        auto st =
            open(Database::Mode::ReadOnly)
                .prepare(kSelectLines + QStringLiteral("WHERE TRIM(LINE_NO) = :no ORDER BY rowid LIMIT 1"));
        st.bind(QStringLiteral("no"), QString::number(lineNo));
        if (!st.next())
            return Error::noCurrentRecord();
        StatementLine out = readLine(st);
        // Ends the read once the row has been copied, as the statement has not been stepped to its
        // end.
        st.reset();
        return out;
    });
}

Result<StatementLine> StandardUncertRepository::addLine() {
    return guarded<StatementLine>([&]() -> Result<StatementLine> {
        Database& db = open(Database::Mode::ReadWrite);
        auto t = db.transaction(); // a write transaction from its start: the file's lock
        // Stays 0 for an empty table, so the first line is numbered 0.
        int next = 0;
        {
            // The row stored last decides, not the highest number: rows numbered 0, 1, 7, 3 in
            // stored order give 4.
            auto last = db.prepare(QStringLiteral("SELECT LINE_NO FROM PREDEFINED_UNCERTAINTIES "
                                                  "ORDER BY rowid DESC LIMIT 1"));
            if (last.next()) {
                const QString lastNo = last.text(0).trimmed();
                last.reset();
                // A last number with no line number after it gives no next line: nothing is added.
                const auto number = common::text::ReadStoredNumber(lastNo).truncated<int>(kLinesWithANext);
                // "9998" still gives 9999, while "9999" is refused because 10000 has no four-digit
                // code. The return comes before the commit and before the INSERT, so the table is
                // unchanged.
                if (!number)
                    return Error::refused(
                        QStringLiteral("LINE_NO"),
                        common::text::unusableNumberText(QStringLiteral("the last statement line"),
                                                         QStringLiteral("LINE_NO"), lastNo, kLinesWithANext));
                next = *number + 1;
            }
        }
        // Title and statement stay Null both in the new row and in the returned record.
        StatementLine out;
        out.LINE_NO = QString::number(next);
        db.prepare(QStringLiteral("INSERT INTO PREDEFINED_UNCERTAINTIES (LINE_NO) VALUES (:no)"))
            .bind(QStringLiteral("no"), out.LINE_NO)
            .exec();
        t.commit();
        return out;
    });
}

Status StandardUncertRepository::store(int lineNo, const Text& description, const Text& statement) {
    return guarded<Done>([&]() -> Status {
        auto st = open(Database::Mode::ReadWrite)
                      .prepare(QStringLiteral("UPDATE PREDEFINED_UNCERTAINTIES SET LINE_DESCRIPTION = :d, "
                                              "UNCERT = :u WHERE TRIM(LINE_NO) = :no"));
        // Both fields are written each time, so a caller changing only the title must pass the
        // present statement too, or it is replaced by Null.
        st.bind(QStringLiteral("d"), nullWhenEmpty(description))
            .bind(QStringLiteral("u"), nullWhenEmpty(statement))
            .bind(QStringLiteral("no"), QString::number(lineNo))
            .exec();
        // The count is of rows matched by the WHERE clause, so 0 means that no row has this
        // number.
        if (st.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return done();
    });
}

// Finds a line by its title and gives its code. Only the stored title is trimmed, so blanks around
// `description` prevent a match.
QString StandardUncertRepository::LookupUncertLine(const QString& description) {
    auto found = guarded<QString>([&]() -> Result<QString> {
        auto st = open(Database::Mode::ReadOnly)
                      .prepare(QStringLiteral(
                          "SELECT LINE_NO FROM PREDEFINED_UNCERTAINTIES "
                          "WHERE LOWER(TRIM(LINE_DESCRIPTION)) = LOWER(:d) ORDER BY rowid LIMIT 1"));
        st.bind(QStringLiteral("d"), description);
        if (!st.next())
            return noLineCode();
        // A line number no line code can hold names no line.
        const auto number = common::text::ReadStoredNumber(st.text(0)).truncated<int>(kLineNumbers);
        st.reset();
        // A stored "12" gives "0012"; a number above 9999 gives "----" instead of a shortened code
        // that would name another line.
        return number ? lineCode(*number) : noLineCode();
    });
    // An error ends as "----" too, so a caller that must tell an unreadable file from an unknown
    // title has to call check() as well.
    return found.value_or(noLineCode());
}

} // namespace common::repositories
