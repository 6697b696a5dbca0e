#pragma once
// The unit-sourced screen's measuring instrument: its set-up for the test (the port it is
// reached through, then its range or output), the external reader it may be read through,
// and one reading at the instrument's own pace.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/Reading.h"

#include <QString>

#include <optional>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

struct GenFormView;
struct ScreenValues;
class GpibMailbox;
class ScreenHooks;
class StandardDriver;
class StatusSink;

class GenFormInstrument {
public:
    // `meter` is the driver of the test's measuring instrument (none: only the demo meter
    // reads); `mailbox` the external reader's (none: no reader). `view` takes the status of
    // the last reading; `closed` is the screen's closed flag, which ends a wait.
    GenFormInstrument(TestRun& run, ScreenValues& values, common::DialogService& dialogs, ScreenHooks& hooks,
                      common::Clock& clock, StandardDriver* meter, GpibMailbox* mailbox, GenFormView& view,
                      const bool& closed);

    // The instrument's set-up by its model: its port, then its range or output.
    void setUp();
    // Starts the external reader (interface card 1): waits, within the transports' time
    // limit, for the reader to be idle, then gives it the meter's letter. Timeout leaves the
    // choice to the operator (retry or leave the test). Ready without a reader. On the
    // NI-488.2 board (card 2) a meter that needs it is primed with one discarded reading.
    enum class ReaderStart { Ready, Timeout };
    ReaderStart startReader();
    // Whether a reading is due: always, unless the external reader has not got one yet.
    bool readNow();
    // One reading as the instrument gives it; none (with the status shown) without one. A
    // missing reading is told in one box for one loss (the driver's, else the screen's own),
    // by tellLoss once the screen shows that it has no reading: the loop goes on trying, and
    // only a loss after readings came again is told again.
    std::optional<QString> takeReading();
    // The instrument gave no reading at its last turn (not a stop that was asked for).
    bool readingLost() const { return readingLost_; }
    // Shows the box of a loss the last reading met, when it is still to be told.
    void tellLoss();
    // The screen closed: the external reader is idle again.
    void idle();

    // The electrical test calibrator's state: its driver writes the sample panel there, and a
    // trip or bond test shows it instead of the sample count. Set before the screen loads;
    // none: nothing is shown.
    void setTesterPanel(StatusSink* panel) { testerPanel_ = panel; }
    // A new test: the tester's state of the previous one is not shown.
    void clearTesterPanel();
    // The tester's own state (waiting for START, in progress, completed) in the sample text.
    void showTesterState();

private:
    TestRun& run_;
    ScreenValues& values_;
    common::DialogService& dialogs_;
    ScreenHooks& hooks_;
    common::Clock& clock_;
    StandardDriver* meter_;
    GpibMailbox* mailbox_;
    StatusSink* testerPanel_ = nullptr;
    GenFormView& view_;
    const bool& closed_;
    // The highest load current read over the screen's life, for the title of a test under load.
    std::optional<double> loadCurrent_;
    QString loadCurrentText_;
    // Keeps a missing reading's box for tellLoss, when its loss is not told yet.
    void noteLoss(const Reading& reading);
    std::optional<Reading> untold_;
    bool lossTold_ = false;
    bool readingLost_ = false;
};

} // namespace runval
