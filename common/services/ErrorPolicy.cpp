/*
 * Keeps one pointer to the current error policy and turns exceptions in flight into CaughtError
 * values for it. A catch block calls reportCurrentError, which fills in the error through
 * currentError and passes it to the policy. ScopedErrorPolicy swaps the shared pointer and
 * restores it.
 */
#include "common/services/ErrorPolicy.h"

#include <exception>
#include <QtGlobal>

namespace common {

namespace {

ErrorPolicy*& installed() {
    static LoggingErrorPolicy logging;
    static ErrorPolicy* policy = &logging;
    return policy;
}

} // namespace

QString CaughtError::text() const {
    if (standard)
        return message;
    return QStringLiteral("an error that is no std::exception");
}

void LoggingErrorPolicy::report(const CaughtError& error) {
    qWarning("%s failed: %s", qUtf8Printable(error.step), qUtf8Printable(error.text()));
}

ErrorPolicy& errorPolicy() {
    return *installed();
}

// Scopes must end in the reverse order of their creation, since each puts back the pointer it saw
// at its start.
ScopedErrorPolicy::ScopedErrorPolicy(ErrorPolicy& policy) : previous_(installed()) {
    installed() = &policy;
}

ScopedErrorPolicy::~ScopedErrorPolicy() {
    installed() = previous_;
}

CaughtError currentError(QStringView step) {
    CaughtError error{step.toString(), {}, false};
    try {
        // Rethrows to learn the type; with no exception being handled, this calls std::terminate.
        throw;
    } catch (const std::exception& e) {
        error.message = QString::fromLocal8Bit(e.what());
        error.standard = true;
    } catch (...) {
        // Any other type carries no text: the report says so (CaughtError::text).
        error.standard = false;
    }
    return error;
}

CaughtError reportCurrentError(QStringView step) {
    CaughtError error = currentError(step);
    errorPolicy().report(error);
    return error;
}

void ErrorBox::operator()(const CaughtError& error) const {
    if (dialogs)
        dialogs->show(caption, error.standard ? error.message : otherText, MsgIcon::Critical);
}

void reportError(QStringView step, const QString& message) {
    errorPolicy().report(CaughtError{step.toString(), message, true});
}

} // namespace common
