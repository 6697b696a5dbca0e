#pragma once
// A temporary folder holding the suite's databases, made by the schema module, and one
// Connections for the repositories of a test.

#include "common/repositories/Connections.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <utility>
#include <vector>

namespace repotest {

using namespace common;
using Values = std::vector<std::pair<QString, QVariant>>;

class RepoFixture : public ::testing::Test {
public:
    testsupport::TempDir dir;
    repositories::Connections connections;

    // Adds a row to a table of `file` in the folder, through a connection of its own (as
    // another program would).
    void insert(const QString& file, const QString& table, const Values& values) {
        auto db = schema::openDatabase(dir.path(), file);
        schema::insertRow(db, table, values);
    }
    void exec(const QString& file, const QString& sql) {
        auto db = schema::openDatabase(dir.path(), file);
        db.exec(sql);
    }
    // A file that is not a database under `name`.
    void writeForeign(const QString& name) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a database file at all, just text");
    }
};

// Keys that must reach the engine as values only: quotes, wildcards of SQL and of the
// Access engine, a statement terminator.
inline const QStringList& awkwardKeys() {
    static const QStringList keys{QStringLiteral("O'Brien"),
                                  QStringLiteral("A%"),
                                  QStringLiteral("A_1"),
                                  QStringLiteral("A*"),
                                  QStringLiteral("A?"),
                                  QStringLiteral("#1"),
                                  QStringLiteral("x'; DROP TABLE Instruments; --"),
                                  QStringLiteral("\"q\"")};
    return keys;
}

} // namespace repotest
