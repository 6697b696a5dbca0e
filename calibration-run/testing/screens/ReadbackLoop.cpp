/*
 * Paces the readback passes, decides when readings have settled, and averages the settled ones.
 * RunReadbackLoop knows nothing of readings: it calls the callbacks in a fixed order and turns
 * their answers into the way the loop ended. ReadbackSettler picks one rule from the delay text
 * and is then fed once per pass, as its rules compare a pass with the two before it.
 * SampleAverager holds the last readings as text and works out their mean and noise from that
 * text.
 */
#include "calibration-run/testing/screens/ReadbackLoop.h"

#include "calibration-run/testing/screens/ScreenBasics.h"
#include "common/services/Clock.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

namespace text = common::text;

// The order matters: the wait comes before the first pass, and next() runs last, so each pass
// finds the reading fetched at the end of the one before. Only shown may be left empty; the other
// callbacks are called without a check.
ReadbackEnd RunReadbackLoop(common::Clock& clock, const ReadbackPasses& passes) {
    for (;;) {
        // Sleeps between passes with window events running; a stop ends the loop here.
        clock.waitWithEvents(kReadbackPassSeconds, passes.stopped);
        if (passes.stopped() || passes.noReading())
            return ReadbackEnd::Stopped;
        passes.pass();
        if (passes.shown)
            passes.shown();
        // Tested before stepOn, so a stop that arrives while the window is updated wins over an
        // automatic step.
        if (passes.stoppedAfterShown())
            return ReadbackEnd::Stopped;
        if (passes.stepOn())
            return ReadbackEnd::AutoStep;
        passes.next();
    }
}

ReadbackSettler::ReadbackSettler(const QString& delayField, int minSamples, QString stabilising, Style style)
    : minSamples_(minSamples), stabilising_(std::move(stabilising)), style_(style) {
    // Stands in for the missing earlier pass, so that the first difference comes out very large
    // for ordinary readings.
    if (style_ == Style::UnitSourced)
        prevPerSpec_ = 55555;
    const QString d = delayField.toUpper();
    const double number = text::ReadStoredNumber(d).value;
    // The tests run in order and the first match wins: "5%" is a per cent rule of 5, "10N" a count
    // of 10, and "8" a time of 8 seconds, while an A anywhere means automatic. Null differs from
    // empty: only a null text settles at once by this branch.
    if (delayField.isNull()) {
        mode_ = Mode::None;
    } else if (d.contains(QLatin1Char('A'))) {
        mode_ = Mode::Automatic;
    } else if (d.contains(QLatin1Char('%'))) {
        mode_ = Mode::Percent;
        f_ = number;
    } else if (d.contains(QLatin1Char('N'))) {
        mode_ = Mode::Count;
        f_ = number;
    } else if (number > 0) {
        mode_ = Mode::Seconds;
        f_ = number;
    }
}

bool ReadbackSettler::pass(double perSpec, double reading, double secondsSinceStart, QString& info) {
    ++passes_;
    const double d1 = std::fabs(perSpec - prevPerSpec_);
    const double d2 = std::fabs(prevPerSpec_ - prevPrevPerSpec_);
    const QString s = QString::number(minSamples_);
    auto whole = [](double v) { return WholePerCentText(v); };
    bool settled = false;
    switch (mode_) {
    case Mode::None:
        info.clear();
        settled = true;
        break;
    case Mode::Seconds:
        info = stabilising_ + QLatin1Char('[') + whole(secondsSinceStart) +
               (style_ == Style::UnitSourced ? QStringLiteral("s]") : QStringLiteral("]"));
        // Time must pass the limit, whereas a count needs only to reach it: a limit of 3 settles
        // on the third pass.
        settled = secondsSinceStart > f_;
        break;
    case Mode::Count:
        info = stabilising_ + QLatin1Char('[') + QString::number(passes_) + QLatin1Char(']');
        settled = passes_ >= f_;
        break;
    case Mode::Percent:
        info = QStringLiteral("%D[1-2]=") + whole(d1) + QStringLiteral(" : %D[1-3]= ") + whole(d2) +
               QStringLiteral(" : S=") + s;
        // Readback compares neighbouring passes only. With a limit of 2, passes at 10, 12 and 13
        // per cent differ by 2 and 1 and settle here; the other style also compares 13 with 10,
        // finds 3, and goes on.
        if (style_ == Style::Readback) {
            settled = passes_ >= 3 && d1 <= f_ && d2 <= f_;
        } else if (passes_ >= 3) {
            // Against each of the two passes before; the texts say which rule held.
            settled = d1 <= f_ && std::fabs(perSpec - prevPrevPerSpec_) <= f_;
            info = settled ? QStringLiteral("%D[1-2]=") + whole(d1) + QStringLiteral(" : %D[2-3]= ") +
                                 whole(d2) + QStringLiteral(" : S=") + s
                           : QStringLiteral("%1=") + whole(std::fabs(perSpec)) + QStringLiteral(" : %2= ") +
                                 whole(std::fabs(prevPerSpec_)) + QStringLiteral(" : %3= ") +
                                 whole(std::fabs(prevPrevPerSpec_)) + QStringLiteral(" : S=") + s;
        }
        break;
    case Mode::Automatic:
        // The first pass has nothing to compare with. An equal reading counts as a rise.
        if (passes_ >= 2) {
            if (reading >= previousReading_)
                ++rises_;
            else
                ++falls_;
        }
        info = QStringLiteral("P(2)=") + QString::number(rises_) + QStringLiteral(" : N(2)=") +
               QString::number(falls_) + QStringLiteral(" : S=") + s;
        if (passes_ >= 3 && d1 <= 4 && d2 <= 4) {
            info = QStringLiteral("%1=") + whole(d1) + QStringLiteral(" : %2= ") + whole(d2) +
                   QStringLiteral(" : S=") + s;
            settled = true;
        }
        // Readings that keep moving up and down also count as settled. 1.0, 1.2, 1.1, 1.3, 1.2 has
        // two rises and two falls, so the fifth pass is the earliest this can hold.
        settled = settled || (rises_ >= 2 && falls_ >= 2);
        break;
    }
    previousReading_ = reading;
    // The first pass is skipped so that the starting value of prevPerSpec_ is not moved into the
    // older slot. From the third pass on, both slots hold real passes.
    if (passes_ >= 2)
        prevPrevPerSpec_ = prevPerSpec_;
    prevPerSpec_ = perSpec;
    return settled;
}

void SampleAverager::add(const QString& reading) {
    samples_.push_back(reading);
    while (samples_.size() > keep_)
        samples_.pop_front();
}

// A trailing 4 is passed over, so "10R4" gives R and "100mV" gives V. An empty text or a lone "4"
// gives a null character.
QChar NoiseUnitLetter(const QString& nominalText) {
    const QString n = nominalText.trimmed();
    const QString letter = n.endsWith(QLatin1Char('4')) ? n.chopped(1).right(1) : n.right(1);
    return letter.isEmpty() ? QChar() : letter.front();
}

// Every mean is worked out again from the rounded texts, so it agrees with the samples shown. The
// fallback is used only while there are none.
QString SampleAverager::mean(const QString& pattern, double fallback) const {
    if (samples_.isEmpty())
        return PatternText(fallback, pattern);
    double sum = 0;
    for (const QString& x : samples_)
        sum += text::ReadStoredNumber(x).value;
    return PatternText(sum / static_cast<double>(samples_.size()), pattern);
}

QString SampleAverager::noise(const QString& readingUnit, const QChar unitLetter) const {
    if (samples_.isEmpty())
        return {};
    double sum = 0;
    for (const QString& x : samples_)
        sum += text::ReadStoredNumber(x).value;
    // The spread is divided by n, not n - 1, so a single sample gives 0 and not a division by
    // zero.
    const double n = static_cast<double>(samples_.size());
    const double mean = sum / n;
    double squares = 0;
    for (const QString& x : samples_) {
        const double d = text::ReadStoredNumber(x).value - mean;
        squares += d * d;
    }
    const QString pattern = QStringLiteral("##########0.0##########");
    // The samples are in screen units, so the unit is added and the text read back to reach base
    // units. Samples of 1.0 and 1.2 in mV spread by 0.1 mV, which is 0.0001 V and ends as
    // "100.00uV".
    QString sd = PatternText(std::sqrt(squares / n), pattern) + readingUnit;
    const double base = text::ReadStoredNumber(PatternText(ValueOfText(sd), pattern)).value;
    // Written so that zero and a value that is not a number both end as "0.00" with the unit
    // letter.
    if (!(base > 0))
        return PatternText(0, QStringLiteral("######0.00")) + unitLetter;
    static const std::pair<double, const char*> bounds[] = {
        {1e18, "E"}, {1e15, "P"}, {1e12, "T"}, {1e9, "G"},   {1e6, "M"},   {1e3, "k"},   {1, ""},
        {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}, {1e-18, "a"},
    };
    // Compared in single precision so that a value a hair below a bound takes the larger prefix:
    // 999.99999999 rounds to 1000 and shows as "1.00k", not "1000.00". The bounds must stay in
    // falling order, as the first that fits is used.
    const float single = static_cast<float>(base);
    for (const auto& [bound, prefix] : bounds)
        if (single >= static_cast<float>(bound))
            return PatternText(base / bound, QStringLiteral("######0.00")) + QString::fromLatin1(prefix) +
                   unitLetter;
    return {};
}

} // namespace runval
