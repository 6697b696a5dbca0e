// The test editor's writer: the changed fields of the test on screen, written into its row
// of TEST_INFORMATION in one transaction.
#include "common/repositories/ProcedureRepository.h"

#include "common/db/Statement.h"

#include <algorithm>

namespace common::repositories {

using db::Database;
using db::DbError;

namespace {

// Separate from the hook of the insert and delete, so the two can be set independently.
TestWriteFaultHook& testWriteFaultHook() {
    static TestWriteFaultHook hook;
    return hook;
}

// Called ahead of the step it names; a false answer from the hook throws, and the transaction is
// left without a commit.
void step(TestWriteStep s) {
    if (testWriteFaultHook() && !testWriteFaultHook()(s))
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("Injected failure of test write step %1").arg(int(s)));
}

} // namespace

void ProcedureRepository::setTestWriteFaultHook(TestWriteFaultHook hook) {
    testWriteFaultHook() = std::move(hook);
}

// Checks the changes first, building one assignment for each, then opens the transaction, makes
// sure exactly one row has the number and updates it with a single statement. A refused field
// therefore stops the whole write, the valid fields included.
Status ProcedureRepository::writeTestFields(const QString& procName, int testNumber,
                                            const TestChanges& changes) {
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.openPath(*path, mode_);
        // Only fields the file has reach the SQL, in their stored spelling; every value is
        // checked against its width before anything is written.
        const auto fields = db.fields(QStringLiteral("TEST_INFORMATION"));
        QStringList assignments;
        for (size_t i = 0; i < changes.size(); ++i) {
            const auto& [name, value] = changes[i];
            // A plain reference for the lambda to capture, since not every compiler accepts
            // capturing a structured binding.
            const QString& wanted = name;
            const auto known = std::find_if(fields.begin(), fields.end(), [&wanted](const db::FieldInfo& f) {
                return f.name.compare(wanted, Qt::CaseInsensitive) == 0;
            });
            if (known == fields.end())
                return Error::refused(name, QStringLiteral("The procedure has no field '%1'.").arg(name));
            // Null passes, and a width of 0 or less sets no limit. A width of 10 accepts 10
            // characters and refuses 11; size() counts UTF-16 units.
            if (value && known->width > 0 && value->size() > known->width)
                return Error::refused(known->name,
                                      QStringLiteral("%1 holds at most %2 characters; '%3' is longer.")
                                          .arg(known->name)
                                          .arg(known->width)
                                          .arg(*value));
            // The parameter is numbered by the position in `changes`; the binding loop below must
            // walk the same positions.
            assignments << QStringLiteral("\"%1\" = :v%2").arg(known->name).arg(i);
        }
        auto t = db.transaction();
        auto count =
            db.prepare(QStringLiteral("SELECT count(*) FROM TEST_INFORMATION WHERE TEST_NUMBER = :n"));
        count.bind(QStringLiteral("n"), testNumber);
        const qint64 rows = count.next() ? count.integer(0) : 0;
        count.reset();
        // The UPDATE selects by number, so the number must belong to exactly one row; otherwise
        // several tests would receive the same values.
        if (rows == 0)
            return Error::noCurrentRecord();
        if (rows > 1)
            return Error::refused(QStringLiteral("TEST_NUMBER"),
                                  QStringLiteral("More than one test is numbered %1.").arg(testNumber));
        step(TestWriteStep::Fields);
        // Without changes the statement would have an empty SET list, which is not valid SQL. The
        // row check above has still been made.
        if (!assignments.isEmpty()) {
            auto st = db.prepare(QStringLiteral("UPDATE TEST_INFORMATION SET ") + assignments.join(u", ") +
                                 QStringLiteral(" WHERE TEST_NUMBER = :n"));
            // A nullopt is bound as a Null of string type and clears the field.
            for (size_t i = 0; i < changes.size(); ++i)
                st.bind(QStringLiteral("v%1").arg(i), changes[i].second
                                                          ? QVariant(*changes[i].second)
                                                          : QVariant(QMetaType::fromType<QString>()));
            st.bind(QStringLiteral("n"), testNumber);
            st.exec();
        }
        step(TestWriteStep::Commit);
        t.commit();
        return done();
    });
}

} // namespace common::repositories
