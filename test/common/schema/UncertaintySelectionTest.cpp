// One decoding of a procedure's uncertainty-statement selection for every reader.
#include "common/schema/UncertaintySelection.h"

#include <gtest/gtest.h>

using namespace common::schema;

namespace {

QString joined(const StatementLines& lines) {
    QStringList parts(lines.begin(), lines.end());
    return parts.join(QLatin1Char(','));
}

TEST(SchemaUncertaintySelection, OlderCodesFollowTheRunProgramsLetters) {
    struct Case {
        QString code;
        QString lines;
    } cases[] = {
        {"01234-----", "0,1,2,3,4,,,,,"},
        {"A3U", "10,3,18,,,,,,,"},  // U is line 18, not 30
        {"HIT", "17,19,30,,,,,,,"}, // I..T follow U
        {"a-h", "10,,17,,,,,,,"},   // small letters read as capitals
        {"", ",,,,,,,,,"},
        {"-- 9V*", ",,,9,,,,,,"},                // blanks, "-" and letters past T select nothing
        {"0123456789AB", "0,1,2,3,4,5,6,7,8,9"}, // only ten slots
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(joined(decodeCustomUncert(c.code)), c.lines);
    }
    // Every line 0..30 has exactly one code, and the code decodes back to it.
    for (int line = 0; line <= 30; ++line) {
        const auto code = customUncertCode(line);
        ASSERT_TRUE(code) << line;
        EXPECT_EQ(customUncertLine(*code), QString::number(line));
    }
    EXPECT_FALSE(customUncertCode(31));
    EXPECT_FALSE(customUncertCode(-1));
}

TEST(SchemaUncertaintySelection, CurrentCodesAndTheChoiceBetweenForms) {
    const QString dashes36(36, QLatin1Char('-'));
    EXPECT_EQ(joined(decodeUncertState("0003" + dashes36)), "3,,,,,,,,,");
    EXPECT_EQ(joined(decodeUncertState("0001----0012" + QString(28, QLatin1Char('-')))), "1,,12,,,,,,,");
    EXPECT_EQ(joined(decodeUncertState(QString(40, QLatin1Char('-')))), ",,,,,,,,,");

    // The run's rule: 40 characters are the current form, anything else the older form.
    EXPECT_EQ(joined(decodeSelectionCode("0005" + dashes36)), "5,,,,,,,,,");
    EXPECT_EQ(joined(decodeSelectionCode("A3U")), "10,3,18,,,,,,,");

    // Converting an older code gives the current form the editor stores.
    EXPECT_EQ(uncertStateFromCustomUncert("0A-"), "00000010" + QString(32, QLatin1Char('-')));
    EXPECT_EQ(uncertStateFromCustomUncert(""), QString(40, QLatin1Char('-')));
    EXPECT_EQ(uncertStateFromCustomUncert("U"), "0018" + dashes36);

    // Which field a procedure's selection comes from.
    EXPECT_EQ(joined(*procedureStatementLines(QVariant("0007" + dashes36), QVariant("A"))), "7,,,,,,,,,");
    EXPECT_EQ(joined(*procedureStatementLines(QVariant(), QVariant("A"))), "10,,,,,,,,,");
    EXPECT_EQ(joined(*procedureStatementLines(QVariant(""), QVariant("B"))), "11,,,,,,,,,");
    EXPECT_FALSE(procedureStatementLines(QVariant(), QVariant()));
}

} // namespace
