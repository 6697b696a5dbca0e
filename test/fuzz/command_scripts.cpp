// A test's command script as stored in a procedure: every line is read by the interpreter's
// text rules (keyword, delay, number pairs, markers, register edits). Whatever a line holds,
// a delay is a whole number of seconds, never negative, the register edits keep to the text
// they were given, and a register the operator typed goes out as one number with "." and no
// grouping, or as it was typed.
#include "FuzzSupport.h"

#include "calibration-run/scripts/ScriptText.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QDateTime>
#include <QLocale>

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString script = text(data, size);
    runval::scripts::ScriptLines lines(script);
    int count = 0;
    const QDateTime now(QDate(2026, 1, 5), QTime(9, 30));
    while (const auto line = lines.next()) {
        require(++count <= static_cast<int>(size) + 1, "more lines than the script holds");
        (void)runval::scripts::findKeyword(*line);
        const runval::scripts::DelaySpec delay = runval::scripts::delaySpec(*line);
        require(delay.seconds >= 0, "a negative delay");
        (void)runval::scripts::numberValue(*line);
        for (const char* name : {"C", "de_DE", "fr_FR", "de_CH"}) {
            const QLocale locale = QLatin1String(name) == QLatin1String("C") ? QLocale::c() : QLocale(name);
            const common::text::NumberReading read =
                common::text::ReadTypedNumber(*line, common::text::AfterNumber::Unit, locale);
            if (read.whole()) {
                require(
                    common::text::ReadStoredNumber(read.number, common::text::AfterNumber::Nothing).whole(),
                    "a number read that is none");
                require(!read.number.contains(QLatin1Char(',')), "a number sent with a comma");
                require(runval::scripts::instrumentRegister(*line, locale) == read.stored(),
                        "a register sent other than as read");
            } else {
                require(runval::scripts::instrumentRegister(*line, locale) == *line,
                        "a register changed unread");
            }
        }
        (void)runval::scripts::wholeNumber(*line);
        if (const auto pair = runval::scripts::numberPair(*line)) {
            const QString extracted = runval::scripts::extractedRegister(*line, pair->first, pair->second);
            require(extracted.size() <= line->size(), "an extract longer than its register");
            (void)runval::scripts::trimmedRegister(*line, pair->first, pair->second,
                                                   runval::scripts::RegisterForm::AsItCame, QLocale::c());
            (void)runval::scripts::trimmedRegister(*line, pair->first, pair->second,
                                                   runval::scripts::RegisterForm::InLocale,
                                                   QLocale(QLocale::German));
        }
        (void)runval::scripts::substituteMarker(*line, QStringLiteral("1.5"), QStringLiteral("0.01"), now);
    }
    return 0;
}
