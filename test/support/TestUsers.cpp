/*
 * Creates the user database, opens it at the path the creation returned and inserts three fixed
 * users. The ASSERT checks leave the function at the first failure, but the calling test runs on
 * unless it looks for a fatal failure.
 */
#include "TestUsers.h"

#include "common/db/Database.h"
#include "common/schema/Creators.h"
#include "common/users/PasswordHash.h"

#include <gtest/gtest.h>
#include <QVariant>
#include <tuple>
#include <vector>

namespace testsupport {

void makeThreeUsers(const QString& certificatesFolder) {
    const auto made = common::schema::CreateUserDatabase(certificatesFolder);
    ASSERT_TRUE(made.ok) << made.message.toStdString();
    common::db::Database db = common::db::Database::open(made.path);
    // Hashed before the first insert, so that a failure here leaves no user row behind.
    const auto hashed = common::users::hashPassword(QString::fromLatin1(kAnnaPasswordText));
    ASSERT_TRUE(hashed.has_value());
    // An empty QVariant is stored as Null, which is how a user has no password.
    const std::vector<std::tuple<int, QString, QString, QVariant>> rows{
        {1, QStringLiteral("ANNA"), QStringLiteral("ADMINISTRATOR"), *hashed},
        {2, QStringLiteral("EDDY"), QStringLiteral("ENGINEER"), QVariant()},
        {3, QStringLiteral("OLGA"), QStringLiteral("OPERATOR"), QVariant()}};
    for (const auto& [id, name, level, password] : rows) {
        db.query(QStringLiteral("INSERT INTO \"User\" (ID, UserName, UserLevel, Password) "
                                "VALUES (:id, :name, :level, :pw)"))
            .bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("name"), name)
            .bind(QStringLiteral("level"), level)
            .bind(QStringLiteral("pw"), password)
            .exec();
    }
}

} // namespace testsupport
