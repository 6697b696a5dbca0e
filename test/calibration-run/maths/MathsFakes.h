#pragma once
// Doubles of the run state the test maths read, and a scope that sets the system's
// decimal sign for one test.

#include "calibration-run/maths/DisplayPatterns.h"
#include "calibration-run/maths/TestFormula.h"

#include <QLocale>
#include <QMap>
#include <QString>
#include <vector>

namespace mathstest {

// A results table of `rows` rows, every cell empty.
class FakeResults : public runval::ResultsCells {
public:
    explicit FakeResults(int rows = 0) { resize(rows); }
    void resize(int rows) { cells_.assign(static_cast<size_t>(rows), std::vector<QString>(17)); }
    void set(int row, int column, const QString& text) {
        cells_.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column)) = text;
    }
    int rowCount() const override { return static_cast<int>(cells_.size()); }
    QString cell(int row, int column) const override {
        if (row < 1 || row > rowCount() || column < 1 || column > 16)
            return {};
        return cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(column)];
    }

private:
    std::vector<std::vector<QString>> cells_;
};

class FakeRun : public runval::FormulaContext {
public:
    FakeResults results{20};
    int count = 20;
    int number = 5;
    int section = 1;
    int calSectionValue = 1;
    QString cf;
    double reading = 0;
    double nominal = 0;
    QMap<int, QString> passive;
    bool fourWire = false;
    double firmware = 4;
    QMap<int, QString> standards;
    std::vector<int> standardsAsked;

    int testCount() const override { return count; }
    int testNumber() const override { return number; }
    int testSection() const override { return section; }
    int calSection() const override { return calSectionValue; }
    const runval::ResultsCells& runResults() const override { return results; }
    QString scriptCf() const override { return cf; }
    double readingValue() const override { return reading; }
    double screenNominalValue() const override { return nominal; }
    QString passiveStandard(int entry) const override { return passive.value(entry); }
    bool currentTestFourWire() const override { return fourWire; }
    double calibratorFirmware() const override { return firmware; }
    QString standardValueText(int slot) override {
        standardsAsked.push_back(slot);
        return standards.value(slot, QStringLiteral("*"));
    }
};

// Sets the default locale (the system's number format) for one scope, then gives back the
// process's (the test command runs some suites under several).
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(before_); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale before_;
};

// The two decimal signs every table runs under.
inline std::vector<QLocale> decimalSignLocales() {
    return {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)};
}

// `text` written with the locale's decimal sign in place of ".".
inline QString local(QString text, const QLocale& locale) {
    return text.replace(QLatin1Char('.'), locale.decimalPoint());
}

} // namespace mathstest
