#pragma once
// The uncertainty of a measuring test screen: fixed in the test, or computed from the test's
// budget. A test without a fixed uncertainty (and not on the demo standards, which have no
// budget) takes its uncertainty from the budget at loading; the screen then shows the noise
// box and the Uncerts button, and a chosen or typed noise computes it again.

#include "calibration-run/context/TestRun.h"

#include <QString>
#include <QStringList>

namespace runval {

class ScreenHooks;
struct ScreenValues;

class ScreenBudget {
public:
    // `values`: the screen's own (its nominal, reading and bars); `verdict`: the screen's
    // verdict letter, judged again here when the uncertainty changes.
    ScreenBudget(TestRun& run, ScreenValues& values, ScreenHooks& hooks, QString& verdict)
        : run_(run), values_(values), hooks_(hooks), verdict_(verdict) {}

    // At loading, once the tolerances are known.
    void load();
    // Whether the test's uncertainty comes from its budget: the noise box and Uncerts shown.
    bool shown() const { return shown_; }
    // The test's uncertainty text.
    const QString& text() const;
    QStringList noiseChoices(QString* selected);
    // The budget again with the noise text, its breakdown shown when asked. A computed
    // uncertainty becomes the test's (with the scale's bar half width) and, when the screen
    // holds a reading (`judged`), the reading is judged again. The uncertainty text afterwards.
    QString recalculate(const QString& noise, bool showBreakdown, bool judged);
    // The operator typed the uncertainty: the same, without the budget. It is read in the
    // operator's locale (ReadTypedNumber, a unit after it) and kept in its one form; a text that
    // is no number of the locale sets no bars and is refused, naming it, before the test's result
    // is stored (refusal()). An empty box keeps no uncertainty.
    void edit(const QString& text, bool judged);
    // Why the typed uncertainty cannot be kept (`The uncertainty "1'000.5uV" is not a number as
    // this desktop writes one: ...`); empty while it can.
    const QString& refusal() const { return refusal_; }

private:
    void take(const QString& text, bool judged);

    TestRun& run_;
    ScreenValues& values_;
    ScreenHooks& hooks_;
    QString& verdict_;
    bool shown_ = false;
    QString refusal_;
};

} // namespace runval
