#pragma once
// What the calibrator screen's tests start from: a 10 V meter test of tolerance 20 mV, a
// language database holding one row of a screen's table, and the overloads a meter or a
// program answers with the row the run stores of one.
#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/db/Database.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <utility>
#include <vector>

namespace calibratorscreen {

// Test 1 of `rows`: "DCV 10V", nominal 10V, limits 20mV, on the calibrator `modelCode`.
inline void TenVoltMeterTest(runval::TestRun& run, int rows, const QString& modelCode) {
    run.RunResults.reset(rows);
    run.TestNumber = 1;
    run.MarginalPass = 80;
    run.ValuePattern = "0.000";
    run.ReadingPattern = "0.0000";
    auto& t = run.CurrentTest;
    t.Title = "DCV 10V";
    t.TestKind = "Dorvanex";
    t.NominalText = "10V";
    t.PlusLimitText = "20mV";
    t.MinusLimitText = "20mV";
    t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
    t.ModelCode = modelCode;
    t.DecimalPlaces = 3;
}

// The language database at `path` with the row of `language` in `table`: each key its text;
// `emptyKeys` are columns the row leaves Null.
inline bool MakeScreenLanguage(const QString& path, const QString& language, const QString& table,
                               const std::vector<std::pair<QString, QString>>& texts,
                               const QStringList& emptyKeys = {}) {
    QStringList keys = emptyKeys;
    std::vector<std::pair<QString, QVariant>> row{{"Language Type", language}};
    for (const auto& [key, text] : texts) {
        keys << key;
        row.push_back({key, text});
    }
    if (!common::schema::CreateLanguageDatabase(path, {{table, keys}}))
        return false;
    auto db = common::db::Database::open(path);
    common::schema::insertRow(db, table, row);
    return true;
}

// The adjustment program's answer as its record carries it, from a word of the tests:
// "repeat" (any letter case) asks for a repeat, a number names a test to go to.
inline runval::ScreenHooks::ExternalReading AdjustmentAnswer(const QString& word) {
    runval::ScreenHooks::ExternalReading answer;
    answer.repeat = word.trimmed().compare(QLatin1String("repeat"), Qt::CaseInsensitive) == 0;
    answer.testNumber = word.trimmed().toInt();
    return answer;
}

// An overload as a meter or a program answers it, and the value it stands for (a word for
// infinity is the drivers' overload, with its sign).
struct OverloadForm {
    const char* text;
    double value;
};
inline const OverloadForm kOverloadForms[] = {
    {"9.9E+37", 9.9e37}, {"-9.9E+37", -9.9e37}, {"1E+20", 1e20}, {"INF", 1e20}, {"-INF", -1e20},
};

// The As Found row the testing phase stores of `result` for the run's current test.
inline runval::ResultRow StoredRow(runval::TestRun& run, const runval::JudgedResult& result) {
    EXPECT_TRUE(runval::StoreTestResult(
        run.RunResults, run.TestNumber, result,
        runval::StoreInputs{run.CurrentTest, 1, 0, run.MarginalPass, run.ValuePattern, run.ReadingPattern}));
    return run.RunResults.row(run.TestNumber);
}

// A stored overload: failed beyond any per cent, its reading the overload's value in `unit`
// (read with either decimal sign), never an earlier reading or the nominal.
inline void ExpectStoredOverload(const runval::ResultRow& row, double value, const QString& unit) {
    const QString& reading = row[runval::ResultRow::Result_Value_B];
    EXPECT_DOUBLE_EQ(common::text::ReadStoredNumber(reading).largestOrValue(), value)
        << reading.toStdString();
    EXPECT_EQ(common::text::UnitOf(reading), unit);
    EXPECT_EQ(row[runval::ResultRow::Per_Spec_B], ">999");
    EXPECT_EQ(row[runval::ResultRow::Result_B], "F");
}

} // namespace calibratorscreen
