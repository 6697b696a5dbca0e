#pragma once
// The checks of the entry screen's Next: a serial number, a calibration interval of 1 to 999
// weeks, dates of the locale with the calibration not before the receipt, room conditions that
// are numbers (or blank), and a certificate type. Each refusal adds its line to one message,
// with the beeps and the control that gets the focus.

#include "calibration-run/run-flow/start/EntryTexts.h"

#include <QLocale>

namespace runval {

// The line of the check that refuses a room condition that is no number:
// `Room Temperature "21.521.5" is not a number.`
QString conditionNotANumber(const QString& label, const QString& typed);
// The line that refuses an interval typed that holds a number but no whole number of weeks:
// `Cal Interval "1,5" is not a whole number of weeks.`
QString intervalNotWeeks(const QString& label, const QString& typed);
// The line that refuses a room temperature no laboratory has (the run's cold junction):
// `Room Temperature "1E3" is not a room's temperature: type one from -20 to 50 °C.` (the cold
// junction's range of the thermocouple compensation).
QString roomTemperatureOutside(const QString& label, const QString& typed);
// A room condition (temperature, humidity, mains) typed in `locale` in the form the run keeps,
// sends and stores: its number with "." and no grouping ("1.021,5" in German gives "1021.5"); a
// text that is no number trimmed, as typed (the checks refuse it before the run).
QString StoredCondition(const QString& typed, const QLocale& locale);

class EntryChecks {
public:
    EntryChecks(const EntryTexts& texts, const QLocale& locale);

    ValidationResult validate(const EntryFields& f) const;
    // The entries that the last run's record (LastCalData.Txt) would keep in fewer characters
    // than typed, their UTF-8 being longer than their fields: one line each, saying what is
    // kept, and the first one's control for the focus. An empty message: every entry fits.
    ValidationResult lastRunShortened(const EntryFields& f) const;
    // 0 when the text is a date of the locale ("." read as "/"), else `errorCode`.
    int CheckDate(const QString& text, int errorCode) const;

private:
    const EntryTexts& texts_;
    const QLocale& locale_;
};

} // namespace runval
