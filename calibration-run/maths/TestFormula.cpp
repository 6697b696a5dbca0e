/*
 * Evaluates the small arithmetic formula attached to a test and replaces the test's value by the
 * result. The Evaluator first cuts the text into operands and operators, then converts the
 * operands to numbers, and only then applies the operators strictly from left to right. Named
 * operands draw on the input value, stored results, standards and run values through
 * FormulaContext. Operands that cannot be resolved count as 0, some of them with a message box,
 * and a division by zero sets the error flag.
 */
#include "TestFormula.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <QVarLengthArray>

namespace runval {

namespace {

using common::text::ReadStoredNumber;
using common::text::RoundHalfEven;

using common::text::StoredValueOf;

bool isOperator(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/') ||
           c == QLatin1Char('=');
}

struct Signed {
    double sign = 1;
    QStringView name;
};

// "-X", "+T5": a sign in front of a named operand negates (or keeps) it. Numbers keep
// their sign themselves.
Signed splitSign(QStringView operand) {
    // Only a sign before a letter is split off: "-T5" becomes -1 and "T5", while "-5" is returned
    // whole with sign 1, so that its minus is not applied twice.
    if (operand.size() > 1 && (operand.front() == QLatin1Char('-') || operand.front() == QLatin1Char('+'))) {
        const QStringView rest = operand.mid(1).trimmed();
        if (!rest.isEmpty() && rest.front().isLetter())
            return {operand.front() == QLatin1Char('-') ? -1.0 : 1.0, rest};
    }
    return {1.0, operand};
}

class Evaluator {
public:
    Evaluator(double x, const QString& formula, FormulaContext& ctx, common::DialogService& dialogs)
        : x_(x), formula_(formula), ctx_(ctx), dialogs_(dialogs) {}

    // Meant for one call per object, since split() appends to the operand and operator lists
    // without clearing them.
    double run(int& errorFlag) {
        split();
        QVarLengthArray<double, kSlots> values(operands_.size(), 0.0);
        // Conversion stops at the first empty operand; that slot and the ones after it keep 0, and
        // their operands raise no box.
        for (qsizetype k = 0; k < operands_.size() && !operands_[k].isEmpty(); ++k)
            values[k] = convert(k);

        // split() stores at least one operand and one more operand than operators, so front() and
        // values[i + 1] stay in range.
        double result = values.front();
        // There is no precedence: "2+3*4" gives (2 + 3) * 4 = 20.
        for (qsizetype i = 0; i < operators_.size(); ++i) {
            const double operand = values[i + 1];
            switch (operators_[i].unicode()) {
            case '+':
                result += operand;
                break;
            case '-':
                result -= operand;
                break;
            case '*':
                result *= operand;
                break;
            case '/':
                // A zero divisor leaves the running result as it was and the loop goes on, so
                // "12/0+1" returns 13 with errorFlag 1.
                if (operand == 0)
                    errorFlag = 1;
                else
                    result /= operand;
                break;
            default:
                break; // "=": the value before it stands
            }
        }
        return result;
    }

private:
    // A sign at the start or straight after an operator belongs to the operand.
    void split() {
        const QStringView f(formula_);
        qsizetype start = 0;
        qsizetype lastOperator = -2;
        for (qsizetype i = 0; i < f.size(); ++i) {
            const QChar c = f.at(i);
            // "X*-2+T5" splits into X, -2 and T5 with the operators * and +, because the minus
            // directly follows the *. The sign has to touch the operator; after a blank it is
            // taken as an operator itself.
            if (!isOperator(c) || i == 0 || i == lastOperator + 1)
                continue;
            operators_.push_back(c);
            operands_.push_back(f.mid(start, i - start).trimmed());
            start = i + 1;
            lastOperator = i;
        }
        operands_.push_back(f.mid(start).trimmed());
    }

    // Names are compared with their case, so "x" is not the input value. The full names are tested
    // before the T, P and E prefixes, and whatever matches none of them is read as a number.
    double convert(qsizetype k) {
        const Signed op = splitSign(operands_[k]);
        const QStringView name = op.name;
        if (name == QLatin1String("X"))
            return op.sign * x_;
        if (name == QLatin1String("CF"))
            // The register holds a number in the locale's form when a script wrote it.
            return op.sign *
                   (ctx_.scriptCfInLocale()
                        ? common::text::ReadTypedNumber(ctx_.scriptCf(), common::text::AfterNumber::Unit)
                        : ReadStoredNumber(ctx_.scriptCf()))
                       .value;
        if (name == QLatin1String("READ"))
            return op.sign * ctx_.readingValue();
        if (name == QLatin1String("NOM"))
            return op.sign * ctx_.screenNominalValue();
        if (name.startsWith(QLatin1Char('T'))) {
            const double n = ReadStoredNumber(name.mid(1)).value;
            const int record = recordIndex(n);
            if (record == 0) {
                warnTestNumber(n);
                return 0;
            }
            return op.sign * storedReading(record);
        }
        // Whatever follows the P is ignored; the reading comes from the record just before the
        // current test.
        if (name.startsWith(QLatin1Char('P'))) {
            if (ctx_.testNumber() < 2) {
                warn(QStringLiteral("Invalid Command In Formula"),
                     QStringLiteral("This is the first test - no previous test value available."));
                return 0;
            }
            return op.sign * storedReading(ctx_.testNumber() - 1);
        }
        if (name == QLatin1String("Z"))
            return op.sign * zeroResistance();
        if (name == QLatin1String("N"))
            return op.sign * namedByNext(k);
        if (name.startsWith(QLatin1Char('E')))
            return op.sign * standardValue(name.mid(1));
        // A number of the formula, read whole as a stored number ("1,5" an older decimal comma);
        // one that cannot be read whole is named and counts as 0.
        const common::text::NumberReading number = ReadStoredNumber(operands_[k]);
        if (number.refused())
            warn(QStringLiteral("Invalid Number In Formula"),
                 number.refusal() + QStringLiteral(" Please check the formula using Stenrow."));
        return number.value;
    }

    // The record number n as a row of the results table, 0 when there is no such record.
    int recordIndex(double n) const {
        // The negated comparison also rejects NaN, and together with the test on row it bounds the
        // value before the cast to int. The limit applies before rounding: with 3 tests, 3.2 is no
        // record, while 2.6 is record 3.
        if (!(n <= ctx_.testCount()))
            return 0;
        const double row = std::nearbyint(n);
        return row >= 1 ? static_cast<int>(row) : 0;
    }

    // The current pass decides the column for earlier records too: test section 4 with calibration
    // section 11 reads the As Found column, with section 12 the After Adjustment one.
    int readingColumn() const {
        return UsesAsFoundColumns(ctx_.testSection(), ctx_.calSection()) ? ResultsCells::ResultValueB
                                                                         : ResultsCells::ResultValueA;
    }

    double storedReading(int record) const {
        return ReadStoredNumber(ctx_.runResults().cell(record, readingColumn())).scaled();
    }

    // Four-wire tests use entry 29 or 36, depending on the calibrator firmware, and the others
    // entry 1. The stored number is divided by 1e8 and rounded to six decimals, so 1234567 becomes
    // 0.012346. An empty entry counts as 0.
    double zeroResistance() const {
        int entry = 1;
        if (ctx_.currentTestFourWire())
            entry = ctx_.calibratorFirmware() < 5 ? 29 : 36;
        const QString text = ctx_.passiveStandard(entry);
        if (text.isEmpty())
            return 0;
        return RoundHalfEven(ReadStoredNumber(text).value / 1e8, 6);
    }

    double standardValue(QStringView numberText) {
        // The range is checked before the cast to int; NaN or a slot outside 0 to 32767 gives 0
        // without a box.
        const double slot = std::nearbyint(ReadStoredNumber(numberText).value);
        if (!(slot >= 0 && slot <= 32767))
            return 0;
        return StoredValueOf(ctx_.standardValueText(static_cast<int>(slot)));
    }

    // "N": the value the next operand names: E<n> a standard, X the input, anything
    // else the stored reading of the record numbered after its first character.
    double namedByNext(qsizetype k) {
        // The next operand is only looked at here and is still converted in its own turn. With
        // "N=E3" the result is standard 3, as "=" keeps the value on its left; "N+E3" would count
        // that standard twice.
        if (k + 1 >= operands_.size())
            return 0;
        const Signed next = splitSign(operands_[k + 1]);
        if (next.name.isEmpty())
            return 0;
        const QChar first = next.name.front();
        if (first == QLatin1Char('E'))
            return next.sign * standardValue(next.name.mid(1));
        if (first == QLatin1Char('X'))
            return next.sign * x_;
        const double n = ReadStoredNumber(next.name.mid(1)).value;
        const int record = recordIndex(n);
        if (record == 0) {
            // A T operand reports itself when it is converted in turn.
            if (first != QLatin1Char('T'))
                warnTestNumber(n);
            return 0;
        }
        return next.sign * StoredValueOf(ctx_.runResults().cell(record, readingColumn()));
    }

    void warnTestNumber(double n) {
        warn(QStringLiteral("Invalid Test Number In Formula"),
             QStringLiteral("Test Number ") + QString::number(n, 'g', 15) +
                 QStringLiteral(
                     " does not exist in this procedure - please check the formula using Stenrow."));
    }

    void warn(const QString& title, const QString& first) {
        dialogs_.show(title,
                      first + QStringLiteral("\r\rFormula = ") + formula_ +
                          QStringLiteral("\r\rFormula will not be applied to this test."),
                      common::MsgIcon::Exclamation);
    }

    double x_;
    // The operands are views into this string, so it must outlive the evaluator and stay unchanged
    // while it runs.
    const QString& formula_;
    FormulaContext& ctx_;
    common::DialogService& dialogs_;
    // Formulas hold up to ten operands; longer ones are evaluated all the same.
    static constexpr qsizetype kSlots = 12;
    QVarLengthArray<QStringView, kSlots> operands_;
    QVarLengthArray<QChar, kSlots> operators_;
};

} // namespace

void EvaluateTestFormula(double& value, const QString& formula, int& errorFlag, FormulaContext& context,
                         common::DialogService& dialogs) {
    errorFlag = 0;
    // A blank formula leaves the value untouched, with the error flag already cleared.
    if (formula.trimmed().isEmpty())
        return;
    Evaluator evaluator(value, formula, context, dialogs);
    // The value is overwritten even when errorFlag is set, so a caller that needs the original
    // must keep a copy.
    value = evaluator.run(errorFlag);
}

} // namespace runval
