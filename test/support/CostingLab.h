#pragma once
// The procedure costings' laboratory: registered procedures with stock codes, and a small
// stock catalogue with a category of each kind the product picker shows (one with the
// standard price column, one without, one without items), a 40-character stock code and an
// item without prices.

#include "common/repositories/Connections.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Creators.h"
#include "StenrowFixture.h"

#include <gtest/gtest.h>

namespace testsupport {

inline const QString kLongStockCode = QStringLiteral("CAL-ANALYSER-0123456789-ABCDEFGHIJ-XYZ12"); // 40

class CostingFixture : public stenrowtest::StenrowFixture {
public:
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLabWithRegistry();
        ctx.Paths.ProcPath = procedures();
        ctx.Paths.DataPath = programs();
    }

    // Registers procedure `number` with its version and stock code (nullopt: Null).
    void registerProcedure(int number, const QString& model, const QString& version,
                           const common::repositories::Text& stockCode = std::nullopt) {
        ASSERT_TRUE(common::schema::RegisterProcedure(procedures(), number, model, QStringLiteral("Maker"),
                                                      QStringLiteral("Description of %1").arg(model), version)
                        .ok);
        if (stockCode) {
            ASSERT_TRUE(registry().setStockCode(QString::number(number), stockCode).ok());
        }
    }

    common::repositories::RegistryRepository registry() {
        return common::repositories::RegistryRepository(otherProgram, procedures(),
                                                        common::db::Database::Mode::ReadWrite);
    }
    // The Stock Code stored for a procedure, read as another program would.
    QString storedCode(int number) {
        const auto code = registry().stockCode(QString::number(number));
        EXPECT_TRUE(code.ok());
        return code.ok() ? code->value_or(QStringLiteral("(Null)")) : QString();
    }

    // The catalogue in <root>/Stock, named in the context.
    void makeStock() {
        common::schema::StockContent c;
        c.categories = {
            {QStringLiteral("Calibration : Analysers"), QStringLiteral("Analysers"), QStringLiteral("4000")},
            {QStringLiteral("Calibration - Meters"), QStringLiteral("Meters"), QStringLiteral("4001")},
            {QStringLiteral("Calibration : Empty"), QStringLiteral("None yet"), QStringLiteral("4002")},
            {QStringLiteral("Spare Parts"), QStringLiteral("Parts"), QStringLiteral("5000")}};
        c.items = {{kLongStockCode, QStringLiteral("Spectrum analyser calibration"),
                    QStringLiteral("Calibration : Analysers"), 250.0, 250.0, 180.5, 180.5},
                   {QStringLiteral("CAL-SCOPE"), QStringLiteral("Scope calibration"),
                    QStringLiteral("Calibration : Analysers"), QVariant(), QVariant(), QVariant(),
                    QVariant()},
                   {QStringLiteral("CAL-DMM"), QStringLiteral("Multimeter calibration"),
                    QStringLiteral("Calibration - Meters"), 95.0, 95.0, 70.0, 70.0},
                   {QStringLiteral("F1A"), QStringLiteral("Fuse"), QStringLiteral("Spare Parts"), 0.75, 0.75,
                    0.75, 0.75}};
        const QString folder = at(QStringLiteral("Stock"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(common::schema::CreateStockDatabase(folder, c).ok);
        ctx.StockDbFile = folder + QStringLiteral("/StockDB.mdb");
    }

    common::repositories::Connections otherProgram;
};

} // namespace testsupport
