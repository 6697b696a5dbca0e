/*
 * Checks the text lines and database reads behind two unit lists, one for resuming a calibration
 * and one for repair searches. The plain tests format a hand-built unit and cut the line at fixed
 * columns. The database tests insert units and jobs into a lab whose instrument table was emptied,
 * then read them back through a repository or page by page, comparing the result with short id and
 * job texts or with one joined query.
 */
#include "calibration-run/run-flow/procedure/InstrumentLists.h"
#include "calibration-run/run-flow/procedure/InstrumentListChoice.h"
#include "common/db/Database.h"
#include "common/db/Statement.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Schema.h"

#include "LabFixture.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace runval;
using common::repositories::ListedUnit;
using common::repositories::RepairSearchField;

namespace {

ListedUnit listedUnit(const QString& id, const QString& model) {
    return {id,    QStringLiteral("Maker"), QStringLiteral("Meter"),
            model, QStringLiteral("SN-1"),  QStringLiteral("J-77")};
}

class UnitListsOnLab : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body. Instruments is then
        // emptied, because the tests compare exact lists and need to see only the units they
        // insert.
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        lab.execResults(QStringLiteral("DELETE FROM Instruments"));
    }
    void unit(const QString& id, const QString& serial, const QString& status) {
        lab.execResults(QStringLiteral("INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no, "
                                       "Status) VALUES (:i, 'Maker', 'M1', :s, :st)"),
                        {{"i", id}, {"s", serial}, {"st", status}});
    }
    // The largest Cal_Ref marks a unit's latest job, whatever the insertion order. A null jobNo
    // stands for a calibration without a job number.
    void job(const QString& id, int ref, const QString& jobNo) {
        lab.execResults(
            QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Job_no) VALUES (:i, :r, :j)"),
            {{"i", id}, {"r", ref}, {"j", jobNo}});
    }
    // Joins id and job as U1/J-12, so one comparison covers the units, their order and the chosen
    // job. A missing job number leaves nothing after the slash.
    std::vector<QString> ids(const std::vector<ListedUnit>& units) {
        std::vector<QString> out;
        for (const ListedUnit& u : units)
            out.push_back(u.Inst_ID + QLatin1Char('/') + u.Job_no.value_or(QString()));
        return out;
    }
    common::repositories::ResultsRepository repository() {
        return common::repositories::ResultsRepository(connections, lab.certificates());
    }

    testsupport::LabFixture lab{testsupport::LabFixture::Options{true, false}};
    common::repositories::Connections connections;
};

} // namespace

// Resume lines have fixed widths: 21 + 14 + 21 + 14 + 21 = 91 characters. A 20-character id leaves
// one blank in its 21. A model is cut to 13 to keep one blank in its 14, so MODEL-NUMBER-OF-20CH
// becomes MODEL-NUMBER- and the serial still starts at 70.
TEST(UnitListLines, ColumnsStayInPlaceWithLongModelsAndFullLengthIds) {
    const QString id20 = QStringLiteral("ABCDEFGHIJ0123456789");
    for (const QString& model : {QStringLiteral("34401A"), QStringLiteral("MODEL-NUMBER-OF-20CH")}) {
        SCOPED_TRACE(model.toStdString());
        const ListedUnit unit = listedUnit(id20, model);
        const QString resume = resumeListLine(unit);
        EXPECT_EQ(resume.size(), 91);
        EXPECT_EQ(resume.mid(0, 21), id20 + " ");
        EXPECT_EQ(resume.mid(21, 14).trimmed(), "J-77");
        EXPECT_EQ(resume.mid(35, 21).trimmed(), "Maker");
        EXPECT_EQ(resume.mid(56, 14).trimmed(), model.left(13));
        EXPECT_EQ(resume.mid(70, 21).trimmed(), "SN-1");
        // The list screen reads the unit back from the line.
        EXPECT_EQ(instrumentLineChoice(QStringLiteral("InstSearch"), resume)->serial, "SN-1");

        // Repair lines start with the job and carry the id as well. The serial column ends at 77,
        // ten blanks run up to 87, and a full 20-character id fits exactly into the rest up to
        // 107.
        const QString repair = repairListLine(unit);
        EXPECT_EQ(repair.size(), 107);
        EXPECT_EQ(repair.mid(0, 21).trimmed(), "J-77");
        EXPECT_EQ(repair.mid(42, 14).trimmed(), model.left(13));
        EXPECT_EQ(repair.mid(56, 21).trimmed(), "SN-1");
        EXPECT_EQ(repair.mid(77, 10), QString(10, ' '));
        EXPECT_EQ(repairLineSystemId(repair), id20);
    }
}

TEST(UnitListLines, CaptionsCountTheMatches) {
    EXPECT_EQ(listCaptionWithCount(resumeListCaption(1), 3),
              "Choose an instrument from the list -  3 Match(es) found");
    EXPECT_EQ(fillingListCaption(resumeListCaption(1), 200),
              "Choose an instrument from the list -  200 Match(es) found - still filling...");
    EXPECT_EQ(listCaptionWithCount(resumeListCaption(2), 0),
              "Select an Incomplete Calibration -  0 Match(es) found");
    EXPECT_EQ(repairNotFoundQuestion(2, "J*"),
              "No instruments found with job number 'J*' - do you want to list all instruments?");
}

// U2 goes in before U1 and job 2 before job 1, so insertion order cannot produce the expected
// result. U1 has status E and drops out of the incomplete-only list; U3 has status J but still
// needs a calibration.
TEST_F(UnitListsOnLab, ResumeListsEachUnitWithCalibrationsOnceWithItsLatestJob) {
    unit("U2", "S2", "J");
    unit("U1", "S1", "E");
    unit("U3", "S3", "J"); // no calibration: not listed
    job("U1", 2, "J-12");
    job("U1", 1, "J-11");
    job("U2", 5, "J-25");
    EXPECT_EQ(ids(repository().unitsWithCalibrations(false).value()),
              (std::vector<QString>{"U1/J-12", "U2/J-25"}));
    EXPECT_EQ(ids(repository().unitsWithCalibrations(true).value()), (std::vector<QString>{"U2/J-25"}));
}

// The pages of the long list give, page after page, the lines the one joined query over the
// wide rows gives: every unit with a calibration once, in Inst_ID order whatever the letter
// case, with the job of its latest calibration; the incomplete ones alone for Resume.
TEST_F(UnitListsOnLab, PagesGiveTheLinesOfTheWholeListInItsOrder) {
    // Ids ending in 0 get status J, which makes a10 and B20 the two incomplete units. The mixed
    // case tests the order: A1, a10, b2, B20, c5, U3, x7, Z9.
    for (const char* id : {"b2", "A1", "U3", "a10", "Z9", "c5", "x7", "B20"})
        unit(QString::fromLatin1(id), QStringLiteral("S-") + QString::fromLatin1(id),
             QString::fromLatin1(id).endsWith('0') ? QStringLiteral("J") : QStringLiteral("E"));
    unit("NOCAL", "S0", "J"); // no calibration: never listed
    job("b2", 1, "J-1");
    job("A1", 3, "J-3");
    job("A1", 12, "J-12"); // the latest by number, not by text
    job("U3", 2, "J-2");
    job("a10", 1, "J-A10");
    job("Z9", 1, "J-Z9");
    job("c5", 1, QString()); // the latest has no job number
    job("x7", 4, "J-X7");
    job("B20", 7, "J-B20");
    const auto wholeList = [&](bool incompleteOnly) {
        auto db = common::db::Database::open(lab.certificates() + QLatin1Char('/') +
                                                 common::schema::kResultsDatabaseFile,
                                             common::db::Database::Mode::ReadOnly);
        // The subquery joins a unit only to its highest Cal_Ref, so A1 with 3 and 12 appears once,
        // with J-12. The selected columns must follow the member order of ListedUnit, which is
        // filled by position below.
        auto st = db.prepare(
            QStringLiteral(
                "SELECT i.Inst_ID, i.Manufacturer, i.Description, i.Model_no, i.Serial_no, c.Job_no "
                "FROM Instruments i INNER JOIN Calibrations c ON c.Inst_ID = i.Inst_ID AND c.Cal_Ref = "
                "(SELECT MAX(l.Cal_Ref) FROM Calibrations l WHERE l.Inst_ID = i.Inst_ID)") +
            (incompleteOnly ? QStringLiteral(" WHERE i.Status = 'J'") : QString()) +
            QStringLiteral(" ORDER BY i.Inst_ID"));
        std::vector<ListedUnit> units;
        while (st.next())
            units.push_back({st.text(0), st.optionalText(1), st.optionalText(2), st.optionalText(3),
                             st.optionalText(4), st.optionalText(5)});
        return resumeListLines(units);
    };
    auto databases = std::make_shared<common::repositories::Connections>();
    for (const bool incompleteOnly : {false, true}) {
        const QStringList expected = wholeList(incompleteOnly);
        ASSERT_EQ(expected.size(), incompleteOnly ? 2 : 8);
        EXPECT_EQ(expected.front().left(3), incompleteOnly ? "a10" : "A1 ");
        // With eight units, size 1 reads them singly, 3 leaves a last page of two, 8 ends exactly
        // on a page boundary and 50 takes the whole list at once.
        for (const int size : {1, 3, 8, 50}) {
            SCOPED_TRACE(testing::Message() << "incomplete only " << incompleteOnly << ", pages of " << size);
            ResumeListPages pages(databases, lab.certificates(), incompleteOnly);
            QStringList listed;
            int reads = 0;
            // The limit of 20 ends the loop if finished never turns true; eight units at one per
            // page stay well below it.
            while (!pages.finished() && reads < 20) {
                const QStringList page = pages.next(size);
                EXPECT_LE(page.size(), size);
                listed += page;
                ++reads;
            }
            EXPECT_EQ(listed, expected);
            EXPECT_TRUE(pages.next(size).isEmpty()) << "nothing after the end";
        }
    }
}

TEST_F(UnitListsOnLab, APageThatCannotBeReadEndsTheList) {
    unit("U1", "S1", "E");
    job("U1", 1, "J-1");
    auto databases = std::make_shared<common::repositories::Connections>();
    // After the failed read the pages must count as finished, or a caller that loops until then,
    // as the test above does, could repeat the failure without end. A later call gives an empty
    // page and does not throw again.
    ResumeListPages pages(databases, lab.certificates() + QStringLiteral("/missing"), false);
    EXPECT_THROW(pages.next(10), common::db::DbError);
    EXPECT_TRUE(pages.finished());
    EXPECT_TRUE(pages.next(10).isEmpty());
}

TEST_F(UnitListsOnLab, RepairSearchMatchesBoundPatternsAndListsEachUnitOnce) {
    unit("U1", "SER-1", "E");
    unit("U2", "SER-2", "E");
    unit("X'9", "O'BRIEN", "E");
    job("U1", 1, "J-100");
    job("U1", 2, "J-200");
    job("U1", 3, "K-300");
    job("U2", 1, "J-150");
    job("X'9", 1, "Q-1");
    // U1 has J-100, J-200 and K-300 in rising Cal_Ref order. A serial search therefore shows
    // K-300, while J-1* matches only J-100 and shows that. Lowercase u2 must still find U2.
    const struct Case {
        RepairSearchField field;
        QString pattern;
        std::vector<QString> listed;
    } cases[] = {
        {RepairSearchField::SerialNo, "SER-*", {"U1/K-300", "U2/J-150"}}, // the unit's latest job
        {RepairSearchField::JobNo, "J-1*", {"U1/J-100", "U2/J-150"}},     // its latest matching job
        {RepairSearchField::InstId, "u2", {"U2/J-150"}},
        {RepairSearchField::SerialNo, "O'BRIEN", {"X'9/Q-1"}}, // a quote is a value, not SQL
        {RepairSearchField::SerialNo, "' OR '1'='1", {}},
        {RepairSearchField::All, "ignored", {"U1/K-300", "U2/J-150", "X'9/Q-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        const auto found = repository().repairUnits(c.field, c.pattern);
        ASSERT_TRUE(found) << found.error().message.toStdString();
        EXPECT_EQ(ids(found.value()), c.listed);
    }
}
