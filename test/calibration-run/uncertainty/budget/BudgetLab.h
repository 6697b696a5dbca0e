/*
 * Builds a complete set of laboratory files in a temporary folder for each test and hands out
 * calculators that work on them. SetUp makes the folders first, then the setup file, the
 * uncertainty files of the two standards and the template, because the later rows go into files
 * made by the earlier steps. A test then changes rows through the helpers and asks for a
 * calculator, which shares the connections, folders and scripted dialogs of the fixture.
 */
#pragma once
// A small laboratory for uncertainty budgets: two standards, their uncertainty files and
// the template "DCV Source", with helpers to write rows and build a calculator.
#include "calibration-run/uncertainty/budget/Budget.h"
#include "common/schema/Creators.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <array>
#include <gtest/gtest.h>
#include <QDir>

namespace budgettest {

using common::repositories::TestInformation;
using runval::uncertainty::BudgetFolders;
using runval::uncertainty::UncertaintyCalculator;
using Values = std::vector<std::pair<QString, QVariant>>;

inline TestInformation testOf(const char* type, const char* function, const char* value) {
    TestInformation t;
    t.TEST_TYPE = QString::fromLatin1(type);
    t.TEST_FUNCTION = QString::fromLatin1(function);
    t.TEST_VALUE = QString::fromLatin1(value);
    t.NUMBER_OF_DECIMAL_PLACES = QStringLiteral("3");
    return t;
}

// A laboratory with two standards: slot 01 "8441A Calibrator" (automatic lines) and slot
// 23 "Std/Ref" (its file "Std_Ref.MDB"), and the template "DCV Source".
class BudgetLab : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the connections declared after the folder are
    // gone before the folder that holds their files.
    testsupport::TempDir dir;
    common::repositories::Connections databases;
    testsupport::ScriptedDialogs dialogs;
    BudgetFolders folders;

    // A failed assertion here keeps the test body from running, so no test works on half a
    // laboratory.
    void SetUp() override {
        for (const char* f : {"Programs", "Certificates", "Uncertainties", "Uncertainty Templates"})
            ASSERT_TRUE(QDir().mkpath(dir.file(f)));
        folders = {dir.file("Programs"), dir.file("Certificates"), dir.file("Uncertainties"),
                   dir.file("Uncertainty Templates")};
        ASSERT_TRUE(common::schema::CreateSetupFile(folders.dataPath).ok);
        // An UPDATE changes existing rows only, so it relies on the new setup file already having
        // a row for slot 01. Slot 23 has to be inserted.
        exec(folders.dataPath, "ZynInit.MDB",
             "UPDATE TRACEABILITY SET INST_DESCRIPTION = '8441A Calibrator', "
             "Location = 'L' WHERE INST_NO = '01'");
        insert(folders.dataPath, "ZynInit.MDB", "TRACEABILITY",
               {{"INST_NO", "23"}, {"INST_DESCRIPTION", "Std/Ref"}, {"Location", "L"}, {"VALUE", "10V"}});
        ASSERT_TRUE(
            common::schema::CreateUncertaintyFile(folders.uncertaintiesFolder, "8441A Calibrator").ok);
        // The slash of Std/Ref cannot stand in a file name, so the file carries an underscore
        // instead.
        ASSERT_TRUE(common::schema::CreateUncertaintyFile(folders.uncertaintiesFolder, "Std_Ref").ok);
        // Lines 1 to 3 of the calibrator: DC voltage 200 mV, 2 V, 20 V.
        const char* names[] = {"DCV 200mV", "DCV 2V", "DCV 20V"};
        for (int i = 0; i < 3; ++i)
            insert(folders.uncertaintiesFolder, "8441A Calibrator.MDB", "UNCERTAINTIES",
                   {{"INDEX", QString::number(i + 1)},
                    {"DESCRIPTION", names[i]},
                    {"RANGE_LOW", "0V"},
                    {"LAB_%", "0.01"},
                    {"LAB_ZERO", "10uV"},
                    {"REF_%", "0"},
                    {"REF_ZERO", ""}});
        insert(folders.uncertaintiesFolder, "Std_Ref.MDB", "UNCERTAINTIES",
               {{"INDEX", "1"}, {"DESCRIPTION", "10V"}, {"LAB_%", "0"}, {"LAB_ZERO", "3mV"}});
        insert(folders.uncertaintiesFolder, "Std_Ref.MDB", "UNCERTAINTIES",
               {{"INDEX", "2"}, {"DESCRIPTION", "1V"}, {"LAB_%", "0"}, {"LAB_ZERO", "4mV"}});
        ASSERT_TRUE(common::schema::CreateTemplateFile(folders.templatesFolder, "DCV Source").ok);
    }
    void exec(const QString& folder, const QString& file, const QString& sql) {
        auto db = common::schema::openDatabase(folder, file);
        db.exec(sql);
    }
    void insert(const QString& folder, const QString& file, const QString& table, const Values& values) {
        auto db = common::schema::openDatabase(folder, file);
        common::schema::insertRow(db, table, values);
    }
    // The template's rows after the four fixed ones: description, value, divisor.
    void setTemplate(const std::vector<std::array<const char*, 3>>& sources) {
        // The old rows go first, so a test may call this again with other sources.
        exec(folders.templatesFolder, "DCV Source.MDB", "DELETE FROM SOURCE_OF_UNCERTAINTY");
        // The first four records are taken by position as the sensitivities of the fixed rows.
        // Without them the first four sources would be read as such and not counted.
        for (int i = 0; i < 4; ++i)
            insert(folders.templatesFolder, "DCV Source.MDB", "SOURCE_OF_UNCERTAINTY", {{"Ci", "1.0"}});
        for (const auto& [d, v, div] : sources)
            insert(folders.templatesFolder, "DCV Source.MDB", "SOURCE_OF_UNCERTAINTY",
                   {{"Description", d}, {"Value", v}, {"Divisor", QString::fromUtf8(div)}, {"Ci", ""}});
    }
    UncertaintyCalculator calculator() { return UncertaintyCalculator(databases, folders, dialogs); }
};

} // namespace budgettest
