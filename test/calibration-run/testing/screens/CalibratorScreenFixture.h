#pragma once
// What the calibrator screen's tests start from: a 10 V meter test of tolerance 20 mV, and a
// language database holding one row of a screen's table.
#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/db/Database.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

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

} // namespace calibratorscreen
