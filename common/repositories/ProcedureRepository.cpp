#include "common/repositories/ProcedureRepository.h"

#include "common/db/Statement.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Reading.h"

namespace common::repositories {

using db::Database;
using db::DbError;

namespace {

bool containsName(const QStringList& names, QStringView name) {
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList columnsOf(const db::Statement& st) {
    QStringList names;
    for (int i = 0; i < st.columnCount(); ++i)
        names << st.columnName(i);
    return names;
}

} // namespace

bool ProcedureModel::hasInstrumentInformationField(QStringView name) const {
    return containsName(instrumentInformationFields, name);
}

bool ProcedureModel::hasTestInformationField(QStringView name) const {
    return containsName(testInformationFields, name);
}

ProcedureRepository::ProcedureRepository(Connections& connections, QString folder, Database::Mode mode)
    : connections_(connections), folder_(std::move(folder)), mode_(mode) {}

std::optional<QString> ProcedureRepository::file(const QString& procName) const {
    return fileIn(folder_, procName);
}

std::optional<QString> ProcedureRepository::fileIn(const QString& folder, const QString& procName) {
    const QString name = procName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return std::nullopt;
    return files::resolve(files::fromStoredPath(folder), name + QStringLiteral(".mdb"));
}

Result<ProcedureModel> ProcedureRepository::load(const QString& procName) {
    const auto path = file(procName);
    if (!path) {
        Error e;
        e.kind = Failure::NotFound;
        e.dbKind = DbError::Kind::Missing;
        e.message = QStringLiteral("File not found: %1.mdb").arg(procName);
        return e;
    }
    return guarded<ProcedureModel>([&] {
        Database& db = connections_.openPath(*path, mode_);
        ProcedureModel model;
        model.ProcName = procName;
        model.Path = *path;
        {
            auto tests = detail::prepareOn(
                db, QStringLiteral("TEST_INFORMATION"),
                QStringLiteral("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER ASC, rowid ASC"));
            model.testInformationFields = columnsOf(tests);
            {
                // The number of tests, so that the records are made in place once (a hint:
                // a test added between the two statements is still read).
                auto count = db.prepare(QStringLiteral("SELECT count(*) FROM TEST_INFORMATION"));
                if (count.next())
                    model.TEST_INFORMATION.reserve(static_cast<size_t>(count.integer(0)));
            }
            detail::readAll(tests, model.TEST_INFORMATION);
        }
        {
            auto header = detail::prepareOn(
                db, QStringLiteral("INSTRUMENT_INFORMATION"),
                QStringLiteral("SELECT * FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1"));
            model.instrumentInformationFields = columnsOf(header);
            model.INSTRUMENT_INFORMATION = detail::readFirst<InstrumentInformation>(header);
        }
        return model;
    });
}

Status ProcedureRepository::stampUse(const QString& procName, const QString& date) {
    return writeHeaderField(procName, QStringLiteral("\"SPARE(5)\""), date);
}

Status ProcedureRepository::writeHeaderField(const QString& procName, const QString& quotedField,
                                             const QString& value) {
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.openPath(*path, mode_);
        auto st =
            db.prepare(QStringLiteral("UPDATE INSTRUMENT_INFORMATION SET ") + quotedField +
                       QStringLiteral(" = :v WHERE rowid = "
                                      "(SELECT rowid FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1)"));
        st.bind(QStringLiteral("v"), value).exec();
        if (st.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return done();
    });
}

Status ProcedureRepository::writeUncertainties(const QString& procName,
                                               const std::vector<std::pair<int, QString>>& byPosition) {
    const auto path = file(procName);
    if (!path)
        return Error::noCurrentRecord();
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.openPath(*path, mode_);
        auto t = db.transaction();
        std::vector<qint64> rows;
        {
            auto order = db.prepare(
                QStringLiteral("SELECT rowid FROM TEST_INFORMATION ORDER BY TEST_NUMBER ASC, rowid ASC"));
            order.exec();
            while (order.next())
                rows.push_back(order.integer(0));
            order.reset();
        }
        auto update =
            db.prepare(QStringLiteral("UPDATE TEST_INFORMATION SET UNCERTAINTIES = :u WHERE rowid = :r"));
        for (const auto& [position, value] : byPosition) {
            if (position < 0 || static_cast<size_t>(position) >= rows.size())
                continue;
            update.bind(QStringLiteral("u"), value)
                .bind(QStringLiteral("r"), rows[static_cast<size_t>(position)]);
            update.exec();
        }
        t.commit();
        return done();
    });
}

Status ProcedureRepository::writeNotes(const QString& procName, const QString& notes) {
    return writeHeaderField(procName, QStringLiteral("Notes"), notes);
}

Status ProcedureRepository::writeVersion(const QString& procName, const QString& version) {
    return writeHeaderField(procName, QStringLiteral("VERSION_NUMBER"), version);
}

} // namespace common::repositories
