/*
 * Checks the text lines that show a unit's priority and the two lists, overdue and due, that are
 * built from them. Units are made in memory and turned into due days against a fixed day, 20 March
 * 2026. The lists are then compared with hand-written orders, or with an order rebuilt by
 * inserting lines one at a time. The days printed in a line are cut to five digits and the lists
 * are ordered by that printed number, so formatting, reading back and sorting depend on each
 * other. The random tests use fixed seeds, so a failure repeats with the same units.
 */
#include "calibration-run/run-flow/start/PriorityLists.h"

#include "common/text/EngValue.h"
#include "NumberLocales.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using common::repositories::PriorityUnit;
using namespace runval;

namespace {

// Cal_Duration stays unset here, and an unset duration counts as zero days. A unit taken straight
// from this helper is therefore due on its receipt day, 1 March, which is -19 days as seen from 20
// March.
PriorityUnit unitOf(const QString& id, const QString& customer = QStringLiteral("Acme"),
                    const QString& model = QStringLiteral("34401A"),
                    const QString& serial = QStringLiteral("SN1"),
                    const QString& job = QStringLiteral("J1")) {
    PriorityUnit u;
    u.Inst_ID = id;
    u.Status = QStringLiteral("E");
    u.Cust_Name = customer;
    u.Model_no = model;
    u.Serial_no = serial;
    u.Rec_Date = QStringLiteral("01/03/2026");
    u.Job_no = job;
    return u;
}

} // namespace

// Compares whole lines, since the readers used below take their values back out of the line's
// text. The bracket field is eight places wide: "[OD1]" is padded, while a number of five digits
// or more loses its closing bracket, so 99999 and 1234567 give "[99999" and "[12345".
TEST(PriorityLists, LineColumnsAndWidths) {
    // A customer of 19 characters is shown whole and still gets the ">" mark, while one of 26
    // keeps 25 characters before it. Model, serial and job are cut in the same way, each with its
    // own mark.
    struct Case {
        const char* what;
        PriorityUnit unit;
        int days;
        QString expected;
    } cases[] = {
        {"due today", unitOf("U1"), 0,
         "01/03/2026 [0]     Acme                           E   34401A       SN1             J1              "
         "  U1      "
         "            "},
        {"overdue by one", unitOf("U1"), -1,
         "01/03/2026 [OD1]   Acme                           E   34401A       SN1             J1              "
         "  U1      "
         "            "},
        {"long numbers", unitOf("U1"), 1234567,
         "01/03/2026 [12345  Acme                           E   34401A       SN1             J1              "
         "  U1      "
         "            "},
        {"long overdue", unitOf("U1"), -1234567,
         "01/03/2026 [OD12345Acme                           E   34401A       SN1             J1              "
         "  U1      "
         "            "},
        {"a job with blanks around it", unitOf("U1", "Acme", "34401A", "SN1", "  J1 "), 99999,
         "01/03/2026 [99999  Acme                           E   34401A       SN1             J1              "
         "  U1      "
         "            "},
        {"customer of 19", unitOf("U1", "Nineteen characters"), 3,
         "01/03/2026 [3]     Nineteen characters       >    E   34401A       SN1             J1              "
         "  U1      "
         "            "},
        {"customer of 26", unitOf("U1", "Twenty-six characters long"), 3,
         "01/03/2026 [3]     Twenty-six characters lon >    E   34401A       SN1             J1              "
         "  U1      "
         "            "},
        {"long model, serial and job",
         unitOf("U1", "Acme", "ModelNumberSixteen", "Serial12345", "Job12345678"), 3,
         "01/03/2026 [3]     Acme                           E   ModelNumber> Serial123 >    Job123456 >      "
         "U1      "
         "            "},
    };
    for (const auto& c : cases) {
        const QString line = priorityLine(c.unit, c.days);
        EXPECT_EQ(line, c.expected) << c.what;
        // The ID has to come back without its padding, also from the row where the three columns
        // before it are cut.
        EXPECT_EQ(priorityLineInstId(line), QStringLiteral("U1")) << c.what;
        // The expected lines end in the ID padded to 20 characters, so a shorter line could not
        // hold that field.
        EXPECT_EQ(line.right(20).size(), 20) << c.what;
        // Zero days counts as due, not as overdue.
        EXPECT_EQ(priorityLineOverdue(line), c.days < 0) << c.what;
    }
    EXPECT_EQ(priorityLineModel(priorityLine(unitOf("U1", "Acme", "ModelNumberSixteen"), 0)),
              QStringLiteral("ModelNumber>")); // its photo is then not found
    // The number read back has no sign: -12 is printed as OD12 and read as 12. Whether the unit is
    // late has to be asked of priorityLineOverdue.
    EXPECT_EQ(priorityLineDays(priorityLine(unitOf("U1"), -12)), 12);
    EXPECT_EQ(priorityLineDays(priorityLine(unitOf("U1"), 7)), 7);
    EXPECT_EQ(priorityLineDays(priorityLine(unitOf("U1"), -1234567)), 12345);
}

// From 1 March to 20 March is 19 days, so a duration of 14 gives 14 - 19 = -5 and one of 22 gives
// 3. Equal days behave differently in the two lists: the later overdue unit goes above the earlier
// one (C12 before B12), while due units keep their input order (E3 before F3).
TEST(PriorityLists, OverdueFirstByMostDaysDueBySoonestTiesAsTheScreenPutsThem) {
    const QDate today(2026, 3, 20);
    std::vector<PriorityUnit> units;
    // Received on 1 March with turnarounds: overdue 5, 12, 12 days; due 0, 3, 3 days.
    const struct {
        const char* id;
        int duration;
    } rows[] = {{"A5", 14}, {"B12", 7}, {"C12", 7}, {"D0", 19}, {"E3", 22}, {"F3", 22}};
    for (const auto& r : rows) {
        PriorityUnit u = unitOf(QString::fromLatin1(r.id));
        u.Cal_Duration = r.duration;
        units.push_back(u);
    }
    // A date that can't be read puts the unit in neither list. Its ID is reported apart, so the
    // unit doesn't vanish without notice.
    PriorityUnit bad = unitOf(QStringLiteral("X"));
    bad.Rec_Date = QStringLiteral("soon");
    units.push_back(bad);
    const PriorityLists lists = buildPriorityLists(units, today);
    QStringList overdue, due;
    for (const QString& line : lists.overdueLines())
        overdue << priorityLineInstId(line);
    for (const QString& line : lists.dueLines())
        due << priorityLineInstId(line);
    EXPECT_EQ(overdue, (QStringList{"C12", "B12", "A5"}));
    EXPECT_EQ(due, (QStringList{"D0", "E3", "F3"}));
    EXPECT_EQ(lists.unreadableDates, QStringList{"X"});
}

// The receipt date is read in its stored form, day first, whatever the locale: under a US
// locale "01/03/2026" is still 1 March.
TEST(PriorityLists, TheReceiptDateIsReadInItsStoredFormInEveryLocale) {
    const QDate today(2026, 3, 20);
    testsupport::ForEachNumberLocale([&](const QLocale&) {
        EXPECT_EQ(priorityDueDays(QStringLiteral("01/03/2026"), 24, today), 5);
        // 13 can't be a month, so a month-first reading would fail here. 13 February plus 30 days
        // is 15 March, five days before today.
        EXPECT_EQ(priorityDueDays(QStringLiteral("13/02/2026"), 30, today), -5);
        // The year-first form is read too, and a missing duration adds nothing: 1 March is 19 days
        // back.
        EXPECT_EQ(priorityDueDays(QStringLiteral("2026-03-01"), std::nullopt, today), -19);
        EXPECT_EQ(priorityDueDays(common::text::StoredDate(today), 0, today), 0);
        const PriorityLists lists = buildPriorityLists({unitOf(QStringLiteral("U1"))}, today);
        // Stops before front() is called on an empty list.
        ASSERT_EQ(lists.overdue.size(), size_t(1));
        EXPECT_EQ(lists.overdue.front().dueDays, -19);
    });
}

// The lists as the screen builds them, one line inserted at a time: an overdue line below
// the last line showing more overdue days, a due line above the first showing more due days.
TEST(PriorityLists, ManyLinesStandAsInsertingThemOneByOneLeavesThem) {
    const QDate today(2026, 3, 20);
    // The fixed seed gives the same 3000 units on each run.
    std::mt19937 random(56);
    std::vector<PriorityUnit> units;
    for (int n = 0; n < 3000; ++n) {
        PriorityUnit u = unitOf(QStringLiteral("U%1").arg(n));
        // The remainder is unsigned, so it is cast to int before the minus sign is applied. The
        // dates run from today back to 89 days ago.
        u.Rec_Date = common::text::StoredDate(today.addDays(-static_cast<int>(random() % 90)));
        // Mostly a few weeks; some so long or so far back that the line shows only the first
        // five digits of the days, which then order it.
        const int kind = static_cast<int>(random() % 10);
        // One unit in ten, on average, gets a huge positive duration, one a huge negative one and
        // one none at all. The rest get 0 to 59 days, which produces many ties.
        if (kind == 0)
            u.Cal_Duration = static_cast<int>(100000 + random() % 2000000);
        else if (kind == 1)
            u.Cal_Duration = -static_cast<int>(100000 + random() % 2000000);
        else if (kind == 2)
            u.Cal_Duration = std::nullopt;
        else
            u.Cal_Duration = static_cast<int>(random() % 60);
        units.push_back(u);
    }
    // Takes the days through the printed line on purpose: 1234567 becomes 12345 and is ordered as
    // 12345. Comparing the true days would give another order.
    const auto shown = [](int days) { return priorityLineDays(priorityLine(unitOf("U"), days)); };
    // Each line is inserted by the days its line shows, read once per line: the insertion
    // compares them as the list did.
    struct Placed {
        PriorityLists::Line line;
        decltype(shown(0)) shownDays;
    };
    std::vector<Placed> overduePlaced, duePlaced;
    for (size_t k = 0; k < units.size(); ++k) {
        const auto days = priorityDueDays(*units[k].Rec_Date, units[k].Cal_Duration, today);
        ASSERT_TRUE(days);
        // Keeps the unit's index and its true due days, with the printed days beside them just for
        // the comparison.
        const Placed placed{PriorityLists::Line{k, *days}, shown(*days)};
        if (*days < 0) {
            auto at = overduePlaced.begin();
            // Stops at the first line with equal or fewer days, so a new line goes above its
            // equals.
            while (at != overduePlaced.end() && at->shownDays > placed.shownDays)
                ++at;
            overduePlaced.insert(at, placed);
        } else {
            auto at = duePlaced.begin();
            // Walks past equal days, so a new line goes below its equals and ties keep their input
            // order.
            while (at != duePlaced.end() && at->shownDays <= placed.shownDays)
                ++at;
            duePlaced.insert(at, placed);
        }
    }
    std::vector<PriorityLists::Line> overdue, due;
    for (const Placed& p : overduePlaced)
        overdue.push_back(p.line);
    for (const Placed& p : duePlaced)
        due.push_back(p.line);
    const PriorityLists lists = buildPriorityLists(units, today);
    const auto same = [](const PriorityLists::Lines& a, const std::vector<PriorityLists::Line>& b) {
        // With both end iterators given, std::equal also fails when the lengths differ.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.unit == y.unit && x.dueDays == y.dueDays;
        });
    };
    // Without lines on both sides the comparisons below would pass without testing an order.
    ASSERT_FALSE(overdue.empty());
    ASSERT_FALSE(due.empty());
    EXPECT_TRUE(same(lists.overdue, overdue));
    EXPECT_TRUE(same(lists.due, due));
    EXPECT_TRUE(lists.unreadableDates.isEmpty());
}

// Lists made again in the room of earlier ones (as a window refreshes them) hold only their
// own lines, whether the earlier lists were longer or shorter.
TEST(PriorityLists, ListsMadeInTheRoomOfEarlierOnesHoldOnlyTheirOwnLines) {
    const QDate today(2026, 3, 20);
    std::mt19937 random(7);
    // The generator is shared between calls, so each count gets other dates and durations. Every
    // 17th unit, from index 5 on, has an unreadable date: three of 40 units, none of three.
    const auto unitsOf = [&](int count) {
        std::vector<PriorityUnit> units;
        for (int n = 0; n < count; ++n) {
            PriorityUnit u = unitOf(QStringLiteral("U%1-%2").arg(count).arg(n));
            u.Rec_Date = n % 17 == 5
                             ? QStringLiteral("later")
                             : common::text::StoredDate(today.addDays(-static_cast<int>(random() % 40)));
            u.Cal_Duration = static_cast<int>(random() % 30);
            units.push_back(u);
        }
        return units;
    };
    // Joins both lists and the unreadable IDs into one text, so a single comparison covers
    // contents and order.
    const auto described = [](const PriorityLists& lists) {
        return lists.overdueLines().join('\n') + "|" + lists.dueLines().join('\n') + "|" +
               lists.unreadableDates.join(',');
    };
    PriorityLists kept;
    // The counts shrink, reach zero, grow past the first size and shrink again, so lines left from
    // an earlier, longer build would show up.
    for (const int count : {500, 40, 0, 900, 3}) {
        SCOPED_TRACE(count);
        const std::vector<PriorityUnit> units = unitsOf(count);
        const auto rows = std::make_shared<const common::repositories::PriorityUnitRows>(units);
        buildPriorityLists(kept, rows, today);
        // Both sides point to row sets, so this checks that the lists hold the very rows they were
        // given, not a copy.
        EXPECT_EQ(kept.units, rows);
        // A unit lands in exactly one of the three places, so the sizes add up to the count.
        EXPECT_EQ(kept.overdue.size() + kept.due.size() + size_t(kept.unreadableDates.size()), size_t(count));
        EXPECT_EQ(described(kept), described(buildPriorityLists(units, today)));
    }
    // Clearing also lets go of the shared rows, not just of the lines.
    kept.clear();
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(kept.units);
}

TEST(PriorityLists, DueDaysKindsCategoriesAndLegend) {
    const QDate today(2026, 3, 20);
    EXPECT_EQ(priorityDueDays(QStringLiteral("20/03/2026"), std::nullopt, today), 0);
    EXPECT_EQ(priorityDueDays(QStringLiteral("19/03/2026"), std::nullopt, today), -1);
    EXPECT_EQ(priorityDueDays(QStringLiteral("10/03/2026"), 14, today), 4);
    // An empty date gives no value, which differs from 0, meaning due today.
    EXPECT_FALSE(priorityDueDays(QStringLiteral(""), 1, today));

    EXPECT_EQ(priorityStatuses(PriorityKind::ActiveJobs), (QStringList{"E", "I"}));
    EXPECT_EQ(priorityStatuses(PriorityKind::AwaitingCalibration).join(""), QStringLiteral("EFGHIJKLT"));
    EXPECT_EQ(priorityStatuses(PriorityKind::AwaitingRepair), (QStringList{"K", "L"}));
    EXPECT_EQ(priorityStatuses(PriorityKind::AwaitingQuote), QStringList{"F"});
    EXPECT_EQ(priorityStatuses(PriorityKind::Customer), (QStringList{"E", "I"}));

    EXPECT_EQ(priorityCategoryText(PriorityKind::AwaitingQuote),
              QStringLiteral("* Status Code F : Received - Awaiting Quote"));
    EXPECT_EQ(priorityCategoryText(PriorityKind::Customer, QStringLiteral("Ac*")),
              QStringLiteral("* All Instruments For Customer 'Ac*'"));
    EXPECT_TRUE(priorityCategoryText(PriorityKind::AwaitingRepair).endsWith(QStringLiteral("(Internal)\r")));
    EXPECT_EQ(priorityCategoryText(PriorityKind::AwaitingCalibration).count(QLatin1Char('\r')), 7);

    const QStringList legend = priorityStatusLegend().split(QLatin1Char('\r'));
    // Guards the indexing below: 22 carriage returns make 23 lines, the last at index 22.
    ASSERT_EQ(legend.size(), 23);
    EXPECT_EQ(legend[1], QString(55, QLatin1Char('-')));
    EXPECT_EQ(legend[10], QStringLiteral("I  : Before cal. done- awaiting adj."));
    EXPECT_EQ(legend[22], QStringLiteral("T : Awaiting Parts"));
}
