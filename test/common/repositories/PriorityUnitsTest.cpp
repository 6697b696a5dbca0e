/*
 * Checks which units are listed for a set of statuses, which job stands for each, and how a
 * customer pattern narrows the list. Tests store units and jobs straight into a newly created
 * results database, then ask a repository over the fixture's connections. Most answers are
 * flattened to texts of unit and job, so that one comparison covers both contents and order. A
 * list read into kept rows is compared with one read afresh.
 */
#include "common/repositories/ResultsRepository.h"
#include "RepoFixture.h"

using namespace repotest;
using common::repositories::PriorityUnit;

namespace {

class PriorityUnits : public RepoFixture {
protected:
    void SetUp() override { ASSERT_TRUE(schema::CreateResultsDatabase(dir.path()).ok); }
    void unit(const QString& id, const QString& status, const QString& customer) {
        insert(schema::kResultsDatabaseFile, "Instruments",
               {{"Inst_ID", id}, {"Status", status}, {"Cust_Name", customer}, {"Model_no", "M-" + id}});
    }
    // The date is a QVariant so that a job can be stored without one. Days left out are stored as
    // Null and come back as an empty optional.
    void job(const QString& id, int ref, const QVariant& received, const QString& jobNo,
             const QVariant& days = {}) {
        insert(schema::kResultsDatabaseFile, "Calibrations",
               {{"Inst_ID", id},
                {"Cal_Ref", ref},
                {"Rec_Date", received},
                {"Job_no", jobNo},
                {"Cal_Duration", days}});
    }
    // No pattern means customers of any name, while a null QString is a pattern that matches none.
    // A job without a number shows as a dash.
    QStringList ids(const QStringList& statuses, const std::optional<QString>& pattern = std::nullopt) {
        repositories::ResultsRepository repo(connections, dir.path());
        const auto units = repo.priorityUnits(statuses, pattern);
        EXPECT_TRUE(units.ok());
        QStringList out;
        for (const PriorityUnit& u : units.value())
            out << u.Inst_ID + "/" + u.Job_no.value_or("-");
        return out;
    }
};

} // namespace

TEST_F(PriorityUnits, EachUnitWithItsLatestJobInStoredOrder) {
    unit("U3", "E", "Acme");
    unit("U1", "I", "Acme");
    unit("U2", "e", "Beta"); // the letter case of a status does not matter
    unit("U4", "A", "Acme"); // with the customer: not listed
    unit("U5", "E", "Acme"); // no job: left out
    unit("U6", "E", "Acme"); // latest job without a date of receipt: left out
    job("U3", 1, "01/02/2026", "J31");
    job("U3", 2, "05/02/2026", "J32", 7);
    // U1's later job is stored before its earlier one, so Cal_Ref decides which is latest, not the
    // order of the rows.
    job("U1", 3, "03/02/2026", "J13");
    job("U1", 1, "01/01/2026", "J11");
    job("U2", 1, "02/02/2026", "J21");
    job("U4", 1, "02/02/2026", "J41");
    job("U6", 1, "02/02/2026", "J61");
    // J62 is the latest by Cal_Ref but has no date. U6 is then left out altogether, without
    // falling back to J61.
    job("U6", 2, QVariant(), "J62");
    // U3 comes first because it was stored first; sorting by Inst_ID would put U1 ahead.
    EXPECT_EQ(ids({"E", "I"}), (QStringList{"U3/J32", "U1/J13", "U2/J21"}));
    EXPECT_EQ(ids({"A"}), QStringList{"U4/J41"});
    EXPECT_EQ(ids({}), QStringList{});

    repositories::ResultsRepository repo(connections, dir.path());
    const auto units = repo.priorityUnits({"E"});
    ASSERT_TRUE(units.ok());
    // Status E gives U3 and then U2, so the front is J32 with its 7 days and the back is J21,
    // stored without any.
    EXPECT_EQ(units.value().front().Cal_Duration, 7);
    EXPECT_EQ(units.value().front().Rec_Date, QStringLiteral("05/02/2026"));
    EXPECT_FALSE(units.value().back().Cal_Duration);
}

TEST_F(PriorityUnits, AListReadAgainIntoKeptRowsHoldsOnlyItsOwnUnits) {
    unit("U1", "E", "Acme");
    unit("U2", "I", "Beta");
    unit("U3", "K", "Acme");
    job("U1", 1, "01/02/2026", "J1", 5);
    job("U2", 1, "02/02/2026", "J2");
    job("U3", 1, "03/02/2026", "J3", 9);
    // Days that are absent show as -1, so a value left over from an earlier list would be seen.
    const auto described = [](const repositories::PriorityUnitRows& units) {
        QStringList out;
        for (const PriorityUnit& u : units)
            out << u.Inst_ID + "/" + u.Job_no.value_or("-") + "/" + u.Rec_Date.value_or("-") + "/" +
                       QString::number(u.Cal_Duration.value_or(-1));
        return out;
    };
    repositories::ResultsRepository repo(connections, dir.path());
    repositories::ReusedRows<repositories::PriorityUnitRows> kept;
    // The lists hold three, two, one and two units. A shorter list after a longer one would show
    // rows left behind, and the last must grow again.
    const std::pair<QStringList, std::optional<QString>> lists[] = {{{"E", "I", "K"}, std::nullopt},
                                                                    {{"E", "I"}, std::nullopt},
                                                                    {{"K"}, std::nullopt},
                                                                    {{"E", "K"}, "Acme"}};
    for (const auto& [statuses, pattern] : lists) {
        SCOPED_TRACE(statuses.join(',').toStdString());
        const auto fresh = repo.priorityUnits(statuses, pattern);
        // The result goes out of scope at the end of each pass, which frees the kept rows for the
        // next list.
        const auto again = repo.priorityUnits(statuses, pattern, kept); // nothing holds the last list
        ASSERT_TRUE(fresh.ok() && again.ok());
        EXPECT_EQ(described(**again), described(*fresh));
    }
}

TEST_F(PriorityUnits, TheCustomerIsATypedPatternBoundAsAValue) {
    unit("U1", "E", "O'Brien Ltd");
    unit("U2", "E", "Acme");
    unit("U3", "I", "");
    for (const QString& id : {QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3")})
        job(id, 1, "01/02/2026", "J" + id);
    // The apostrophe must reach the engine as part of the value, while the star still works as a
    // wildcard.
    EXPECT_EQ(ids({"E", "I"}, QStringLiteral("O'Brien*")), QStringList{"U1/JU1"});
    // Letter case is ignored, but without a star the whole name has to match.
    EXPECT_EQ(ids({"E", "I"}, QStringLiteral("acme")), QStringList{"U2/JU2"});
    EXPECT_TRUE(ids({"E", "I"}, QString()).isEmpty()); // no named customer
    for (const QString& key : awkwardKeys()) {
        if (key == QLatin1String("A*"))
            continue; // a wildcard that rightly matches "Acme"
        EXPECT_TRUE(ids({"E"}, key).isEmpty()) << key.toStdString();
    }
    // A lone star also takes in U3, whose customer name is empty.
    EXPECT_EQ(ids({"E", "I"}, QStringLiteral("*")).size(), 3);
}
