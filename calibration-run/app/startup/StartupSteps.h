#pragma once
// How Runval's start-up handles a step that fails: the three rules of its steps (go on after
// the general error box; a GPIB step's error boxed only once the interface has started, else
// "IEEE Driver not initialised" logged once; a missing file ends the program after a beep
// and the file-error box).

#include "calibration-run/app/startup/SystemInstruments.h" // StartupError

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
class SoundService;
} // namespace common

namespace runval {

class StartupProgress;

// What start-up keeps besides the run context.
struct StartupState {
    QString StartFolder;          // where the setup database was looked for
    QString LanguagesFolder;      // the lab's Languages folder
    bool GpibStarted = false;     // the interface card type 2 answered its interface clear
    bool GpibStartSkipped = true; // every GPIB role is "DEMO" or "None"
    bool ReaderStarted = false;   // the external GPIB reader program was started
    QStringList RoutinesCalled;   // initialisation routines of the standards' drivers, in order
    int EndedAtStep = 0;          // the step whose failure ended the program (0: none)
};

// The line start-up logs once when a GPIB step fails before the interface has started.
inline const QString kIeeeNotInitialised = QStringLiteral("IEEE Driver not initialised");

class StartupSteps {
public:
    using Step = std::function<void()>;

    StartupSteps(common::DialogService& dialogs, common::SoundService& sounds, StartupProgress& progress,
                 StartupState& state);

    // Runs `step` and turns whatever it throws into a StartupError.
    static std::optional<StartupError> attempt(const Step& step);

    // Runs a step; on an error shows the general error box and returns false.
    bool general(const Step& step);
    // Runs a step; on an error shows the general error box after a successful interface
    // clear, else logs the "IEEE Driver not initialised" line once.
    bool gpib(const Step& step);
    // Runs a step; on an error beeps, shows the file-error box with `context` and records
    // `stepNumber` as the step that ended the program.
    bool fatalFile(int stepNumber, const QString& context, const Step& step);

    void showGeneralError(const StartupError& error);
    // A beep that cannot sound does not stop the start-up.
    void beep();

private:
    common::DialogService& dialogs_;
    common::SoundService& sounds_;
    StartupProgress& progress_;
    StartupState& state_;
};

} // namespace runval
