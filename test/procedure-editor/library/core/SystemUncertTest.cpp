// Each test's uncertainty worked out from the system uncertainty table.
#include "procedure-editor/library/core/SystemUncert.h"

#include "common/schema/Creators.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>
#include <QLocale>

namespace systemuncerttest {

using common::repositories::SysUncertTable;
using stenrow::CalcSystemUncert;

SysUncertTable defaultTable() {
    SysUncertTable table{};
    const auto& rows = common::schema::systemUncertDefaults();
    for (size_t i = 0; i < rows.size(); ++i)
        table[i] = {QString::number(i + 1), QString::fromLatin1(rows[i].percentOfReading),
                    QString::fromLatin1(rows[i].zero)};
    return table;
}

class SystemUncertTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(SystemUncertTest, WorksOutEachFunctionFromItsRow) {
    struct Case {
        const char* value;
        const char* tolerance;
        const char* function;
        const char* type;
        const char* result;
    };
    const Case cases[] = {
        {"10mV", "1mV", "1", "2", "3uV"},        // row 1: p 5e-7, z 3e-6
        {"100V", "0.1V", "1", "2", "5mV"},       // row 4
        {"1.5A", "1mA", "2", "3", "750.1uA"},    // row 34 (measured)
        {"1500V", "1V", "1", "2", ""},           // beyond the last voltage limit
        {"10kR4", "1R", "5", "2", "500mR"},      // 10kR: row 58, u = sqrt(0.5^2 + 0.001^2)
        {"-10mV", "1mV", "1", "4", "3uV"},       // the size of the value chooses the row
        {"1KV", "1V", "3", "2", "500mV"},        // "K" is kilo here: row 15, 1000 x 0.05%
        {"10mA", "", "4", "3", "10uA"},          // row 47: p 1e-5, z 5e-7
        {"100nF", "1nF", "6", "2", "1nF"},       // row 76: 1% of 100nF, z 10pF
        {"3", "3", "1", "1", "0.75%"},           // scope amplitude: 3 x 0.2 + 3 x 0.05
        {"", "2%", "2", "1", "0.402%"},          // scope timebase, row 78
        {"1kHz", "1%", "8", "2", "0.201%"},      // mark/space: a percentage of the tolerance
        {"", "", "3", "1", ""},                  // scope rise time: no result
        {"100", "1", "23", "2", ""},             // RPM
        {"100W", "1W", "24", "2", ""},           // power
        {"10V", "1V", "1", "5", ""},             // only types 1 to 4
        {"100'C", "1'C", "15", "2", "223.6m'C"}, // thermocouple: p 0.2, z 0.1 (unit 'C, factor 1)
        {"1kHz", "1Hz", "9", "3", "1Hz"},        // frequency: p 0.01, z 1; "k" of the value dropped
    };
    const SysUncertTable table = defaultTable();
    // The same in every locale, the values written in its form, the result in its decimal sign.
    testsupport::ForEachNumberLocale([&](const QLocale& locale) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.value) + " " + c.function + "/" + c.type);
            QString value = testsupport::TypedIn(locale, QString::fromUtf8(c.value));
            QString tolerance = testsupport::TypedIn(locale, QString::fromUtf8(c.tolerance));
            const auto u = CalcSystemUncert(value, tolerance, QString::fromUtf8(c.function),
                                            QString::fromUtf8(c.type), table);
            EXPECT_EQ(u.text, testsupport::TypedIn(locale, QString::fromUtf8(c.result)));
            EXPECT_TRUE(u.error.isEmpty());
        }
    });
}

TEST_F(SystemUncertTest, TrimsTheFourWireDigitAndThePercentSignOfTheCallersTexts) {
    QString value = QStringLiteral("10kR4");
    QString tolerance = QStringLiteral("0.5%");
    CalcSystemUncert(value, tolerance, QStringLiteral("5"), QStringLiteral("2"), defaultTable());
    EXPECT_EQ(value, QStringLiteral("10kR"));
    EXPECT_EQ(tolerance, QStringLiteral("0.5"));
    QString twoChars = QStringLiteral("R4");
    CalcSystemUncert(twoChars, tolerance, QStringLiteral("5"), QStringLiteral("2"), defaultTable());
    EXPECT_EQ(twoChars, QStringLiteral("R4"));
}

TEST_F(SystemUncertTest, TheToleranceWeighsInOnlyWhenAsked) {
    const SysUncertTable table = defaultTable();
    QString value = QStringLiteral("10V");
    QString tolerance = QStringLiteral("3mV");
    // Row 3: p = 0.0005, z = 3e-6; with weight 1 the 3mV tolerance dominates.
    EXPECT_EQ(CalcSystemUncert(value, tolerance, QStringLiteral("1"), QStringLiteral("2"), table, 0).text,
              QStringLiteral("500uV"));
    EXPECT_EQ(CalcSystemUncert(value, tolerance, QStringLiteral("1"), QStringLiteral("2"), table, 1).text,
              QStringLiteral("3mV"));
}

TEST_F(SystemUncertTest, TheTablesOwnRowsDecide) {
    struct Case {
        const char* percent;
        const char* zero;
        const char* result;
    };
    const Case cases[] = {
        {"0.005", "-", ""}, // a zero term beginning with "-": no uncertainty
        {"0.005", "-3uV", ""},
        {"0.005", "3", "500uV"},  // a zero without unit letters counts as 0
        {"", "", ""},             // Null fields: nothing to combine
        {"0,01", "3uV", "1mV"},   // a decimal comma in the stored percentage
        {"0.005", "3 mV", "3mV"}, // blanks before the unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.percent) + " / " + c.zero);
        SysUncertTable table = defaultTable();
        table[2] = {QStringLiteral("3"), QString::fromUtf8(c.percent), QString::fromUtf8(c.zero)};
        QString value = QStringLiteral("10V");
        QString tolerance;
        EXPECT_EQ(CalcSystemUncert(value, tolerance, QStringLiteral("1"), QStringLiteral("2"), table).text,
                  QString::fromUtf8(c.result));
    }
}

TEST_F(SystemUncertTest, AMissingRowIsAnErrorAndGivesNoResult) {
    SysUncertTable shortTable = defaultTable();
    for (size_t i = 40; i < shortTable.size(); ++i)
        shortTable[i] = {};
    QString value = QStringLiteral("1kR");
    QString tolerance;
    const auto u = CalcSystemUncert(value, tolerance, QStringLiteral("5"), QStringLiteral("2"), shortTable);
    EXPECT_TRUE(u.text.isEmpty());
    EXPECT_EQ(u.errorNumber, stenrow::kSystemUncertRowMissing);
    EXPECT_TRUE(stenrow::systemUncertErrorText(u).contains(QStringLiteral("no row 57")));
    // A row the table still holds works as before.
    value = QStringLiteral("10mV");
    EXPECT_EQ(CalcSystemUncert(value, tolerance, QStringLiteral("1"), QStringLiteral("2"), shortTable).text,
              QStringLiteral("3uV"));
}

TEST_F(SystemUncertTest, WritesTheSystemsDecimalSign) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QString value = QStringLiteral("1,5A");
    QString tolerance = QStringLiteral("1mA");
    EXPECT_EQ(
        CalcSystemUncert(value, tolerance, QStringLiteral("2"), QStringLiteral("3"), defaultTable()).text,
        QStringLiteral("750,1uA"));
    QString scopeTolerance = QStringLiteral("2%");
    QString none;
    EXPECT_EQ(
        CalcSystemUncert(none, scopeTolerance, QStringLiteral("2"), QStringLiteral("1"), defaultTable()).text,
        QStringLiteral("0,402%"));
}

} // namespace systemuncerttest
