/*
 * Judges a two-button answer against the nominal text of the run's current test. load() settles
 * that nominal and runs the before commands, so it comes first; questionFor() then compares the
 * chosen side with it, answer() turns the outcome into texts and result() hands them over. The
 * comparison reads the nominal afresh from the run each time.
 */
#include "calibration-run/testing/screens/YNformLogic.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/services/ErrorPolicy.h"

namespace runval {

using common::schema::TestKind;

YNformLogic::YNformLogic(TestRun& run, ScreenHooks& hooks) : run_(run), hooks_(hooks) {}

void YNformLogic::load() {
    auto& t = run_.CurrentTest;
    const bool load = t.kind() == TestKind::PATLoad;
    // Must be taken before the nominal is overwritten below: a PATLoad test whose function is not
    // "4" keeps its own text here, though its answer is judged against "PASS".
    expected_ = load && t.Function.trimmed() == QLatin1String("4") ? QStringLiteral("PASS") : t.NominalText;
    if (load)
        t.NominalText = QStringLiteral("PASS");
    run_.StopRequest = false;
    common::guard(u"RunTestCommands", [&] { hooks_.RunTestCommands(true, values_); });
}

QString YNformLogic::leftCaption() const {
    const auto& t = run_.CurrentTest;
    return t.NominalText == QLatin1String("PASS") || t.kind() == TestKind::PATLoad ? QStringLiteral("PASS")
                                                                                   : QStringLiteral("YES");
}

QString YNformLogic::rightCaption() const {
    return leftCaption() == QLatin1String("PASS") ? QStringLiteral("FAIL") : QStringLiteral("NO");
}

int YNformLogic::delayMs() const {
    const float d = run_.CurrentTest.DelaySeconds;
    // Anything under 1, zero and negatives included, becomes 1; larger values lose their fraction,
    // so 2.7 gives 2.
    return d < 1 ? 1 : static_cast<int>(d);
}

QString YNformLogic::questionFor(bool left) const {
    const QString& n = run_.CurrentTest.NominalText;
    const bool expected = left ? (n == QLatin1String("PASS") || n == QLatin1String("YES"))
                               : (n == QLatin1String("FAIL") || n == QLatin1String("NO"));
    if (expected)
        return {};
    return QStringLiteral("The current test has failed (Expected ") + n + QStringLiteral(", but ") +
           (left ? leftCaption() : rightCaption()) + QStringLiteral(" was entered)");
}

void YNformLogic::answer(bool left) {
    // An empty question means the expected side, so with the nominal "NO" the right button gives
    // "Pass" and "P".
    const bool pass = questionFor(left).isEmpty();
    answer_ = pass ? QStringLiteral("Pass") : QStringLiteral("Fail");
    letter_ = pass ? QStringLiteral("P") : QStringLiteral("F");
}

// Until answer() has run, the letter and the answer are empty.
JudgedResult YNformLogic::result() const {
    JudgedResult r;
    r.letter = letter_;
    r.answer = answer_;
    r.uncertainty = run_.CurrentTest.UncertaintyText;
    return r;
}

YNformLogic::ExternalAnswer YNformLogic::externalAnswer(const QString& reading) {
    const QString r = reading.trimmed();
    if (r.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return ExternalAnswer::Left;
    if (r.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return ExternalAnswer::Right;
    return ExternalAnswer::None;
}

} // namespace runval
