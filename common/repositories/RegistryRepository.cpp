#include "common/repositories/RegistryRepository.h"

#include "common/db/Statement.h"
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
    return setField(procedure, QStringLiteral("[Stock Code]"), code ? QVariant(*code) : QVariant());
}

Status RegistryRepository::setVersion(const QString& procedure, const QString& version) {
    return setField(procedure, QStringLiteral("VERSION"), version);
}

Status RegistryRepository::setField(const QString& procedure, const QString& quotedField,
                                    const QVariant& value) {
    return guarded<Done>([&]() -> Status {
        db::Query q =
            connections_.open(folder_, schema::kRegistryFile, mode_)
                .query(QStringLiteral("UPDATE INSTINFO SET %1 = :c WHERE TRIM(PROCEDURE) = TRIM(:p)")
                           .arg(quotedField));
        q.bind(QStringLiteral("c"), value).bind(QStringLiteral("p"), procedure).exec();
        if (q.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return Done{};
    });
}

} // namespace common::repositories
