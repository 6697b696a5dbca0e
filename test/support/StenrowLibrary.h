#pragma once
// A procedure library for the editor's tests: procedures made as the editor makes them (the
// database with its header row, the registry row, optionally a prompt folder with a file),
// registry rows of any content, and what the library holds afterwards.

#include "common/db/Database.h"
#include "common/repositories/Connections.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QVariant>
#include <vector>

namespace stenrowtest {

struct LibraryProcedure {
    int number = 0;
    QString description;
    QString manufacturer;
    QString model;
    QString version = QStringLiteral("1.0");
    std::optional<QString> stockCode;
    bool promptFile = false; // a prompt folder holding "pic1.bmp"
};

// Makes procN.MDB with its INSTRUMENT_INFORMATION row and registers it.
inline void addProcedure(const QString& procPath, const LibraryProcedure& p) {
    const auto created = common::schema::CreateProcedureDB(procPath, p.number);
    ASSERT_TRUE(created.outcome.ok) << created.outcome.message.toStdString();
    {
        auto db = common::schema::openProcedureDatabase(procPath, p.number);
        common::schema::insertRow(db, QStringLiteral("INSTRUMENT_INFORMATION"),
                                  {{QStringLiteral("INSTRUMENT_DESCRIPTION"), p.description},
                                   {QStringLiteral("MANUFACTURER"), p.manufacturer},
                                   {QStringLiteral("MODEL_NUMBER"), p.model}});
    }
    const auto registered = common::schema::RegisterProcedure(procPath, p.number, p.model, p.manufacturer,
                                                              p.description, p.version, p.stockCode);
    ASSERT_TRUE(registered.ok) << registered.message.toStdString();
    if (p.promptFile) {
        const QString folder =
            stenrow::promptFolderFor(procPath, p.model, QStringLiteral("proc%1").arg(p.number));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile f(folder + QStringLiteral("/pic1.bmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM");
    }
}

// A registry row as given (invalid QVariant: Null), without a database.
inline void addRegistryRow(const QString& procPath, const QVariant& procedure, const QVariant& description,
                           const QVariant& manufacturer, const QVariant& model, const QVariant& version,
                           const QVariant& idNumber = {}) {
    auto db = common::schema::openDatabase(procPath, common::schema::kRegistryFile);
    common::schema::insertRow(db, QStringLiteral("INSTINFO"),
                              {{QStringLiteral("PROCEDURE"), procedure},
                               {QStringLiteral("DESCRIPTION"), description},
                               {QStringLiteral("MANUFACTURER"), manufacturer},
                               {QStringLiteral("MODEL"), model},
                               {QStringLiteral("VERSION"), version},
                               {QStringLiteral("IDNUMBER"), idNumber}});
}

// Every registry row, in stored order.
inline std::vector<common::repositories::RegistryRecord> registryRows(const QString& procPath) {
    common::repositories::Connections connections;
    common::repositories::RegistryRepository registry(connections, procPath);
    auto rows = registry.find({}, common::repositories::RegistryOrder::Procedure);
    EXPECT_TRUE(rows.ok());
    return rows.ok() ? *rows : std::vector<common::repositories::RegistryRecord>{};
}

// The registry row of procedure `number` (the first, where two rows share it); a failure of
// the test, and an empty row, when there is none.
inline common::repositories::RegistryRecord registryRow(const QString& procPath, int number) {
    for (const auto& row : registryRows(procPath))
        if (row.PROCEDURE == QString::number(number))
            return row;
    ADD_FAILURE() << "no registry row of procedure " << number;
    return {};
}

// The registered numbers, in numeric order.
inline std::vector<QString> registeredNumbers(const QString& procPath) {
    std::vector<QString> out;
    for (const auto& row : registryRows(procPath))
        out.push_back(row.PROCEDURE.value_or(QStringLiteral("<null>")));
    return out;
}

// The names in the procedures folder (files and folders, hidden ones too), sorted.
inline QStringList folderEntries(const QString& procPath) {
    return QDir(procPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace stenrowtest
