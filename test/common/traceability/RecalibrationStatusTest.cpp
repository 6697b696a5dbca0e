/*
 * Checks how a laboratory's standards are sorted into those lacking data and those due for
 * recalibration, and how the result is printed. Register rows pass through examinedStandards,
 * which asks a callback for the shared ones; statusLists then judges them against a given day and
 * yields entries in the form of statusEntry, which traceabilityReport sets under headings.
 * readStatusLists covers the way from a register on disk to the lists. Day and locale are
 * arguments, so the cases can use fixed dates, except the demo laboratory's, which counts from the
 * current day.
 */
#include "common/traceability/RecalibrationStatus.h"

#include "common/repositories/Connections.h"
#include "common/text/EngValue.h"
#include "LabFixture.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace common::traceability;
using common::repositories::TraceabilityRecord;

namespace {

// Fixed, because expected entries spell out dates such as 28/02/2026 and must not follow the
// locale of the test process.
const QLocale kUk(QLocale::English, QLocale::UnitedKingdom);

// The defaults describe a complete standard, so a case that blanks one argument has that gap as
// its sole reason to be listed as incomplete.
StandardData standard(const char* number, const char* description, const char* calDate = "01/03/2025",
                      const char* period = "52", const char* serial = "SN1", const char* certNo = "C1") {
    // Filled by position in the member order of StandardData, which differs from the parameter
    // order here: the flag after the number is onServer, and serial and certificate precede the
    // date and period.
    return {QString::fromLatin1(number),      false,
            QString::fromLatin1(description), QString::fromLatin1(serial),
            QString::fromLatin1(certNo),      QString::fromLatin1(calDate),
            QString::fromLatin1(period)};
}

// Serial, certificate, date and period are filled in, so a row taken over as it stands is
// complete. Location "L" marks a standard of the local register, "S" one to be looked up in the
// shared register.
TraceabilityRecord row(const char* number, const char* description, const char* location,
                       const char* serial = "SN1") {
    TraceabilityRecord r;
    r.INST_NO = QString::fromLatin1(number);
    r.INST_DESCRIPTION = QString::fromLatin1(description);
    r.Location = QString::fromLatin1(location);
    r.SERIAL_NO = QString::fromLatin1(serial);
    r.CERT_NO = QStringLiteral("C1");
    r.CAL_DATE = QStringLiteral("01/03/2025");
    r.CAL_PERIOD = QStringLiteral("52");
    return r;
}

} // namespace

TEST(RecalibrationStatusTest, AnEntryIsOneFixedWidthLine) {
    StandardData s = standard("1", "DEMO Multifunction Calibrator with a long name", "01/03/2025", "52",
                              "SERIAL-NUMBER-12");
    // Columns are padded or cut to a fixed width: the number is right-aligned in 3, the
    // description takes 30 and the serial 10, so SERIAL-NUMBER-12 ends as SERIAL-NUM. The date
    // shown is the calibration date plus the period in weeks: 52 weeks are 364 days, so 01/03/2025
    // gives 28/02/2026, not 01/03/2026.
    EXPECT_EQ(statusEntry(s, Action::Recal, kUk),
              "  1 : Local  : DEMO Multifunction Calibrator  : SERIAL-NUM : 28/02/2026 : Recal");
    s = standard("11", "Shunt", "", "", "");
    s.onServer = true;
    // Without date and period there is no due date to work out; the column stays blank at its full
    // width so that the action still lines up.
    EXPECT_EQ(statusEntry(s, Action::Edit, kUk),
              " 11 : Server : Shunt                          :            :            : Edit");
}

TEST(RecalibrationStatusTest, TwoWeeksNoticeDecidesTheListingAndTheFullPeriodTheDueDate) {
    struct Case {
        const char *calDate, *period, *today;
        bool due;
    };
    // An entry is listed from 14 days before its due date. With a due date of 28/02/2026 that is
    // 14/02/2026. One week from 15/03/2025 is 22/03/2025, and 14 days back from there is
    // 08/03/2025, which lies before the calibration itself. A date that cannot be read or is empty
    // gives no due date, so such a standard is never listed as due.
    const Case cases[] = {
        {"01/03/2025", "52", "13/02/2026", false}, // a day before the notice
        {"01/03/2025", "52", "14/02/2026", true},  // the notice begins
        {"01/03/2025", "52", "28/02/2026", true},  // the period ends
        {"01.03.2025", "52", "14/02/2026", true},  // dots read as slashes
        {"15/03/2025", "1", "08/03/2025", true},   // one week: listed a week before the calibration
        {"15/03/2025", "1", "07/03/2025", false},  {"not a date", "52", "01/01/2030", false},
        {"", "52", "01/01/2030", false},
    };
    for (const Case& c : cases) {
        const QDate today = QDate::fromString(QString::fromLatin1(c.today), QStringLiteral("dd/MM/yyyy"));
        const StatusLists lists = statusLists({standard("10", "Resistor", c.calDate, c.period)}, today, kUk);
        EXPECT_EQ(lists.due.size(), c.due ? 1 : 0) << c.calDate << " " << c.period << " " << c.today;
        if (c.due) {
            EXPECT_TRUE(lists.due.front().endsWith(QLatin1String(" : Recal")));
        }
    }
    // The notice moves only the day of listing: on its first day the entry still shows the end of
    // the full period.
    const StatusLists lists = statusLists({standard("10", "Resistor")}, QDate(2026, 2, 14), kUk);
    EXPECT_TRUE(lists.due.front().contains(QLatin1String("28/02/2026")));
}

// The register's dates are stored in one form, day first: every locale reads them alike and
// shows the due date in its own short form; a date that reads as none is incomplete, as the
// run's check of a procedure's standards has it; a two-digit year takes its century first.
TEST(RecalibrationStatusTest, StoredDatesReadAlikeInEveryLocale) {
    const QLocale locale; // the process's (the test command runs this suite under several)
    const QDate today(2026, 6, 1);
    // Several rows are chosen so that a month-first reading would change the result. 10/06/2025
    // plus 364 days is 09/06/2026, within 14 days of today, whereas 6 October would not be listed
    // yet. For 29/02/00 the century must be settled before the day is checked, since 29 February
    // does not exist in 1900.
    const struct {
        const char *calDate, *period;
        bool incomplete;
        QDate due; // listed as due when valid
    } cases[] = {
        {"05/12/25", "30", false, {}},                  // due 2 July, listed from 18 June (not 12 May)
        {"17/12/25", "52", false, {}},                  // no month 17
        {"29/02/00", "52", false, QDate(2001, 2, 27)},  // 29 February 2000 (1900 had none)
        {"01.03.25", "52", false, QDate(2026, 2, 28)},  // dots read as slashes
        {"31/02/26", "52", true, {}},                   // no date at all
        {"10/06/2025", "52", false, QDate(2026, 6, 9)}, // as 6 October, not yet
    };
    for (const auto& c : cases) {
        const StatusLists lists =
            statusLists({standard("10", "Resistor", c.calDate, c.period)}, today, locale);
        EXPECT_EQ(lists.incomplete.size(), c.incomplete ? 1 : 0)
            << c.calDate << " " << locale.name().toStdString();
        // Stops the test on a wrong size, because front() below needs an entry.
        ASSERT_EQ(lists.due.size(), c.due.isValid() ? 1 : 0)
            << c.calDate << " " << locale.name().toStdString();
        if (c.due.isValid()) {
            EXPECT_EQ(lists.due.front(),
                      statusEntry(standard("10", "Resistor", c.calDate, c.period), Action::Recal, locale));
            EXPECT_TRUE(lists.due.front().contains(common::text::ShortDate(c.due, locale)))
                << lists.due.front().toStdString();
        }
        // The other values are complete here, so being incomplete depends on the date alone and
        // must agree with what calibrationDate makes of it.
        EXPECT_EQ(calibrationDate(QString::fromLatin1(c.calDate)).isValid(), !c.incomplete) << c.calDate;
    }
}

TEST(RecalibrationStatusTest, IncompleteEntriesNeedSomeButNotAllValues) {
    const QDate today(2025, 4, 1);
    struct Case {
        StandardData data;
        bool incomplete;
    };
    // Five values count: description, serial, certificate, date and period. Having all of them or
    // none is accepted; anything between is incomplete, even a lone serial as in number 7.
    // Oscilloscope calibration modules and "** NONE **" are exempt, although their date and period
    // are blank.
    const Case cases[] = {
        {standard("1", "Complete"), false},
        {standard("2", "No serial", "01/03/2025", "52", ""), true},
        {standard("3", "No certificate", "01/03/2025", "52", "SN", ""), true},
        {standard("4", "No date", "", "52"), true},
        {standard("5", "No period", "01/03/2025", ""), true},
        {standard("6", "", "", "", "", ""), false}, // all five empty
        {standard("7", "", "", "", "SN", ""), true},
        {standard("8", "8400 Oscilloscope Calibration Module", "", ""), false},
        {standard("9", "** NONE **", "", ""), false},
    };
    for (const Case& c : cases) {
        const StatusLists lists = statusLists({c.data}, today, kUk);
        EXPECT_EQ(lists.incomplete.size(), c.incomplete ? 1 : 0) << c.data.number.toStdString();
    }
    // A module is never due either.
    EXPECT_TRUE(statusLists({standard("8", "5500 Oscilloscope Calibration Module", "01/01/2020")}, today, kUk)
                    .empty());
}

TEST(RecalibrationStatusTest, RowsNamingNoStandardAreSkippedUnlessTheSharedRegisterHoldsThem) {
    std::vector<TraceabilityRecord> rows = {row("01", "DEMO MODE", "L"),   row("02", "DEMO MODE", "S"),
                                            row("03", "** NONE **", "L"),  row("04", "", "L"),
                                            row("05", "Local meter", "L"), row("06", "Gone", "S")};
    QStringList asked;
    // Plays the shared register and notes each number asked for, which shows that local rows cause
    // no lookup and that shared rows are asked for once, in row order.
    const auto server = [&](const QString& number) -> std::optional<TraceabilityRecord> {
        asked << number;
        if (number == QLatin1String("02"))
            return row("02", "Shared calibrator", "L", "SHARED-SN");
        return std::nullopt;
    };
    const std::vector<StandardData> examined = examinedStandards(rows, server);
    // The location is tested before the description: "DEMO MODE" drops local row 01, but shared
    // row 02 is still looked up, as its real description is held in the shared register.
    EXPECT_EQ(asked, QStringList({"02", "06"}));
    ASSERT_EQ(examined.size(), 3u);
    EXPECT_EQ(examined[0].number, "02");
    // The record found says "L", so the flag must come from the local row that pointed to the
    // shared register.
    EXPECT_TRUE(examined[0].onServer);
    EXPECT_EQ(examined[0].description, "Shared calibrator");
    EXPECT_EQ(examined[0].serial, "SHARED-SN");
    EXPECT_EQ(examined[1].description, "Local meter");
    // A shared row that is missing is not filled from another standard: it asks for editing.
    EXPECT_EQ(examined[2].description, "Gone");
    // The local row 06 carries the serial SN1, which must not be passed off as the shared
    // standard's; with only a description left, the entry becomes incomplete.
    EXPECT_TRUE(examined[2].serial.isEmpty());
    const StatusLists lists = statusLists(examined, QDate(2025, 4, 1), kUk);
    ASSERT_EQ(lists.incomplete.size(), 1);
    EXPECT_TRUE(lists.incomplete.front().startsWith(QLatin1String(" 06 : Server : Gone")));
}

TEST(RecalibrationStatusTest, TheReportHoldsEveryEntryOfBothListsUnderTheirHeadings) {
    StatusLists lists;
    lists.incomplete = {QStringLiteral("incomplete one"), QStringLiteral("incomplete two")};
    lists.due = {QStringLiteral("due one")};
    QStringList texts;
    for (const ReportLine& line : traceabilityReport(lists))
        texts << line.text;
    EXPECT_EQ(texts[0], QString(79, QLatin1Char('=')));
    EXPECT_EQ(texts[1], "Runval - Traceability Report");
    // Finds a line by its whole text, so a heading or entry has to stand on a line of its own; the
    // positions then prove the order.
    const auto at = [&](const char* t) { return texts.indexOf(QString::fromLatin1(t)); };
    EXPECT_LT(at("Incomplete Traceable Items"), at("incomplete one"));
    EXPECT_LT(at("incomplete two"), at("Traceable Items Requiring, or Nearing, Recalibration"));
    EXPECT_LT(at("Traceable Items Requiring, or Nearing, Recalibration"), at("due one"));
    EXPECT_EQ(texts.count(QString(88, QLatin1Char('-'))), 2);
    EXPECT_EQ(texts.back(), "due one");
}

TEST(RecalibrationStatusTest, TheDemoLabListsItsNearlyDueResistorOnlyFromItsNoticeOn) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
    common::repositories::Connections databases;
    // The fixture's resistor reaches its notice on the day the laboratory is made, so the expected
    // result is tied to the current date: listed today, not listed a day earlier.
    const QDate made = QDate::currentDate();
    const StatusLists now = readStatusLists(databases, lab.programs(), {}, made, kUk);
    EXPECT_TRUE(now.incomplete.isEmpty()) << now.incomplete.join(u'\n').toStdString();
    ASSERT_EQ(now.due.size(), 1);
    EXPECT_TRUE(now.due.front().startsWith(QLatin1String(" 10 : Local  : DEMO Standard Resistor 100 Ohm")));
    EXPECT_TRUE(readStatusLists(databases, lab.programs(), {}, made.addDays(-1), kUk).empty());
    // No register, no lists.
    EXPECT_TRUE(readStatusLists(databases, lab.root() + QStringLiteral("/nowhere"), {}, made, kUk).empty());
}
