#include "common/repositories/RegistryRepository.h"

#include "common/db/Statement.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Reading.h"
#include "common/schema/Schema.h"

namespace common::repositories {

using db::Database;

RegistryRepository::RegistryRepository(Connections& connections, QString folder, Database::Mode mode)
    : connections_(connections), folder_(std::move(folder)), mode_(mode) {}

Status RegistryRepository::check() {
    return guarded<Done>([&] {
        connections_.open(folder_, schema::kRegistryFile, mode_);
        return Done{};
    });
}

QString RegistryRepository::certificateTypeCondition(const QString& certificateType) {
    static const QString suffix = QStringLiteral("UPPER(SUBSTR(TRIM(VERSION), -2))");
    const QString t = certificateType.trimmed().toUpper();
    QString wanted;
    if (t == QLatin1String("B"))
        wanted = QStringLiteral("/N");
    else if (t == QLatin1String("C"))
        wanted = QStringLiteral("/C");
    else if (t == QLatin1String("D"))
        wanted = QStringLiteral("/E");
    else if (t == QLatin1String("E"))
        wanted = QStringLiteral("/T");
    if (wanted.isEmpty())
        return QStringLiteral("(VERSION IS NULL OR ") + suffix +
               QStringLiteral(" NOT IN ('/N', '/C', '/E', '/T'))");
    return QStringLiteral("(VERSION IS NOT NULL AND ") + suffix + QStringLiteral(" = '") + wanted +
           QStringLiteral("')");
}

Result<std::vector<RegistryRecord>> RegistryRepository::search(const RegistrySearch& search) {
    // The field condition; the typed text is only ever bound.
    QString fieldCondition;
    QString boundValue;
    const auto patternOn = [&](const QString& field) {
        const auto c = db::likeCondition(field, QStringLiteral("p"), search.text);
        // likeCondition names the plain field first; the registry's texts are compared trimmed.
        QString sql = c.sql;
        if (sql.startsWith(field))
            sql = QStringLiteral("TRIM(") + field + QStringLiteral(")") + sql.mid(field.size());
        fieldCondition = sql;
        boundValue = c.value;
    };
    switch (search.field) {
    case RegistryField::Manufacturer:
        patternOn(QStringLiteral("MANUFACTURER"));
        break;
    case RegistryField::Description:
        patternOn(QStringLiteral("DESCRIPTION"));
        break;
    case RegistryField::Model:
        patternOn(QStringLiteral("MODEL"));
        break;
    case RegistryField::Procedure:
        fieldCondition = QStringLiteral("TRIM(PROCEDURE) = :p");
        boundValue = search.text;
        break;
    case RegistryField::All:
        break;
    }
    QString where = certificateTypeCondition(search.certificateType);
    if (!fieldCondition.isEmpty())
        where = fieldCondition + QStringLiteral(" AND ") + where;
    const QString sql =
        QStringLiteral("SELECT PROCEDURE, MANUFACTURER, MODEL, DESCRIPTION, VERSION FROM INSTINFO WHERE ") +
        where + QStringLiteral(" ORDER BY Val(PROCEDURE), rowid");
    return guarded<std::vector<RegistryRecord>>([&] {
        auto st = connections_.open(folder_, schema::kRegistryFile, mode_).prepare(sql);
        if (!fieldCondition.isEmpty())
            st.bind(QStringLiteral("p"), boundValue);
        return detail::readAll<RegistryRecord>(st);
    });
}

Result<Text> RegistryRepository::stockCode(const QString& procedure) {
    return guarded<Text>([&]() -> Result<Text> {
        auto st =
            connections_.open(folder_, schema::kRegistryFile, mode_)
                .prepare(QStringLiteral("SELECT [Stock Code] FROM INSTINFO WHERE TRIM(PROCEDURE) = TRIM(:p) "
                                        "ORDER BY rowid LIMIT 1"));
        st.bind(QStringLiteral("p"), procedure);
        if (!st.next())
            return Error::noCurrentRecord();
        Text code = st.optionalText(0);
        st.reset();
        return code;
    });
}

Status RegistryRepository::setStockCode(const QString& procedure, const Text& code) {
    return guarded<Done>([&]() -> Status {
        db::Query q = connections_.open(folder_, schema::kRegistryFile, mode_)
                          .query(QStringLiteral(
                              "UPDATE INSTINFO SET [Stock Code] = :c WHERE TRIM(PROCEDURE) = TRIM(:p)"));
        q.bind(QStringLiteral("c"), code ? QVariant(*code) : QVariant())
            .bind(QStringLiteral("p"), procedure)
            .exec();
        if (q.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return Done{};
    });
}

Result<std::vector<RegistryRecord>> RegistryRepository::rows() {
    return guarded<std::vector<RegistryRecord>>([&] {
        db::Database& db = connections_.open(folder_, schema::kRegistryFile, mode_);
        auto st = detail::prepareOn(db, QString(schema::kRegistryTable),
                                    QStringLiteral("SELECT * FROM INSTINFO ORDER BY rowid"));
        std::vector<RegistryRecord> out;
        detail::readAll(st, out);
        return out;
    });
}

Status RegistryRepository::updateEntry(const QString& procedure, const RegistryRecord& entry) {
    const auto path = files::resolve(files::fromStoredPath(folder_), schema::kRegistryFile);
    if (!path)
        return Error::from(db::DbError(db::DbError::Kind::Missing,
                                       QStringLiteral("File not found: %1").arg(schema::kRegistryFile)));
    QString lockError;
    const auto lock = files::FileLock::acquire(*path, &lockError);
    if (!lock) {
        Error e;
        e.message = lockError;
        return e;
    }
    const auto value = [](const Text& t) {
        return t ? QVariant(*t) : QVariant(QMetaType::fromType<QString>());
    };
    return guarded<Done>([&]() -> Status {
        db::Query q = connections_.open(folder_, schema::kRegistryFile, mode_)
                          .query(QStringLiteral("UPDATE INSTINFO SET DESCRIPTION = :d, MANUFACTURER = :m, "
                                                "MODEL = :o, VERSION = :v, IDNUMBER = :i, [Stock Code] = :s "
                                                "WHERE TRIM(PROCEDURE) = TRIM(:p)"));
        q.bind(QStringLiteral("d"), value(entry.DESCRIPTION))
            .bind(QStringLiteral("m"), value(entry.MANUFACTURER))
            .bind(QStringLiteral("o"), value(entry.MODEL))
            .bind(QStringLiteral("v"), value(entry.VERSION))
            .bind(QStringLiteral("i"), value(entry.IDNUMBER))
            .bind(QStringLiteral("s"), value(entry.Stock_Code))
            .bind(QStringLiteral("p"), procedure)
            .exec();
        if (q.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return Done{};
    });
}

} // namespace common::repositories
