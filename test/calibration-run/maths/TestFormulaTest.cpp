#include "calibration-run/maths/TestFormula.h"
#include "MathsFakes.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>

using namespace runval;
using mathstest::FakeRun;

namespace {

// Counts the boxes instead of checking them (for the random formulas).
class CountingDialogs : public common::DialogService {
public:
    int messages = 0;
    common::MsgAnswer message(const common::MessageRequest&) override {
        ++messages;
        return common::MsgAnswer::Ok;
    }
    std::optional<QString> input(const common::InputRequest&) override { return std::nullopt; }
    std::optional<QString> file(const common::FileRequest&) override { return std::nullopt; }
    std::optional<common::PrinterChoice> printer(const QString&, const common::PrinterChoice&) override {
        return std::nullopt;
    }
};

class TestFormula : public ::testing::Test {
protected:
    TestFormula() {
        run.results.set(2, ResultsCells::ResultValueB, QStringLiteral("1.25V"));
        run.results.set(3, ResultsCells::ResultValueB, QStringLiteral("12.3mV"));
        run.results.set(4, ResultsCells::ResultValueB, QStringLiteral("FAULT"));
        run.results.set(5, ResultsCells::ResultValueB, QStringLiteral("2.5V"));
        run.results.set(5, ResultsCells::ResultValueA, QStringLiteral("7.5V"));
        run.results.set(6, ResultsCells::ResultValueB, QStringLiteral("1,5kR")); // decimal comma stored
        run.nominal = 10;
        run.reading = 9.5;
        run.cf = QStringLiteral("1.5 dB");
        run.passive = {{1, QStringLiteral("123456")}, {29, QStringLiteral("2900000")}, {36, ""}};
        run.standards = {{3, QStringLiteral("10.0001")}, {4, QStringLiteral("1.5mV")}};
    }

    double eval(const QString& formula, double x, int* flag = nullptr) {
        int f = -1;
        EvaluateTestFormula(x, formula, f, run, dialogs);
        if (flag)
            *flag = f;
        return x;
    }

    FakeRun run;
    testsupport::ScriptedDialogs dialogs;
};

struct FormulaCase {
    const char* formula;
    double x;
    double expected;
    int flag;
};

// The same results under either decimal sign: formulas are read with "." always.
const FormulaCase kFormulaCases[] = {
    {"X*2+1", 3, 7, 0},     // left to right
    {"1+X*2", 3, 8, 0},     // no precedence
    {" X * 2 ", 4, 8, 0},   // blanks around operands
    {"X/0", 5, 5, 1},       // division by zero left out
    {"X/2/0*3", 10, 15, 1}, // and the rest still runs
    {"X/0.0", 5, 5, 1},
    {"X--2", 1, 3, 0},  // the second minus belongs to the operand
    {"-2+X", 1, -1, 0}, // a sign at the start too
    {"-X+1", 3, -2, 0}, // a sign in front of a named operand negates it
    {"X*-NOM", 2, -20, 0},
    {"X=5", 4, 4, 0},    // "=" keeps the value before it
    {"N=T5", 0, 2.5, 0}, // stored reading of record 5 in base units
    {"N=R5", 0, 2.5, 0}, // any first letter after N names a record
    {"N=X", 7, 7, 0},
    {"N=E3", 0, 10.0001, 0},
    {"T3*1000", 0, 12.3, 0}, // 12.3mV in base units
    {"T4+1", 0, 1, 0},       // FAULT reads as 0
    {"T6", 0, 1500, 0},      // decimal comma in a stored reading
    {"NOM*1.001", 0, 10.01, 0},
    {"READ-NOM", 0, -0.5, 0},
    {"X*CF", 2, 3, 0},     // the number at the start of the CF register
    {"Z", 0, 0.001235, 0}, // 123456 / 1e8 to six decimals
    {"E3-X", 10, 0.0001, 0},
    {"E99", 0, 0, 0}, // no such standard: "*" reads as 0
    {"2.5", 0, 2.5, 0},
    {"X*1,5", 2, 3, 0},                    // an older decimal comma, read whole as a stored number
    {"X*Q", 3, 0, 0},                      // an unknown operand counts as 0
    {"X+", 3, 3, 0},                       // a missing last operand counts as 0
    {"X+ +2", 3, 3, 0},                    // conversion stops at the first empty operand
    {"1+1+1+1+1+1+1+1+1+1+1+1", 0, 12, 0}, // beyond ten operands
};

TEST_F(TestFormula, TableUnderBothDecimalSigns) {
    for (const QLocale& locale : mathstest::decimalSignLocales()) {
        mathstest::LocaleScope scope(locale);
        for (const auto& c : kFormulaCases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.formula);
            int flag = -1;
            EXPECT_NEAR(eval(QString::fromUtf8(c.formula), c.x, &flag), c.expected, 1e-12);
            EXPECT_EQ(flag, c.flag);
        }
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// A script writes its CF register in the locale's form ("1,5" under a "," locale): the formula
// reads the number it holds with either sign.
TEST_F(TestFormula, TheCfRegisterIsReadWithEitherDecimalSign) {
    for (const char* cf : {"1.5 dB", "1,5 dB", "1,5", "-1,5"}) {
        run.cf = QString::fromLatin1(cf);
        EXPECT_EQ(eval(QStringLiteral("X*CF"), 2), cf[0] == '-' ? -3 : 3) << cf;
    }
}

TEST_F(TestFormula, BlankFormulaLeavesTheValue) {
    int flag = -1;
    EXPECT_EQ(eval(QString(), 4.5, &flag), 4.5);
    EXPECT_EQ(eval(QStringLiteral("   "), 4.5, &flag), 4.5);
    EXPECT_EQ(flag, 0);
}

TEST_F(TestFormula, StoredReadingsComeFromTheColumnsOfThePass) {
    const struct {
        int testSection;
        int calSection;
        double expected;
    } cases[] = {{1, 1, 2.5}, {3, 1, 7.5}, {4, 11, 2.5}, {4, 16, 2.5}, {4, 12, 7.5}, {3, 10, 2.5}};
    for (const auto& c : cases) {
        run.section = c.testSection;
        run.calSectionValue = c.calSection;
        EXPECT_EQ(eval(QStringLiteral("T5"), 0), c.expected) << c.testSection << "/" << c.calSection;
    }
}

TEST_F(TestFormula, ZeroResistanceEntryFollowsFourWireAndFirmware) {
    run.fourWire = true;
    run.firmware = 4.9;
    EXPECT_NEAR(eval(QStringLiteral("Z"), 0), 0.029, 1e-15);
    run.firmware = 5;
    EXPECT_EQ(eval(QStringLiteral("Z"), 7), 0); // entry 36 empty
    run.fourWire = false;
    run.passive[1] = QStringLiteral("123450"); // 0.0012345: halves to even
    EXPECT_NEAR(eval(QStringLiteral("Z"), 0), 0.001234, 1e-15);
}

TEST_F(TestFormula, StandardValuesKeepTheDigitsWritten) {
    // 1.5mV: the milli prefix adds no digit (a single-precision 0.001 would give 0.00150000007).
    const double v = eval(QStringLiteral("E4"), 0);
    EXPECT_EQ(v, 0.0015);
    EXPECT_EQ(run.standardsAsked, std::vector<int>{4});
}

QString warningText(const QString& first, const QString& formula) {
    return first + QStringLiteral("\r\rFormula = ") + formula +
           QStringLiteral("\r\rFormula will not be applied to this test.");
}

TEST_F(TestFormula, RecordsBeyondTheProcedureAreReportedAndCountZero) {
    const struct {
        const char* formula;
        const char* number;
        double expected;
    } cases[] = {{"T99*2+1", "99", 1}, {"X+T21", "21", 4}, {"T0+X", "0", 4}, {"X+T-3", "0", 1},
                 {"N=T99", "99", 0},   {"N=R42", "42", 0}, {"N=R0", "0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        dialogs.expectMessage(QStringLiteral("Invalid Test Number In Formula"));
        EXPECT_EQ(eval(QString::fromUtf8(c.formula), 4), c.expected);
        dialogs.verify();
        EXPECT_EQ(
            dialogs.last().text,
            warningText(QStringLiteral("Test Number ") + QLatin1String(c.number) +
                            QStringLiteral(" does not exist in this procedure - please check the formula "
                                           "using Stenrow."),
                        QString::fromUtf8(c.formula)));
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    }
    // The last record is still there.
    run.results.set(20, ResultsCells::ResultValueB, QStringLiteral("3V"));
    EXPECT_EQ(eval(QStringLiteral("T20"), 0), 3);
}

// A number of the formula that cannot be read whole is named and counts as 0, never the part
// of it before a sign (1 of "1,00.5").
TEST_F(TestFormula, ANumberThatCannotBeReadWholeIsReportedAndCountsZero) {
    for (const char* formula : {"X*1,00.5", "X+21.521.5"}) {
        SCOPED_TRACE(formula);
        dialogs.expectMessage(QStringLiteral("Invalid Number In Formula"));
        EXPECT_EQ(eval(QString::fromUtf8(formula), 2), QByteArray(formula).contains('*') ? 0 : 2);
        dialogs.verify();
        const QString number = QString::fromUtf8(formula).mid(2);
        EXPECT_EQ(dialogs.last().text,
                  warningText(QLatin1Char('"') + number +
                                  QStringLiteral("\" is not one number. Please check the "
                                                 "formula using Stenrow."),
                              QString::fromUtf8(formula)));
    }
}

TEST_F(TestFormula, PreviousRecordOnTheFirstTestIsReported) {
    run.number = 1;
    dialogs.expectMessage(QStringLiteral("Invalid Command In Formula"));
    EXPECT_EQ(eval(QStringLiteral("P*1.1"), 4), 0);
    dialogs.verify();
    EXPECT_EQ(dialogs.last().text,
              warningText(QStringLiteral("This is the first test - no previous test value available."),
                          QStringLiteral("P*1.1")));

    run.number = 3; // record 2 stored 1.25V
    EXPECT_NEAR(eval(QStringLiteral("PREV*2"), 0), 2.5, 1e-12);
}

TEST_F(TestFormula, MalformedFormulasNeitherCrashNorHang) {
    const QString alphabet = QStringLiteral("XTPNEZRC+-*/=0123456789., OMDe");
    CountingDialogs counting;
    QRandomGenerator random(12345);
    for (int i = 0; i < 20000; ++i) {
        QString formula;
        const int length = random.bounded(0, 25);
        for (int k = 0; k < length; ++k)
            formula += alphabet.at(random.bounded(static_cast<int>(alphabet.size())));
        double value = 1;
        int flag = -1;
        EvaluateTestFormula(value, formula, flag, run, counting);
        ASSERT_TRUE(flag == 0 || flag == 1) << formula.toStdString();
    }
    for (const char* f : {"+", "-", "=", "//", "N", "N=", "NE", "E", "T", "P", "X/", "*X", "1e999*1e999",
                          "T1e300", "E1e300", "N=E-5", "T99999999999999999999"}) {
        double value = 1;
        int flag = -1;
        EvaluateTestFormula(value, QString::fromUtf8(f), flag, run, counting);
    }
    EXPECT_GT(counting.messages, 0);
}

} // namespace
