#include "common/repositories/TextRows.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

using common::repositories::Text;
using common::repositories::TextRows;

// Rows of three fields with Nulls, empty texts, non-ASCII letters and fields longer than
// any row of a list holds, read back field by field after every row is added.
TEST(TextRows, EveryFieldReadsBackAsItWasAdded) {
    const QString longText(70000, QLatin1Char('x'));
    const QString longerText(140001, QChar(0x00E9)); // two bytes each in UTF-8
    const std::vector<std::vector<Text>> rows{
        {QStringLiteral("U1"), std::nullopt, QStringLiteral("")},
        {QStringLiteral(""), QStringLiteral("Größe"), std::nullopt},
        {longText, QStringLiteral("after a long field"), longerText},
        {std::nullopt, std::nullopt, std::nullopt},
        {QStringLiteral("last"), longText, QStringLiteral("end")},
    };
    TextRows texts(3);
    texts.reserveRows(2, 16);
    for (const auto& row : rows) {
        texts.makeRoom(64);
        for (const Text& value : row)
            texts.add(value);
    }
    ASSERT_EQ(texts.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t f = 0; f < 3; ++f) {
            SCOPED_TRACE(testing::Message() << "row " << r << " field " << f);
            const Text& added = rows[r][f];
            EXPECT_EQ(texts.isNull(r, f), !added.has_value());
            EXPECT_EQ(texts.text(r, f), added);
            EXPECT_EQ(texts.bytes(r, f), added ? added->toUtf8() : QByteArray());
        }
}

// Fields appended straight to the buffer, as a statement's reader does.
TEST(TextRows, FieldsAppendedToTheBufferEndWhereTheirBytesEnd) {
    TextRows texts(2);
    texts.utf8.append("abc");
    texts.endField(true);
    texts.endField(false);
    texts.utf8.append("de");
    texts.endField(true);
    texts.utf8.append("");
    texts.endField(true);
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts.bytes(0, 0), QByteArrayView("abc"));
    EXPECT_TRUE(texts.isNull(0, 1));
    EXPECT_EQ(texts.bytes(0, 1), QByteArrayView());
    EXPECT_EQ(texts.bytes(1, 0), QByteArrayView("de"));
    EXPECT_EQ(texts.text(1, 1), Text(QStringLiteral("")));
    EXPECT_FALSE(texts.text(1, 1)->isNull());
}

// Whole rows ended at once read back as rows added field by field, before and after them:
// Null told from empty, and a field longer than a length's two bytes.
TEST(TextRows, RowsEndedWholeReadAsRowsAddedByField) {
    const QByteArray longText(70000, 'y');
    TextRows texts(3);
    texts.add(QStringLiteral("a"));
    texts.add(std::nullopt);
    texts.add(QStringLiteral(""));
    const std::vector<std::array<Text, 3>> whole{
        {QStringLiteral("b"), QString::fromLatin1(longText), std::nullopt},
        {std::nullopt, QStringLiteral(""), QStringLiteral("Größe")},
    };
    for (const auto& row : whole) {
        std::array<qsizetype, 3> lengths{};
        quint32 nulls = 0;
        for (size_t k = 0; k < 3; ++k) {
            const QByteArray bytes = row[k] ? row[k]->toUtf8() : QByteArray();
            texts.utf8.append(bytes);
            lengths[k] = bytes.size();
            nulls |= row[k] ? 0U : 1U << k;
        }
        texts.endRow(lengths.data(), nulls);
    }
    texts.add(QStringLiteral("c"));
    texts.add(QStringLiteral("d"));
    texts.add(std::nullopt);
    ASSERT_EQ(texts.size(), 4U);
    const std::vector<std::array<Text, 3>> expected{{QStringLiteral("a"), std::nullopt, QStringLiteral("")},
                                                    whole[0],
                                                    whole[1],
                                                    {QStringLiteral("c"), QStringLiteral("d"), std::nullopt}};
    for (size_t r = 0; r < expected.size(); ++r)
        for (size_t f = 0; f < 3; ++f) {
            SCOPED_TRACE(testing::Message() << "row " << r << " field " << f);
            EXPECT_EQ(texts.text(r, f), expected[r][f]);
            EXPECT_EQ(texts.isNull(r, f), !expected[r][f].has_value());
        }
    EXPECT_EQ(texts.firstBytes(2), QByteArrayView());
    EXPECT_EQ(texts.firstBytes(3), QByteArrayView("c"));
}

// Where rows start, kept in four bytes a row: the same past every span of the low bits (4 GiB
// in a list), also where one row's text runs over several spans at once. Here the span is
// 16 bytes, so that a few rows cross it.
TEST(TextRows, RowStartsPastTheSpanOfTheirLowBits) {
    using common::repositories::RowStarts;
    const std::vector<qsizetype> starts{0, 3, 15, 16, 17, 31, 40, 95, 96, 200, 200, 1000};
    RowStarts<4> rows;
    for (const qsizetype at : starts)
        rows.push(at);
    ASSERT_EQ(rows.size(), starts.size());
    for (size_t row = 0; row < starts.size(); ++row)
        EXPECT_EQ(rows[row], starts[row]) << "row " << row;
    rows.clear();
    rows.push(5);
    EXPECT_EQ(rows[0], 5);
    EXPECT_EQ(rows.size(), 1U);
}
