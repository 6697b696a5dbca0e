/*
 * Holds the helpers that finish a reading and judge raw replies. A driver passes its result
 * through readingFrom, which marks the link as answered or hands over to noReading for the status
 * and the message box. The other functions format numbers and sort out blank, failed, stopped or
 * overloaded replies before a reading is made of them.
 */
#include "calibration-run/instruments/drivers/Reading.h"

#include "calibration-run/instruments/ports/GpibTransport.h"
#include "calibration-run/instruments/ports/ReplyNumbers.h"
#include "calibration-run/instruments/ports/StatusSink.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <utility>

namespace runval {

Reading noReading(StatusSink& status, const QString& instrument, const QString& place, Reading reading) {
    using common::CR;
    status.showLinkProblem(place, QStringLiteral("No reading from the ") + instrument + QStringLiteral(" (") +
                                      place + QStringLiteral(")"));
    // A reading the user stopped shows up in the link status but gets no box.
    if (reading.stopped)
        return reading;
    reading.box = DriverBox{
        QStringLiteral("No Reading"),
        QStringLiteral("No reading was received from the ") + instrument + QStringLiteral(" at ") + place +
            QStringLiteral(".") + CR + CR + QStringLiteral("Reason : ") + reading.reason + CR + CR +
            QStringLiteral("Nothing has been judged. Check that the instrument is connected, "
                           "switched on and set to this address, then take the reading again."),
        common::MsgIcon::Exclamation};
    return reading;
}

Reading readingFrom(StatusSink& status, const QString& instrument, const QString& place, Reading reading) {
    if (!reading.taken())
        return noReading(status, instrument, place, std::move(reading));
    status.linkAnswered(place);
    return reading;
}

// Fifteen significant digits hide the rounding residue of binary fractions: 0.1 + 0.2 gives "0.3".
// Very large or small values use an exponent with a capital E, such as 1E-06.
QString numberText(double value) {
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

// Beyond 1e20 in either direction the reply becomes one fixed text without its sign; exactly 1e20
// passes unchanged.
QString overloadChecked(const QString& reply) {
    return std::fabs(ReplyValue(reply)) > 1e20 ? QStringLiteral("1.0E20") : reply;
}

// Checks the error first, then the stop, then the blank reply, so the most specific reason wins.
// An empty result means that the buffer can be used.
std::optional<Reading> unanswered(const GpibReading& got, const QString& noReply) {
    if (!got.ok)
        return Reading::none(QStringLiteral("GPIB error ") + QString::number(got.error) +
                             QStringLiteral(" : ") + got.description);
    if (got.stopped)
        return Reading::stop();
    if (!got.answered || blankReply(got.buffer))
        return Reading::none(noReply);
    return std::nullopt;
}

bool oneOfWords(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text == QLatin1String(word))
            return true;
    return false;
}

// An empty text counts as blank, and so do null characters and line ends alone.
bool blankReply(const QString& text) {
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QChar(0) &&
            c != QLatin1Char('\t'))
            return false;
    return true;
}

} // namespace runval
