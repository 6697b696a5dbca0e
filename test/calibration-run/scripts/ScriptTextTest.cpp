// The text rules of command scripts as tables: lines, keywords, parameters, markers and the
// register edits, under a "." and a "," locale where numbers are involved.

#include "calibration-run/scripts/ScriptText.h"

#include "../maths/MathsFakes.h"
#include "NumberLocales.h"

#include <gtest/gtest.h>

using namespace runval::scripts;

namespace {

// The character before a line feed is dropped whatever it is: the carriage return in CR LF text, a
// real character otherwise. What remains is trimmed of blanks at both ends. In "AB\nCD" the feed
// follows B, so the first line is "A", while "CD" has no feed after it and stays whole. A feed at
// the very start has nothing in front of it to drop and gives an empty line.
TEST(ScriptTextTest, LinesEndAtLfAndLoseTheCharacterInFrontOfIt) {
    struct Case {
        const char* script;
        QStringList lines;
    };
    // Empty lines are kept, not skipped: two line ends in a row give "" between their neighbours,
    // a script that ends in a line end gives a last "", and an empty script is one empty line
    // rather than none.
    const Case cases[] = {
        {"A\r\nB\r\nC", {"A", "B", "C"}},
        {"  A  \r\n B", {"A", "B"}},
        {"AB\nCD", {"A", "CD"}}, // a line ended by LF alone loses its last character
        {"A\r\n\r\nB", {"A", "", "B"}},
        {"\nB", {"", "B"}},
        {"", {""}},
        {"A\r\n", {"A", ""}},
    };
    for (const Case& c : cases) {
        ScriptLines lines(QString::fromLatin1(c.script));
        QStringList got;
        // The loop tests whether next() returned a line, not whether that line has text. An empty
        // line in the middle must therefore not end the loop, or the row with a blank line would
        // lose its "B".
        while (const auto line = lines.next())
            got << *line;
        EXPECT_EQ(got, c.lines) << c.script;
    }
}

// The search ignores case and position, so a keyword takes the line even inside a comment or an
// instrument command: the apostrophe does not shield HIDEMSG, and :TRIG:DELAY 0 becomes a delay.
// Where two keywords occur, as SHOWMSG and DELAY do in one row, the table's order decides.
// Reordering the table, or adding a short word to it, can change what existing scripts do.
TEST(ScriptTextTest, TheFirstKeywordOfTheTableThatOccursAnywhereInTheLineWins) {
    struct Case {
        const char* line;
        Keyword keyword;
    };
    const Case cases[] = {
        {">CALIBRATION", Keyword::Marker},
        {">readback", Keyword::Marker},
        {"SHOWMSG Wait for the DELAY", Keyword::ShowMsg},
        {"hidemsg", Keyword::HideMsg},
        {":TRIG:DELAY 0", Keyword::Delay}, // procedures rely on it
        {"DELAY 5,Settling", Keyword::Delay},
        {"SOUND ding.wav", Keyword::Sound},
        {"NOM=READ", Keyword::NomRead},
        {"MEAS=READ", Keyword::MeasRead},
        {"CF=READ", Keyword::CfRead},
        {"USERIP, Enter the reading", Keyword::UserIp},
        {"CALCREAD X*2", Keyword::CalcRead},
        {"CALCCF X+1", Keyword::CalcCf},
        {"CALCUI X/2", Keyword::CalcUi},
        {"TRIMREAD 1,1", Keyword::TrimRead},
        {"TRIMCF 1,1", Keyword::TrimCf},
        {"EXTRACTREAD 3,4", Keyword::ExtractRead},
        {"EXTRACTCF 3,4", Keyword::ExtractCf},
        {"FORMATCF 0.00", Keyword::FormatCf},
        {"FORMATREAD 0.0", Keyword::FormatRead},
        {"FORMATUI 0", Keyword::FormatUi},
        {"RESTART", Keyword::Jump},
        {"GOTO 3", Keyword::Jump},
        {"' a comment that says HIDEMSG", Keyword::HideMsg},
        {"22 *IDN?", Keyword::None},
        {"COM3 FETCHREAD >CR", Keyword::None},
        {"UNKNOWN WORDS HERE", Keyword::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findKeyword(QString::fromLatin1(c.line)), c.keyword) << c.line;
}

// The seconds are read from the text behind the keyword. A missing, negative or unreadable number
// gives 0, and so does one too large for an int, such as 99999999999; it is not cut down to the
// largest int as wholeNumber() does. Without a comma the caption falls back to the word DELAY, and
// a caption after the comma is trimmed.
TEST(ScriptTextTest, DelaySecondsRoundHalvesToEvenAndCaptionFollowsTheComma) {
    struct Case {
        const char* line;
        int seconds;
        const char* caption;
    };
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2 again. Rounding
    // halves up would give 1, 2 and 3, so the first and last of these tell the two rules apart.
    const Case cases[] = {
        {"DELAY 5,Settling", 5, "Settling"},
        {"DELAY 5", 5, "DELAY"},
        {"DELAY 0.2", 0, "DELAY"},
        {"DELAY 0.5", 0, "DELAY"},
        {"DELAY 1.5", 2, "DELAY"},
        {"DELAY 2.5", 2, "DELAY"},
        {"DELAY", 0, "DELAY"},
        {"DELAY -3", 0, "DELAY"},
        {"DELAY 99999999999", 0, "DELAY"},
        {"DELAY 3,  Warming up  ", 3, "Warming up"},
        {":TRIG:DELAY 0", 0, "DELAY"},
        {"DELAY abc", 0, "DELAY"},
    };
    for (const Case& c : cases) {
        const DelaySpec spec = delaySpec(QString::fromLatin1(c.line));
        EXPECT_EQ(spec.seconds, c.seconds) << c.line;
        EXPECT_EQ(spec.caption, QString::fromLatin1(c.caption)) << c.line;
    }
}

TEST(ScriptTextTest, OnlyTheFirstMarkerOfACommandIsReplaced) {
    // Day, month, hour and minute are single digits here, so the rows show the padding to three
    // places: 7 becomes 007 and 5 becomes 005. The year goes out as its last two digits padded the
    // same way, 026, while >DATE uses two places for each part.
    const QDateTime when(QDate(2026, 3, 7), QTime(8, 5));
    const QLocale slash = QLocale(QLocale::English, QLocale::UnitedKingdom);
    const QLocale dot = QLocale(QLocale::German, QLocale::Germany);
    struct Case {
        const char* command;
        QLocale locale;
        const char* result;
    };
    const Case cases[] = {
        {"SET>DATE", slash, "SET07/03/26"},
        {"SET>DATE", dot, "SET07/03/26"}, // bytes to an instrument: one form in every locale
        {"SET>date+1y", slash, "SET07/03/27"},
        {"SET>CF>UI", slash, "SET1.5>UI"},
        {"SET>UI>CF", slash, "SET>UI1.5"}, // >CF is tried first, wherever it stands
        {"D>DAY M>MONTH Y>YEAR", slash, "D007 M>MONTH Y>YEAR"},
        {"M>MONTH", slash, "M003"},
        {"Y>YEAR", slash, "Y026"},
        {"T>HOUR:>MINUTE", slash, "T008:>MINUTE"},
        {"T>MINUTE", slash, "T005"},
        {"U>ui and >UI", slash, "U12 and >UI"},
        {"NOTHING", slash, "NOTHING"},
    };
    for (const Case& c : cases) {
        // The locale is set anew for each row. The first two rows differ in nothing else and
        // expect the same bytes, so a date taken from the desktop's short format, with dots in
        // German, would fail.
        testsupport::InLocale desktop(c.locale);
        EXPECT_EQ(substituteMarker(QString::fromLatin1(c.command), QStringLiteral("1.5"),
                                   QStringLiteral("12"), when),
                  QString::fromLatin1(c.result))
            << c.command;
    }
}

TEST(ScriptTextTest, RegisterEditsInEitherDecimalSign) {
    for (const QLocale& locale : mathstest::decimalSignLocales()) {
        const QString sign = locale.decimalPoint();
        // Expected texts are written with a point and turned to the sign of the locale under test,
        // so one set of checks serves both. Inputs passed without local() keep their point under a
        // comma locale as well.
        const auto local = [&](const char* text) {
            return QString::fromLatin1(text).replace(QLatin1Char('.'), sign);
        };
        SCOPED_TRACE(locale.name().toStdString());
        // TRIM Leading,Trailing.
        EXPECT_EQ(trimmedRegister(QStringLiteral("+01.2345V"), 1, 1, RegisterForm::AsItCame, locale),
                  local("1.2345"));
        // Cutting the V leaves 12, which comes back as 12.0 because a number that was trimmed is
        // written again with at least one decimal. The same rewriting took the leading zero from
        // 01.2345 above.
        EXPECT_EQ(trimmedRegister(QStringLiteral("12V"), 0, 1, RegisterForm::AsItCame, locale),
                  local("12.0"));
        EXPECT_EQ(trimmedRegister(QStringLiteral("AB"), 3, 0, RegisterForm::AsItCame, locale),
                  QStringLiteral("AB"));
        // A cut longer than the text it applies to is not made. The leading cut of 2 turns AB1
        // into 1, then the trailing cut of 2 exceeds the one character left and is passed over,
        // and the 1 stays without a decimal.
        EXPECT_EQ(trimmedRegister(QStringLiteral("AB1"), 2, 2, RegisterForm::AsItCame, locale),
                  QStringLiteral("1"));
        EXPECT_EQ(trimmedRegister(QStringLiteral("xyz"), 1, 0, RegisterForm::AsItCame, locale),
                  QStringLiteral("yz"));
        // FORMAT patterns; a text that is no number stays.
        EXPECT_EQ(formattedRegister(local("1.23456"), QStringLiteral("0.00"), RegisterForm::AsItCame, locale),
                  local("1.23"));
        // The register holds a point here in either locale, while the check above passes the
        // locale's own sign. Both are read as numbers, and the result takes the locale's sign.
        EXPECT_EQ(
            formattedRegister(QStringLiteral("1.5"), QStringLiteral("0.000"), RegisterForm::AsItCame, locale),
            local("1.500"));
        EXPECT_EQ(
            formattedRegister(QStringLiteral("OVLD"), QStringLiteral("0.00"), RegisterForm::AsItCame, locale),
            QStringLiteral("OVLD"));
        // CALC writes its number back plainly.
        EXPECT_EQ(registerText(2.5, locale), local("2.5"));
        // Seven digits exceed the six that QString::number keeps by default, which would give
        // 1.23457e+06. The register must have neither an exponent nor group separators.
        EXPECT_EQ(registerText(1234567.0, locale), QStringLiteral("1234567"));
    }
    // Positions count from 1: the third character of AB1234CD is the 1, and four characters from
    // there are 1234. A length that runs past the end, as 7,10 does below, is cut to what is
    // there.
    EXPECT_EQ(extractedRegister(QStringLiteral("AB1234CD"), 3, 4), QStringLiteral("1234"));
    // A start below 1 leaves the register as it was, as does the negative length below, whereas a
    // start past the eighth and last character empties it.
    EXPECT_EQ(extractedRegister(QStringLiteral("AB1234CD"), 0, 4), QStringLiteral("AB1234CD"));
    EXPECT_EQ(extractedRegister(QStringLiteral("AB1234CD"), 9, 4), QString());
    EXPECT_EQ(extractedRegister(QStringLiteral("AB1234CD"), 7, 10), QStringLiteral("CD"));
    EXPECT_EQ(extractedRegister(QStringLiteral("AB1234CD"), 2, -1), QStringLiteral("AB1234CD"));
}

// A number a script wrote in the locale's form, as the instrument gets it: the bytes of a bench
// in the C locale.
TEST(ScriptTextTest, ARegisterWrittenInTheLocalesFormGoesOutWithADecimalPoint) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale french(QLocale::French, QLocale::France);
    // The separator is taken from QLocale because French groups digits with a no-break space whose
    // code point depends on the locale data.
    const QString frenchGroup = french.groupSeparator();
    struct Case {
        QLocale locale;
        QString written;
        const char* sent;
    };
    // Group separators are removed and the decimal sign becomes a point, but the digits stay as
    // written: 1.234,500 goes out as 1234.500 with its trailing zeros. In en_US the comma has two
    // readings: beside a point, as in 1,234.5, it groups, and alone, as in 12,5, it is the decimal
    // sign.
    const Case cases[] = {
        {german, QStringLiteral("12,5"), "12.5"},
        {german, QStringLiteral("-0,001"), "-0.001"},
        {german, QStringLiteral("1.234,500"), "1234.500"},
        {german, QStringLiteral("1234"), "1234"},
        {german, QStringLiteral("1,5V"), "1.5V"},         // typed with its unit
        {german, QStringLiteral("AB-1,2,3"), "AB-1,2,3"}, // no number: as typed
        {french, QStringLiteral("12,5"), "12.5"},
        {french, QStringLiteral("1") + frenchGroup + QStringLiteral("234,5"), "1234.5"},
        {QLocale(QStringLiteral("en_US")), QStringLiteral("1,234.5"), "1234.5"},
        {QLocale(QStringLiteral("en_US")), QStringLiteral("12,5"), "12.5"}, // one sign alone: a decimal sign
        {QLocale(QStringLiteral("de_CH")), QStringLiteral("1’234.5"), "1234.5"},
        {QLocale(QStringLiteral("ja_JP")), QStringLiteral("12,5"), "12.5"},
        {QLocale::c(), QStringLiteral("12.5"), "12.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(instrumentRegister(c.written, c.locale), QString::fromLatin1(c.sent))
            << c.locale.name().toStdString() << " " << c.written.toStdString();
}

TEST(ScriptTextTest, ParametersAreTwoWholeNumbersAroundAComma) {
    EXPECT_EQ(numberPair(u" 1,2"), (std::pair<int, int>{1, 2}));
    // Each side is rounded on its own with halves to even, so 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(numberPair(u"2.5,3.5"), (std::pair<int, int>{2, 4}));
    EXPECT_EQ(numberPair(u"x,"), (std::pair<int, int>{0, 0}));
    // A missing comma means there is no pair at all, which differs from the pair of zeros that
    // unreadable or empty sides give above.
    EXPECT_EQ(numberPair(u"1"), std::nullopt);
    // A value beyond the int range stops at the largest int instead of wrapping.
    EXPECT_EQ(wholeNumber(u"1e99"), std::numeric_limits<int>::max());
}

// The rows fit UI * 100000 + 1, divided by 65536: the quotient ends the first command in three
// digits and the remainder ends the second in five, enough for its largest value, 65535. With no
// number the sum is just 1, hence 000 and 00001.
TEST(ScriptTextTest, TheA01050CommandsSplitTheUiNumberInto65536s) {
    struct Case {
        const char* ui;
        const char* high;
        const char* low;
    };
    const Case cases[] = {
        {"", "C01494000\r", "B0149500001\r"},
        {"5", "C01494007\r", "B0149541249\r"},    // 500001 = 7 * 65536 + 41249
        {"123", "C01494187\r", "B0149544769\r"},  // 12300001 = 187 * 65536 + 44769
        {"junk", "C01494000\r", "B0149500001\r"}, // no number counts as 0
    };
    for (const Case& c : cases) {
        const auto [high, low] = a01050Commands(QString::fromLatin1(c.ui));
        EXPECT_EQ(high, QString::fromLatin1(c.high)) << c.ui;
        EXPECT_EQ(low, QString::fromLatin1(c.low)) << c.ui;
    }
}

} // namespace
