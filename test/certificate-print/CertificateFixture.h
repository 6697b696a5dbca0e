/*
 * Builds test data one row at a time: the unit, certificate and result helpers put their key
 * columns ahead of the caller's extra fields and pass the list to add(), which inserts it. Nothing
 * here checks that rows of different tables agree, so a test must repeat the same Inst_ID and
 * Cert_No itself.
 */
#pragma once
// A results database in a temporary folder with certificates written row by row, as the
// run program's save leaves them.

#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace certtest {

using Fields = std::vector<std::pair<QString, QVariant>>;

class CertificateFixture : public ::testing::Test {
public:
    // Declared before connections, so it is destroyed after them.
    testsupport::TempDir dir;
    common::repositories::Connections connections;

    // A derived fixture that overrides this must call it before adding rows.
    void SetUp() override { ASSERT_TRUE(common::schema::CreateResultsDatabase(dir.path()).ok); }

    common::repositories::ResultsRepository repo() {
        return common::repositories::ResultsRepository(connections, dir.path());
    }
    void add(const QString& table, const Fields& values) {
        auto db = common::schema::openDatabase(dir.path(), common::schema::kResultsDatabaseFile);
        common::schema::insertRow(db, table, values);
    }
    void unit(const QString& id, const Fields& more = {}) {
        Fields f{{"Inst_ID", id}};
        // Appended, not merged: a column named again in more appears twice.
        f.insert(f.end(), more.begin(), more.end());
        add(QStringLiteral("Instruments"), f);
    }
    void certificate(const QString& id, int ref, const QVariant& certNo, const Fields& more = {}) {
        Fields f{{"Inst_ID", id}, {"Cal_Ref", ref}, {"Cert_No", certNo}};
        f.insert(f.end(), more.begin(), more.end());
        add(QStringLiteral("Calibrations"), f);
    }
    void result(const QString& id, const QString& certNo, int testNo, const Fields& more = {}) {
        Fields f{{"Inst_ID", id}, {"Cert_No", certNo}, {"Test_No", testNo}};
        f.insert(f.end(), more.begin(), more.end());
        add(QStringLiteral("Results"), f);
    }
};

} // namespace certtest
