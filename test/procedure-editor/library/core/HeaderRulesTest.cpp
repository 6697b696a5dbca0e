#include "procedure-editor/library/core/HeaderRules.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace stenrow;

namespace {

TEST(HeaderRules, TheCertificateTypeIsTheSuffixOfTheVersion) {
    // Each step starts from the version the one before left.
    const struct {
        const char* version;
        int type;
        const char* result;
    } steps[] = {
        {"1.00", 1, "1.00/N"}, {"1.00/N", 4, "1.00/T"},
        {"1.00/T", 0, "1.00"}, {"1.00/X", 1, "1.00/X/N"}, // an unknown suffix stays
        {"2.1/C", 3, "2.1/E"}, {"", 2, "/C"},
    };
    for (const auto& s : steps)
        EXPECT_EQ(versionWithType(QString::fromUtf8(s.version), s.type), QString::fromUtf8(s.result))
            << s.version;

    const struct {
        const char* version;
        int type;
    } shown[] = {{"1.00", 0},   {"1.00/N", 1}, {"1.00/C", 2}, {"1.00/E", 3},
                 {"1.00/T", 4}, {"1.00/X", 0}, {"1.00/n", 0}, {"", 0}};
    for (const auto& s : shown)
        EXPECT_EQ(typeIndexOf(QString::fromUtf8(s.version)), s.type) << s.version;
    EXPECT_EQ(certificateTypeNames().size(), 5);
    EXPECT_EQ(certTypeSuffix(5), "");
}

TEST(HeaderRules, IncVersionNoStepsTheLastDigitAndKeepsPrefixAndTail) {
    const struct {
        const char* version;
        const char* next;
    } cases[] = {
        {"1.00/N", "1.01/N"}, {"1.09", "1.10"},           {"9.99/C", "10.00/C"},  {"2", "3"},
        {"", "1.00/"},        {"ABC", "1.00/ABC"},        {"V1.00/N", "V1.01/N"}, {"1.5a", "1.6a"},
        {"0.9", "1.0"},       {"Issue 3/T", "Issue 4/T"}, {"01.00", "1.01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncVersionNo(QString::fromUtf8(c.version)), QString::fromUtf8(c.next)) << c.version;
}

// An older date whose day and month order cannot be known is shown as it was written, in every
// locale, and stays as stored while its box shows it so.
TEST(HeaderRules, AnOlderDateOfUnknownOrderIsShownAsWritten) {
    for (const char* locale : {"en_US", "de_DE", "C"}) {
        SCOPED_TRACE(locale);
        const QLocale l{QString::fromLatin1(locale)};
        for (const char* written : {"12/5/2026", "5/12/2026"}) {
            EXPECT_EQ(stenrow::shownCreatedDate(QString::fromLatin1(written), l),
                      QString::fromLatin1(written));
            EXPECT_EQ(
                stenrow::storedCreatedDate(QString::fromLatin1(written), QString::fromLatin1(written), l),
                QString::fromLatin1(written));
        }
    }
}

// A version number that cannot be read whole ("1.2.3") is no version number: the next one
// starts again, the old kept behind it.
TEST(HeaderRules, AVersionThatCannotBeReadWholeStartsAgain) {
    EXPECT_EQ(stenrow::IncVersionNo(QStringLiteral("1.2.3")), QStringLiteral("1.00/1.2.3"));
}

TEST(HeaderRules, CommentsDatesAndIdentity) {
    EXPECT_EQ(cutComment(QString(80, 'c')), std::nullopt);
    EXPECT_EQ(cutComment(QString(81, 'c')), QString(80, 'c'));

    const struct {
        const char* date;
        bool accepted;
    } dates[] = {
        {"1/1/01", false}, {"01/01/01", true}, {"  1/1/01  ", false}, {"", false}, {"15/12/2026", true}};
    for (const auto& d : dates)
        EXPECT_EQ(dateLongEnough(QString::fromUtf8(d.date)), d.accepted) << d.date;
    EXPECT_EQ(cutDate("15/12/2026 extra"), "15/12/2026");

    const struct {
        const char* typed;
        const char* stored;
    } models[] = {{"A/B", "A_B"}, {"A\\B", "A_B"}, {"C:D", "C_D"}, {"../x", ".._x"}, {"34401A", "34401A"}};
    for (const auto& m : models)
        EXPECT_EQ(safeIdentity(QString::fromUtf8(m.typed)), QString::fromUtf8(m.stored)) << m.typed;

    // Import: the first five lines, trimmed and cut; missing lines empty.
    EXPECT_EQ(commentLinesOf("  one \r\ntwo\n" + QString(90, 'x') + "\n"),
              QStringList({"one", "two", QString(80, 'x'), "", ""}));
    EXPECT_EQ(commentLinesOf("1\n2\n3\n4\n5\n6\n"), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(commentLinesOf(""), QStringList({"", "", "", "", ""}));
}

} // namespace
