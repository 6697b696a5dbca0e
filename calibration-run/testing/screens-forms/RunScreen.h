#pragma once
// What every screen of a run's tests is: the test screens and the prompts before a test. Each
// takes its keys by one rule (KeyGate), made with the screen, which no screen can leave out: a
// key stores, answers or passes a screen only when it was pressed, not repeated by the
// keyboard, after the screen had been on view for the engineer's reaction time; any other key
// is refused with a beep. Characters typed ahead of a screen fill its reading box where the
// screen's reading is typed, never press its Enter.

#include <QWidget>

#include <functional>
#include <iterator>

class QKeyEvent;
class QLineEdit;

namespace common {
class Clock;
class SoundService;
} // namespace common

namespace runval {

class KeyGate;

// The kinds of screen a run shows, one for each way a test is run or prompted for; each screen
// names its own.
enum class RunScreenKind {
    Prompt,                  // the prompt's text before a test (PmtScrn)
    PicturePrompt,           // the prompt's file before a test (BefTestScrn)
    CalibratorSourced,       // the calibrator's output, the unit's reading typed (MulForm)
    CalibratorReadFromMeter, // the calibrator's output, the reading made by the meter or a program
    Deviate,                 // the calibrator's output deviated until the unit reads its nominal
    IncDec,                  // the value stepped until the unit shows it
    MeterRead,               // the unit's output read by the meter (GenForm)
    Value,                   // a value typed or read back (ValueForm)
    YesNo,                   // a question answered (YNform)
    Scope,                   // the oscilloscope's test (ScopeForm)
};
inline constexpr RunScreenKind kRunScreenKinds[] = {RunScreenKind::Prompt,
                                                    RunScreenKind::PicturePrompt,
                                                    RunScreenKind::CalibratorSourced,
                                                    RunScreenKind::CalibratorReadFromMeter,
                                                    RunScreenKind::Deviate,
                                                    RunScreenKind::IncDec,
                                                    RunScreenKind::MeterRead,
                                                    RunScreenKind::Value,
                                                    RunScreenKind::YesNo,
                                                    RunScreenKind::Scope};
static_assert(std::size(kRunScreenKinds) == static_cast<size_t>(RunScreenKind::Scope) + 1,
              "every kind of screen is listed");
// The kind's name as tests and logs show it ("Deviate", "YesNo", ...).
const char* kindName(RunScreenKind kind);

class RunScreen : public QWidget {
    Q_OBJECT
public:
    RunScreen(const QString& objectName, QWidget* parent);
    ~RunScreen() override;

    virtual RunScreenKind kind() const = 0;
    // The clock that times the screen on view and the sound of a refused key (none: the window
    // system's beep); the system clock until given. A screen on view is timed from the moment it
    // is given.
    void useKeyServices(const common::Clock& clock, common::SoundService* sounds);
    // The box the screen's reading is typed in, while it is (not read by an instrument or a
    // program, adjusted or answered); none otherwise.
    virtual QLineEdit* typedReadingBox() const { return nullptr; }
    bool takesTypedReading() const { return typedReadingBox() != nullptr; }
    // Whether the screen has been on view for the reaction time: a key pressed now may act.
    bool settled() const;
    // A key typed before this screen showed that reached another window of the run (the main
    // window, a screen closed): a character goes into the reading box, anything else is
    // refused.
    void takeTypedAhead(const QKeyEvent& key);
    // Keys that reach the screen once it has closed go to `next`, the run's way to the screen
    // after it (none: they are refused).
    void handKeysOnTo(std::function<void(const QKeyEvent&)> next);

private:
    KeyGate* gate_;
};

} // namespace runval
