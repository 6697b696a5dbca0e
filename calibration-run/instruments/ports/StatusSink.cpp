/*
 * Words a link's place for the operator, and lets a good exchange clear the status line only for
 * the place whose problem was last reported.
 */
#include "calibration-run/instruments/ports/StatusSink.h"

namespace runval {

QString gpibPlace(int address) {
    return gpibPlace(QString::number(address));
}

QString gpibPlace(const QString& address) {
    return QStringLiteral("GPIB address ") + address.trimmed();
}

QString comPlace(int port) {
    return QStringLiteral("COM ") + QString::number(port);
}

void StatusSink::showLinkProblem(const QString& place, const QString& text) {
    problemPlace_ = place;
    problemText_ = text;
    setStatusText(text);
}

void StatusSink::linkAnswered(const QString& place) {
    if (problemPlace_.isEmpty() || place != problemPlace_)
        return;
    // A newer text on the line stays, but the remembered problem is dropped either way.
    if (statusText() == problemText_)
        setStatusText(QString());
    problemPlace_.clear();
    problemText_.clear();
}

} // namespace runval
