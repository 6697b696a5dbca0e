#pragma once
// One error policy for the suite. A guard runs a step that can fail, at a window's event
// handler or a step boundary: whatever the step throws stops there, is reported to the
// installed policy under the step's name and, where the site shows a box, is shown through
// the dialog service by the site's own `show`. Programs run under the logging policy; the
// test main installs one that fails the running test on a report the test did not expect.
//
// A catch elsewhere either shows the error, returns a typed result, reports it here with a
// comment saying why going on is right, or rethrows: none is empty.

#include "common/services/DialogService.h"

#include <optional>
#include <QString>
#include <QStringView>
#include <utility>

namespace common {

// An error a guard caught.
struct CaughtError {
    QString step;          // the name of the step that failed
    QString message;       // what() of a std::exception, else empty
    bool standard = false; // the error was a std::exception

    // The message, or a note that the error carried none.
    QString text() const;
};

class ErrorPolicy {
public:
    virtual ~ErrorPolicy() = default;
    virtual void report(const CaughtError& error) = 0;
};

// Logs each report with qWarning: "<step> failed: <text>".
class LoggingErrorPolicy final : public ErrorPolicy {
public:
    void report(const CaughtError& error) override;
};

// The installed policy: the logging one unless a ScopedErrorPolicy is alive.
ErrorPolicy& errorPolicy();

// Installs a policy for its own lifetime, then puts back the one it replaced.
class ScopedErrorPolicy {
public:
    explicit ScopedErrorPolicy(ErrorPolicy& policy);
    ~ScopedErrorPolicy();
    ScopedErrorPolicy(const ScopedErrorPolicy&) = delete;
    ScopedErrorPolicy& operator=(const ScopedErrorPolicy&) = delete;

private:
    ErrorPolicy* previous_;
};

// Inside a catch block: the exception being handled, as the step's caught error.
CaughtError currentError(QStringView step);

// Inside a catch block: reports the exception being handled under the step's name.
CaughtError reportCurrentError(QStringView step);

// The box a window shows for an error that reaches one of its handlers: the error's own text
// (`otherText` for an error without one) under the window's caption, with the critical icon.
// Shows nothing without a dialog service.
struct ErrorBox {
    DialogService* dialogs = nullptr;
    QString caption;
    QString otherText;
    void operator()(const CaughtError& error) const;
};

// Reports an error the caller caught and turned into its own type, under the step's name.
void reportError(QStringView step, const QString& message);

// Runs `action`; whatever it throws is reported under `step` and goes no further.
// True when the action finished.
template <typename F> bool guard(QStringView step, F&& action) {
    try {
        std::forward<F>(action)();
        return true;
    } catch (...) {
        reportCurrentError(step);
        return false;
    }
}

// As guard(step, action), and the error is then shown: `show(const CaughtError&)` shows the
// site's box through the dialog service. An error while showing is reported in its turn.
template <typename F, typename Show> bool guard(QStringView step, F&& action, Show&& show) {
    std::optional<CaughtError> error;
    try {
        std::forward<F>(action)();
        return true;
    } catch (...) {
        error = reportCurrentError(step);
    }
    guard(step, [&] { show(*error); });
    return false;
}

} // namespace common
