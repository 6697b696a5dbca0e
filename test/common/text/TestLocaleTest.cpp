// The locale a test process runs in (test/support/TestMain.cpp): the one SUITE_TEST_LOCALE
// names, for Qt's default locale and the C library alike, or C.
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <QLocale>

TEST(TestLocale, IsTheOneTheTestCommandNamed) {
    const QByteArray named = qgetenv("SUITE_TEST_LOCALE");
    char written[32];
    std::snprintf(written, sizeof written, "%.1f", 2.5);
    if (named.isEmpty() || named == "C") {
        EXPECT_EQ(QLocale(), QLocale::c());
        EXPECT_STREQ(written, "2.5");
        return;
    }
    EXPECT_EQ(QLocale().name(), QString::fromLatin1(named.left(named.indexOf('.'))));
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), named.constData());
    // The C library writes numbers in the locale's form, as in the programs.
    const QString sign = QLocale().decimalPoint();
    EXPECT_EQ(QString::fromLatin1(written), "2" + sign + "5");
}
