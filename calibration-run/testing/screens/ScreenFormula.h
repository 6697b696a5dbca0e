#pragma once
// The test formula on the test screens and the nominal they show: a formula that names the
// nominal ("N=T5") replaces the screen's nominal as the screen loads; any other formula
// turns each reading into the value judged. A new nominal is shown through ShowNominalValue
// in the screen's unit with the test's decimals.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/maths/DisplayPatterns.h"

#include <QString>

#include <memory>
#include <optional>

namespace common {
class DialogService;
}

namespace runval {

class ScreenHooks;
struct ScreenValues;

// Whether the formula names the nominal: it holds "N=" (in any letter case).
bool NominalFormula(const QString& formulation);
// Whether the formula applies to the readings: not blank and not a nominal formula.
bool ReadingFormula(const QString& formulation);

// ShowNominalValue over the run: `nominalText` (a value text, a bare number in base units)
// becomes the screen's nominal value and unit scale and the current test's nominal text, in
// the screen's unit with the value pattern. Returns that text and where the test's kind
// shows it; a text without a number changes nothing and returns nothing.
struct ShownNominal {
    QString text;
    NominalTarget target = NominalTarget::None;
};
std::optional<ShownNominal> ShowScreenNominal(TestRun& run, ScreenValues& screen, const QString& nominalText);

// The current test's formula on one screen. Its warning boxes (a record that does not exist,
// a previous test on the first one) are shown once per screen, however often a reading loop
// evaluates the formula; a division by zero leaves the value as it was.
class ScreenFormula {
public:
    // `values`: the screen's own, which the formula reads and changes; `hooks` give what the
    // drivers found, which the formula may read.
    ScreenFormula(TestRun& run, ScreenValues& values, common::DialogService& dialogs,
                  const ScreenHooks& hooks);
    ~ScreenFormula();
    ScreenFormula(const ScreenFormula&) = delete;
    ScreenFormula& operator=(const ScreenFormula&) = delete;

    // The screen's reading value (base units) replaced by the test's reading formula of it;
    // unchanged without one.
    void onReading();
    // A nominal formula applied to the screen's nominal value and shown through
    // ShowNominalValue; nothing without one.
    std::optional<ShownNominal> onNominal();

private:
    class OnceDialogs;
    TestRun& run_;
    ScreenValues& values_;
    const ScreenHooks& hooks_;
    std::unique_ptr<OnceDialogs> dialogs_;
};

} // namespace runval
