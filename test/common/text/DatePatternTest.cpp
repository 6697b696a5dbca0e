// Dates typed to be searched for, whole or with wildcards, in each locale's short form: looked
// for in the stored form of dates.
#include "common/text/DatePattern.h"

#include <gtest/gtest.h>

using common::text::SearchedDate;
using common::text::StoredDatePattern;

namespace {

TEST(StoredDatePattern, EachLocalesOrderBecomesTheStoredOrder) {
    const struct {
        const char* locale;
        const char* typed;
        const char* stored; // nullptr: no date pattern
    } cases[] = {
        {"de_DE", "*.12.2026", "*/12/2026"},
        {"de_DE", "18.12.*", "18/12/*"},
        {"de_DE", "5.3.26", "05/03/2026"},
        {"de_CH", "1?.12.2026", "1?/12/2026"},
        {"en_US", "12/*/2026", "*/12/2026"},
        {"en_US", "3/5/99", "05/03/1999"},
        {"fr_FR", "*/12/2026", "*/12/2026"},
        {"ja_JP", "2026/12/*", "*/12/2026"},
        {"sv_SE", "2026-12-1#", "1#/12/2026"},
        {"C", "[12]8/12/2026", "[12]8/12/2026"},
        {"de_DE", "2026-12-*", "*/12/2026"}, // four digits first: the ISO order
        {"de_DE", "*2026", nullptr},
        {"de_DE", "12.2026", nullptr},
        {"de_DE", "32.12.2026", nullptr},
        {"en_US", "13/*/2026", nullptr},
        {"de_DE", "1.2.2026.5", nullptr},
        {"de_DE", "..2026", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const std::optional<QString> stored =
            StoredDatePattern(QString::fromUtf8(c.typed), QLocale(QString::fromLatin1(c.locale)));
        if (c.stored)
            EXPECT_EQ(stored, std::optional<QString>(QString::fromLatin1(c.stored)));
        else
            EXPECT_EQ(stored, std::nullopt);
    }
}

// A whole date takes the stored form, a date with wildcards becomes a pattern, and a text that
// gives no pattern, such as "*2026", is searched for unchanged.
TEST(StoredDatePattern, ASearchedDateIsWholeOrAPatternOrAsTyped) {
    const QLocale de(QStringLiteral("de_DE"));
    EXPECT_EQ(SearchedDate(QStringLiteral("18.12.26"), de), "18/12/2026");
    EXPECT_EQ(SearchedDate(QStringLiteral("*.12.2026"), de), "*/12/2026");
    EXPECT_EQ(SearchedDate(QStringLiteral("*2026"), de), "*2026");
}

} // namespace
