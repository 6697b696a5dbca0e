// The editor's value-and-unit check and the apostrophe typed for the degree sign.
#include "procedure-editor/editor/core/ValueScanner.h"

#include <gtest/gtest.h>

namespace valuescannertest {

using stenrow::AutoCharCheck;
using stenrow::SCANVALUE;
using stenrow::TestScreen;

TEST(SCANVALUE, DecidesEveryKindOfValueText) {
    struct Case {
        const char* text;
        const char* type;
        const char* function;
        bool refused;
        int unitLength; // -1: left as it was
    };
    const Case cases[] = {
        {"10mV", "3", "1", false, 2},
        {"1.5kHz", "3", "8", false, 3},
        {"100Hz", "3", "8", false, 2},
        {"2V/DIV", "1", "1", false, 5},
        {"10mV/DIV", "1", "1", false, 6},
        {"10mv/div", "1", "1", false, 6}, // V/DIV in any case
        {"25°C", "3", "13", false, 2},
        {"25'C", "3", "13", false, 2},
        {"25'c", "3", "13", false, 2},
        // the last digit: only a four-wire "R4" or a resistance may end in one
        {"10R", "3", "5", false, 1},
        {"100", "3", "5", false, 0},
        {"100", "3", "1", true, 0},
        {"10R4", "3", "1", true, 1}, // ends in "4" but the R stands inside the number part
        // short texts
        {"m", "2", "1", false, -1},
        {"m", "3", "1", true, -1},
        {"", "3", "1", true, -1},
        {"5", "3", "27", false, -1},
        // separators and signs
        {"1.2.3V", "3", "1", true, 1},
        {"1,5V", "3", "1", false, 1},
        {"1.5,3V", "3", "1", true, 1},
        {"-5V", "3", "1", false, 1},
        {"+5V", "3", "1", false, 1},
        {"5-V", "3", "1", true, 1},
        // all unit, lone prefixes, letters inside the number
        {"kHz", "3", "8", true, 3},
        {"Hz", "3", "8", true, -1},
        {"V/DIV", "1", "1", true, -1},
        {"'C", "3", "13", true, -1},
        {"5m", "3", "1", true, 1},
        {"1k5V", "3", "1", true, 2},
        {"1.5xHz", "3", "8", true, 3}, // x is no prefix
        // a multi-letter unit ending in V, A, R or F starts with a prefix
        {"10VA", "7", "1", true, 2},
        {"10VA", "2", "1", false, 2},
        {"10VA", "3", "25", false, 2},
        {"10kVA", "7", "1", false, 3},
        {"10AH", "3", "7", true, 2},
        {"10mH", "3", "7", false, 2},
        {"10W", "3", "24", false, 1},
        {"10%", "3", "8", false, 1},
        {"YES", "1", "3", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(std::string("type ") + c.type + " function " + c.function);
        const auto scan = SCANVALUE(QString::fromUtf8(c.text), QString::fromLatin1(c.type),
                                    QString::fromLatin1(c.function));
        EXPECT_EQ(scan.refused, c.refused);
        EXPECT_EQ(scan.ScanUnitLength.value_or(-1), c.unitLength);
    }
}

TEST(SCANVALUE, AnyFiftyCharacterTextEndsWithoutFault) {
    // Every character the keyboard gives, in every position of a long text.
    QString all;
    for (char16_t c = 32; c < 127; ++c)
        all += QChar(c);
    all += QStringLiteral("°µ");
    for (int start = 0; start + 50 <= all.size(); ++start) {
        const QString text = all.mid(start, 50);
        const auto scan = SCANVALUE(text, QStringLiteral("3"), QStringLiteral("1"));
        ASSERT_TRUE(scan.ScanUnitLength.has_value());
        EXPECT_GE(*scan.ScanUnitLength, 0);
        EXPECT_LE(*scan.ScanUnitLength, 50);
    }
}

TEST(AutoCharCheck, TurnsApostrophesIntoDegreeSigns) {
    TestScreen screen;
    screen.TTYPELAB = QStringLiteral("3");
    screen.TFUNCLAB = QStringLiteral("13");
    screen.TITLTEXT = QStringLiteral("Temp 'K' 25'C");
    screen.TVALTEXT = QStringLiteral("25'C");
    screen.INSTZEROTEXT = QStringLiteral("0.5'C extra");
    screen.INSTRNGLIST = QStringLiteral("a'b'C");
    screen.UNCERTEXT = QStringLiteral("1'");
    AutoCharCheck(screen);
    EXPECT_EQ(screen.TITLTEXT, QStringLiteral("Temp °K' 25'C"));
    EXPECT_EQ(screen.TVALTEXT, QStringLiteral("25°C"));
    EXPECT_EQ(screen.INSTZEROTEXT, QStringLiteral("0.5°C")); // what follows "'C" is dropped
    EXPECT_EQ(screen.INSTRNGLIST, QStringLiteral("a°C"));    // cut at the first apostrophe
    EXPECT_EQ(screen.UNCERTEXT, QStringLiteral("1'"));       // no "'C": left alone
    AutoCharCheck(screen);
    EXPECT_EQ(screen.TITLTEXT, QStringLiteral("Temp °K° 25'C"));
    EXPECT_EQ(screen.TVALTEXT, QStringLiteral("25°C"));
}

TEST(AutoCharCheck, PhaseAngleTestTakesOnlyALastApostrophe) {
    TestScreen screen;
    screen.TTYPELAB = QStringLiteral(" 2 ");
    screen.TFUNCLAB = QStringLiteral("26");
    screen.TITLTEXT = QStringLiteral("Phase 30'");
    screen.TVALTEXT = QStringLiteral("30'");
    screen.INSTZEROTEXT = QStringLiteral("1'C");
    screen.TotAccText = QStringLiteral("0.5'");
    AutoCharCheck(screen);
    EXPECT_EQ(screen.TITLTEXT, QStringLiteral("Phase 30°"));
    EXPECT_EQ(screen.TVALTEXT, QStringLiteral("30°"));
    EXPECT_EQ(screen.INSTZEROTEXT, QStringLiteral("1'C"));
    EXPECT_EQ(screen.TotAccText, QStringLiteral("0.5°"));
}

} // namespace valuescannertest
