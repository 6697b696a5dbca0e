#pragma once
// A laboratory whose setup database has a server copy under the certificates root, holding
// its own details of slot 03.

#include "setup/app/BramikFixture.h"

namespace bramiktest {

class ServerCopyFixture : public BramikFixture {
protected:
    void SetUp() override {
        BramikFixture::SetUp();
        makeLab();
        ASSERT_TRUE(QDir().mkpath(root + "/Server/Programs"));
        ASSERT_TRUE(common::schema::CreateSetupFile(root + "/Server/Programs").ok);
        serverDb().exec("UPDATE TRACEABILITY SET INST_DESCRIPTION = '8600 Oscilloscope Calibrator', "
                        "SERIAL_NO = 'SRV-8600' WHERE INST_NO = '03'");
    }
    common::db::Database localDb() { return common::db::Database::open(programs() + "/ZynInit.MDB"); }
    common::db::Database serverDb() {
        return common::db::Database::open(root + "/Server/Programs/ZynInit.MDB");
    }
    QString serverResults() const { return root + "/Server/Certificates"; }
};

} // namespace bramiktest
