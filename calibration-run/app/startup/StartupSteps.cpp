/*
 * Runs start-up steps and turns whatever they throw into a number and a description, then answers
 * the error by one of three rules. Each rule hands its step to attempt(), which catches every
 * exception, and tells its caller only whether the step succeeded. The GPIB rule reads the shared
 * state_ to choose between box and log line; the file rule writes the failed step's number there.
 */
#include "calibration-run/app/startup/StartupSteps.h"

#include "calibration-run/app/startup/StartupProgress.h"
#include "common/db/Database.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/SoundService.h"
#include "common/text/ControlChars.h"

#include <exception>

namespace runval {

namespace {
constexpr int kUnexpectedStepError = 51; // "Internal error"
}

StartupSteps::StartupSteps(common::DialogService& dialogs, common::SoundService& sounds,
                           StartupProgress& progress, StartupState& state)
    : dialogs_(dialogs), sounds_(sounds), progress_(progress), state_(state) {}

std::optional<StartupError> StartupSteps::attempt(const Step& step) {
    try {
        step();
        return std::nullopt;
    } catch (const StartupError& e) {
        return e;
    } catch (const common::db::DbError& e) {
        // Handlers are tried from the top, so a database error keeps the number describeDbError()
        // gives it; what reaches the handlers below gets 51.
        return describeDbError(e);
    } catch (const std::exception& e) {
        return StartupError{kUnexpectedStepError, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return StartupError{kUnexpectedStepError, QStringLiteral("Internal error")};
    }
}

bool StartupSteps::general(const Step& step) {
    const auto error = attempt(step);
    if (error)
        showGeneralError(*error);
    return !error;
}

bool StartupSteps::gpib(const Step& step) {
    const auto error = attempt(step);
    if (error) {
        // Read after the step has run: a step that sets GpibStarted and then throws gets the box,
        // not the log line.
        if (state_.GpibStarted)
            showGeneralError(*error);
        else
            progress_.logOnce(kIeeeNotInitialised);
    }
    return !error;
}

bool StartupSteps::fatalFile(int stepNumber, const QString& context, const Step& step) {
    const auto error = attempt(step);
    if (!error)
        return true;
    beep();
    common::helpers::ShowFileError(dialogs_, error->number, context, error->description);
    // Only recorded here; the false result leaves ending the program to the caller.
    state_.EndedAtStep = stepNumber;
    return false;
}

void StartupSteps::showGeneralError(const StartupError& error) {
    using common::CR;
    dialogs_.show(QStringLiteral("Runval Error Encountered"),
                  QStringLiteral("The following error has been encountered :") + CR + CR +
                      QStringLiteral("Error ") + QString::number(error.number) + QStringLiteral(" : ") +
                      error.description + CR + CR + QStringLiteral("Click OK to Continue"),
                  common::MsgIcon::Exclamation);
}

void StartupSteps::beep() {
    common::guard(u"Startup beep", [&] { sounds_.beep(); });
}

} // namespace runval
