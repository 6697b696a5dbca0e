#pragma once
// A laboratory for the header editor and the statements editor: the Stenrow fixture's lab
// with its registry, the statements file and procedures made as the editor makes them.

#include "common/db/Database.h"
#include "common/schema/Creators.h"
#include "StenrowFixture.h"

#include <utility>
#include <vector>

namespace stenrowtest {

class HeaderLab : public StenrowFixture {
public:
    using Values = std::vector<std::pair<QString, QVariant>>;

    void SetUp() override {
        StenrowFixture::SetUp();
        makeLabWithRegistry();
        ASSERT_TRUE(common::schema::CreateStandardUncerts(programs()).ok);
        ctx.Paths = common::settings::LabPaths{programs(), certificates(), procedures()};
    }

    // A registered procedure `number` whose header holds `header`.
    void addProcedure(int number, const Values& header, bool registered = true) {
        ASSERT_TRUE(common::schema::CreateProcedureDB(procedures(), number).outcome.ok);
        auto db = common::schema::openDatabase(procedures(), QStringLiteral("proc%1.MDB").arg(number));
        common::schema::insertRow(db, QStringLiteral("INSTRUMENT_INFORMATION"), header);
        if (registered) {
            ASSERT_TRUE(
                common::schema::RegisterProcedure(procedures(), number, "M", "Maker", "Meter", "1.00").ok);
        }
    }
    // One field of a procedure's header row, or of its tests (as text, "" for Null).
    QVariant headerField(int number, const QString& field) {
        auto db = common::schema::openDatabase(procedures(), QStringLiteral("proc%1.MDB").arg(number));
        return db.scalar(
            QStringLiteral("SELECT \"%1\" FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1").arg(field));
    }
    int countIn(const QString& folderFile, const QString& sql) {
        auto db = common::db::Database::open(folderFile);
        return db.scalar(sql).toInt();
    }
    QString procFile(int number) const { return procedures() + QStringLiteral("/proc%1.MDB").arg(number); }
    QString registryFile() const { return procedures() + QStringLiteral("/Qref.MDB"); }
    // Title and statement of a statement line.
    void setStatement(int lineNo, const QString& title) {
        auto db = common::schema::openDatabase(programs(), QStringLiteral("StandardUncerts.MDB"));
        db.exec(QStringLiteral("UPDATE PREDEFINED_UNCERTAINTIES SET LINE_DESCRIPTION = '%1', UNCERT = 'u' "
                               "WHERE LINE_NO = '%2'")
                    .arg(title)
                    .arg(lineNo));
    }
};

} // namespace stenrowtest
