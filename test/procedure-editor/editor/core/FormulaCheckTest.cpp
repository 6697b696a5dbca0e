// The editor's formula check: the messages of the token scan, and the copy it consumes.
#include "procedure-editor/editor/core/FormulaCheck.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace formulachecktest {

using stenrow::CheckFormula;

TEST(CheckFormula, AcceptsOrReportsEachFormula) {
    struct Case {
        const char* formula;
        const char* lines; // what it appends, "" when it passes
    };
    const Case cases[] = {
        // no operator: accepted unchecked
        {"X", ""},
        {"T5", ""},
        {"Z", ""},
        {"Q!A", ""},
        // the usual formulas
        {"X-T34", ""},
        {"X-0.75", ""},
        {"N=T1", ""},
        {"N=T1/2", ""},
        {"X=X/E15", ""},
        {"N=T10/E15", ""},
        {"X*2+Z", ""},
        {"X-", ""}, // the operator travels with its operand
        // what is missing at the end
        {"X+T", "Formula : Number required after test identifier.\r"},
        {"X+.", "Formula : Value required after decimal point.\r"},
        {"X-+", "Formula : Value required after operand.\r"},
        {"X+/", "Formula : Unexpected character(s) '/' in formula.\r"},
        {"X+Q", "Formula : Unexpected character 'Q'  in formula.\r"},
        // bad operands
        {"X+2A", "Invalid character where value/test number expected.\r"},
        {"2.5.1+X", "Formula : Duplicate decimal place encountered.\r"},
        {"ZZ+X", "Formula : Invalid character after calibrator zero symbol (Z).\r"},
        {"NN=5", "Formula : Invalid character after N= (Nominal =).\r"},
        {"Q+X", "Formula : Unexpected character group 'Q+'  in formula\r"},
        {"X+2A$", "Invalid character where value/test number expected.\r"
                  "Invalid character where value/test number expected.\r"},
        // blanks between the tokens
        {"X + T1", ""},
        {"X+ ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        QString copy = QString::fromLatin1(c.formula);
        QString errors = QStringLiteral("before\r");
        const bool found = CheckFormula(copy, errors);
        EXPECT_EQ(errors, QStringLiteral("before\r") + QString::fromLatin1(c.lines));
        EXPECT_EQ(found, *c.lines != 0);
    }
}

TEST(CheckFormula, ConsumesTheCopyItIsGiven) {
    const QString stored = QStringLiteral("N=T10/E15");
    QString copy = stored;
    QString errors;
    EXPECT_FALSE(CheckFormula(copy, errors));
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(stored, QStringLiteral("N=T10/E15"));
}

TEST(CheckFormula, EndsOnAnyFiftyCharacters) {
    // Blanks, operators, the symbols and other characters in every order end the scan.
    QString all;
    for (char16_t c = 32; c < 127; ++c)
        all += QChar(c);
    all += QStringLiteral("°µ") + all;
    for (int start = 0; start + 50 <= all.size(); ++start) {
        QString copy = all.mid(start, 50);
        const bool checked = copy.contains(QRegularExpression(QStringLiteral("[-+*/=]")));
        QString errors;
        CheckFormula(copy, errors);
        EXPECT_EQ(copy.isEmpty(), checked) << "a formula without operators is not examined";
    }
    for (const char* text : {"     +    ", "+", "=", "XXXXXXXXXX-PPPP", "X\\\\+\\", "T+T+T+T", "   X-   "}) {
        QString copy = QString::fromLatin1(text);
        QString errors;
        CheckFormula(copy, errors);
        EXPECT_TRUE(copy.isEmpty()) << text;
    }
}

} // namespace formulachecktest
