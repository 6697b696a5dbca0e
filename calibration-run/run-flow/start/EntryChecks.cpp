/*
 * Checks the entries of a screen and words the refusals without changing any entry. validate()
 * tests them in a fixed order and gathers one message, the number of beeps and the first control
 * to correct; lastRunShortened() measures them against the field widths of the last run's record.
 * Both return a ValidationResult whose empty message means that there is nothing to tell, and the
 * caller decides whether to go on.
 */
#include "calibration-run/run-flow/start/EntryChecks.h"

#include "common/db/Database.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/StoredText.h"

#include <tuple>

namespace runval {

QString conditionNotANumber(const QString& label, const QString& typed) {
    return label + QStringLiteral(" \"") + typed + QStringLiteral("\" is not a number.");
}

QString StoredCondition(const QString& typed, const QLocale& locale) {
    return common::text::ReadTypedNumber(typed, common::text::AfterNumber::Unit, locale).stored();
}

QString intervalNotWeeks(const QString& label, const QString& typed) {
    return label + QStringLiteral(" \"") + typed + QStringLiteral("\" is not a whole number of weeks.");
}

QString roomTemperatureOutside(const QString& label, const QString& typed) {
    return label + QStringLiteral(" \"") + typed +
           QStringLiteral("\" is not a room's temperature: type one from -20 to 50 \u00B0C.");
}

// Texts and locale are kept as references, so both must outlive this object.
EntryChecks::EntryChecks(const EntryTexts& texts, const QLocale& locale) : texts_(texts), locale_(locale) {}

// Tries the text as typed first, so that a locale which writes its dates with dots gets its own
// form, and only then with slashes: 3.4.2024 becomes 3/4/2024. The error code is handed back
// unchanged and has no effect on the check.
int EntryChecks::CheckDate(const QString& text, int errorCode) const {
    QString t = text.trimmed();
    if (common::text::ParseShortDate(t, locale_).isValid())
        return 0;
    t.replace(QLatin1Char('.'), QLatin1Char('/'));
    return common::text::ParseShortDate(t, locale_).isValid() ? 0 : errorCode;
}

ValidationResult EntryChecks::validate(const EntryFields& f) const {
    ValidationResult r;
    // Lines add up in the message, but the focus is set only while it is empty, so it stays on the
    // first refused entry. The order of the checks below is therefore also the order in which the
    // operator is led to the controls.
    const auto add = [&r](const QString& line, const char* focus, bool beep, bool cr = true) {
        r.message += line;
        if (cr)
            r.message += common::CR;
        if (beep)
            ++r.beeps;
        if (r.focus.isEmpty())
            r.focus = QString::fromLatin1(focus);
    };
    // Works on a copy: a serial number made of spaces alone counts as missing, while the entry
    // keeps its leading spaces.
    QString serial = f.Serialbox;
    while (serial.startsWith(QLatin1Char(' ')))
        serial.remove(0, 1);
    if (serial.isEmpty())
        add(texts_.serialMsg, "Serialbox", true);
    // The interval is a whole number of weeks, typed in the locale's form: a text without a
    // number counts as 0; one that holds a number but no whole one ("1,5", "5x", "1'0") is named.
    const common::text::NumberReading interval =
        common::text::ReadTypedNumber(f.CintervalBox, common::text::AfterNumber::Nothing, locale_);
    // Two refusals with different texts: "5x" holds a number but no whole one and is quoted back,
    // while an empty box, "0" and "1000" get the general message about the interval.
    if (interval.kind != common::text::NumberReading::Kind::None && !interval.wholeNumber<int>())
        add(intervalNotWeeks(texts_.label(EntryTexts::Label::CalInterval), interval.text), "CintervalBox",
            true);
    else if (!interval.wholeNumber<int>({1, 999}))
        add(texts_.calIntervalMsg, "CintervalBox", true);
    const QString cal = f.CdateBox.trimmed();
    const QString rec = f.RdateBox.trimmed();
    const bool calOk = CheckDate(cal, 4) == 0;
    // The receipt date may be left blank. recOk is then false without a refusal, which also skips
    // the comparison of the two dates below.
    const bool recOk = !rec.isEmpty() && CheckDate(rec, 5) == 0;
    if (!calOk)
        add(texts_.dateCalMsg, "CdateBox", true);
    if (!rec.isEmpty() && !recOk)
        add(texts_.dateRecMsg, "RdateBox", true);
    if (calOk && recOk) {
        const auto read = [this](QString t) {
            t.replace(QLatin1Char('.'), QLatin1Char('/'));
            return common::text::ParseShortDate(t, locale_);
        };
        // The days are counted from receipt to calibration: received on the 10th and calibrated on
        // the 8th gives -2 and is refused, the same day gives 0 and passes.
        if (read(rec).daysTo(read(cal)) < 0)
            add(texts_.dateCalRecMsg, "CdateBox", false);
    }
    // The room's conditions are numbers: one that is none (a pre-filled box typed into,
    // "21.521.5") would reach the calibrator as its cold junction and the certificate as typed.
    using L = EntryTexts::Label;
    const std::tuple<L, const QString*, const char*> conditions[] = {
        {L::RoomTemperature, &f.RoomTempCombo, "RoomTempCombo"},
        {L::Humidity, &f.HumCombo, "HumCombo"},
        {L::MainsVoltage, &f.MainsVCombo, "MainsVCombo"},
        {L::MainsFrequency, &f.MainsFCombo, "MainsFCombo"},
    };
    // A blank condition passes. The range is tested only after the text has proved to be a number,
    // so read.value is not used for anything else; for the room temperature -20 and 50 themselves
    // pass and 51 is refused.
    for (const auto& [label, text, control] : conditions) {
        const QString typed = text->trimmed();
        const common::text::NumberReading read =
            common::text::ReadTypedNumber(typed, common::text::AfterNumber::Nothing, locale_);
        if (!typed.isEmpty() && !read.onlyNumber())
            add(conditionNotANumber(texts_.label(label), typed), control, true);
        // The room temperature is the cold junction of thermocouple tests: within the range the
        // run's thermocouple compensation takes (ThermocoupleCompensation).
        else if (!typed.isEmpty() && label == L::RoomTemperature && !(read.value >= -20 && read.value <= 50))
            add(roomTemperatureOutside(texts_.label(label), typed), control, true);
    }
    // An index of -1, which EntryLogic::activate() sets for a run without a type, is refused here.
    if (f.CertTypeCombo < 0 || f.CertTypeCombo > 4)
        add(texts_.certTypeMsg, "CertTypeCombo", false, !texts_.english); // English: no CR
    return r;
}

// Puts label, text, field and control of the entries into one table and runs the same test over
// it. The order of the table is the order of the lines in the message and decides which control
// gets the focus.
ValidationResult EntryChecks::lastRunShortened(const EntryFields& f) const {
    using L = EntryTexts::Label;
    struct Entry {
        QString label;
        const QString* text;
        LastCalField field;
        QString control;
    };
    // The table points at the texts inside f instead of copying them, so it must not outlive this
    // call.
    std::vector<Entry> entries = {
        {texts_.label(L::CustomerName), &f.CustNameCombo, LastCalLayout::CustomerName,
         QStringLiteral("CustNameCombo")},
    };
    // The address lines are indexed from 0 but labelled from 1: k = 0 belongs to the control
    // CustAdd1Box.
    for (size_t k = 0; k < f.CustAdd.size(); ++k)
        entries.push_back({texts_.label(L::CustomerAddress) + QLatin1Char(' ') + QString::number(k + 1),
                           &f.CustAdd[k], LastCalLayout::Address[k],
                           QStringLiteral("CustAdd%1Box").arg(k + 1)});
    // Only what stands in this table is tested; the two dates, the interval and the job text are
    // not part of it.
    entries.insert(
        entries.end(),
        {{texts_.label(L::SerialNumber), &f.Serialbox, LastCalLayout::Serial, QStringLiteral("Serialbox")},
         {texts_.label(L::Manufacturer), &f.ManufBox, LastCalLayout::Manufacturer,
          QStringLiteral("ManufBox")},
         {texts_.label(L::ModelNumber), &f.ModelBox, LastCalLayout::Model, QStringLiteral("ModelBox")},
         {texts_.label(L::CustomerReference), &f.Refbox, LastCalLayout::CustomerRef,
          QStringLiteral("Refbox")},
         {texts_.label(L::RoomTemperature), &f.RoomTempCombo, LastCalLayout::RoomTemp,
          QStringLiteral("RoomTempCombo")},
         {texts_.label(L::Humidity), &f.HumCombo, LastCalLayout::Humidity, QStringLiteral("HumCombo")},
         {texts_.label(L::MainsVoltage), &f.MainsVCombo, LastCalLayout::MainsV,
          QStringLiteral("MainsVCombo")},
         {texts_.label(L::MainsFrequency), &f.MainsFCombo, LastCalLayout::MainsF,
          QStringLiteral("MainsFCombo")},
         {texts_.label(L::TestedBy), &f.CalByBox, LastCalLayout::TestedBy, QStringLiteral("CalByBox")}});
    ValidationResult r;
    for (const Entry& e : entries) {
        // Each line shows the text as it would be kept, so that the operator sees what would be
        // lost.
        if (!common::text::shortenedByUtf8(*e.text, e.field.width))
            continue;
        r.message +=
            e.label + QStringLiteral(": ") + common::text::keptInField(*e.text, e.field.width) + common::CR;
        if (r.focus.isEmpty())
            r.focus = e.control;
    }
    return r;
}

} // namespace runval
